#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/table.h"
#include "model/series.h"

namespace kurvix {

// What the command line says about the columns and the look of a plot of data.
struct PlotRequest {
    // -x and -y: a 1-based number or a header name.
    std::optional<std::string> x;
    std::vector<std::string> y;
    // --points, --lines: nothing decided by the data.
    std::optional<SeriesStyle> style;
    std::optional<std::string> title;
    std::optional<std::string> xTitle;
    std::optional<std::string> yTitle;
    bool legend = true;
    // --logx, --logy.
    AxisScales scales;
};

// The columns of one table a plot takes: x (nothing: the row number) and the y
// columns, each a series.
struct ColumnChoice {
    std::optional<std::size_t> x;
    std::vector<std::size_t> y;
};

// The x and y columns of a table, as asked or by default: the first column is x
// when it holds numbers or times and there is another, and every other column of
// numbers is a series. One line naming the table on a failure.
std::optional<ColumnChoice> ChooseColumns(const Table& table, const PlotRequest& request,
                                          std::string& error);

// A plot of the user's data: the tables, which columns each gives, the series
// made of them, the titles and whether x is a time axis.
struct DataPlot {
    std::vector<std::shared_ptr<const Table>> tables;
    std::vector<ColumnChoice> choices;
    SeriesList series;
    // Where each series comes from: its table and y column.
    struct Origin {
        std::size_t table = 0;
        std::size_t column = 0;
    };
    std::vector<Origin> origins;
    bool timeX = false;
    bool legend = true;
    std::string title;
    std::string xTitle;
    std::string yTitle;
    // The x range of the data, its finite values, and its positive ones (NaN
    // when there are none).
    double xMin = 0.0;
    double xMax = 1.0;
    double xPositiveMin = std::numeric_limits<double>::quiet_NaN();
    double xPositiveMax = std::numeric_limits<double>::quiet_NaN();
    AxisScales scales;
    // Each stored series' x range over its points with a value, all of x and
    // the positive part (infinities the wrong way round when there are none).
    struct XRange {
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
        double positiveLow = std::numeric_limits<double>::infinity();
        double positiveHigh = -std::numeric_limits<double>::infinity();
    };
    std::vector<XRange> ranges;
};

// A plot of functions alone, with no series yet: x over the built-in curves' 0
// to 4 (on a log x axis the two decades up to 4), the request's titles, legend
// and axes.
DataPlot FunctionsPlot(const PlotRequest& request);

// Adds a series after the others, in the palette's next colour. The y title is
// then `yTitle` if given, else the one series' name when there is one.
void AppendSeries(DataPlot& plot, Series series,
                  const std::optional<std::string>& yTitle = std::nullopt);

// The x range of the default view as the axis has it: on a log x axis the
// logarithms of the positive range (two decades when there is none).
std::pair<double, double> HomeX(const DataPlot& plot);

// The colours series take in turn: Okabe and Ito's palette for colour-blind
// readers, without its yellow, which does not show on white.
Colour PaletteColour(std::size_t index);

// Builds the plot of the tables; one line on a failure: a column asked for that
// is not there (`usage` set), or a time axis beside a numeric one. With the plot
// `before` of the same request, each series whose columns have only grown since
// (a followed file's) is worked out from where it grew.
std::optional<DataPlot> MakeDataPlot(std::vector<std::shared_ptr<const Table>> tables,
                                     const PlotRequest& request, std::string& error,
                                     bool* usage = nullptr, const DataPlot* before = nullptr);

// A value of a column as the file gave it: a time in ISO 8601 with the decimals it
// has, a number in the fewest digits that read back the same, padded to the
// column's decimals.
std::string ValueText(double value, const Column& column);
// The x of a series' table as text: its x column's, or the row number.
std::string XText(const DataPlot& plot, std::size_t series, double x);

// The data as loaded over x from x0 to x1, as CSV: for each table a header of its
// x and y names, then its rows whose x is in the range; tables apart by a blank
// line. Numbers in the fewest digits that read back the same, times in ISO 8601.
std::string DataCsv(const DataPlot& plot, double x0, double x1, char separator = ',');

}  // namespace kurvix
