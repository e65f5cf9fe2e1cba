#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace kurvix {

// The window's font at its start size: by name, then metric-compatible and
// common substitutes, so the text keeps about the same size where the first is
// missing.
QFont WindowFont();
// The window's font at `points`, sized in whole pixels of a device with this
// many twips to a logical pixel and device pixels to a logical pixel.
QFont WindowFontInPixels(double points, double twipsPerPixel, double pixelRatio);

}  // namespace kurvix
