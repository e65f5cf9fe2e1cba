/*
 * Turns parsed tables and a plot request into one DataPlot, and turns such a plot back into text.
 * MakeDataPlot runs ChooseColumns on each table, builds a series per chosen y column and gathers
 * the x ranges that HomeX later reads. A plot of functions starts from FunctionsPlot instead and
 * gains its series through AppendSeries. The plot's tables and choices run in parallel, and
 * MakeDataPlot adds one origin per series, so XText and DataCsv can find the columns behind what
 * is drawn.
 */
#include "data/data_plot.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "model/calendar.h"
#include "model/parallel.h"

namespace kurvix {

namespace {

// A column by its 1-based number or its name; nothing when there is none.
std::optional<std::size_t> FindColumn(const Table& table, const std::string& wanted) {
    // Names are tried before numbers, so a column named "2" wins over the second column. Among
    // columns of the same name the first is taken.
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (table.columns[c].name == wanted) {
            return c;
        }
    }
    std::size_t number = 0;
    const auto [end, problem] =
        std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
    // The whole text must be digits: "2x" fails the end test, "0" fails the lower bound, and a
    // number too large for the type comes back as a problem.
    if (problem == std::errc() && end == wanted.data() + wanted.size() && number >= 1 &&
        number <= table.columns.size()) {
        return number - 1;
    }
    return std::nullopt;
}

std::string ColumnList(const Table& table) {
    std::string names;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        names += (c == 0 ? "" : ", ") + std::to_string(c + 1) + " '" + table.columns[c].name + "'";
    }
    return names;
}

bool HoldsValues(const Column& column) {
    return column.kind != ColumnKind::Text;
}

// The part after the last slash; a source that ends in a slash is kept whole, since nothing would
// be left of it.
std::string FileName(const std::string& source) {
    const std::size_t slash = source.find_last_of('/');
    return slash == std::string::npos || slash + 1 == source.size() ? source
                                                                    : source.substr(slash + 1);
}

// Without an x column the row's 1-based number stands in for x.
double XOf(const Table& table, const ColumnChoice& choice, std::size_t row) {
    return choice.x ? table.columns[*choice.x].values[row] : static_cast<double>(row + 1);
}

// The shortest decimal text that reads back as the same double, always with a point whatever the
// locale; such a text fits well within 32 characters. NaN and infinities give an empty string,
// which DataCsv writes as an empty field.
std::string Number(double value) {
    if (!std::isfinite(value)) {
        return {};
    }
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), written.ptr);
}

// A time with the decimals it has, up to microseconds.
std::string Time(double seconds) {
    if (!std::isfinite(seconds)) {
        return {};
    }
    int decimals = 0;
    double scale = 1.0;
    // Adds a decimal until rounding loses no more than half a microsecond. For 12.25, none leaves
    // 0.25 and one leaves 0.05, so it stops at two; six is the limit even if a difference remains.
    while (decimals < 6 && std::abs(std::round(seconds * scale) / scale - seconds) > 5e-7) {
        ++decimals;
        scale *= 10.0;
    }
    return IsoText(seconds, decimals);
}

// A CSV field, quoted only when it holds a quote, a line break or the separator. Inner quotes are
// doubled: with a comma as separator, a"b,c becomes "a""b,c".
std::string Quoted(const std::string& text, char separator) {
    if (text.find_first_of("\"\n\r") == std::string::npos &&
        text.find(separator) == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

}  // namespace

DataPlot FunctionsPlot(const PlotRequest& request) {
    DataPlot plot;
    plot.legend = request.legend;
    plot.scales = request.scales;
    plot.xMin = 0.0;
    plot.xMax = 4.0;
    // A logarithmic axis can't start at the 0 of xMin, so it gets its own range, the two decades
    // up to 4.
    plot.xPositiveMin = 0.04;
    plot.xPositiveMax = 4.0;
    plot.title = request.title.value_or("");
    plot.xTitle = request.xTitle.value_or("x");
    plot.yTitle = request.yTitle.value_or("");
    return plot;
}

void AppendSeries(DataPlot& plot, Series series, const std::optional<std::string>& yTitle) {
    // The colour is taken before the push, while the size is still the new series' index.
    series.colour = PaletteColour(plot.series.size());
    plot.series.push_back(std::move(series));
    // Worked out anew on each append: a lone series lends its name to the axis, and a second one
    // clears it again unless a title was given.
    plot.yTitle = yTitle.value_or(plot.series.size() == 1 ? plot.series[0].name : "");
}

// The x range to show at first, in axis units: plain values on a linear axis, log10 of them on a
// logarithmic one.
std::pair<double, double> HomeX(const DataPlot& plot) {
    if (!plot.scales.logX) {
        return {plot.xMin, plot.xMax};
    }
    // No positive x to show: exponents -1 to 1, that is 0.1 to 10.
    if (!(plot.xPositiveMin <= plot.xPositiveMax)) {
        return {-1.0, 1.0};
    }
    const double low = std::log10(plot.xPositiveMin);
    const double high = std::log10(plot.xPositiveMax);
    // A single x: a decade about it.
    return low < high ? std::make_pair(low, high) : std::make_pair(low - 0.5, high + 0.5);
}

// Pads a number with zeros to its column's decimals, so 2.5 in a column of three reads 2.500.
// Digits are never cut, and text with an exponent stays as it is, since zeros after it would
// change the value.
std::string ValueText(double value, const Column& column) {
    if (column.kind == ColumnKind::Time) {
        return Time(value);
    }
    std::string text = Number(value);
    if (column.decimals > 0 && text.find_first_of("e") == std::string::npos && !text.empty()) {
        const std::size_t point = text.find('.');
        const int has = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
        if (point == std::string::npos) {
            text += '.';
        }
        text.append(static_cast<std::size_t>(std::max(column.decimals - has, 0)), '0');
    }
    return text;
}

// The series must have an entry in plot.origins, which AppendSeries doesn't add.
std::string XText(const DataPlot& plot, std::size_t series, double x) {
    const DataPlot::Origin& origin = plot.origins[series];
    const ColumnChoice& choice = plot.choices[origin.table];
    if (!choice.x) {
        return Number(x);
    }
    return ValueText(x, plot.tables[origin.table]->columns[*choice.x]);
}

// Columns named in the request come first, and one that is missing or holds text fails the whole
// choice with a message in error. Otherwise x defaults to the first column and y to the number
// columns left.
std::optional<ColumnChoice> ChooseColumns(const Table& table, const PlotRequest& request,
                                          std::string& error) {
    ColumnChoice choice;
    const auto find = [&](const std::string& wanted) -> std::optional<std::size_t> {
        const std::optional<std::size_t> found = FindColumn(table, wanted);
        if (!found) {
            error =
                table.source + ": no column '" + wanted + "'; the columns are " + ColumnList(table);
        } else if (!HoldsValues(table.columns[*found])) {
            error = table.source + ": column '" + wanted + "' holds no numbers or times";
            return std::nullopt;
        }
        return found;
    };
    if (request.x) {
        choice.x = find(*request.x);
        if (!choice.x) {
            return std::nullopt;
        }
    } else if (table.columns.size() > 1 && HoldsValues(table.columns[0])) {
        // A table with a single column skips this, so that column stays free to be y against the
        // row number.
        choice.x = 0;
    }
    if (!request.y.empty()) {
        for (const std::string& wanted : request.y) {
            const std::optional<std::size_t> y = find(wanted);
            if (!y) {
                return std::nullopt;
            }
            choice.y.push_back(*y);
        }
        return choice;
    }
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        // An empty choice.x equals no index, so nothing is skipped then. Time columns are drawn as
        // y only when the request names them.
        if (c != choice.x && table.columns[c].kind == ColumnKind::Number) {
            choice.y.push_back(c);
        }
    }
    if (choice.y.empty()) {
        error = table.source + ": no column of numbers to draw against x; the columns are " +
                ColumnList(table);
        return std::nullopt;
    }
    return choice;
}

Colour PaletteColour(std::size_t index) {
    constexpr std::array<Colour, 7> Palette{
        Rgb(0, 114, 178),    // blue
        Rgb(213, 94, 0),     // vermillion
        Rgb(0, 158, 115),    // bluish green
        Rgb(204, 121, 167),  // reddish purple
        Rgb(230, 159, 0),    // orange
        Rgb(86, 180, 233),   // sky blue
        Rgb(0, 0, 0),        // black
    };
    // The colours repeat after seven: index 7 is blue again.
    return Palette[index % Palette.size()];
}

// Builds the plot, or returns nothing with the reason in error. When a column choice fails, usage
// (if given) tells whether the request had named columns; other outcomes leave it untouched. A
// plot passed as before lets series that only grew reuse their earlier ranges and points.
std::optional<DataPlot> MakeDataPlot(std::vector<std::shared_ptr<const Table>> tables,
                                     const PlotRequest& request, std::string& error, bool* usage,
                                     const DataPlot* before) {
    DataPlot plot;
    plot.legend = request.legend;
    plot.scales = request.scales;
    // Minimum above maximum means empty, so the first value sets both ends, and a range still
    // inverted at the end had no values.
    double positiveMin = std::numeric_limits<double>::infinity();
    double positiveMax = -positiveMin;
    double xMin = std::numeric_limits<double>::infinity();
    double xMax = -xMin;
    std::vector<std::string> titles;
    std::string xTitle;
    std::optional<bool> timeX;
    for (const std::shared_ptr<const Table>& table : tables) {
        std::optional<ColumnChoice> choice = ChooseColumns(*table, request, error);
        if (!choice) {
            if (usage != nullptr) {
                *usage = request.x.has_value() || !request.y.empty();
            }
            return std::nullopt;
        }
        const bool time = choice->x && table->columns[*choice->x].kind == ColumnKind::Time;
        // All tables share one x axis, so times and numbers can't be mixed; the first table
        // decides.
        if (timeX && *timeX != time) {
            error = table->source + ": its x holds " + (time ? "times" : "numbers") +
                    ", where another file's holds " + (time ? "numbers" : "times");
            return std::nullopt;
        }
        timeX = time;
        titles.push_back(FileName(table->source));
        if (xTitle.empty()) {
            xTitle = choice->x ? table->columns[*choice->x].name : "row";
        }
        for (const std::size_t y : choice->y) {
            PointColumns points;
            points.owner = table;
            points.lineage = table->lineage;
            points.y = table->columns[y].values;
            if (choice->x) {
                points.x = table->columns[*choice->x].values;
            }
            // The series this one was, when its columns have only grown since.
            const std::size_t k = plot.series.size();
            // Series are matched by position. This table's choice isn't pushed yet, so
            // plot.choices.size() is its own index, the one its earlier origin must hold.
            const bool grown =
                before != nullptr && k < before->series.size() && k < before->ranges.size() &&
                k < before->origins.size() && before->origins[k].table == plot.choices.size() &&
                before->origins[k].column == y && Extends(points, before->series[k].points);
            // Only new rows are scanned: if 1000 points grew to 1200, from is 1000 and the pieces
            // split the 200 added.
            const std::size_t from = grown ? before->series[k].points.Size() : 0;
            // The x range of the points with a value, over pieces on all cores.
            using Range = DataPlot::XRange;
            const std::size_t added = points.Size() - from;
            std::vector<Range> ranges(PiecesFor(added));
            InPieces(added, [&](std::size_t piece, std::size_t first, std::size_t last) {
                // Gathered here and stored once: pieces side by side in memory
                // would fight over their cache lines.
                Range range;
                for (std::size_t row = from + first; row < from + last; ++row) {
                    const double x = points.X(row);
                    if (std::isfinite(x) && std::isfinite(points.y[row])) {
                        range.low = std::min(range.low, x);
                        range.high = std::max(range.high, x);
                        if (x > 0.0) {
                            range.positiveLow = std::min(range.positiveLow, x);
                            range.positiveHigh = std::max(range.positiveHigh, x);
                        }
                    }
                }
                ranges[piece] = range;
            });
            // The earlier range already covers the rows before from, so folding in the new pieces
            // gives the range of all rows.
            Range whole = grown ? before->ranges[k] : Range{};
            for (const Range& range : ranges) {
                whole.low = std::min(whole.low, range.low);
                whole.high = std::max(whole.high, range.high);
                whole.positiveLow = std::min(whole.positiveLow, range.positiveLow);
                whole.positiveHigh = std::max(whole.positiveHigh, range.positiveHigh);
            }
            plot.ranges.push_back(whole);
            xMin = std::min(xMin, whole.low);
            xMax = std::max(xMax, whole.high);
            positiveMin = std::min(positiveMin, whole.positiveLow);
            positiveMax = std::max(positiveMax, whole.positiveHigh);
            Series series;
            series.name = tables.size() > 1
                              ? FileName(table->source) + ": " + table->columns[y].name
                              : table->columns[y].name;
            series.colour = PaletteColour(plot.series.size());
            SetPoints(series, std::move(points), grown ? &before->series[k] : nullptr);
            // A requested style wins; otherwise unsorted points aren't joined, as a line would run
            // back and forth.
            series.style = request.style
                               ? *request.style
                               : (series.sorted ? SeriesStyle::Line : SeriesStyle::Points);
            plot.series.push_back(std::move(series));
            // This table's choice joins the list after its series.
            plot.origins.push_back({plot.choices.size(), y});
        }
        plot.choices.push_back(*choice);
    }
    // Moved only now, because the loop still reads the tables and their count.
    plot.tables = std::move(tables);
    plot.timeX = timeX.value_or(false);
    // The range must have width: no drawable point gives 0 to 1, and a single x of 5 gives 4 to 6.
    if (!(xMin <= xMax)) {
        xMin = 0.0;
        xMax = 1.0;
    } else if (xMin == xMax) {
        xMin -= 1.0;
        xMax += 1.0;
    }
    plot.xMin = xMin;
    plot.xMax = xMax;
    if (positiveMin <= positiveMax) {
        plot.xPositiveMin = positiveMin;
        plot.xPositiveMax = positiveMax;
    }
    std::string title;
    for (const std::string& one : titles) {
        title += (title.empty() ? "" : ", ") + one;
    }
    plot.title = request.title.value_or(title);
    plot.xTitle = request.xTitle.value_or(xTitle);
    plot.yTitle = request.yTitle.value_or(plot.series.size() == 1 ? plot.series[0].name : "");
    return plot;
}

// One block per table, each with its own header and a blank line between blocks. Both bounds are
// inclusive and in the data's own units, not the exponents HomeX gives on a logarithmic axis.
std::string DataCsv(const DataPlot& plot, double x0, double x1, char separator) {
    std::string csv;
    for (std::size_t t = 0; t < plot.tables.size(); ++t) {
        const Table& table = *plot.tables[t];
        const ColumnChoice& choice = plot.choices[t];
        if (t > 0) {
            csv += "\n";
        }
        csv += Quoted(choice.x ? table.columns[*choice.x].name : "row", separator);
        for (const std::size_t y : choice.y) {
            csv += separator + Quoted(table.columns[y].name, separator);
        }
        csv += "\n";
        const bool time = choice.x && table.columns[*choice.x].kind == ColumnKind::Time;
        bool lastTaken = false;
        for (std::size_t row = 0; row < table.rows; ++row) {
            const double x = XOf(table, choice, row);
            // A row without a finite x is a gap, kept only right after a kept row with a finite
            // one. With x of 1, NaN, NaN, 2 and bounds 0 to 3, one gap row remains between 1 and
            // 2.
            const bool taken = std::isfinite(x) ? x >= x0 && x <= x1 : lastTaken;
            if (!taken) {
                lastTaken = false;
                continue;
            }
            lastTaken = std::isfinite(x);
            csv += time ? Time(x) : Number(x);
            for (const std::size_t y : choice.y) {
                // A missing y leaves its field empty, so the columns stay aligned. Times among the
                // y columns are written as plain numbers, unlike those in x.
                csv += separator + Number(table.columns[y].values[row]);
            }
            csv += "\n";
        }
    }
    return csv;
}

}  // namespace kurvix
