#include "startup/StartProgram.h"

#include "common/DrawingDocument.h"
#include "common/Settings.h"
#include "console/MainWindow.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsFile.h"
#include "startup/DialogWait.h"
#include "startup/Splash.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

namespace ductora {

int StartProgram(QApplication& app, const QString& programFolder, const QString& drawingToOpen,
                 const std::optional<LineRequest>& listen)
{
    // Fusion paints button faces in their palette colours, as the console's buttons need.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    app.setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.png")));

    // A default-constructed record holds the factory pen and paper colours.
    // Beside the program, or in the user's folders when the program is installed.
    const ProgramFolders folders = ProgramFolders::forProgram(programFolder);
    Settings settings;
    LoadSettings(settings, folders.settingsFile);

    {
        Splash splash;
        if (!drawingToOpen.isEmpty())
            splash.passAfter(1000); // the drawing named on the command line is the way on
        DialogWait(splash);         // whatever closed it, the console opens next
    }

    DrawingDocument drawing;
    MainWindow window(settings, drawing, folders);
    // Both ways out end the event loop at once; nothing of the machine runs after it.
    QObject::connect(&window, &MainWindow::shutDown, &app, [] { QCoreApplication::exit(0); });
    window.show();
    if (!drawingToOpen.isEmpty())
        QMetaObject::invokeMethod(
            &window, [&window, drawingToOpen] { window.openDrawing(drawingToOpen); },
            Qt::QueuedConnection);
    if (listen)
        QMetaObject::invokeMethod(
            &window, [&window, request = *listen] { window.listen(request); },
            Qt::QueuedConnection);
    return app.exec();
}

} // namespace ductora
