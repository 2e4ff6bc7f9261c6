#include "PlotterOptions.h"

#include "help/HelpText.h"

namespace ductora {

QList<QCommandLineOption> plotterOnlyOptions()
{
    QList<QCommandLineOption> list;
    for (const char* name : {"listen", "line-settings", "baud-paced", "idle", "record", "paper"})
        list += help::option(help::Program::Render, QString::fromLatin1(name));
    return list;
}

bool wantsPlotter(const QStringList& args)
{
    for (const QString& a : args)
        if (a == QLatin1String("--listen") || a.startsWith(QLatin1String("--listen=")) ||
            a == QLatin1String("--paper") || a.startsWith(QLatin1String("--paper=")))
            return true;
    return false;
}

} // namespace ductora
