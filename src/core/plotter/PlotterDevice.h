#pragma once

#include "plotter/PlotterPage.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ductora {

// The plotter as its serial interface sees it, in the manner of the 7475A and 7550A: bytes
// come in from the line, device-control instructions (ESC . x) are carried out the moment they
// arrive, everything else waits in the input buffer until the graphics side takes it. Output
// instructions (OI, OS, OA...) and PG are answered or carried out in their turn, after every
// instruction before them has been plotted. Answers leave through the output function.
//
// No I/O here: a line feeds receive() and takes what output() is given; the plotting side
// calls take(). Both may run on different threads only if the caller serialises them.
class PlotterDevice {
public:
    // How the line's flow is held when the buffer is nearly full.
    enum class Handshake { None, XonXoff, Hardware };

    explicit PlotterDevice(PlotterPage page = PlotterPage::a4());

    void setOutput(std::function<void(const QByteArray&)> output) { output_ = std::move(output); }
    // Told when the line should be held (true) or released (false) by a hardware handshake.
    void setHold(std::function<void(bool)> hold) { hold_ = std::move(hold); }
    // The handshake the line was opened with; ESC.I and ESC.N may turn XON/XOFF on later.
    void setHandshake(Handshake h);

    // --- Line side -------------------------------------------------------------------------
    // Takes bytes from the line. A caller reads no more than freeSpace() (plus device control,
    // which takes no room); bytes beyond the room are lost with error 16, as on the plotter.
    void receive(const char* data, std::int64_t n);
    std::int64_t freeSpace() const { return capacity_ - used(); }
    std::int64_t bufferSize() const { return capacity_; }
    std::int64_t used() const { return std::int64_t(buffer_.size() - head_); }
    // No more bytes will come: what is left in the buffer is plotted to its end.
    void endOfData() { ended_ = true; }
    bool ended() const { return ended_; }
    // A new job on the same plotter after endOfData(): bytes come again, and the graphics side
    // that reads them starts afresh, so it is given the page's P1/P2 again.
    void resumeData()
    {
        ended_ = false;
        started_ = false;
    }
    // ESC.K: what waits in the buffer is dropped and the command under way is closed.
    void abortGraphics();

    // --- Plotting side -----------------------------------------------------------------------
    struct Taken {
        enum Kind {
            Bytes, // n bytes of HP-GL were written to the caller's block
            Query, // an output instruction waits: call answer() once the plot has caught up
            Page,  // PG: the sheet is to be ejected
            Empty, // nothing to take now; more may come
            End,   // nothing more will come
        } kind = Empty;
        std::int64_t n = 0;
        char mnemonic[2] = {0, 0};
    };
    Taken take(char* out, std::int64_t max);

    // What the plotting side knows and the device does not: where the pen is.
    struct PenState {
        double x = 0, y = 0; // plotter units
    };
    // Answers the output instruction take() stopped at.
    void answer(const PenState& pen);

    // --- What the device has seen ------------------------------------------------------------
    struct AnsweredQuery {
        QByteArray request; // "OI", "ESC.B", ...
        QByteArray answer;  // without the terminator
    };
    std::int64_t bytesReceived() const { return bytesReceived_; }
    std::int64_t commands() const { return commands_; }
    std::int64_t xoffsSent() const { return xoffsSent_; }
    // The sender is held now (XOFF sent, or the hardware line dropped).
    bool holdingSender() const { return flowHeld_; }
    std::int64_t queriesAnswered() const { return queriesAnswered_; }
    // The first answers, for the report (at most KeptAnswers).
    const std::vector<AnsweredQuery>& answers() const { return answers_; }
    static constexpr std::size_t KeptAnswers = 200;
    int hpglError() const { return hpglError_; }
    int ioError() const { return ioError_; }
    // Why the graphics side skipped its last instruction, as OE answers it (1 not recognised,
    // 2 wrong number of parameters, 3 out of range; 0 after IN).
    void noteHpglError(int code);
    bool plotterOn() const { return on_; }
    int status() const; // the OS byte

private:
    // Device control parsing, byte by byte as bytes arrive.
    void deviceControlByte(unsigned char c);
    void runDeviceControl();
    void bufferByte(char c);
    void send(const QByteArray& request, const QByteArray& answer);
    void checkFlow();
    void resetHandshake();

    // HP-GL scanning on the way out of the buffer.
    enum class Scan {
        Top,
        Letter,
        Params,
        Label,
        DtChar,
        DtRest,
        SmChar,
        ToSemicolon,
        Quoted,
        Escape,
        EscapeBody,
        PjlLine,
        Swallow
    };
    bool endsCommand(unsigned char c) const;
    void commandEnded();
    void pageDefaults();
    // P1/P2, the window and the hard-clip limits of the page as RO turned it.
    bool turned() const;
    void defaultP1P2();
    void defaultWindow();
    double clipWidth() const;
    double clipHeight() const;
    std::string pageP1P2() const; // IP for the graphics side

    PlotterPage page_;
    std::function<void(const QByteArray&)> output_;
    std::function<void(bool)> hold_;

    std::string buffer_;
    std::size_t head_ = 0;
    std::int64_t capacity_ = 1024;
    bool ended_ = false;
    bool on_ = true;

    // Device control in progress.
    enum class Dc { Idle, Esc, Dot, Params, Skip } dc_ = Dc::Idle;
    char dcLetter_ = 0;
    std::vector<std::int64_t> dcParams_; // -1: omitted
    std::int64_t dcValue_ = -1;
    int dcDigits_ = 0;
    bool dcTooMany_ = false;

    // Handshake configuration (ESC.@ ESC.H ESC.I ESC.M ESC.N).
    Handshake handshake_ = Handshake::None;
    bool xonXoff_ = false;
    std::int64_t xoffThreshold_ = 128;
    std::int64_t blockSize_ = 80;
    int enquiry_ = -1;
    QByteArray acknowledge_;
    QByteArray xonChars_, xoffChars_;
    QByteArray terminator_ = "\r";
    QByteArray initiator_;
    int echoTerminator_ = -1;
    int triggerChar_ = -1;
    bool flowHeld_ = false;
    bool enquiryPending_ = false;
    bool ignoreGraphics_ = false; // ESC.K until the buffer has been emptied
    int ioError_ = 0;

    // HP-GL state the answers need.
    Scan scan_ = Scan::Top;
    char first_ = 0;
    char mnemonic_[2] = {0, 0};
    int labelTerminator_ = 0x03;
    bool penDown_ = false;
    int rotation_ = 0; // RO
    double p1x_, p1y_, p2x_, p2y_;
    double wl_, wb_, wr_, wt_;
    std::string params_; // parameters of IP, IW and DT, kept short
    bool paramsTooLong_ = false;
    bool pending_ = false; // take() stopped at an output instruction or PG
    bool synced_ = false;  // a separator went out so that the graphics side finished before it
    std::string injected_; // bytes the device adds for the graphics side (the page's P1/P2)
    bool started_ = false;
    int hpglError_ = 0;
    bool initialized_ = true; // OS bit 3
    bool p1p2Changed_ = false;

    std::int64_t bytesReceived_ = 0;
    std::int64_t commands_ = 0;
    std::int64_t xoffsSent_ = 0;
    std::int64_t queriesAnswered_ = 0;
    std::vector<AnsweredQuery> answers_;
};

} // namespace ductora
