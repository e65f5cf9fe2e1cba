#pragma once

// One Kurvix window per test, and reading back what it shows.

#include <QColor>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "platform/window/form1.h"

namespace form1_test {

const QColor Teal(0, 128, 128);
const QColor Yellow(255, 255, 0);
const QColor White(255, 255, 255);

inline int CountPixels(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

inline int CountOtherPixels(const QImage& image, const QColor& colour) {
    return image.width() * image.height() - CountPixels(image, colour);
}

// Shown, exposed and active, as a window the user has just opened.
inline void ShowAndActivate(QWidget& window) {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// The window surface as it shows now.
inline QImage Surface(kurvix::Form1& form) {
    return form.Canvas().grab().toImage();
}

// How many pixels of the plot area's screen layer are drawn on.
inline int PlotPixels(kurvix::Form1& form) {
    return CountOtherPixels(form.Picture1().ScreenImage(), White);
}

}  // namespace form1_test
