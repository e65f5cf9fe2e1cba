#pragma once

#include <optional>
#include <utility>

#include <cstdint>
#include <string>

#include "model/plot_state.h"
#include "render/plot_context.h"
#include "render/plot_surface.h"
#include "ui/view_navigator.h"

namespace kurvix {

// What a drag works on: the plot area and the plot state, the caption, the view
// and the plot's geometry, given by the window's handlers.
class DragModeHost {
public:
    virtual PlotSurface& Picture() = 0;
    virtual PlotState& MutableState() = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // The caption for a pointer at (x, y) in the plot area's coordinates.
    virtual std::string Readout(float x, float y) = 0;
    virtual const ViewFrame& Frame() const = 0;
    virtual ViewNavigator& Views() = 0;
    // Draws the view the navigator holds afresh.
    virtual void DrawView() = 0;
    // The plot area's pixel columns and rows at the last plot.
    virtual Count Columns() const = 0;
    virtual float Rows() const = 0;
    // Where the last readout found a point to mark, in the plot area's coordinates.
    virtual std::optional<std::pair<float, float>> Mark() const { return std::nullopt; }

protected:
    ~DragModeHost() = default;
};

// One drag of a mouse button in the plot area, from its press to its release. The
// window holds at most one.
class DragMode {
public:
    enum class Kind { Crosshair, Pan, Box };

    virtual ~DragMode() = default;
    virtual Kind Is() const = 0;
    // A move with `buttons` held; false when it found the drag's button up, which
    // ended the drag as its lost release would have.
    virtual bool Move(std::int16_t buttons, float x, float y) = 0;
    // Its release at (x, y).
    virtual void End(float x, float y) = 0;
    // Ended without its release: what it shows goes, and it has no further effect
    // (the crosshair ends as its release would; a pan stays where it is; a box is
    // dropped).
    virtual void Cancel() = 0;
    // The plot area's screen layer was discarded: nothing of the drag shows now.
    virtual void Repaint() = 0;
    // Whether it draws on the screen layer with a pen of its own.
    virtual bool DrawsOnScreen() const = 0;
};

// The crosshair of a left press: the plot area on its screen layer, and the
// caption naming the position, from the press on.
class CrosshairMode final : public DragMode {
public:
    CrosshairMode(DragModeHost& host, float x, float y);
    Kind Is() const override { return Kind::Crosshair; }
    bool Move(std::int16_t buttons, float x, float y) override;
    void End(float x, float y) override;
    void Cancel() override;
    void Repaint() override { shown_ = false; }
    bool DrawsOnScreen() const override { return true; }

private:
    DragModeHost& host_;
    // Draws the crosshair and the mark, or draws them again to take them away.
    void Draw(float x, float y) const;

    // A crosshair is on the screen at (CrossX, CrossY), with the mark if any.
    bool shown_ = false;
    std::optional<std::pair<float, float>> mark_;
};

// A middle-button drag: the plot point under the pointer at the press stays under
// the pointer, each move a new drawing of the shifted view, the whole drag one
// step back.
class PanMode final : public DragMode {
public:
    PanMode(DragModeHost& host, float x, float y);
    Kind Is() const override { return Kind::Pan; }
    bool Move(std::int16_t buttons, float x, float y) override;
    void End(float x, float y) override { PanTo(x, y); }
    void Cancel() override {}
    void Repaint() override {}
    bool DrawsOnScreen() const override { return false; }

private:
    void PanTo(float x, float y);

    DragModeHost& host_;
    // The plot point, in the plot's own coordinates, kept under the pointer.
    double grabX_;
    double grabY_;
    bool moved_ = false;
};

// Shift and a middle-button drag: a box drawn by exclusive-or on the screen layer
// from the pressed corner to the pointer, which becomes the view on release.
class BoxMode final : public DragMode {
public:
    BoxMode(DragModeHost& host, float x, float y);
    Kind Is() const override { return Kind::Box; }
    bool Move(std::int16_t buttons, float x, float y) override;
    void End(float x, float y) override;
    void Cancel() override;
    void Repaint() override { shown_ = false; }
    bool DrawsOnScreen() const override { return true; }

private:
    // Draws the box from the pressed corner to (x, y) by exclusive-or.
    void Draw(float x, float y);
    // Erases the box shown and gives the plot area its copying pen and persistent
    // layer back.
    void Erase();

    DragModeHost& host_;
    // The pressed corner and the far corner, in the plot area's coordinates.
    float x_;
    float y_;
    float farX_;
    float farY_;
    bool shown_ = false;
};

}  // namespace kurvix
