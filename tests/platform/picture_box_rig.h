#pragma once

// A plot area of its own for the PictureBox tests: made, shown, drawn on, sent
// mouse events, and put into each kind of coordinates.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <limits>
#include <memory>

#include "image_probe.h"
#include "platform/plotarea/picture_box.h"

namespace kurvix::probe {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr Colour kYellow = Rgb(255, 255, 0);
constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kGreen = Rgb(0, 255, 0);
constexpr Colour kBlue = Rgb(0, 0, 255);

inline std::unique_ptr<PictureBox> NewBox(int width = 200, int height = 100) {
    auto box = std::make_unique<PictureBox>();
    box->resize(width, height);
    return box;
}

// Drawing reaches the widget in two hops through the event loop: the box hands its
// changed strips to update(), and Qt then paints them.
inline void Settle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
    }
}

// Shown, exposed, and past the repaint that showing queues.
inline bool Show(PictureBox& box) {
    box.show();
    if (!QTest::qWaitForWindowExposed(&box)) {
        return false;
    }
    Settle();
    return true;
}

inline void Send(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButton button,
                 Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(&widget, &event);
}

// A polyline and a few dots over the whole area in copy mode, so that later drawing
// crosses coloured pixels as well as white ones.
inline void DrawBackground(PictureBox& box) {
    box.SetScaleModePixels();
    box.SetAutoRedraw(true);
    box.SetForeColor(kRed);
    box.SetCurrentPoint(0, 80);
    for (int x = 4; x <= 200; x += 4) {
        box.LineTo(float(x), float(80 - (x * x) % 73));
    }
    box.SetDrawWidth(4);
    box.SetForeColor(kGreen);
    for (int i = 0; i < 12; ++i) {
        box.PSet(float(8 + 16 * i), float(10 + (i * 37) % 80));
    }
    box.SetDrawWidth(1);
}

// What the widget shows on screen.
inline QImage Grabbed(PictureBox& box) {
    return box.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

enum ScaleKind { Twips, Pixels, UserUpwards, UserCentred, ZeroWidth, Tiny, Huge };

inline void ApplyScale(PictureBox& box, int kind) {
    switch (kind) {
        case Twips:
            break;
        case Pixels:
            box.SetScaleModePixels();
            break;
        case UserUpwards:
            box.Scale(0.0, 10.0, 20.0, 0.0);
            break;
        case UserCentred:
            box.Scale(-1.0, 1.0, 1.0, -1.0);
            break;
        case ZeroWidth:
            box.Scale(5.0, 0.0, 5.0, 10.0);
            break;
        case Tiny:
            box.Scale(0.0, 1e-30, 1e-30, 0.0);
            break;
        case Huge:
            box.Scale(-1e300, 1e300, 1e300, -1e300);
            break;
        default:
            break;
    }
}

}  // namespace kurvix::probe
