/*
 * Turns the figures collected over several rounds into Markdown tables on standard output. A
 * figure is picked from each round, reduced to the median over the rounds, then divided by another
 * program's median and set against a goal. A figure that is missing travels as NaN through medians
 * and divisions and comes out as a dash, so the tables need few checks of their own. PrintReport
 * only reads the report, and expects a plot area for each width listed in it.
 */
#include "xbench_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

namespace kurvix::xbench {

// The names appear as row labels in the table of figures. The question mark is reached only by a
// value outside the enumerators.
const char* ProgramName(Program program) {
    switch (program) {
        case Program::Kurvix:
            return "Kurvix";
        case Program::Plain:
            return "plain Qt";
        case Program::Bare:
            return "bare Qt window";
        case Program::Matplotlib:
            return "matplotlib";
        case Program::Functions:
            return "Kurvix, three functions";
        case Program::Data:
            return "Kurvix, a data file";
    }
    return "?";
}

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Takes its argument by value because sorting reorders it. An even count averages the middle two:
// 1, 2, 4, 10 gives (2 + 4) / 2 = 3. An empty list gives NaN, not 0, so that it cannot pass for a
// very fast result.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return NaN;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

using Pick = std::function<double(const RoundFigures&)>;

// The median over the rounds of one figure of one program.
double OverRounds(const Report& report, Program program, const Pick& pick) {
    // find rather than operator[], as the report is const and a program that was not run has no
    // entry.
    const auto found = report.rounds.find(program);
    if (found == report.rounds.end()) {
        return NaN;
    }
    std::vector<double> values;
    for (const RoundFigures& round : found->second) {
        values.push_back(pick(round));
    }
    return Median(values);
}

// Lifts a figure of one width to a figure of a whole round, the form OverRounds takes. The lambda
// captures copies, since it is called after this function has returned.
Pick AtWidth(int width, const std::function<double(const WidthFigures&)>& pick) {
    return [width, pick](const RoundFigures& round) {
        const auto found = round.widths.find(width);
        return found == round.widths.end() ? NaN : pick(found->second);
    };
}

double First(const WidthFigures& f) {
    return f.firstPlotMs;
}
double FirstServer(const WidthFigures& f) {
    return f.firstPlotServerMs;
}
// Takes the median of the events within one round; OverRounds then takes the median of those.
// Rounds with medians 2, 3 and 9 ms therefore report 3 ms, however many events each round had.
double Replot(const WidthFigures& f) {
    return Median(f.replotMs);
}
double Move(const WidthFigures& f) {
    return Median(f.moveMs);
}
double Wheel(const WidthFigures& f) {
    return Median(f.wheelMs);
}
double PanStep(const WidthFigures& f) {
    return Median(f.panMs);
}
double Resize(const WidthFigures& f) {
    return f.resizeMs;
}
// The peak includes the drag, while PlotRssMiB below stops at the repeated plots; 51200 KiB gives
// 50.0 MiB.
double RssMiB(const WidthFigures& f) {
    return static_cast<double>(f.peakRssKiB) / 1024.0;
}
double PlotRssMiB(const WidthFigures& f) {
    return static_cast<double>(f.plotPeakRssKiB) / 1024.0;
}

// NaN needs its own case because printf would write it as "nan" in the table.
std::string Fixed(double value, int decimals) {
    if (std::isnan(value)) {
        return "—";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// "0.85 met" or "1.30 **missed**" against an upper (or, when `atLeast`, lower) goal.
std::string Judged(double ratio, double goal, bool atLeast, int decimals = 2) {
    // Comparisons with NaN are false, so without this check a missing figure would be reported as
    // a missed goal.
    if (std::isnan(ratio)) {
        return "—";
    }
    // The unrounded ratio is compared and the goal itself counts as met. With an upper goal of
    // 1.0, a ratio of 1.004 therefore prints as "1.00 **missed**".
    const bool met = atLeast ? ratio >= goal : ratio <= goal;
    return Fixed(ratio, decimals) + (met ? " met" : " **missed**");
}

}  // namespace

void PrintReport(const Report& report) {
    // The lookup behind the width tables: it gives NaN when the program has no rounds.
    const auto median = [&report](Program p, int w, double (*pick)(const WidthFigures&)) {
        return OverRounds(report, p, AtWidth(w, pick));
    };
    // The heading takes its count from Kurvix alone; the other programs' lists are not compared
    // with it.
    const std::size_t rounds =
        report.rounds.count(Program::Kurvix) != 0 ? report.rounds.at(Program::Kurvix).size() : 0;
    std::printf(
        "Medians of %zu rounds; CPU time per event as the kernel counts it for the "
        "program's process.\n\n",
        rounds);
    std::printf(
        "| Plot width | first \"Plotta\" after a resize, Kurvix ÷ plain Qt (≤ 1) | repeated "
        "\"Plotta\", Kurvix ÷ plain Qt | crosshair move, Kurvix ÷ plain Qt (≤ 1.2) | repeated "
        "\"Plotta\", matplotlib ÷ Kurvix (≥ 20) | peak RSS after \"Plotta\" ÷ budget (≤ 1) | "
        "peak RSS after \"Plotta\" ÷ bare window + one layer | peak RSS after a drag too ÷ "
        "budget |\n");
    std::printf("|---:|---|---|---|---|---|---|---|\n");
    for (const int w : report.widths) {
        // at() throws std::out_of_range for a width without a plot area, so both members of the
        // report must be filled for the same widths.
        const auto [pw, ph] = report.plotArea.at(w);
        // Two full layers at 4 bytes a pixel: 1024 × 512 gives 4194304 bytes, or 4.0 MiB. Starting
        // with 2.0 keeps the whole product in double, out of reach of int overflow.
        const double layersMiB = 2.0 * pw * ph * 4 / (1024.0 * 1024.0);
        // The bare window's own peak is the base. With 60 MiB there and 4 MiB of layers the budget
        // is 64 MiB, and the one-layer figure below is 62 MiB.
        const double budget = median(Program::Bare, w, RssMiB) + layersMiB;
        const double oneLayer = median(Program::Bare, w, RssMiB) + layersMiB / 2.0;
        // Each cell divides one median by another; it is not a median of per-round ratios. The
        // strings are temporaries that live until the end of the full printf call, which keeps
        // their c_str() pointers valid.
        std::printf(
            "| %d | %s | %s | %s | %s | %s | %s | %s |\n", w,
            Judged(median(Program::Kurvix, w, First) / median(Program::Plain, w, First), 1.0, false)
                .c_str(),
            Fixed(median(Program::Kurvix, w, Replot) / median(Program::Plain, w, Replot), 2)
                .c_str(),
            Judged(median(Program::Kurvix, w, Move) / median(Program::Plain, w, Move), 1.2, false)
                .c_str(),
            Judged(median(Program::Matplotlib, w, Replot) / median(Program::Kurvix, w, Replot),
                   20.0, true, 1)
                .c_str(),
            Judged(median(Program::Kurvix, w, PlotRssMiB) / budget, 1.0, false).c_str(),
            Fixed(median(Program::Kurvix, w, PlotRssMiB) / oneLayer, 2).c_str(),
            Fixed(median(Program::Kurvix, w, RssMiB) / budget, 2).c_str());
    }
    std::printf(
        "\n| Plot width | wheel notch, Kurvix | ÷ plain Qt's \"Plotta\" (≤ 1) | matplotlib's "
        "redraw ÷ it (≥ 20) | pan step, Kurvix | ÷ plain Qt's \"Plotta\" (≤ 1) | matplotlib's "
        "redraw ÷ it (≥ 20) |\n|---:|---:|---|---|---:|---|---|\n");
    for (const int w : report.widths) {
        const double wheel = median(Program::Kurvix, w, Wheel);
        const double pan = median(Program::Kurvix, w, PanStep);
        // A wheel notch or pan step is held against a complete repeated plot of the other
        // programs. With a wheel notch of 2 ms, 4 ms for plain Qt and 50 ms for matplotlib, the
        // cells read "0.50 met" and "25.0 met".
        const double plain = median(Program::Plain, w, Replot);
        const double matplotlib = median(Program::Matplotlib, w, Replot);
        std::printf("| %d | %s ms | %s | %s | %s ms | %s | %s |\n", w, Fixed(wheel, 2).c_str(),
                    Judged(wheel / plain, 1.0, false).c_str(),
                    Judged(matplotlib / wheel, 20.0, true, 1).c_str(), Fixed(pan, 2).c_str(),
                    Judged(pan / plain, 1.0, false).c_str(),
                    Judged(matplotlib / pan, 20.0, true, 1).c_str());
    }
    // This table and the next appear only if their program was run, unlike the ones above, which
    // print dashes instead.
    if (report.rounds.count(Program::Functions) != 0) {
        std::printf(
            "\n| Plot width | wheel notch, three functions | ÷ plain Qt's \"Plotta\" (≤ 1) | "
            "pan step, three functions | ÷ plain Qt's \"Plotta\" (≤ 1) |\n"
            "|---:|---:|---|---:|---|\n");
        for (const int w : report.widths) {
            const double wheel = median(Program::Functions, w, Wheel);
            const double pan = median(Program::Functions, w, PanStep);
            // Plain Qt's own repeated plot stays the yardstick here, although the program measured
            // draws three functions.
            const double plain = median(Program::Plain, w, Replot);
            std::printf("| %d | %s ms | %s | %s ms | %s |\n", w, Fixed(wheel, 2).c_str(),
                        Judged(wheel / plain, 1.0, false).c_str(), Fixed(pan, 2).c_str(),
                        Judged(pan / plain, 1.0, false).c_str());
        }
    }
    // The label in the heading comes from report.data, so that has to be set whenever this program
    // has rounds.
    if (report.rounds.count(Program::Data) != 0) {
        std::printf(
            "\n| Plot width | wheel notch, %s | ÷ plain Qt's \"Plotta\" (≤ 1) | pan step | ÷ plain "
            "Qt's \"Plotta\" (≤ 1) |\n|---:|---:|---|---:|---|\n",
            report.data.c_str());
        for (const int w : report.widths) {
            const double wheel = median(Program::Data, w, Wheel);
            const double pan = median(Program::Data, w, PanStep);
            const double plain = median(Program::Plain, w, Replot);
            std::printf("| %d | %s ms | %s | %s ms | %s |\n", w, Fixed(wheel, 2).c_str(),
                        Judged(wheel / plain, 1.0, false).c_str(), Fixed(pan, 2).c_str(),
                        Judged(pan / plain, 1.0, false).c_str());
        }
        // Wall time includes waiting, which CPU time leaves out, so both are given. They run until
        // the program is at rest, rounded to whole milliseconds.
        std::printf("\nStart to the first picture of %s: %s ms wall, %s ms CPU\n",
                    report.data.c_str(),
                    Fixed(OverRounds(report, Program::Data,
                                     [](const RoundFigures& r) { return r.startupWallMs; }),
                          0)
                        .c_str(),
                    Fixed(OverRounds(report, Program::Data,
                                     [](const RoundFigures& r) { return r.startupMs; }),
                          0)
                        .c_str());
    }
    // Start-up figures belong to a round and not to a width, so these helpers go to OverRounds
    // directly, without AtWidth.
    const auto startup = [&report](Program p) {
        return OverRounds(report, p, [](const RoundFigures& r) { return r.startupMs; });
    };
    const auto firstFrame = [&report](Program p) {
        return OverRounds(report, p, [](const RoundFigures& r) { return r.firstFrameMs; });
    };
    std::printf(
        "\nStart-up to the first frame, Kurvix ÷ bare Qt window (≤ 1.1): %s\n",
        Judged(firstFrame(Program::Kurvix) / firstFrame(Program::Bare), 1.1, false).c_str());
    // Printed through Fixed and not Judged, as this ratio has no goal; only the first frame is
    // judged.
    std::printf("Start-up until at rest, Kurvix ÷ bare Qt window: %s\n",
                Fixed(startup(Program::Kurvix) / startup(Program::Bare), 2).c_str());
    const auto firstAfterStart = [&report](Program p) {
        return OverRounds(report, p, [](const RoundFigures& r) { return r.firstPlotAfterStartMs; });
    };
    // The server's share is shown beside the program's own time but does not enter the judged
    // ratio.
    const auto firstAfterStartServer = [&report](Program p) {
        return OverRounds(report, p,
                          [](const RoundFigures& r) { return r.firstPlotAfterStartServerMs; });
    };
    std::printf(
        "First \"Plotta\" after start at the start size, Kurvix ÷ plain Qt (≤ 1.0): %s "
        "(%s ms against %s ms; the X server meanwhile %s ms and %s ms)\n\n",
        Judged(firstAfterStart(Program::Kurvix) / firstAfterStart(Program::Plain), 1.0, false)
            .c_str(),
        Fixed(firstAfterStart(Program::Kurvix), 2).c_str(),
        Fixed(firstAfterStart(Program::Plain), 2).c_str(),
        Fixed(firstAfterStartServer(Program::Kurvix), 2).c_str(),
        Fixed(firstAfterStartServer(Program::Plain), 2).c_str());

    std::printf(
        "| Plot width | Program | resize | first \"Plotta\" (X server meanwhile) | "
        "repeated \"Plotta\" | crosshair move | peak RSS |\n");
    std::printf("|---:|---|---:|---:|---:|---:|---:|\n");
    for (const int w : report.widths) {
        for (const Program p : {Program::Kurvix, Program::Functions, Program::Data, Program::Plain,
                                Program::Bare, Program::Matplotlib}) {
            // Without this, a program that was not run would still get a row for each width.
            if (report.rounds.count(p) == 0) {
                continue;
            }
            // The bare window gets no plot commands and matplotlib no resize in this table. The
            // flags are needed because fields such as resizeMs default to 0.0, which would print
            // as "0.00 ms" and look measured.
            const bool driven = p != Program::Bare;
            const bool resized = p != Program::Matplotlib;
            // Built for each program, even where the row below shows a dash in its place.
            const std::string first = Fixed(median(p, w, First), 2) + " ms (" +
                                      Fixed(median(p, w, FirstServer), 2) + " ms)";
            std::printf("| %d | %s | %s | %s | %s | %s | %s MiB |\n", w, ProgramName(p),
                        resized ? (Fixed(median(p, w, Resize), 2) + " ms").c_str() : "—",
                        driven && resized ? first.c_str() : "—",
                        driven ? (Fixed(median(p, w, Replot), 2) + " ms").c_str() : "—",
                        driven && resized ? (Fixed(median(p, w, Move), 3) + " ms").c_str() : "—",
                        Fixed(median(p, w, RssMiB), 1).c_str());
        }
        const auto [pw, ph] = report.plotArea.at(w);
        // The same sum as the budget of the goal table; change both together, or the ratio and the
        // MiB shown here will disagree.
        const double layersMiB = 2.0 * pw * ph * 4 / (1024.0 * 1024.0);
        std::printf("| %d | budget: bare window + 2 × %d × %d × 4 B | | | | | %s MiB |\n", w, pw,
                    ph, Fixed(median(Program::Bare, w, RssMiB) + layersMiB, 1).c_str());
    }
    std::printf("\n| Start-up | Kurvix | plain Qt | bare Qt window |\n|---|---:|---:|---:|\n");
    std::printf("| CPU to the first frame | %s ms | %s ms | %s ms |\n",
                Fixed(firstFrame(Program::Kurvix), 1).c_str(),
                Fixed(firstFrame(Program::Plain), 1).c_str(),
                Fixed(firstFrame(Program::Bare), 1).c_str());
    std::printf("| CPU until at rest | %s ms | %s ms | %s ms |\n",
                Fixed(startup(Program::Kurvix), 1).c_str(),
                Fixed(startup(Program::Plain), 1).c_str(),
                Fixed(startup(Program::Bare), 1).c_str());

    // The CPU clock read per event and the kernel's utime + stime must agree.
    double clock = 0.0;
    double stat = 0.0;
    // Adds up each program and round, so the two totals cover the same processes. The second
    // counts whole clock ticks, 10 ms each at 100 ticks a second, so small differences are to be
    // expected.
    for (const auto& [program, list] : report.rounds) {
        for (const RoundFigures& round : list) {
            clock += round.cpuMs;
            stat += round.statCpuMs;
        }
    }
    std::printf(
        "\nAll processes' CPU: %.0f ms by their CPU clocks, %.0f ms by /proc/PID/stat "
        "(utime + stime, in clock ticks).\n",
        clock, stat);
}

}  // namespace kurvix::xbench
