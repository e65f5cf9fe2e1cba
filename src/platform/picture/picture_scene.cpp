#include "platform/picture/picture_scene.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/data_table.h"
#include "platform/picture/painter_surface.h"
#include "platform/picture/painter_text.h"
#include "platform/picture/picture_documents.h"
#include "platform/picture/window_look.h"
#include "platform/plotarea/plot_area_surface.h"
#include "platform/raster/coordinate_map.h"
#include "platform/text/text_layer.h"
#include "platform/text/text_units.h"

namespace kurvix {

namespace {

// The plot area's surface as the window has it, with no widget around it: a
// place in the picture and the two layers.
class ImagePlotArea final : public PlotAreaSurface {
public:
    explicit ImagePlotArea(const WindowGeometry& window) {
        // As the window's plot area starts: the window text colour's pen.
        SetForeColor(Rgb(0, 0, 0));
        SetResolution(window.dpiX, window.dpiY, window.pixelRatio);
    }

    QRect Place() const { return place_; }

private:
    QRect Placement() const override { return place_; }
    void Place(const QRect& rect) override { place_ = rect; }
    void Changed(const raster::PixelBox& /*box*/) override {}
    void ChangedAll() override {}
    void LayersRemade() override {}
    void ShowNow() override {}

    QRect place_;
};

// The window's text surface with the picture's window sizes.
class ImageTextCursor final : public TextCursor {
public:
    ImageTextCursor(TextLayer& canvas, const WindowSizes& sizes)
        : TextCursor(canvas), sizes_(sizes) {}

    float Width() const override { return sizes_.width; }
    float Height() const override { return sizes_.height; }
    float ScaleWidth() const override { return sizes_.scaleWidth; }
    float ScaleHeight() const override { return sizes_.scaleHeight; }

private:
    WindowSizes sizes_;
};

// Copies the layer into the picture with its top-left corner at `at` (device
// pixels), cut to the picture; row by row, with no painter and no threads.
void CopyLayer(const QImage& layer, QImage& picture, QPoint at) {
    const QRect target = QRect(at, layer.size()) & picture.rect();
    if (target.isEmpty()) {
        return;
    }
    const auto bytes = static_cast<std::size_t>(target.width()) * sizeof(QRgb);
    for (int row = target.top(); row <= target.bottom(); ++row) {
        const auto* from = reinterpret_cast<const QRgb*>(layer.constScanLine(row - at.y())) +
                           (target.left() - at.x());
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(row)) + target.left();
        std::memcpy(to, from, bytes);
    }
}

QString NoMemory(const QSize& size) {
    return QStringLiteral("there is not enough memory for a picture of %1x%2 pixels")
        .arg(size.width())
        .arg(size.height());
}

// Clears the upper halves of the vector registers. Qt's AVX fills and blends
// return with them in use, and the SSE code of zlib that then deflates the rows
// runs at a third of its speed until they are cleared: a PNG of 3840x2160 drawn
// a band at a time took 100 ms to encode, and takes 34 ms with this after each
// band.
void ClearVectorUpper() {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx")) {
        __asm__ volatile("vzeroupper" ::: "memory");
    }
#endif
}

// A picture drawn as the window draws it: its text, and its plot area's layer,
// which are put together a band of rows at a time or whole.
class DrawnPicture {
public:
    explicit DrawnPicture(const Picture& picture)
        : window_(picture.window),
          measuring_(MeasuringImage(window_.dpiX, window_.dpiY)),
          text_(measuring_, QGuiApplication::font()),
          area_(window_) {
        text_.SetBackground(SurfaceColour());
        text_.SetTextColour(TextColour());
        text_.SetTextFont(WindowFont());
        ImageTextCursor form(text_, SizesOf(window_));
        DrawScene(picture.scene, area_, form);
        at_ = QPoint(static_cast<int>(std::lround(area_.Place().x() * window_.pixelRatio)),
                     static_cast<int>(std::lround(area_.Place().y() * window_.pixelRatio)));
    }

    // Whether the layer's memory could be had.
    bool Whole() { return area_.Place().isEmpty() || !area_.ScreenImage().isNull(); }

    // Paints the picture's device rows from `top` on into the band, as many as it
    // holds: a band other than the whole picture only at one device pixel a pixel.
    void PaintRows(QImage& band, int top) {
        {
            QPainter painter(&band);
            QRect rows(QPoint(0, 0), window_.client);
            if (top != 0 ||
                band.height() != DeviceSize(window_.client, window_.pixelRatio).height()) {
                painter.translate(0.0, -top);
                rows = QRect(0, top, window_.client.width(), band.height());
            }
            text_.Paint(painter, rows, window_.pixelRatio);
        }
        CopyLayer(area_.ScreenImage(), band, at_ - QPoint(0, top));
    }

private:
    WindowGeometry window_;
    QImage measuring_;
    TextLayer text_;
    ImagePlotArea area_;
    QPoint at_;
};

}  // namespace

WindowGeometry FramelessWindow(QSize client) {
    WindowGeometry window;
    window.client = client;
    window.outer = QSize(client.width(), client.height() + MenuBarHeight(client.width()));
    return window;
}

WindowSizes SizesOf(const WindowGeometry& window) {
    WindowSizes sizes;
    sizes.twipsPerPixelX = CoordinateMap::TwipsPerPixel(window.dpiX);
    sizes.twipsPerPixelY = CoordinateMap::TwipsPerPixel(window.dpiY);
    sizes.width = static_cast<float>(window.outer.width() * sizes.twipsPerPixelX);
    sizes.height = static_cast<float>(window.outer.height() * sizes.twipsPerPixelY);
    sizes.scaleWidth = static_cast<float>(window.client.width() * sizes.twipsPerPixelX);
    sizes.scaleHeight = static_cast<float>(window.client.height() * sizes.twipsPerPixelY);
    return sizes;
}

Count PlotStepCount(const Picture& picture) {
    if (!picture.scene.plotted) {
        return 0;
    }
    const WindowSizes sizes = SizesOf(picture.window);
    const PictureLayout layout = LayoutFor(sizes.scaleWidth, sizes.scaleHeight, sizes.width);
    const PixelRect place = PlaceInPixels(layout.left, layout.top, layout.width, layout.height,
                                          sizes.twipsPerPixelX, sizes.twipsPerPixelY);
    return StepCountFor(static_cast<float>(place.width));
}

std::string PictureData(const Picture& picture, char separator) {
    const PlotState& state = picture.scene.state;
    const Count steps = PlotStepCount(picture);
    if (picture.scene.data) {
        const std::optional<PlotView>& view = picture.scene.view;
        return DataCsv(*picture.scene.data, view ? view->x0 : state.XMin,
                       view ? view->x1 : state.XMax, separator);
    }
    if (picture.scene.view) {
        return DataTable(state, steps, separator, picture.scene.view->x0, picture.scene.view->x1);
    }
    return DataTable(state, steps, separator);
}

QImage PictureImage(const Picture& picture, QString& reason) {
    const WindowGeometry& window = picture.window;
    QImage image(DeviceSize(window.client, window.pixelRatio), QImage::Format_RGB32);
    if (image.isNull()) {
        reason = NoMemory(window.client);
        return {};
    }
    image.setDevicePixelRatio(window.pixelRatio);
    DrawnPicture drawn(picture);
    if (!drawn.Whole()) {
        reason = NoMemory(window.client);
        return {};
    }
    drawn.PaintRows(image, 0);
    return image;
}

QByteArray PicturePng(const Picture& picture, QString& reason) {
    const WindowGeometry& window = picture.window;
    if (window.pixelRatio != 1.0) {
        // Bands of a scaled picture would not fall on whole logical pixels.
        const QImage image = PictureImage(picture, reason);
        return image.isNull() ? QByteArray() : PngData(image);
    }
    DrawnPicture drawn(picture);
    constexpr int BandRows = 64;
    const QSize size = window.client;
    QImage band(size.width(), std::min(BandRows, size.height()), QImage::Format_RGB32);
    if (!drawn.Whole() || band.isNull()) {
        reason = NoMemory(size);
        return {};
    }
    int top = -BandRows;
    return PngRows(size.width(), size.height(), [&](int row) {
        if (row >= top + BandRows) {
            top = row - row % BandRows;
            drawn.PaintRows(band, top);
            ClearVectorUpper();
        }
        return reinterpret_cast<const QRgb*>(band.constScanLine(row - top));
    });
}

WindowTextPlace TextPlaceOf(const WindowGeometry& window, double fontPoints) {
    const WindowSizes sizes = SizesOf(window);
    WindowTextPlace place;
    place.width = sizes.width;
    place.height = sizes.height;
    place.scaleWidth = sizes.scaleWidth;
    place.scaleHeight = sizes.scaleHeight;
    place.twipsPerPixelX = sizes.twipsPerPixelX;
    place.twipsPerPixelY = sizes.twipsPerPixelY;
    place.dpiX = window.dpiX;
    place.dpiY = window.dpiY;
    // The font the window really draws with: its first family that exists, named
    // exactly, so that a file names a font its reader can find.
    QFont font = WindowFont();
    font.setPointSizeF(fontPoints);
    place.font = font.resolve(QGuiApplication::font());
    place.font.setFamilies({QFontInfo(place.font).family()});
    place.textColour = TextColour();
    place.background = SurfaceColour();
    return place;
}

void PaintPicture(const Picture& picture, QPainter& painter) {
    const WindowGeometry& window = picture.window;
    const WindowSizes sizes = SizesOf(window);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRectF(QPointF(0.0, 0.0), QSizeF(window.client)), SurfaceColour());

    const WindowTextPlace place = TextPlaceOf(window, WindowFont().pointSizeF());

    // The plot area is recorded apart and laid over the text afterwards: on the
    // window it lies over the window surface and hides whatever text reaches
    // into it.
    QPicture plotArea;
    {
        QPainter areaPainter(&plotArea);
        areaPainter.setRenderHint(QPainter::Antialiasing, false);
        PlotAreaPlace start;
        start.twipsPerPixelX = sizes.twipsPerPixelX;
        start.twipsPerPixelY = sizes.twipsPerPixelY;
        PainterSurface surface(areaPainter, start);
        PainterText form(painter, place);
        DrawScene(picture.scene, surface, form);
    }
    // A picture plays itself scaled by the device's resolution over the one it was
    // recorded at (a printer's 1200 dpi over 96): undone, so that one unit stays
    // one window pixel on every device.
    if (const QPaintDevice* device = painter.device();
        device != nullptr && device->logicalDpiX() > 0 && device->logicalDpiY() > 0) {
        painter.scale(static_cast<double>(plotArea.logicalDpiX()) / device->logicalDpiX(),
                      static_cast<double>(plotArea.logicalDpiY()) / device->logicalDpiY());
    }
    painter.drawPicture(QPointF(0.0, 0.0), plotArea);
    painter.restore();
}

}  // namespace kurvix
