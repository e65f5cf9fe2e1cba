// kurvix_xbench: the real Kurvix executable driven from outside, on an X server of
// its own (Xvfb), beside a plain Qt Widgets program drawing the same picture
// (plain_qt_peer), a bare Qt window and matplotlib's Tk window.
//
//   kurvix_xbench --kurvix PATH --peer PATH [--matplotlib SCRIPT] [--python PATH]
//                 [--rounds 5] [--widths 564,1920,3840] [--replots 5] [--moves 10]
//                 [--perf DIR] [--data FILE]
//
// Every event is sent through XTest, one at a time. The cost of an event is the CPU
// time the kernel counts for the program's process from just before the event
// until the program has come to rest: neither it nor the X server has used any CPU
// for 25 ms and its main thread sleeps. Each program is started afresh every
// round, the programs taking turns; a figure is the median of the rounds (a
// round's figure for repeated events is the median within the round). The table
// on standard output is Markdown.
//
// With --perf DIR, `perf record` samples Kurvix during its first "Plotta" after
// each resize (DIR/first-plot-W-rN.data) and its repeated ones
// (DIR/replot-W-rN.data); bench/perf_buckets.py sums them up. perf's own work then
// inflates the figures, so a profiling run is not a measuring run.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "xbench_profile.h"
#include "xbench_report.h"
#include "xbench_session.h"

namespace kurvix::xbench {

namespace {

using std::chrono::milliseconds;

constexpr int ScreenWidth = 5200;
constexpr int ScreenHeight = 3400;
constexpr int StartClientHeight = 341;  // 5115 twips
constexpr milliseconds Quiet{25};

struct Options {
    std::string kurvix;
    // A data file Kurvix shows, in place of its three functions.
    std::string data;
    std::string peer;
    std::string matplotlib;
    std::string python = "/usr/bin/python3";
    int rounds = 5;
    std::vector<int> widths{564, 1920, 3840};
    int replots = 5;
    int moves = 10;
    std::string perfDir;
};

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--kurvix") {
            options.kurvix = value;
        } else if (key == "--peer") {
            options.peer = value;
        } else if (key == "--matplotlib") {
            options.matplotlib = value;
        } else if (key == "--python") {
            options.python = value;
        } else if (key == "--data") {
            options.data = value;
        } else if (key == "--perf") {
            options.perfDir = value;
        } else if (key == "--rounds") {
            options.rounds = std::max(1, std::atoi(value.c_str()));
        } else if (key == "--replots") {
            options.replots = std::max(1, std::atoi(value.c_str()));
        } else if (key == "--moves") {
            options.moves = std::max(2, std::atoi(value.c_str()));
        } else if (key == "--widths") {
            options.widths.clear();
            for (const char* p = value.c_str(); *p != '\0';) {
                char* end = nullptr;
                options.widths.push_back(static_cast<int>(std::strtol(p, &end, 10)));
                p = *end == ',' ? end + 1 : end;
            }
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options.kurvix.empty() && !options.peer.empty();
}

// The window for a plot area `plotWidth` pixels wide, with the start window's
// aspect, laid out as Kurvix lays it out.
struct Geometry {
    int clientWidth = 0;
    int clientHeight = 0;
    int plotLeft = 0;
    int plotTop = 0;
    int plotWidth = 0;
    int plotHeight = 0;
};

Geometry GeometryFor(int plotWidth) {
    Geometry g;
    g.clientWidth = static_cast<int>(std::lround(plotWidth / 0.8));
    g.clientHeight = static_cast<int>(std::lround(g.clientWidth * 341.0 / 564.0));
    g.plotLeft = static_cast<int>(std::lround(g.clientWidth * 0.15));
    g.plotTop = static_cast<int>(std::lround(g.clientHeight * 0.1));
    g.plotWidth = static_cast<int>(std::lround(g.clientWidth * 0.8));
    g.plotHeight = static_cast<int>(std::lround(g.clientHeight * 0.75));
    return g;
}

double Ms(std::int64_t ns) {
    return static_cast<double>(ns) / 1e6;
}

class Runner {
public:
    explicit Runner(const Options& options)
        : options_(options), session_(ScreenWidth, ScreenHeight) {}

    Report Run() {
        Report report;
        report.widths = options_.widths;
        report.data = options_.data;
        for (int round = 0; round < options_.rounds; ++round) {
            std::vector<Program> order = {
                Program::Kurvix, Program::Plain, Program::Bare,
                options_.data.empty() ? Program::Functions : Program::Data};
            std::rotate(order.begin(), order.begin() + round % 4, order.end());
            for (const Program program : order) {
                report.rounds[program].push_back(RunQt(program, round, report));
            }
            if (!options_.matplotlib.empty()) {
                report.rounds[Program::Matplotlib].push_back(RunMatplotlib());
            }
            std::fprintf(stderr, "round %d of %d done\n", round + 1, options_.rounds);
        }
        return report;
    }

private:
    // Sends the event and returns what it cost the process, in milliseconds; what
    // it cost the X server meanwhile goes to `serverMs`. A profile samples from
    // just before the event until the program has come to rest.
    template <typename Send>
    double Measure(const Process& process, Send send, double* serverMs = nullptr,
                   Profile* profile = nullptr) {
        if (profile != nullptr) {
            profile->Enable();
        }
        const std::int64_t before = process.CpuNs();
        const std::int64_t serverBefore = session_.ServerCpuNs();
        send();
        const std::int64_t after = session_.WaitIdle(process, Quiet);
        if (serverMs != nullptr) {
            *serverMs = Ms(session_.ServerCpuNs() - serverBefore);
        }
        if (profile != nullptr) {
            profile->Disable();
        }
        return Ms(after - before);
    }

    void Away(const Process& process) {
        session_.MovePointer(ScreenWidth - 1, ScreenHeight - 1);
        session_.WaitIdle(process, Quiet);
    }

    // A profile of Kurvix's events of one kind at one width, or none.
    std::unique_ptr<Profile> ProfileOf(Program program, const Process& process, const char* what,
                                       int plotWidth, int round) {
        if (program == Program::Plain || program == Program::Bare || options_.perfDir.empty()) {
            return nullptr;
        }
        const std::string functions = program == Program::Functions ? "functions-"
                                      : program == Program::Data    ? "data-"
                                                                    : "";
        return std::make_unique<Profile>(process.Pid(), options_.perfDir + "/" + functions + what +
                                                            "-" + std::to_string(plotWidth) + "-r" +
                                                            std::to_string(round + 1) + ".data");
    }

    // The process's CPU when its new window first showed the pixels it shows
    // once settled: the window grabbed over and over, with the CPU read before
    // each grab, until the pixels have stayed the same for a while. Work the
    // program does after its first frame (at rest or not) is not counted.
    double FirstFrame(const Process& process, XWindowId window) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The CPU at each picture's first grab.
        std::unordered_map<std::size_t, std::int64_t> firstSeen;
        std::size_t last = 0;
        auto changed = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < giveUp) {
            const std::int64_t cpu = process.CpuNs();
            const std::size_t hash = session_.WindowHash(window);
            const auto now = std::chrono::steady_clock::now();
            if (firstSeen.empty() || hash != last) {
                changed = now;
                last = hash;
            } else if (now - changed >= milliseconds(200) && process.Sleeping()) {
                break;
            }
            firstSeen.try_emplace(hash, cpu);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return Ms(firstSeen.at(last));
    }

    RoundFigures RunQt(Program program, int round, Report& report) {
        std::vector<std::string> argv;
        switch (program) {
            case Program::Kurvix:
                argv = {options_.kurvix};
                break;
            case Program::Plain:
                argv = {options_.peer};
                break;
            case Program::Functions:
                // A damped wave, a parabola and a function with a pole in the view.
                argv = {options_.kurvix, "-f", "sin(x)*exp(-x/4)", "-f", "x^2", "-f", "1/(x-2)"};
                break;
            case Program::Data:
                argv = {options_.kurvix, options_.data};
                break;
            default:
                argv = {options_.peer, "--bare"};
                break;
        }
        const bool drive = program != Program::Bare;
        RoundFigures figures;
        const std::vector<XWindowId> known = session_.TopLevelWindows();
        const auto started = std::chrono::steady_clock::now();
        Process process(argv, ProgramName(program));
        const XWindowId window = session_.WaitForNewWindow(known, milliseconds(120000));
        if (window == 0) {
            throw std::runtime_error(process.Name() + " showed no window");
        }
        figures.firstFrameMs = FirstFrame(process, window);
        figures.startupMs = Ms(session_.WaitIdle(process, Quiet));
        figures.startupWallMs = std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - started - Quiet)
                                    .count();
        int width = 0;
        int height = 0;
        session_.WindowSize(window, width, height);
        const int menu = height - StartClientHeight;
        session_.MoveResize(window, 0, 0, width, height);
        session_.Focus(window);
        Away(process);
        if (drive) {
            // The first plot ever, at the start size: its own row. What follows is
            // then not the first plot ever.
            figures.firstPlotAfterStartMs =
                Measure(process, [&] { session_.Key("F5"); }, &figures.firstPlotAfterStartServerMs);
        }
        for (const int plotWidth : options_.widths) {
            const Geometry g = GeometryFor(plotWidth);
            WidthFigures& at = figures.widths[plotWidth];
            at.resizeMs = Measure(process, [&] {
                session_.MoveResize(window, 0, 0, g.clientWidth, g.clientHeight + menu);
            });
            if (drive) {
                const auto key = [&] { session_.Key("F5"); };
                std::unique_ptr<Profile> profile =
                    ProfileOf(program, process, "first-plot", plotWidth, round);
                at.firstPlotMs = Measure(process, key, &at.firstPlotServerMs, profile.get());
                profile = ProfileOf(program, process, "replot", plotWidth, round);
                for (int i = 0; i < options_.replots; ++i) {
                    at.replotMs.push_back(Measure(process, key, nullptr, profile.get()));
                }
                profile.reset();
                session_.WaitIdle(process, Quiet);
                at.plotPeakRssKiB = process.PeakRssKiB();
                DragCrosshair(process, g, menu, at);
                if (program == Program::Kurvix || program == Program::Functions ||
                    program == Program::Data) {
                    ExploreView(process, g, menu, at,
                                ProfileOf(program, process, "wheel", plotWidth, round).get());
                }
            }
            at.peakRssKiB = process.PeakRssKiB();
            report.plotArea[plotWidth] = {g.plotWidth, g.plotHeight};
        }
        figures.cpuMs = Ms(process.CpuNs());
        figures.statCpuMs = Ms(process.StatCpuNs());
        process.Stop();
        return figures;
    }

    // Wheel notches in and out by turns at the middle of the plot area, and pan
    // steps right and left by turns; then back to the default view, unmeasured.
    void ExploreView(const Process& process, const Geometry& g, int menu, WidthFigures& at,
                     Profile* wheelProfile) {
        session_.MovePointer(g.plotLeft + g.plotWidth / 2, menu + g.plotTop + g.plotHeight / 2);
        session_.WaitIdle(process, Quiet);
        for (int i = 0; i < options_.replots; ++i) {
            const int button = i % 2 == 0 ? 4 : 5;
            at.wheelMs.push_back(Measure(
                process,
                [&] {
                    session_.Button(button, true);
                    session_.Button(button, false);
                },
                nullptr, wheelProfile));
        }
        for (int i = 0; i < options_.replots; ++i) {
            at.panMs.push_back(
                Measure(process, [&] { session_.Key(i % 2 == 0 ? "Right" : "Left"); }));
        }
        session_.Key("Home");
        session_.WaitIdle(process, Quiet);
    }

    // A press in the middle of the plot area, moves between a third and two thirds
    // of it with the button held (the first, which draws the first crosshair, is not
    // counted), and the release.
    void DragCrosshair(const Process& process, const Geometry& g, int menu, WidthFigures& at) {
        const int left = g.plotLeft;
        const int top = menu + g.plotTop;
        session_.MovePointer(left + g.plotWidth / 2, top + g.plotHeight / 2);
        session_.WaitIdle(process, Quiet);
        session_.Button(1, true);
        session_.WaitIdle(process, Quiet);
        for (int i = 0; i <= options_.moves; ++i) {
            const int x = left + g.plotWidth * (i % 2 == 0 ? 1 : 2) / 3;
            const int y = top + g.plotHeight * (i % 2 == 0 ? 1 : 2) / 3;
            const double ms = Measure(process, [&] { session_.MovePointer(x, y); });
            if (i > 0) {
                at.moveMs.push_back(ms);
            }
        }
        session_.Button(1, false);
        session_.WaitIdle(process, Quiet);
        Away(process);
    }

    RoundFigures RunMatplotlib() {
        RoundFigures figures;
        for (const int plotWidth : options_.widths) {
            const std::vector<XWindowId> known = session_.TopLevelWindows();
            Process process(
                {options_.python, options_.matplotlib, "--window", std::to_string(plotWidth)},
                "matplotlib");
            const XWindowId window = session_.WaitForNewWindow(known, milliseconds(60000));
            if (window == 0) {
                throw std::runtime_error("matplotlib showed no window");
            }
            session_.WaitIdle(process, Quiet);
            int width = 0;
            int height = 0;
            session_.WindowSize(window, width, height);
            session_.MoveResize(window, 0, 0, width, height);
            session_.Focus(window);
            Away(process);
            WidthFigures& at = figures.widths[plotWidth];
            at.firstPlotMs = Measure(process, [&] { session_.Key("F5"); });
            for (int i = 0; i < options_.replots; ++i) {
                at.replotMs.push_back(Measure(process, [&] { session_.Key("F5"); }));
            }
            at.peakRssKiB = process.PeakRssKiB();
            figures.cpuMs += Ms(process.CpuNs());
            figures.statCpuMs += Ms(process.StatCpuNs());
            process.Stop();
        }
        return figures;
    }

    const Options& options_;
    Session session_;
};

}  // namespace

}  // namespace kurvix::xbench

int main(int argc, char** argv) {
    kurvix::xbench::Options options;
    if (!kurvix::xbench::Parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s --kurvix PATH --peer PATH [--matplotlib SCRIPT] [--python PATH]\n"
                     "       [--rounds N] [--widths W,W,...] [--replots N] [--moves N]\n",
                     argv[0]);
        return 2;
    }
    try {
        kurvix::xbench::Runner runner(options);
        const kurvix::xbench::Report report = runner.Run();
        kurvix::xbench::PrintReport(report);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kurvix_xbench: %s\n", error.what());
        return 1;
    }
    return 0;
}
