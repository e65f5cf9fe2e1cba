#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

#include "data/data_plot.h"
#include "data/reader.h"
#include "platform/datafile/data_files.h"
#include "platform/datafile/data_load.h"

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
    // Data files to plot ("-": standard input), how to read them, what to draw.
    QStringList files;
    // Functions of x to draw (-f).
    QStringList functions;
    ReadOptions read;
    QString timeFormat;
    PlotRequest plot;
    // --follow: the one file is followed as it grows; --last, the rows kept.
    bool follow = false;
    GrowingTable::Keeping keep;
    // Usage: the problem, in one line.
    QString problem;
};

// `arguments` starts with the program's name.
CommandLine ParseCommandLine(const QStringList& arguments);

// --help's text. Needs a QCoreApplication.
QString HelpText();

// Reads the data files the command line names and makes their plot; one line on
// stderr per file with fields that are not numbers, which `notes` gets too. Null
// with the exit status set after one line on stderr when they cannot be read or
// drawn; null with 0 when the command line names no file.
std::shared_ptr<const DataPlot> ReadData(const CommandLine& line, int& status,
                                         std::string* notes = nullptr);

// Runs what the command line asks for unless that is the window: help, version,
// an export, or one line about bad usage on stderr; returns the exit status then.
// Nothing when the window is to open, with `data` set to the data it shows (null:
// the built-in content) and `message` to what its message line tells at first.
// Called before any QApplication exists.
// A read that lasts beyond a moment is handed to the window in `pending`
// instead (when given), to go on there; a file to follow, in `follow`.
std::optional<int> RunCommandLine(int argc, char** argv, std::shared_ptr<const DataPlot>& data,
                                  std::string& message,
                                  std::shared_ptr<DataLoad>* pending = nullptr,
                                  std::optional<DataRequest>* follow = nullptr);

// The outcome of a read as the command line reports it: its notes and error as
// lines on stderr (the notes also in `notes`), and the exit status.
std::shared_ptr<const DataPlot> TakeOutcome(const DataOutcome& outcome, int& status,
                                            std::string* notes);

}  // namespace kurvix
