#pragma once

#include <QGroupBox>

namespace ductora {

// A panel of a classic console: an etched frame whose top line runs through the middle of
// the caption, the caption on the line with the face colour behind it, and no fill of its
// own, so the interior is the window's face. The layouts place their controls below that
// line; the style's own group box would put the caption above the line and the line on
// the first row of controls.
class FramePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit FramePanel(QWidget* parent = nullptr);
    FramePanel(const QString& title, QWidget* parent = nullptr);

    // The row of the frame's top line, from the panel's top.
    int frameLineY() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ductora
