#pragma once

#include <QFrame>
#include <QImage>

namespace ductora {

// The paper sheet on screen: a sunken frame whose contents show the machine's sheet image.
// It only ever paints the part of the sheet that was exposed, so a motion step that
// refreshes a narrow strip costs a narrow strip.
class SheetView : public QFrame {
    Q_OBJECT
public:
    explicit SheetView(QWidget* parent = nullptr);

    // The image lives in the machine; the view only reads it.
    void setSheetImage(const QImage* image);

    // Shows these sheet pixels now, without waiting for the event loop, together with
    // every change marked before.
    void repaintSheet(const QRect& sheetRect);
    // Marks these sheet pixels changed; they are shown with the next repaint.
    void updateSheet(const QRect& sheetRect);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect onWidget(const QRect& sheetRect) const;

    const QImage* image_ = nullptr;
};

} // namespace ductora
