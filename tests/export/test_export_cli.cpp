// `kurvix --export` as a script runs it: a separate process with no display at
// all. Each format is read back by a tool that is not Qt and compared with the
// real window made here at the same size.

#include <QtTest>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cli_rig.h"

using namespace export_test;

namespace {

// Characters outside Latin-1 become '?', at which strtod stops, so such a cell is refused. The
// value is overwritten even when the result is false: an empty cell leaves 0 in it.
bool Read(const QString& cell, double& value) {
    const QByteArray bytes = cell.toLatin1();
    char* end = nullptr;
    value = std::strtod(bytes.constData(), &end);
    return !bytes.isEmpty() && end == bytes.constData() + bytes.size();
}

// QCOMPARE on doubles allows a small relative difference, so the tests that want the very same
// double use QVERIFY with this instead.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// Most tests here go the same way: Kurvix runs as a process in a fresh folder, a window is then
// made in this process with matching settings, and the file is held against it. The window is
// therefore the reference, and a change that alters both alike goes unnoticed except where a test
// works out its own numbers or names its own text.
class TestExportCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void PngIsTheWindowsClientArea_data();
    void PngIsTheWindowsClientArea();
    void SvgAndPdfAreTheWindowsPicture_data();
    void SvgAndPdfAreTheWindowsPicture();
    void CsvReadsBackAsThePlottedDoubles();
    void AViewExportsItsRange();
    void HelpAndVersionNeedNoDisplay();

private:
    // The real window here, at the size, after "Plotta" and, if asked, "Grid On".
    void MakeWindow(QSize client, bool grid);
    // Usable only between init and cleanup, while dir_ is set. Kurvix runs in the same folder, so
    // a relative name given to --export is found again here.
    QString Path(const QString& name) const { return dir_->filePath(name); }
    // Success is silent: a single warning on the error stream fails the test even with status 0,
    // and the lines are shown in the failure message.
    void ExpectSuccess(const Run& run) {
        QCOMPARE(run.status, 0);
        QVERIFY2(run.errLines.isEmpty(), qPrintable(run.errLines.join(QLatin1Char('\n'))));
        QVERIFY(run.out.isEmpty());
    }

    // One folder for each test row, removed with its contents when the pointer is reset.
    std::unique_ptr<QTemporaryDir> dir_;
    // Null until MakeWindow is called; the view, help and version tests never call it.
    std::unique_ptr<Window> window_;
};

void TestExportCli::initTestCase() {
    // Each row's window is the last one open when it goes, and by default Qt would then ask the
    // application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    // When this fails QtTest runs none of the tests, so a missing executable shows as one clear
    // failure.
    QVERIFY(QFileInfo(QStringLiteral(KURVIX_EXECUTABLE)).isExecutable());
}

void TestExportCli::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestExportCli::cleanup() {
    // QtTest calls cleanup after a failed row as well, so neither a window nor a file is carried
    // over into the next one.
    window_.reset();
    dir_.reset();
}

// The order matters: frame hint, show, resize, and only then plot and grid, so that what is drawn
// is drawn at the final size.
void TestExportCli::MakeWindow(QSize client, bool grid) {
    window_ = std::make_unique<Window>();
    // The export is a window with no window-manager frame, whose outer size the
    // layout reads; without the hint the offscreen platform makes up a frame.
    window_->Form().setWindowFlag(Qt::FramelessWindowHint);
    QVERIFY(window_->Show());
    // At the start size nothing is resized, so the check below also shows that a new window comes
    // up at StartClient by itself.
    if (client != StartClient) {
        QVERIFY(window_->ResizeClient(client));
    }
    // A canvas of another size would make every later comparison meaningless, so this is settled
    // before anything is plotted.
    QCOMPARE(window_->Canvas().size(), client);
    window_->Plot();
    // This flips the grid, so it relies on a new window starting without one and must be called
    // once at most.
    if (grid) {
        window_->ToggleGrid();
    }
}

void TestExportCli::PngIsTheWindowsClientArea_data() {
    // The options go to the export, while client and grid go to the window made here; each row
    // must say the same thing in both ways, or the pictures differ for no fault of the export.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("grid");
    // NAME=VALUE settings the export runs with, besides no display.
    QTest::addColumn<QStringList>("settings");
    QTest::newRow("start size") << QStringList{} << StartClient << false << QStringList{};
    QTest::newRow("1920 x 1080, grid") << QStringList{"--size", "1920x1080", "--grid"}
                                       << QSize(1920, 1080) << true << QStringList{};
    QTest::newRow("narrow and tall")
        << QStringList{"--size", "260x700"} << QSize(260, 700) << false << QStringList{};
    // The desktop's scaling does not change the pixels asked for.
    QTest::newRow("under scale factors of 2 and 1.5")
        << QStringList{"--size", "640x400", "--grid"} << QSize(640, 400) << true
        << QStringList{"QT_SCALE_FACTOR=2", "QT_SCREEN_SCALE_FACTORS=1.5", "QT_FONT_DPI=120"};
    // Neither Qt's own options nor a platform asked for with no display behind it
    // keep it from exporting.
    // What the common desktops' sessions export: a platform theme (Gtk's wants a
    // display), a style, the session's name. They touch only windows.
    QTest::newRow("GNOME session")
        << QStringList{"--grid"} << StartClient << true
        << QStringList{"XDG_CURRENT_DESKTOP=GNOME", "XDG_SESSION_DESKTOP=gnome",
                       "DESKTOP_SESSION=gnome",     "XDG_SESSION_TYPE=wayland",
                       "QT_QPA_PLATFORMTHEME=gtk3", "GNOME_DESKTOP_SESSION_ID=this-is-deprecated",
                       "WAYLAND_DISPLAY=wayland-0"};
    QTest::newRow("KDE Plasma session")
        << QStringList{"--size", "700x420"} << QSize(700, 420) << false
        << QStringList{"XDG_CURRENT_DESKTOP=KDE",      "KDE_FULL_SESSION=true",
                       "KDE_SESSION_VERSION=5",        "DESKTOP_SESSION=plasma",
                       "QT_QPA_PLATFORMTHEME=kde",     "QT_STYLE_OVERRIDE=Breeze",
                       "QT_AUTO_SCREEN_SCALE_FACTOR=0"};
    QTest::newRow("Xfce session") << QStringList{} << StartClient << false
                                  << QStringList{
                                         "XDG_CURRENT_DESKTOP=XFCE", "DESKTOP_SESSION=xfce",
                                         "XDG_SESSION_TYPE=x11",     "QT_QPA_PLATFORMTHEME=qt5ct",
                                         "QT_STYLE_OVERRIDE=gtk2",   "DISPLAY=:0"};
    // The window it is compared with is made without these options, so a mirrored layout or a
    // changed style would show up as differing pixels.
    QTest::newRow("with Qt's options, X11 asked for")
        << QStringList{"-stylesheet", "/nonexistent.qss", "-reverse", "-platform", "xcb"}
        << StartClient << false << QStringList{"QT_QPA_PLATFORM=xcb"};
}

void TestExportCli::PngIsTheWindowsClientArea() {
    QFETCH(QStringList, options);
    QFETCH(QSize, client);
    QFETCH(bool, grid);
    QFETCH(QStringList, settings);
    QProcessEnvironment environment = Headless();
    for (const QString& setting : settings) {
        // Only the first '=' divides name from value, so a value may itself hold one. The settings
        // are laid over Headless() and replace what it has under the same name.
        environment.insert(setting.section(QLatin1Char('='), 0, 0),
                           setting.section(QLatin1Char('='), 1));
    }
    // The empty third argument is the place of the function run in the child; these rows need
    // none.
    ExpectSuccess(
        Kurvix(QStringList{"--export", "p.png"} + options, dir_->path(), {}, environment));
    MakeWindow(client, grid);
    const QImage shown = ClientAreaOnScreen(window_->Form());
    const QImage saved(Path(QStringLiteral("p.png")));
    // A file that is missing or cannot be decoded loads as a null image of size 0 x 0, so it fails
    // here, before any pixel is looked at.
    QCOMPARE(saved.size(), client);
    const QList<QPoint> differing = Differing(saved, shown);
    // The message may be built even when nothing differs, so the first point is asked for only
    // when the list has one.
    QVERIFY2(differing.empty(),
             qPrintable(QStringLiteral("%1 pixels differ, first at %2")
                            .arg(differing.size())
                            .arg(differing.empty() ? QString() : Describe(differing.front()))));
}

// Unlike the PNG rows these carry no options: the test turns client and grid into arguments
// itself. The file's extension picks the format.
void TestExportCli::SvgAndPdfAreTheWindowsPicture_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("grid");
    QTest::newRow("SVG, start size") << "p.svg" << StartClient << false;
    QTest::newRow("SVG, 1920 x 1080") << "p.svg" << QSize(1920, 1080) << false;
    QTest::newRow("PDF, start size") << "p.pdf" << StartClient << false;
    QTest::newRow("PDF, 1920 x 1080, grid") << "p.pdf" << QSize(1920, 1080) << true;
}

void TestExportCli::SvgAndPdfAreTheWindowsPicture() {
    QFETCH(QString, file);
    QFETCH(QSize, client);
    QFETCH(bool, grid);
    QStringList arguments{"--export", file};
    // At the start size no --size is given, so those rows also check the size the export takes by
    // default.
    if (client != StartClient) {
        arguments << QStringLiteral("--size")
                  << QStringLiteral("%1x%2").arg(client.width()).arg(client.height());
    }
    if (grid) {
        arguments << QStringLiteral("--grid");
    }
    ExpectSuccess(Kurvix(arguments, dir_->path()));
    MakeWindow(client, grid);
    // The extension also picks the reader that turns the file back into pixels at the client size.
    const bool pdf = file.endsWith(QLatin1String(".pdf"));
    const QImage drawn = pdf ? RenderPdf(Path(file), client, dir_->path())
                             : RenderSvg(Path(file), client, dir_->path());
    // The result is a description of the difference, and an empty one means that the drawing
    // matches.
    const QString mismatch =
        DrawingMismatch(ClientAreaOnScreen(window_->Form()), drawn, window_->PlotRect());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    if (pdf) {
        // The titles must come out of the PDF as text; a page with its letters drawn as mere
        // shapes could look right and still fail here.
        const QString text = PdfText(Path(file));
        QVERIFY(text.contains(QStringLiteral("Graph's Rubrik")));
        QVERIFY(text.contains(QStringLiteral("X Axel Titel")));
    }
}

// --view draws and tabulates the range asked for, each curve evaluated at every
// column of it; the picture differs from the default one.
void TestExportCli::AViewExportsItsRange() {
    ExpectSuccess(Kurvix({"--export", "v.csv", "--view", "1.5:2.5"}, dir_->path()));
    QFile file(Path(QStringLiteral("v.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Empty parts are dropped, so the piece after the last line end is not counted below.
    const QStringList lines =
        QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const int steps = 451;  // the start size's plot area
    // One header line and 452 x values for 451 steps, 453 lines in all.
    QCOMPARE(lines.size(), 1 + steps + 1);
    double first = 0.0;
    double last = 0.0;
    double value = 0.0;
    QVERIFY(Read(lines[1].section(QLatin1Char(','), 0, 0), first));
    QVERIFY(Read(lines.last().section(QLatin1Char(','), 0, 0), last));
    QCOMPARE(first, 1.5);
    // The last x is reckoned as start plus 451 steps, so it may miss 2.5 by rounding. Neighbouring
    // doubles there lie about 4.4e-16 apart, and the bound allows some two of them.
    QVERIFY(std::abs(last - 2.5) < 1e-15);
    const double x = 1.5 + 1.0 / steps * 100;
    QVERIFY(Read(lines[101].section(QLatin1Char(','), 1, 1), value));
    // Curve 1 there, worked out apart: x^2 e^(0.002 x) + sin(6 x).
    QVERIFY(std::abs(value - (x * x * std::exp(0.002 * x) + std::sin(6 * x))) < 1e-12);

    ExpectSuccess(Kurvix({"--export", "v.png", "--view", "1.5:2.5"}, dir_->path()));
    ExpectSuccess(Kurvix({"--export", "d.png"}, dir_->path()));
    const QImage view(Path(QStringLiteral("v.png")));
    const QImage plain(Path(QStringLiteral("d.png")));
    QCOMPARE(view.size(), plain.size());
    // The sizes are already known to be equal, so the difference lies in the pixels: the view must
    // reach the picture and not only the table.
    QVERIFY(view != plain);
}

void TestExportCli::CsvReadsBackAsThePlottedDoubles() {
    ExpectSuccess(Kurvix({"--export", "data.csv", "--size", "800x500"}, dir_->path()));
    MakeWindow(QSize(800, 500), false);
    // The samples are compared with this window's state although another process wrote the file,
    // so both must start from identical sample values.
    const kurvix::PlotState& state = window_->Form().Handlers().State();
    // The table has one step for each pixel of the plot's width.
    const int steps = window_->PlotRect().width();
    QFile file(Path(QStringLiteral("data.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Empty parts are kept here, so that the piece after the last line end can be counted and
    // checked.
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.front(), QStringLiteral("x,Curve1,Curve2,Samples1 x,Samples1 y,Samples2 x,"
                                           "Samples2 y"));
    QCOMPARE(lines.size(), 1 + steps + 1 + 1);  // and nothing after the last line end
    QVERIFY(lines.back().isEmpty());
    // The default range is 0 to 4. As it starts at 0, dx * i alone gives the same bits as start
    // plus dx * i.
    const double dx = 4.0 / steps;
    for (int i = 0; i <= steps; ++i) {
        const QStringList cells = lines[i + 1].split(QLatin1Char(','));
        QCOMPARE(cells.size(), 7);
        double value = 0.0;
        QVERIFY(Read(cells[0], value) && SameBits(value, dx * i));
        QVERIFY(Read(cells[1], value) && SameBits(value, kurvix::Curve1(dx * i)));
        // Curve 2 has no value at the last x, so its cell there must be empty instead of holding a
        // number.
        QVERIFY(i == steps ? cells[2].isEmpty()
                           : Read(cells[2], value) && SameBits(value, kurvix::Curve2(dx * i)));
        if (i < 20) {
            QVERIFY(Read(cells[3], value) && SameBits(value, state.Samples1[i + 1].x));
            QVERIFY(Read(cells[4], value) && SameBits(value, state.Samples1[i + 1].y));
        }
        // Set 2 has 15 points against the 20 of set 1, so its cells are empty from data row 15 on.
        if (i < 15) {
            QVERIFY(Read(cells[5], value) && SameBits(value, state.Samples2[i + 1].x));
            QVERIFY(Read(cells[6], value) && SameBits(value, state.Samples2[i + 1].y));
        } else {
            QVERIFY(cells[5].isEmpty() && cells[6].isEmpty());
        }
    }
}

void TestExportCli::HelpAndVersionNeedNoDisplay() {
    const Run help = Kurvix({"--help"}, dir_->path());
    QCOMPARE(help.status, 0);
    QVERIFY(help.errLines.isEmpty());
    // Only these fragments are required, so the rest of the help text can be reworded freely.
    for (const char* text : {"--export <FILE>", "--size <WxH>", "--grid", "Exit status"}) {
        QVERIFY2(help.out.contains(QString::fromLatin1(text)), qPrintable(help.out));
    }
    const Run version = Kurvix({"--version"}, dir_->path());
    QCOMPARE(version.status, 0);
    QVERIFY(version.errLines.isEmpty());
    // The whole output is compared, line end included, so this line must change along with the
    // program's version.
    QCOMPARE(version.out, QStringLiteral("kurvix 0.1.0\n"));
    // Neither option may leave a file in the folder it was run from.
    QVERIFY(Listing(dir_->path()).isEmpty());
}

// This main makes an application object, which the window built in this process needs.
QTEST_MAIN(TestExportCli)
#include "test_export_cli.moc"
