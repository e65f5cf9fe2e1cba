#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <string>

#include "model/plot_state.h"
#include "platform/picture/painter_text.h"
#include "ui/scene.h"

class QPainter;

namespace kurvix {

// What the layout reads of a window: the client area below the menu bar and the
// window's outer size, in logical pixels, and the screen's resolution.
struct WindowGeometry {
    QSize client;
    QSize outer;
    int dpiX = 96;
    int dpiY = 96;
    double pixelRatio = 1.0;
};

// A window with no window-manager frame whose client area has this size, at
// 96 dots per inch and one device pixel per pixel: its outer size is the client
// area with the menu bar above it. Needs a QApplication.
WindowGeometry FramelessWindow(QSize client);

// The window's sizes as the drawing routines read them, in twips.
struct WindowSizes {
    float width = 0.0f;
    float height = 0.0f;
    float scaleWidth = 0.0f;
    float scaleHeight = 0.0f;
    double twipsPerPixelX = 15.0;
    double twipsPerPixelY = 15.0;
};
WindowSizes SizesOf(const WindowGeometry& window);

// The window's text settings for a painter, with the window font at this size in
// points: as the window measures and draws its text.
WindowTextPlace TextPlaceOf(const WindowGeometry& window, double fontPoints);

// A picture to make: the scene, and the window it is laid out for.
struct Picture {
    PictureScene scene;
    WindowGeometry window;
};

// The x steps of the picture's plot, one per pixel column of its plot area; 0
// when nothing is plotted.
Count PlotStepCount(const Picture& picture);

// The picture's data as a table (see DataTable): over the view's x range when a
// view is drawn.
std::string PictureData(const Picture& picture, char separator);

// The picture in the window's own pixels, drawn by the window's own raster code:
// the plot area's layers and the window's text, without a widget. Bit for bit the
// window's client area as it shows the scene, without a crosshair. Null with
// `reason` set when its memory cannot be had.
QImage PictureImage(const Picture& picture, QString& reason);
// The same picture as PNG, drawn and encoded a band of rows at a time so that
// the whole image is never held: the plot area's layer and one band are. Empty
// with `reason` set when its memory cannot be had, or empty alone when the PNG
// could not be encoded.
QByteArray PicturePng(const Picture& picture, QString& reason);

// Draws the picture with the painter, in the window's logical pixels from the
// client area's top-left corner, for vector files and printers: the window's
// background, the labels and titles, the white plot area over them (as the plot
// area lies over the window surface), the graph and the grid.
void PaintPicture(const Picture& picture, QPainter& painter);

}  // namespace kurvix
