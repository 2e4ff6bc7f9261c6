#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include <vector>

class QCommandLineParser;

namespace ductora::help {

// Everything the programs tell their users about themselves comes from the tables of
// HelpText.cpp: the help window, --help of both programs and their manual pages, so that
// none of them can say something the others do not.
enum class Program { Ductora, Render };

// One option of a program's command line: its names as the parser knows them ("o",
// "h,help"), the name of its value (empty for a switch) and its line of explanation.
struct OptionHelp {
    Program program;
    QString names;
    QString valueName;
    QString text;
};

// A positional argument: its name, how the usage line writes it, and what it is.
struct ArgumentHelp {
    Program program;
    QString name;
    QString syntax;
    QString text;
};

// A subject of the help window, also a section of ductora(1): a title, a short introduction
// and its items, each a term (a key, a format, a file) and what it means.
struct HelpItem {
    QString term;
    QString text;
};
struct HelpSection {
    QString title;
    QString intro;
    std::vector<HelpItem> items;
};

const std::vector<OptionHelp>& options();
const std::vector<ArgumentHelp>& arguments();
// Keys, readings, formats and where settings live.
const std::vector<HelpSection>& windowSections();
// The libraries the programs use, each with its licence.
const std::vector<HelpItem>& libraries();

QString programName(Program program);
// One sentence: what the program is.
QString summary(Program program);
// A paragraph: what the program does.
QString description(Program program);

// The row of `name` (any of its names), or null.
const OptionHelp* findOption(Program program, const QString& name);

// The option as its program's parser should declare it: names, value name and its line of
// help. A name without a row gives a bare option without help, which the test of the
// command lines finds.
QCommandLineOption option(Program program, const QString& name);

// Adds `list` to the parser, each option given its line of help from the table, and gives
// the parser the program's description and positional arguments.
void describeParser(QCommandLineParser& parser, Program program,
                    const QList<QCommandLineOption>& list);

// "usage: PROGRAM [--option VALUE]... ARGUMENT", for a wrong command line.
QString usageLine(Program program);

// The manual page of a program in roff (man(7)), for `version`.
QString manualPage(Program program, const QString& version);

// The help window's text as HTML; settingsFile is where this copy keeps its settings
// (empty when it has nowhere to keep them).
QString windowHtml(const QString& settingsFile);
// The About box: the version and the libraries with their licences, as HTML.
QString aboutHtml(const QString& version);

} // namespace ductora::help
