#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/plot_state.h"

namespace kurvix {

// The points of a series in a k-d tree, to find the one nearest a position in
// O(log N) on the whole: nearest on the screen, where an x unit and a y unit are
// of different lengths, which the tree allows as its cuts are along the axes.
// Points with a coordinate that is not finite are left out.
class PointIndex {
public:
    explicit PointIndex(std::span<const SamplePoint> points);

    // The index of the point nearest (x, y) with distances measured as
    // hypot(dx * scaleX, dy * scaleY), within `radius`; nothing when none is.
    std::optional<std::size_t> Nearest(double x, double y, double scaleX, double scaleY,
                                       double radius) const;

private:
    void Build(std::size_t begin, std::size_t end, int axis);
    void Search(std::size_t begin, std::size_t end, int axis, double x, double y, double scaleX,
                double scaleY, double& best, std::optional<std::size_t>& found) const;

    std::span<const SamplePoint> points_;
    // The points' indices, each range's median at its middle, split by x then y.
    std::vector<std::uint32_t> order_;
};

}  // namespace kurvix
