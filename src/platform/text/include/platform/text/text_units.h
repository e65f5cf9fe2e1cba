#pragma once

#include <QImage>
#include <QString>

#include <string_view>

namespace kurvix {

// A text of the drawing routines, which speak UTF-8.
QString FromUtf8(std::string_view text);

// Gives the image the resolution of a screen of these logical dots per inch, so
// that text on it, and measured against it, has the size it has there.
void SetLogicalDpi(QImage& image, int dpiX, int dpiY);

// A one-pixel image that measures text as a screen of that resolution does.
QImage MeasuringImage(int dpiX, int dpiY);

}  // namespace kurvix
