#pragma once

#include "machine/PenStroke.h"

#include <QFrame>
#include <QImage>
#include <QPoint>

#include <cstdint>

namespace ductora {

// Mapped coordinates are held within this range: far outside any picture, so that an extent
// too large for the page still shows as a box running off it, and well inside what the
// painter handles.
constexpr std::int32_t LayoutCoordinateLimit = 100000;

// R(scale × v) \ 4: drawing units to page-layout pixels at 1:4, rounded halves to even and
// truncated toward zero by the division, then held within the limit.
std::int32_t layoutOffset(float scale, double v);

// The point of the page-layout picture that shows (x, y) of a drawing: Y runs downward from
// the inner height H, so y = 0 falls on row H, just below the last visible row.
QPoint layoutPoint(float scale, double x, double y, int innerHeight);

// The tip a line `widthUnits` drawing units wide leaves in the picture of a drawing at
// `scale`: the sheet's own pen tip (at least one pixel), at the picture's 1:4.
PenTip layoutPenTip(float scale, float widthUnits);

// The small page-layout picture: white, with a sunken border, and its drawing kept in an
// image so that it survives being covered. Drawing calls only mark it for repainting.
class LayoutPicture : public QFrame {
    Q_OBJECT
public:
    explicit LayoutPicture(QWidget* parent = nullptr);

    // Outer size, border included; the image takes the inside and is cleared.
    void setOuterSize(QSize outer);
    int innerHeight() const { return image_.height(); }
    const QImage& image() const { return image_; }

    void clear();
    // The current drawing point, and a black one-pixel line from it.
    void moveTo(QPoint p) { current_ = p; }
    void lineTo(QPoint p);
    // A black line from it as wide as the tip, with round ends, as the sheet draws it.
    void lineTo(QPoint p, const PenTip& tip);
    QPoint currentPoint() const { return current_; }
    // Black outline of the rectangle with corners a and b, both corners included.
    void drawBox(QPoint a, QPoint b);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    QPoint current_;
};

} // namespace ductora
