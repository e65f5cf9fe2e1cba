/*
 * Turns the program's arguments into a checked CommandLine value and carries out what it asks for.
 * RunCommandLine decodes the arguments and has ParseCommandLine choose a mode; it then prints
 * text, writes an export, or hands data back for the window. Parsing opens no data file, so misuse
 * that the arguments alone reveal is reported before any reading; checks that need the data, such
 * as a view's width against the data's own, follow on the export path. Parsing passes its
 * complaints on as text in the CommandLine, while reading reports through TakeOutcome, which
 * prints and sets an exit status. An empty result from RunCommandLine means that the window is to
 * open, a number that the program is to end with it.
 */
#include "platform/start/command_line.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/datafile/data_files.h"
#include "platform/datafile/data_load.h"
#include "platform/picture/headless_export.h"
#include "platform/start/memory_limit.h"
#include "ui/plot_view.h"

#ifndef KURVIX_VERSION
// Stands in when the build defines no version, so that --version still prints a whole line,
// "kurvix unknown".
#define KURVIX_VERSION "unknown"
#endif

namespace kurvix {

namespace {

// Qt's own options, which Qt would act on if it saw the command line.
const char* const QtOptionsWithValue[] = {"platform",      "platformpluginpath",
                                          "platformtheme", "plugin",
                                          "qmljsdebugger", "qwindowgeometry",
                                          "geometry",      "qwindowicon",
                                          "icon",          "qwindowtitle",
                                          "session",       "display",
                                          "name",          "style",
                                          "stylesheet",    "visual"};
// These take no value. A name in the wrong list would shift the arguments: a flag listed above
// would swallow the next argument, and an option with a value listed here would leave that value
// behind as a FILE.
const char* const QtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// The definitions sit in one object so that registration and queries use the same ones. The parser
// finds options by name, not by object, which is why HelpText can build an Options of its own.
struct Options {
    // An ordinary option rather than the parser's built-in one: ParseCommandLine turns it into a
    // mode, and printing waits until RunCommandLine has an application object.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and exit.")};
    // Its presence selects the Export mode; without it --size, --grid and --view are refused, with
    // it --follow is.
    QCommandLineOption exportFile{QStringLiteral("export"),
                                  QStringLiteral("Write the picture that \"Plotta\" draws to FILE "
                                                 "instead of opening the window, in the format "
                                                 "its extension names: .png, .svg, .pdf, or .csv "
                                                 "for the data. Needs no display."),
                                  QStringLiteral("FILE")};
    QCommandLineOption size{QStringLiteral("size"),
                            QStringLiteral("With --export: the client area's size in pixels, "
                                           "such as 1920x1080 (default: the size at start, "
                                           "564x341)."),
                            QStringLiteral("WxH")};
    QCommandLineOption grid{QStringLiteral("grid"),
                            QStringLiteral("With --export: draw the grid, as \"Grid On\" does.")};
    // Given in the data's own units even on a log axis; OnAxes converts it once the scales are
    // known.
    QCommandLineOption view{QStringLiteral("view"),
                            QStringLiteral("With --export: draw x from X0 to X1 (and y from Y0 "
                                           "to Y1) instead of the view of \"Plotta\", as the "
                                           "wheel and the keys do in the window; without a y "
                                           "range, y from the curves."),
                            QStringLiteral("X0:X1[,Y0:Y1]")};
    // Reading the data.
    QCommandLineOption separator{
        QStringLiteral("separator"),
        QStringLiteral("Fields are apart by SEP: a character, or tab, space (runs of blanks), "
                       "comma or semicolon. Default: found from the file."),
        QStringLiteral("SEP")};
    QCommandLineOption decimalComma{QStringLiteral("decimal-comma"),
                                    QStringLiteral("Numbers have decimal commas, as 1,5.")};
    QCommandLineOption noHeader{QStringLiteral("no-header"),
                                QStringLiteral("The first row is data, not names.")};
    QCommandLineOption comment{QStringLiteral("comment"),
                               QStringLiteral("Lines that start with TEXT are comments "
                                              "(default: #)."),
                               QStringLiteral("TEXT")};
    QCommandLineOption x{QStringLiteral("x"),
                         QStringLiteral("The x column, by number from 1 or by name (default: "
                                        "the first, when it holds numbers or times)."),
                         QStringLiteral("COL")};
    // The one column option that may be repeated; the columns are passed on in the order given.
    QCommandLineOption y{QStringLiteral("y"),
                         QStringLiteral("A column to draw, by number or name; may be given "
                                        "again (default: every other column of numbers)."),
                         QStringLiteral("COL")};
    QCommandLineOption timeFormat{
        QStringLiteral("time-format"),
        QStringLiteral("x holds times written as FMT, such as dd-MMM-yy for 19-Sep-03 (Qt's "
                       "date format; ISO 8601 dates and times need none)."),
        QStringLiteral("FMT")};
    // Excludes --time-format, since both say how the x column is to be read.
    QCommandLineOption epoch{QStringLiteral("epoch"),
                             QStringLiteral("x holds seconds since 1970-01-01 UTC.")};
    // Drawing it.
    QCommandLineOption points{QStringLiteral("points"), QStringLiteral("Draw the data as points.")};
    QCommandLineOption lines{QStringLiteral("lines"),
                             QStringLiteral("Draw the data as lines, also where x is not "
                                            "sorted.")};
    QCommandLineOption title{QStringLiteral("title"),
                             QStringLiteral("The graph's title (default: the file's name)."),
                             QStringLiteral("TEXT")};
    QCommandLineOption xLabel{QStringLiteral("xlabel"),
                              QStringLiteral("The x axis' title (default: the x column's "
                                             "name)."),
                              QStringLiteral("TEXT")};
    QCommandLineOption yLabel{QStringLiteral("ylabel"),
                              QStringLiteral("The y axis' title (default: the series' name, "
                                             "when there is one)."),
                              QStringLiteral("TEXT")};
    QCommandLineOption noLegend{QStringLiteral("no-legend"),
                                QStringLiteral("Leave the legend out.")};
    // Also changes how --view is taken: its x range must then lie above 0 and is converted to
    // logarithms.
    QCommandLineOption logX{QStringLiteral("logx"),
                            QStringLiteral("A logarithmic x axis: values of 0 or less are gaps.")};
    QCommandLineOption logY{QStringLiteral("logy"),
                            QStringLiteral("A logarithmic y axis: values of 0 or less are gaps.")};
    // Needs exactly one FILE, which may be -, and cannot go with --export.
    QCommandLineOption follow{
        QStringLiteral("follow"),
        QStringLiteral("In the window: draw rows as they are appended to FILE, or arrive on "
                       "standard input (-); a file cut short or rotated is read again from "
                       "its start.")};
    QCommandLineOption last{
        QStringLiteral("last"),
        QStringLiteral("With --follow: keep the newest N rows, or with a unit (s, min, h, d) the "
                       "rows of that last stretch of a first column of times, such as 10min."),
        QStringLiteral("N")};
    // A function counts as something to draw, so the options on data are accepted with it even
    // when no FILE is given.
    QCommandLineOption function{
        {QStringLiteral("f"), QStringLiteral("function")},
        QStringLiteral("Draw EXPR, a function of x, such as 'sin(x)*exp(-x/4)' or "
                       "'damped=sin(x)*exp(-x/4)' to name it; may be given again. Drawn at "
                       "every pixel column of the view, over the data's x range or 0 to 4."),
        QStringLiteral("EXPR")};
};

// Shared by ParseCommandLine and HelpText, so that the help lists what parsing accepts. An option
// not registered here makes parse() fail as unknown, so a new member of Options needs an entry
// below.
void SetUp(QCommandLineParser& parser, const Options& options) {
    // With this, -export is read as --export; the parser's default would take it as the separate
    // letters -e, -x, -p and so on. Short names such as -f still work, being registered names
    // themselves.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Plots the data in FILEs (- for standard input: CSV, TSV, or columns "
                       "apart by blanks), or without one its built-in curves, in a window. "
                       "With --export it writes the picture to a file instead, with no "
                       "window and no display."));
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Data to plot; - is standard input."),
                                 QStringLiteral("[FILE...]"));
    parser.addOption(options.help);
    parser.addOption(options.version);
    parser.addOption(options.exportFile);
    parser.addOption(options.size);
    parser.addOption(options.grid);
    parser.addOption(options.view);
    // The order here is the order in the help text.
    for (const QCommandLineOption* option :
         {&options.separator, &options.decimalComma, &options.noHeader, &options.comment,
          &options.x, &options.y, &options.timeFormat, &options.epoch, &options.points,
          &options.lines, &options.title, &options.xLabel, &options.yLabel, &options.noLegend,
          &options.logX, &options.logY, &options.follow, &options.last, &options.function}) {
        parser.addOption(*option);
    }
    // Registered only so that they parse: nothing reads them afterwards. For "-platform offscreen"
    // the parser takes "offscreen" as the option's value, where it would otherwise fail on the
    // unknown option.
    for (const char* name : QtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : QtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// Starts from a fresh CommandLine, so nothing parsed before the problem reaches the caller. The
// text is to come without the "kurvix: " prefix and without a final full stop, since
// RunCommandLine prints the prefix and a hint after it.
CommandLine Problem(const QString& problem) {
    CommandLine line;
    line.mode = CommandLine::Mode::Usage;
    line.problem = problem;
    return line;
}

// "WxH" as two positive whole numbers of pixels, within the limits.
std::optional<QSize> ParseSize(const QString& text, QString& problem) {
    // Digits only, so signs, blanks and fractions fail here and a negative size never gets as far
    // as the range checks.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+)[xX]([0-9]+)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        problem =
            QStringLiteral("--size '%1' is not WIDTHxHEIGHT in pixels, such as 800x600").arg(text);
        return std::nullopt;
    }
    // After the pattern, a conversion can fail only because the number does not fit 64 bits, so a
    // false flag means "too large" and not "not a number".
    bool widthOk = false;
    bool heightOk = false;
    const qint64 width = match.captured(1).toLongLong(&widthOk);
    const qint64 height = match.captured(2).toLongLong(&heightOk);
    // Asks for both flags because a failed conversion yields 0: without them
    // 99999999999999999999x10 would be called smaller than 1 pixel instead of too large.
    if (widthOk && heightOk && (width < 1 || height < 1)) {
        problem = QStringLiteral("--size %1: width and height must be at least 1 pixel").arg(text);
        return std::nullopt;
    }
    // The order of the tests matters: the product is formed only when both sides are known and
    // within MaxExportSide, so huge sides are refused before they are multiplied.
    if (!widthOk || !heightOk || width > MaxExportSide || height > MaxExportSide ||
        width * height > MaxExportPixels) {
        problem = QStringLiteral("--size %1 is too large: at most %2 pixels a side and %3 in all")
                      .arg(text)
                      .arg(MaxExportSide)
                      .arg(MaxExportPixels);
        return std::nullopt;
    }
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

// A number as the command line may give it: plain decimal or exponent notation,
// finite.
std::optional<double> Number(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!pattern.match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    // The pattern lets 1e999 through, as its form is right; the value is beyond a double and is
    // refused here.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// "X0:X1" or "X0:X1,Y0:Y1", each range rising and within the window's limits:
// from a billionth of the default width (4) to a million times it.
std::optional<ExportRequest::View> ParseView(const QString& text, bool withData, QString& problem) {
    // Empty parts are kept, so "1:2," gives a second, empty range and fails below instead of
    // passing as one range.
    const QStringList ranges = text.split(QLatin1Char(','));
    std::vector<std::pair<double, double>> parsed;
    for (const QString& range : ranges) {
        const QStringList ends = range.split(QLatin1Char(':'));
        std::optional<double> low;
        std::optional<double> high;
        // Any other count of ends, as in "1" or "1:2:3", leaves both values unset and falls into
        // the error below.
        if (ends.size() == 2) {
            low = Number(ends[0]);
            high = Number(ends[1]);
        }
        // The count of ranges is tested on the first pass already, so "1:2,3:4,5:6" is refused for
        // its form before any range is judged on its values.
        if (!low || !high || ranges.size() > 2) {
            problem = QStringLiteral(
                          "--view '%1' is not X0:X1 or X0:X1,Y0:Y1 in numbers, such as "
                          "1.5:2.5,0:8")
                          .arg(text);
            return std::nullopt;
        }
        // Equal ends fail too: a range of no width cannot be scaled to the picture.
        if (!(*high > *low)) {
            // Both places are filled by one arg() call, because later ranges are still unchecked
            // at this point: in "3:1,%2:5" the user's own %2 must stay as typed and not be taken
            // for a place to fill.
            problem =
                QStringLiteral("--view %1: each range must rise, as %2 does not").arg(text, range);
            return std::nullopt;
        }
        parsed.emplace_back(*low, *high);
    }
    if (parsed.empty()) {
        problem = QStringLiteral("--view needs a range");
        return std::nullopt;
    }
    // As in the window: against the width of the built-in curves' x range; for
    // data, against the data's, once it is read.
    constexpr double DefaultWidth = 4.0;
    // The message below spells the limits out as numbers; this stops the build when the constants
    // change and the text would no longer agree with them.
    static_assert(NarrowestView * DefaultWidth == 4e-9 && WidestView * DefaultWidth == 4e6);
    // With data or a function the width has to wait for RunCommandLine, which compares it with the
    // default view of what was read.
    if (!withData &&
        !WidthWithinLimits(parsed.front().first, parsed.front().second, DefaultWidth)) {
        problem = QStringLiteral("--view %1: the x range must be from 4e-9 to 4e6 wide").arg(text);
        return std::nullopt;
    }
    // Each end is finite, but their difference may not be: -1e308:1e308 spans 2e308, which
    // overflows a double. The y range has no other limit on its width.
    if (parsed.size() == 2 && !std::isfinite(parsed[1].second - parsed[1].first)) {
        problem = QStringLiteral("--view %1: the y range is too wide").arg(text);
        return std::nullopt;
    }
    ExportRequest::View view;
    view.x0 = parsed[0].first;
    view.x1 = parsed[0].second;
    // Without a second range y stays unset, which leaves it to be found from the curves.
    if (parsed.size() == 2) {
        view.y = parsed[1];
    }
    return view;
}

// The options on reading and drawing data: into the line, or the problem.
QString ParseDataOptions(const QCommandLineParser& parser, const Options& options,
                         CommandLine& line) {
    // Options that take a single value. The parser's value() returns the last of several, so a
    // repeated option would otherwise drop the earlier values without a word.
    const QCommandLineOption* once[] = {&options.separator,  &options.comment, &options.x,
                                        &options.timeFormat, &options.title,   &options.xLabel,
                                        &options.yLabel};
    for (const QCommandLineOption* option : once) {
        if (parser.values(*option).size() > 1) {
            return QStringLiteral("--%1 may be given once").arg(option->names().constLast());
        }
    }
    // Relies on the caller having filled in files and functions already. With neither, the
    // built-in curves are drawn, and an option on data is refused rather than ignored.
    if (line.files.isEmpty() && line.functions.isEmpty()) {
        for (const QCommandLineOption* option :
             {&options.separator, &options.decimalComma, &options.noHeader, &options.comment,
              &options.x, &options.y, &options.timeFormat, &options.epoch, &options.points,
              &options.lines, &options.title, &options.xLabel, &options.yLabel, &options.noLegend,
              &options.logX, &options.logY}) {
            if (parser.isSet(*option)) {
                return QStringLiteral("--%1 goes with a data file or a function")
                    .arg(option->names().constLast());
            }
        }
        // An empty string means no problem, here and at the end.
        return {};
    }
    ReadOptions& read = line.read;
    if (parser.isSet(options.separator)) {
        const QString value = parser.value(options.separator);
        // Only the names ignore case; a single character is taken from the value as it was typed.
        const QString lower = value.toLower();
        // The second form is a backslash followed by t, as it arrives when a shell passes \t on
        // untouched.
        if (lower == QLatin1String("tab") || value == QLatin1String("\\t")) {
            read.separator = '\t';
        } else if (lower == QLatin1String("space") || lower == QLatin1String("whitespace")) {
            read.separator = ' ';
        } else if (lower == QLatin1String("comma")) {
            read.separator = ',';
        } else if (lower == QLatin1String("semicolon")) {
            // One printable ASCII character, codes 33 to 126. A literal blank (32) is therefore
            // refused and has to be spelled "space", and the double quote is left out.
            read.separator = ';';
        } else if (value.size() == 1 && value[0].unicode() > 32 && value[0].unicode() < 127 &&
                   value[0] != QLatin1Char('"')) {
            read.separator = static_cast<char>(value[0].unicode());
        } else {
            return QStringLiteral(
                       "--separator '%1' is not one character, tab, space, comma or "
                       "semicolon")
                .arg(value);
        }
    }
    // Has to come after the separator is settled. Both "comma" and a literal "," have become ','
    // by now, so one test covers both; with the two together, "1,5" could be one number or two
    // fields.
    if (parser.isSet(options.decimalComma)) {
        if (read.separator == ',') {
            return QStringLiteral("--decimal-comma cannot go with commas between fields");
        }
        read.decimalComma = true;
    }
    read.noHeader = parser.isSet(options.noHeader);
    // Tested by presence, not by content: --comment= passes an empty text on, while leaving the
    // option out keeps the default.
    if (parser.isSet(options.comment)) {
        read.comment = parser.value(options.comment).toStdString();
    }
    if (parser.isSet(options.epoch) && parser.isSet(options.timeFormat)) {
        return QStringLiteral("--epoch and --time-format cannot go together");
    }
    read.epoch = parser.isSet(options.epoch);
    line.timeFormat = parser.value(options.timeFormat);
    // value() gives an empty string both for a missing option and for an empty one; isSet tells
    // the mistake from the ordinary case.
    if (parser.isSet(options.timeFormat) && line.timeFormat.isEmpty()) {
        return QStringLiteral("--time-format needs a format, such as dd-MMM-yy");
    }
    PlotRequest& plot = line.plot;
    if (parser.isSet(options.points) && parser.isSet(options.lines)) {
        return QStringLiteral("--points and --lines cannot go together");
    }
    // With neither option the style keeps its default and nothing is forced on the series.
    if (parser.isSet(options.points)) {
        plot.style = SeriesStyle::Points;
    } else if (parser.isSet(options.lines)) {
        plot.style = SeriesStyle::Line;
    }
    // Kept as typed. Whether it is a number or a name can be settled only against the columns,
    // which are not known before the file is read.
    if (parser.isSet(options.x)) {
        plot.x = parser.value(options.x).toStdString();
    }
    for (const QString& y : parser.values(options.y)) {
        plot.y.push_back(y.toStdString());
    }
    // Set only when given, so that --title= asks for an empty title while no option at all leaves
    // the file's name in place; the axis titles below work likewise.
    if (parser.isSet(options.title)) {
        plot.title = parser.value(options.title).toStdString();
    }
    if (parser.isSet(options.xLabel)) {
        plot.xTitle = parser.value(options.xLabel).toStdString();
    }
    if (parser.isSet(options.yLabel)) {
        plot.yTitle = parser.value(options.yLabel).toStdString();
    }
    plot.legend = !parser.isSet(options.noLegend);
    plot.scales.logX = parser.isSet(options.logX);
    plot.scales.logY = parser.isSet(options.logY);
    return {};
}

}  // namespace

// Checks in a fixed order and returns at the first problem, so a command line with several
// mistakes reports one. Positional files and functions are stored first because the later checks
// depend on them. It prints nothing and does not end the program; the mode tells the caller what
// to do.
CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    const Options options;
    SetUp(parser, options);
    // parse() only reports a failure, where process() would print and exit by itself.
    if (!parser.parse(arguments)) {
        QString problem = parser.errorText();
        // RunCommandLine puts " (see kurvix --help)" behind the text, and a full stop would stand
        // in the middle of the line.
        if (problem.endsWith(QLatin1Char('.'))) {
            problem.chop(1);
        }
        // One style for every message: "kurvix: " and a lower-case start.
        if (!problem.isEmpty()) {
            problem[0] = problem[0].toLower();
        }
        return Problem(problem);
    }
    CommandLine line;
    line.files = parser.positionalArguments();
    line.functions = parser.values(options.function);
    // Standard input is used up by the first read, so a second - would find nothing left.
    if (line.files.count(QStringLiteral("-")) > 1) {
        return Problem(QStringLiteral("standard input (-) may be read once"));
    }
    if (QString problem = ParseDataOptions(parser, options, line); !problem.isEmpty()) {
        return Problem(problem);
    }
    // Help comes ahead of the checks below: "--follow --help" without a file shows the help
    // instead of asking for one. Problems with the data options have been reported before this
    // point.
    if (parser.isSet(options.help)) {
        line.mode = CommandLine::Mode::Help;
        return line;
    }
    line.follow = parser.isSet(options.follow);
    // Functions may be added, as only files are counted; no file at all is refused like two.
    if (line.follow && line.files.size() != 1) {
        return Problem(QStringLiteral("--follow follows one file, or standard input (-)"));
    }
    if (line.follow && parser.isSet(options.exportFile)) {
        return Problem(
            QStringLiteral("--follow is for the window; --export takes the file as it is"));
    }
    if (parser.isSet(options.version)) {
        line.mode = CommandLine::Mode::Version;
        return line;
    }
    // The window has no use for these three, so they are refused here instead of being silently
    // dropped.
    if (!parser.isSet(options.exportFile)) {
        if (parser.isSet(options.size) || parser.isSet(options.grid) ||
            parser.isSet(options.view)) {
            return Problem(QStringLiteral("--size, --grid and --view go with --export"));
        }
        return line;
    }
    // The option is known to be set, so the list holds at least one name and front() below is
    // valid.
    const QStringList files = parser.values(options.exportFile);
    if (files.size() > 1 || parser.values(options.size).size() > 1) {
        return Problem(QStringLiteral("--export and --size may be given once each"));
    }
    line.mode = CommandLine::Mode::Export;
    line.path = files.front();
    if (line.path.isEmpty()) {
        return Problem(QStringLiteral("--export needs a file name"));
    }
    // Settled during parsing, so an unusable extension is reported before a long read of the data.
    const std::optional<PictureFormat> format = FormatOfPath(line.path);
    if (!format) {
        return Problem(QStringLiteral("cannot tell what to write to '%1' by its extension: "
                                      "use .png, .svg, .pdf or .csv")
                           .arg(line.path));
    }
    line.format = *format;
    if (parser.isSet(options.size)) {
        QString problem;
        // ParseSize fills in the problem whenever it returns nothing. Without --size the member
        // stays unset, and the default size is left to the export.
        line.size = ParseSize(parser.value(options.size), problem);
        if (!line.size) {
            return Problem(problem);
        }
    }
    line.grid = parser.isSet(options.grid);
    if (parser.isSet(options.view)) {
        if (parser.values(options.view).size() > 1) {
            return Problem(QStringLiteral("--view may be given once"));
        }
        QString problem;
        // The second argument says that the width will be checked later against the data;
        // RunCommandLine relies on this when it repeats the check.
        line.view = ParseView(parser.value(options.view),
                              !line.files.isEmpty() || !line.functions.isEmpty(), problem);
        if (!line.view) {
            return Problem(problem);
        }
    }
    return line;
}

// Needs a QCoreApplication to exist, because helpText() asks it for the program's name. The keys
// and the exit statuses are written by hand and must be kept in step with the window and with
// RunCommandLine.
QString HelpText() {
    QCommandLineParser parser;
    const Options options;
    SetUp(parser, options);
    return parser.helpText() +
           QStringLiteral(
               "\nIn the window: F5 or Ctrl+R plots, G turns the grid on and off, Ctrl+C copies\n"
               "the picture, Ctrl+Shift+C the data, Ctrl+S saves, Ctrl+P prints, Ctrl+Q quits;\n"
               "the wheel zooms about the pointer (Ctrl: across only, Shift: up and down only),\n"
               "+ and - about the centre; a middle-button drag moves the view, with Shift it\n"
               "draws a box to zoom to; the arrow keys move the view; Home or a middle-button\n"
               "double click goes back to the view of Plotta, Alt+Left and Alt+Right or the\n"
               "mouse's back and forward buttons through the earlier views; the right button\n"
               "opens a menu with the copy, save and print commands and the view's. Ctrl+O\n"
               "or a dropped file opens data; with data, a click on a legend entry hides or\n"
               "shows its series, and the held left button names the nearest data point.\n"
               "\nExit status: 0 done; 1 no display, the display went away, a memory limit\n"
               "below 128 MiB, a data file that cannot be read, or the file could not be\n"
               "written; 2 bad usage.\n");
}

namespace {

// The export's file name as it was given, byte for byte: Qt's decoding would turn
// bytes that are not UTF-8 into replacement characters, and so another name.
QByteArray GivenName(int argc, char** argv, const QString& decoded) {
    // Repeats just enough of the parsing to find the raw bytes; the parser itself sees only
    // decoded strings.
    const std::string_view option = "--export";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // After "--" everything is a file name, even an argument that reads "--export".
        if (argument == "--") {
            break;
        }
        const char* name = nullptr;
        // The form in two arguments; the bound keeps a final --export from reaching past the last
        // argument.
        if (argument == option && i + 1 < argc) {
            name = argv[i + 1];
        } else if (argument.size() > option.size() && argument.starts_with(option) &&
                   argument[option.size()] == '=') {
            // For "--export=a.png" the option is 8 characters long, index 8 holds the '=' and the
            // name starts at 9. Testing that character keeps longer option names from matching.
            name = argv[i] + option.size() + 1;
        }
        // The comparison confirms that this is the name the parser chose. In "--title --export
        // --export a.png" the first --export is the title's value and is followed by "--export",
        // not "a.png", so the search goes on to the second.
        if (name != nullptr && QString::fromLocal8Bit(name) == decoded) {
            return QByteArray(name);
        }
    }
    // Reached for a spelling that the loop does not look for, such as -export with a single dash,
    // which the parser accepts.
    return QFile::encodeName(decoded);
}

}  // namespace

namespace {

// The text is an argument and not the format, so a '%' in a file name is printed as it is.
void Say(const std::string& line) {
    std::fprintf(stderr, "kurvix: %s\n", line.c_str());
}

// A view as the axes have it: a log axis' range as its logarithms; false when
// such a range does not lie above 0.
bool OnAxes(ExportRequest::View& view, const AxisScales& scales) {
    // Only the lower end needs a test, since ParseView has made sure that the range rises. With
    // --logx, --view 1:1000 becomes 0 to 3.
    if (scales.logX) {
        if (!(view.x0 > 0.0)) {
            return false;
        }
        view.x0 = std::log10(view.x0);
        view.x1 = std::log10(view.x1);
    }
    // A y range that fails here leaves x converted already, so the view must not be used after a
    // false result; RunCommandLine ends the program then.
    if (scales.logY && view.y) {
        if (!(view.y->first > 0.0)) {
            return false;
        }
        view.y = std::make_pair(std::log10(view.y->first), std::log10(view.y->second));
    }
    return true;
}

// The data file that writing `target` would overwrite, if it is one.
std::optional<QString> InputAt(const QByteArray& target, const QStringList& files) {
    struct stat written{};
    // A target that does not exist yet cannot be one of the inputs. Any other failure of stat also
    // counts as no match.
    if (::stat(target.constData(), &written) != 0) {
        return std::nullopt;
    }
    // Compares device and inode rather than names, so that ./a.csv, a symbolic link or a hard link
    // is recognised as the same file as a.csv.
    for (const QString& file : files) {
        struct stat input{};
        if (file != QLatin1String("-") &&
            ::stat(QFile::encodeName(file).constData(), &input) == 0 &&
            input.st_dev == written.st_dev && input.st_ino == written.st_ino) {
            return file;
        }
    }
    return std::nullopt;
}

}  // namespace

namespace {

// A read that lasts shows how far it has come on a terminal, on one line, from
// the reading thread.
class TerminalProgress {
public:
    // The clock starts here, so the object is to be made just before the read. Where standard
    // error is not a terminal nothing is shown, which keeps carriage returns out of logs.
    TerminalProgress() : terminal_(::isatty(STDERR_FILENO) == 1) { clock_.start(); }

    // The returned function holds a pointer to this object, which must therefore outlive the read;
    // ReadData keeps it on its stack until ReadDataFiles has returned.
    ReadProgress Reporter() {
        return [this](std::uint64_t done, std::uint64_t total) {
            // Reads that end within half a second print nothing, so the line does not flash up for
            // small files.
            if (terminal_ && clock_.elapsed() >= 500) {
                // The carriage return puts each report over the one before; without a newline the
                // text stays on its line until End clears it.
                std::fprintf(stderr, "\rkurvix: %s", ProgressText("the data", done, total).c_str());
                std::fflush(stderr);
                shown_ = true;
            }
            return true;
        };
    }

    // The progress line gives way to what follows.
    void End() {
        // Reads and clears the flag in one step, so a second call prints nothing, and no escape
        // codes are written when no progress was shown.
        if (shown_.exchange(false)) {
            std::fputs("\r\033[K", stderr);
        }
    }

private:
    bool terminal_;
    QElapsedTimer clock_;
    // Atomic because it is set in the callback, on the reading thread, and read in End.
    std::atomic<bool> shown_{false};
};

// The values are given by position, so their order must match the members of DataRequest. The
// window's requests pass an empty progress function, the export's the terminal's reporter.
DataRequest RequestOf(const CommandLine& line, ReadProgress progress) {
    return DataRequest{line.files,     line.read,           line.timeFormat, line.plot,
                       line.functions, std::move(progress), line.keep};
}

}  // namespace

// Shared by the window and the export. Notes are printed whether or not the read succeeded, and a
// null result alone is no failure: the status decides.
std::shared_ptr<const DataPlot> TakeOutcome(const DataOutcome& outcome, int& status,
                                            std::string* notes) {
    status = ExitOk;
    for (const std::string& note : outcome.notes) {
        Say(note);
        // Joins with "; " and appends, so notes "a" and "b" give "a; b"; the caller must start
        // with an empty string.
        if (notes != nullptr) {
            *notes += (notes->empty() ? "" : "; ") + note;
        }
    }
    // An error counts only when there is no plot. Mistakes in the request end with the status for
    // bad usage, failures to read with the one for failure, as the help text promises.
    if (!outcome.plot && !outcome.error.empty()) {
        Say(outcome.error);
        status = outcome.usage ? ExitUsage : ExitFailure;
    }
    return outcome.plot;
}

// Reads on behalf of an export and returns only when the read is over.
std::shared_ptr<const DataPlot> ReadData(const CommandLine& line, int& status, std::string* notes) {
    status = ExitOk;
    // Nothing to read is not an error: the null plot with ExitOk leads to the built-in curves.
    if (line.files.isEmpty() && line.functions.isEmpty()) {
        return nullptr;
    }
    TerminalProgress progress;
    const DataOutcome outcome = ReadDataFiles(RequestOf(line, progress.Reporter()));
    // Has to come before the outcome is reported, or the first note would be printed onto the
    // progress line.
    progress.End();
    return TakeOutcome(outcome, status, notes);
}

// Returns the exit status, or nothing when the window is to open. For the window at most one of
// three results is filled in: data for a finished read, *pending for one still going on, *follow
// for a file to be followed. The last two pointers may be null; the read is then simply waited
// for. The raw argv is needed besides the decoded arguments so that GivenName can recover the
// export name's bytes.
std::optional<int> RunCommandLine(int argc, char** argv, std::shared_ptr<const DataPlot>& data,
                                  std::string& message, std::shared_ptr<DataLoad>* pending,
                                  std::optional<DataRequest>* follow) {
    // Cleared first, so that every early return leaves both in a known state; TakeOutcome also
    // relies on an empty message when it joins the notes.
    data = nullptr;
    message.clear();
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // The parser skips the first argument as the program's name; a process may be started with
    // none at all.
    if (arguments.isEmpty()) {
        arguments << QStringLiteral("kurvix");
    }
    const CommandLine line = ParseCommandLine(arguments);
    switch (line.mode) {
        case CommandLine::Mode::Window: {
            // The window opens with the built-in curves, and data stays null.
            if (line.files.isEmpty() && line.functions.isEmpty()) {
                return std::nullopt;
            }
            // Nothing is read here; the request goes to the window whole. When the caller passes
            // no place for it, the file is read once like any other.
            if (line.follow && follow != nullptr) {
                *follow = RequestOf(line, {});
                return std::nullopt;
            }
            // A read that ends soon opens the window with its data, or ends the
            // program with its error; a longer one goes on in the window, which
            // shows how far it has come.
            auto load = std::make_shared<DataLoad>(RequestOf(line, {}));
            // The null test comes first, so a caller without a place for a pending load does not
            // spend the 400 ms. Functions alone, which have no file to wait for, are always
            // finished here.
            if (pending != nullptr && !line.files.isEmpty() &&
                !load->Finished(std::chrono::milliseconds(400))) {
                *pending = std::move(load);
                return std::nullopt;
            }
            // A year serves as "until it ends": Outcome is read right after, so the load must be
            // done by then.
            load->Finished(std::chrono::hours(24 * 365));
            int status = ExitOk;
            // The notes go to standard error and also into message, so that the window can show
            // them.
            data = TakeOutcome(load->Outcome(), status, &message);
            if (status != ExitOk) {
                return status;
            }
            return std::nullopt;
        }
        case CommandLine::Mode::Usage:
            // Printed in the local encoding, since the problem may quote the user's own arguments.
            std::fprintf(stderr, "kurvix: %s (see kurvix --help)\n",
                         line.problem.toLocal8Bit().constData());
            return ExitUsage;
        case CommandLine::Mode::Help:
        case CommandLine::Mode::Version: {
            // The help text is laid out by Qt, which wants an application object;
            // one without a window system is enough.
            char programName[] = "kurvix";
            // QCoreApplication takes argc by reference and keeps using argv, so these must be
            // declared before it and outlive it. The null pointer ends the list as in a real argv.
            char* qtArgv[] = {programName, nullptr};
            int qtArgc = 1;
            const QCoreApplication app(qtArgc, qtArgv);
            const QString text = line.mode == CommandLine::Mode::Help
                                     ? HelpText()
                                     : QStringLiteral("kurvix %1\n").arg(KURVIX_VERSION);
            // Help and version are what was asked for and go to standard output, unlike the
            // messages about problems.
            std::fputs(text.toLocal8Bit().constData(), stdout);
            return ExitOk;
        }
        case CommandLine::Mode::Export:
            // Tested before any data is read, so a limit that is too low ends with its own message
            // and not in the middle of the work.
            if (const std::string problem = MemoryLimitProblem(); !problem.empty()) {
                std::fprintf(stderr, "%s\n", problem.c_str());
                return ExitFailure;
            }
            {
                const QByteArray file = GivenName(argc, argv, line.path);
                // Data files are never written over: they would be lost.
                if (const std::optional<QString> input = InputAt(file, line.files)) {
                    Say("will not write " + file.toStdString() + ": it is the data file " +
                        input->toStdString() + ", which would be lost");
                    return ExitUsage;
                }
                int status = ExitOk;
                // No string for the notes is passed, as there is no window to show them; they
                // still appear on standard error.
                const std::shared_ptr<const DataPlot> plot = ReadData(line, status);
                if (status != ExitOk) {
                    return status;
                }
                // A copy, because OnAxes rewrites the range and line is const.
                std::optional<ExportRequest::View> view = line.view;
                // Without a plot there are no scales to apply, and ParseView has already checked
                // the width against the built-in curves.
                if (plot && view && !OnAxes(*view, plot->scales)) {
                    Say("--view: a log axis' range must lie above 0");
                    return ExitUsage;
                }
                if (plot && view) {
                    // Must follow OnAxes, since on a log axis the range has been turned into
                    // logarithms by then. If the default view is 10 wide, widths from 1e-8 to 1e7
                    // pass.
                    const auto [left, right] = HomeX(*plot);
                    if (!WidthWithinLimits(view->x0, view->x1, right - left)) {
                        Say("--view: the x range must be from 1e-9 to 1e6 times the width of "
                            "the default view (" +
                            std::to_string(right - left) + ")");
                        return ExitUsage;
                    }
                }
                return RunExport(
                    ExportRequest{line.path, file, line.format, line.size, line.grid, view, plot});
            }
    }
    // Each case above returns; this answers a mode that matches none of them.
    return ExitUsage;
}

}  // namespace kurvix
