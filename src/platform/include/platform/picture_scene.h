#pragma once

#include <QSize>

#include "model/plot_state.h"
#include "platform/painter_surface.h"
#include "platform/painter_text.h"

class QPainter;

namespace kurvix {

class Form1;

// What the window shows, as everything needed to draw it again: a copy of the
// plot state, whether a graph is drawn and the grid is on, and the window's and
// the plot area's sizes, scale, font and colours. Taken from the window in one go,
// so that a copy is of one moment.
struct PictureScene {
    PlotState state;
    // "Plotta" has drawn since the last layout.
    bool plotted = false;
    bool gridOn = false;
    // The plot's x steps: the plot area's width in pixels.
    Count stepCount = 0;
    // The client area in the window's pixels.
    QSize clientPixels;
    PlotAreaPlace plotArea;
    // The plot area's current coordinates, for a grid drawn without a graph.
    float scaleLeft = 0.0f;
    float scaleTop = 0.0f;
    float scaleWidth = 0.0f;
    float scaleHeight = 0.0f;
    WindowTextPlace window;
};

PictureScene SceneOf(Form1& form);

// Draws the scene with the painter, in the window's pixels from the client area's
// top-left corner: the window's background, the labels and titles, the white plot
// area over them (as the plot area lies over the window surface), the graph and
// the grid. The same drawing routines as the window's commands draw it, on a copy
// of the plot state; there is never a crosshair.
void PaintScene(const PictureScene& scene, QPainter& painter);

}  // namespace kurvix
