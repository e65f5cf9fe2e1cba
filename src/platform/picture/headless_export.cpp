#include "platform/picture/headless_export.h"

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "model/curve_table.h"
#include "model/random_source.h"
#include "model/scale_to_curves.h"
#include "model/startup.h"
#include "platform/picture/picture_scene.h"
#include "platform/picture/window_look.h"
#include "platform/raster/coordinate_map.h"

namespace kurvix {

namespace {

// Desktop settings that change only windows, their style and their scaling, which
// an export has none of: a platform theme may want a display (Gtk's does), a style
// or a session's theme would change the menu bar the layout reads, and scaling
// would change the pixels asked for.
constexpr const char* WindowOnlySettings[] = {"QT_QPA_PLATFORMTHEME",
                                              "QT_STYLE_OVERRIDE",
                                              "QT_QPA_GENERIC_PLUGINS",
                                              "QT_SCALE_FACTOR",
                                              "QT_SCREEN_SCALE_FACTORS",
                                              "QT_AUTO_SCREEN_SCALE_FACTOR",
                                              "QT_ENABLE_HIGHDPI_SCALING",
                                              "QT_SCALE_FACTOR_ROUNDING_POLICY",
                                              "QT_USE_PHYSICAL_DPI",
                                              "QT_DEVICE_PIXEL_RATIO",
                                              "QT_FONT_DPI",
                                              "QT_IM_MODULE",
                                              "QT_ACCESSIBILITY",
                                              "QT_WAYLAND_DISABLE_WINDOWDECORATION",
                                              "XDG_CURRENT_DESKTOP",
                                              "XDG_SESSION_DESKTOP",
                                              "XDG_SESSION_TYPE",
                                              "DESKTOP_SESSION",
                                              "KDE_FULL_SESSION",
                                              "KDE_SESSION_VERSION",
                                              "GNOME_DESKTOP_SESSION_ID",
                                              "DISPLAY",
                                              "WAYLAND_DISPLAY",
                                              "WAYLAND_SOCKET"};

// The export says what went wrong in its own one line; Qt's notes on the
// offscreen platform (no runtime folder, no size hints) are not for its user.
void QuietMessages(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "kurvix: %s\n", message.toLocal8Bit().constData());
    }
}

void Fail(const QByteArray& file, const QString& reason) {
    std::fprintf(stderr, "kurvix: cannot write %s: %s\n", file.constData(),
                 reason.toLocal8Bit().constData());
}

QSize StartClientSize() {
    const double perPixel = CoordinateMap::TwipsPerPixel(96.0);
    return QSize(static_cast<int>(std::lround(StartClientWidth / perPixel)),
                 static_cast<int>(std::lround(StartClientHeight / perPixel)));
}

QByteArray FileOf(const ExportRequest& request) {
    return request.file.isEmpty() ? QFile::encodeName(request.path) : request.file;
}

int Export(const ExportRequest& request) {
    // Qt's offscreen platform gives fonts and a menu bar to measure without a
    // display; no window is made on it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : WindowOnlySettings) {
        qunsetenv(name);
    }
    qInstallMessageHandler(QuietMessages);

    char programName[] = "kurvix";
    char* qtArgv[] = {programName, nullptr};
    int qtArgc = 1;
    const QApplication app(qtArgc, qtArgv);
    // With the platform loaded, a picture needs no other plugin; without this the
    // menu bar measured for the layout opens every image format's plugin to
    // read the one built-in PNG of its extension button's icon.
    QCoreApplication::setLibraryPaths({});

    Picture picture;
    DefaultRandomSource random;
    StartUp(picture.scene.state, random);
    if (request.data) {
        AdoptData(picture.scene, request.data);
    }
    picture.scene.plotted = true;
    picture.scene.gridOn = request.grid;
    picture.window = FramelessWindow(request.size.value_or(StartClientSize()));
    if (request.view) {
        const ExportRequest::View& asked = *request.view;
        PlotView view{asked.x0, asked.x1, 0.0, 0.0};
        if (asked.y) {
            view.y0 = asked.y->first;
            view.y1 = asked.y->second;
        } else if (request.data) {
            SeriesValues values;
            view = SeriesView(
                values.Resolve(request.data->series, asked.x0, asked.x1,
                               std::max<Count>(PlotStepCount(picture), 1), request.data->scales),
                asked.x0, asked.x1);
        } else {
            CurveTable curves;
            const YRange range = FindYRange(picture.scene.state, curves, asked.x0, asked.x1,
                                            std::max<Count>(PlotStepCount(picture), 1));
            view.y0 = range.bottom;
            view.y1 = range.top;
        }
        picture.scene.view = view;
    }

    const QByteArray file = FileOf(request);
    const QString reason = SavePicture(picture, file, request.format);
    if (!reason.isEmpty()) {
        Fail(file, reason);
        return ExitFailure;
    }
    return ExitOk;
}

}  // namespace

int RunExport(const ExportRequest& request) {
    // Nothing is written before the picture is whole, so running out of memory
    // leaves nothing behind.
    try {
        return Export(request);
    } catch (const std::bad_alloc&) {
        Fail(FileOf(request), QStringLiteral("there is not enough memory"));
        return ExitFailure;
    }
}

}  // namespace kurvix
