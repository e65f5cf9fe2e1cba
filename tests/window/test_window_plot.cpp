// The window and "Plotta" as a user sees them: the layout at the start size and
// after resizing, the curves and sample dots where the curve functions put them,
// the tick labels and titles on the window surface, and tiny windows.

#include <QCursor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <limits>
#include <optional>

#include "window_driver.h"

using kurvix::MenuItem;
using namespace window_test;

namespace {

constexpr QSize StartClient(564, 341);

// Client sizes to plot at: the start size and two others.
void AddClientSizeRows() {
    QTest::addColumn<QSize>("client");
    QTest::newRow("start size") << StartClient;
    QTest::newRow("larger") << QSize(760, 470);
    QTest::newRow("smaller, squarer") << QSize(400, 330);
}

bool AllOf(const QImage& image, QRgb colour) {
    return !image.isNull() && Count(image, colour) == image.width() * image.height();
}

// The pixels of a plot area of width w and height h after "Plotta", computed from
// the curve functions, the sample sets and the scale the area reports.
class ExpectedPlot {
public:
    ExpectedPlot(const kurvix::PlotState& state, const Scale& scale, int w, int h)
        : state_(state), scale_(scale), w_(w), h_(h), dx_(4.0 / w) {}

    int Width() const { return w_; }
    int Height() const { return h_; }

    // Row (as a pixel position) of point i of curve k. A position a float's
    // rounding leaves just short of a pixel boundary belongs on the boundary, as
    // the plot area draws it: the curve's lowest point then lies on the bottom
    // edge, just outside the area.
    double PointRow(int curve, int i) const {
        const double row = scale_.PixelY(kurvix::CurveValue(curve, dx_ * i), h_);
        return std::ceil(row) - row < 1.0 / 1024.0 ? std::ceil(row) : row;
    }
    // Curve 1 has a point at every step up to the right edge, curve 2 stops one
    // step short.
    int LastPoint(int curve) const { return curve == 1 ? w_ : w_ - 1; }

    // The rows the curve's points next to column c span, as whole pixels; empty
    // when the curve has no point there.
    std::optional<std::pair<int, int>> CoreRows(int curve, int column) const {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        for (int i = column - 1; i <= column + 1; ++i) {
            if (i < 0 || i > LastPoint(curve)) {
                continue;
            }
            lo = std::min(lo, PointRow(curve, i));
            hi = std::max(hi, PointRow(curve, i));
        }
        if (lo > hi) {
            return std::nullopt;
        }
        return std::make_pair(static_cast<int>(std::floor(lo)), static_cast<int>(std::floor(hi)));
    }

    // Within two rows of where the curve runs through the column (line joins).
    bool NearCurve(int curve, int column, int row) const {
        const auto rows = CoreRows(curve, column);
        return rows && row >= rows->first - 2 && row <= rows->second + 2;
    }

    // The 4 x 4 block a sample dot should cover: centred on the sample's position.
    QRect NominalDot(const kurvix::SamplePoint& point) const {
        const double px = scale_.PixelX(point.x, w_);
        const double py = scale_.PixelY(point.y, h_);
        return QRect(static_cast<int>(std::floor(px - 1.5)), static_cast<int>(std::floor(py - 1.5)),
                     4, 4);
    }

    const kurvix::SampleSet& Samples(int set) const {
        return set == 1 ? state_.Samples1 : state_.Samples2;
    }
    int SampleCount(int set) const { return state_.SampleCount[static_cast<std::size_t>(set)]; }

private:
    const kurvix::PlotState& state_;
    Scale scale_;
    int w_;
    int h_;
    double dx_;
};

// The dot blocks found in the image: each sample's 4 x 4 block, within a pixel of
// its centred place, where the most pixels have the set's colour.
struct DotBlocks {
    std::vector<QRect> blocks[3];

    bool Covers(int set, QPoint p) const {
        for (const QRect& block : blocks[set]) {
            if (block.contains(p)) {
                return true;
            }
        }
        return false;
    }
};

DotBlocks FindDots(const QImage& image, const ExpectedPlot& plot) {
    DotBlocks found;
    const QRgb colours[3] = {0, Red, Green};
    for (int set = 1; set <= 2; ++set) {
        for (int i = 1; i <= plot.SampleCount(set); ++i) {
            const QRect nominal = plot.NominalDot(plot.Samples(set)[static_cast<std::size_t>(i)]);
            QRect best = nominal;
            int bestCount = -1;
            for (int oy = -1; oy <= 1; ++oy) {
                for (int ox = -1; ox <= 1; ++ox) {
                    const QRect candidate = nominal.translated(ox, oy);
                    int count = 0;
                    for (int y = candidate.top(); y <= candidate.bottom(); ++y) {
                        for (int x = candidate.left(); x <= candidate.right(); ++x) {
                            if (image.rect().contains(x, y) && At(image, x, y) == colours[set]) {
                                ++count;
                            }
                        }
                    }
                    // Ties go to the centred place.
                    if (count > bestCount || (count == bestCount && candidate == nominal)) {
                        best = candidate;
                        bestCount = count;
                    }
                }
            }
            found.blocks[set].push_back(best);
        }
    }
    return found;
}

// Where a pixel of the given colour may be: on its curve or in one of its dots.
bool Explained(const ExpectedPlot& plot, const DotBlocks& dots, QRgb colour, QPoint p) {
    const int set = colour == Red ? 1 : 2;
    return plot.NearCurve(set, p.x(), p.y()) || dots.Covers(set, p);
}

// Text printed on the window surface: where and in what font.
struct PrintedText {
    QString text;
    double xTwips = 0.0;
    double yTwips = 0.0;
    QFont font;
};

QImage RenderSurface(QSize size, const std::vector<PrintedText>& texts, const QWidget& canvas) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Teal);
    QPainter painter(&image);
    painter.setPen(QColor(255, 255, 0));
    for (const PrintedText& printed : texts) {
        painter.setFont(printed.font);
        const QFontMetricsF metrics(printed.font, &canvas);
        painter.drawText(QPointF(printed.xTwips / TwipsPerPixel,
                                 printed.yTwips / TwipsPerPixel + metrics.ascent()),
                         printed.text);
    }
    return image;
}

// The line box of a printed text, in pixels.
QRect TextBox(const PrintedText& printed, const kurvix::Form1& form) {
    const std::string text = printed.text.toStdString();
    return QRectF(printed.xTwips / TwipsPerPixel, printed.yTwips / TwipsPerPixel,
                  static_cast<double>(form.TextWidth(text)) / TwipsPerPixel,
                  static_cast<double>(form.TextHeight(text)) / TwipsPerPixel)
        .toAlignedRect();
}

}  // namespace

class TestWindowPlot : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() {
        window_ = std::make_unique<Window>();
        QVERIFY(window_->Show());
    }
    void cleanup() {
        window_.reset();
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void StartsWithTheClientAreaOfItsDefinition();
    void LayoutFollowsTheClientArea_data();
    void LayoutFollowsTheClientArea();
    void ResizeAfterPlotErasesGraphLabelsAndTitles_data();
    void ResizeAfterPlotErasesGraphLabelsAndTitles();
    void PlotScalesTheAreaToTheCurves_data() { AddClientSizeRows(); }
    void PlotScalesTheAreaToTheCurves();
    void CurvesLieWhereTheFunctionsPutThem_data() { AddClientSizeRows(); }
    void CurvesLieWhereTheFunctionsPutThem();
    void SampleDotsAreFourPixelBlocksAtTheirPoints_data() { AddClientSizeRows(); }
    void SampleDotsAreFourPixelBlocksAtTheirPoints();
    void TickLabelsShowTheScaleAtTheirPositions_data() { AddClientSizeRows(); }
    void TickLabelsShowTheScaleAtTheirPositions();
    void WindowSurfaceShowsExactlyLabelsAndTitles_data() { AddClientSizeRows(); }
    void WindowSurfaceShowsExactlyLabelsAndTitles();
    void PlottingTwiceChangesNoPixel_data();
    void PlottingTwiceChangesNoPixel();
    void PointerIsTheArrowAfterPlotting();
    void TinyPlotAreas_data();
    void TinyPlotAreas();

private:
    // Resizes unless the row keeps the start size.
    void UseClientSize(QSize client) {
        if (client != StartClient) {
            QVERIFY(window_->ResizeClient(client));
        }
        QCOMPARE(window_->Canvas().size(), client);
    }
    std::vector<PrintedText> ExpectedLabels();
    std::vector<PrintedText> ExpectedTitles();

    std::unique_ptr<Window> window_;
};

void TestWindowPlot::StartsWithTheClientAreaOfItsDefinition() {
    kurvix::Form1& form = window_->Form();
    QCOMPARE(window_->Canvas().size(), StartClient);
    QCOMPARE(form.ScaleWidth(), 8460.0f);
    QCOMPARE(form.ScaleHeight(), 5115.0f);
    // The menu bar lies above the client area, not in it.
    QCOMPARE(window_->Canvas().geometry().top(), form.menuBar()->geometry().bottom() + 1);
    QCOMPARE(window_->Caption(), std::string("Kurvixx"));
    QCOMPARE(window_->Form().windowTitle(), QStringLiteral("Kurvixx"));
}

void TestWindowPlot::LayoutFollowsTheClientArea_data() {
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
void TestWindowPlot::LayoutFollowsTheClientArea() {
    QFETCH(QSize, client);
    QFETCH(bool, plotFirst);
    kurvix::Form1& form = window_->Form();
    kurvix::PictureBox& picture = window_->Picture();
    if (plotFirst) {
        window_->Plot();
    }
    UseClientSize(client);

    const double w = form.ScaleWidth();
    const double h = form.ScaleHeight();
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

void TestWindowPlot::ResizeAfterPlotErasesGraphLabelsAndTitles_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("gridOn");
    QTest::newRow("larger") << QSize(700, 450) << false;
    QTest::newRow("smaller") << QSize(450, 280) << false;
    QTest::newRow("only higher") << QSize(564, 400) << false;
    QTest::newRow("larger, grid on") << QSize(700, 450) << true;
}

void TestWindowPlot::ResizeAfterPlotErasesGraphLabelsAndTitles() {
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

// x from 0 to 4 across the area, the largest sampled value at the top and the
// smallest at the bottom, with one sample per pixel column.
void TestWindowPlot::PlotScalesTheAreaToTheCurves() {
    QFETCH(QSize, client);
    UseClientSize(client);
    window_->Plot();

    const int w = window_->PlotRect().width();
    const Scale scale = Scale::Of(window_->Picture());
    const YRange range = DefaultCurveRange(w);
    QCOMPARE(scale.left, 0.0);
    QCOMPARE(scale.width, 4.0);
    QCOMPARE(static_cast<float>(scale.top), static_cast<float>(range.hi));
    QCOMPARE(static_cast<float>(scale.height), static_cast<float>(range.lo - range.hi));
    // The top is curve 2 one step left of x = 4; the bottom the minimum of curve 1
    // near x = 0.74.
    QCOMPARE(static_cast<float>(scale.top), static_cast<float>(kurvix::Curve2(4.0 - 4.0 / w)));
    QVERIFY(scale.top + scale.height > -0.42 && scale.top + scale.height < -0.41);
}

void TestWindowPlot::CurvesLieWhereTheFunctionsPutThem() {
    QFETCH(QSize, client);
    UseClientSize(client);
    window_->Plot();

    const QImage image = window_->Persistent();
    QVERIFY(SamePixels(window_->Screen(), image));
    const ExpectedPlot plot(window_->Form().Handlers().State(), Scale::Of(window_->Picture()),
                            image.width(), image.height());
    const DotBlocks dots = FindDots(image, plot);

    // Only the two curve colours, each where its curve or one of its dots is.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = At(image, x, y);
            if (p == White) {
                continue;
            }
            QVERIFY2(p == Red || p == Green,
                     qPrintable(DescribeColour(p) + QStringLiteral(" at ") + Describe({x, y})));
            QVERIFY2(Explained(plot, dots, p, {x, y}),
                     qPrintable(DescribeColour(p) + QStringLiteral(" off its curve at ") +
                                Describe({x, y})));
        }
    }

    // Every column shows each curve where it runs inside the area: green, drawn
    // last, always; red unless the green curve or a green dot lies over it there.
    int redColumns = 0;
    for (int curve = 2; curve >= 1; --curve) {
        const QRgb colour = curve == 1 ? Red : Green;
        for (int c = 1; c < plot.Width() - 2; ++c) {
            const auto rows = plot.CoreRows(curve, c);
            if (!rows || rows->first < 0 || rows->second >= plot.Height()) {
                continue;  // clipped at the top or bottom edge
            }
            bool shown = false;
            bool covered = false;
            const auto green = plot.CoreRows(2, c);
            for (int r = rows->first - 1; r <= rows->second + 1; ++r) {
                if (r < 0 || r >= plot.Height()) {
                    continue;
                }
                shown = shown || At(image, c, r) == colour;
                covered = covered || dots.Covers(2, {c, r}) ||
                          (green && r >= green->first - 1 && r <= green->second + 1);
            }
            if (curve == 1 && !shown && covered) {
                continue;
            }
            QVERIFY2(shown, qPrintable(QStringLiteral("curve %1 missing in column %2, rows %3..%4")
                                           .arg(curve)
                                           .arg(c)
                                           .arg(rows->first)
                                           .arg(rows->second)));
            redColumns += curve == 1 ? 1 : 0;
        }
    }
    // Most of the red curve is visible, not only excused.
    QVERIFY(redColumns > plot.Width() / 2);
}

// 20 red and 15 green dots, 4 x 4 pixels, each centred on its sample; the five
// set-2 samples past its count are not drawn.
void TestWindowPlot::SampleDotsAreFourPixelBlocksAtTheirPoints() {
    QFETCH(QSize, client);
    UseClientSize(client);
    window_->Plot();

    const QImage image = window_->Persistent();
    const kurvix::PlotState& state = window_->Form().Handlers().State();
    QCOMPARE(state.SampleCount[1], std::int16_t{20});
    QCOMPARE(state.SampleCount[2], std::int16_t{15});
    const ExpectedPlot plot(state, Scale::Of(window_->Picture()), image.width(), image.height());
    const DotBlocks dots = FindDots(image, plot);
    QCOMPARE(dots.blocks[1].size(), std::size_t{20});
    QCOMPARE(dots.blocks[2].size(), std::size_t{15});

    int inside[3] = {0, 0, 0};
    for (int set = 1; set <= 2; ++set) {
        const QRgb own = set == 1 ? Red : Green;
        for (std::size_t i = 0; i < dots.blocks[set].size(); ++i) {
            const QRect block = dots.blocks[set][i];
            const QRect nominal = plot.NominalDot(plot.Samples(set)[i + 1]);
            if (!image.rect().contains(block) || !image.rect().contains(nominal)) {
                continue;  // partly clipped at an edge
            }
            ++inside[set];
            int ownPixels = 0;
            for (int y = block.top(); y <= block.bottom(); ++y) {
                for (int x = block.left(); x <= block.right(); ++x) {
                    const QRgb p = At(image, x, y);
                    ownPixels += p == own ? 1 : 0;
                    // Drawn later: set 2 over set 1, then the red and the green curve.
                    const bool coveredLater =
                        set == 1 ? p == Green && Explained(plot, dots, Green, {x, y})
                                 : p == Red && plot.NearCurve(1, x, y);
                    QVERIFY2(p == own || coveredLater,
                             qPrintable(QStringLiteral("set %1 dot %2 at %3: %4 at %5")
                                            .arg(set)
                                            .arg(i + 1)
                                            .arg(Describe(block.topLeft()), DescribeColour(p),
                                                 Describe({x, y}))));
                }
            }
            QVERIFY(ownPixels > 0);
        }
    }
    // Most dots lie inside the area with the default samples.
    QVERIFY(inside[1] >= 10);
    QVERIFY(inside[2] >= 8);

    // Set 2's points 16..20 exist but are not drawn: where one lies clear of the
    // curves and of the drawn dots, its place stays white.
    for (std::size_t i = 16; i <= 20; ++i) {
        const QRect nominal = plot.NominalDot(state.Samples2[i]);
        for (int y = nominal.top(); y <= nominal.bottom(); ++y) {
            for (int x = nominal.left(); x <= nominal.right(); ++x) {
                if (!image.rect().contains(x, y) || At(image, x, y) == White) {
                    continue;
                }
                QVERIFY2(Explained(plot, dots, At(image, x, y), {x, y}),
                         qPrintable(QStringLiteral("undrawn sample %1 shows at %2")
                                        .arg(i)
                                        .arg(Describe({x, y}))));
            }
        }
    }
}

// The labels the window should print after a plot, computed from the scale the
// plot area reports, at the positions of their formulas.
std::vector<PrintedText> TestWindowPlot::ExpectedLabels() {
    kurvix::Form1& form = window_->Form();
    kurvix::PictureBox& picture = window_->Picture();
    const QFont font = window_->Canvas().TextFont().resolve(window_->Canvas().font());
    std::vector<PrintedText> labels;
    const double left = picture.Left();
    const double top = picture.Top();
    const double width = picture.Width();
    const double height = picture.Height();
    const double lineHeight = form.TextHeight("0");
    const float sx = picture.ScaleWidth() / 4.0f;
    const float sy = picture.ScaleHeight() / 5.0f;
    for (int i = 0; i <= 4; ++i) {
        const float value = picture.ScaleLeft() + sx * static_cast<float>(i);
        const std::string text = form.Format(static_cast<double>(value), "0.00");
        labels.push_back({QString::fromStdString(text),
                          left + width / 4.0 * i - static_cast<double>(form.TextWidth(text)) * 0.5,
                          top + height + lineHeight * 0.5, font});
    }
    for (int j = 0; j <= 5; ++j) {
        const float value = picture.ScaleTop() + sy * static_cast<float>(j);
        const std::string text = form.Format(static_cast<double>(value), "0.00");
        labels.push_back({QString::fromStdString(text),
                          left - static_cast<double>(form.TextWidth(text)) -
                              static_cast<double>(form.TextWidth(".")),
                          top + height / 5.0 * j - lineHeight * 0.5, font});
    }
    return labels;
}

// The three titles, after one plot: the y title column left of the widest y label,
// the x title under the x labels, the graph title in the 1.5 times larger font.
std::vector<PrintedText> TestWindowPlot::ExpectedTitles() {
    kurvix::Form1& form = window_->Form();
    kurvix::PictureBox& picture = window_->Picture();
    const kurvix::PlotState& state = form.Handlers().State();
    const QFont font = window_->Canvas().TextFont().resolve(window_->Canvas().font());
    std::vector<PrintedText> titles;

    float widest = 0.0f;
    for (const PrintedText& label : ExpectedLabels()) {
        if (label.xTwips < static_cast<double>(picture.Left())) {
            widest = std::max(widest, form.TextWidth(label.text.toStdString()));
        }
    }
    const double left = picture.Left();
    const double columnX = (left - static_cast<double>(widest) * 1.5) / 2.0;
    const double lineHeight = form.TextHeight("0");
    const QString yTitle = QString::fromStdString(state.YTitle);
    // Each Print moves the text position down one line.
    float y = static_cast<float>(
        (static_cast<double>(form.Height()) - lineHeight * static_cast<double>(yTitle.size())) /
            2.0 -
        static_cast<double>(form.ScaleHeight()) * 0.1);
    for (const QChar ch : yTitle) {
        const std::string text = QString(ch).toStdString();
        titles.push_back({QString(ch),
                          columnX + static_cast<double>(form.TextWidth("X")) -
                              static_cast<double>(form.TextWidth(text)) / 2.0,
                          static_cast<double>(y), font});
        y += form.TextHeight(text);
    }
    titles.push_back({QString::fromStdString(state.XTitle),
                      (static_cast<double>(picture.Width()) -
                       static_cast<double>(form.TextWidth(state.XTitle))) /
                              2.0 +
                          left,
                      static_cast<double>(picture.Top()) + static_cast<double>(picture.Height()) +
                          lineHeight * 1.5,
                      font});

    QFont large = font;
    large.setPointSizeF(static_cast<double>(form.FontSize() * 1.5f));
    const QFontMetricsF largeMetrics(large, &window_->Canvas());
    titles.push_back({QString::fromStdString(state.GraphTitle),
                      (static_cast<double>(form.Width()) -
                       largeMetrics.horizontalAdvance(QString::fromStdString(state.GraphTitle)) *
                           TwipsPerPixel) /
                          2.0,
                      static_cast<double>(picture.Top()) / 2.0 -
                          largeMetrics.horizontalAdvance(QStringLiteral("A")) * TwipsPerPixel * 0.5,
                      large});
    return titles;
}

// The x labels 0.00 .. 4.00 under the plot area, the y labels from the top of the
// range to its bottom left of it, each one showing at its place.
void TestWindowPlot::TickLabelsShowTheScaleAtTheirPositions() {
    QFETCH(QSize, client);
    UseClientSize(client);
    window_->Plot();

    const std::vector<PrintedText> labels = ExpectedLabels();
    QCOMPARE(labels.size(), std::size_t{11});
    const QStringList xTexts{"0.00", "1.00", "2.00", "3.00", "4.00"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(labels[static_cast<std::size_t>(i)].text, xTexts[i]);
    }
    const Scale scale = Scale::Of(window_->Picture());
    kurvix::Form1& form = window_->Form();
    QCOMPARE(labels[5].text, QString::fromStdString(form.Format(scale.top, "0.00")));
    QCOMPARE(labels[10].text,
             QString::fromStdString(form.Format(scale.top + scale.height, "0.00")));
    if (client == StartClient) {
        QCOMPARE(labels[5].text, QStringLiteral("21.30"));
        QCOMPARE(labels[10].text, QStringLiteral("-0.41"));
    }

    const QImage surface = window_->CanvasGrab();
    const QImage expected = RenderSurface(surface.size(), labels, window_->Canvas());
    const QRect plot = window_->PlotRect();
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const QRect box = TextBox(labels[k], form);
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
void TestWindowPlot::WindowSurfaceShowsExactlyLabelsAndTitles() {
    QFETCH(QSize, client);
    UseClientSize(client);
    window_->Plot();

    std::vector<PrintedText> texts = ExpectedLabels();
    for (PrintedText& title : ExpectedTitles()) {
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
    // The graph title's font is half as large again as the labels'.
    QVERIFY(std::fabs(texts.back().font.pointSizeF() - 1.5 * texts.front().font.pointSizeF()) <
            0.01);
    // And the window's font is back at its size.
    QCOMPARE(window_->Canvas().TextFont().pointSizeF(), texts.front().font.pointSizeF());
}

void TestWindowPlot::PlottingTwiceChangesNoPixel_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("gridOn");
    QTest::newRow("start size") << StartClient << false;
    QTest::newRow("start size, grid on") << StartClient << true;
    QTest::newRow("larger") << QSize(720, 500) << false;
}

void TestWindowPlot::PlottingTwiceChangesNoPixel() {
    QFETCH(QSize, client);
    QFETCH(bool, gridOn);
    UseClientSize(client);
    if (gridOn) {
        window_->ToggleGrid();
    }
    window_->Plot();
    const QImage once = window_->WindowGrab();
    const QImage screen = window_->Screen();
    const QImage persistent = window_->Persistent();
    QVERIFY(Count(persistent, Red) > 0);

    window_->Plot();
    QVERIFY(SamePixels(window_->WindowGrab(), once));
    QVERIFY(BitIdentical(window_->Screen(), screen));
    QVERIFY(BitIdentical(window_->Persistent(), persistent));
    // A third time, after a repaint of the whole window, too.
    window_->Form().update();
    Window::Settle();
    window_->Plot();
    QVERIFY(SamePixels(window_->WindowGrab(), once));
}

void TestWindowPlot::PointerIsTheArrowAfterPlotting() {
    window_->Plot();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QCOMPARE(window_->Form().cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(window_->Picture().cursor().shape(), Qt::ArrowCursor);
    window_->ToggleGrid();
    window_->Plot();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void TestWindowPlot::TinyPlotAreas_data() {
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
void TestWindowPlot::TinyPlotAreas() {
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

QTEST_MAIN(TestWindowPlot)
#include "test_window_plot.moc"
