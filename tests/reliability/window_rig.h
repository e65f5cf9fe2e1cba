#pragma once

// Driving the real window headless and reading its plot area back, for the
// reliability tests.

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime's allocator interface; GCC ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "platform/window/form1.h"
#include "support/image_compare.h"
#include "support/palette.h"

namespace kurvix::reliability {

using kurvix::testing::CrosshairXor;
using kurvix::testing::Green;
using kurvix::testing::GridGrey;
using kurvix::testing::Red;
using kurvix::testing::White;
constexpr QRgb TickBlack = kurvix::testing::Black;

inline QRgb PixelAt(const QImage& image, int x, int y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

inline bool IsCurveColour(QRgb pixel) {
    return pixel == White || pixel == Red || pixel == Green;
}

inline bool IsGridColour(QRgb pixel) {
    return pixel == GridGrey || pixel == TickBlack;
}

// What the screen may show: the curves, the grid and its ticks, each either as
// drawn or under one crosshair line. (Over red the crosshair shows green and over
// green red, so only the persistent image can tell those apart.)
inline bool IsScreenColour(QRgb pixel) {
    return IsCurveColour(pixel) || IsGridColour(pixel) || IsCurveColour(pixel ^ CrosshairXor) ||
           IsGridColour(pixel ^ CrosshairXor);
}

inline QString Hex(QRgb pixel) {
    return QStringLiteral("#%1").arg(pixel & 0xffffffu, 6, 16, QLatin1Char('0'));
}

// Empty when every pixel passes; otherwise the first one that does not.
template <typename Predicate>
QString FirstPixelFailing(const QImage& image, Predicate allowed, const char* what) {
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (!allowed(row[x])) {
                return QStringLiteral("%1 pixel (%2, %3) is %4")
                    .arg(QLatin1String(what))
                    .arg(x)
                    .arg(y)
                    .arg(Hex(row[x]));
            }
        }
    }
    return {};
}

inline bool Contains(const QImage& image, QRgb colour) {
    return !FirstPixelFailing(image, [colour](QRgb p) { return p != colour; }, "").isEmpty();
}

// Empty when equal; otherwise where they first differ. A picture of before to
// compare with is a copy() of the layer: a copy that shared the layer's pixels
// would change along with it.
using kurvix::testing::FirstDifference;

// Empty when the screen shows exactly one crosshair over `before`: one whole
// column and one whole row exclusive-or'ed with the crosshair colour (the pixel
// where they cross twice, so unchanged), at the pixel the pointer is on, give or
// take one pixel of rounding. A line whose position is off the image is not
// there.
inline QString OneCrosshairAt(const QImage& screen, const QImage& before, QPointF at) {
    if (screen.size() != before.size()) {
        return QStringLiteral("screen image changed size during the drag");
    }
    const int width = screen.width();
    const int height = screen.height();
    // Per column and per row, how many pixels differ; and every difference must
    // be the crosshair colour over what was there.
    std::vector<int> byColumn(static_cast<std::size_t>(width), 0);
    std::vector<int> byRow(static_cast<std::size_t>(height), 0);
    long total = 0;
    for (int y = 0; y < height; ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (a[x] == b[x]) {
                continue;
            }
            if ((a[x] ^ b[x]) != CrosshairXor) {
                return QStringLiteral("screen pixel (%1, %2) is %3 over %4, not the crosshair")
                    .arg(x)
                    .arg(y)
                    .arg(Hex(a[x]))
                    .arg(Hex(b[x]));
            }
            ++byColumn[static_cast<std::size_t>(x)];
            ++byRow[static_cast<std::size_t>(y)];
            ++total;
        }
    }
    auto candidates = [](double position, int extent) {
        std::vector<int> near;
        const int base = static_cast<int>(std::floor(std::clamp(position, -4.0, extent + 4.0)));
        for (int p = base - 1; p <= base + 1; ++p) {
            if (p >= 0 && p < extent) {
                near.push_back(p);
            }
        }
        // No line at all only where the position is at or beyond an edge.
        if (position < 1.0 || position >= extent - 1.0) {
            near.push_back(-1);
        }
        return near;
    };
    for (const int column : candidates(at.x(), width)) {
        for (const int row : candidates(at.y(), height)) {
            const bool hasColumn = column >= 0;
            const bool hasRow = row >= 0;
            const long expected =
                (hasColumn ? height : 0) + (hasRow ? width : 0) - (hasColumn && hasRow ? 2 : 0);
            if (total != expected) {
                continue;
            }
            const int columnCount = hasColumn ? byColumn[static_cast<std::size_t>(column)] : 0;
            const int rowCount = hasRow ? byRow[static_cast<std::size_t>(row)] : 0;
            const int columnWant = hasColumn ? height - (hasRow ? 1 : 0) : 0;
            const int rowWant = hasRow ? width - (hasColumn ? 1 : 0) : 0;
            if (columnCount == columnWant && rowCount == rowWant) {
                return {};
            }
        }
    }
    return QStringLiteral(
               "screen does not show exactly one crosshair at (%1, %2): %3 pixels "
               "differ from the picture under it")
        .arg(at.x())
        .arg(at.y())
        .arg(total);
}

// One mouse event straight to the widget, as the window system would deliver it.
inline void SendMouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(&widget, &event);
}

inline void Press(QWidget& widget, QPointF at) {
    SendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}

inline void Drag(QWidget& widget, QPointF at) {
    SendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}

inline void Release(QWidget& widget, QPointF at) {
    SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// Resizes the window so that its client area is width x height pixels, as far as
// the window allows, and lets the window settle.
inline void ResizeClientArea(Form1& form, int width, int height) {
    form.resize(width, height + form.menuBar()->height());
    QCoreApplication::processEvents();
}

// Places the plot area directly, in pixels, through its own Move in twips: for
// sizes the window's layout never gives, such as no width at all.
inline void PlacePlotArea(Form1& form, int left, int top, int width, int height) {
    const double perX = form.Canvas().TwipsPerPixelX();
    const double perY = form.Canvas().TwipsPerPixelY();
    form.Picture1().Move(static_cast<float>(left * perX), static_cast<float>(top * perY),
                         static_cast<float>(width * perX), static_cast<float>(height * perY));
    QCoreApplication::processEvents();
}

inline void Click(Form1& form, MenuItem item) {
    form.MenuAction(item).trigger();
    QCoreApplication::processEvents();
}

inline const QRegularExpression& ReadoutPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^X: (-?\d+(?:[.,]\d+)?)  Y: (-?\d+(?:[.,]\d+)?)$)"));
    return pattern;
}

inline bool IsCaption(const std::string& caption) {
    return caption == "Kurvixx" || caption == "Kurvix" ||
           ReadoutPattern().match(QString::fromStdString(caption)).hasMatch();
}

// The two numbers of a readout caption, whichever decimal mark it uses.
inline std::optional<QPointF> ReadoutValues(const std::string& caption) {
    const QRegularExpressionMatch match = ReadoutPattern().match(QString::fromStdString(caption));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    auto number = [&](int group) {
        QString text = match.captured(group);
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        return text.toDouble();
    };
    return QPointF(number(1), number(2));
}

// The plot coordinates of a logical pixel position of the plot area, as its
// current scale gives them.
inline QPointF UserPosition(const PictureBox& picture, QPointF at) {
    const int width = picture.width();
    const int height = picture.height();
    const double x = width > 0 ? static_cast<double>(picture.ScaleLeft()) +
                                     at.x() / width * static_cast<double>(picture.ScaleWidth())
                               : static_cast<double>(picture.ScaleLeft());
    const double y = height > 0 ? static_cast<double>(picture.ScaleTop()) +
                                      at.y() / height * static_cast<double>(picture.ScaleHeight())
                                : static_cast<double>(picture.ScaleTop());
    return QPointF(x, y);
}

// Empty when the caption reads out about `expected`: the readout has seven
// decimals and the position went through a 32-bit float, one relative to a
// zoomed view's centre in a view of `extent`.
inline QString ReadoutMismatch(const std::string& caption, QPointF expected, double extent = 0.0) {
    const std::optional<QPointF> shown = ReadoutValues(caption);
    if (!shown) {
        return QStringLiteral("caption \"%1\" is not a position readout")
            .arg(QString::fromStdString(caption));
    }
    auto close = [extent](double a, double b) {
        return std::fabs(a - b) <= 1e-5 * std::max(1.0, std::fabs(b)) + 1e-6 + 1e-6 * extent;
    };
    if (!close(shown->x(), expected.x()) || !close(shown->y(), expected.y())) {
        return QStringLiteral("caption \"%1\" should read about (%2, %3)")
            .arg(QString::fromStdString(caption))
            .arg(expected.x(), 0, 'g', 9)
            .arg(expected.y(), 0, 'g', 9);
    }
    return {};
}

// Memory this process uses, in kB: resident memory from /proc/self/status, or
// under AddressSanitizer the heap in use, since it holds freed memory back on
// purpose and resident memory grows with every allocation.
inline long MemoryInUseKilobytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
#endif
}

}  // namespace kurvix::reliability
