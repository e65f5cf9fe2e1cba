#pragma once

#include <cmath>

namespace kurvix::bench {

// The plot widths every benchmark runs at: the start window's plot area grown to a
// common laptop width and to a 4K screen.
inline constexpr int PlotWidths[] = {564, 1920, 3840};

// Iterations of a cold case per run: each uses a window size of its own.
inline constexpr int ColdIterations = 20;

// Plot-width offsets 1, -1, 2, -2, ...: a size not used before at every step, for
// the cold cases, which must find nothing of that size warmed (fonts included).
class FreshSizes {
public:
    int NextOffset() {
        ++step_;
        return (step_ % 2 == 1 ? 1 : -1) * ((step_ + 1) / 2);
    }

private:
    int step_ = 0;
};

// A window whose plot area is `plotWidth` pixels wide, with the aspect of the start
// window (client area 564 x 341 px, plot area 80 % x 75 % of it).
struct WindowGeometry {
    int plotWidth = 0;
    int plotHeight = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    // Plot area's top-left corner in the client area.
    int plotLeft = 0;
    int plotTop = 0;
    // Window font as the layout sets it: outer width in twips / 800, at 15 twips per
    // pixel and with no frame (offscreen).
    double fontPoints = 0.0;
};

inline WindowGeometry GeometryForPlotWidth(int plotWidth) {
    constexpr double StartClientWidth = 564.0;
    constexpr double StartClientHeight = 341.0;
    const double clientWidth = plotWidth / 0.8;
    const double clientHeight = clientWidth * StartClientHeight / StartClientWidth;
    WindowGeometry g;
    g.plotWidth = plotWidth;
    g.clientWidth = static_cast<int>(std::lround(clientWidth));
    g.clientHeight = static_cast<int>(std::lround(clientHeight));
    g.plotHeight = static_cast<int>(std::lround(clientHeight * 0.75));
    g.plotLeft = static_cast<int>(std::lround(clientWidth * 0.15));
    g.plotTop = static_cast<int>(std::lround(clientHeight * 0.1));
    g.fontPoints = clientWidth * 15.0 / 800.0;
    return g;
}

}  // namespace kurvix::bench
