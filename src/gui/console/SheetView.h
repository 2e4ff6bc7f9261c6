#pragma once

#include "machine/SheetFrame.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QImage>
#include <QRegion>
#include <QTimer>

namespace ductora {

// The paper sheet on screen: a sunken frame showing the paper with the carriage bar and the
// holder composed over it where the machine's last frame put them. Frames come faster than
// a display shows them: the view gathers what they changed and paints it at most 60 times a
// second, and only there (the new ink and the sprites' old and new places).
class SheetView : public QFrame {
    Q_OBJECT
public:
    static constexpr int FramesPerSecond = 60;

    explicit SheetView(QWidget* parent = nullptr);

    // The paper lives outside the view; the view only reads it.
    void setSheetImage(const QImage* paper);

    // The machine's latest frame; it reaches the screen with the view's next paint.
    void showFrame(const SheetFrame& frame);
    // Paints whatever is waiting now, without the event loop (for a machine that does not
    // return to it during a move).
    void paintPendingNow();

    const SheetFrame& frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect onWidget(const QRect& sheetRect) const;
    QRegion onWidget(const QRegion& sheetRegion) const;
    void paintPending();
    QRegion takePending();

    const QImage* paper_ = nullptr;
    SheetFrame frame_;
    QRegion pending_; // sheet pixels changed since the last paint
    QTimer frameTimer_;
    QElapsedTimer sincePaint_; // since the last frame was let out to be painted
    QImage composed_;          // what is painted, composed where it is painted
};

} // namespace ductora
