// plain_qt_peer: Kurvix's window and picture written the ordinary Qt Widgets way,
// as the yardstick of the outside benchmark (xbench.cpp).
//
//   plain_qt_peer          the same menu bar, teal surface and white plot area;
//                          F5 plots, G toggles the grid, the left button drags an
//                          exclusive-or crosshair and shows its position in the title
//   plain_qt_peer --bare   a QMainWindow with the same menu bar and size, nothing else
//
// The plot area keeps one QImage, made anew at every resize; "Plotta" computes the
// curves once per pixel column and draws the dots and polylines into it with a
// QPainter, and the surface draws the labels and titles with drawText on every
// paint. The crosshair is drawn into the image with RasterOp_SourceXorDestination
// (and erased by drawing it again); the grid is painted over the image in the plot
// area's paintEvent.

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <cstring>
#include <memory>
#include <optional>

#include "model/plot_state.h"
#include "model/random_source.h"
#include "model/startup.h"
#include "plain_picture.h"

namespace kurvix::bench {

namespace {

constexpr int StartClientWidth = 564;  // 8460 x 5115 twips
constexpr int StartClientHeight = 341;

QString Readout(double value) {
    QString text = QString::number(value, 'f', 7);
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

class PlotArea final : public QWidget {
public:
    PlotArea(QWidget* parent, const PlotState& state) : QWidget(parent), state_(state) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void Clear() {
        image_ = QImage(size(), QImage::Format_RGB32);
        image_.fill(Qt::white);
        scale_.reset();
        update();
    }

    void Plot(const PlainPicture& picture) {
        QPainter painter(&image_);
        PaintPlot(painter, picture);
        painter.end();
        scale_ = picture;
        update();
    }

    void ToggleGrid() {
        grid_ = !grid_;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        for (const QRect& rect : event->region()) {
            painter.drawImage(rect, image_, rect);
        }
        if (grid_) {
            PaintGrid(painter, size(), state_);
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            return;
        }
        dragging_ = true;
        ShowPosition(event->position().toPoint());
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!dragging_ || event->buttons() != Qt::LeftButton) {
            return;
        }
        if (crossShown_) {
            XorCross();
        }
        cross_ = event->position().toPoint();
        crossShown_ = true;
        XorCross();
        ShowPosition(cross_);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !dragging_) {
            return;
        }
        if (crossShown_) {
            XorCross();
        }
        dragging_ = false;
        crossShown_ = false;
        window()->setWindowTitle(QStringLiteral("Kurvix"));
    }

    void resizeEvent(QResizeEvent* /*event*/) override { Clear(); }

private:
    // Draws the crosshair into the image by exclusive-or, or erases it the same way:
    // two one-pixel rectangles (Qt fills those in half the time of drawLine's).
    void XorCross() {
        const QRect column(cross_.x(), 0, 1, height());
        const QRect row(0, cross_.y(), width(), 1);
        QPainter painter(&image_);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(column, QColor(255, 255, 0));
        painter.fillRect(row, QColor(255, 255, 0));
        painter.end();
        update(column);
        update(row);
    }

    void ShowPosition(QPoint at) {
        double x = at.x() * 15.0;  // twips before the first plot
        double y = at.y() * 15.0;
        if (scale_) {
            x = scale_->xMin + (scale_->xMax - scale_->xMin) * at.x() / width();
            y = scale_->top + (scale_->bottom - scale_->top) * at.y() / height();
        }
        window()->setWindowTitle(QStringLiteral("X: %1  Y: %2").arg(Readout(x), Readout(y)));
    }

    const PlotState& state_;
    QImage image_;
    std::optional<PlainPicture> scale_;
    bool grid_ = false;
    bool dragging_ = false;
    bool crossShown_ = false;
    QPoint cross_;
};

class Surface final : public QWidget {
public:
    Surface(QWidget* parent, const PlotState& state)
        : QWidget(parent), state_(state), plot_(new PlotArea(this, state)) {}

    void Plot() {
        picture_ = ComposePicture(state_, layout_);
        plot_->Plot(*picture_);
        // Only where the texts go: a box per text, from its font's metrics.
        QRegion texts;
        const QFontMetricsF metrics(picture_->windowFont);
        for (const PlacedText& text : picture_->texts) {
            texts += metrics.boundingRect(text.text).translated(text.baseline).toAlignedRect();
        }
        const QFontMetricsF titleMetrics(picture_->titleFont);
        texts += titleMetrics.boundingRect(picture_->graphTitle.text)
                     .translated(picture_->graphTitle.baseline)
                     .toAlignedRect();
        update(texts);
    }

    void ToggleGrid() { plot_->ToggleGrid(); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        for (const QRect& rect : event->region()) {
            painter.fillRect(rect, PlainSurfaceColour);
        }
        if (picture_) {
            PaintTexts(painter, *picture_);
        }
    }

    void resizeEvent(QResizeEvent* /*event*/) override {
        layout_ = LayoutForClient(size(), window()->width());
        picture_.reset();
        plot_->setGeometry(layout_.plot);
        update();
    }

private:
    const PlotState& state_;
    PlotArea* plot_;
    PlainLayout layout_;
    std::optional<PlainPicture> picture_;
};

QAction* AddItem(QMainWindow& window, const char* caption) {
    auto* action = new QAction(QString::fromLatin1(caption), &window);
    action->setShortcutContext(Qt::WindowShortcut);
    window.menuBar()->addAction(action);
    window.addAction(action);
    return action;
}

class PeerWindow final : public QMainWindow {
public:
    explicit PeerWindow(bool bare) {
        setWindowTitle(QStringLiteral("Kurvixx"));
        menuBar()->setNativeMenuBar(false);
        QAction* plot = AddItem(*this, "Plotta");
        QAction* grid = AddItem(*this, "Grid On");
        QAction* exit = AddItem(*this, "Exit");
        for (const char* caption : {"             ", "", ""}) {
            AddItem(*this, caption);
        }
        exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        connect(exit, &QAction::triggered, this, &QWidget::close);
        if (!bare) {
            DefaultRandomSource random;
            StartUp(state_, random);
            auto* surface = new Surface(this, state_);
            setCentralWidget(surface);
            plot->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
            grid->setShortcut(QKeySequence(Qt::Key_G));
            connect(plot, &QAction::triggered, surface, &Surface::Plot);
            connect(grid, &QAction::triggered, this, [this, grid, surface] {
                grid->setText(grid->text() == QLatin1String("Grid On") ? QStringLiteral("Grid Off")
                                                                       : QStringLiteral("Grid On"));
                surface->ToggleGrid();
            });
        }
        const int menuHeight = menuBar()->heightForWidth(StartClientWidth);
        resize(StartClientWidth,
               StartClientHeight + (menuHeight > 0 ? menuHeight : menuBar()->sizeHint().height()));
    }

private:
    PlotState state_;
};

}  // namespace

}  // namespace kurvix::bench

int main(int argc, char** argv) {
    const bool bare = argc > 1 && std::strcmp(argv[1], "--bare") == 0;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    kurvix::bench::PeerWindow window(bare);
    window.show();
    return app.exec();
}
