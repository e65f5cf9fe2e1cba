/*
 * Checks the state that StartUp leaves and the two noisy sample sets that it, or GenerateSamples
 * on its own, fills. Random numbers come in through RandomSource, so a scripted source makes a
 * point computable by hand: four draws give x and noise for set 1, then for set 2. StartUp itself
 * uses 80 draws, so tests that call GenerateSamples afterwards first set the draw counter back to
 * 0.
 */
#include <QtTest>

#include <cmath>
#include <vector>

#include "model/curves.h"
#include "model/startup.h"

using namespace kurvix;

namespace {

// Returns 0.01, 0.02, 0.03 ... and counts the draws.
class ScriptedRandom final : public RandomSource {
public:
    float NextUniform() override {
        ++draws;
        // Draw 99 gives 0.99 and draw 100 wraps to 0.00, which keeps the value in [0, 1) however
        // many draws a test takes.
        return static_cast<float>(draws % 100) / 100.0f;
    }
    int draws = 0;
};

}  // namespace

class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    void defaults() {
        PlotState state;
        ScriptedRandom random;
        StartUp(state, random);

        QCOMPARE(state.CrossX, 0.0f);
        QCOMPARE(state.CrossY, 0.0f);
        QCOMPARE(state.XMin, 0.0);
        QCOMPARE(state.XMax, 4.0);
        // Both y limits at 0 make ScaleToCurves search the curves for the range.
        QCOMPARE(state.YMin, 0.0);
        QCOMPARE(state.YMax, 0.0);
        // Index 0 is spare, so curve 1 has 20 points and curve 2 has 15. The 15 does not limit the
        // filling, which makes 20 points in both sets.
        const std::array<Count, CurveTableSize> counts{0, 20, 15, 0, 0, 0, 0};
        QCOMPARE(state.SampleCount, counts);
        const std::array<bool, CurveTableSize> visible{false, true,  true, false,
                                                       false, false, false};
        QCOMPARE(state.CurveVisible, visible);
        const Colour black = Rgb(0, 0, 0);
        const std::array<Colour, CurveTableSize> colours{
            black, Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(255, 0, 0), black, black, black};
        QVERIFY(state.CurveColor == colours);
        QVERIFY(state.TickColor == Rgb(0, 0, 0));
        QVERIFY(state.GridColor == Rgb(80, 80, 80));
        QVERIFY(state.CrosshairColor == Rgb(255, 255, 0));
        QCOMPARE(state.XDivisions, Count{5});
        QCOMPARE(state.YDivisions, Count{6});
        QCOMPARE(state.XTitle, std::string("X Axel Titel"));
        QCOMPARE(state.YTitle, std::string("Y Axel Titel"));
        QCOMPARE(state.GraphTitle, std::string("Graph's Rubrik"));
        QCOMPARE(state.MaxYLabelWidth, 0.0f);
    }

    // Four draws per point, in the order x1, noise1, x2, noise2; both sets are
    // filled by one loop bounded by SampleCount[1]. Every point gets the draws
    // 0.25, 0.75, 0.5, 0.25: set 1 at x = 1 with noise +0.2, set 2 at x = 2 with
    // noise -0.25, against the curves' values there to six decimals.
    void drawOrderWithScriptedSource() {
        // x is the draw times 4, and the noise is (draw - 0.5) times the band's width: 0.25 * 4 =
        // 1 and (0.75 - 0.5) * 0.8 = +0.2 for set 1, 0.5 * 4 = 2 and (0.25 - 0.5) * 1.0 = -0.25
        // for set 2. These fractions are exact in binary, so the draws carry no rounding.
        class Cycle final : public RandomSource {
        public:
            float NextUniform() override {
                constexpr float Draws[] = {0.25f, 0.75f, 0.5f, 0.25f};
                return Draws[count++ % 4];
            }
            int count = 0;
        };
        PlotState state;
        Cycle random;
        StartUp(state, random);
        // 20 points times 4 draws. A separate loop for set 2 bounded by SampleCount[2] would give
        // 20 * 2 + 15 * 2 = 70.
        QCOMPARE(random.count, 80);
        for (std::size_t i = 1; i <= 20; ++i) {
            QCOMPARE(state.Samples1[i].x, 1.0);
            // The tolerance covers the curve value's rounding to six decimals, at most 0.0000005.
            QVERIFY(std::fabs(state.Samples1[i].y - (0.722587 + 0.2)) < 1e-6);
            QCOMPARE(state.Samples2[i].x, 2.0);
            QVERIFY(std::fabs(state.Samples2[i].y - (4.100546 - 0.25)) < 1e-6);
        }
    }

    // Successive points take successive draws.
    void pointsTakeTheDrawsInTurn() {
        PlotState state;
        ScriptedRandom random;
        StartUp(state, random);
        // Point 2's x draws are the 5th and 7th: 0.05 and 0.07 of the x range.
        QVERIFY(std::fabs(state.Samples1[2].x - 0.2) < 1e-6);
        // 0.05 * 4 = 0.2 and 0.07 * 4 = 0.28; draws 6 and 8 are the noise.
        QVERIFY(std::fabs(state.Samples2[2].x - 0.28) < 1e-6);
        // Point 20 takes draw 79 for this x: 0.79 * 4 = 3.16.
        QVERIFY(state.Samples2[20].x != 0.0);  // set 2 holds 20 points; 15 are drawn
    }

    void unusedEntriesStayZero() {
        PlotState state;
        ScriptedRandom random;
        StartUp(state, random);
        // The 20 points fill entries 1 to 20, so entry 0 and those from 21 on must keep their
        // zeros.
        for (const SampleSet* set : {&state.Samples1, &state.Samples2}) {
            QCOMPARE((*set)[0].x, 0.0);
            QCOMPARE((*set)[0].y, 0.0);
            for (std::size_t i = 21; i < SampleSetSize; ++i) {
                QCOMPARE((*set)[i].x, 0.0);
                QCOMPARE((*set)[i].y, 0.0);
            }
        }
    }

    // The sample x is r * (XMax - XMin), not shifted by XMin.
    void sampleXIsNotShiftedByXMin() {
        PlotState state;
        ScriptedRandom random;
        StartUp(state, random);
        state.XMin = 1.0;
        state.XMax = 3.0;
        random.draws = 0;
        GenerateSamples(state, random);
        // 0.01 * (3 - 1) = 0.02, where a shifted x would be 1.02. The factor is 0.01f widened to
        // double, because the double literal 0.01 differs from it by more than QCOMPARE tolerates.
        QCOMPARE(state.Samples1[1].x, static_cast<double>(0.01f) * 2.0);
    }

    void oversizedCountIsBoundedByTheTable() {
        PlotState state;
        ScriptedRandom random;
        StartUp(state, random);
        // 1000 points would take 4000 draws and run past the sample sets, so the loop must stop at
        // the last entry as well as at the count.
        state.SampleCount[1] = 1000;
        random.draws = 0;
        GenerateSamples(state, random);
        // Points 1 to 300: four draws each, none for a point past the table.
        QCOMPARE(random.draws, 4 * 300);
    }

    // Draws in [0, 1) put the noise in [-0.4, 0.4) for set 1 and [-0.5, 0.5) for set 2, hence the
    // strict upper bounds. Subtracting the curve's value at the point's own x recovers the noise
    // from y.
    void realGeneratorStaysInNoiseBands() {
        PlotState state;
        DefaultRandomSource random;
        StartUp(state, random);
        for (std::size_t i = 1; i <= 20; ++i) {
            const SamplePoint p1 = state.Samples1[i];
            const SamplePoint p2 = state.Samples2[i];
            QVERIFY(p1.x >= 0.0 && p1.x < 4.0);
            QVERIFY(p2.x >= 0.0 && p2.x < 4.0);
            QVERIFY(p1.y - Curve1(p1.x) >= -0.4 && p1.y - Curve1(p1.x) < 0.4);
            QVERIFY(p2.y - Curve2(p2.x) >= -0.5 && p2.y - Curve2(p2.x) < 0.5);
        }
    }

    void defaultGeneratorIsDeterministicAndBelowOne() {
        DefaultRandomSource a;
        DefaultRandomSource b;
        for (int i = 0; i < 100000; ++i) {
            // Two new sources must run in step. The strict upper bound matters because a value
            // just under 1 can round up to 1.0f when narrowed to float, and a sample's x would
            // then reach the end of its range.
            const float va = a.NextUniform();
            QCOMPARE(va, b.NextUniform());
            QVERIFY(va >= 0.0f && va < 1.0f);
        }
    }
};

QTEST_APPLESS_MAIN(TestStartUp)
#include "test_startup.moc"
