// "Plotta" in the plot area as a user sees it: the scale fitted to the curves,
// the curves and sample dots where the curve functions put them, the same picture
// when plotting again, and the arrow pointer afterwards.

#include <QCursor>
#include <QGuiApplication>
#include <QtTest>
#include <cmath>

#include "expected_plot.h"

using namespace window_test;

class TestWindowPlot : public WindowTest {
    Q_OBJECT

private slots:

    void PlotScalesTheAreaToTheCurves_data() { AddClientSizeRows(); }
    void PlotScalesTheAreaToTheCurves();
    void CurvesLieWhereTheFunctionsPutThem_data() { AddClientSizeRows(); }
    void CurvesLieWhereTheFunctionsPutThem();
    void SampleDotsAreFourPixelBlocksAtTheirPoints_data() { AddClientSizeRows(); }
    void SampleDotsAreFourPixelBlocksAtTheirPoints();
    void PlottingTwiceChangesNoPixel_data();
    void PlottingTwiceChangesNoPixel();
    void PointerIsTheArrowAfterPlotting();
};

// x from 0 to 4 across the area, the largest sampled value at the top and the
// smallest at the bottom, with one sample per pixel column.
void TestWindowPlot::PlotScalesTheAreaToTheCurves() {
    QFETCH(QSize, client);
    UseClientSize(*window_, client);
    window_->Plot();

    const int w = window_->PlotRect().width();
    const Scale scale = Scale::Of(window_->Picture());
    const YRange range = DefaultCurveRange(w);
    QCOMPARE(scale.left, 0.0);
    QCOMPARE(scale.width, 4.0);
    QCOMPARE(static_cast<float>(scale.top), static_cast<float>(range.hi));
    QCOMPARE(static_cast<float>(scale.height), static_cast<float>(range.lo - range.hi));
    // The top is curve 2 one step left of x = 4; the bottom the minimum of curve 1
    // near x = 0.74.
    QCOMPARE(static_cast<float>(scale.top), static_cast<float>(kurvix::Curve2(4.0 - 4.0 / w)));
    QVERIFY(scale.top + scale.height > -0.42 && scale.top + scale.height < -0.41);
}

void TestWindowPlot::CurvesLieWhereTheFunctionsPutThem() {
    QFETCH(QSize, client);
    UseClientSize(*window_, client);
    window_->Plot();

    const QImage image = window_->Persistent();
    QVERIFY(SamePixels(window_->Screen(), image));
    const ExpectedPlot plot(window_->Form().Handlers().State(), Scale::Of(window_->Picture()),
                            image.width(), image.height());
    const DotBlocks dots = FindDots(image, plot);

    // Only the two curve colours, each where its curve or one of its dots is.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = At(image, x, y);
            if (p == White) {
                continue;
            }
            QVERIFY2(p == Red || p == Green,
                     qPrintable(DescribeColour(p) + QStringLiteral(" at ") + Describe({x, y})));
            QVERIFY2(Explained(plot, dots, p, {x, y}),
                     qPrintable(DescribeColour(p) + QStringLiteral(" off its curve at ") +
                                Describe({x, y})));
        }
    }

    // Every column shows each curve where it runs inside the area: green, drawn
    // last, always; red unless the green curve or a green dot lies over it there.
    int redColumns = 0;
    for (int curve = 2; curve >= 1; --curve) {
        const QRgb colour = curve == 1 ? Red : Green;
        for (int c = 1; c < plot.Width() - 2; ++c) {
            const auto rows = plot.CoreRows(curve, c);
            if (!rows || rows->first < 0 || rows->second >= plot.Height()) {
                continue;  // clipped at the top or bottom edge
            }
            bool shown = false;
            bool covered = false;
            const auto green = plot.CoreRows(2, c);
            for (int r = rows->first - 1; r <= rows->second + 1; ++r) {
                if (r < 0 || r >= plot.Height()) {
                    continue;
                }
                shown = shown || At(image, c, r) == colour;
                covered = covered || dots.Covers(2, {c, r}) ||
                          (green && r >= green->first - 1 && r <= green->second + 1);
            }
            if (curve == 1 && !shown && covered) {
                continue;
            }
            QVERIFY2(shown, qPrintable(QStringLiteral("curve %1 missing in column %2, rows %3..%4")
                                           .arg(curve)
                                           .arg(c)
                                           .arg(rows->first)
                                           .arg(rows->second)));
            redColumns += curve == 1 ? 1 : 0;
        }
    }
    // Most of the red curve is visible, not only excused.
    QVERIFY(redColumns > plot.Width() / 2);
}

// 20 red and 15 green dots, 4 x 4 pixels, each centred on its sample; the five
// set-2 samples past its count are not drawn.
void TestWindowPlot::SampleDotsAreFourPixelBlocksAtTheirPoints() {
    QFETCH(QSize, client);
    UseClientSize(*window_, client);
    window_->Plot();

    const QImage image = window_->Persistent();
    const kurvix::PlotState& state = window_->Form().Handlers().State();
    QCOMPARE(state.SampleCount[1], std::int16_t{20});
    QCOMPARE(state.SampleCount[2], std::int16_t{15});
    const ExpectedPlot plot(state, Scale::Of(window_->Picture()), image.width(), image.height());
    const DotBlocks dots = FindDots(image, plot);
    QCOMPARE(dots.blocks[1].size(), std::size_t{20});
    QCOMPARE(dots.blocks[2].size(), std::size_t{15});

    int inside[3] = {0, 0, 0};
    for (int set = 1; set <= 2; ++set) {
        const QRgb own = set == 1 ? Red : Green;
        for (std::size_t i = 0; i < dots.blocks[set].size(); ++i) {
            const QRect block = dots.blocks[set][i];
            const QRect nominal = plot.NominalDot(plot.Samples(set)[i + 1]);
            if (!image.rect().contains(block) || !image.rect().contains(nominal)) {
                continue;  // partly clipped at an edge
            }
            ++inside[set];
            int ownPixels = 0;
            for (int y = block.top(); y <= block.bottom(); ++y) {
                for (int x = block.left(); x <= block.right(); ++x) {
                    const QRgb p = At(image, x, y);
                    ownPixels += p == own ? 1 : 0;
                    // Drawn later: set 2 over set 1, then the red and the green curve.
                    const bool coveredLater =
                        set == 1 ? p == Green && Explained(plot, dots, Green, {x, y})
                                 : p == Red && plot.NearCurve(1, x, y);
                    QVERIFY2(p == own || coveredLater,
                             qPrintable(QStringLiteral("set %1 dot %2 at %3: %4 at %5")
                                            .arg(set)
                                            .arg(i + 1)
                                            .arg(Describe(block.topLeft()), DescribeColour(p),
                                                 Describe({x, y}))));
                }
            }
            QVERIFY(ownPixels > 0);
        }
    }
    // Most dots lie inside the area with the default samples.
    QVERIFY(inside[1] >= 10);
    QVERIFY(inside[2] >= 8);

    // Set 2's points 16..20 exist but are not drawn: where one lies clear of the
    // curves and of the drawn dots, its place stays white.
    for (std::size_t i = 16; i <= 20; ++i) {
        const QRect nominal = plot.NominalDot(state.Samples2[i]);
        for (int y = nominal.top(); y <= nominal.bottom(); ++y) {
            for (int x = nominal.left(); x <= nominal.right(); ++x) {
                if (!image.rect().contains(x, y) || At(image, x, y) == White) {
                    continue;
                }
                QVERIFY2(Explained(plot, dots, At(image, x, y), {x, y}),
                         qPrintable(QStringLiteral("undrawn sample %1 shows at %2")
                                        .arg(i)
                                        .arg(Describe({x, y}))));
            }
        }
    }
}

void TestWindowPlot::PlottingTwiceChangesNoPixel_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("gridOn");
    QTest::newRow("start size") << StartClient << false;
    QTest::newRow("start size, grid on") << StartClient << true;
    QTest::newRow("larger") << QSize(720, 500) << false;
}

void TestWindowPlot::PlottingTwiceChangesNoPixel() {
    QFETCH(QSize, client);
    QFETCH(bool, gridOn);
    UseClientSize(*window_, client);
    if (gridOn) {
        window_->ToggleGrid();
    }
    window_->Plot();
    const QImage once = window_->WindowGrab();
    const QImage screen = window_->Screen();
    const QImage persistent = window_->Persistent();
    QVERIFY(Count(persistent, Red) > 0);

    window_->Plot();
    QVERIFY(SamePixels(window_->WindowGrab(), once));
    QVERIFY(BitIdentical(window_->Screen(), screen));
    QVERIFY(BitIdentical(window_->Persistent(), persistent));
    // A third time, after a repaint of the whole window, too.
    window_->Form().update();
    Window::Settle();
    window_->Plot();
    QVERIFY(SamePixels(window_->WindowGrab(), once));
}

void TestWindowPlot::PointerIsTheArrowAfterPlotting() {
    window_->Plot();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QCOMPARE(window_->Form().cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(window_->Picture().cursor().shape(), Qt::ArrowCursor);
    window_->ToggleGrid();
    window_->Plot();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

QTEST_MAIN(TestWindowPlot)
#include "test_window_plot.moc"
