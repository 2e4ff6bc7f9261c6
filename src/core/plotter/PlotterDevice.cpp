#include "plotter/PlotterDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The formats below follow HP's interfacing chapters for the 7475A and 7550A ("Device-Control
// Instructions" and "Output Instructions"): every answer is a decimal text followed by the
// output terminator (CR unless ESC.M sets others); OS is the status byte with bit 0 pen down,
// bit 1 P1/P2 changed, bit 3 initialised, bit 4 ready, bit 5 error; ESC.E numbers the I/O
// errors 10 to 16 (10 overlapping output, 11 bad byte after ESC., 12 bad byte in parameters,
// 13 parameter out of range, 14 too many parameters, 15 framing or parity, 16 buffer overflow);
// OE numbers the HP-GL ones (1 instruction not recognised, 2 wrong number of parameters,
// 3 parameter out of range or a character that is no parameter; 5 unknown character set,
// 6 position overflow and 7 polygon buffer overflow are never raised here: the graphics side
// takes every set and keeps polygons of its own size). The two kinds are kept apart: an I/O
// error is read with ESC.E alone, an HP-GL error with OE, and only it sets OS bit 5.

namespace ductora {
namespace {

constexpr unsigned char Esc = 0x1b;
constexpr std::int64_t MaxBuffer = 65536;
constexpr int MaxParamsText = 96;

bool isLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool isOutputInstruction(char a, char b)
{
    return a == 'O' && std::strchr("ACEFHIOPSW", b) != nullptr;
}

QByteArray number(double v)
{
    return QByteArray::number(static_cast<long long>(std::llround(v)));
}

// Up to `most` numbers from the parameter text of IP or IW.
int parseNumbers(const std::string& text, double* v, int most)
{
    int n = 0;
    const char* p = text.c_str();
    while (*p && n < most) {
        while (*p == ',' || *p == ' ' || *p == '\r' || *p == '\n')
            ++p;
        if (!*p)
            break;
        char* end = nullptr;
        const double value = std::strtod(p, &end);
        if (end == p)
            return -1;
        v[n++] = value;
        p = end;
    }
    return n;
}

} // namespace

PlotterDevice::PlotterDevice(PlotterPage page) : page_(std::move(page))
{
    pageDefaults();
}

void PlotterDevice::pageDefaults()
{
    rotation_ = 0;
    defaultP1P2();
    defaultWindow();
}

bool PlotterDevice::turned() const
{
    return rotation_ == 90 || rotation_ == 270;
}

// Turned a quarter, the page's axes trade places: so do its P1/P2 and its limits.
void PlotterDevice::defaultP1P2()
{
    p1x_ = turned() ? page_.p1y : page_.p1x;
    p1y_ = turned() ? page_.p1x : page_.p1y;
    p2x_ = turned() ? page_.p2y : page_.p2x;
    p2y_ = turned() ? page_.p2x : page_.p2y;
}

void PlotterDevice::defaultWindow()
{
    wl_ = 0;
    wb_ = 0;
    wr_ = clipWidth();
    wt_ = clipHeight();
}

double PlotterDevice::clipWidth() const
{
    return turned() ? page_.clipTop : page_.clipRight;
}

double PlotterDevice::clipHeight() const
{
    return turned() ? page_.clipRight : page_.clipTop;
}

void PlotterDevice::setHandshake(Handshake h)
{
    handshake_ = h;
    xonXoff_ = h == Handshake::XonXoff;
    checkFlow();
}

void PlotterDevice::resetHandshake()
{
    xonXoff_ = handshake_ == Handshake::XonXoff;
    xoffThreshold_ = 128;
    blockSize_ = 80;
    enquiry_ = -1;
    acknowledge_.clear();
    xonChars_.clear();
    xoffChars_.clear();
    terminator_ = "\r";
    initiator_.clear();
    echoTerminator_ = -1;
    triggerChar_ = -1;
    enquiryPending_ = false;
}

void PlotterDevice::noteHpglError(int code)
{
    hpglError_ = code;
}

int PlotterDevice::status() const
{
    return (penDown_ ? 1 : 0) | (p1p2Changed_ ? 2 : 0) | (initialized_ ? 8 : 0) | 16 |
           (hpglError_ != 0 ? 32 : 0);
}

void PlotterDevice::send(const QByteArray& request, const QByteArray& answer)
{
    ++queriesAnswered_;
    if (answers_.size() < KeptAnswers)
        answers_.push_back({request, answer});
    if (output_)
        output_(initiator_ + answer + terminator_);
}

// ---- Line side ------------------------------------------------------------------------------

void PlotterDevice::receive(const char* data, std::int64_t n)
{
    bytesReceived_ += n;
    for (std::int64_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (dc_ != Dc::Idle || c == Esc) {
            deviceControlByte(c);
            continue;
        }
        if (enquiry_ >= 0 && c == enquiry_) {
            // ENQ/ACK: the acknowledgement goes out once a block fits.
            enquiryPending_ = true;
            continue;
        }
        bufferByte(char(c));
    }
    checkFlow();
}

void PlotterDevice::bufferByte(char c)
{
    if (!on_)
        return; // programmed off: only device control is listened to
    if (used() >= capacity_) {
        ioError_ = 16;
        return;
    }
    if (head_ > 4096 && head_ * 2 > buffer_.size()) {
        buffer_.erase(0, head_);
        head_ = 0;
    }
    buffer_.push_back(c);
}

void PlotterDevice::deviceControlByte(unsigned char c)
{
    switch (dc_) {
    case Dc::Idle:
        dc_ = Dc::Esc;
        return;
    case Dc::Esc:
        if (c == '.') {
            dc_ = Dc::Dot;
            return;
        }
        // Another escape (PCL, HP-GL/2 wrappers): plotting data.
        dc_ = Dc::Idle;
        bufferByte(char(Esc));
        if (c == Esc)
            dc_ = Dc::Esc;
        else
            bufferByte(char(c));
        return;
    case Dc::Dot:
        dcLetter_ = char(c);
        dcParams_.clear();
        dcValue_ = -1;
        dcDigits_ = 0;
        dcTooMany_ = false;
        if (std::strchr("@HIMN", c) != nullptr && c != 0) {
            dc_ = Dc::Params;
            return;
        }
        dc_ = Dc::Idle;
        if (c != 0 && std::strchr("()ABEJKLORYZ", c) != nullptr)
            runDeviceControl();
        else
            ioError_ = 11;
        return;
    case Dc::Params:
        if (c >= '0' && c <= '9') {
            if (++dcDigits_ > 6) {
                ioError_ = 13; // a parameter that long is out of every range
                dcValue_ = 999999;
                return;
            }
            dcValue_ = (dcValue_ < 0 ? 0 : dcValue_) * 10 + (c - '0');
            return;
        }
        if (c == ';' || c == ':') {
            if (dcParams_.size() < 12)
                dcParams_.push_back(dcValue_);
            else
                dcTooMany_ = true;
            dcValue_ = -1;
            dcDigits_ = 0;
            if (c == ':') {
                dc_ = Dc::Idle;
                runDeviceControl();
            }
            return;
        }
        if (c == ' ')
            return;
        // A byte that belongs in no parameter list: the instruction ends with what it has and
        // the byte is taken as it would be on its own.
        ioError_ = 12;
        if (dcValue_ >= 0 && dcParams_.size() < 12)
            dcParams_.push_back(dcValue_);
        dc_ = Dc::Idle;
        runDeviceControl();
        if (c == Esc)
            dc_ = Dc::Esc;
        else
            bufferByte(char(c));
        return;
    case Dc::Skip:
        dc_ = Dc::Idle;
        return;
    }
}

void PlotterDevice::runDeviceControl()
{
    const char letter = dcLetter_;
    const QByteArray request = QByteArray("ESC.") + letter;
    const auto param = [&](std::size_t i) -> std::int64_t {
        return i < dcParams_.size() ? dcParams_[i] : -1;
    };
    const auto chars = [&](std::size_t from) {
        QByteArray out;
        for (std::size_t i = from; i < dcParams_.size(); ++i) {
            if (dcParams_[i] > 255) {
                ioError_ = 13;
                continue;
            }
            if (dcParams_[i] >= 0)
                out.append(char(dcParams_[i]));
        }
        return out;
    };
    const auto limitParams = [&](std::size_t most) {
        if (dcTooMany_ || dcParams_.size() > most) {
            ioError_ = 14;
            dcParams_.resize(std::min(dcParams_.size(), most));
        }
    };
    switch (letter) {
    case 'B': // buffer space
        send(request, QByteArray::number(static_cast<long long>(freeSpace())));
        break;
    case 'L': // buffer size
        send(request, QByteArray::number(static_cast<long long>(capacity_)));
        break;
    case 'O': { // extended status: bit 3 buffer empty
        const bool empty = used() == 0 && !pending_;
        send(request, QByteArray::number(empty ? 8 : 0));
        break;
    }
    case 'E': // extended (I/O) error, cleared by reading it
        send(request, QByteArray::number(ioError_));
        ioError_ = 0;
        break;
    case 'A':
        // Output identification: the model number and the firmware revision, as decimal
        // fields like every other answer (OI names the model with its letter).
        send(request, QByteArrayLiteral("7475,0"));
        break;
    case '@': { // buffer size; the configuration byte is taken and has no effect here
        limitParams(2);
        const std::int64_t size = param(0);
        if (size == 0 || size == -1) {
            capacity_ = std::max<std::int64_t>(1024, used());
        } else if (size < 2 || size > MaxBuffer || size < used()) {
            ioError_ = 13;
        } else {
            capacity_ = size;
        }
        break;
    }
    case 'H': // handshake mode 1: block size; enquiry; acknowledgement
    case 'I': // handshake mode 2 or XON/XOFF: block size or XOFF threshold; enquiry; ack or XON
        limitParams(12);
        if (param(0) > MaxBuffer)
            ioError_ = 13;
        else if (param(0) > 0) {
            blockSize_ = param(0);
            xoffThreshold_ = param(0);
        } else {
            blockSize_ = 80;
            xoffThreshold_ = 128;
        }
        enquiry_ = param(1) > 0 && param(1) <= 255 ? int(param(1)) : -1;
        if (letter == 'H') {
            acknowledge_ = chars(2);
        } else {
            const QByteArray more = chars(2);
            if (!more.isEmpty() && enquiry_ < 0) {
                xonChars_ = more;
                xonXoff_ = true;
            } else {
                acknowledge_ = more;
            }
        }
        break;
    case 'M': // turnaround delay; output trigger; echo terminator; terminators; initiator
        limitParams(6);
        triggerChar_ = param(1) > 0 && param(1) <= 255 ? int(param(1)) : -1;
        echoTerminator_ = param(2) > 0 && param(2) <= 255 ? int(param(2)) : -1;
        terminator_.clear();
        if (param(3) > 0 && param(3) <= 255)
            terminator_.append(char(param(3)));
        else
            terminator_ = "\r";
        if (param(4) > 0 && param(4) <= 255)
            terminator_.append(char(param(4)));
        initiator_.clear();
        if (param(5) > 0 && param(5) <= 255)
            initiator_.append(char(param(5)));
        for (std::size_t i = 1; i < 6; ++i)
            if (param(i) > 255)
                ioError_ = 13;
        break;
    case 'N': { // intercharacter delay; XOFF characters
        limitParams(11);
        const QByteArray off = chars(1);
        if (!off.isEmpty()) {
            xoffChars_ = off;
            xonXoff_ = true;
        }
        break;
    }
    case 'R':
        resetHandshake();
        break;
    case 'J': // abort device control: an acknowledgement still owed is dropped
        enquiryPending_ = false;
        break;
    case 'K':
        abortGraphics();
        break;
    case 'Y':
    case '(':
        on_ = true;
        break;
    case 'Z':
    case ')':
        on_ = false;
        break;
    default:
        ioError_ = 11;
        break;
    }
}

void PlotterDevice::checkFlow()
{
    const std::int64_t free = freeSpace();
    const std::int64_t xonLevel = std::min(capacity_, 2 * xoffThreshold_);
    if (!flowHeld_ && free < xoffThreshold_) {
        flowHeld_ = true;
        if (xonXoff_) {
            ++xoffsSent_;
            if (output_)
                output_(xoffChars_.isEmpty() ? QByteArray("\x13") : xoffChars_);
        }
        if (handshake_ == Handshake::Hardware && hold_)
            hold_(true);
    } else if (flowHeld_ && free >= xonLevel) {
        flowHeld_ = false;
        if (xonXoff_ && output_)
            output_(xonChars_.isEmpty() ? QByteArray("\x11") : xonChars_);
        if (handshake_ == Handshake::Hardware && hold_)
            hold_(false);
    }
    if (enquiryPending_ && free >= std::min(blockSize_, capacity_)) {
        enquiryPending_ = false;
        if (output_)
            output_(acknowledge_);
    }
}

// ---- Plotting side --------------------------------------------------------------------------

bool PlotterDevice::endsCommand(unsigned char c) const
{
    return c == ';' || isLetter(c) || c == Esc;
}

std::string PlotterDevice::pageP1P2() const
{
    return (QByteArray("IP") + number(p1x_) + ',' + number(p1y_) + ',' + number(p2x_) + ',' +
            number(p2y_) + ';')
        .toStdString();
}

void PlotterDevice::commandEnded()
{
    const char a = mnemonic_[0];
    const char b = mnemonic_[1];
    double v[4];
    if (a == 'P' && (b == 'U' || b == 'D')) {
        penDown_ = b == 'D';
    } else if (a == 'I' && b == 'N') {
        penDown_ = false;
        labelTerminator_ = 0x03;
        pageDefaults();
        initialized_ = true;
        p1p2Changed_ = false;
        hpglError_ = 0;
        // The graphics side starts from its own default P1/P2; give it the page's.
        injected_ += pageP1P2();
    } else if (a == 'D' && b == 'F') {
        labelTerminator_ = 0x03;
        defaultWindow();
    } else if (a == 'R' && b == 'O' && !paramsTooLong_) {
        // P1 and P2 turn with the axes and keep their values (IP; or IR; puts them at the
        // turned page's corners); the window, when it is the whole page, turns with it.
        const int n = parseNumbers(params_, v, 1);
        const double r = n == 1 ? v[0] : 0.0; // compared as given: any other angle is refused
        if (n >= 0 && (r == 0 || r == 90 || r == 180 || r == 270)) {
            const bool whole = wl_ == 0 && wb_ == 0 && wr_ == clipWidth() && wt_ == clipHeight();
            rotation_ = static_cast<int>(r);
            if (whole)
                defaultWindow();
        }
    } else if (a == 'I' && (b == 'P' || b == 'R') && !paramsTooLong_) {
        const int n = parseNumbers(params_, v, 4);
        if (b == 'R') // percentages of the hard-clip limits
            for (int i = 0; i < n && i < 4; ++i)
                v[i] = v[i] / 100.0 * (i % 2 == 0 ? clipWidth() : clipHeight());
        if (n == 0) {
            defaultP1P2();
        } else if (n == 2 || n == 4) {
            const double w = p2x_ - p1x_, h = p2y_ - p1y_;
            p1x_ = v[0];
            p1y_ = v[1];
            p2x_ = n == 4 ? v[2] : v[0] + w;
            p2y_ = n == 4 ? v[3] : v[1] + h;
        }
        // The graphics side's own defaults and hard-clip limits belong to its fitted sheet:
        // it is given the page's, in plotter units.
        if (n == 0 || (b == 'R' && (n == 2 || n == 4)))
            injected_ += pageP1P2();
        // An IP the plotter refuses (one or three numbers) leaves P1 and P2 alone.
        p1p2Changed_ = p1p2Changed_ || n == 0 || n == 2 || n == 4;
    } else if (a == 'I' && b == 'W' && !paramsTooLong_) {
        const int n = parseNumbers(params_, v, 4);
        if (n == 0) {
            defaultWindow();
        } else if (n == 4) {
            wl_ = std::clamp(std::min(v[0], v[2]), 0.0, clipWidth());
            wb_ = std::clamp(std::min(v[1], v[3]), 0.0, clipHeight());
            wr_ = std::clamp(std::max(v[0], v[2]), 0.0, clipWidth());
            wt_ = std::clamp(std::max(v[1], v[3]), 0.0, clipHeight());
        }
    }
    params_.clear();
    paramsTooLong_ = false;
}

void PlotterDevice::abortGraphics()
{
    head_ = buffer_.size();
    if (scan_ == Scan::Label)
        injected_ += char(labelTerminator_);
    if (scan_ != Scan::Top)
        injected_ += ';';
    scan_ = Scan::Top;
    pending_ = false;
    synced_ = false;
    checkFlow();
}

PlotterDevice::Taken PlotterDevice::take(char* out, std::int64_t max)
{
    Taken t;
    if (pending_) {
        if (!synced_) {
            // A separator first, so that the graphics side finishes what stands before the
            // instruction; the next take() hands the instruction over.
            synced_ = true;
            out[0] = ';';
            t.kind = Taken::Bytes;
            t.n = 1;
            return t;
        }
        t.kind = (mnemonic_[0] == 'P') ? Taken::Page : Taken::Query;
        t.mnemonic[0] = mnemonic_[0];
        t.mnemonic[1] = mnemonic_[1];
        return t;
    }
    if (!started_) {
        started_ = true;
        injected_ = pageP1P2() + injected_;
    }
    std::int64_t n = 0;
    const auto put = [&](char c) { out[n++] = c; };
    const auto later = [&](char c) {
        if (n < max && injected_.empty())
            out[n++] = c;
        else
            injected_.push_back(c);
    };
    while (n < max && !pending_) {
        if (!injected_.empty()) {
            const std::int64_t k = std::min<std::int64_t>(max - n, std::int64_t(injected_.size()));
            std::memcpy(out + n, injected_.data(), std::size_t(k));
            n += k;
            injected_.erase(0, std::size_t(k));
            continue;
        }
        if (head_ >= buffer_.size())
            break;
        const auto c = static_cast<unsigned char>(buffer_[head_]);
        switch (scan_) {
        case Scan::Top:
            ++head_;
            if (isLetter(c)) {
                first_ = upper(char(c));
                scan_ = Scan::Letter;
            } else if (c == Esc) {
                put(char(c));
                scan_ = Scan::Escape;
            } else {
                put(char(c));
                if (c == '@')
                    scan_ = Scan::PjlLine;
            }
            break;
        case Scan::Letter: {
            if (!isLetter(c)) {
                put(first_); // a lone letter: the graphics side counts it as it sees fit
                scan_ = Scan::Top;
                break;
            }
            ++head_;
            ++commands_;
            mnemonic_[0] = first_;
            mnemonic_[1] = upper(char(c));
            params_.clear();
            paramsTooLong_ = false;
            if (isOutputInstruction(mnemonic_[0], mnemonic_[1]) ||
                (mnemonic_[0] == 'P' && mnemonic_[1] == 'G')) {
                pending_ = true;
                synced_ = false;
                break;
            }
            // The caller's block may have room for one of the two letters: the other waits.
            later(first_);
            later(char(c));
            const char a = mnemonic_[0], b = mnemonic_[1];
            if ((a == 'L' && b == 'B') || (a == 'B' && b == 'L') || (a == 'W' && b == 'D'))
                scan_ = Scan::Label;
            else if (a == 'D' && b == 'T')
                scan_ = Scan::DtChar;
            else if (a == 'S' && b == 'M')
                scan_ = Scan::SmChar;
            else if (a == 'P' && b == 'E')
                scan_ = Scan::ToSemicolon;
            else
                scan_ = Scan::Params;
            break;
        }
        case Scan::Params:
        case Scan::DtRest:
            if (c == '"') {
                ++head_;
                put(char(c));
                scan_ = Scan::Quoted;
                break;
            }
            if (endsCommand(c)) {
                if (c == ';') {
                    ++head_;
                    put(char(c));
                }
                commandEnded();
                scan_ = Scan::Top;
                break;
            }
            ++head_;
            put(char(c));
            if (params_.size() < MaxParamsText)
                params_.push_back(char(c));
            else
                paramsTooLong_ = true;
            break;
        case Scan::Quoted:
            ++head_;
            put(char(c));
            if (c == '"')
                scan_ = Scan::Params;
            break;
        case Scan::Label:
            ++head_;
            put(char(c));
            if (c == labelTerminator_) {
                commandEnded();
                scan_ = Scan::Top;
            }
            break;
        case Scan::DtChar:
            ++head_;
            put(char(c));
            if (c == ';') {
                labelTerminator_ = 0x03;
                commandEnded();
                scan_ = Scan::Top;
            } else {
                labelTerminator_ = c;
                scan_ = Scan::DtRest;
            }
            break;
        case Scan::SmChar:
            ++head_;
            put(char(c));
            scan_ = c == ';' ? Scan::Top : Scan::Params;
            if (c == ';')
                commandEnded();
            break;
        case Scan::ToSemicolon:
            ++head_;
            put(char(c));
            if (c == ';') {
                commandEnded();
                scan_ = Scan::Top;
            }
            break;
        case Scan::Escape:
            ++head_;
            put(char(c));
            // Two-byte escapes end here; parameterised ones (ESC % ..., ESC * ...) run to their
            // upper-case final byte.
            scan_ = (c >= 0x21 && c <= 0x2f) ? Scan::EscapeBody : Scan::Top;
            break;
        case Scan::EscapeBody:
            ++head_;
            put(char(c));
            if ((c >= '@' && c <= '^') || c == Esc)
                scan_ = Scan::Top;
            break;
        case Scan::PjlLine:
            ++head_;
            put(char(c));
            if (c == '\n')
                scan_ = Scan::Top;
            break;
        case Scan::Swallow:
            // What follows an output instruction or PG up to its end: taken, not plotted.
            if (endsCommand(c) && c != ';') {
                scan_ = Scan::Top;
                break;
            }
            ++head_;
            if (c == ';')
                scan_ = Scan::Top;
            else if (mnemonic_[0] == 'O' && c >= '0' && c <= '9')
                hpglError_ = 2; // output instructions take no parameters
            break;
        }
    }
    if (n > 0) {
        t.kind = Taken::Bytes;
        t.n = n;
        checkFlow();
        return t;
    }
    if (pending_)
        return take(out, max);
    if (ended_) {
        if (scan_ == Scan::Letter && max > 0) {
            scan_ = Scan::Top;
            out[0] = first_;
            t.kind = Taken::Bytes;
            t.n = 1;
            return t;
        }
        t.kind = Taken::End;
        return t;
    }
    checkFlow();
    t.kind = Taken::Empty;
    return t;
}

void PlotterDevice::answer(const PenState& pen)
{
    if (!pending_)
        return;
    pending_ = false;
    synced_ = false;
    scan_ = Scan::Swallow;
    const char a = mnemonic_[0], b = mnemonic_[1];
    const QByteArray request = QByteArray() + a + b;
    if (a == 'P')
        return; // PG: nothing to answer
    const QByteArray comma(",");
    switch (b) {
    case 'I':
        send(request, QByteArrayLiteral("7475A"));
        break;
    case 'S':
        send(request, QByteArray::number(status()));
        initialized_ = false; // bit 3 lasts until the first OS after IN
        break;
    case 'E':
        send(request, QByteArray::number(hpglError_));
        hpglError_ = 0;
        break;
    case 'A': // where the carriage is: it stops at the hard-clip limits, as RO turned them
        send(request, number(std::clamp(pen.x, 0.0, clipWidth())) + comma +
                          number(std::clamp(pen.y, 0.0, clipHeight())) + comma +
                          (penDown_ ? "1" : "0"));
        break;
    case 'C': // where the instructions put the pen, limits or not
        send(request, number(pen.x) + comma + number(pen.y) + comma + (penDown_ ? "1" : "0"));
        break;
    case 'P':
        send(request,
             number(p1x_) + comma + number(p1y_) + comma + number(p2x_) + comma + number(p2y_));
        p1p2Changed_ = false;
        break;
    case 'H': // in the axes as RO has turned them
        send(request, "0,0," + number(clipWidth()) + comma + number(clipHeight()));
        break;
    case 'W':
        send(request,
             number(wl_) + comma + number(wb_) + comma + number(wr_) + comma + number(wt_));
        break;
    case 'F':
        send(request, QByteArrayLiteral("40,40"));
        break;
    case 'O':
        // Options of a 7475A: none but the pen carousel's eight pens, as its manual lists them.
        send(request, QByteArrayLiteral("0,1,0,0,1,0,0,0"));
        break;
    default:
        break;
    }
    checkFlow();
}

} // namespace ductora
