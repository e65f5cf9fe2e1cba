#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

#include "data/data_plot.h"
#include "data/reader.h"
#include "function/function.h"

namespace kurvix {

// Data files to read and how, and what to draw of them.
struct DataRequest {
    // "-": standard input.
    QStringList files;
    ReadOptions read;
    // --time-format, in Qt's date format; empty: ISO 8601.
    QString timeFormat;
    PlotRequest plot;
    // Functions of x (-f), drawn beside the data, or alone over x from 0 to 4.
    QStringList functions;
    // Told how far each file's read has come; may stop it.
    ReadProgress progress;
    // A followed file's rows kept (--last).
    GrowingTable::Keeping keep;
};

// What reading gave: the plot, or one line saying why there is none; and a line
// per file with fields that are not numbers.
struct DataOutcome {
    std::shared_ptr<const DataPlot> plot;
    std::string error;
    // The error is about the command line (a column that is not there).
    bool usage = false;
    std::vector<std::string> notes;
};

// A function of x as a series, sampled in bulk at every pixel column; its
// colour is set where it joins a plot.
Series SeriesOf(const Function& function);

// With no file and no function: no plot and no error.
DataOutcome ReadDataFiles(const DataRequest& request);

// How the request's files are read, with its time format in Qt's hands.
ReadOptions ReadOptionsOf(const DataRequest& request);

}  // namespace kurvix
