#pragma once

#include <QPushButton>

namespace ductora {

// A console push button: a classic raised bevel around a face painted in exactly the
// palette's Button colour (a pen button shows its pen's colour, not a tint of it), with a
// caption or a picture in the middle. Pressed or selected, the bevel sinks.
class FaceButton : public QPushButton {
    Q_OBJECT
public:
    explicit FaceButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ductora
