#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kurvix::xbench {

// Functions: Kurvix drawing three functions of x (-f) in place of its built-in
// content.
// Data: Kurvix showing a data file (--data) in place of its built-in content.
enum class Program { Kurvix, Plain, Bare, Matplotlib, Functions, Data };
const char* ProgramName(Program program);

// One program's figures at one plot width in one round: CPU milliseconds per
// event, and the peak resident set size after them.
struct WidthFigures {
    double resizeMs = 0.0;
    double firstPlotMs = 0.0;        // the first "Plotta" after the resize
    double firstPlotServerMs = 0.0;  // what the X server spent on it meanwhile
    std::vector<double> replotMs;
    std::vector<double> moveMs;
    // Kurvix only: a wheel notch over the plot area, and a pan step by its key.
    std::vector<double> wheelMs;
    std::vector<double> panMs;
    long plotPeakRssKiB = 0;  // after the "Plotta"s, before any drag
    long peakRssKiB = 0;      // after the drag too
};

struct RoundFigures {
    double startupMs = 0.0;      // from exec until the program comes to rest
    double startupWallMs = 0.0;  // the same on the wall clock
    // From exec until the window first shows what it shows at rest.
    double firstFrameMs = 0.0;
    // The first "Plotta" after start, at the start size: what every user feels.
    double firstPlotAfterStartMs = 0.0;
    double firstPlotAfterStartServerMs = 0.0;
    std::map<int, WidthFigures> widths;
    // The process's whole CPU time at the end, from its CPU clock and from
    // /proc/PID/stat's utime + stime.
    double cpuMs = 0.0;
    double statCpuMs = 0.0;
};

struct Report {
    std::vector<int> widths;
    std::map<Program, std::vector<RoundFigures>> rounds;
    // The plot area's size in pixels at each plot width.
    std::map<int, std::pair<int, int>> plotArea;
    // The data file of Program::Data.
    std::string data;
};

// The goal table and the figures behind it, as Markdown.
void PrintReport(const Report& report);

}  // namespace kurvix::xbench
