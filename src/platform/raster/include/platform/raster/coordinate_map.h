#pragma once

#include <limits>

namespace kurvix {

// A place in whole logical pixels.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// A plot area's place and size given in twips, as the whole pixels it takes:
// rounded, far beyond any screen clamped, small enough for an image to be tried.
PixelRect PlaceInPixels(float left, float top, float width, float height, double twipsPerPixelX,
                        double twipsPerPixelY);

// The plot area's coordinate system: how its current coordinates (twips, pixels or
// a user scale) map onto its logical pixels and back. All in double.
//
// x maps to pixels as (x - Left) / Width * pixelWidth, so the left edge is pixel
// position 0 and the right edge pixelWidth, just past the last pixel; y likewise.
// Twips and pixel coordinates follow the area's size; a user scale keeps its edges
// and stretches over the new size.
class CoordinateMap {
public:
    enum class Mode { Twips, Pixels, User };

    // Twips per pixel for a screen of the given logical dots per inch (15 at 96).
    static double TwipsPerPixel(double logicalDpi);

    void SetTwipsPerPixel(double horizontal, double vertical);
    void SetPixelSize(int width, int height);
    void SetPixelMode();
    // The left, top, right and bottom edges.
    void SetUserScale(double x1, double y1, double x2, double y2);

    int PixelWidth() const { return pixelWidth_; }
    int PixelHeight() const { return pixelHeight_; }
    double TwipsPerPixelX() const { return twipsPerPixelX_; }
    double TwipsPerPixelY() const { return twipsPerPixelY_; }

    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }

    // NaN, which draws nothing, when the scale or the area has no extent. Inline:
    // every end of every line goes through here.
    double ToPixelX(double x) const { return ToPixel(x, left_, width_, pixelWidth_); }
    double ToPixelY(double y) const { return ToPixel(y, top_, height_, pixelHeight_); }
    // The edge's coordinate when the area has no extent.
    double FromPixelX(double px) const;
    double FromPixelY(double py) const;

private:
    static double ToPixel(double value, double origin, double extent, int pixels) {
        if (extent == 0.0 || pixels <= 0) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        return (value - origin) / extent * pixels;
    }
    void Follow();

    Mode mode_ = Mode::Twips;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    double twipsPerPixelX_ = 15.0;
    double twipsPerPixelY_ = 15.0;
    double left_ = 0.0;
    double top_ = 0.0;
    double width_ = 0.0;
    double height_ = 0.0;
};

}  // namespace kurvix
