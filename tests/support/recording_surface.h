#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "render/plot_surface.h"
#include "support/journal.h"

namespace kurvix::testing {

enum class SurfaceCall {
    ScaleModePixels,
    Scale,
    Move,
    Line,  // Line and LineTo both record their start and end
    LineTo,
    PSet,
    SetCurrentPoint,
    PrintText,
    SetForeColor,
    SetDrawWidth,
    SetDrawStyle,
    SetDrawMode,
    SetAutoRedraw,
    Refresh,
    Cls,
};

struct PenState {
    Colour foreColor{};
    std::int16_t drawWidth = 1;
    DrawStyle drawStyle = DrawStyle::Solid;
    DrawMode drawMode = DrawMode::Copy;
    bool autoRedraw = false;
};

// One call. Line/LineTo: (a, b) start, (c, d) end. PSet, SetCurrentPoint: (a, b).
// PrintText: (a, b) the corner, c the points, `text` the text.
// Scale and Move: the four arguments. SetDrawWidth: a. SetAutoRedraw: a = 0 or 1.
// `pen` is the pen after the call took effect.
struct SurfaceRecord {
    SurfaceCall kind;
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;
    PenState pen;
    std::string text;
};

// A plot area that draws nothing and remembers every call in order, with the pen
// at the time. Coordinates behave like the real control: twips at start (inner
// size = outer size), pixels at 15 twips each (whole pixels), or a user scale.
class RecordingSurface final : public PlotSurface {
public:
    static constexpr float TwipsPerPixel = 15.0f;

    explicit RecordingSurface(Journal* journal = nullptr) : journal_(journal) {}

    std::vector<SurfaceRecord> calls;

    // The pen at start, as the control has it (width 1, solid, copy, screen only).
    PenState pen;

    // Overrides the pixel size the pixel scale mode reports (to feed odd values).
    void ForcePixelSize(float width, float height) {
        forcedPixelWidth_ = width;
        forcedPixelHeight_ = height;
    }

    std::vector<SurfaceRecord> CallsOf(SurfaceCall kind) const {
        std::vector<SurfaceRecord> found;
        for (const SurfaceRecord& record : calls) {
            if (record.kind == kind) {
                found.push_back(record);
            }
        }
        return found;
    }
    int CountOf(SurfaceCall kind) const { return static_cast<int>(CallsOf(kind).size()); }
    // Line, LineTo and PSet: the calls that put pixels down.
    int DrawingCount() const {
        return CountOf(SurfaceCall::Line) + CountOf(SurfaceCall::LineTo) +
               CountOf(SurfaceCall::PSet);
    }
    float CurrentX() const { return currentX_; }
    float CurrentY() const { return currentY_; }
    PlotAreaEvents* EventSink() const { return sink_; }

    // PlotSurface
    void Scale(double x1, double y1, double x2, double y2) override {
        mode_ = Mode::User;
        userLeft_ = static_cast<float>(x1);
        userTop_ = static_cast<float>(y1);
        userWidth_ = static_cast<float>(x2 - x1);
        userHeight_ = static_cast<float>(y2 - y1);
        Record(SurfaceCall::Scale, "Scale", x1, y1, x2, y2);
    }
    void SetScaleModePixels() override {
        mode_ = Mode::Pixels;
        Record(SurfaceCall::ScaleModePixels, "ScaleModePixels");
    }
    float ScaleLeft() const override { return mode_ == Mode::User ? userLeft_ : 0.0f; }
    float ScaleTop() const override { return mode_ == Mode::User ? userTop_ : 0.0f; }
    float ScaleWidth() const override {
        switch (mode_) {
            case Mode::Twips:
                return width_;
            case Mode::Pixels:
                return forcedPixelWidth_ ? *forcedPixelWidth_ : std::floor(width_ / TwipsPerPixel);
            case Mode::User:
                break;
        }
        return userWidth_;
    }
    float ScaleHeight() const override {
        switch (mode_) {
            case Mode::Twips:
                return height_;
            case Mode::Pixels:
                return forcedPixelHeight_ ? *forcedPixelHeight_
                                          : std::floor(height_ / TwipsPerPixel);
            case Mode::User:
                break;
        }
        return userHeight_;
    }

    float Left() const override { return left_; }
    float Top() const override { return top_; }
    float Width() const override { return width_; }
    float Height() const override { return height_; }
    void Move(float left, float top, float width, float height) override {
        left_ = left;
        top_ = top;
        width_ = width;
        height_ = height;
        Record(SurfaceCall::Move, "Move", D(left), D(top), D(width), D(height));
    }

    void Line(float x1, float y1, float x2, float y2) override {
        currentX_ = x2;
        currentY_ = y2;
        Record(SurfaceCall::Line, "Line", D(x1), D(y1), D(x2), D(y2));
    }
    void LineTo(float x2, float y2) override {
        const float x1 = currentX_;
        const float y1 = currentY_;
        currentX_ = x2;
        currentY_ = y2;
        Record(SurfaceCall::LineTo, "LineTo", D(x1), D(y1), D(x2), D(y2));
    }
    void PSet(float x, float y) override {
        currentX_ = x;
        currentY_ = y;
        Record(SurfaceCall::PSet, "PSet", D(x), D(y));
    }
    void SetCurrentPoint(float x, float y) override {
        currentX_ = x;
        currentY_ = y;
        Record(SurfaceCall::SetCurrentPoint, "SetCurrentPoint", D(x), D(y));
    }
    void PrintText(float x, float y, std::string_view text, float points) override {
        Record(SurfaceCall::PrintText, "PrintText", D(x), D(y), D(points));
        calls.back().text = std::string(text);
    }

    // No pixels: the scale's own units.
    double DeviceX(float x) const override { return static_cast<double>(x); }
    double DeviceY(float y) const override { return static_cast<double>(y); }

    void SetForeColor(Colour colour) override {
        pen.foreColor = colour;
        Record(SurfaceCall::SetForeColor, "ForeColor", colour.Packed());
    }
    Colour ForeColor() const override { return pen.foreColor; }
    void SetDrawWidth(std::int16_t pixels) override {
        pen.drawWidth = pixels;
        Record(SurfaceCall::SetDrawWidth, "DrawWidth", pixels);
    }
    std::int16_t DrawWidth() const override { return pen.drawWidth; }
    void SetDrawStyle(DrawStyle style) override {
        pen.drawStyle = style;
        Record(SurfaceCall::SetDrawStyle, "DrawStyle", static_cast<int>(style));
    }
    DrawStyle GetDrawStyle() const override { return pen.drawStyle; }
    void SetDrawMode(DrawMode mode) override {
        pen.drawMode = mode;
        Record(SurfaceCall::SetDrawMode, "DrawMode", static_cast<int>(mode));
    }
    DrawMode GetDrawMode() const override { return pen.drawMode; }
    void SetAutoRedraw(bool persistent) override {
        pen.autoRedraw = persistent;
        Record(SurfaceCall::SetAutoRedraw, "AutoRedraw", persistent ? 1 : 0);
    }
    bool AutoRedraw() const override { return pen.autoRedraw; }

    void Refresh() override {
        Record(SurfaceCall::Refresh, "Refresh");
        if (!pen.autoRedraw && sink_ != nullptr) {
            sink_->PicturePaint();
        }
    }
    void Cls() override { Record(SurfaceCall::Cls, "Cls"); }
    void SetEventSink(PlotAreaEvents* sink) override { sink_ = sink; }

private:
    enum class Mode { Twips, Pixels, User };

    // Positions arrive as 32-bit floats and are kept exactly.
    static double D(float value) { return static_cast<double>(value); }
    void Record(SurfaceCall kind, const char* name, double a = 0.0, double b = 0.0, double c = 0.0,
                double d = 0.0) {
        calls.push_back(SurfaceRecord{kind, a, b, c, d, pen, {}});
        if (journal_ != nullptr) {
            journal_->Add(std::string("plotArea.") + name);
        }
    }

    Journal* journal_;
    PlotAreaEvents* sink_ = nullptr;
    Mode mode_ = Mode::Twips;
    float left_ = 1200.0f;
    float top_ = 375.0f;
    float width_ = 4455.0f;
    float height_ = 2415.0f;
    float userLeft_ = 0.0f;
    float userTop_ = 0.0f;
    float userWidth_ = 1.0f;
    float userHeight_ = 1.0f;
    float currentX_ = 0.0f;
    float currentY_ = 0.0f;
    std::optional<float> forcedPixelWidth_;
    std::optional<float> forcedPixelHeight_;
};

}  // namespace kurvix::testing
