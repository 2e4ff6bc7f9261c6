#pragma once

#include "hpgl/HpglStream.h"
#include "plotter/PlotterDevice.h"
#include "plotter/PlotterPage.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <mutex>

namespace ductora {

class Machine;

// The machine as the plotter behind a line: it plots what the device's buffer gives, as the
// bytes complete commands, on a fixed page (the whole paper on the sheet at one scale, the pen
// held inside the page's hard-clip limits), answers output instructions once everything before
// them has been plotted, and ejects the sheet at PG.
class PlotterRun : private HpglStream::Source {
public:
    // waitForBytes: returns once the device holds bytes or has ended (it moves the line on).
    // sheetDone: a finished sheet, at PG and at the end when it holds a drawing.
    PlotterRun(Machine& machine, PlotterDevice& device, PlotterPage page,
               std::function<void()> waitForBytes, std::function<void(const QImage&)> sheetDone);

    // In a window the machine runs beside a line thread and an operator.
    struct Hosting {
        std::mutex* deviceLock = nullptr; // held around every use of the device
        // Asked after every command and every wait for bytes; false ends the job as ESC.K
        // does (what waits in the buffer is dropped).
        std::function<bool()> goOn;
        // PG feeds the page here (feedPage: the pen kept, home afterwards); with it the
        // sheet is neither cleared at the start nor handed to sheetDone at the end: it stays
        // in the machine between jobs.
        std::function<void()> ejectSheet;
    };
    void host(Hosting hosting) { hosting_ = std::move(hosting); }

    // Plots until the device has ended and its buffer is empty.
    void run();
    // The job was ended by goOn.
    bool aborted() const { return aborted_; }

    std::int64_t sheets() const { return sheets_; }
    const LoadReport& report() const { return stream_.report(); }

private:
    void commands(std::vector<PlotCommand>& made, std::vector<PenWidthChange>& widths,
                  HpglPoint pen, bool settled) override;
    void setPenWidth(float units);
    std::int64_t read(char* data, std::int64_t max) override;
    void plot(const PlotCommand& c);
    void drawTo(HpglPoint p);
    void moveTo(HpglPoint p);
    void machineTo(HpglPoint p);
    void newSheet();
    bool goOn();
    // Plots all before the instruction take() stopped at, then answers it; false when the
    // job was ended meanwhile.
    bool answerOnceCaughtUp();
    std::unique_lock<std::mutex> lockDevice() const;
    void endSheet();

    Machine& machine_;
    PlotterDevice& device_;
    PlotterPage page_;
    std::function<void()> waitForBytes_;
    std::function<void(const QImage&)> sheetDone_;
    Hosting hosting_;
    HpglStream stream_;
    float scale_ = 1;      // as a drawing placed on the page holds it
    HpglPoint at_;         // where the plotter put the pen, plotter units
    HpglPoint pen_;        // where the interpreter's pen is, for OA
    bool down_ = false;    // the plotter's pen is down
    bool inkDown_ = false; // the machine's pen is down (not when held at the clip limits)
    bool inked_ = false;   // the sheet holds a drawing
    std::int64_t sheets_ = 0;
    std::int64_t skipped_ = 0;
    bool aborted_ = false;
};

} // namespace ductora
