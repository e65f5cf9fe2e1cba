#pragma once

#include "platform/text/window_font.h"

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>

#include <array>

class QMenuBar;

namespace kurvix {

// How the main window looks, shared by the window and every picture drawn
// without one.

// Client area at start, in twips.
inline constexpr double StartClientWidth = 8460.0;
inline constexpr double StartClientHeight = 5115.0;

QColor SurfaceColour();
QColor TextColour();

// The menu bar's items at start, left to right: object name and caption.
struct MenuEntryLook {
    const char* objectName;
    const char* caption;
};
extern const std::array<MenuEntryLook, 6> MenuBarLook;

// The height the window's menu bar takes at this width, in logical pixels: more
// rows on a narrow window. Needs a QApplication.
int MenuBarHeight(QMenuBar& bar, int width);
// The same for a menu bar made just to measure, as the window's would be.
int MenuBarHeight(int width);

}  // namespace kurvix
