// The window's layout as a user sees it: the client area at the start, the plot
// area and the font following every resize, a resize after "Plotta" erasing
// graph, labels and titles, and plot areas of no or one pixel's width or height.

#include <QGuiApplication>
#include <QtTest>
#include <cmath>

#include "window_driver.h"

using kurvix::MenuItem;
using namespace window_test;

class TestWindowLayout : public WindowTest {
    Q_OBJECT

private slots:

    void StartsWithTheClientAreaOfItsDefinition();
    void LayoutFollowsTheClientArea_data();
    void LayoutFollowsTheClientArea();
    void ResizeAfterPlotErasesGraphLabelsAndTitles_data();
    void ResizeAfterPlotErasesGraphLabelsAndTitles();
    void TinyPlotAreas_data();
    void TinyPlotAreas();
};

void TestWindowLayout::StartsWithTheClientAreaOfItsDefinition() {
    kurvix::Form1& form = window_->Form();
    QCOMPARE(window_->Canvas().size(), StartClient);
    QCOMPARE(form.ScaleWidth(), 8460.0f);
    QCOMPARE(form.ScaleHeight(), 5115.0f);
    // The menu bar lies above the client area, not in it.
    QCOMPARE(window_->Canvas().geometry().top(), form.menuBar()->geometry().bottom() + 1);
    QCOMPARE(window_->Caption(), std::string("Kurvixx"));
    QCOMPARE(window_->Form().windowTitle(), QStringLiteral("Kurvixx"));
}

void TestWindowLayout::LayoutFollowsTheClientArea_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("plotFirst");
    QTest::newRow("start size") << StartClient << false;
    QTest::newRow("wider") << QSize(900, 341) << false;
    QTest::newRow("larger after a plot") << QSize(800, 560) << true;
    QTest::newRow("smaller after a plot") << QSize(330, 210) << true;
    QTest::newRow("tall and narrow") << QSize(150, 600) << false;
}

// Plot area at 15 % / 10 % of the client area with 80 % / 75 % of its size, snapped
// to whole pixels; both layers white; the font at outer width / 800.
void TestWindowLayout::LayoutFollowsTheClientArea() {
    QFETCH(QSize, client);
    QFETCH(bool, plotFirst);
    kurvix::Form1& form = window_->Form();
    kurvix::PictureBox& picture = window_->Picture();
    if (plotFirst) {
        window_->Plot();
    }
    UseClientSize(*window_, client);

    const double w = static_cast<double>(form.ScaleWidth());
    const double h = static_cast<double>(form.ScaleHeight());
    QCOMPARE(w, client.width() * TwipsPerPixel);
    QCOMPARE(h, client.height() * TwipsPerPixel);

    const QRect place = window_->PlotRect();
    const double wanted[4] = {w * 0.15, h * 0.1, w * 0.8, h * 0.75};
    const int got[4] = {place.x(), place.y(), place.width(), place.height()};
    const float reported[4] = {picture.Left(), picture.Top(), picture.Width(), picture.Height()};
    const char* names[4] = {"left", "top", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(
            std::fabs(got[i] - wanted[i] / TwipsPerPixel) < 1.0,
            qPrintable(
                QStringLiteral("%1: %2 px for %3 twips").arg(names[i]).arg(got[i]).arg(wanted[i])));
        // The area reports where it really is.
        QCOMPARE(static_cast<double>(reported[i]), got[i] * TwipsPerPixel);
    }
    if (client == StartClient) {
        // (1269, 511.5), 6768 x 3836.25 twips.
        QVERIFY(std::fabs(place.x() - 84.6) < 1.0);
        QVERIFY(std::fabs(place.y() - 34.1) < 1.0);
        QVERIFY(std::fabs(place.width() - 451.2) < 1.0);
        QVERIFY(std::fabs(place.height() - 255.75) < 1.0);
    }

    QCOMPARE(window_->Screen().size(), place.size());
    QVERIFY(AllOf(window_->Screen(), White));
    QVERIFY(AllOf(window_->Persistent(), White));

    const double outer = form.frameGeometry().width() * TwipsPerPixel;
    QCOMPARE(static_cast<double>(form.Width()), outer);
    QVERIFY2(std::fabs(static_cast<double>(form.FontSize()) - outer / 800.0) < 0.01,
             qPrintable(QStringLiteral("font %1 pt for an outer width of %2 twips")
                            .arg(static_cast<double>(form.FontSize()))
                            .arg(outer)));
    QVERIFY(std::fabs(window_->Canvas().TextFont().pointSizeF() - outer / 800.0) < 0.01);
}

void TestWindowLayout::ResizeAfterPlotErasesGraphLabelsAndTitles_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("gridOn");
    QTest::newRow("larger") << QSize(700, 450) << false;
    QTest::newRow("smaller") << QSize(450, 280) << false;
    QTest::newRow("only higher") << QSize(564, 400) << false;
    QTest::newRow("larger, grid on") << QSize(700, 450) << true;
}

void TestWindowLayout::ResizeAfterPlotErasesGraphLabelsAndTitles() {
    QFETCH(QSize, client);
    QFETCH(bool, gridOn);
    window_->Plot();
    if (gridOn) {
        window_->ToggleGrid();
    }
    // Something to erase: curves in the plot area, text around it.
    QVERIFY(Count(window_->Persistent(), Red) > 0);
    QVERIFY(Count(window_->CanvasGrab(), Yellow) > 0);

    QVERIFY(window_->ResizeClient(client));
    QCOMPARE(window_->Canvas().size(), client);

    QVERIFY(AllOf(window_->Persistent(), White));
    const QImage screen = window_->Screen();
    if (gridOn) {
        // The repaint after the resize may lay the grid again; graph there is none.
        QCOMPARE(Count(screen, Red) + Count(screen, Green), 0);
        QVERIFY(Where(screen, [](QRgb p) {
                    return p != White && p != GridGrey && p != Black;
                }).empty());
    } else {
        QVERIFY(AllOf(screen, White));
    }
    // The grid state stays as it was.
    QCOMPARE(window_->MenuText(MenuItem::GridOnOff),
             gridOn ? QStringLiteral("Grid Off") : QStringLiteral("Grid On"));

    // No label or title left anywhere on the window surface.
    const QImage surface = window_->CanvasGrab();
    const QRect plot = window_->PlotRect();
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            if (plot.contains(x, y)) {
                QCOMPARE(At(surface, x, y), At(screen, x - plot.x(), y - plot.y()));
            } else if (At(surface, x, y) != Teal) {
                QFAIL(qPrintable(QStringLiteral("%1 at %2 on the window surface")
                                     .arg(DescribeColour(At(surface, x, y)), Describe({x, y}))));
            }
        }
    }
}

void TestWindowLayout::TinyPlotAreas_data() {
    QTest::addColumn<QSize>("client");
    // Sizes no window reaches: the area set directly, as a layout would place it.
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("1 x 1") << QSize(1, 1) << QSize() << QSize(1, 1);
    QTest::newRow("1 px high") << QSize(300, 1) << QSize() << QSize(240, 1);
    QTest::newRow("1 px wide") << QSize(1, 300) << QSize() << QSize(1, 225);
    QTest::newRow("2 x 2") << QSize(2, 2) << QSize() << QSize(2, 2);
    QTest::newRow("0 px wide") << QSize(300, 200) << QSize(0, 150) << QSize(0, 150);
    QTest::newRow("0 px high") << QSize(300, 200) << QSize(240, 0) << QSize(240, 0);
    QTest::newRow("0 x 0") << QSize(300, 200) << QSize(0, 0) << QSize(0, 0);
}

// "Plotta" on a plot area of no or one pixel's width or height neither crashes nor
// divides by zero; afterwards the scale is usable and a normal window plots as if
// nothing had happened.
void TestWindowLayout::TinyPlotAreas() {
    QFETCH(QSize, client);
    QFETCH(QSize, area);
    QFETCH(QSize, expected);
    QVERIFY(window_->ResizeClient(client));
    QCOMPARE(window_->Canvas().size(), client);
    kurvix::PictureBox& picture = window_->Picture();
    if (area.isValid()) {
        picture.Move(picture.Left(), picture.Top(),
                     static_cast<float>(area.width() * TwipsPerPixel),
                     static_cast<float>(area.height() * TwipsPerPixel));
        Window::Settle();
    }
    QCOMPARE(window_->PlotRect().size(), expected);

    window_->Plot();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    const Scale scale = Scale::Of(picture);
    QVERIFY(std::isfinite(scale.left) && std::isfinite(scale.top));
    QVERIFY(std::isfinite(scale.width) && std::isfinite(scale.height));
    if (!expected.isEmpty()) {
        // The plot ran: x from 0 to 4 and a y range of some height.
        QCOMPARE(scale.left, 0.0);
        QCOMPARE(scale.width, 4.0);
        QVERIFY(scale.height < 0.0);
    }
    // Nothing but the plot's colours in what there is of the area.
    const QImage screen = window_->Screen();
    QVERIFY(Where(screen, [](QRgb p) { return p != White && p != Red && p != Green; }).empty());
    // The grid and the crosshair on it, too.
    window_->ToggleGrid();
    window_->Plot();
    window_->Press(QPoint(0, 0));
    window_->Move(QPoint(0, 0));
    window_->Move(QPoint(1, 1));
    window_->Release(QPoint(1, 1));
    QCOMPARE(window_->Caption(), std::string("Kurvix"));
    window_->ToggleGrid();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    // Back at the start size the plot is the one a new window draws.
    QVERIFY(window_->ResizeClient(StartClient));
    window_->Plot();
    Window fresh;
    QVERIFY(fresh.Show());
    fresh.Plot();
    QVERIFY(BitIdentical(window_->Screen(), fresh.Screen()));
    QVERIFY(BitIdentical(window_->Persistent(), fresh.Persistent()));
    QVERIFY(SamePixels(window_->CanvasGrab(), fresh.CanvasGrab()));
}

QTEST_MAIN(TestWindowLayout)
#include "test_window_layout.moc"
