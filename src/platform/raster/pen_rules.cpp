/*
 * Small pure functions deciding where a pen's line lies and which of its steps are drawn.
 */
#include "platform/raster/pen_rules.h"

#include <cmath>

namespace kurvix::raster {

double SnapToBoundary(double pixels) {
    // Only upwards: 9.9995 becomes 10, while 10.0005 stays.
    const double boundary = std::ceil(pixels);
    return boundary - pixels < BoundaryTolerance ? boundary : pixels;
}

double PenCentreOffset(int width) {
    return width % 2 == 1 ? 0.5 : 0.0;
}

bool DrawsDotted(bool dottedStyle, int width) {
    return dottedStyle && width == 1;
}

bool DotOn(int step, int dotLength) {
    // With a dotLength of 2, steps 0 and 1 are on, 2 to 5 off.
    return (step / dotLength) % (DotsOn + DotsOff) < DotsOn;
}

}  // namespace kurvix::raster
