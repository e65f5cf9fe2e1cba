/*
 * Resets a PlotState to its opening values, then fills its two sample sets with random points
 * scattered around Curve1 and Curve2. GenerateSamples takes the x range and the point count from
 * the state, so StartUp sets these and clears both sets before calling it.
 */
#include "model/startup.h"

#include <algorithm>

#include "model/curves.h"

namespace kurvix {

void StartUp(PlotState& state, RandomSource& random) {
    state.CrossX = 0.0f;
    state.CrossY = 0.0f;
    state.XMin = 0.0;
    state.XMax = 4.0;
    state.YMin = 0.0;
    state.YMax = 0.0;
    state.Samples1 = SampleSet{};
    state.Samples2 = SampleSet{};

    state.SampleCount.fill(0);
    state.SampleCount[1] = 20;
    state.SampleCount[2] = 15;

    state.CurveVisible.fill(false);
    state.CurveVisible[1] = true;
    state.CurveVisible[2] = true;
    state.CurveVisible[3] = false;

    state.CurveColor.fill(Rgb(0, 0, 0));
    state.CurveColor[1] = Rgb(255, 0, 0);
    state.CurveColor[2] = Rgb(0, 255, 0);
    state.CurveColor[3] = Rgb(255, 0, 0);

    state.TickColor = Rgb(0, 0, 0);
    state.GridColor = Rgb(80, 80, 80);
    state.CrosshairColor = Rgb(255, 255, 0);
    state.XDivisions = 5;
    state.YDivisions = 6;
    state.XTitle = "X Axel Titel";
    state.YTitle = "Y Axel Titel";
    state.GraphTitle = "Graph's Rubrik";
    state.MaxYLabelWidth = 0.0f;

    GenerateSamples(state, random);
}

void GenerateSamples(PlotState& state, RandomSource& random) {
    const double span = state.XMax - state.XMin;
    // One loop fills both sets; the sets hold no more than MaxSamples points.
    const int count = std::clamp<int>(state.SampleCount[1], 0, MaxSamples);
    // Points are numbered from 1, so slot 0 is left untouched, and a set needs a slot at index
    // MaxSamples.
    for (int i = 1; i <= count; ++i) {
        SamplePoint& p1 = state.Samples1[static_cast<std::size_t>(i)];
        SamplePoint& p2 = state.Samples2[static_cast<std::size_t>(i)];
        p1.x = static_cast<double>(random.NextUniform()) * span;
        // The offset centres the noise on the curve: a draw of 0.5 lands on it, 0.75 gives 0.6 -
        // 0.4 = 0.2 above. The second set scatters wider, 0.25 above for that draw.
        p1.y = static_cast<double>(random.NextUniform()) * 0.8 + Curve1(p1.x) - 0.4;
        p2.x = static_cast<double>(random.NextUniform()) * span;
        p2.y = static_cast<double>(random.NextUniform()) + Curve2(p2.x) - 0.5;
    }
}

}  // namespace kurvix
