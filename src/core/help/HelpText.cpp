#include "help/HelpText.h"

#include <QCommandLineParser>
#include <QStringList>

namespace ductora::help {

namespace {

using P = Program;

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Every option either program parses, one line each. An option added to a parser gets its
// line here; the parser takes it from here through option() or describeParser().
const std::vector<OptionHelp>& options()
{
    // One line an option, so that adding one is adding a line.
    // clang-format off
    static const std::vector<OptionHelp> table = {
        {P::Ductora, s("listen"), s("LINE"), s("Be the plotter on LINE once the console is up: tcp:PORT (a TCP port on localhost), an existing serial device, or a path outside /dev where a new pseudo-terminal's link is made; --listen alone (or --listen=) makes the default link, $XDG_RUNTIME_DIR/ductora/plotter. The line (and its --line-settings) is kept in state.ini: Ctrl+L and Prefs switch listening on and off on the line last listened on; a kept serial device that is unplugged is told as missing.")},
        {P::Ductora, s("line-settings"), s("SETTINGS"), s("With --listen on a serial device: baud rate, data bits, parity, stop bits and handshake, as 9600,8,N,1,xonxoff (none, xonxoff, rtscts or dsrdtr).")},
        {P::Ductora, s("record"), s("FILE"), s("With --listen: keep every byte received on the line in FILE, to be replayed with ductora-render --hpgl.")},
        {P::Ductora, s("h,help"), {}, s("Print this help and exit.")},
        {P::Ductora, s("v,version"), {}, s("Print the version and exit.")},

        {P::Render, s("hpgl"), {}, s("Read the file as real HP-GL or HP-GL/2 instead of the machine's own dialect.")},
        {P::Render, s("dialect"), {}, s("Read the file as the machine's own plot file. Without --hpgl or --dialect the file is read as the window reads a file named on its command line: an HP-GL extension (.hpgl, .hpg, .hp, .pcl, .prn) reads HP-GL; under any other name the content decides: HP-GL that the machine's files cannot hold is read as HP-GL, a program or a picture is refused.")},
        {P::Render, s("info"), {}, s("Print the drawing's size, scale, pens and the commands not understood as JSON; with -o also the motion steps, pen exchanges, the plot time at the machine's pace and the plot report (per pen: ink and travel lengths, lifts, exchanges, share of the time).")},
        {P::Render, s("commands"), {}, s("Print the command list as read, one JSON object a line.")},
        {P::Render, s("o"), s("OUT"), s("Write the final sheet, the paper alone as Save writes it, in the format OUT's extension names: .png or .bmp (a 24-bit BMP file); any other name is refused.")},
        {P::Render, s("sprites"), {}, s("With -o, the sheet as the window shows it: the carriage bar and the pen holder over the paper where the run left them. Of --sprites and --no-sprites the later counts.")},
        {P::Render, s("no-sprites"), {}, s("With -o, the paper alone (the default).")},
        {P::Render, s("scale"), s("S"), s("Plot at scale S (a plain decimal number above 0) instead of the fit to the sheet.")},
        {P::Render, s("fast"), {}, s("Fast movement on: large moves in larger steps. Of --fast and --no-fast the later counts.")},
        {P::Render, s("no-fast"), {}, s("Fast movement off: every move one pixel a step.")},
        {P::Render, s("jump"), {}, s("Quick jumps on: pen-up moves jump straight to their end. Of --jump and --no-jump the later counts.")},
        {P::Render, s("no-jump"), {}, s("Quick jumps off: pen-up moves travel step by step.")},
        {P::Render, s("settings"), s("FILE.ini"), s("Take the preferences (switches, paper and pen colours) from this settings file.")},
        {P::Render, s("paced"), {}, s("Run at the machine's real pace instead of as fast as possible.")},
        {P::Render, s("export"), s("OUT"), s("Write the drawing as vectors without running the machine: SVG or PDF (by OUT's extension) at the size of the page it was placed on, one path per pen and width in the pen's colour and width; or a PNG drawn from those paths. Pages go to files of their own as with -o.")},
        {P::Render, s("size"), s("WxH"), s("With --export to a PNG, its size in pixels (the sheet's size, 792x559, when not given); the page is fitted into it.")},
        {P::Render, s("listen"), s("LINE"), s("Be a plotter on a line instead of reading a file: LINE is tcp:PORT (a TCP port on localhost), an existing serial device, or a path outside /dev where a new pseudo-terminal's link is made. Writes the sheet to -o (a sheet a page: OUT.png, OUT-2.png, ...) once the sender has closed the line and --idle seconds pass without data.")},
        {P::Render, s("line-settings"), s("SETTINGS"), s("With --listen on a serial device: baud rate, data bits, parity, stop bits and handshake, as 9600,8,N,1,xonxoff (none, xonxoff, rtscts or dsrdtr).")},
        {P::Render, s("baud-paced"), {}, s("With --listen: take bytes no faster than the line's baud rate (960 bytes a second at 9600 baud), as a real plotter's line does.")},
        {P::Render, s("idle"), s("S"), s("With --listen: the seconds without data, after the sender has closed the line, before the sheet is written.")},
        {P::Render, s("record"), s("FILE"), s("With --listen: keep every byte received in FILE, to be replayed with --hpgl.")},
        {P::Render, s("page"), s("K"), s("Plot page K alone (of a file whose PG commands feed several sheets) and write it to OUT (of -o or --export); without it every page is plotted on a sheet of its own, page 1 to OUT, page k to OUT-k.")},
        {P::Render, s("paper"), s("NAME"), s("Place the drawing on a plotter's page instead of fitting it to the sheet: A4 (the default when listening), A3 or letter, landscape; with --hpgl for a file, as a line would plot it.")},
        {P::Render, s("h,help"), {}, s("Print this help and exit.")},
        {P::Render, s("v,version"), {}, s("Print the version and exit.")},
    };
    // clang-format on
    return table;
}

const std::vector<ArgumentHelp>& arguments()
{
    static const std::vector<ArgumentHelp> table = {
        {P::Ductora, s("file"), s("[file]"),
         s("A drawing to open once the console is up, as Start would open it: the preview first, "
           "then the run. The extension decides how it is read, as under \"All files\" in the open "
           "dialog.")},
        {P::Render, s("FILE"), s("FILE"), s("The plot file to read.")},
    };
    return table;
}

const std::vector<HelpSection>& windowSections()
{
    static const std::vector<HelpSection> table = {
        {s("Keys"),
         s("Each key acts as a click on its button, so a button that is disabled ignores its key."),
         {
             {s("Ctrl+O"), s("Start: open a drawing, preview it and plot it.")},
             {s("Esc"), s("Stop the drawing being plotted.")},
             {s("Ctrl+T"), s("Test: plot the test drawing.")},
             {s("Ctrl+E"), s("Eject the sheet; a clean one slides in.")},
             {s("Ctrl+S"), s("Save the sheet as a picture.")},
             {s("Ctrl+,"), s("Prefs: the preferences, the machine's speed among them.")},
             {s("Ctrl+F"), s("Finish now: the rest of the drawing appears at once; the panel then "
                             "shows the time the run would have taken.")},
             {s("Ctrl+L"), s("Listen on the plotter line last listened on (the default link at "
                             "first), or stop listening: programs that send HP-GL to a plotter "
                             "(Inkscape's Plot extension, gnuplot) plot here; the panel's line "
                             "label tells the line and its state.")},
             {s("F1"), s("This help; its About button names the version and the libraries.")},
             {s("Enter"), s("In the X or Y box: move the pen to the typed coordinates.")},
         }},
        {s("Mouse and drops"),
         s("The jog pad around the pen button moves the pen by hand."),
         {
             {s("Outer arrows"),
              s("Move on while held; with the right button four times as fast.")},
             {s("Inner arrows"), s("One step a click.")},
             {s("Pen button"), s("Raise or lower the pen.")},
             {s("Pen selector"), s("Fetch that pen from the carousel.")},
             {s("Power OFF"), s("Keep the settings and turn the machine off.")},
             {s("A dropped file"), s("A file dropped on the window opens as Start would open it.")},
         }},
        {s("Two readings"),
         s("A drawing is read either in the machine's own dialect or as real HP-GL. The open "
           "dialog's filter chooses the reading; the preview names the one used."),
         {
             {s("Ductora drawings (*.plt)"), s("The machine's own dialect: SP, PU, PD, PA and BK, "
                                               "each line plotted one pixel wide.")},
             {s("HP-GL files"), s("Real HP-GL and HP-GL/2 as gnuplot, plotutils, pstoedit, "
                                  "fig2dev, Inkscape and CAD programs write it (*.hpgl, *.hpg, "
                                  "*.hp, *.plt, *.pcl, *.prn); lines as wide as the pen. A "
                                  "file of several pages (PG) plots each on a sheet of its own, "
                                  "the one before fed out as the next begins, or the one page "
                                  "chosen in the preview; its Preview button shows the pages so, "
                                  "one after the other.")},
             {s("All files (*)"), s("The extension decides: .hpgl, .hpg, .hp, .pcl and .prn read "
                                    "as HP-GL, any other file in the dialect. So does a file named "
                                    "on the command line or dropped on the window.")},
             {s("ductora-render"), s("Reads the dialect; --hpgl reads HP-GL.")},
             {s("Placement"), s("The preview fits an HP-GL drawing to the sheet, or places it "
                                "as on an A4, A3 or letter page, where a plotter puts it on that "
                                "paper and cut at its limits (ductora-render: --paper).")},
         }},
        {s("Formats"),
         s("What Ductora reads and writes."),
         {
             {s("Plot files"), s("Read only: the dialect or HP-GL, as above.")},
             {s("BMP"), s("Save's first format: the sheet as a 24-bit Windows bitmap, 792 x 559 "
                          "pixels, the paper alone as plotted, without the carriage and the "
                          "pen holder.")},
             {s("PNG"), s("The same sheet, pixel for pixel, compressed without loss.")},
             {s("SVG, PDF"),
              s("The drawing last plotted on the sheet as vectors, at the size of the page it was "
                "placed on: one path per pen and width, in the pen's colour and width. "
                "ductora-render --export writes the same, and a PNG of any size drawn from them.")},
             {s("Names"),
              s("The save dialog's filter decides the format; under \"All files\" the extension "
                "does. A name keeps an extension typed for a format Ductora writes (.bmp, .png, "
                ".svg, .pdf); any other name gets the filter's, .bmp under \"All files\".")},
         }},
        {s("Settings"),
         s("The preferences (quick jump, fast movement, sounds, paper and pen colours) are kept in "
           "Ductora.ini. They are written when Prefs is closed with OK and when Power OFF turns "
           "the machine off; closing the window by its title bar writes nothing. A settings file "
           "that cannot be written is reported, with its name and the reason."),
         {
             {s("Beside the program"), s("A copy with a Drawings folder beside it (a build folder, "
                                         "a portable copy) keeps Ductora.ini in its own folder.")},
             {s("Installed"),
              s("~/.config/Ductora/Ductora.ini ($XDG_CONFIG_HOME/Ductora); the drawings come from "
                "share/ductora/Drawings beside the bin folder.")},
             {s("state.ini"),
              s("Beside Ductora.ini: what Ductora keeps between starts besides the preferences, "
                "such as the speed chosen in Prefs, the open dialog's folder and filter and the "
                "plotter line last listened on, written as they change.")},
         }},
    };
    return table;
}

const std::vector<HelpItem>& libraries()
{
    static const std::vector<HelpItem> table = {
        {s("Qt 6"), s("The Qt Company Ltd.; GNU LGPL version 3 or GNU GPL version 2 (Core, Gui, "
                      "Widgets, Multimedia, Network, Serial Port, Svg); linked at run time.")},
        {s("SimpleIni"), s("Brodie Thiesfield; MIT (Expat) licence; compiled in. Reads and "
                           "writes the settings file.")},
        {s("Hershey fonts"),
         s("The stroke fonts of HP-GL labels, read at run time from Debian's hershey-fonts-data "
           "by Ductora's own reader (libhersheyfont is no longer used). The Hershey Fonts were "
           "originally created by Dr. A. V. Hershey while working at the U. S. National Bureau "
           "of Standards. The format of the font data in this distribution was originally "
           "created by James Hurt, Cognition, Inc., 900 Technology Park Drive, Billerica, MA "
           "01821. Free for any purpose under the Hershey fonts' licence.")},
    };
    return table;
}

QString programName(Program program)
{
    return program == P::Ductora ? s("ductora") : s("ductora-render");
}

QString summary(Program program)
{
    return program == P::Ductora
               ? s("desktop simulator of a pen plotter")
               : s("run a plot file on the simulated pen plotter without a display");
}

QString description(Program program)
{
    return program == P::Ductora
               ? s("Ductora shows a pen plotter on the screen. Open a plot file, preview it, and "
                   "watch it plotted on an on-screen sheet: the carriage bar and the pen holder "
                   "travel step by step, pens come from an eight-pen carousel, the mechanics "
                   "click and rattle, and the display panel counts commands and time. It opens "
                   "with a splash picture; a click on it, or a key that types a character, opens "
                   "the console.")
               : s("Reads a plot file by the window program's rules (or, with --hpgl, as real "
                   "HP-GL), fits it to the sheet and runs it on the same machine the window "
                   "drives, without a window or a display.");
}

const OptionHelp* findOption(Program program, const QString& name)
{
    for (const OptionHelp& o : options()) {
        if (o.program == program && o.names.split(u',').contains(name))
            return &o;
    }
    return nullptr;
}

QCommandLineOption option(Program program, const QString& name)
{
    const OptionHelp* row = findOption(program, name);
    if (!row)
        return QCommandLineOption(name);
    return QCommandLineOption(row->names.split(u','), row->text, row->valueName);
}

void describeParser(QCommandLineParser& parser, Program program,
                    const QList<QCommandLineOption>& list)
{
    parser.setApplicationDescription(description(program));
    for (QCommandLineOption o : list) {
        if (const OptionHelp* row = findOption(program, o.names().constFirst()))
            o.setDescription(row->text);
        parser.addOption(o);
    }
    for (const ArgumentHelp& a : arguments()) {
        if (a.program == program)
            parser.addPositionalArgument(a.name, a.text, a.syntax);
    }
}

namespace {

// Text for roff: backslashes and minus signs escaped, no line taken for a request.
QString roff(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\e");
        else if (c == u'-')
            out += QStringLiteral("\\-");
        else
            out += c;
    }
    if (out.startsWith(u'.') || out.startsWith(u'\''))
        out.prepend(QStringLiteral("\\&"));
    return out;
}

QStringList spelled(const OptionHelp& o)
{
    QStringList names;
    for (const QString& n : o.names.split(u','))
        names += (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    return names;
}

QString roffOption(const OptionHelp& o)
{
    QStringList names;
    for (const QString& n : spelled(o))
        names += QStringLiteral("\\fB") + roff(n) + QStringLiteral("\\fR");
    QString line = names.join(QStringLiteral(", "));
    if (!o.valueName.isEmpty())
        line += QStringLiteral(" \\fI") + roff(o.valueName) + QStringLiteral("\\fR");
    return line;
}

void roffSection(QString& out, const HelpSection& section)
{
    out += QStringLiteral(".SH ") + roff(section.title.toUpper()) + u'\n';
    if (!section.intro.isEmpty())
        out += roff(section.intro) + u'\n';
    for (const HelpItem& item : section.items) {
        out += QStringLiteral(".TP\n\\fB") + roff(item.term) + QStringLiteral("\\fR\n") +
               roff(item.text) + u'\n';
    }
}

// The sections only the manual pages have.
std::vector<HelpSection> manualOnlySections(Program program)
{
    if (program == P::Ductora)
        return {};
    return {
        {s("Exit status"),
         {},
         {{s("0"), s("Success.")},
          {s("1"), s("A file cannot be read or written.")},
          {s("2"), s("Wrong arguments.")}}},
        {s("Examples"),
         s("From a build folder, the house among the sample drawings as a PNG picture:"),
         {{s("build/bin/ductora-render -o house.png build/bin/Drawings/House.plt"),
           s("Installed, the sample drawings are in /usr/share/ductora/Drawings.")}}},
    };
}

QString htmlItems(const std::vector<HelpItem>& items)
{
    QString out = QStringLiteral("<table cellspacing=\"2\" cellpadding=\"2\">");
    for (const HelpItem& item : items) {
        out += QStringLiteral("<tr><td valign=\"top\"><b>") + item.term.toHtmlEscaped() +
               QStringLiteral("</b></td><td>") + item.text.toHtmlEscaped() +
               QStringLiteral("</td></tr>");
    }
    return out + QStringLiteral("</table>");
}

} // namespace

QString usageLine(Program program)
{
    QString line = QStringLiteral("usage: ") + programName(program);
    for (const OptionHelp& o : options()) {
        if (o.program != program || o.names.contains(u','))
            continue;
        line += QStringLiteral(" [") + spelled(o).join(QStringLiteral(", "));
        if (!o.valueName.isEmpty())
            line += u' ' + o.valueName;
        line += u']';
    }
    for (const ArgumentHelp& a : arguments()) {
        if (a.program == program)
            line += u' ' + a.syntax;
    }
    return line;
}

QString manualPage(Program program, const QString& version)
{
    const QString name = programName(program);
    QString out = QStringLiteral(".TH ") + roff(name.toUpper()) +
                  QStringLiteral(" 1 \"\" \"Ductora ") + roff(version) +
                  QStringLiteral("\" \"User Commands\"\n");
    out += QStringLiteral(".SH NAME\n") + roff(name) + QStringLiteral(" \\- ") +
           roff(summary(program)) + u'\n';

    out += QStringLiteral(".SH SYNOPSIS\n\\fB") + roff(name) + QStringLiteral("\\fR");
    for (const OptionHelp& o : options()) {
        if (o.program != program || o.names.contains(u','))
            continue; // -h and -v stand on a line of their own
        out += QStringLiteral(" [") + roffOption(o) + u']';
    }
    for (const ArgumentHelp& a : arguments()) {
        if (a.program == program)
            out += QStringLiteral(" \\fI") + roff(a.syntax) + QStringLiteral("\\fR");
    }
    out += QStringLiteral("\n.br\n\\fB") + roff(name) +
           QStringLiteral("\\fR \\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n");

    out += QStringLiteral(".SH DESCRIPTION\n") + roff(description(program)) + u'\n';
    out += QStringLiteral(".SH OPTIONS\n");
    for (const OptionHelp& o : options()) {
        if (o.program == program)
            out += QStringLiteral(".TP\n") + roffOption(o) + u'\n' + roff(o.text) + u'\n';
    }
    out += QStringLiteral(".SH ARGUMENTS\n");
    for (const ArgumentHelp& a : arguments()) {
        if (a.program == program)
            out += QStringLiteral(".TP\n\\fI") + roff(a.name) + QStringLiteral("\\fR\n") +
                   roff(a.text) + u'\n';
    }
    if (program == P::Ductora) {
        for (const HelpSection& section : windowSections())
            roffSection(out, section);
    } else {
        for (const HelpSection& section : windowSections()) {
            if (section.title == s("Two readings"))
                roffSection(out, section);
        }
    }
    for (const HelpSection& section : manualOnlySections(program))
        roffSection(out, section);
    out += QStringLiteral(".SH SEE ALSO\n\\fB") +
           roff(programName(program == P::Ductora ? P::Render : P::Ductora)) +
           QStringLiteral("\\fR(1)\n");
    return out;
}

QString windowHtml(const QString& settingsFile)
{
    QString out = QStringLiteral("<h2>Ductora</h2><p>") + description(P::Ductora).toHtmlEscaped() +
                  QStringLiteral("</p>");
    for (const HelpSection& section : windowSections()) {
        out += QStringLiteral("<h3>") + section.title.toHtmlEscaped() + QStringLiteral("</h3>");
        if (!section.intro.isEmpty())
            out += QStringLiteral("<p>") + section.intro.toHtmlEscaped() + QStringLiteral("</p>");
        out += htmlItems(section.items);
        if (section.title == s("Settings")) {
            out += QStringLiteral("<p>This copy keeps them in <b>") +
                   (settingsFile.isEmpty() ? s("no file: it has no configuration folder")
                                           : settingsFile)
                       .toHtmlEscaped() +
                   QStringLiteral("</b>.</p>");
        }
    }
    out += QStringLiteral("<h3>Command line</h3>");
    for (const Program program : {P::Ductora, P::Render}) {
        std::vector<HelpItem> lines;
        for (const ArgumentHelp& a : arguments()) {
            if (a.program == program)
                lines.push_back({a.syntax, a.text});
        }
        for (const OptionHelp& o : options()) {
            if (o.program != program)
                continue;
            QString names = spelled(o).join(QStringLiteral(", "));
            if (!o.valueName.isEmpty())
                names += u' ' + o.valueName;
            lines.push_back({names, o.text});
        }
        out += QStringLiteral("<p><b>") + programName(program) + QStringLiteral("</b>: ") +
               summary(program).toHtmlEscaped() + QStringLiteral("</p>") + htmlItems(lines);
    }
    return out;
}

QString aboutHtml(const QString& version)
{
    return QStringLiteral("<h3>Ductora ") + version.toHtmlEscaped() +
           QStringLiteral("</h3><p>Ductora is a ") + summary(P::Ductora).toHtmlEscaped() +
           QStringLiteral(".</p><p>Copyright 2026 the Ductora developers; no licence has been "
                          "granted for Ductora yet: all rights reserved. It is built with these "
                          "libraries:</p>") +
           htmlItems(libraries());
}

} // namespace ductora::help
