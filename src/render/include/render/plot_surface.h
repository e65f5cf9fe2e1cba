#pragma once

#include <cstdint>
#include <string_view>

#include "model/colour.h"
#include "model/plot_state.h"
#include "model/scale_to_curves.h"

namespace kurvix {

enum class DrawStyle : std::int16_t { Solid = 0, Dotted = 2 };

// Copy writes the pen colour; Xor combines it by exclusive-or with the pixels
// underneath, so that drawing the same thing twice restores them.
enum class DrawMode : std::int16_t { Xor = 7, Copy = 13 };

// Mouse button codes: for a press or release the button that changed, for a move
// the set of buttons held.
namespace MouseButton {
constexpr std::int16_t Left = 1;
constexpr std::int16_t Right = 2;
constexpr std::int16_t Middle = 4;
// A mouse's side buttons, which browse back and forward.
constexpr std::int16_t Back = 8;
constexpr std::int16_t Forward = 16;
}  // namespace MouseButton

// Shift-key codes that accompany mouse events.
namespace ShiftKey {
constexpr std::int16_t Shift = 1;
constexpr std::int16_t Ctrl = 2;
constexpr std::int16_t Alt = 4;
}  // namespace ShiftKey

// The plot area's events. Positions are in the area's current coordinates.
class PlotAreaEvents {
public:
    // Raised after a repaint while the area draws to its screen layer.
    virtual void PicturePaint() = 0;
    virtual void PictureMouseDown(std::int16_t button, std::int16_t shift, float x, float y) = 0;
    virtual void PictureMouseMove(std::int16_t buttons, std::int16_t shift, float x, float y) = 0;
    virtual void PictureMouseUp(std::int16_t button, std::int16_t shift, float x, float y) = 0;
    // The wheel turned by `notches` (whole ones for a mouse wheel's clicks,
    // fractions for a touchpad's small steps; positive away from the user) with the
    // pointer at (x, y). Nothing by default.
    virtual void PictureWheel(double /*notches*/, std::int16_t /*shift*/, float /*x*/,
                              float /*y*/) {}
    // The second press of a double click, which is a press like any other unless
    // the handler says otherwise.
    virtual void PictureDoubleClick(std::int16_t button, std::int16_t shift, float x, float y) {
        PictureMouseDown(button, shift, x, y);
    }

protected:
    ~PlotAreaEvents() = default;
};

// The plot area: a drawing surface with user coordinates and two layers, a
// persistent image shown again on every repaint and a screen layer that a repaint
// discards.
//
// Coordinates: at start, twips from the top-left corner with y growing downwards.
// SetScaleModePixels() makes them pixels; Scale() sets arbitrary user coordinates.
class PlotSurface : public ScaleTarget {
public:
    virtual ~PlotSurface() = default;

    virtual void SetScaleModePixels() = 0;
    // Scale(x1, y1, x2, y2), inherited: the left, top, right, bottom edges.
    virtual float ScaleLeft() const = 0;
    virtual float ScaleTop() const = 0;
    virtual float ScaleWidth() const = 0;
    virtual float ScaleHeight() const = 0;

    // Place and outer size in the window, in twips.
    virtual float Left() const = 0;
    virtual float Top() const = 0;
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    virtual void Move(float left, float top, float width, float height) = 0;

    // Drawing with the pen. Line and LineTo leave the current point at (x2, y2);
    // PSet draws one dot DrawWidth pixels wide and moves the current point there.
    virtual void Line(float x1, float y1, float x2, float y2) = 0;
    virtual void LineTo(float x2, float y2) = 0;
    virtual void PSet(float x, float y) = 0;
    // CurrentX, CurrentY.
    virtual void SetCurrentPoint(float x, float y) = 0;
    // Text in the pen's colour and the window's font at `points`, the top-left
    // corner of its line at (x, y), into the layer AutoRedraw chooses. Measured as
    // the window measures its own text.
    virtual void PrintText(float x, float y, std::string_view text, float points) = 0;

    // Where a position lands on the surface's pixels, before a line's end or a
    // dot is rounded down to one; a surface without pixels (a vector picture)
    // counts four to a pixel of its size.
    virtual double DeviceX(float x) const = 0;
    virtual double DeviceY(float y) const = 0;

    virtual void SetForeColor(Colour colour) = 0;
    virtual Colour ForeColor() const = 0;
    virtual void SetDrawWidth(std::int16_t pixels) = 0;
    virtual std::int16_t DrawWidth() const = 0;
    virtual void SetDrawStyle(DrawStyle style) = 0;
    virtual DrawStyle GetDrawStyle() const = 0;
    virtual void SetDrawMode(DrawMode mode) = 0;
    virtual DrawMode GetDrawMode() const = 0;

    // True: drawing goes into the persistent image (and shows). False: to the
    // screen only. Switching leaves the persistent image unchanged.
    virtual void SetAutoRedraw(bool persistent) = 0;
    virtual bool AutoRedraw() const = 0;

    // Repaints at once: shows the persistent image, then raises PicturePaint while
    // AutoRedraw is false.
    virtual void Refresh() = 0;
    // Erases the drawing to the background colour.
    virtual void Cls() = 0;

    // Where Paint and mouse events go; nullptr to stop them.
    virtual void SetEventSink(PlotAreaEvents* sink) = 0;
};

}  // namespace kurvix
