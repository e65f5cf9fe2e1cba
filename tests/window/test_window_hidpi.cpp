// The whole window at 200 % display scaling: drawn at device resolution, crisp,
// and with the same geometry as at 100 %. The 100 % picture comes from this same
// program run again as a child with QT_SCALE_FACTOR=1 and "--dump FILE".

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <set>

#include "window_driver.h"

using namespace window_test;

namespace {

// "Plotta" then "Grid On", and the plot area as the screen shows it.
QImage PlotWithGrid(Window& window) {
    window.Plot();
    window.ToggleGrid();
    Window::Settle();
    return window.PictureGrab();
}

int Dump(const QString& path) {
    Window window;
    if (!window.Show()) {
        return 2;
    }
    return PlotWithGrid(window).save(path, "PNG") ? 0 : 3;
}

}  // namespace

class TestWindowHiDpi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    void crispAndSameGeometryAsAtOneHundredPercent() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString reference = dir.filePath("one.png");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_SCALE_FACTOR", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--dump", reference});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QImage one = Opaque(QImage(reference));
        QVERIFY(!one.isNull());

        Window window;
        QVERIFY(window.Show());
        const QImage two = Opaque(PlotWithGrid(window));

        // Device resolution: twice the logical size each way, logical size unchanged.
        QCOMPARE(window.Picture().size(), one.size());
        QCOMPARE(two.size(), one.size() * 2);

        // Only the palette: no blended edges from scaling up or smoothing.
        const std::set<QRgb> palette{White, Red, Green, Black, GridGrey};
        for (int y = 0; y < two.height(); ++y) {
            for (int x = 0; x < two.width(); ++x) {
                const QRgb p = At(two, x, y);
                QVERIFY2(palette.count(p) == 1,
                         qPrintable(DescribeColour(p) + QStringLiteral(" at ") + Describe({x, y})));
            }
        }

        // Same geometry: every logical pixel drawn at 100 % is drawn in its 2 x 2
        // block at 200 % in the same colour, give or take one logical pixel where
        // a curve's fractional positions round the other way.
        int drawn = 0;
        for (int y = 0; y < one.height(); ++y) {
            for (int x = 0; x < one.width(); ++x) {
                const QRgb p = At(one, x, y);
                // The last row and column border the bottom and right edges, where
                // a curve running along the edge may fall either side of it.
                if (p == White || y == one.height() - 1 || x == one.width() - 1) {
                    continue;
                }
                ++drawn;
                bool found = false;
                for (int dy = -2; dy <= 3 && !found; ++dy) {
                    for (int dx = -2; dx <= 3 && !found; ++dx) {
                        const int tx = 2 * x + dx;
                        const int ty = 2 * y + dy;
                        found = tx >= 0 && ty >= 0 && tx < two.width() && ty < two.height() &&
                                At(two, tx, ty) == p;
                    }
                }
                QVERIFY2(found, qPrintable(DescribeColour(p) + QStringLiteral(" at 100 % ") +
                                           Describe({x, y}) + QStringLiteral(" missing at 200 %")));
            }
        }
        QVERIFY(drawn > 1000);

        // Each colour covers four to six times the device pixels (a swept pen covers
        // a little more on slopes): lines one logical pixel wide, dots DrawWidth
        // logical pixels wide.
        for (const QRgb colour : {Red, Green, Black, GridGrey}) {
            const double ratio = double(Count(two, colour)) / Count(one, colour);
            QVERIFY2(
                ratio > 3.0 && ratio < 6.0,
                qPrintable(DescribeColour(colour) + QStringLiteral(": ") + QString::number(ratio)));
        }

        // The grid's columns are the same logical columns, give or take the half
        // pixel by which a fractional position can round differently.
        std::vector<bool> atOne(one.width()), atTwo(one.width());
        for (int x = 0; x < one.width(); ++x) {
            atOne[x] = Count(one.copy(x, 0, 1, one.height()), GridGrey) > 20;
            atTwo[x] = Count(two.copy(2 * x, 0, 2, two.height()), GridGrey) > 40;
        }
        const auto near = [](const std::vector<bool>& columns, int x) {
            const int last = static_cast<int>(columns.size()) - 1;
            return columns[x] || (x > 0 && columns[x - 1]) || (x < last && columns[x + 1]);
        };
        int gridColumns = 0;
        for (int x = 0; x < one.width(); ++x) {
            gridColumns += atOne[x] ? 1 : 0;
            QVERIFY2(!atOne[x] || near(atTwo, x), qPrintable(QString::number(x)));
            QVERIFY2(!atTwo[x] || near(atOne, x), qPrintable(QString::number(x)));
        }
        QCOMPARE(gridColumns, 3);  // the fourth lies on the right edge
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--dump") {
        return Dump(QString::fromLocal8Bit(argv[2]));
    }
    TestWindowHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_hidpi.moc"
