#include <QtTest>

#include <map>
#include <tuple>

#include "form_rig.h"

using namespace kurvix;
using namespace kurvix::testing;

namespace {

const Colour Yellow = Rgb(255, 255, 0);
constexpr std::int16_t Left = MouseButton::Left;
constexpr std::int16_t Right = MouseButton::Right;
constexpr std::int16_t Middle = MouseButton::Middle;

using Key = std::tuple<double, double, double, double>;

// Every line drawn an even number of times with the exclusive-or pen: together
// they leave the picture as it was.
bool XorBalanced(const std::vector<SurfaceRecord>& lines) {
    std::map<Key, int> counts;
    for (const SurfaceRecord& line : lines) {
        if (line.pen.drawMode != DrawMode::Xor) {
            return false;
        }
        ++counts[Key{line.a, line.b, line.c, line.d}];
    }
    for (const auto& [key, count] : counts) {
        if (count % 2 != 0) {
            return false;
        }
    }
    return true;
}

// After a plot: x 0..4 across the area, y from the top of the range to its
// bottom; the records empty.
struct CrosshairRig : FormRig {
    float top = 0.0f;
    float bottom = 0.0f;

    CrosshairRig() {
        handlers.PlotCommand();
        top = plotArea.ScaleTop();
        bottom = plotArea.ScaleTop() + plotArea.ScaleHeight();
        ClearRecords();
    }

    // The vertical line at x, then the horizontal one at y, as recorded.
    void CompareCrosshair(const SurfaceRecord& vertical, const SurfaceRecord& horizontal, float x,
                          float y) const {
        QCOMPARE(static_cast<float>(vertical.a), x);
        QCOMPARE(static_cast<float>(vertical.b), top);
        QCOMPARE(static_cast<float>(vertical.c), x);
        QCOMPARE(static_cast<float>(vertical.d), bottom);
        QCOMPARE(static_cast<float>(horizontal.a), 0.0f);
        QCOMPARE(static_cast<float>(horizontal.b), y);
        QCOMPARE(static_cast<float>(horizontal.c), 4.0f);
        QCOMPARE(static_cast<float>(horizontal.d), y);
        for (const SurfaceRecord* line : {&vertical, &horizontal}) {
            QCOMPARE(line->pen.drawMode, DrawMode::Xor);
            QVERIFY(line->pen.foreColor == Yellow);
            QVERIFY(!line->pen.autoRedraw);
        }
    }
};

}  // namespace

class TestCrosshair : public QObject {
    Q_OBJECT

private slots:
    // Press, two moves, release: nothing on the press, one crosshair on the first
    // move, erase-and-draw on the second, the last one erased on the release.
    void pressMoveMoveRelease() {
        CrosshairRig rig;
        rig.handlers.PictureMouseDown(Left, 0, 1.0f, 5.0f);
        QVERIFY(!rig.plotArea.AutoRedraw());
        QVERIFY(rig.plotArea.ForeColor() == Yellow);
        QCOMPARE(rig.state.CrossX, NoCross);
        QCOMPARE(rig.state.CrossY, NoCross);
        QCOMPARE(Q(rig.form.Caption()), QString("X: 1  Y: 5"));
        QCOMPARE(rig.plotArea.DrawingCount(), 0);

        rig.handlers.PictureMouseMove(Left, 0, 2.0f, 6.5f);
        auto lines = rig.plotArea.CallsOf(SurfaceCall::Line);
        QCOMPARE(lines.size(), std::size_t{2});
        rig.CompareCrosshair(lines[0], lines[1], 2.0f, 6.5f);
        QCOMPARE(rig.state.CrossX, 2.0f);
        QCOMPARE(rig.state.CrossY, 6.5f);
        QCOMPARE(Q(rig.form.Caption()), QString("X: 2  Y: 6.5"));

        rig.handlers.PictureMouseMove(Left, ShiftKey::Shift, 3.25f, -0.25f);
        lines = rig.plotArea.CallsOf(SurfaceCall::Line);
        QCOMPARE(lines.size(), std::size_t{6});
        rig.CompareCrosshair(lines[2], lines[3], 2.0f, 6.5f);  // the old one erased
        rig.CompareCrosshair(lines[4], lines[5], 3.25f, -0.25f);
        QCOMPARE(Q(rig.form.Caption()), QString("X: 3.25  Y: -0.25"));

        rig.handlers.PictureMouseUp(Left, 0, 3.25f, -0.25f);
        lines = rig.plotArea.CallsOf(SurfaceCall::Line);
        QCOMPARE(lines.size(), std::size_t{8});
        rig.CompareCrosshair(lines[6], lines[7], 3.25f, -0.25f);
        QVERIFY(XorBalanced(lines));

        QCOMPARE(rig.plotArea.GetDrawMode(), DrawMode::Copy);
        QVERIFY(rig.plotArea.AutoRedraw());
        QCOMPARE(Q(rig.form.Caption()), QString("Kurvix"));
        // The release switches to copy before the persistent layer.
        const Journal& j = rig.journal;
        QVERIFY(j.FindLast("plotArea.Line") < j.FindLast("plotArea.DrawMode"));
        QVERIFY(j.FindLast("plotArea.DrawMode") < j.FindLast("plotArea.AutoRedraw"));
        QVERIFY(j.FindLast("plotArea.AutoRedraw") < j.FindLast("form.Caption"));
    }

    // Many moves still leave every line drawn twice.
    void longDragIsBalanced() {
        CrosshairRig rig;
        rig.handlers.PictureMouseDown(Left, 0, 0.5f, 1.0f);
        for (int i = 0; i < 50; ++i) {
            rig.handlers.PictureMouseMove(Left, 0, 0.05f * static_cast<float>(i),
                                          10.0f - 0.1f * static_cast<float>(i % 7));
        }
        rig.handlers.PictureMouseUp(Left, 0, 0.0f, 0.0f);
        const auto lines = rig.plotArea.CallsOf(SurfaceCall::Line);
        QCOMPARE(lines.size(), std::size_t{2 * 50 + 2 * 49 + 2});
        QVERIFY(XorBalanced(lines));
    }

    // Press and release without a move: the caption shows the press position, then
    // "Kurvix"; nothing is drawn.
    void pressReleaseWithoutMove() {
        CrosshairRig rig;
        rig.handlers.PictureMouseDown(Left, 0, 1.5f, 2.25f);
        rig.handlers.PictureMouseUp(Left, 0, 1.5f, 2.25f);
        QCOMPARE(rig.form.captionHistory, (std::vector<std::string>{"X: 1.5  Y: 2.25", "Kurvix"}));
        QCOMPARE(rig.plotArea.DrawingCount(), 0);
        QCOMPARE(rig.plotArea.GetDrawMode(), DrawMode::Copy);
        QVERIFY(rig.plotArea.AutoRedraw());
        QCOMPARE(rig.state.CrossX, NoCross);
        QCOMPARE(rig.state.CrossY, NoCross);
    }

    // Events that change neither the picture nor the caption. "pressed" says
    // whether a left press came first.
    void ignoredEvents_data() {
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("button");
        QTest::newRow("right press") << false << "down" << int{Right};
        QTest::newRow("middle press") << false << "down" << int{Middle};
        QTest::newRow("left and right press") << false << "down" << Left + Right;
        QTest::newRow("move with left and right") << true << "move" << Left + Right;
        QTest::newRow("move with left and middle") << true << "move" << Left + Middle;
        QTest::newRow("right release") << true << "up" << int{Right};
        QTest::newRow("move without a press") << false << "move" << int{Left};
        QTest::newRow("release without a press") << false << "up" << int{Left};
    }
    void ignoredEvents() {
        QFETCH(bool, pressed);
        QFETCH(QString, event);
        QFETCH(int, button);

        CrosshairRig rig;
        if (pressed) {
            rig.handlers.PictureMouseDown(Left, 0, 1.0f, 1.0f);
            rig.handlers.PictureMouseMove(Left, 0, 2.0f, 2.0f);
        }
        const float crossX = rig.state.CrossX;
        const std::string caption = rig.form.Caption();
        rig.ClearRecords();

        const auto b = static_cast<std::int16_t>(button);
        if (event == "down") {
            rig.handlers.PictureMouseDown(b, 0, 3.0f, 3.0f);
        } else if (event == "move") {
            rig.handlers.PictureMouseMove(b, 0, 3.0f, 3.0f);
        } else {
            rig.handlers.PictureMouseUp(b, 0, 3.0f, 3.0f);
        }
        QCOMPARE(rig.journal.entries.size(), std::size_t{0});
        QCOMPARE(Q(rig.form.Caption()), Q(caption));
        QCOMPARE(rig.state.CrossX, crossX);
    }

    // A move without the left button after a left press means its release was lost:
    // the drag ends exactly as the release would end it.
    void aMoveWithoutTheLeftButtonEndsTheDragAsAReleaseWould_data() {
        QTest::addColumn<int>("buttons");
        QTest::newRow("none") << 0;
        QTest::newRow("right") << int{Right};
        QTest::newRow("middle") << int{Middle};
    }
    void aMoveWithoutTheLeftButtonEndsTheDragAsAReleaseWould() {
        QFETCH(int, buttons);
        CrosshairRig released;
        CrosshairRig lost;
        for (CrosshairRig* rig : {&released, &lost}) {
            rig->handlers.PictureMouseDown(Left, 0, 1.0f, 1.0f);
            rig->handlers.PictureMouseMove(Left, 0, 2.0f, 2.0f);
            rig->ClearRecords();
        }
        released.handlers.PictureMouseUp(Left, 0, 3.0f, 3.0f);
        lost.handlers.PictureMouseMove(static_cast<std::int16_t>(buttons), 0, 3.0f, 3.0f);
        QVERIFY(!lost.journal.entries.empty());
        QCOMPARE(lost.journal.entries, released.journal.entries);
        QCOMPARE(Q(lost.form.Caption()), QStringLiteral("Kurvix"));
        // Later moves with the left button draw nothing until the next press.
        lost.ClearRecords();
        lost.handlers.PictureMouseMove(Left, 0, 4.0f, 4.0f);
        QCOMPARE(lost.journal.entries.size(), std::size_t{0});
    }

    void aLostPointerEndsTheDragAsAReleaseWould() {
        CrosshairRig released;
        CrosshairRig lost;
        for (CrosshairRig* rig : {&released, &lost}) {
            rig->handlers.PictureMouseDown(Left, 0, 1.0f, 1.0f);
            rig->handlers.PictureMouseMove(Left, 0, 2.0f, 2.0f);
            rig->ClearRecords();
        }
        released.handlers.PictureMouseUp(Left, 0, 2.0f, 2.0f);
        lost.handlers.PointerLost();
        QCOMPARE(lost.journal.entries, released.journal.entries);
        QCOMPARE(Q(lost.form.Caption()), QStringLiteral("Kurvix"));
        // With no drag, losing the pointer does nothing.
        lost.ClearRecords();
        lost.handlers.PointerLost();
        QCOMPARE(lost.journal.entries.size(), std::size_t{0});
    }

    // A second left press with no release between: the first drag's crosshair goes
    // before the new drag starts.
    void aPressWithoutAReleaseEndsTheDragBeforeIt() {
        CrosshairRig rig;
        rig.handlers.PictureMouseDown(Left, 0, 1.0f, 1.0f);
        rig.handlers.PictureMouseMove(Left, 0, 2.0f, 2.0f);
        rig.ClearRecords();
        rig.handlers.PictureMouseDown(Left, 0, 3.0f, 3.0f);
        // The old crosshair erased: two lines at (2, 2).
        const auto lines = rig.plotArea.CallsOf(SurfaceCall::Line);
        QCOMPARE(lines.size(), std::size_t{2});
        QCOMPARE(rig.state.CrossX, kurvix::NoCross);
        QVERIFY(Q(rig.form.Caption()).startsWith(QStringLiteral("X: 3")));
    }

    // After an ignored right release the left drag goes on as before.
    void rightReleaseKeepsTheDrag() {
        CrosshairRig rig;
        rig.handlers.PictureMouseDown(Left, 0, 1.0f, 1.0f);
        rig.handlers.PictureMouseMove(Left, 0, 2.0f, 2.0f);
        rig.handlers.PictureMouseUp(Right, 0, 2.0f, 2.0f);
        rig.handlers.PictureMouseMove(Left, 0, 3.0f, 3.0f);
        rig.handlers.PictureMouseUp(Left, 0, 3.0f, 3.0f);
        const auto lines = rig.plotArea.CallsOf(SurfaceCall::Line);
        QCOMPARE(lines.size(), std::size_t{2 + 4 + 2});
        QVERIFY(XorBalanced(lines));
    }

    void caption_data() {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<QString>("caption");
        QTest::newRow("zero") << 0.0f << 0.0f << "X: 0  Y: 0";
        QTest::newRow("halves") << 1.5f << -2.25f << "X: 1.5  Y: -2.25";
        // Rounded once, from the float's exact binary value: 0.1f is
        // 0.100000001..., 21.24f is 21.2399997711...
        QTest::newRow("float tenth") << 0.1f << 21.24f << "X: 0.1  Y: 21.2399998";
        QTest::newRow("seven decimals")
            << 3.14159274f << -0.4150001f << "X: 3.1415927  Y: -0.4150001";
        QTest::newRow("float x") << 21.24f << 0.3f << "X: 21.2399998  Y: 0.3";
        QTest::newRow("rounded at seven") << 0.12345678f << 2.5e-8f << "X: 0.1234568  Y: 0";
        // Floats whose shortest decimal ends in a 5 just past the seventh decimal
        // while their exact value lies below it: 0.72727275f is
        // 0.7272727489..., 0.12345675f is 0.1234567459...
        QTest::newRow("just below a half")
            << 0.72727275f << -0.72727275f << "X: 0.7272727  Y: -0.7272727";
        QTest::newRow("just below a half, small") << 0.12345675f << 1.0f << "X: 0.1234567  Y: 1";
        QTest::newRow("no negative zero") << -1e-9f << -0.0f << "X: 0  Y: 0";
        QTest::newRow("twips") << 4455.0f << 2415.0f << "X: 4455  Y: 2415";
    }
    // "X: " x "  Y: " y, each with up to seven decimals and no trailing zeros.
    void caption() {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(QString, caption);
        CrosshairRig rig;
        QCOMPARE(Q(CoordinateCaption(rig.form, x, y)), caption);
        rig.handlers.PictureMouseDown(Left, 0, x, y);
        QCOMPARE(Q(rig.form.Caption()), caption);
        rig.handlers.PictureMouseMove(Left, 0, x, y);
        QCOMPARE(Q(rig.form.Caption()), caption);
    }

    // A resize erases the plot area mid-drag: the release must not draw the gone
    // crosshair back, and still restores the pen and the caption.
    void resizeDuringDrag() {
        CrosshairRig rig;
        rig.handlers.PictureMouseDown(Left, 0, 1.0f, 1.0f);
        rig.handlers.PictureMouseMove(Left, 0, 2.0f, 2.0f);
        rig.handlers.FormResize();
        rig.ClearRecords();
        rig.handlers.PictureMouseUp(Left, 0, 2.0f, 2.0f);
        QCOMPARE(rig.plotArea.DrawingCount(), 0);
        QCOMPARE(rig.plotArea.GetDrawMode(), DrawMode::Copy);
        QVERIFY(rig.plotArea.AutoRedraw());
        QCOMPARE(Q(rig.form.Caption()), QString("Kurvix"));
    }

    // A repaint mid-drag discards the crosshair: the next move draws a new one
    // without erasing, the grid comes back with a copying pen, and the crosshair
    // keeps its own colour.
    void repaintDuringDrag() {
        CrosshairRig rig;
        rig.handlers.GridToggle();
        rig.handlers.PictureMouseDown(Left, 0, 1.0f, 1.0f);
        rig.handlers.PictureMouseMove(Left, 0, 2.0f, 2.0f);
        rig.ClearRecords();

        rig.plotArea.Refresh();
        const auto grid = rig.plotArea.CallsOf(SurfaceCall::Line);
        QCOMPARE(grid.size(), std::size_t{54});
        for (const SurfaceRecord& line : grid) {
            QCOMPARE(line.pen.drawMode, DrawMode::Copy);
        }
        QCOMPARE(rig.plotArea.GetDrawMode(), DrawMode::Xor);
        QVERIFY(rig.plotArea.ForeColor() == Yellow);

        rig.ClearRecords();
        rig.handlers.PictureMouseMove(Left, 0, 3.0f, 3.0f);
        rig.handlers.PictureMouseUp(Left, 0, 3.0f, 3.0f);
        const auto lines = rig.plotArea.CallsOf(SurfaceCall::Line);
        QCOMPARE(lines.size(), std::size_t{4});
        rig.CompareCrosshair(lines[0], lines[1], 3.0f, 3.0f);
        QVERIFY(XorBalanced(lines));
    }

    // "Plotta" or the grid key pressed mid-drag: the drag ends first (crosshair
    // erased, caption "Kurvix"), so nothing is drawn with the exclusive-or pen and
    // the later release changes nothing.
    void commandDuringDrag_data() {
        QTest::addColumn<bool>("plot");
        QTest::newRow("Plotta") << true;
        QTest::newRow("grid toggle") << false;
    }
    void commandDuringDrag() {
        QFETCH(bool, plot);
        CrosshairRig rig;
        rig.handlers.PictureMouseDown(Left, 0, 1.0f, 1.0f);
        rig.handlers.PictureMouseMove(Left, 0, 2.0f, 2.0f);
        rig.ClearRecords();

        if (plot) {
            rig.handlers.PlotCommand();
        } else {
            rig.handlers.GridToggle();
        }
        const auto lines = rig.plotArea.CallsOf(SurfaceCall::Line);
        QVERIFY(lines.size() >= 2);
        rig.CompareCrosshair(lines[0], lines[1], 2.0f, 2.0f);  // the erase comes first
        for (std::size_t i = 2; i < lines.size(); ++i) {
            QCOMPARE(lines[i].pen.drawMode, DrawMode::Copy);
        }
        for (const SurfaceRecord& dot : rig.plotArea.CallsOf(SurfaceCall::PSet)) {
            QCOMPARE(dot.pen.drawMode, DrawMode::Copy);
        }
        QCOMPARE(Q(rig.form.Caption()), QString("Kurvix"));

        rig.ClearRecords();
        rig.handlers.PictureMouseUp(Left, 0, 2.0f, 2.0f);
        QCOMPARE(rig.plotArea.DrawingCount(), 0);
    }

    // Before any plot the readout is in the default twips.
    void beforeAnyPlot() {
        FormRig rig;
        rig.handlers.PictureMouseDown(Left, 0, 1200.0f, 600.0f);
        rig.handlers.PictureMouseMove(Left, 0, 1215.0f, 615.0f);
        QCOMPARE(Q(rig.form.Caption()), QString("X: 1215  Y: 615"));
        const auto lines = rig.plotArea.CallsOf(SurfaceCall::Line);
        QCOMPARE(lines.size(), std::size_t{2});
        QCOMPARE(static_cast<float>(lines[0].d), 3836.25f);  // the full height in twips
        QCOMPARE(static_cast<float>(lines[1].c), 6768.0f);
    }
};

QTEST_APPLESS_MAIN(TestCrosshair)
#include "test_crosshair.moc"
