#pragma once

// Driving the real Kurvix window as a user would, offscreen: menu commands, window
// sizes, mouse events with their held buttons, and reading back what it shows.

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/curves.h"
#include "platform/window/form1.h"
#include "support/palette.h"

#include "../support/image_compare.h"

namespace window_test {

using kurvix::testing::BitIdentical;
using kurvix::testing::Black;
using kurvix::testing::Blue;
using kurvix::testing::CrosshairXor;
using kurvix::testing::Differing;
using kurvix::testing::FirstDifference;
using kurvix::testing::Green;
using kurvix::testing::GridGrey;
using kurvix::testing::Red;
using kurvix::testing::SamePixels;
using kurvix::testing::Teal;
using kurvix::testing::White;
using kurvix::testing::Yellow;

// Twips per pixel at the offscreen platform's 96 dpi.
constexpr double TwipsPerPixel = 15.0;

inline QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xff000000u;
}

inline QImage Opaque(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

inline std::vector<QPoint> Where(const QImage& image, const std::function<bool(QRgb)>& test) {
    std::vector<QPoint> points;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(At(image, x, y))) {
                points.emplace_back(x, y);
            }
        }
    }
    return points;
}

inline int Count(const QImage& image, QRgb colour) {
    return static_cast<int>(Where(image, [colour](QRgb p) { return p == colour; }).size());
}

inline QString Describe(const QPoint& p) {
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

inline QString DescribeColour(QRgb c) {
    return QStringLiteral("RGB(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// The plot area's current coordinates, as the area reports them.
struct Scale {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;

    static Scale Of(const kurvix::PictureBox& picture) {
        return Scale{
            static_cast<double>(picture.ScaleLeft()), static_cast<double>(picture.ScaleTop()),
            static_cast<double>(picture.ScaleWidth()), static_cast<double>(picture.ScaleHeight())};
    }
    // Positions in pixels from the area's top-left corner; pixel (i, j) covers
    // [i, i + 1) x [j, j + 1).
    double PixelX(double x, int pixelWidth) const { return (x - left) / width * pixelWidth; }
    double PixelY(double y, int pixelHeight) const { return (y - top) / height * pixelHeight; }
    double UserX(double px, int pixelWidth) const { return left + px / pixelWidth * width; }
    double UserY(double py, int pixelHeight) const { return top + py / pixelHeight * height; }
};

// The y range the plot should get: Curve1 at XMin and the interior steps of curves
// 1 and 2, the visible ones by default.
struct YRange {
    double lo = 0.0;
    double hi = 0.0;
};

inline YRange DefaultCurveRange(int stepCount) {
    const double dx = 4.0 / stepCount;
    YRange range{kurvix::Curve1(0.0), kurvix::Curve1(0.0)};
    for (int k = 1; k <= 2; ++k) {
        for (int i = 1; i <= stepCount - 1; ++i) {
            const double y = kurvix::CurveValue(k, dx * i);
            range.hi = std::max(range.hi, y);
            range.lo = std::min(range.lo, y);
        }
    }
    return range;
}

// One Kurvix window, shown.
class Window {
public:
    Window() : form_(std::make_unique<kurvix::Form1>()) {}

    kurvix::Form1& Form() { return *form_; }
    kurvix::PictureBox& Picture() { return form_->Picture1(); }
    kurvix::SurfaceWidget& Canvas() { return form_->Canvas(); }

    bool Show() {
        form_->show();
        if (!QTest::qWaitForWindowExposed(form_.get())) {
            return false;
        }
        Settle();
        return true;
    }

    // Lets queued repaints and layouts run.
    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }

    void Trigger(kurvix::MenuItem item) {
        form_->MenuAction(item).trigger();
        Settle();
    }
    void Plot() { Trigger(kurvix::MenuItem::Plot); }
    void ToggleGrid() { Trigger(kurvix::MenuItem::GridOnOff); }

    // Resizes the window so that its client area is as close to the size as the
    // window allows; true once the window has taken the new size.
    bool ResizeClient(QSize client) {
        const int menu = form_->menuBar()->heightForWidth(client.width());
        const QSize outer(
            client.width(),
            client.height() + (menu > 0 ? menu : form_->menuBar()->sizeHint().height()));
        return ResizeOuter(outer);
    }
    bool ResizeOuter(QSize outer) {
        form_->resize(outer);
        const QSize wanted = form_->size();
        const bool done = QTest::qWaitFor(
            [&] {
                return form_->windowHandle() == nullptr ||
                       form_->windowHandle()->geometry().size() == wanted;
            },
            5000);
        Settle();
        return done;
    }

    // Covers and uncovers the window.
    bool Expose() {
        form_->hide();
        Settle();
        return Show();
    }

    // The layers as copies with pixels of their own, to compare with what the area
    // shows later.
    QImage Screen() { return Picture().ScreenImage().copy(); }
    QImage Persistent() { return Picture().PersistentImage().copy(); }
    QImage PictureGrab() { return Picture().grab().toImage(); }
    QImage CanvasGrab() { return Canvas().grab().toImage(); }
    QImage WindowGrab() { return form_->grab().toImage(); }
    QRect PlotRect() { return Picture().geometry(); }
    std::string Caption() { return form_->Caption(); }
    QString MenuText(kurvix::MenuItem item) { return form_->MenuAction(item).text(); }

    // Mouse events with the held buttons spelled out, as the system sends them.
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::MouseButtons held = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {}) {
        Send(QEvent::MouseButtonPress, at, button, held, modifiers);
    }
    void Move(QPoint at, Qt::MouseButtons held = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = {}) {
        Send(QEvent::MouseMove, at, Qt::NoButton, held, modifiers);
    }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton,
                 Qt::MouseButtons held = Qt::NoButton, Qt::KeyboardModifiers modifiers = {}) {
        Send(QEvent::MouseButtonRelease, at, button, held, modifiers);
    }
    // A double click as the system sends it: press, release, the second press as
    // a double click, release.
    void DoubleClick(QPoint at, Qt::MouseButton button) {
        Press(at, button, button);
        Release(at, button);
        Send(QEvent::MouseButtonDblClick, at, button, button, {});
        Release(at, button);
    }

private:
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers) {
        kurvix::PictureBox& picture = Picture();
        QMouseEvent event(type, QPointF(at), QPointF(picture.mapToGlobal(at)), button, held,
                          modifiers);
        QApplication::sendEvent(&picture, &event);
    }

    std::unique_ptr<kurvix::Form1> form_;
};

// The client area the window starts with, in pixels.
constexpr QSize StartClient(564, 341);

// Client sizes to plot at: the start size and two others.
inline void AddClientSizeRows() {
    QTest::addColumn<QSize>("client");
    QTest::newRow("start size") << StartClient;
    QTest::newRow("larger") << QSize(760, 470);
    QTest::newRow("smaller, squarer") << QSize(400, 330);
}

// Resizes the window to the client size unless it keeps the start size.
inline void UseClientSize(Window& window, QSize client) {
    if (client != StartClient) {
        QVERIFY(window.ResizeClient(client));
    }
    QCOMPARE(window.Canvas().size(), client);
}

inline bool AllOf(const QImage& image, QRgb colour) {
    return !image.isNull() && Count(image, colour) == image.width() * image.height();
}

// The fixture of the window tests: a new window shown for each test function and
// gone after it, a press the test may have left unreleased (a failed check
// between press and release) released first, and no busy pointer left behind.
class WindowTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<Window> window_;

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() {
        window_ = std::make_unique<Window>();
        QVERIFY(window_->Show());
    }
    void cleanup() {
        window_->Release(QPoint(1, 1));
        window_.reset();
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }
};

// The client area as the window handed it to the platform: read from the
// offscreen platform's backing store, not drawn again.
inline QImage ClientAreaOnScreen(kurvix::Form1& form) {
    const QWidget& canvas = form.Canvas();
    const QPoint at = canvas.mapTo(&form, QPoint(0, 0));
    QScreen* screen = form.windowHandle() != nullptr ? form.windowHandle()->screen() : nullptr;
    if (screen == nullptr) {
        return {};
    }
    return screen->grabWindow(form.winId(), at.x(), at.y(), canvas.width(), canvas.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace window_test
