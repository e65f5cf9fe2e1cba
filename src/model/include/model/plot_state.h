#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/colour.h"

namespace kurvix {

// Counts and indices are 16-bit, as everywhere in the plot settings.
using Count = std::int16_t;

struct SamplePoint {
    double x = 0.0;
    double y = 0.0;
};

// Indices 0 to 300; index 0 is never used, so a set holds at most 300 points.
constexpr int SampleSetSize = 301;
constexpr Count MaxSamples = SampleSetSize - 1;
using SampleSet = std::array<SamplePoint, SampleSetSize>;

// Per-curve and per-set tables: indices 1 to 3 are curves, 1 and 2 sample sets;
// index 0 and 4 to 6 exist and are never read.
constexpr int CurveTableSize = 7;

// The crosshair position meaning "no crosshair drawn since the press".
constexpr float NoCross = -999999.0f;

// Every plot setting and datum. The main window holds exactly one.
struct PlotState {
    float CrossX = 0.0f;
    float CrossY = 0.0f;
    double XMin = 0.0;
    double XMax = 0.0;
    // YMin == YMax == 0 means: find the y range from the visible curves.
    double YMin = 0.0;
    double YMax = 0.0;
    SampleSet Samples1{};
    SampleSet Samples2{};
    std::array<Count, CurveTableSize> SampleCount{};
    std::array<bool, CurveTableSize> CurveVisible{};
    std::array<Colour, CurveTableSize> CurveColor{};
    Colour TickColor{};
    Colour GridColor{};
    Colour CrosshairColor{};
    Count XDivisions = 0;
    Count YDivisions = 0;
    std::string XTitle;
    std::string YTitle;
    std::string GraphTitle;
    // Widest y-axis label printed so far, in twips. Only ever grows.
    float MaxYLabelWidth = 0.0f;
};

}  // namespace kurvix
