// `kurvix --export` as a script runs it: a separate process with no display at
// all. Each format is read back by a tool that is not Qt and compared with the
// real window made here at the same size; every bad input gives status 2, one
// line and no file; every write that fails gives status 1, one line naming the
// file and the reason, and leaves nothing behind and an old file untouched.

#include <sys/resource.h>
#include <unistd.h>
#include <QtTest>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "export_rig.h"

#ifndef KURVIX_EXECUTABLE
#error "KURVIX_EXECUTABLE must name the program under test"
#endif

using namespace export_test;

namespace {

struct Run {
    int status = -1;
    QString out;
    QStringList errLines;
};

// No display of any kind, and no platform chosen for it.
QProcessEnvironment Headless() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"}) {
        environment.remove(QString::fromLatin1(name));
    }
    return environment;
}

Run Kurvix(const QStringList& arguments, const QString& folder,
           const std::function<void()>& inChild = {},
           QProcessEnvironment environment = Headless()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    if (inChild) {
        process.setChildProcessModifier(inChild);
    }
    process.start(QStringLiteral(KURVIX_EXECUTABLE), arguments);
    Run run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        return run;
    }
    run.status = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    run.errLines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

QStringList Listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A shell in a namespace of its own, where a small tmpfs can be mounted without
// privileges; false where the system allows no such namespace.
bool CanMountPrivately() {
    return RunTool(QStringLiteral("unshare"),
                   {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("mount -t tmpfs -o size=16k tmpfs /mnt")})
               .status == 0;
}

bool Read(const QString& cell, double& value) {
    const QByteArray bytes = cell.toLatin1();
    char* end = nullptr;
    value = std::strtod(bytes.constData(), &end);
    return !bytes.isEmpty() && end == bytes.constData() + bytes.size();
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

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
    void HelpAndVersionNeedNoDisplay();
    void BadInputIsStatusTwoAndNoFile_data();
    void BadInputIsStatusTwoAndNoFile();
    void FailedWritesAreStatusOneAndLoseNothing_data();
    void FailedWritesAreStatusOneAndLoseNothing();
    void AFullDiskOrReadOnlyFileSystemLosesNothing_data();
    void AFullDiskOrReadOnlyFileSystemLosesNothing();

private:
    // The real window here, at the size, after "Plotta" and, if asked, "Grid On".
    void MakeWindow(QSize client, bool grid);
    QString Path(const QString& name) const { return dir_->filePath(name); }
    void ExpectSuccess(const Run& run) {
        QCOMPARE(run.status, 0);
        QVERIFY2(run.errLines.isEmpty(), qPrintable(run.errLines.join(QLatin1Char('\n'))));
        QVERIFY(run.out.isEmpty());
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Window> window_;
};

void TestExportCli::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(QFileInfo(QStringLiteral(KURVIX_EXECUTABLE)).isExecutable());
}

void TestExportCli::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestExportCli::cleanup() {
    window_.reset();
    dir_.reset();
}

void TestExportCli::MakeWindow(QSize client, bool grid) {
    window_ = std::make_unique<Window>();
    QVERIFY(window_->Show());
    if (client != StartClient) {
        QVERIFY(window_->ResizeClient(client));
    }
    QCOMPARE(window_->Canvas().size(), client);
    window_->Plot();
    if (grid) {
        window_->ToggleGrid();
    }
}

void TestExportCli::PngIsTheWindowsClientArea_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<QString>("scale");
    QTest::newRow("start size") << QStringList{} << StartClient << false << QString();
    QTest::newRow("1920 x 1080, grid")
        << QStringList{"--size", "1920x1080", "--grid"} << QSize(1920, 1080) << true << QString();
    QTest::newRow("narrow and tall")
        << QStringList{"--size", "260x700"} << QSize(260, 700) << false << QString();
    // The desktop's scaling does not change the pixels asked for.
    QTest::newRow("under a scale factor of 2")
        << QStringList{"--size", "640x400", "--grid"} << QSize(640, 400) << true << "2";
    // Qt's own options are still passed over.
    QTest::newRow("with Qt's options")
        << QStringList{"-stylesheet", "/nonexistent.qss", "-reverse", "-platform", "xcb"}
        << StartClient << false << QString();
}

void TestExportCli::PngIsTheWindowsClientArea() {
    QFETCH(QStringList, options);
    QFETCH(QSize, client);
    QFETCH(bool, grid);
    QFETCH(QString, scale);
    QProcessEnvironment environment = Headless();
    if (!scale.isEmpty()) {
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    }
    ExpectSuccess(
        Kurvix(QStringList{"--export", "p.png"} + options, dir_->path(), {}, environment));
    MakeWindow(client, grid);
    const QImage shown = ClientAreaOnScreen(window_->Form());
    const QImage saved(Path(QStringLiteral("p.png")));
    QCOMPARE(saved.size(), client);
    const std::vector<QPoint> differing = Differing(saved, shown);
    QVERIFY2(differing.empty(),
             qPrintable(QStringLiteral("%1 pixels differ, first at %2")
                            .arg(differing.size())
                            .arg(differing.empty() ? QString() : Describe(differing.front()))));
}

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
    if (client != StartClient) {
        arguments << QStringLiteral("--size")
                  << QStringLiteral("%1x%2").arg(client.width()).arg(client.height());
    }
    if (grid) {
        arguments << QStringLiteral("--grid");
    }
    ExpectSuccess(Kurvix(arguments, dir_->path()));
    MakeWindow(client, grid);
    const bool pdf = file.endsWith(QLatin1String(".pdf"));
    const QImage drawn = pdf ? RenderPdf(Path(file), client, dir_->path())
                             : RenderSvg(Path(file), client, dir_->path());
    const QString mismatch =
        DrawingMismatch(ClientAreaOnScreen(window_->Form()), drawn, window_->PlotRect());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    if (pdf) {
        const QString text = PdfText(Path(file));
        QVERIFY(text.contains(QStringLiteral("Graph's Rubrik")));
        QVERIFY(text.contains(QStringLiteral("X Axel Titel")));
    }
}

void TestExportCli::CsvReadsBackAsThePlottedDoubles() {
    ExpectSuccess(Kurvix({"--export", "data.csv", "--size", "800x500"}, dir_->path()));
    MakeWindow(QSize(800, 500), false);
    const kurvix::PlotState& state = window_->Form().Handlers().State();
    const int steps = window_->PlotRect().width();
    QFile file(Path(QStringLiteral("data.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.front(), QStringLiteral("x,Curve1,Curve2,Samples1 x,Samples1 y,Samples2 x,"
                                           "Samples2 y"));
    QCOMPARE(lines.size(), 1 + steps + 1 + 1);  // and nothing after the last line end
    QVERIFY(lines.back().isEmpty());
    const double dx = 4.0 / steps;
    for (int i = 0; i <= steps; ++i) {
        const QStringList cells = lines[i + 1].split(QLatin1Char(','));
        QCOMPARE(cells.size(), 7);
        double value = 0.0;
        QVERIFY(Read(cells[0], value) && SameBits(value, dx * i));
        QVERIFY(Read(cells[1], value) && SameBits(value, kurvix::Curve1(dx * i)));
        QVERIFY(i == steps ? cells[2].isEmpty()
                           : Read(cells[2], value) && SameBits(value, kurvix::Curve2(dx * i)));
        if (i < 20) {
            QVERIFY(Read(cells[3], value) && SameBits(value, state.Samples1[i + 1].x));
            QVERIFY(Read(cells[4], value) && SameBits(value, state.Samples1[i + 1].y));
        }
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
    for (const char* text : {"--export <FILE>", "--size <WxH>", "--grid", "Exit status"}) {
        QVERIFY2(help.out.contains(QString::fromLatin1(text)), qPrintable(help.out));
    }
    const Run version = Kurvix({"--version"}, dir_->path());
    QCOMPARE(version.status, 0);
    QVERIFY(version.errLines.isEmpty());
    QCOMPARE(version.out, QStringLiteral("kurvix 0.1.0\n"));
    QVERIFY(Listing(dir_->path()).isEmpty());
}

void TestExportCli::BadInputIsStatusTwoAndNoFile_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("names");
    QTest::newRow("unknown option") << QStringList{"--export", "a.png", "--frob"} << "frob";
    QTest::newRow("missing value") << QStringList{"--export", "a.png", "--size"} << "--size";
    QTest::newRow("missing file") << QStringList{"--export"} << "--export";
    QTest::newRow("0x100") << QStringList{"--export", "a.png", "--size", "0x100"} << "0x100";
    QTest::newRow("axb") << QStringList{"--export", "a.png", "--size", "axb"} << "axb";
    QTest::newRow("-5x3") << QStringList{"--export", "a.png", "--size", "-5x3"} << "-5x3";
    QTest::newRow("absurdly large")
        << QStringList{"--export", "a.png", "--size", "100000x100000"} << "too large";
    QTest::newRow("unknown extension") << QStringList{"--export", "a.gif"} << "a.gif";
    QTest::newRow("stray argument") << QStringList{"--export", "a.png", "b.png"} << "b.png";
    QTest::newRow("window, unknown option") << QStringList{"--frob"} << "frob";
}

void TestExportCli::BadInputIsStatusTwoAndNoFile() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, names);
    const Run run = Kurvix(arguments, dir_->path());
    QCOMPARE(run.status, 2);
    QCOMPARE(run.errLines.size(), 1);
    QVERIFY2(run.errLines.front().startsWith(QStringLiteral("kurvix: ")) &&
                 run.errLines.front().contains(names),
             qPrintable(run.errLines.front()));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(Listing(dir_->path()), QStringList());
}

void TestExportCli::FailedWritesAreStatusOneAndLoseNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    for (const char* file : {"p.png", "p.svg", "p.pdf", "p.csv"}) {
        QTest::addRow("a folder in the way, %s", file) << "folder" << file << "directory";
        QTest::addRow("no such folder, %s", file) << "missing" << file << "No such file";
        QTest::addRow("files limited to 1 kB, an old file, %s", file)
            << "limit" << file << "File too large";
        if (geteuid() != 0) {
            QTest::addRow("a read-only folder, %s", file) << "read-only" << file << "Permission";
        }
    }
}

void TestExportCli::FailedWritesAreStatusOneAndLoseNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    const QString folder = Path(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(folder));
    QString path = QDir(folder).filePath(file);
    std::function<void()> inChild;
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("missing")) {
        path = QDir(folder).filePath(QStringLiteral("gone/") + file);
    } else if (kind == QLatin1String("limit")) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        // The limit stands for a disk that fills up: writes fail part way.
        inChild = [] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 1024;
            setrlimit(RLIMIT_FSIZE, &limit);
        };
    } else {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    const QStringList before = Listing(folder);
    const Run run = Kurvix({"--export", path, "--size", "900x600"}, dir_->path(), inChild);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.errLines.size(), 1);
    QVERIFY2(run.errLines.front().startsWith(QStringLiteral("kurvix: cannot write ") + path) &&
                 run.errLines.front().contains(reason),
             qPrintable(run.errLines.front()));
    QCOMPARE(Listing(folder), before);
    if (kind == QLatin1String("limit")) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }
}

void TestExportCli::AFullDiskOrReadOnlyFileSystemLosesNothing_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full, PNG") << "p.png" << false << "No space left on device";
    QTest::newRow("full, PDF") << "p.pdf" << false << "No space left on device";
    QTest::newRow("full, CSV") << "p.csv" << false << "No space left on device";
    QTest::newRow("read-only, SVG") << "p.svg" << true << "Read-only file system";
}

// A 16 kB tmpfs, mounted in a namespace of the test's own, holding an old file of
// the name; filled by the export, or remounted read-only before it.
void TestExportCli::AFullDiskOrReadOnlyFileSystemLosesNothing() {
    QFETCH(QString, file);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    if (!CanMountPrivately()) {
        QSKIP("this system allows no mount namespace without privileges");
    }
    const QString mount = Path(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(mount));
    const QString target = mount + QLatin1Char('/') + file;
    const QString script =
        QStringLiteral(
            "mount -t tmpfs -o size=16k tmpfs \"$1\" && printf old > \"$1/%1\" || exit 99\n"
            "%2"
            "\"$2\" --export \"$1/%1\" --size 1200x900\n"
            "echo \"status $?\"; ls -A \"$1\"; printf 'contents '; cat \"$1/%1\"; echo\n")
            .arg(file, readOnly ? QStringLiteral("mount -o remount,bind,ro \"$1\" || exit 99\n")
                                : QString());
    QProcess shell;
    shell.setProcessEnvironment(Headless());
    shell.start(QStringLiteral("unshare"),
                {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                 QStringLiteral("sh"), mount, QStringLiteral(KURVIX_EXECUTABLE)});
    QVERIFY(shell.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(shell.readAllStandardOutput());
    const QStringList errLines = QString::fromLocal8Bit(shell.readAllStandardError())
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(shell.exitCode(), 0);
    QCOMPARE(out, QStringLiteral("status 1\n%1\ncontents old\n").arg(file));
    QCOMPARE(errLines.size(), 1);
    QVERIFY2(errLines.front() == QStringLiteral("kurvix: cannot write %1: %2").arg(target, reason),
             qPrintable(errLines.front()));
}

QTEST_MAIN(TestExportCli)
#include "test_export_cli.moc"
