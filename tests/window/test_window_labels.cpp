// The tick labels and titles "Plotta" prints on the window surface, as a user
// sees them: each text at its place, and nothing else around the plot area.

#include <QGuiApplication>
#include <QtTest>
#include <cmath>

#include "expected_text.h"

using namespace window_test;

class TestWindowLabels : public WindowTest {
    Q_OBJECT

private slots:

    void TickLabelsShowTheScaleAtTheirPositions_data() { AddClientSizeRows(); }
    void TickLabelsShowTheScaleAtTheirPositions();
    void WindowSurfaceShowsExactlyLabelsAndTitles_data() { AddClientSizeRows(); }
    void WindowSurfaceShowsExactlyLabelsAndTitles();
};

// The x labels 0.00 .. 4.00 under the plot area, the y labels from the top of the
// range to its bottom left of it, each one showing at its place.
void TestWindowLabels::TickLabelsShowTheScaleAtTheirPositions() {
    QFETCH(QSize, client);
    UseClientSize(*window_, client);
    window_->Plot();

    const std::vector<PrintedText> labels = ExpectedLabels(*window_);
    QCOMPARE(labels.size(), std::size_t{11});
    const QStringList xTexts{"0.00", "1.00", "2.00", "3.00", "4.00"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(labels[static_cast<std::size_t>(i)].text, xTexts[i]);
    }
    // The top and bottom y labels give the range the curves span, worked out here
    // from the curve functions rather than from the scale the area reports.
    const YRange range = DefaultCurveRange(window_->PlotRect().width());
    const auto twoDecimals = [](double value) {
        return QString::number(static_cast<double>(static_cast<float>(value)), 'f', 2);
    };
    QCOMPARE(labels[5].text, twoDecimals(range.hi));
    QCOMPARE(labels[10].text, twoDecimals(range.lo));
    if (client == StartClient) {
        QCOMPARE(labels[5].text, QStringLiteral("21.30"));
        QCOMPARE(labels[10].text, QStringLiteral("-0.41"));
    }

    const QImage surface = window_->CanvasGrab();
    const QImage expected = RenderSurface(surface.size(), labels, window_->Canvas());
    const QRect plot = window_->PlotRect();
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const QRect box = TextBox(labels[k], window_->Form());
        const QString name = QStringLiteral("label %1 \"%2\" at %3")
                                 .arg(k)
                                 .arg(labels[k].text, Describe(box.topLeft()));
        // Yellow text: under the plot area for x, left of it for y.
        QVERIFY2(Count(surface.copy(box), Yellow) > 0, qPrintable(name));
        if (k < 5) {
            QVERIFY2(box.top() >= plot.bottom(), qPrintable(name));
            const double centre = plot.left() + plot.width() / 4.0 * static_cast<double>(k);
            QVERIFY2(std::fabs(box.center().x() - centre) <= 1.5, qPrintable(name));
        } else {
            QVERIFY2(box.right() < plot.left(), qPrintable(name));
            const double centre = plot.top() + plot.height() / 5.0 * static_cast<double>(k - 5);
            QVERIFY2(std::fabs(box.center().y() - centre) <= 1.5, qPrintable(name));
        }
        // The very text, drawn in the window's font at that place.
        QVERIFY2(SamePixels(surface.copy(box), expected.copy(box)), qPrintable(name));
    }
}

// Teal everywhere around the plot area except for the eleven labels and the three
// titles, which show exactly as printed in the window's font.
void TestWindowLabels::WindowSurfaceShowsExactlyLabelsAndTitles() {
    QFETCH(QSize, client);
    UseClientSize(*window_, client);
    window_->Plot();

    std::vector<PrintedText> texts = ExpectedLabels(*window_);
    for (PrintedText& title : ExpectedTitles(*window_)) {
        texts.push_back(std::move(title));
    }
    const QImage surface = window_->CanvasGrab();
    const QImage expected = RenderSurface(surface.size(), texts, window_->Canvas());
    const QRect plot = window_->PlotRect();
    int differing = 0;
    QPoint first;
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            if (!plot.contains(x, y) && At(surface, x, y) != At(expected, x, y)) {
                if (differing++ == 0) {
                    first = QPoint(x, y);
                }
            }
        }
    }
    QVERIFY2(differing == 0,
             qPrintable(QStringLiteral("%1 pixels differ, the first at %2: %3 instead of %4")
                            .arg(differing)
                            .arg(Describe(first), DescribeColour(At(surface, first.x(), first.y())),
                                 DescribeColour(At(expected, first.x(), first.y())))));
    // The larger font was for the graph title alone: the window's font is back at
    // the size the layout gives it, the outer width in twips / 800.
    const double outer = window_->Form().frameGeometry().width() * TwipsPerPixel;
    QVERIFY2(std::fabs(window_->Canvas().TextFont().pointSizeF() - outer / 800.0) < 0.01,
             qPrintable(QString::number(window_->Canvas().TextFont().pointSizeF())));
}

QTEST_MAIN(TestWindowLabels)
#include "test_window_labels.moc"
