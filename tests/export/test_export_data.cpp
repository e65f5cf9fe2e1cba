// The user's data through the command line: where its points land in the
// exported picture (worked out here from the file's own numbers), its gaps, a
// pipe on standard input, and every kind of bad input, which writes nothing.

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "cli_rig.h"

using namespace export_test;

namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The plot area: the picture's white pixels, which nothing else is.
QRect WhiteArea(const QImage& image) {
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255)) {
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    return area;
}

// Whether a pixel of the colour lies within `reach` pixels of (x, y).
bool ColourNear(const QImage& image, QRgb colour, double x, double y, int reach) {
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint at(static_cast<int>(std::floor(x)) + dx,
                            static_cast<int>(std::floor(y)) + dy);
            if (image.rect().contains(at) && image.pixel(at) == colour) {
                return true;
            }
        }
    }
    return false;
}

const QRgb SeriesOne = qRgb(0, 114, 178);
const QRgb SeriesTwo = qRgb(213, 94, 0);

}  // namespace

class TestExportData : public QObject {
    Q_OBJECT

private slots:
    void init() { dir_.emplace(); }
    void pointsLieWhereTheNumbersPutThem();
    void standardInputIsRead();
    void gapsAreReportedOnce();
    void timeAxisLabels_data();
    void timeAxisLabels();
    void badInputWritesNothing_data();
    void badInputWritesNothing();
    void anInputIsNeverWrittenOver();
    void aVectorPictureOfManyPointsIsThinned();

private:
    std::optional<QTemporaryDir> dir_;
};

void TestExportData::pointsLieWhereTheNumbersPutThem() {
    // Two series; a has a gap at x = 4. y runs from 0 to 10 over both.
    const double xs[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const double a[] = {1, 4, 2, 8, NAN, 6, 5, 9, 10};
    const double b[] = {10, 7, 6, 5, 4, 3, 2, 1, 0};
    QByteArray csv("x,a,b\n");
    for (int i = 0; i < 9; ++i) {
        csv += QByteArray::number(xs[i]) + ',' +
               (std::isnan(a[i]) ? QByteArray() : QByteArray::number(a[i])) + ',' +
               QByteArray::number(b[i]) + '\n';
    }
    Write(dir_->filePath("d.csv"), csv);
    const Run run =
        Kurvix({"d.csv", "--no-legend", "--export", "d.png", "--size", "640x400"}, dir_->path());
    QCOMPARE(run.status, 0);
    QVERIFY2(run.errLines.isEmpty(), qPrintable(run.errLines.join('\n')));
    const QImage image(dir_->filePath("d.png"));
    QCOMPARE(image.size(), QSize(640, 400));
    const QRect area = WhiteArea(image);
    QVERIFY(area.width() > 300 && area.height() > 200);
    // x from 0 to 8 over the area's columns, y from 0 to 10 over its rows.
    const auto column = [&](double x) { return area.left() + x / 8.0 * area.width(); };
    const auto row = [&](double y) { return area.top() + (10.0 - y) / 10.0 * area.height(); };
    for (int i = 0; i < 9; ++i) {
        if (!std::isnan(a[i])) {
            QVERIFY2(ColourNear(image, SeriesOne, column(xs[i]), row(a[i]), 1),
                     qPrintable(QString::number(i)));
        }
        // (8, 0) is the corner past the area's last pixel, and a line leaves its
        // end pixel out: its last pixel is the one before.
        QVERIFY2(ColourNear(image, SeriesTwo, column(xs[i]), row(b[i]), i == 8 ? 2 : 1),
                 qPrintable(QString::number(i)));
    }
    // Halfway between two points, the line runs through their mean.
    QVERIFY(ColourNear(image, SeriesOne, column(6.5), row(7.0), 1));
    QVERIFY(ColourNear(image, SeriesTwo, column(0.5), row(8.5), 1));
    // Nothing of a between x = 3 and x = 5, the two segments around its gap.
    for (int x = static_cast<int>(column(3.0)) + 2; x <= static_cast<int>(column(5.0)) - 2; ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            QVERIFY2(image.pixel(x, y) != SeriesOne,
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

void TestExportData::standardInputIsRead() {
    QProcess process;
    process.setProcessEnvironment(Headless());
    process.setWorkingDirectory(dir_->path());
    process.start(QStringLiteral(KURVIX_EXECUTABLE), {"-", "--export", "out.csv"});
    QVERIFY(process.waitForStarted());
    // As a program writes it, in two pieces, a line split between them.
    process.write("t v\n0.5 1e3\n1.2");
    QVERIFY(process.waitForBytesWritten());
    process.write("5 -2\n");
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(Read(dir_->filePath("out.csv")), QByteArray("t,v\n0.5,1000\n1.25,-2\n"));
}

void TestExportData::gapsAreReportedOnce() {
    Write(dir_->filePath("g.csv"), "x,y\n1,2\n2,n/a\n3,oops\n4,5\n5,x\n");
    const Run run = Kurvix({"g.csv", "--export", "g.csv.out.csv"}, dir_->path());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.errLines,
             QStringList{"kurvix: g.csv: 2 fields are not a number and left as a gap; the first, "
                         "'oops', at g.csv:4:2"});
    // x runs over the rows that have a y: 1 to 4.
    QCOMPARE(Read(dir_->filePath("g.csv.out.csv")), QByteArray("x,y\n1,2\n2,\n3,\n4,5\n"));
}

void TestExportData::timeAxisLabels_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("a year") << QByteArray("when,v\n2024-01-01,1\n2025-01-01,2\n")
                            << QStringList{"2024-01", "2024-03", "2024-05", "2024-07",
                                           "2024-09", "2024-11", "2025-01"};
    QTest::newRow("a day") << QByteArray("when,v\n2024-03-15T00:00,1\n2024-03-16T00:00,2\n")
                           << QStringList{"2024-03-15", "06:00", "12:00", "18:00", "2024-03-16"};
    QTest::newRow("a second") << QByteArray(
                                     "when,v\n2024-03-15T14:30:05,1\n2024-03-15 14:30:06Z,2\n")
                              << QStringList{"14:30:05.0", "14:30:05.2", "14:30:05.4",
                                             "14:30:05.6", "14:30:05.8", "14:30:06.0"};
}

// The x labels are the SVG's first texts, left to right.
void TestExportData::timeAxisLabels() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, labels);
    Write(dir_->filePath("t.csv"), file);
    const Run run = Kurvix({"t.csv", "--export", "t.svg"}, dir_->path());
    QCOMPARE(run.status, 0);
    static const QRegularExpression text(QStringLiteral(">([^<]*)</text>"));
    QStringList texts;
    for (auto match = text.globalMatch(QString::fromUtf8(Read(dir_->filePath("t.svg"))));
         match.hasNext();) {
        texts << match.next().captured(1);
    }
    QCOMPARE(texts.mid(0, labels.size()), labels);
}

void TestExportData::badInputWritesNothing_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QStringList{"nothing.csv"} << 1
                             << "kurvix: nothing.csv: no such file or directory";
    QTest::newRow("a folder") << QStringList{"folder"} << 1 << "kurvix: folder: is a directory";
    QTest::newRow("binary") << QStringList{"bin.dat"} << 1
                            << "kurvix: bin.dat: a binary file, not text: a NUL byte on line 2";
    QTest::newRow("no numbers") << QStringList{"words.csv"} << 1
                                << "kurvix: words.csv: no column of numbers or times (the "
                                   "columns: column 1, column 2)";
    QTest::newRow("unknown column")
        << QStringList{"good.csv", "-y", "speed"} << 2
        << "kurvix: good.csv: no column 'speed'; the columns are 1 'time', 2 'level'";
    QTest::newRow("a column out of range")
        << QStringList{"good.csv", "-x", "3"} << 2
        << "kurvix: good.csv: no column '3'; the columns are 1 'time', 2 'level'";
    QTest::newRow("a line over 1 MiB")
        << QStringList{"long.csv"} << 1 << "kurvix: long.csv: 3: a line longer than 1 MiB";
    QTest::newRow("--points with --lines")
        << QStringList{"good.csv", "--points", "--lines"} << 2
        << "kurvix: --points and --lines cannot go together (see kurvix --help)";
    QTest::newRow("--follow with an export")
        << QStringList{"good.csv", "--follow"} << 2
        << "kurvix: --follow is for the window; --export takes the file as it is (see kurvix "
           "--help)";
    QTest::newRow("--follow with two files")
        << QStringList{"good.csv", "good.csv", "--follow"} << 2
        << "kurvix: --follow follows one file, or standard input (-) (see kurvix --help)";
    QTest::newRow("a bad separator") << QStringList{"good.csv", "--separator", "ab"} << 2
                                     << "kurvix: --separator 'ab' is not one character, tab, "
                                        "space, comma or semicolon (see kurvix --help)";
}

void TestExportData::badInputWritesNothing() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QVERIFY(QDir(dir_->path()).mkdir("folder"));
    Write(dir_->filePath("bin.dat"), QByteArray("1,2\n\x89PNG\0\0", 10));
    Write(dir_->filePath("words.csv"), "name,colour\napple,red\npear,green\n");
    Write(dir_->filePath("good.csv"), "time,level\n1,2\n2,3\n");
    Write(dir_->filePath("long.csv"), "x\n1\n" + QByteArray((1 << 20) + 5, '2') + "\n");
    const QStringList before = Listing(dir_->path());
    const Run run = Kurvix(arguments + QStringList{"--export", "out.png"}, dir_->path());
    QCOMPARE(run.status, status);
    QCOMPARE(run.errLines, QStringList{message});
    QCOMPARE(Listing(dir_->path()), before);
}

void TestExportData::anInputIsNeverWrittenOver() {
    const QByteArray data("x,y\n1,2\n3,4\n");
    Write(dir_->filePath("d.csv"), data);
    QVERIFY(QFile::link(dir_->filePath("d.csv"), dir_->filePath("link.csv")));
    for (const QString& target :
         {QStringLiteral("d.csv"), QStringLiteral("./d.csv"), QStringLiteral("link.csv")}) {
        const Run run = Kurvix({"d.csv", "--export", target}, dir_->path());
        QCOMPARE(run.status, 2);
        QCOMPARE(run.errLines, QStringList{QStringLiteral("kurvix: will not write %1: it is the "
                                                          "data file d.csv, which would be lost")
                                               .arg(target)});
        QCOMPARE(Read(dir_->filePath("d.csv")), data);
    }
}

// 200,000 points of a walk in an SVG 564 pixels wide: the line holds at most
// four points for each quarter pixel of each column, not every one.
void TestExportData::aVectorPictureOfManyPointsIsThinned() {
    QByteArray file("x,y\n");
    double y = 0.0;
    for (int i = 0; i < 200000; ++i) {
        y += (i * 7919 % 13) - 6.0;
        file += QByteArray::number(i) + ',' + QByteArray::number(y) + '\n';
    }
    Write(dir_->filePath("walk.csv"), file);
    const Run run = Kurvix({"walk.csv", "--export", "walk.svg"}, dir_->path());
    QCOMPARE(run.status, 0);
    const QByteArray svg = Read(dir_->filePath("walk.svg"));
    // Every point a path's vertex: "L" or "M" and two numbers each.
    static const QRegularExpression vertex(QStringLiteral("[ML]\\s*-?[0-9.]+[ ,]-?[0-9.]+"));
    qsizetype vertices = 0;
    for (auto match = vertex.globalMatch(QString::fromUtf8(svg)); match.hasNext(); match.next()) {
        ++vertices;
    }
    // The plot area is 451 pixels wide: 4 x 4 x 451 = 7,216 at most for the line,
    // with room for the axes, the ticks and the legend; every segment would be
    // 200,000.
    QVERIFY2(vertices > 1000 && vertices < 12000, qPrintable(QString::number(vertices)));
}

QTEST_GUILESS_MAIN(TestExportData)
#include "test_export_data.moc"
