/*
 * Converts pixel positions to an area's coordinates, and rounds a place given in twips to whole
 * pixels. The setters store the pixel size, the twips per pixel or the mode, then Follow derives
 * the edges from them; a user scale sets the edges itself and Follow leaves them alone.
 */
#include "platform/raster/coordinate_map.h"

#include <algorithm>
#include <cmath>

namespace kurvix {

namespace {

constexpr double kTwipsPerInch = 1440.0;
double FromPixel(double pixel, double origin, double extent, int pixels) {
    if (pixels <= 0) {
        return origin;
    }
    return origin + pixel / pixels * extent;
}

// Far beyond any screen, small enough for an image to be attempted.
constexpr int MaxSide = 16384;
constexpr int MaxPosition = 1 << 20;

int TwipsToPixels(double twips, double twipsPerPixel, int lowest, int highest) {
    const double pixels = std::round(twips / twipsPerPixel);
    // NaN, as from 0 / 0, passes through clamp and has no defined conversion to int, so it is
    // caught first.
    if (std::isnan(pixels)) {
        return std::clamp(0, lowest, highest);
    }
    // Clamped while still a double, since converting an out-of-range value to int is undefined.
    // 3000 twips at 15 per pixel give 200.
    return static_cast<int>(
        std::clamp(pixels, static_cast<double>(lowest), static_cast<double>(highest)));
}

}  // namespace

PixelRect PlaceInPixels(float left, float top, float width, float height, double twipsPerPixelX,
                        double twipsPerPixelY) {
    // A position may be negative, a size may not: a negative width becomes 0.
    return PixelRect{
        TwipsToPixels(static_cast<double>(left), twipsPerPixelX, -MaxPosition, MaxPosition),
        TwipsToPixels(static_cast<double>(top), twipsPerPixelY, -MaxPosition, MaxPosition),
        TwipsToPixels(static_cast<double>(width), twipsPerPixelX, 0, MaxSide),
        TwipsToPixels(static_cast<double>(height), twipsPerPixelY, 0, MaxSide)};
}

double CoordinateMap::TwipsPerPixel(double logicalDpi) {
    // At 120 dpi this gives 12; zero or less falls back to 15, the value at 96.
    return logicalDpi > 0.0 ? kTwipsPerInch / logicalDpi : 15.0;
}

void CoordinateMap::SetTwipsPerPixel(double horizontal, double vertical) {
    twipsPerPixelX_ = horizontal > 0.0 ? horizontal : 15.0;
    twipsPerPixelY_ = vertical > 0.0 ? vertical : 15.0;
    Follow();
}

void CoordinateMap::SetPixelSize(int width, int height) {
    pixelWidth_ = width > 0 ? width : 0;
    pixelHeight_ = height > 0 ? height : 0;
    Follow();
}

void CoordinateMap::SetPixelMode() {
    mode_ = Mode::Pixels;
    Follow();
}

void CoordinateMap::SetUserScale(double x1, double y1, double x2, double y2) {
    mode_ = Mode::User;
    left_ = x1;
    top_ = y1;
    // Negative when x2 is less than x1, which mirrors the axis; zero makes ToPixelX return NaN.
    width_ = x2 - x1;
    height_ = y2 - y1;
}

void CoordinateMap::Follow() {
    switch (mode_) {
        case Mode::Twips:
            left_ = 0.0;
            top_ = 0.0;
            width_ = pixelWidth_ * twipsPerPixelX_;
            height_ = pixelHeight_ * twipsPerPixelY_;
            break;
        case Mode::Pixels:
            left_ = 0.0;
            top_ = 0.0;
            width_ = pixelWidth_;
            height_ = pixelHeight_;
            break;
        case Mode::User:
            break;
    }
}

double CoordinateMap::FromPixelX(double px) const {
    return FromPixel(px, left_, width_, pixelWidth_);
}

double CoordinateMap::FromPixelY(double py) const {
    return FromPixel(py, top_, height_, pixelHeight_);
}

}  // namespace kurvix
