/*
 * Holds the window's colours and menu captions, and measures the height its menu bar takes at a
 * given width.
 */
#include "platform/picture/window_look.h"

#include <QAction>
#include <QMenuBar>

namespace kurvix {

QColor SurfaceColour() {
    return QColor(0, 128, 128);
}

QColor TextColour() {
    return QColor(255, 255, 0);
}

const std::array<MenuEntryLook, 6> MenuBarLook = {{
    {"Plot", "Plotta"},
    {"GridOnOff", "Grid On"},
    {"EndProgram", "Exit"},
    {"space1", "             "},
    {"XCoord", ""},
    {"YCoord", ""},
}};

int MenuBarHeight(QMenuBar& bar, int width) {
    // The height depends on the width because entries can wrap onto further rows; without a
    // positive answer the size hint stands in.
    const int height = bar.heightForWidth(width);
    return height > 0 ? height : bar.sizeHint().height();
}

int MenuBarHeight(int width) {
    QMenuBar bar;
    // A native bar would be drawn outside the window and take no height in it.
    bar.setNativeMenuBar(false);
    for (const MenuEntryLook& entry : MenuBarLook) {
        // Owned by the bar, which goes with this call.
        bar.addAction(new QAction(QString::fromLatin1(entry.caption), &bar));
    }
    return MenuBarHeight(bar, width);
}

}  // namespace kurvix
