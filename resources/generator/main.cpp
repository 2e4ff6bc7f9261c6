// ductora-resgen: draws every picture, writes every sound clip and every sample drawing of
// Ductora. The outputs are committed; rebuild them only when the art changes:
//
//   cmake -S . -B /tmp/build-res -G Ninja
//   cmake --build /tmp/build-res --target ductora-resgen
//   QT_QPA_PLATFORM=offscreen /tmp/build-res/resources/generator/ductora-resgen resources
//
// It writes resources/pictures/*.png and splash.jpg, the desktop icon at every size in
// resources/icons/<N>x<N>/apps/ductora.png, resources/sounds/cue101..104.wav and
// resources/Drawings/*.plt. Everything is deterministic (fixed noise seed, bundled DejaVu
// fonts), so a second run gives the same sounds and drawings byte for byte; the PNG and
// JPEG bytes depend only on the Qt version that encodes them.

#include "Drawings.h"
#include "Pictures.h"
#include "Sounds.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QString root =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(DUCTORA_RESOURCES_DIR);
    QDir dir(root);
    for (const char* sub : {"pictures", "sounds", "Drawings", "icons"})
        dir.mkpath(QString::fromLatin1(sub));

    bool ok = resgen::writePictures(dir.filePath(QStringLiteral("pictures")));
    ok = resgen::writeIcons(dir.filePath(QStringLiteral("icons"))) && ok;
    ok = resgen::writeSounds(dir.filePath(QStringLiteral("sounds"))) && ok;
    ok = resgen::writeDrawings(dir.filePath(QStringLiteral("Drawings"))) && ok;
    if (!ok) {
        std::fprintf(stderr, "ductora-resgen: some files could not be written\n");
        return 1;
    }
    return 0;
}
