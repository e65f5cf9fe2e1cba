#pragma once

// Where the grid of a plot area goes, in pixels, computed from the scale the area
// reports.

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "window_driver.h"

namespace window_test {

// Where the grid of a plot area of w x h pixels goes, in pixel positions: the
// grid lines at the label positions after the left and top edges, the tick marks
// at every fifth of an interval.
class ExpectedGrid {
public:
    ExpectedGrid(const Scale& scale, int w, int h) : w_(w), h_(h) {
        const float sx = static_cast<float>(scale.width) / 4.0f;
        const float sy = static_cast<float>(scale.height) / 5.0f;
        for (int k = 1; k <= 4; ++k) {
            columns_.push_back(Pixel(scale.PixelX(
                static_cast<double>(static_cast<float>(scale.left) + sx * static_cast<float>(k)),
                w)));
        }
        for (int k = 1; k <= 5; ++k) {
            rows_.push_back(Pixel(scale.PixelY(
                static_cast<double>(static_cast<float>(scale.top) + sy * static_cast<float>(k)),
                h)));
        }
        for (int k = 1; k <= 20; ++k) {
            tickColumns_.push_back(
                Pixel(scale.PixelX(static_cast<double>(static_cast<float>(scale.left) +
                                                       sx / 5.0f * static_cast<float>(k)),
                                   w)));
        }
        for (int k = 1; k <= 25; ++k) {
            tickRows_.push_back(
                Pixel(scale.PixelY(static_cast<double>(static_cast<float>(scale.top) +
                                                       sy / 5.0f * static_cast<float>(k)),
                                   h)));
        }
    }

    // The pixel a position falls in.
    static int Pixel(double position) { return static_cast<int>(std::floor(position)); }

    // Within a pixel of a grid line; the last line lies on the right (bottom) edge.
    bool OnColumn(int x) const { return Near(columns_, x); }
    bool OnRow(int y) const { return Near(rows_, y); }
    // The three inner vertical and four inner horizontal lines.
    std::vector<int> InnerColumns() const { return {columns_.begin(), columns_.end() - 1}; }
    std::vector<int> InnerRows() const { return {rows_.begin(), rows_.end() - 1}; }
    const std::vector<int>& TickColumns() const { return tickColumns_; }
    const std::vector<int>& TickRows() const { return tickRows_; }

    // Tick lengths: a fiftieth of the area's extent.
    int TickHeight() const { return h_ / 50; }
    int TickWidth() const { return w_ / 50; }
    bool InBottomStrip(int y) const { return y >= h_ - TickHeight() - 2; }
    bool InLeftStrip(int x) const { return x <= TickWidth() + 1; }

private:
    static bool Near(const std::vector<int>& lines, int at) {
        for (const int line : lines) {
            if (std::abs(at - line) <= 1) {
                return true;
            }
        }
        return false;
    }

    int w_;
    int h_;
    std::vector<int> columns_;
    std::vector<int> rows_;
    std::vector<int> tickColumns_;
    std::vector<int> tickRows_;
};

// Runs of neighbouring positions: one tick mark each.
inline std::vector<std::pair<int, int>> Runs(const std::vector<int>& sortedPositions) {
    std::vector<std::pair<int, int>> runs;
    for (const int p : sortedPositions) {
        if (!runs.empty() && runs.back().second + 1 == p) {
            runs.back().second = p;
        } else {
            runs.emplace_back(p, p);
        }
    }
    return runs;
}

}  // namespace window_test
