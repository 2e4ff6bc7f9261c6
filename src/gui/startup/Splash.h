#pragma once

#include <QDialog>
#include <QPixmap>

namespace ductora {

// frmSplash: the picture shown before the console opens, until a click or a typed key.
class Splash : public QDialog {
    Q_OBJECT
public:
    explicit Splash(QWidget* parent = nullptr);

    // The small line at the foot of the picture.
    static const QString HintText;

    // Closes the splash by itself once it has been shown for `ms` milliseconds (a drawing is
    // waiting to be opened); a click or a key still closes it at once.
    void passAfter(int ms);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPixmap picture_;
    int passAfterMs_ = 0;
    bool passing_ = false;
};

} // namespace ductora
