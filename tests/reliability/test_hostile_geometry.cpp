// The real window at plot-area sizes no one plans for: none at all, one pixel,
// thousands of pixels; and a flood of crosshair moves.

#include <QApplication>
#include <QTest>
#include <memory>

#include "window_rig.h"

using namespace kurvix;
using namespace kurvix::reliability;

namespace {

constexpr int DefaultWidth = 451;  // the plot area of the window at start
constexpr int DefaultHeight = 256;

std::unique_ptr<Form1> ShownForm() {
    auto form = std::make_unique<Form1>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) {
        return nullptr;
    }
    return form;
}

// Gives the plot area the size: through the window's own layout where a client
// area gives exactly that, by placing the plot area directly otherwise.
bool SizePlotArea(Form1& form, QSize size) {
    if (size == QSize(DefaultWidth, DefaultHeight)) {
        return form.Picture1().size() == size;
    }
    if (size.width() >= 100 && size.height() >= 100) {
        ResizeClientArea(form, static_cast<int>(std::lround(size.width() / 0.8)),
                         static_cast<int>(std::lround(size.height() / 0.75)));
    } else {
        PlacePlotArea(form, form.Picture1().x(), form.Picture1().y(), size.width(), size.height());
    }
    return form.Picture1().size() == size;
}

QString CheckScaleAfterPlot(Form1& form) {
    PictureBox& picture = form.Picture1();
    const PlotState& state = form.Handlers().State();
    if (std::fabs(static_cast<double>(picture.ScaleLeft()) - state.XMin) > 1e-6 ||
        std::fabs(static_cast<double>(picture.ScaleWidth()) - (state.XMax - state.XMin)) > 1e-6) {
        return QStringLiteral("scale from %1 over %2")
            .arg(static_cast<double>(picture.ScaleLeft()))
            .arg(static_cast<double>(picture.ScaleWidth()));
    }
    if (!std::isfinite(picture.ScaleHeight()) || picture.ScaleHeight() == 0.0f ||
        !std::isfinite(picture.ScaleTop())) {
        return QStringLiteral("y range from %1 over %2")
            .arg(static_cast<double>(picture.ScaleTop()))
            .arg(static_cast<double>(picture.ScaleHeight()));
    }
    return {};
}

}  // namespace

class TestHostileGeometry : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void degeneratePlotArea_data();
    void degeneratePlotArea();
    void veryWidePlotArea();
    void releaseWithoutMove_data();
    void releaseWithoutMove();
    void moveBurst();
};

void TestHostileGeometry::degeneratePlotArea_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("0x0") << QSize(0, 0);
    QTest::newRow("0x200") << QSize(0, 200);
    QTest::newRow("300x0") << QSize(300, 0);
    QTest::newRow("1x1") << QSize(1, 1);
    QTest::newRow("1x200") << QSize(1, 200);
    QTest::newRow("300x1") << QSize(300, 1);
}

// Plotta, the grid and a drag in a plot area with no width or height, or one pixel
// of it, harm nothing, and print the labels and titles that have room: the
// window afterwards plots as one that never saw them.
void TestHostileGeometry::degeneratePlotArea() {
    QFETCH(QSize, size);
    const auto reference = ShownForm();
    QVERIFY(reference);
    Click(*reference, MenuItem::Plot);

    const auto form = ShownForm();
    QVERIFY(form);
    QVERIFY(SizePlotArea(*form, size));
    PictureBox& picture = form->Picture1();

    Click(*form, MenuItem::Plot);
    if (size.width() >= 1) {
        // Pixel columns give the x steps, so the scale is found, also without rows.
        const QString problem = CheckScaleAfterPlot(*form);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    if (size.width() >= 1 && size.height() >= 1) {
        QCOMPARE(picture.PersistentImage().size(), size);
        const QString colours = FirstPixelFailing(
            picture.PersistentImage(), [](QRgb p) { return IsCurveColour(p); }, "persistent");
        QVERIFY2(colours.isEmpty(), qPrintable(colours));
    } else {
        // Nowhere to draw: nothing drawn, and the coordinates stay numbers.
        QVERIFY(picture.PersistentImage().isNull());
        QVERIFY(picture.ScreenImage().isNull());
        QVERIFY(std::isfinite(picture.ScaleLeft()) && std::isfinite(picture.ScaleTop()));
        QVERIFY(std::isfinite(picture.ScaleWidth()) && std::isfinite(picture.ScaleHeight()));
    }
    // Around the area, what has room is printed: the 5 x and 6 y labels where there
    // is a scale to label, and the 12 characters of the y title, the x title and
    // the graph title always.
    QCOMPARE(form->Canvas().EntryCount(),
             size.width() >= 1 ? std::size_t{11 + 14} : std::size_t{14});
    QVERIFY(Contains(form->Canvas().grab().toImage().convertToFormat(QImage::Format_RGB32),
                     kurvix::testing::Yellow));
    QCOMPARE(form->Caption(), std::string("Kurvixx"));

    Click(*form, MenuItem::GridOnOff);
    Click(*form, MenuItem::Plot);
    const QImage screen = picture.ScreenImage().copy();
    const QImage persistent = picture.PersistentImage().copy();
    Press(picture, QPointF(0, 0));
    QVERIFY2(IsCaption(form->Caption()), form->Caption().c_str());
    Drag(picture, QPointF(size.width() / 2.0, size.height() / 2.0));
    QVERIFY2(IsCaption(form->Caption()), form->Caption().c_str());
    Drag(picture, QPointF(size.width() + 5.0, -5.0));
    QVERIFY2(IsCaption(form->Caption()), form->Caption().c_str());
    Release(picture, QPointF(size.width() + 5.0, -5.0));
    QCOMPARE(form->Caption(), std::string("Kurvix"));
    QVERIFY2(FirstDifference(picture.ScreenImage(), screen, "screen").isEmpty(),
             qPrintable(FirstDifference(picture.ScreenImage(), screen, "screen")));
    QVERIFY2(FirstDifference(picture.PersistentImage(), persistent, "persistent").isEmpty(),
             qPrintable(FirstDifference(picture.PersistentImage(), persistent, "persistent")));
    Click(*form, MenuItem::GridOnOff);

    // Back to the size at start: the layout clears, and Plotta draws what any
    // window draws.
    ResizeClientArea(*form, 500, 300);
    ResizeClientArea(*form, reference->Canvas().width(), reference->Canvas().height());
    QCOMPARE(picture.size(), reference->Picture1().size());
    Click(*form, MenuItem::Plot);
    const QString problem = FirstDifference(picture.PersistentImage(),
                                            reference->Picture1().PersistentImage(), "persistent");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(FirstDifference(picture.ScreenImage(), reference->Picture1().ScreenImage(), "screen")
                .isEmpty());
}

// A plot area 4000 pixels wide: the graph reaches across it, the grid lies over
// all of it, and a crosshair drag from edge to edge leaves it as it was.
void TestHostileGeometry::veryWidePlotArea() {
    const auto form = ShownForm();
    QVERIFY(form);
    QVERIFY(SizePlotArea(*form, QSize(4000, 300)));
    PictureBox& picture = form->Picture1();

    Click(*form, MenuItem::Plot);
    const QString scale = CheckScaleAfterPlot(*form);
    QVERIFY2(scale.isEmpty(), qPrintable(scale));
    const QImage& persistent = picture.PersistentImage();
    QCOMPARE(persistent.size(), QSize(4000, 300));
    QString colours =
        FirstPixelFailing(persistent, [](QRgb p) { return IsCurveColour(p); }, "persistent");
    QVERIFY2(colours.isEmpty(), qPrintable(colours));
    // Curve 1 runs to the right edge.
    QVERIFY(Contains(persistent.copy(3990, 0, 10, 300), Red));
    QVERIFY(Contains(persistent.copy(0, 0, 10, 300), Green));

    Click(*form, MenuItem::GridOnOff);
    const QImage screen = picture.ScreenImage().copy();
    // The grid's vertical lines stand at every quarter of the width.
    for (const int column : {1000, 2000, 3000}) {
        const QImage strip = screen.copy(column - 2, 0, 5, 300);
        QVERIFY2(Contains(strip, GridGrey),
                 qPrintable(QStringLiteral("no grid at %1").arg(column)));
    }

    const QImage persistentBefore = picture.PersistentImage().copy();
    Press(picture, QPointF(5, 150));
    QPointF at;
    for (int x = 0; x <= 4100; x += 97) {
        at = QPointF(x, 150 + (x % 140) - 70);
        Drag(picture, at);
    }
    QString crosshair = OneCrosshairAt(picture.ScreenImage(), screen, at);
    QVERIFY2(crosshair.isEmpty(), qPrintable(crosshair));
    at = QPointF(3999, 299);
    Drag(picture, at);
    crosshair = OneCrosshairAt(picture.ScreenImage(), screen, at);
    QVERIFY2(crosshair.isEmpty(), qPrintable(crosshair));
    const QString readout = ReadoutMismatch(form->Caption(), UserPosition(picture, at));
    QVERIFY2(readout.isEmpty(), qPrintable(readout));
    Release(picture, at);
    QCoreApplication::processEvents();

    QString problem = FirstDifference(picture.ScreenImage(), screen, "screen");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    problem = FirstDifference(picture.PersistentImage(), persistentBefore, "persistent");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestHostileGeometry::releaseWithoutMove_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("plotted");
    for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(1, 400), QSize(400, 1),
                             QSize(DefaultWidth, DefaultHeight), QSize(3000, 2000)}) {
        const QByteArray name =
            QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
        QTest::newRow(name + " empty") << size << false;
        QTest::newRow(name + " plotted with grid") << size << true;
    }
}

// A press and a release with no move in between draw nothing that stays.
void TestHostileGeometry::releaseWithoutMove() {
    QFETCH(QSize, size);
    QFETCH(bool, plotted);
    const auto form = ShownForm();
    QVERIFY(form);
    QVERIFY(SizePlotArea(*form, size));
    PictureBox& picture = form->Picture1();
    if (plotted) {
        Click(*form, MenuItem::Plot);
        Click(*form, MenuItem::GridOnOff);
    }
    const QImage screen = picture.ScreenImage().copy();
    const QImage persistent = picture.PersistentImage().copy();

    const QPointF at(size.width() / 2.0, size.height() / 2.0);
    Press(picture, at);
    QCoreApplication::processEvents();
    QString problem = ReadoutMismatch(form->Caption(), UserPosition(picture, at));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(FirstDifference(picture.ScreenImage(), screen, "screen").isEmpty());
    Release(picture, at);
    QCoreApplication::processEvents();

    QCOMPARE(form->Caption(), std::string("Kurvix"));
    problem = FirstDifference(picture.ScreenImage(), screen, "screen");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    problem = FirstDifference(picture.PersistentImage(), persistent, "persistent");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// 100,000 moves with the left button held, with no pause for the event loop: the
// last one wins, in the caption and on the screen, and memory does not grow with
// the number of moves.
void TestHostileGeometry::moveBurst() {
    constexpr int Moves = 100'000;
    const auto form = ShownForm();
    QVERIFY(form);
    PictureBox& picture = form->Picture1();
    Click(*form, MenuItem::Plot);
    const QImage screen = picture.ScreenImage().copy();
    const QImage persistent = picture.PersistentImage().copy();
    const int width = picture.width();
    const int height = picture.height();

    Press(picture, QPointF(10, 10));
    auto positionOf = [&](int i) {
        return QPointF((i * 37) % (width + 40) - 20, (i * 53) % (height + 40) - 20);
    };
    // Whatever the first moves allocate for good is in place before measuring.
    for (int i = 0; i < 2000; ++i) {
        Drag(picture, positionOf(i));
    }
    QCoreApplication::processEvents();
    const long before = MemoryInUseKilobytes();
    QVERIFY(before > 0);
    for (int i = 0; i < Moves; ++i) {
        Drag(picture, positionOf(i));
    }
    const QPointF last(width * 0.3 + 0.25, height * 0.6 + 0.5);
    Drag(picture, last);
    const long after = MemoryInUseKilobytes();
    QCoreApplication::processEvents();

    const QString readout = ReadoutMismatch(form->Caption(), UserPosition(picture, last));
    QVERIFY2(readout.isEmpty(), qPrintable(readout));
    const QString crosshair = OneCrosshairAt(picture.ScreenImage(), screen, last);
    QVERIFY2(crosshair.isEmpty(), qPrintable(crosshair));
    QVERIFY(FirstDifference(picture.PersistentImage(), persistent, "persistent").isEmpty());
    qInfo("memory in use %ld kB before the burst, %ld kB after", before, after);
    QVERIFY2(after - before < 20 * 1024,
             qPrintable(QStringLiteral("memory in use grew by %1 kB").arg(after - before)));

    Release(picture, last);
    QCoreApplication::processEvents();
    QCOMPARE(form->Caption(), std::string("Kurvix"));
    QVERIFY(FirstDifference(picture.ScreenImage(), screen, "screen").isEmpty());
    QVERIFY(FirstDifference(picture.PersistentImage(), persistent, "persistent").isEmpty());
}

QTEST_MAIN(TestHostileGeometry)
#include "test_hostile_geometry.moc"
