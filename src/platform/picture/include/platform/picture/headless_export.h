#pragma once

#include <QSize>
#include <QString>

#include <optional>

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
    PictureFormat format = PictureFormat::Png;
    std::optional<QSize> size;
    bool grid = false;
};

// Draws the picture that "Plotta" (and "Grid On") draws in a window of the asked
// client size with no window-manager frame, and writes it: no window, no event
// loop, no display. Creates the application object itself; call it before any
// exists. Returns the exit status; a failure is one line on stderr naming the file
// and the reason.
int RunExport(const ExportRequest& request);

}  // namespace kurvix
