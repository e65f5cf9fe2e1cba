/*
 * Finds the point nearest a position through a k-d tree held in one array of indices: the middle
 * of a range is a node, the halves beside it its subtrees. Search must halve ranges and alternate
 * axes just as Build did, starting from the whole array and x. The points are not copied, so their
 * storage must outlive the index unchanged.
 */
#include "data/point_index.h"

#include <algorithm>
#include <cmath>

namespace kurvix {

namespace {

double Along(const SamplePoint& point, int axis) {
    return axis == 0 ? point.x : point.y;
}

}  // namespace

PointIndex::PointIndex(std::span<const SamplePoint> points) : points_(points) {
    order_.reserve(points.size());
    for (std::size_t i = 0; i < points.size() && i <= UINT32_MAX; ++i) {
        // A NaN would break the strict ordering nth_element needs.
        if (std::isfinite(points[i].x) && std::isfinite(points[i].y)) {
            order_.push_back(static_cast<std::uint32_t>(i));
        }
    }
    Build(0, order_.size(), 0);
}

void PointIndex::Build(std::size_t begin, std::size_t end, int axis) {
    // A loop on the larger half keeps the recursion's depth at log N.
    while (end - begin > 1) {
        // Five entries, 0 to 4, put the node at 2, with 0 and 1 before it and 3 and 4 after.
        const std::size_t middle = begin + (end - begin) / 2;
        std::nth_element(order_.begin() + static_cast<std::ptrdiff_t>(begin),
                         order_.begin() + static_cast<std::ptrdiff_t>(middle),
                         order_.begin() + static_cast<std::ptrdiff_t>(end),
                         [&](std::uint32_t a, std::uint32_t b) {
                             return Along(points_[a], axis) < Along(points_[b], axis);
                         });
        Build(begin, middle, 1 - axis);
        begin = middle + 1;
        axis = 1 - axis;
    }
}

void PointIndex::Search(std::size_t begin, std::size_t end, int axis, double x, double y,
                        double scaleX, double scaleY, double& best,
                        std::optional<std::size_t>& found) const {
    while (begin < end) {
        const std::size_t middle = begin + (end - begin) / 2;
        const SamplePoint& point = points_[order_[middle]];
        const double distance = std::hypot((point.x - x) * scaleX, (point.y - y) * scaleY);
        // Equal distances go to the lowest index, whatever the tree's order; a point exactly at
        // the radius is not found.
        if (distance < best || (distance == best && found && order_[middle] < *found)) {
            best = distance;
            found = order_[middle];
        }
        const double offset = axis == 0 ? (x - point.x) * scaleX : (y - point.y) * scaleY;
        // The near side first; the far side only where it can hold a nearer point.
        if (offset < 0.0) {
            Search(begin, middle, 1 - axis, x, y, scaleX, scaleY, best, found);
            begin = middle + 1;
        } else {
            Search(middle + 1, end, 1 - axis, x, y, scaleX, scaleY, best, found);
            end = middle;
        }
        // No point across the cut is nearer than the offset. With best at 3, an offset of 5 ends
        // the search, while 3 goes on, as a tie may have a lower index.
        if (std::abs(offset) > best) {
            return;
        }
        axis = 1 - axis;
    }
}

std::optional<std::size_t> PointIndex::Nearest(double x, double y, double scaleX, double scaleY,
                                               double radius) const {
    double best = radius;
    std::optional<std::size_t> found;
    // A negative scale would flip the offset's sign, and Search could then skip the near side.
    Search(0, order_.size(), 0, x, y, std::abs(scaleX), std::abs(scaleY), best, found);
    return found;
}

}  // namespace kurvix
