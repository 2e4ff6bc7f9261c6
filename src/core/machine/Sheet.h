#pragma once

#include "common/Colors.h"
#include "machine/PenStroke.h"

#include <QImage>
#include <QPointF>
#include <QRect>

namespace ductora {

// The paper sheet: a persistent image that the machine draws into and the window shows.
// It keeps a background (paper) colour and a current drawing point for its lines.
class Sheet {
public:
    Sheet() = default;
    Sheet(int width, int height);

    void resize(int width, int height);
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    const QImage& image() const { return image_; }
    QImage& image() { return image_; }

    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c) { background_ = c; }

    // Fills the whole sheet with the background colour; the drawing point goes to (0, 0).
    void clear();

    QPointF currentPoint() const { return current_; }
    void setCurrentPoint(QPointF p) { current_ = p; }

    // A solid line one pixel wide from the current point to `to`, end pixels included;
    // `to` becomes the current point. Returns the sheet pixels it may have changed.
    QRect lineTo(QPointF to, Color ink);
    // The same line drawn with a pen tip: as wide as the tip, with round ends; a line of no
    // length is one disc of the tip.
    QRect strokeTo(QPointF to, Color ink, const PenTip& tip);

private:
    QImage image_;
    Color background_ = DefaultPaperColor;
    QPointF current_;
};

} // namespace ductora
