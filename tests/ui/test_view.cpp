// Exploring the curves on the recording fakes: the wheel zooms about the pointer,
// keys zoom about the centre and pan, Home gives back the default view exactly,
// Back and Forward go through the earlier views, and labels and readout keep their
// precision down to the narrowest view.

#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "form_rig.h"

using namespace kurvix;
using namespace kurvix::testing;

namespace {

// The plot area's 451 columns, as the rig lays it out.
constexpr int Columns = 451;

double Parsed(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() ? value : std::nan("");
}

// The x labels of the last plot: the first XDivisions texts it printed.
std::vector<double> XLabels(const FormRig& rig) {
    std::vector<double> labels;
    for (std::size_t i = 0; i < 5 && i < rig.form.prints.size(); ++i) {
        labels.push_back(Parsed(rig.form.prints[i].text));
    }
    return labels;
}

// The number the readout "X: <x>  Y: <y>" names for x.
double ReadoutX(const std::string& caption) {
    const std::size_t y = caption.find("  Y: ");
    return Parsed(caption.substr(3, y - 3));
}

struct PlottedRig : FormRig {
    PlottedRig() {
        handlers.PlotCommand();
        ClearRecords();
    }
};

}  // namespace

class TestView : public QObject {
    Q_OBJECT

private slots:
    // Zoomed and then Home: the same calls, arguments and prints as a plot of the
    // default view after a resize, the very picture of before.
    void homeDrawsTheDefaultViewExactly() {
        PlottedRig plain;
        plain.handlers.FormResize();
        plain.handlers.PlotCommand();

        PlottedRig zoomed;
        zoomed.handlers.PictureWheel(1.0, 0, 1.3f, 7.0f);
        zoomed.handlers.ZoomAroundCentre(0.8);
        QVERIFY(!zoomed.handlers.AtHome());
        zoomed.ClearRecords();
        zoomed.handlers.GoHome();
        QVERIFY(zoomed.handlers.AtHome());

        QCOMPARE(zoomed.journal.entries, plain.journal.entries);
        QCOMPARE(zoomed.plotArea.calls.size(), plain.plotArea.calls.size());
        for (std::size_t i = 0; i < plain.plotArea.calls.size(); ++i) {
            const SurfaceRecord& a = zoomed.plotArea.calls[i];
            const SurfaceRecord& b = plain.plotArea.calls[i];
            QCOMPARE(a.kind, b.kind);
            QCOMPARE(a.a, b.a);
            QCOMPARE(a.b, b.b);
            QCOMPARE(a.c, b.c);
            QCOMPARE(a.d, b.d);
        }
        QCOMPARE(zoomed.form.prints.size(), plain.form.prints.size());
        for (std::size_t i = 0; i < plain.form.prints.size(); ++i) {
            QCOMPARE(zoomed.form.prints[i].text, plain.form.prints[i].text);
        }
    }

    // The wheel at a point keeps that plot coordinate under the pointer: the
    // same fraction of the way across and down, exactly but for rounding.
    void wheelZoomsAboutThePointer_data() {
        QTest::addColumn<double>("notches");
        QTest::addColumn<int>("shift");
        QTest::newRow("one notch in") << 1.0 << 0;
        QTest::newRow("one notch out") << -1.0 << 0;
        QTest::newRow("a touchpad's small step") << 0.125 << 0;
        QTest::newRow("Ctrl: x only") << 1.0 << int{ShiftKey::Ctrl};
        QTest::newRow("Shift: y only") << 1.0 << int{ShiftKey::Shift};
    }
    void wheelZoomsAboutThePointer() {
        QFETCH(double, notches);
        QFETCH(int, shift);
        PlottedRig rig;
        const PlotView before = rig.handlers.CurrentView();
        const double x = 2.75;
        const double y = 6.5;
        rig.handlers.PictureWheel(notches, static_cast<std::int16_t>(shift), static_cast<float>(x),
                                  static_cast<float>(y));
        const PlotView after = rig.handlers.CurrentView();
        const double fx = (x - before.x0) / before.Width();
        const double fy = (y - before.y0) / before.Height();
        QVERIFY(std::abs((x - after.x0) / after.Width() - fx) < 1e-12);
        QVERIFY(std::abs((y - after.y0) / after.Height() - fy) < 1e-12);
        const double expected = std::pow(0.8, notches);
        const double sx = after.Width() / before.Width();
        const double sy = after.Height() / before.Height();
        QVERIFY(std::abs(sx - (shift == ShiftKey::Shift ? 1.0 : expected)) < 1e-12);
        QVERIFY(std::abs(sy - (shift == ShiftKey::Ctrl ? 1.0 : expected)) < 1e-12);
        // A new drawing of the new range: curve 1 again over every column.
        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::LineTo), Columns + Columns - 1);
    }

    void backAndForwardGiveTheEarlierViewsExactly() {
        PlottedRig rig;
        rig.handlers.PictureWheel(1.0, 0, 1.0f, 2.0f);
        const PlotView first = *rig.handlers.View();
        rig.handlers.Pan(0.1, 0.0);
        const PlotView second = *rig.handlers.View();
        QVERIFY(!(first == second));
        QCOMPARE(second.x0, first.x0 + first.Width() * 0.1);

        rig.handlers.GoBack();
        QVERIFY(*rig.handlers.View() == first);
        rig.handlers.GoBack();
        QVERIFY(rig.handlers.AtHome());
        QVERIFY(!rig.handlers.CanGoBack());
        rig.handlers.GoBack();  // nothing further back
        QVERIFY(rig.handlers.AtHome());
        rig.handlers.GoForward();
        QVERIFY(*rig.handlers.View() == first);
        rig.handlers.GoForward();
        QVERIFY(*rig.handlers.View() == second);
        QVERIFY(!rig.handlers.CanGoForward());
        // A new view drops what was ahead.
        rig.handlers.GoBack();
        rig.handlers.ZoomAroundCentre(0.8);
        QVERIFY(!rig.handlers.CanGoForward());
    }

    // Down to a billionth of the default width and up to a million times it, the
    // last step stopping at the limit; past that the gesture does nothing.
    void zoomStopsAtTheLimits() {
        PlottedRig rig;
        const double home = rig.handlers.CurrentView().Width();
        for (int i = 0; i < 200; ++i) {
            rig.handlers.ZoomAroundCentre(0.5);
        }
        const double narrowest = rig.handlers.CurrentView().Width();
        // Its ends near x = 2 are rounded to a 64-bit float's 4.4e-16.
        QVERIFY2(std::abs(narrowest - home * 1e-9) <= 4 * 4.5e-16,
                 qPrintable(QString::number(narrowest)));
        rig.ClearRecords();
        rig.handlers.ZoomAroundCentre(0.5);
        QCOMPARE(rig.handlers.CurrentView().Width(), narrowest);
        QVERIFY(rig.journal.entries.empty());
        for (int i = 0; i < 300; ++i) {
            rig.handlers.ZoomAroundCentre(2.0);
        }
        const double widest = rig.handlers.CurrentView().Width();
        QVERIFY2(std::abs(widest - home * 1e6) <= home * 1e6 * 1e-12,
                 qPrintable(QString::number(widest)));
        // Out there the curves overflow and curve 3 has no value left of 0: no
        // point the surface cannot take is handed to it.
        for (const SurfaceRecord& call : rig.plotArea.calls) {
            if (call.kind == SurfaceCall::LineTo || call.kind == SurfaceCall::PSet) {
                QVERIFY(std::isfinite(call.a) && std::isfinite(call.b));
            }
        }
    }

    // The wheel's notches, a quarter each, reach the limits exactly, however far
    // the last notch falls short of a whole one: 4 x 1.25^61 is 3.26e6.
    void wheelReachesTheLimits() {
        PlottedRig rig;
        const double home = rig.handlers.CurrentView().Width();
        for (int i = 0; i < 100; ++i) {
            rig.handlers.PictureWheel(-1.0, 0, 0.0f, 0.0f);
        }
        const double widest = rig.handlers.CurrentView().Width();
        QVERIFY2(std::abs(widest - home * 1e6) <= home * 1e6 * 1e-12,
                 qPrintable(QString::number(widest)));
        for (int i = 0; i < 200; ++i) {
            rig.handlers.PictureWheel(1.0, 0, 0.0f, 0.0f);
        }
        const double narrowest = rig.handlers.CurrentView().Width();
        QVERIFY2(std::abs(narrowest - home * 1e-9) <= home * 1e-9 * 1e-5,
                 qPrintable(QString::number(narrowest)));
        rig.ClearRecords();
        rig.handlers.PictureWheel(1.0, 0, 0.0f, 0.0f);
        QVERIFY(rig.journal.entries.empty());
    }

    // Tall and narrow after 200 Shift+wheel notches out and 200 Ctrl+wheel notches
    // in: every label inside the window, the y labels clear of the plot area and of
    // the y title's column, each near the value of its place.
    void labelsOfATallNarrowViewFitTheWindow() {
        PlottedRig rig;
        for (int i = 0; i < 200; ++i) {
            rig.handlers.PictureWheel(-1.0, ShiftKey::Shift, 0.0f, 0.0f);
        }
        for (int i = 0; i < 200; ++i) {
            rig.handlers.PictureWheel(1.0, ShiftKey::Ctrl, 0.0f, 0.0f);
        }
        rig.ClearRecords();
        rig.handlers.PlotCommand();
        const PlotView view = rig.handlers.CurrentView();
        QVERIFY(view.Height() > 1e6 && view.Width() < 1e-6);
        const std::vector<PrintRecord>& prints = rig.form.prints;
        QVERIFY(prints.size() >= 11 + 12);
        const float left = rig.plotArea.Left();
        float labelsLeft = left;
        for (std::size_t i = 0; i < prints.size(); ++i) {
            const float width = rig.form.TextWidth(prints[i].text);
            QVERIFY2(prints[i].x >= 0.0f && prints[i].x + width <= rig.form.ScaleWidth(),
                     prints[i].text.c_str());
            if (i >= 5 && i < 11) {
                QVERIFY2(prints[i].x + width < left, prints[i].text.c_str());
                labelsLeft = std::min(labelsLeft, prints[i].x);
                const double expected = view.y1 - view.Height() / 5.0 * static_cast<double>(i - 5);
                QVERIFY2(std::abs(Parsed(prints[i].text) - expected) <= view.Height() / 10.0,
                         prints[i].text.c_str());
            }
        }
        // "Y Axel Titel", a character a line, left of the labels.
        for (std::size_t i = 11; i < 23; ++i) {
            QVERIFY2(prints[i].x + rig.form.TextWidth(prints[i].text) <= labelsLeft,
                     prints[i].text.c_str());
        }
    }

    // At a view a millionth of the default's width the labels still differ and
    // rise from left to right.
    void labelsKeepTheirPrecision() {
        PlottedRig rig;
        QCOMPARE(rig.form.prints.size(), std::size_t{0});
        rig.handlers.ZoomAroundCentre(0.25e-6);
        const PlotView view = rig.handlers.CurrentView();
        QVERIFY(std::abs(view.Width() - 1e-6) < 1e-15);
        const std::vector<double> labels = XLabels(rig);
        QCOMPARE(labels.size(), std::size_t{5});
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const double expected = view.x0 + view.Width() / 4.0 * static_cast<double>(i);
            // Rounded to the fewest decimals that tell neighbours apart.
            QVERIFY2(std::abs(labels[i] - expected) <= view.Width() / 8.0,
                     rig.form.prints[i].text.c_str());
            if (i > 0) {
                QVERIFY2(labels[i] > labels[i - 1], rig.form.prints[i].text.c_str());
            }
        }
    }

    // At the narrowest view neighbouring pixels read out differently, and each
    // reads the coordinate of its own column.
    void readoutKeepsItsPrecision() {
        PlottedRig rig;
        rig.handlers.ZoomAroundCentre(1e-9);
        const PlotView view = rig.handlers.CurrentView();
        QVERIFY(std::abs(view.Width() - 4e-9) < 1e-15);
        const float left = rig.plotArea.ScaleLeft();
        const float width = rig.plotArea.ScaleWidth();
        rig.handlers.PictureMouseDown(MouseButton::Left, 0, left, 0.0f);
        std::set<std::string> shown;
        for (int column = 200; column < 210; ++column) {
            const float x = left + width * static_cast<float>(column) / Columns;
            rig.handlers.PictureMouseMove(MouseButton::Left, 0, x, 0.0f);
            const std::string caption = rig.form.Caption();
            shown.insert(caption.substr(0, caption.find("  Y: ")));
            const double expected = view.x0 + view.Width() * column / Columns;
            QVERIFY2(std::abs(ReadoutX(caption) - expected) < view.Width() / Columns / 2,
                     caption.c_str());
        }
        QCOMPARE(shown.size(), std::size_t{10});
        rig.handlers.PictureMouseUp(MouseButton::Left, 0, left, 0.0f);
    }

    // A box that would go past the narrowest view is refused on release: the box is
    // erased, the pen given back, and nothing drawn afresh.
    void aBoxPastTheLimitsDoesNothing() {
        PlottedRig rig;
        rig.handlers.ZoomAroundCentre(1e-9);
        const PlotView narrowest = rig.handlers.CurrentView();
        QVERIFY(std::abs(narrowest.Width() - 4e-9) < 1e-15);
        const float left = rig.plotArea.ScaleLeft();
        const float top = rig.plotArea.ScaleTop();
        const float column = rig.plotArea.ScaleWidth() / Columns;
        const float row = rig.plotArea.ScaleHeight() / 255.0f;
        rig.ClearRecords();
        rig.handlers.PictureMouseDown(MouseButton::Middle, ShiftKey::Shift, left + 10 * column,
                                      top + 10 * row);
        rig.handlers.PictureMouseMove(MouseButton::Middle, ShiftKey::Shift, left + 100 * column,
                                      top + 80 * row);
        QVERIFY(rig.handlers.ViewDragging() == Form1Handlers::ViewDrag::Box);
        rig.handlers.PictureMouseUp(MouseButton::Middle, ShiftKey::Shift, left + 100 * column,
                                    top + 80 * row);
        QVERIFY(rig.handlers.CurrentView() == narrowest);
        QCOMPARE(rig.journal.Find("ScaleModePixels"), -1);
        QCOMPARE(rig.journal.Find("Cls"), -1);
        QVERIFY(rig.plotArea.AutoRedraw());
        QVERIFY(rig.plotArea.GetDrawMode() == DrawMode::Copy);
        // Drawn and erased: each of the box's four lines twice, by exclusive-or.
        int lines = 0;
        for (const SurfaceRecord& call : rig.plotArea.calls) {
            lines += call.kind == SurfaceCall::Line ? 1 : 0;
        }
        QCOMPARE(lines, 8);
    }

    // Nothing to explore before a plot, nor during a drag.
    void nothingHappensWithoutAPlotOrDuringADrag() {
        FormRig rig;
        rig.handlers.PictureWheel(1.0, 0, 1.0f, 1.0f);
        rig.handlers.ZoomAroundCentre(0.5);
        for (const std::int16_t shift : {std::int16_t{0}, ShiftKey::Shift}) {
            rig.handlers.PictureMouseDown(MouseButton::Middle, shift, 1.0f, 1.0f);
            rig.handlers.PictureMouseMove(MouseButton::Middle, shift, 900.0f, 700.0f);
            rig.handlers.PictureMouseUp(MouseButton::Middle, shift, 900.0f, 700.0f);
        }
        QVERIFY(rig.handlers.AtHome());
        QVERIFY(rig.journal.entries.empty());

        PlottedRig plotted;
        plotted.handlers.PictureMouseDown(MouseButton::Left, 0, 1.0f, 1.0f);
        plotted.handlers.PictureMouseMove(MouseButton::Left, 0, 1.5f, 1.5f);
        for (int i = 0; i < 50; ++i) {
            plotted.handlers.PictureWheel(1.0, 0, 1.5f, 1.5f);
        }
        QVERIFY(plotted.handlers.AtHome());
        QVERIFY(plotted.handlers.Dragging());
        plotted.handlers.PictureMouseUp(MouseButton::Left, 0, 1.5f, 1.5f);
        QVERIFY(plotted.handlers.CanExplore());
    }
};

QTEST_APPLESS_MAIN(TestView)
#include "test_view.moc"
