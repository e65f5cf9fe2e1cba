// Builds the platform's toolkit-free parts (the raster routines, pixel geometry,
// dirty strips, the coordinate map, the display check) with nothing but the
// standard library and their own system libraries, and checks that they work
// there.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/display/display_probes.h"
#include "platform/raster/coordinate_map.h"
#include "platform/raster/pixel_geometry.h"

int main() {
    kurvix::CoordinateMap map;
    map.SetPixelSize(400, 300);
    map.SetUserScale(0.0, 20.0, 4.0, -1.0);
    const kurvix::PixelRect place =
        kurvix::PlaceInPixels(1269.0f, 511.5f, 6768.0f, 3836.25f, 15.0, 15.0);
    const kurvix::raster::PixelBox box{0, 0, 9, 9};
    const std::string line = kurvix::NoDisplayLine("DISPLAY is not set");
    const bool ok = map.ToPixelX(2.0) == 200.0 &&
                    std::isnan(kurvix::CoordinateMap().ToPixelX(1.0)) && place.left == 85 &&
                    place.width == 451 && box.Area() == 100 &&
                    line.starts_with("kurvix: no display found (DISPLAY is not set)");
    std::puts(ok ? "1 passed, 0 failed" : "0 passed, 1 failed");
    return ok ? 0 : 1;
}
