#include "TempFolder.h"
#include "hpgl/HpglFont.h"
#include "hpgl/HpglFontFile.h"

#include <QTest>

#ifdef DUCTORA_HAVE_LIBHERSHEYFONT
// The library's header is C without C++ guards.
extern "C" {
#include <hersheyfont.h>
}
#endif

using namespace ductora;
using namespace ductora::test;

namespace {

// A glyph written out: its advance, then each stroke's points, so that a difference shows.
QString textOf(const HpglFont::Glyph* g)
{
    if (!g)
        return QStringLiteral("advance 0");
    QString out = QStringLiteral("advance %1").arg(g->advance);
    for (std::size_t i = 0; i < g->points.size(); ++i) {
        if (std::find(g->starts.begin(), g->starts.end(), i) != g->starts.end())
            out += QStringLiteral(" |");
        out += QStringLiteral(" %1,%2").arg(g->points[i].x).arg(g->points[i].y);
    }
    return out;
}

#ifdef DUCTORA_HAVE_LIBHERSHEYFONT
// The same of the library's glyph; one it lacks draws nothing, as one of ours that is absent.
QString textOf(const hershey_glyph* g)
{
    if (!g)
        return QStringLiteral("advance 0");
    QString out = QStringLiteral("advance %1").arg(g->width);
    for (const hershey_path* p = g->paths; p; p = p->next) {
        out += QStringLiteral(" |");
        for (unsigned i = 0; i < p->nverts; ++i)
            out += QStringLiteral(" %1,%2").arg(p->verts[i].x).arg(p->verts[i].y);
    }
    return out;
}
#endif

// The fonts labels draw from: the standard and alternate sets and the symbols' fonts.
const char* const usedFonts[] = {"futural", "futuram", "mathlow", "symbolic", "greek"};

} // namespace

class TestHpglFontFile : public QObject {
    Q_OBJECT
private slots:
    void readsGlyphs_data();
    void readsGlyphs();
    void reportsWhatIsWrong_data();
    void reportsWhatIsWrong();
    void missingFileIsNamed();
    void sameGlyphsAsLibhersheyfont_data();
    void sameGlyphsAsLibhersheyfont();
};

void TestHpglFontFile::readsGlyphs_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("glyph");
    QTest::addColumn<QString>("expected");
    // Futura's "!": bounds M..W, a stroke, the pen up, the dot.
    const QByteArray bang = "12345  9MWRFRT RRYQZR[SZRY\n";
    QTest::newRow("x from the left bound, y up from the baseline")
        << bang << 0 << "advance 10 | 5,21 5,7 | 5,2 4,1 5,0 6,1 5,2";
    QTest::newRow("bounds only: a space") << QByteArray("12345  1JZ\n") + bang << 0 << "advance 16";
    QTest::newRow("glyphs in the order of the file")
        << QByteArray("12345  1JZ\n") + bang << 1 << "advance 10 | 5,21 5,7 | 5,2 4,1 5,0 6,1 5,2";
    // The files as first distributed wrap a glyph's line at 72 columns, even inside a pen-up.
    QTest::newRow("a long glyph goes on over the next lines")
        << QByteArray("12345  9MWRFRT \nRRYQ\nZR[SZRY\n12345  1JZ\n") << 0
        << "advance 10 | 5,21 5,7 | 5,2 4,1 5,0 6,1 5,2";
    QTest::newRow("the glyph after a wrapped one")
        << QByteArray("12345  9MWRFRT \nRRYQ\nZR[SZRY\n12345  1JZ\n") << 1 << "advance 16";
    QTest::newRow("no newline after the last glyph")
        << QByteArray("12345  1JZ\n12345  2JZRR") << 1 << "advance 16 | 8,9";
    QTest::newRow("a vertex count of three digits")
        << QByteArray("12345100JZ") + QByteArray(99 * 2, 'R') << 0
        << "advance 16 |" + QString(" 8,9").repeated(99);
}

void TestHpglFontFile::readsGlyphs()
{
    QFETCH(QByteArray, file);
    QFETCH(int, glyph);
    QFETCH(QString, expected);
    const HersheyFontFile font = parseHersheyFont(file, QStringLiteral("test.jhf"));
    QCOMPARE(font.error, QString());
    QVERIFY(std::size_t(glyph) < font.glyphs.size());
    QCOMPARE(textOf(&font.glyphs[std::size_t(glyph)]), expected);
}

void TestHpglFontFile::reportsWhatIsWrong_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    QTest::newRow("the last glyph cut short")
        << QByteArray("12345  1JZ\n12345  9MWRFRT RRYQZR[\n")
        << "fonts/cut.jhf, line 2: the glyph has 14 characters where its 9 pairs need 18";
    QTest::newRow("more pairs than its count")
        << QByteArray("12345  2JZRRRR\n")
        << "fonts/cut.jhf, line 1: the glyph has 6 characters where its 2 pairs need 4";
    QTest::newRow("no count") << QByteArray("12345  1JZ\nhello world\n")
                              << "fonts/cut.jhf, line 2: not a Hershey glyph";
    QTest::newRow("a line too short for a count")
        << QByteArray("12345\n") << "fonts/cut.jhf, line 1: not a Hershey glyph";
}

void TestHpglFontFile::reportsWhatIsWrong()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    const HersheyFontFile font = parseHersheyFont(file, QStringLiteral("fonts/cut.jhf"));
    QCOMPARE(font.error, error);
    QVERIFY(font.glyphs.empty());
}

void TestHpglFontFile::missingFileIsNamed()
{
    const TempFolder folder;
    const QString path = folder.file(QStringLiteral("futural.jhf"));
    const HersheyFontFile font = readHersheyFont(path);
    QVERIFY2(font.error.contains(path), qPrintable(font.error));
    QVERIFY2(font.error.contains(QLatin1String("No such file")), qPrintable(font.error));
    QVERIFY(font.glyphs.empty());
    // The installed data is where the program looks.
    QCOMPARE(hersheyFontPath("futural"), QStringLiteral("/usr/share/hershey-fonts/futural.jhf"));
}

void TestHpglFontFile::sameGlyphsAsLibhersheyfont_data()
{
    QTest::addColumn<QString>("font");
    for (const char* name : usedFonts)
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Every glyph, of every font the labels use and of every byte, as Debian's libhersheyfont reads
// it from the same files.
void TestHpglFontFile::sameGlyphsAsLibhersheyfont()
{
#ifndef DUCTORA_HAVE_LIBHERSHEYFONT
    QSKIP("libhersheyfont-dev was not found when configuring: the glyphs are not compared with "
          "the library's (bash tools/install-deps.sh --test installs it)");
#else
    QFETCH(QString, font);
    const QByteArray name = font.toLatin1();
    const HersheyFontFile ours = readHersheyFont(hersheyFontPath(name.constData()));
    QCOMPARE(ours.error, QString());
    hershey_font* theirs = hershey_font_load(name.constData());
    QVERIFY(theirs);
    // The label fonts as the program holds them, too.
    const HpglFont* program = name == "futural"   ? HpglFont::standard()
                              : name == "futuram" ? HpglFont::alternate()
                                                  : nullptr;
    int drawn = 0;
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        const QString expected = textOf(hershey_font_glyph(theirs, byte));
        const HpglFont::Glyph* glyph = glyphOfByte(ours, byte);
        QCOMPARE(textOf(glyph), expected);
        if (program)
            QCOMPARE(textOf(&program->glyph(byte)), expected);
        drawn += glyph && !glyph->points.empty();
    }
    hershey_font_free(theirs);
    QCOMPARE(drawn, 95); // every printable ASCII character but the space
#endif
}

QTEST_GUILESS_MAIN(TestHpglFontFile)
#include "tst_hpglfontfile.moc"
