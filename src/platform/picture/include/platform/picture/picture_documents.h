#pragma once

#include <functional>

#include <QByteArray>
#include <QImage>

#include "platform/picture/picture_scene.h"

class QPaintDevice;

namespace kurvix {

// The picture as an SVG document of the client area's size in pixels: curves and
// grid lines as paths, labels and titles as text. Empty if it could not be made.
QByteArray SvgDocument(const Picture& picture);

// The picture as a one-page PDF document, the page the client area's size at the
// window's resolution, with the text as text. Empty if it could not be made.
QByteArray PdfDocument(const Picture& picture);

// The image as PNG. Empty if it could not be encoded.
QByteArray PngData(const QImage& image);
// A picture of `width` x `height` pixels as PNG, its rows asked for in order from
// the top, each as words 0xffRRGGBB (null: the picture cannot be had). Empty if
// it could not be encoded.
QByteArray PngRows(int width, int height, const std::function<const QRgb*(int row)>& rowAt);

// Prints the picture on one page of a printer, whose printable area is
// `printable` device pixels, as large as that allows with its aspect kept,
// centred. False if the printer did not start.
bool PrintPicture(const Picture& picture, QPaintDevice& printer, QSize printable);

}  // namespace kurvix
