/*
 * Turns a DataRequest into a DataOutcome holding a plot, or an error and no plot. Functions are
 * parsed first, so a bad one stops the work before a file is read; then the files become tables,
 * the tables a plot, and the functions are appended as its last series. Notes on gaps and on
 * points a log axis drops are gathered along the way.
 */
#include "platform/datafile/data_files.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <optional>
#include <span>
#include <vector>

#include <string_view>
#include <utility>
#include "function/function.h"

namespace kurvix {

namespace {

// Qt reads a time in the user's format; two-digit years are read as 1900 to
// 1999 there, and as elsewhere 69 to 99 are taken for 1969 to 1999 and the rest
// for this century.
std::function<std::optional<double>(std::string_view)> TimeReader(const QString& format) {
    // "yyyy" also contains "yy", so it has to be ruled out separately.
    const bool shortYear =
        format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"));
    // The format is captured by value because the reader outlives this call.
    return [format, shortYear](std::string_view text) -> std::optional<double> {
        const QDateTime time = QDateTime::fromString(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), format);
        if (!time.isValid()) {
            return std::nullopt;
        }
        QDate date = time.date();
        // Year 05 is read as 1905 and becomes 2005; 68 becomes 2068, while 69 stays 1969.
        if (shortYear && date.year() < 1969) {
            date = date.addYears(100);
        }
        // The date and clock time are taken as UTC whatever the user's zone, in seconds with a
        // fraction: 1500 ms gives 1.5.
        return static_cast<double>(
                   QDateTime(date, time.time(), QTimeZone::utc()).toMSecsSinceEpoch()) /
               1000.0;
    };
}

// The functions as series after the data's, each in the palette's next colour;
// the y title is the one series' name when there is one.
void AddFunctions(DataPlot& plot, const std::vector<Function>& functions,
                  const PlotRequest& request) {
    for (const Function& function : functions) {
        AppendSeries(plot, SeriesOf(function), request.yTitle);
    }
}

// A value of 0 or less has no place on a log axis: one line a file says how
// many were left out.
void NoteLogGaps(const DataPlot& plot, std::vector<std::string>& notes) {
    if (plot.scales.Linear()) {
        return;
    }
    std::vector<std::size_t> counts(plot.tables.size(), 0);
    // Series and origins run in parallel; a series without an origin belongs to no table and is
    // not counted.
    for (std::size_t k = 0; k < plot.series.size() && k < plot.origins.size(); ++k) {
        const PointColumns& points = plot.series[k].points;
        for (std::size_t row = 0; row < points.Size(); ++row) {
            // A point failing on both axes counts once, and NaN fails neither test. Series are
            // counted separately, so one row with x = 0 adds 2 when two series of a table hold it.
            const bool x = plot.scales.logX && points.X(row) <= 0.0;
            const bool y = plot.scales.logY && points.y[row] <= 0.0;
            counts[plot.origins[k].table] += x || y ? 1 : 0;
        }
    }
    for (std::size_t t = 0; t < counts.size(); ++t) {
        if (counts[t] > 0) {
            notes.push_back(plot.tables[t]->source + ": " + std::to_string(counts[t]) +
                            (counts[t] == 1 ? " point has" : " points have") +
                            " a value of 0 or less, which a log axis leaves out");
        }
    }
}

}  // namespace

Series SeriesOf(const Function& function) {
    Series series;
    series.name = function.Name();
    series.style = SeriesStyle::Line;
    // The lambda keeps its own copy of the function, so the series can be evaluated after the
    // caller's is gone.
    series.bulk = [function](std::span<const double> xs, std::span<double> ys) {
        function.Evaluate(xs, ys);
    };
    return series;
}

ReadOptions ReadOptionsOf(const DataRequest& request) {
    ReadOptions read = request.read;
    // Without a time format, whatever parseTime the request carries stays in force.
    if (!request.timeFormat.isEmpty()) {
        read.parseTime = TimeReader(request.timeFormat);
    }
    return read;
}

DataOutcome ReadDataFiles(const DataRequest& request) {
    DataOutcome outcome;
    std::vector<Function> functions;
    for (const QString& text : request.functions) {
        std::optional<Function> function = Function::Parse(text.toStdString(), outcome.error);
        if (!function) {
            outcome.usage = true;
            return outcome;
        }
        functions.push_back(std::move(*function));
    }
    // With neither files nor functions the outcome goes back with no plot.
    if (request.files.isEmpty()) {
        if (!functions.empty()) {
            auto plot = std::make_shared<DataPlot>(FunctionsPlot(request.plot));
            AddFunctions(*plot, functions, request.plot);
            outcome.plot = std::move(plot);
        }
        return outcome;
    }
    const ReadOptions read = ReadOptionsOf(request);
    std::vector<std::shared_ptr<const Table>> tables;
    for (const QString& file : request.files) {
        ReadResult result = ReadTable(
            file == QLatin1String("-") ? std::string("-") : QFile::encodeName(file).toStdString(),
            read, request.progress);
        // One unreadable file ends the whole request: tables already read are dropped, though
        // their notes stay in the outcome.
        if (!result.table) {
            outcome.error = result.error;
            return outcome;
        }
        if (!result.gaps.empty()) {
            outcome.notes.push_back(result.gaps);
        }
        tables.push_back(std::make_shared<const Table>(std::move(*result.table)));
    }
    std::optional<DataPlot> plot =
        MakeDataPlot(std::move(tables), request.plot, outcome.error, &outcome.usage);
    if (plot) {
        // This has to come before the plot is moved into the outcome below.
        NoteLogGaps(*plot, outcome.notes);
        AddFunctions(*plot, functions, request.plot);
        outcome.plot = std::make_shared<const DataPlot>(std::move(*plot));
    }
    return outcome;
}

}  // namespace kurvix
