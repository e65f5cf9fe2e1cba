// What the command line asks for, parsed: the window, help, version, an export
// with its size and grid, Qt's own options passed over, and every bad input turned
// into one line that names the problem.

#include <QtTest>

#include "platform/start/command_line.h"

using kurvix::CommandLine;
using kurvix::PictureFormat;
using Mode = kurvix::CommandLine::Mode;

// QTest keeps each row's values as meta-types, so the enum is declared as one for the Mode column.
// The macro has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(kurvix::CommandLine::Mode)

namespace {

// Puts the program's name in front, as it stands in a real argument list, so the rows hold only
// what a user would type after it.
CommandLine Parse(const QStringList& arguments) {
    return kurvix::ParseCommandLine(QStringList{QStringLiteral("kurvix")} + arguments);
}

}  // namespace

// QTest pairs slots by name: X_data fills a table and X runs once for each of its rows. Renaming
// one of a pair without the other breaks that link, and QFETCH then finds no data.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void WhatItAsksFor_data();
    void WhatItAsksFor();
    void AViewToExport_data();
    void AViewToExport();
    void AnExportAndItsSettings_data();
    void AnExportAndItsSettings();
    void BadInputIsOneLineNamingTheProblem_data();
    void BadInputIsOneLineNamingTheProblem();
    void HelpListsTheOptionsKeysAndStatuses();
};

void TestCommandLine::WhatItAsksFor_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Mode>("mode");
    QTest::newRow("nothing: the window") << QStringList{} << Mode::Window;
    // The row mixes options whose value is the next argument (-session foo), one joined to its
    // value by = and flags without any (-reverse), so taking too many or too few arguments can
    // show up. They are only text for the parser here; the test's own application already runs.
    QTest::newRow("Qt's options, passed over") << QStringList{"-stylesheet",
                                                              "/nonexistent.qss",
                                                              "-platformpluginpath",
                                                              "/tmp/x",
                                                              "-reverse",
                                                              "-session",
                                                              "foo",
                                                              "-platform",
                                                              "offscreen",
                                                              "-display",
                                                              ":9999",
                                                              "--style=fusion",
                                                              "-widgetcount"}
                                               << Mode::Window;
    QTest::newRow("--help") << QStringList{"--help"} << Mode::Help;
    QTest::newRow("-h") << QStringList{"-h"} << Mode::Help;
    QTest::newRow("-?") << QStringList{"-?"} << Mode::Help;
    QTest::newRow("--version") << QStringList{"--version"} << Mode::Version;
    QTest::newRow("-v") << QStringList{"-v"} << Mode::Version;
    // The export request is complete by itself, yet a later --help decides the mode.
    QTest::newRow("help wins") << QStringList{"--export", "a.png", "--help"} << Mode::Help;
    // Qt's options stand on both sides of the export, so skipping them must neither end the
    // parsing nor swallow --export.
    QTest::newRow("Qt's options with an export")
        << QStringList{"-reverse", "--export", "a.svg", "-style", "fusion"} << Mode::Export;
}

void TestCommandLine::WhatItAsksFor() {
    QFETCH(QStringList, arguments);
    QFETCH(Mode, mode);
    const CommandLine line = Parse(arguments);
    QCOMPARE(line.mode, mode);
    // A mode alone is not enough: a message left behind would fail the row and be printed as the
    // reason.
    QVERIFY2(line.problem.isEmpty(), qPrintable(line.problem));
}

void TestCommandLine::AnExportAndItsSettings_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");
    // The format travels as an int, so PictureFormat needs no meta-type declaration of its own.
    QTest::addColumn<int>("format");
    // An invalid QSize() in this column stands for a command line that gives no size.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("grid");
    QTest::newRow("png at the start size") << QStringList{"--export", "out.png"} << "out.png"
                                           << int(PictureFormat::Png) << QSize() << false;
    // The extension is matched whatever its case, while the path keeps the capitals it was typed
    // with.
    QTest::newRow("svg, size, grid")
        << QStringList{"--export", "d/p.SVG", "--size", "1920x1080", "--grid"} << "d/p.SVG"
        << int(PictureFormat::Svg) << QSize(1920, 1080) << true;
    // Covers values joined by = and a capital X between the sides.
    QTest::newRow("pdf, = forms, X") << QStringList{"--export=p.pdf", "--size=300X200"} << "p.pdf"
                                     << int(PictureFormat::Pdf) << QSize(300, 200) << false;
    // Long names work after a single dash too, so -export is not read as a cluster of one-letter
    // options.
    QTest::newRow("csv, single dashes") << QStringList{"-export", "t.csv", "-grid"} << "t.csv"
                                        << int(PictureFormat::Csv) << QSize() << true;
    QTest::newRow("one pixel") << QStringList{"--export", "o.png", "--size", "1x1"} << "o.png"
                               << int(PictureFormat::Png) << QSize(1, 1) << false;
    // 16384 is the longest side accepted, and 16384 x 2048 makes 33,554,432 pixels. The rows for
    // 16385x10 and 16384x16384 below hold the refused side of both limits.
    QTest::newRow("the largest side")
        << QStringList{"--export", "o.png", "--size", "16384x2048"} << "o.png"
        << int(PictureFormat::Png) << QSize(16384, 2048) << false;
}

// --view: the x range, and the y range when given, exactly as written.
void TestCommandLine::AViewToExport_data() {
    QTest::addColumn<QString>("view");
    // A flat list: two numbers for x alone, four for x then y, lower end first. The test tells the
    // two cases apart by the length.
    QTest::addColumn<QList<double>>("ranges");
    QTest::newRow("x alone") << "1.5:2.5" << QList<double>{1.5, 2.5};
    QTest::newRow("x and y") << "-1:3,0.25:8" << QList<double>{-1, 3, 0.25, 8};
    QTest::newRow("exponents") << "2e-9:6e-9" << QList<double>{2e-9, 6e-9};
    // From -2e6 to 2e6 is 4e6 wide, the limit itself, which is still accepted.
    QTest::newRow("the widest") << "-2e6:2e6" << QList<double>{-2e6, 2e6};
    // The narrowest, wherever it lies: its width as written, not as rounded.
    QTest::newRow("the narrowest at 0") << "0:4e-9" << QList<double>{0, 4e-9};
    // Doubles near 2 lie 2^-51 apart, so 2.000000004 is stored 9007199 steps above 2, slightly
    // less than 4e-9. Comparing the plain difference with 4e-9 would refuse this row.
    QTest::newRow("the narrowest at 2") << "2:2.000000004" << QList<double>{2, 2.000000004};
    QTest::newRow("the narrowest at -2.5")
        << "-2.5:-2.499999996" << QList<double>{-2.5, -2.499999996};
}

void TestCommandLine::AViewToExport() {
    QFETCH(QString, view);
    QFETCH(QList<double>, ranges);
    const CommandLine line = Parse({"--export", "v.png", "--view", view});
    QVERIFY2(line.problem.isEmpty(), qPrintable(line.problem));
    // Has to come before the reads below, which need a view to be there; a failed QVERIFY returns
    // from the test.
    QVERIFY(line.view.has_value());
    QCOMPARE(line.view->x0, ranges[0]);
    QCOMPARE(line.view->x1, ranges[1]);
    // Also guards the indexing below: once this holds, a y range means that the list has four
    // entries.
    QCOMPARE(line.view->y.has_value(), ranges.size() == 4);
    if (line.view->y) {
        QCOMPARE(line.view->y->first, ranges[2]);
        QCOMPARE(line.view->y->second, ranges[3]);
    }
}

void TestCommandLine::AnExportAndItsSettings() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    QFETCH(int, format);
    QFETCH(QSize, size);
    QFETCH(bool, grid);
    const CommandLine line = Parse(arguments);
    QCOMPARE(line.mode, Mode::Export);
    QCOMPARE(line.path, path);
    QCOMPARE(int(line.format), format);
    // A missing size becomes QSize(), the same value the rows use for none.
    QCOMPARE(line.size.value_or(QSize()), size);
    QCOMPARE(line.grid, grid);
}

void TestCommandLine::BadInputIsOneLineNamingTheProblem_data() {
    QTest::addColumn<QStringList>("arguments");
    // A piece the message must contain: often the rejected text itself, otherwise the option
    // concerned, the limit broken or a word of the explanation.
    QTest::addColumn<QString>("names");
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "frobnicate";
    QTest::newRow("unknown single-dash option") << QStringList{"-q"} << "'q'";
    QTest::newRow("missing file") << QStringList{"--export"} << "--export";
    QTest::newRow("missing size") << QStringList{"--export", "a.png", "--size"} << "--size";
    QTest::newRow("empty file name") << QStringList{"--export="} << "file name";
    QTest::newRow("a data option without data") << QStringList{"--lines"} << "--lines";
    // The message has to name the option that is missing, not just the one typed.
    QTest::newRow("size without export") << QStringList{"--size", "10x10"} << "--export";
    QTest::newRow("grid without export") << QStringList{"--grid"} << "--export";
    QTest::newRow("unknown extension") << QStringList{"--export", "a.jpg"} << "a.jpg";
    QTest::newRow("no extension") << QStringList{"--export", "picture"} << "picture";
    QTest::newRow("two files") << QStringList{"--export", "a.png", "--export", "b.png"} << "once";
    // Read as width 0 and height 100, not as a hexadecimal number.
    QTest::newRow("0x100") << QStringList{"--export", "a.png", "--size", "0x100"} << "0x100";
    QTest::newRow("100x0") << QStringList{"--export", "a.png", "--size", "100x0"} << "100x0";
    QTest::newRow("axb") << QStringList{"--export", "a.png", "--size", "axb"} << "axb";
    // The value starts with a dash but still belongs to --size, so the message quotes it as a
    // size.
    QTest::newRow("-5x3") << QStringList{"--export", "a.png", "--size", "-5x3"} << "-5x3";
    QTest::newRow("5x") << QStringList{"--export", "a.png", "--size", "5x"} << "5x";
    QTest::newRow("5.5x3") << QStringList{"--export", "a.png", "--size", "5.5x3"} << "5.5x3";
    // A leading space is refused, not trimmed. The expected piece leaves the space out, so the row
    // does not fix how the message shows it.
    QTest::newRow("spaces") << QStringList{"--export", "a.png", "--size", " 5x3"} << "5x3";
    QTest::newRow("a side too long")
        << QStringList{"--export", "a.png", "--size", "16385x10"} << "too large";
    // Each side is within the limit, but together they make 268,435,456 pixels, so the area is
    // what is refused.
    QTest::newRow("too many pixels")
        << QStringList{"--export", "a.png", "--size", "16384x16384"} << "too large";
    // The width does not fit in 64 bits, and must still be reported as too large, not as something
    // that is no number.
    QTest::newRow("absurdly large")
        << QStringList{"--export", "a.png", "--size", "99999999999999999999999x2"} << "too large";
    QTest::newRow("view not numbers") << QStringList{"--export", "a.png", "--view", "a:b"} << "a:b";
    QTest::newRow("view falling") << QStringList{"--export", "a.png", "--view", "2:1"} << "rise";
    // Equal ends count as not rising, just like falling ones.
    QTest::newRow("view of no width")
        << QStringList{"--export", "a.png", "--view", "1:1"} << "rise";
    QTest::newRow("view y falling")
        << QStringList{"--export", "a.png", "--view", "1:2,5:4"} << "5:4";
    // NaN and infinity can pass as floating-point text, so they need refusing as such; a NaN makes
    // every ordering comparison false.
    QTest::newRow("view nan") << QStringList{"--export", "a.png", "--view", "nan:1"} << "nan:1";
    QTest::newRow("view infinite")
        << QStringList{"--export", "a.png", "--view", "0:inf"} << "0:inf";
    QTest::newRow("view too narrow")
        << QStringList{"--export", "a.png", "--view", "0:1e-12"} << "4e-9";
    // The width as written is 3.9e-9. Any allowance for rounding near 2 must stay far below the
    // missing 1e-10, or this row would be accepted.
    QTest::newRow("view too narrow at 2")
        << QStringList{"--export", "a.png", "--view", "2:2.0000000039"} << "4e-9";
    // 2e7 wide, against the limit of 4e6 that the message states.
    QTest::newRow("view too wide")
        << QStringList{"--export", "a.png", "--view", "-1e7:1e7"} << "4e6";
    QTest::newRow("view three ranges")
        << QStringList{"--export", "a.png", "--view", "0:1,0:1,0:1"} << "X0:X1";
    QTest::newRow("view without export") << QStringList{"--view", "0:1"} << "--export";
}

void TestCommandLine::BadInputIsOneLineNamingTheProblem() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, names);
    const CommandLine line = Parse(arguments);
    QCOMPARE(line.mode, Mode::Usage);
    // No expected piece is empty, so passing here also means the message is not, which front()
    // below relies on.
    QVERIFY2(line.problem.contains(names), qPrintable(line.problem));
    QVERIFY(!line.problem.contains(QLatin1Char('\n')));
    // Every message in one style: after "kurvix: ", a lower-case word or an option.
    const QChar first = line.problem.front();
    QVERIFY2(first.isLower() || first == QLatin1Char('-'), qPrintable(line.problem));
}

void TestCommandLine::HelpListsTheOptionsKeysAndStatuses() {
    const QString help = kurvix::HelpText();
    // Pieces are looked for one by one, so their order in the help is free. The one with a line
    // break in it also fixes where that sentence wraps: rewrapping the help means changing it
    // here.
    for (const char* text : {"--export <FILE>",
                             "--size <WxH>",
                             "--grid",
                             "--help",
                             "--version",
                             ".png",
                             ".svg",
                             ".pdf",
                             ".csv",
                             "Ctrl+C",
                             "Ctrl+Shift+C",
                             "Ctrl+S",
                             "Ctrl+P",
                             "Exit status: 0",
                             "--view",
                             "wheel",
                             "middle-button drag",
                             "with Shift it\ndraws a box",
                             "Home",
                             "double click",
                             "Alt+Left",
                             "back and forward buttons"}) {
        QVERIFY2(help.contains(QString::fromLatin1(text)), text);
    }
    // Qt's own options are taken but not offered.
    QVERIFY(!help.contains(QStringLiteral("stylesheet")));
}

// Supplies main(), which creates the application object and runs the slots. The .moc is included
// after it because a Q_OBJECT class defined in a .cpp needs its generated code in the same file.
QTEST_MAIN(TestCommandLine)
#include "test_command_line.moc"
