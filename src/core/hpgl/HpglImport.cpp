#include "hpgl/HpglImport.h"

#include "hpgl/HpglInterpreter.h"
#include "hpgl/HpglLexer.h"

#include <QFile>
#include <QFileInfo>

namespace ductora {
namespace {

bool interpret(HpglLexer& lexer, std::int64_t bytes, DrawingDocument& out, QString* error,
               const HpglImportOptions& options)
{
    out.Reading = DrawingReading::Hpgl;
    out.Report = LoadReport{};
    HpglInterpreter interpreter(lexer, out.Report, options.MaxCommands, options.MaxWork,
                                options.PenColors);
    if (options.Page)
        interpreter.placeOnPage(*options.Page);
    interpreter.plotter().expectBytes(bytes);
    interpreter.run();
    HpglPlotter& plotter = interpreter.plotter();
    const bool full = plotter.full();
    const bool overworked = plotter.overworked();
    const bool drew = plotter.drewAnything();
    plotter.finish(out);
    out.PenColorRequests = interpreter.penColorRequests();
    out.HpglTurned = interpreter.turned();
    if (full) {
        out.Commands.clear();
        out.Commands.shrink_to_fit();
        if (error && overworked)
            *error = QStringLiteral("The drawing takes more than %L1 steps to work out (lines, "
                                    "dashes and fills), more than an import may take.")
                         .arg(options.MaxWork);
        else if (error)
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
    return interpret(lexer, std::int64_t(bytes.size()), out, error, options);
}

bool readHpglFile(const QString& path, DrawingDocument& out, QString* error)
{
    return readHpglFile(path, out, error, HpglImportOptions{});
}

bool readHpglFile(const QString& path, DrawingDocument& out, QString* error,
                  const HpglImportOptions& options)
{
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open %1: %2").arg(name, file.errorString());
        return false;
    }
    HpglLexer lexer(&file, options.ReadBlockSize);
    QString message;
    const bool ok = interpret(lexer, file.size(), out, &message, options);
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
