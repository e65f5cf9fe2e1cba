#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/picture/headless_export.h"
#include "platform/picture/picture_file.h"

namespace kurvix {

// The largest picture an export makes: a side, and all its pixels.
inline constexpr int MaxExportSide = 16384;
inline constexpr qint64 MaxExportPixels = qint64{1} << 25;

// What the command line asks for. Qt's own options (-style, -stylesheet,
// -platform, -reverse, ...) are recognised and ignored, as the window never hands
// the command line to Qt.
struct CommandLine {
    enum class Mode { Window, Help, Version, Export, Usage };
    Mode mode = Mode::Window;
    // Export: the file, its format by extension, the client area's size in pixels
    // (nothing: the size at start) and whether the grid is on.
    QString path;
    PictureFormat format = PictureFormat::Png;
    std::optional<QSize> size;
    bool grid = false;
    std::optional<ExportRequest::View> view;
    // Usage: the problem, in one line.
    QString problem;
};

// `arguments` starts with the program's name.
CommandLine ParseCommandLine(const QStringList& arguments);

// --help's text. Needs a QCoreApplication.
QString HelpText();

// Runs what the command line asks for unless that is the window: help, version,
// an export, or one line about bad usage on stderr; returns the exit status then.
// Nothing when the window is to open. Called before any QApplication exists.
std::optional<int> RunCommandLine(int argc, char** argv);

}  // namespace kurvix
