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

// The plot coordinate x of the pointer at column `at` of the plot area, as the
// readout names it.
double ReadoutX(Window& window, QPoint at) {
    window.Press(at);
    const std::string caption = window.Caption();
    window.Release(at);
    return std::strtod(caption.substr(3, caption.find("  Y: ") - 3).c_str(), nullptr);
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
        const QStringList commands{"Copy picture", "Copy data", "Save picture\u2026",
                                   "Print\u2026"};
        QCOMPARE(enabled(), commands);
        window_->Plot();
        QCOMPARE(enabled(), commands + QStringList{"Zoom out"});
        Wheel(*window_, QPoint(100, 60), 120);
        QCOMPARE(enabled(), commands + (QStringList{"Zoom out", "Back", "Home"}));
        QTest::keyClick(&window_->Form(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(enabled(), commands + (QStringList{"Zoom out", "Forward"}));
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
