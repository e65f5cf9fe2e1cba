// The titles around the plot as a user resizes and plots: whole and inside the
// window after any sequence of sizes, the y title column included, although the
// widest y label it is placed by is remembered from the largest window.

#include <QtTest>
#include <algorithm>
#include <limits>

#include "window_driver.h"

using namespace window_test;

namespace {

// The pixels of one part of the window surface that are not its background.
struct Ink {
    QRect bounds;  // empty when there is none
    int count = 0;
    QImage image;  // the bounds' pixels
};

Ink InkIn(const QImage& surface, const QRect& region) {
    Ink ink;
    const QRect area = region.intersected(surface.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (At(surface, x, y) != Teal) {
                ink.bounds |= QRect(x, y, 1, 1);
                ++ink.count;
            }
        }
    }
    if (!ink.bounds.isEmpty()) {
        ink.image = Opaque(surface.copy(ink.bounds));
    }
    return ink;
}

// Where the widest y label of the current plot begins, in pixels: the labels end
// one "." left of the plot area.
int YLabelsLeftPixel(Window& window) {
    kurvix::Form1& form = window.Form();
    kurvix::PictureBox& picture = window.Picture();
    const float step = picture.ScaleHeight() / 5.0f;
    double left = static_cast<double>(picture.Left());
    for (int j = 0; j <= 5; ++j) {
        const float value = picture.ScaleTop() + step * static_cast<float>(j);
        const std::string text = form.Format(static_cast<double>(value), "0.00");
        left = std::min(left, static_cast<double>(picture.Left()) -
                                  static_cast<double>(form.TextWidth(text)) -
                                  static_cast<double>(form.TextWidth(".")));
    }
    return static_cast<int>(std::floor(left / TwipsPerPixel));
}

// The y title column: all ink left of the y labels, with two pixels to spare for
// the labels' glyphs that reach past their advance.
Ink ColumnInk(Window& window) {
    const QImage surface = window.CanvasGrab();
    return InkIn(surface, QRect(0, 0, YLabelsLeftPixel(window) - 2, surface.height()));
}

// Non-background pixels on the surface's outer rows and columns: a text cut by
// the window's edge leaves ink there. The y labels, centred on their tick
// positions, may be cut at the top of a short window and are left out; so is
// the bottom row where asked.
QString InkOnTheEdges(Window& window, bool bottomToo) {
    const QImage surface = window.CanvasGrab();
    const int w = surface.width();
    const int h = surface.height();
    const int labelsLeft = std::max(YLabelsLeftPixel(window) - 2, 0);
    const int plotLeft = window.PlotRect().left();
    std::vector<QRect> edges{QRect(0, 0, labelsLeft, 1), QRect(plotLeft, 0, w - plotLeft, 1),
                             QRect(0, 0, 1, h), QRect(w - 1, 0, 1, h)};
    if (bottomToo) {
        edges.emplace_back(0, h - 1, w, 1);
    }
    for (const QRect& edge : edges) {
        const Ink ink = InkIn(surface, edge);
        if (ink.count > 0) {
            return QStringLiteral("text ink on the window's edge at %1")
                .arg(Describe(ink.bounds.topLeft()));
        }
    }
    return {};
}

}  // namespace

class TestWindowTitles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void yTitleComesBackAfterALargeWindow();
    void titlesStayWholeThroughResizes();
};

// Plot at 3000 x 2000, shrink to the start size, plot again: the y title column
// stands at the window's left edge, whole, the same column of characters a new
// window shows, and everything else is as in the new window.
void TestWindowTitles::yTitleComesBackAfterALargeWindow() {
    Window fresh;
    QVERIFY(fresh.Show());
    fresh.Plot();
    const QImage freshSurface = fresh.CanvasGrab();
    const Ink freshColumn = ColumnInk(fresh);
    QVERIFY(freshColumn.count > 0);
    // Well inside the margin in a new window.
    QVERIFY(freshColumn.bounds.left() > 10);

    Window window;
    QVERIFY(window.Show());
    QVERIFY(window.ResizeClient(QSize(3000, 2000)));
    QCOMPARE(window.Canvas().size(), QSize(3000, 2000));
    window.Plot();
    QVERIFY(ColumnInk(window).count > freshColumn.count);
    QVERIFY(window.ResizeClient(StartClient));
    QCOMPARE(window.Canvas().size(), StartClient);
    window.Plot();

    const kurvix::PlotState& state = window.Form().Handlers().State();
    QVERIFY(state.MaxYLabelWidth > 2.0f * fresh.Form().Handlers().State().MaxYLabelWidth);
    const QImage surface = window.CanvasGrab();
    const QString edges = InkOnTheEdges(window, true);
    QVERIFY2(edges.isEmpty(), qPrintable(edges));

    const Ink column = ColumnInk(window);
    QVERIFY2(column.count > 0, "the y title column is gone");
    QVERIFY(column.bounds.left() >= 0 && column.bounds.left() < freshColumn.bounds.left());
    // The same characters at the same heights in the same font: the same ink,
    // moved sideways.
    QCOMPARE(column.bounds.top(), freshColumn.bounds.top());
    QCOMPARE(column.bounds.height(), freshColumn.bounds.height());
    QVERIFY2(std::abs(column.bounds.width() - freshColumn.bounds.width()) <= 1,
             qPrintable(QStringLiteral("column %1 px wide, %2 in a new window")
                            .arg(column.bounds.width())
                            .arg(freshColumn.bounds.width())));
    QVERIFY2(std::abs(column.count - freshColumn.count) <= freshColumn.count / 20,
             qPrintable(QStringLiteral("column of %1 pixels, %2 in a new window")
                            .arg(column.count)
                            .arg(freshColumn.count)));

    // Apart from the column the window surface is the new window's.
    const QRect columnStrip(0, 0, YLabelsLeftPixel(window) - 2, surface.height());
    QCOMPARE(surface.size(), freshSurface.size());
    for (const QPoint& p : Differing(surface, freshSurface)) {
        QVERIFY2(columnStrip.contains(p), qPrintable(QStringLiteral("pixel %1 differs from a new "
                                                                    "window's")
                                                         .arg(Describe(p))));
    }
    QVERIFY(BitIdentical(window.Persistent(), fresh.Persistent()));
}

// One window through sizes of every shape in turn, plotting in each: no title is
// cut by an edge of the window (the graph title in a wide, short window
// included), the column shows, and the graph title stands above the plot area.
void TestWindowTitles::titlesStayWholeThroughResizes() {
    struct Step {
        QSize client;
        // A window too short for the column of twelve lines cuts it at its
        // bottom; it starts at the top.
        bool columnFits;
    };
    const Step steps[] = {
        {StartClient, true},       {QSize(3000, 2000), true}, {StartClient, true},
        {QSize(3000, 200), false}, {QSize(200, 150), true},   {QSize(300, 1500), true},
        {QSize(1400, 330), false}, {StartClient, true},
    };
    Window window;
    QVERIFY(window.Show());
    for (const Step& step : steps) {
        const QString where =
            QStringLiteral("at %1 x %2").arg(step.client.width()).arg(step.client.height());
        QVERIFY(window.ResizeClient(step.client));
        QCOMPARE(window.Canvas().size(), step.client);
        window.Plot();
        const QImage surface = window.CanvasGrab();
        const QString edges = InkOnTheEdges(window, step.columnFits);
        QVERIFY2(edges.isEmpty(), qPrintable(edges + QLatin1Char(' ') + where));
        QVERIFY2(ColumnInk(window).count > 0, qPrintable(where));
        const QRect plot = window.PlotRect();
        const int labelsLeft = YLabelsLeftPixel(window);
        QVERIFY2(
            InkIn(surface, QRect(labelsLeft, 0, surface.width() - labelsLeft, plot.top())).count >
                0,
            qPrintable(QStringLiteral("no graph title ") + where));
    }
}

QTEST_MAIN(TestWindowTitles)
#include "test_window_titles.moc"
