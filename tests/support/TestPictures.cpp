#include "TestPictures.h"

#include "common/Colors.h"

#include <QPainter>

namespace ductora::test {

namespace {

QImage holderPicture(QRgb pen, QRgb carriage)
{
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    QPainter p(&img);
    p.fillRect(7, 10, 8, 12, carriage);
    p.fillRect(15, 15, 8, 2, qRgb(90, 90, 90));
    p.fillRect(23, 13, 7, 7, pen);
    p.end();
    img.setPixel(HolderHoleX, HolderHoleY, qRgb(255, 255, 255));
    return img;
}

} // namespace

MachinePictures testPictures()
{
    MachinePictures pics;
    for (int pen = 1; pen <= 8; ++pen) {
        pics.ILH[pen - 1] = holderPicture(toQRgb(DefaultPenColors[pen]), qRgb(40, 60, 200));
        pics.ILH[pen + 7] = holderPicture(toQRgb(DefaultPenColors[pen]), qRgb(140, 60, 200));
        QImage carousel(64, 64, QImage::Format_RGB32);
        carousel.fill(toQRgb(DefaultPenColors[pen]));
        pics.ILS[pen - 1] = carousel;
    }
    pics.ILB[0] = holderPicture(qRgb(255, 255, 255), qRgb(40, 60, 200));
    pics.ILB[1] = holderPicture(qRgb(60, 60, 60), qRgb(40, 60, 200));
    for (int i = 2; i < 4; ++i) {
        pics.ILB[i] = QImage(32, 32, QImage::Format_RGB32);
        pics.ILB[i].fill(qRgb(200, 0, 0));
    }
    pics.bar = QImage(15, 562, QImage::Format_RGB32);
    pics.bar.fill(qRgb(255, 255, 255));
    for (int y = 0; y < 562; ++y)
        for (int x = 7; x < 15; ++x)
            pics.bar.setPixel(x, y, qRgb(120 + 4 * x, 120 + 4 * x, 130 + 4 * x));
    return pics;
}

} // namespace ductora::test
