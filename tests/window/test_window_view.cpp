// Exploring the curves in the real window: the wheel over the plot area, the keys
// and the context menu's entries, drawn afresh from the data each time.

#include <QClipboard>
#include <QMenu>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>

#include "platform/window/window_commands.h"
#include "window_driver.h"

using namespace window_test;

namespace {

void Wheel(Window& window, QPoint at, int angle, Qt::KeyboardModifiers modifiers = {}) {
    kurvix::PictureBox& picture = window.Picture();
    QWheelEvent event(QPointF(at), QPointF(picture.mapToGlobal(at)), QPoint(), QPoint(0, angle),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&picture, &event);
    Window::Settle();
}

// The plot coordinates of the pointer at `at` in the plot area, as the readout
// names them.
QPointF Readout(Window& window, QPoint at) {
    window.Press(at);
    const std::string caption = window.Caption();
    window.Release(at);
    const std::size_t y = caption.find("  Y: ");
    return {std::strtod(caption.substr(3, y - 3).c_str(), nullptr),
            std::strtod(caption.substr(y + 5).c_str(), nullptr)};
}

double ReadoutX(Window& window, QPoint at) {
    return Readout(window, at).x();
}

// The outline of the box with corners at the pixels a and b, one pixel wide.
QList<QPoint> Outline(QPoint a, QPoint b) {
    QList<QPoint> points;
    const QRect box = QRect(a, b).normalized();
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (x == box.left() || x == box.right() || y == box.top() || y == box.bottom()) {
                points.append(QPoint(x, y));
            }
        }
    }
    return points;
}

bool SameView(const kurvix::PlotView& a, const kurvix::PlotView& b, double tolerance) {
    return std::abs(a.x0 - b.x0) <= tolerance && std::abs(a.x1 - b.x1) <= tolerance &&
           std::abs(a.y0 - b.y0) <= tolerance && std::abs(a.y1 - b.y1) <= tolerance;
}

QString Describe(const kurvix::PlotView& v) {
    return QStringLiteral("x %1..%2 y %3..%4")
        .arg(v.x0, 0, 'g', 17)
        .arg(v.x1, 0, 'g', 17)
        .arg(v.y0, 0, 'g', 17)
        .arg(v.y1, 0, 'g', 17);
}

// The curves as their formulas read, written out here rather than taken from the
// program.
double FormulaCurve1(double x) {
    return std::pow(x, 2.0) * std::exp(0.002 * x) + std::sin(6.0 * x);
}
double FormulaCurve2(double x) {
    return std::pow(std::abs(x), 2.2) * std::exp(0.002 * x) +
           std::cos(2.0 * x) * std::sin(1.12 * x);
}

// In how many of the columns where the curve lies inside the view the layer shows
// the curve's colour within two pixels of the rows the formula gives, between
// this column's x and the next one's; and how many columns that was.
std::pair<int, int> CurveColumnsMatching(const QImage& layer, const kurvix::PlotView& view,
                                         double (*curve)(double), QRgb colour) {
    const int w = layer.width();
    const int h = layer.height();
    const auto row = [&](double x) { return (view.y1 - curve(x)) / view.Height() * h; };
    int checked = 0;
    int hit = 0;
    for (int c = 1; c < w - 2; ++c) {
        const double a = row(view.x0 + view.Width() * c / w);
        const double b = row(view.x0 + view.Width() * (c + 1) / w);
        if (std::min(a, b) < 3.0 || std::max(a, b) > h - 3.0) {
            continue;
        }
        ++checked;
        const int top = static_cast<int>(std::floor(std::min(a, b))) - 2;
        const int bottom = static_cast<int>(std::floor(std::max(a, b))) + 2;
        for (int y = top; y <= bottom; ++y) {
            if (layer.pixel(c, y) == colour) {
                ++hit;
                break;
            }
        }
    }
    return {hit, checked};
}

}  // namespace

class TestWindowView : public WindowTest {
    Q_OBJECT

private slots:
    // A notch at a known pointer keeps the plot coordinate there within half a
    // pixel, and the picture is drawn anew: curves over the new range.
    void wheelKeepsThePointUnderThePointer() {
        window_->Plot();
        const QImage before = window_->Screen();
        const QPoint at(130, 90);
        const double x = ReadoutX(*window_, at);
        Wheel(*window_, at, 120);
        kurvix::Form1Handlers& handlers = window_->Form().Handlers();
        QVERIFY(!handlers.AtHome());
        const kurvix::PlotView view = handlers.CurrentView();
        const double pixel = view.Width() / window_->PlotRect().width();
        QVERIFY(std::abs(view.Width() - 4.0 * 0.8) < 1e-12);
        QVERIFY2(std::abs(ReadoutX(*window_, at) - x) <= pixel / 2,
                 qPrintable(QString::number(ReadoutX(*window_, at) - x)));
        QVERIFY(window_->Screen() != before);
    }

    // Zoomed, then Home: the window shows the very picture a plot of the default
    // view shows, the plot area and the text around it.
    void homeGivesBackTheDefaultPictureBitForBit() {
        window_->Plot();
        Wheel(*window_, QPoint(100, 60), 240);
        QTest::keyClick(&window_->Form(), Qt::Key_Plus);
        QTest::keyClick(&window_->Form(), Qt::Key_Right);
        Window::Settle();
        QTest::keyClick(&window_->Form(), Qt::Key_Home);
        Window::Settle();
        QVERIFY(window_->Form().Handlers().AtHome());
        QVERIFY(window_->Form().Handlers().CanGoBack());
        const QImage screen = window_->Screen();
        const QImage client = window_->CanvasGrab();

        // A window of its own, shown after the other is done with its keys: the
        // keys go to the active window.
        Window plain;
        QVERIFY(plain.Show());
        plain.Plot();
        QCOMPARE(screen, plain.Screen());
        QCOMPARE(client, plain.CanvasGrab());
    }

    // Alt+Left and Alt+Right go through the earlier views exactly.
    void keysGoBackAndForward() {
        window_->Plot();
        kurvix::Form1Handlers& handlers = window_->Form().Handlers();
        QTest::keyClick(&window_->Form(), Qt::Key_Plus);
        const kurvix::PlotView zoomed = handlers.CurrentView();
        QTest::keyClick(&window_->Form(), Qt::Key_Up);
        const kurvix::PlotView panned = handlers.CurrentView();
        QTest::keyClick(&window_->Form(), Qt::Key_Left, Qt::AltModifier);
        QVERIFY(handlers.CurrentView() == zoomed);
        QTest::keyClick(&window_->Form(), Qt::Key_Left, Qt::AltModifier);
        QVERIFY(handlers.AtHome());
        QTest::keyClick(&window_->Form(), Qt::Key_Right, Qt::AltModifier);
        QTest::keyClick(&window_->Form(), Qt::Key_Right, Qt::AltModifier);
        QVERIFY(handlers.CurrentView() == panned);
    }

    // The context menu's view entries are greyed where they would do nothing.
    void contextMenuGreysWhatDoesNothing() {
        QMenu& menu = window_->Form().Commands().ContextMenu();
        const auto enabled = [&menu] {
            QStringList on;
            emit menu.aboutToShow();
            for (QAction* action : menu.actions()) {
                if (!action->isSeparator() && action->isEnabled()) {
                    on << action->text();
                }
            }
            return on;
        };
        const QStringList commands{"Open data\u2026", "Add function\u2026", "Copy picture",
                                   "Copy data",       "Save picture\u2026", "Print\u2026"};
        // The log axes are greyed without data.
        QCOMPARE(enabled(), commands);
        window_->Plot();
        QCOMPARE(enabled(), commands + QStringList{"Zoom out"});
        Wheel(*window_, QPoint(100, 60), 120);
        QCOMPARE(enabled(), commands + (QStringList{"Zoom out", "Back", "Home"}));
        QTest::keyClick(&window_->Form(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(enabled(), commands + (QStringList{"Zoom out", "Forward"}));
    }

    // Keys work whenever their command would, whatever the context menu greyed when
    // it was last open: the menu opened and closed before "Plotta", and again when
    // Forward had nothing ahead.
    void keysWorkAfterTheContextMenu() {
        kurvix::Form1Handlers& handlers = window_->Form().Handlers();
        QMenu& menu = window_->Form().Commands().ContextMenu();
        const auto openAndClose = [&] {
            menu.popup(window_->Form().mapToGlobal(QPoint(40, 40)));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            menu.close();
            QTRY_VERIFY(!menu.isVisible());
        };
        openAndClose();
        window_->Plot();
        QTest::keyClick(&window_->Form(), Qt::Key_Plus);
        QTest::keyClick(&window_->Form(), Qt::Key_Plus);
        const kurvix::PlotView deeper = handlers.CurrentView();
        QTest::keyClick(&window_->Form(), Qt::Key_Minus);
        QVERIFY(handlers.CurrentView().Width() > deeper.Width());
        QTest::keyClick(&window_->Form(), Qt::Key_Left, Qt::AltModifier);
        QVERIFY(handlers.CurrentView() == deeper);
        QTest::keyClick(&window_->Form(), Qt::Key_Home);
        QVERIFY(handlers.AtHome());
        // Forward is greyed now, as nothing is ahead of Home.
        openAndClose();
        QTest::keyClick(&window_->Form(), Qt::Key_Left, Qt::AltModifier);
        QVERIFY(!handlers.AtHome());
        QTest::keyClick(&window_->Form(), Qt::Key_Right, Qt::AltModifier);
        QVERIFY(handlers.AtHome());
    }

    // Copy picture and Copy data follow the view: the picture shown, the data over
    // the view's x range, one row per pixel column.
    void copiesFollowTheView() {
        window_->Plot();
        Wheel(*window_, QPoint(200, 120), 360);
        const kurvix::PlotView view = window_->Form().Handlers().CurrentView();
        kurvix::WindowCommands& commands = window_->Form().Commands();
        commands.CopyPicture();
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                 window_->CanvasGrab().convertToFormat(QImage::Format_RGB32));
        commands.CopyData();
        const QStringList rows =
            QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 1 + window_->PlotRect().width() + 1);
        QCOMPARE(rows[1].section(QLatin1Char('\t'), 0, 0).toDouble(), view.x0);
        QCOMPARE(rows.last().section(QLatin1Char('\t'), 0, 0).toDouble(), view.x1);
    }

    // A middle-button drag of N pixels moves the view by N pixels' worth, the
    // picture following the pointer; the whole drag is one step back.
    void middleDragPansByThePixelsDragged() {
        window_->Plot();
        kurvix::Form1Handlers& handlers = window_->Form().Handlers();
        const kurvix::PlotView before = handlers.CurrentView();
        const QRect plot = window_->PlotRect();
        const double pixelX = before.Width() / plot.width();
        const double pixelY = before.Height() / plot.height();
        const QPoint from(120, 90);
        const QPoint by(37, -21);
        window_->Press(from, Qt::MiddleButton, Qt::MiddleButton);
        for (int step = 1; step <= 4; ++step) {
            window_->Move(from + by * step / 4, Qt::MiddleButton);
        }
        window_->Release(from + by, Qt::MiddleButton);
        const kurvix::PlotView after = handlers.CurrentView();
        const kurvix::PlotView expected{before.x0 - by.x() * pixelX, before.x1 - by.x() * pixelX,
                                        before.y0 + by.y() * pixelY, before.y1 + by.y() * pixelY};
        QVERIFY2(SameView(after, expected, pixelX * 1e-3),
                 qPrintable(Describe(after) + " vs " + Describe(expected)));
        QCOMPARE(window_->Caption(), std::string(kurvix::InitialCaption));
        QTest::keyClick(&window_->Form(), Qt::Key_Left, Qt::AltModifier);
        QVERIFY(handlers.AtHome());
    }

    // Shift and a middle-button drag draw a box by exclusive-or on the screen
    // layer; on release its range, from corner to corner as the readout names them,
    // becomes the view.
    void shiftMiddleDragZoomsToTheBox() {
        window_->Plot();
        const QPoint a(60, 40);
        const QPoint b(150, 100);
        const QPointF cornerA = Readout(*window_, a);
        const QPointF cornerB = Readout(*window_, b);
        const QImage before = window_->Screen();
        window_->Press(a, Qt::MiddleButton, Qt::MiddleButton, Qt::ShiftModifier);
        window_->Move(QPoint(100, 70), Qt::MiddleButton, Qt::ShiftModifier);
        window_->Move(b, Qt::MiddleButton, Qt::ShiftModifier);
        Window::Settle();
        const QImage during = window_->Screen();
        QCOMPARE(Differing(before, during), Outline(a, b));
        for (const QPoint& p : Outline(a, b)) {
            QCOMPARE(during.pixel(p), before.pixel(p) ^ 0xffff00u);
        }
        window_->Release(b, Qt::MiddleButton, Qt::NoButton, Qt::ShiftModifier);
        const kurvix::PlotView view = window_->Form().Handlers().CurrentView();
        const kurvix::PlotView expected{cornerA.x(), cornerB.x(), cornerB.y(), cornerA.y()};
        QVERIFY2(SameView(view, expected, 1e-6),
                 qPrintable(Describe(view) + " vs " + Describe(expected)));
        QVERIFY(std::abs(ReadoutX(*window_, QPoint(0, 0)) - view.x0) <= 1e-6);
    }

    // A box too small to be one, or one whose drag ends without its release, leaves
    // the view and the picture as they were.
    void boxesThatAreNoneChangeNothing() {
        window_->Plot();
        kurvix::Form1Handlers& handlers = window_->Form().Handlers();
        const QImage before = window_->Screen();
        const QPoint at(80, 50);
        // Under three pixels either way, in either direction.
        const std::vector<QPoint> ends{at,
                                       at + QPoint(1, 40),
                                       at + QPoint(40, 1),
                                       at + QPoint(2, 2),
                                       at + QPoint(2, 50),
                                       at + QPoint(50, 2),
                                       at + QPoint(-2, -50),
                                       at + QPoint(-50, -2)};
        for (const QPoint& end : ends) {
            window_->Press(at, Qt::MiddleButton, Qt::MiddleButton, Qt::ShiftModifier);
            window_->Move(end, Qt::MiddleButton, Qt::ShiftModifier);
            window_->Release(end, Qt::MiddleButton, Qt::NoButton, Qt::ShiftModifier);
            QVERIFY(handlers.AtHome());
            QVERIFY(!handlers.CanGoBack());
            QCOMPARE(window_->Screen(), before);
        }
        // The button comes up unseen: the next move finds it up and drops the box.
        window_->Press(at, Qt::MiddleButton, Qt::MiddleButton, Qt::ShiftModifier);
        window_->Move(at + QPoint(50, 50), Qt::MiddleButton, Qt::ShiftModifier);
        window_->Move(at + QPoint(60, 60), Qt::NoButton);
        QVERIFY(handlers.ViewDragging() == kurvix::Form1Handlers::ViewDrag::None);
        QCOMPARE(window_->Screen(), before);
        QVERIFY(handlers.AtHome());
        // A left press takes over from a box being drawn, which goes.
        window_->Press(at, Qt::MiddleButton, Qt::MiddleButton, Qt::ShiftModifier);
        window_->Move(at + QPoint(50, 50), Qt::MiddleButton, Qt::ShiftModifier);
        window_->Press(at, Qt::LeftButton, Qt::LeftButton | Qt::MiddleButton);
        window_->Release(at, Qt::LeftButton, Qt::MiddleButton);
        window_->Release(at, Qt::MiddleButton);
        QCOMPARE(window_->Screen(), before);
        QVERIFY(handlers.AtHome());
    }

    // The mouse's back and forward buttons go through the views as Alt+Left and
    // Alt+Right do; a middle double click goes home.
    void sideButtonsAndMiddleDoubleClick() {
        window_->Plot();
        kurvix::Form1Handlers& handlers = window_->Form().Handlers();
        const QImage home = window_->Screen();
        Wheel(*window_, QPoint(100, 60), 120);
        const kurvix::PlotView zoomed = handlers.CurrentView();
        Wheel(*window_, QPoint(40, 30), 120);
        const kurvix::PlotView deeper = handlers.CurrentView();
        window_->Press(QPoint(10, 10), Qt::BackButton, Qt::BackButton);
        window_->Release(QPoint(10, 10), Qt::BackButton);
        QVERIFY(handlers.CurrentView() == zoomed);
        window_->Press(QPoint(10, 10), Qt::ForwardButton, Qt::ForwardButton);
        window_->Release(QPoint(10, 10), Qt::ForwardButton);
        QVERIFY(handlers.CurrentView() == deeper);
        window_->DoubleClick(QPoint(70, 70), Qt::MiddleButton);
        QVERIFY(handlers.AtHome());
        QCOMPARE(window_->Screen(), home);
        QVERIFY(handlers.CanGoBack());
        QCOMPARE(window_->Caption(), std::string(kurvix::InitialCaption));
    }

    // The right button stays the context menu's: a right drag changes neither the
    // view, nor the picture, nor the caption.
    void rightDragChangesNothing() {
        window_->Plot();
        const QImage before = window_->Screen();
        window_->Press(QPoint(60, 40), Qt::RightButton, Qt::RightButton);
        window_->Move(QPoint(150, 100), Qt::RightButton);
        window_->Release(QPoint(150, 100), Qt::RightButton);
        QVERIFY(window_->Form().Handlers().AtHome());
        QCOMPARE(window_->Screen(), before);
        QCOMPARE(window_->Caption(), std::string(kurvix::InitialCaption));
    }

    // Each new view repaints only what it changes, yet what the window hands to the
    // screen is what a paint of the whole would show: no label of an earlier view
    // left, no title missing.
    void theScreenShowsEachViewWhole() {
        window_->Plot();
        const auto verifyWhole = [this](const char* step) {
            Window::Settle();
            QVERIFY2(SamePixels(ClientAreaOnScreen(window_->Form()), window_->CanvasGrab()), step);
        };
        verifyWhole("plotted");
        Wheel(*window_, QPoint(130, 90), 360);
        verifyWhole("zoomed");
        QTest::keyClick(&window_->Form(), Qt::Key_Down);
        verifyWhole("panned");
        window_->Press(QPoint(60, 40), Qt::MiddleButton, Qt::MiddleButton, Qt::ShiftModifier);
        window_->Move(QPoint(200, 150), Qt::MiddleButton, Qt::ShiftModifier);
        window_->Release(QPoint(200, 150), Qt::MiddleButton, Qt::NoButton, Qt::ShiftModifier);
        verifyWhole("boxed");
        window_->ToggleGrid();
        Wheel(*window_, QPoint(10, 10), -1200);
        verifyWhole("zoomed out with the grid");
        QTest::keyClick(&window_->Form(), Qt::Key_Home);
        verifyWhole("home");
    }

    // A zoomed view draws the curves afresh over its own range: each lies where its
    // formula puts it in nearly every column (a dot or the other curve may cover
    // it), deep in as far out.
    void zoomedCurvesLieWhereTheFormulasPutThem() {
        window_->Plot();
        kurvix::Form1Handlers& handlers = window_->Form().Handlers();
        const QRect plot = window_->PlotRect();
        // About the point of curve 2 at x = 2, which then stays in every view.
        const kurvix::PlotView home = handlers.CurrentView();
        const QPoint on(plot.width() / 2, static_cast<int>((home.y1 - FormulaCurve2(2.0)) /
                                                           home.Height() * plot.height()));
        for (const int notches : {3, 9, -14}) {
            Wheel(*window_, on, 120 * notches);
            const kurvix::PlotView view = handlers.CurrentView();
            const QImage layer = window_->Persistent();
            const auto [redHit, redChecked] =
                CurveColumnsMatching(layer, view, FormulaCurve1, window_test::Red);
            const auto [greenHit, greenChecked] =
                CurveColumnsMatching(layer, view, FormulaCurve2, window_test::Green);
            const QString at = Describe(view);
            QVERIFY2(redChecked > plot.width() / 4 && greenChecked > plot.width() / 4,
                     qPrintable(at));
            QVERIFY2(redHit * 100 >= redChecked * 95, qPrintable(at + QString::number(redHit)));
            QVERIFY2(greenHit * 100 >= greenChecked * 95,
                     qPrintable(at + QString::number(greenHit)));
        }
    }

    // A resize keeps the view and clears, as ever; "Plotta" draws the view again.
    void resizeKeepsTheView() {
        window_->Plot();
        Wheel(*window_, QPoint(100, 60), 120);
        const kurvix::PlotView zoomed = window_->Form().Handlers().CurrentView();
        QVERIFY(window_->ResizeClient(QSize(700, 420)));
        QVERIFY(!window_->Form().Handlers().Plotted());
        window_->Plot();
        QVERIFY(window_->Form().Handlers().CurrentView() == zoomed);
    }
};

QTEST_MAIN(TestWindowView)
#include "test_window_view.moc"
