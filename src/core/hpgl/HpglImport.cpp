#include "hpgl/HpglImport.h"

#include "hpgl/HpglInterpreter.h"
#include "hpgl/HpglLexer.h"

#include <QFile>
#include <QFileInfo>

namespace ductora {
namespace {

bool interpret(HpglLexer& lexer, DrawingDocument& out, QString* error,
               const HpglImportOptions& options)
{
    out.Reading = DrawingReading::Hpgl;
    out.Report = LoadReport{};
    HpglInterpreter interpreter(lexer, out.Report, options.MaxCommands);
    interpreter.run();
    HpglPlotter& plotter = interpreter.plotter();
    const bool full = plotter.full();
    const bool drew = plotter.drewAnything();
    plotter.finish(out);
    if (full) {
        out.Commands.clear();
        if (error)
            *error = QStringLiteral("The drawing needs more than %L1 machine commands, more than "
                                    "one run can plot.")
                         .arg(options.MaxCommands);
        return false;
    }
    if (!drew) {
        if (error)
            *error = QStringLiteral("The file holds nothing to draw.");
        return false;
    }
    return true;
}

} // namespace

bool importHpgl(std::string_view bytes, DrawingDocument& out, QString* error)
{
    return importHpgl(bytes, out, error, HpglImportOptions{});
}

bool importHpgl(std::string_view bytes, DrawingDocument& out, QString* error,
                const HpglImportOptions& options)
{
    HpglLexer lexer(bytes);
    return interpret(lexer, out, error, options);
}

bool readHpglFile(const QString& path, DrawingDocument& out, QString* error)
{
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open %1: %2").arg(name, file.errorString());
        return false;
    }
    HpglLexer lexer(&file);
    QString message;
    const bool ok = interpret(lexer, out, &message, HpglImportOptions{});
    if (lexer.readFailed()) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(name, file.errorString());
        return false;
    }
    if (!ok && error)
        *error = QStringLiteral("%1: %2").arg(name, message);
    return ok;
}

} // namespace ductora
