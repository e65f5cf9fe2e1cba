#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

#include "data/data_plot.h"
#include "platform/picture/picture_file.h"

namespace kurvix {

// Exit statuses.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;  // no display, or the file could not be written
inline constexpr int ExitUsage = 2;    // the command line asks for something impossible

// What an export is asked to write: the file, its format, the client area's size
// in pixels (nothing: the size at start) and whether the grid is on.
struct ExportRequest {
    QString path;
    // The file's name as the system takes it, byte for byte.
    QByteArray file;
    PictureFormat format = PictureFormat::Png;
    std::optional<QSize> size;
    bool grid = false;
    // The x range to draw instead of the default, and the y range; without a y
    // range, y from the curves over the x range.
    struct View {
        double x0 = 0.0;
        double x1 = 0.0;
        std::optional<std::pair<double, double>> y;
    };
    std::optional<View> view;
    // The user's data to draw instead of the built-in content.
    std::shared_ptr<const DataPlot> data;
};

// Draws the picture that "Plotta" (and "Grid On") draws in a window of the asked
// client size with no window-manager frame, and writes it: no window, no event
// loop, no display. Creates the application object itself; call it before any
// exists. Returns the exit status; a failure is one line on stderr naming the file
// and the reason.
int RunExport(const ExportRequest& request);

}  // namespace kurvix
