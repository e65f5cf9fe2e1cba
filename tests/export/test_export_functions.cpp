// Functions of x through the command line: where their pixels lie, worked out
// here from the formulas themselves, at the default view and at one a millionth
// wide; no column bridges a pole; a function's gap stays empty; bad expressions.

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <functional>

#include "cli_rig.h"

using namespace export_test;

namespace {

const QRgb First = qRgb(0, 114, 178);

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

// The rows of the area's column that show the colour.
QList<int> Rows(const QImage& image, const QRect& area, int column, QRgb colour) {
    QList<int> rows;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        if (image.pixel(area.left() + column, y) == colour) {
            rows << y - area.top();
        }
    }
    return rows;
}

}  // namespace

class TestExportFunctions : public QObject {
    Q_OBJECT

private slots:
    void init() { dir_.emplace(); }

    // sin(x) sampled at every pixel column: in column c, x = x0 + c (x1 - x0) / W,
    // and the row of sin(x) in the range the samples span.
    void sineAtEveryColumn_data() {
        QTest::addColumn<double>("x0");
        QTest::addColumn<double>("x1");
        QTest::newRow("0 to 4, the default") << 0.0 << 4.0;
        QTest::newRow("a millionth wide") << 1.0 << 1.000001;
    }
    void sineAtEveryColumn() {
        QFETCH(double, x0);
        QFETCH(double, x1);
        QStringList arguments{"-f", "sin(x)", "--no-legend", "--export", "s.png"};
        if (x0 != 0.0) {
            arguments << "--view"
                      << QStringLiteral("%1:%2").arg(x0, 0, 'g', 17).arg(x1, 0, 'g', 17);
        }
        const Run run = Kurvix(arguments, dir_->path());
        QCOMPARE(run.status, 0);
        const QImage image(dir_->filePath("s.png"));
        const QRect area = WhiteArea(image);
        const int width = area.width();
        double low = INFINITY;
        double high = -INFINITY;
        for (int c = 0; c <= width; ++c) {
            const double y = std::sin(x0 + (x1 - x0) * c / width);
            low = std::min(low, y);
            high = std::max(high, y);
        }
        for (int c = 1; c < width - 1; ++c) {
            const double y = std::sin(x0 + (x1 - x0) * c / width);
            const double row = (high - y) / (high - low) * area.height();
            bool near = false;
            for (const int drawn : Rows(image, area, c, First)) {
                near = near || std::abs(drawn - row) <= 1.5;
            }
            QVERIFY2(near, qPrintable(QStringLiteral("column %1: sin at row %2").arg(c).arg(row)));
        }
    }

    // A line through a pole would cover a column from top to bottom.
    void noColumnBridgesAPole_data() {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("view");
        QTest::newRow("tan(x) about pi/2") << "tan(x)" << "1:2,-20:20";
        QTest::newRow("1/(x-2)") << "1/(x-2)" << "1.5:2.5,-20:20";
        QTest::newRow("1/(x-2)^2, up both sides") << "1/(x-2)^2" << "1.5:2.5,-5:50";
    }
    void noColumnBridgesAPole() {
        QFETCH(QString, function);
        QFETCH(QString, view);
        const Run run = Kurvix({"-f", function, "--no-legend", "--view", view, "--export", "p.png"},
                               dir_->path());
        QCOMPARE(run.status, 0);
        const QImage image(dir_->filePath("p.png"));
        const QRect area = WhiteArea(image);
        int steep = 0;
        for (int c = 0; c < area.width(); ++c) {
            const QList<int> rows = Rows(image, area, c, First);
            const bool top = !rows.isEmpty() && rows.front() < area.height() / 4;
            const bool bottom = !rows.isEmpty() && rows.back() > area.height() * 3 / 4;
            QVERIFY2(!(top && bottom && rows.size() > area.height() / 2),
                     qPrintable(QStringLiteral("column %1 bridges the pole").arg(c)));
            steep += rows.size() > 4 ? 1 : 0;
        }
        // Both sides run up (or down) toward the pole.
        QVERIFY(steep >= 2);
    }

    // sqrt(x) has no value left of 0: nothing there; a steep but bounded rise
    // stays joined.
    void gapsAndSteepRises() {
        Run run = Kurvix({"-f", "sqrt(x)", "--no-legend", "--view", "-1:1", "--export", "q.png"},
                         dir_->path());
        QCOMPARE(run.status, 0);
        QImage image(dir_->filePath("q.png"));
        QRect area = WhiteArea(image);
        for (int c = 0; c < area.width() / 2 - 1; ++c) {
            QVERIFY2(Rows(image, area, c, First).isEmpty(), qPrintable(QString::number(c)));
        }
        QVERIFY(!Rows(image, area, area.width() * 3 / 4, First).isEmpty());
        run = Kurvix({"-f", "tanh(1000*x)", "--no-legend", "--view", "-1:1", "--export", "t.png"},
                     dir_->path());
        QCOMPARE(run.status, 0);
        image = QImage(dir_->filePath("t.png"));
        area = WhiteArea(image);
        // The jump at 0 is drawn: the columns there run from bottom to top.
        QSet<int> covered;
        for (int c = area.width() / 2 - 2; c <= area.width() / 2 + 2; ++c) {
            for (const int row : Rows(image, area, c, First)) {
                covered.insert(row);
            }
        }
        QVERIFY2(covered.size() > area.height() * 3 / 4,
                 qPrintable(QString::number(covered.size())));
    }

    // exp(x) on a log y axis is a straight line: log10(exp(x)) = x / ln 10.
    void expOnALogAxisIsStraight() {
        const Run run =
            Kurvix({"-f", "exp(x)", "--logy", "--no-legend", "--view", "0:10", "--export", "l.png"},
                   dir_->path());
        QCOMPARE(run.status, 0);
        const QImage image(dir_->filePath("l.png"));
        const QRect area = WhiteArea(image);
        const int width = area.width();
        // y from log10(exp(0)) = 0 to log10(exp(10)).
        const double top = 10.0 / std::log(10.0);
        for (int c = 1; c < width - 1; ++c) {
            const double u = (10.0 * c / width) / std::log(10.0);
            const double row = (top - u) / top * area.height();
            bool near = false;
            for (const int drawn : Rows(image, area, c, First)) {
                near = near || std::abs(drawn - row) <= 1.5;
            }
            QVERIFY2(near, qPrintable(QStringLiteral("column %1: row %2").arg(c).arg(row)));
        }
    }

    // Values of 0 or less have no place on a log axis: gaps, reported once.
    void aLogAxisLeavesOutWhatIsNotPositive() {
        QFile file(dir_->filePath("n.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x,y\n-1,5\n0,0\n1,1\n2,10\n3,100\n");
        file.close();
        const Run run =
            Kurvix({"n.csv", "--logy", "--no-legend", "--export", "n.png"}, dir_->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.errLines, QStringList{"kurvix: n.csv: 1 point has a value of 0 or less, "
                                           "which a log axis leaves out"});
        const QImage image(dir_->filePath("n.png"));
        const QRect area = WhiteArea(image);
        // x from -1 to 3 (the rows with a y), y from log 1 = 0 to log 100 = 2: the
        // points at x = 1, 2, 3 on a straight line, nothing left of x = 1.
        for (int c = 0; c < area.width() / 2 - 1; ++c) {
            QVERIFY2(Rows(image, area, c, First).isEmpty(), qPrintable(QString::number(c)));
        }
        const QList<int> middle = Rows(image, area, area.width() * 3 / 4, First);
        QVERIFY(!middle.isEmpty());
        QVERIFY(std::abs(middle.front() - area.height() / 2) <= 2);
    }

    // With no finite value in the view, nothing is drawn and the legend says so.
    void aFunctionWithNoValueSaysSo() {
        const Run run = Kurvix({"-f", "sqrt(x)", "-f", "x", "--view", "-3:-1", "--export", "n.svg"},
                               dir_->path());
        QCOMPARE(run.status, 0);
        QFile file(dir_->filePath("n.svg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString svg = QString::fromUtf8(file.readAll());
        QVERIFY(svg.contains(QStringLiteral(">sqrt(x) (no value here)</text>")));
        QVERIFY(svg.contains(QStringLiteral(">x</text>")));
        QVERIFY(!svg.contains(QStringLiteral(">x (no value here)</text>")));
    }

    void badExpressionsAreUsage() {
        const Run run = Kurvix({"-f", "sin(x", "--export", "z.png"}, dir_->path());
        QCOMPARE(run.status, 2);
        QCOMPARE(run.errLines,
                 QStringList{"kurvix: function 'sin(x': missing parenthesis at position 6"});
        QCOMPARE(Listing(dir_->path()), QStringList());
    }

private:
    std::optional<QTemporaryDir> dir_;
};

QTEST_GUILESS_MAIN(TestExportFunctions)
#include "test_export_functions.moc"
