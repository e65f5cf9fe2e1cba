// kurvix_livebench: a growing file followed by the real Kurvix window on an X
// server of its own (Xvfb), beside kst2 (which reads a file to its end when it
// changes) and feedgnuplot --stream, all on the same file, written by this
// program at a steady rate.
//
//   kurvix_livebench --kurvix PATH [--widths 564,1920,3840] [--rates 1000,100000]
//                    [--ladder 100000,...] [--seconds 6] [--rest 20] [--folder DIR]
//                    [--perf DIR]
//
// Row i of the file is "i y": y is a level from 0 to 39 with a little noise, the
// level going up by one every 4 ms of writing and back to 0 after 39. From the
// Kurvix window's pixels, grabbed every 16.7 ms, the level of the newest point
// drawn (its rightmost pixel column) tells which 4 ms of rows it shows; a grab
// passes when it shows the rows written 33 ms before it.
//
// Three tables, Markdown on standard output:
// - CPU per 1,000 rows a second, each program at each plot width and rate: its
//   CPU time (all its processes) over the run, as a share of one core;
// - Kurvix at 1920 over a ladder of rates, with the share of grabs that passed;
//   the greatest rate at which at least 99 % of them did is the sustained rate;
// - CPU at rest: a minute's CPU with the file not growing, from 20 s.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "geometry.h"
#include "xbench_session.h"

namespace kurvix::xbench {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration;
using std::chrono::milliseconds;

constexpr int Levels = 40;
constexpr double LevelSeconds = 0.004;
constexpr double Noise = 0.1;
constexpr std::uint32_t SeriesColour = 0x0072B2;  // the first colour of Kurvix's palette
constexpr auto GrabPeriod = std::chrono::microseconds(16'667);
constexpr double ShownWithin = 0.033;

struct Options {
    std::string kurvix;
    std::vector<int> widths{564, 1920, 3840};
    std::vector<double> rates{1000, 100000};
    std::vector<double> ladder{100000, 300000, 1000000, 2000000, 4000000, 8000000};
    double seconds = 6.0;
    double rest = 20.0;
    std::string folder;
    // With --perf DIR, perf samples Kurvix over each rate of the ladder
    // (DIR/live-RATE.data); its own work then inflates the figures.
    std::string perfDir;
};

std::vector<double> Numbers(const std::string& text) {
    std::vector<double> numbers;
    std::istringstream in(text);
    for (std::string one; std::getline(in, one, ',');) {
        numbers.push_back(std::stod(one));
    }
    return numbers;
}

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--kurvix") {
            options.kurvix = value;
        } else if (key == "--widths") {
            options.widths.clear();
            for (const double width : Numbers(value)) {
                options.widths.push_back(static_cast<int>(width));
            }
        } else if (key == "--rates") {
            options.rates = Numbers(value);
        } else if (key == "--ladder") {
            options.ladder = Numbers(value);
        } else if (key == "--seconds") {
            options.seconds = std::stod(value);
        } else if (key == "--rest") {
            options.rest = std::stod(value);
        } else if (key == "--folder") {
            options.folder = value;
        } else if (key == "--perf") {
            options.perfDir = value;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options.kurvix.empty();
}

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The processes of the tree below `root`, root included.
std::vector<pid_t> Tree(pid_t root) {
    std::map<pid_t, pid_t> parents;
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* entry = readdir(proc)) {
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (pid <= 0) {
                continue;
            }
            const std::vector<std::string> fields = StatFields(pid);
            if (fields.size() > 1) {
                parents[pid] = static_cast<pid_t>(std::stol(fields[1]));
            }
        }
        closedir(proc);
    }
    std::vector<pid_t> tree{root};
    for (std::size_t k = 0; k < tree.size(); ++k) {
        for (const auto& [pid, parent] : parents) {
            if (parent == tree[k]) {
                tree.push_back(pid);
            }
        }
    }
    return tree;
}

// The CPU time of every process of a tree, counted from when each was first seen.
class TreeClock {
public:
    explicit TreeClock(pid_t root) : root_(root) {}
    double Seconds() {
        for (const pid_t pid : Tree(root_)) {
            const std::int64_t used = StatCpuNs(pid);
            if (used < 0) {
                // Gone since it was listed: its last reading stands.
                continue;
            }
            const double now = static_cast<double>(used) / 1e9;
            if (first_.find(pid) == first_.end()) {
                first_[pid] = now;
            }
            last_[pid] = now;
        }
        double sum = 0.0;
        for (const auto& [pid, seconds] : last_) {
            sum += seconds - first_[pid];
        }
        return sum;
    }

private:
    pid_t root_;
    std::map<pid_t, double> first_;
    std::map<pid_t, double> last_;
};

// Ends the program with every process it started (feedgnuplot's gnuplot, tail).
void Close(Process& process) {
    for (const pid_t pid : Tree(process.Pid())) {
        if (pid != process.Pid()) {
            kill(pid, SIGKILL);
        }
    }
    process.Stop();
}

// The rows written at `rate` in the time of one level.
std::int64_t RowsPerLevel(double rate) {
    return std::max<std::int64_t>(1, std::llround(rate * LevelSeconds));
}

double LevelOf(std::int64_t row, double rate) {
    return static_cast<double>((row / RowsPerLevel(rate)) % Levels);
}

// Appends rows to the file at `rate` a second, in writes every millisecond, and
// keeps when each write was done.
class Writer {
public:
    Writer(const std::string& path, double rate) : rate_(rate) {
        fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
        if (fd_ < 0) {
            throw std::runtime_error("cannot write " + path);
        }
    }
    ~Writer() {
        Stop();
        close(fd_);
    }

    // Rows for `seconds` of writing at once, before any program reads the file.
    void Fill(double seconds) { Write(static_cast<std::int64_t>(rate_ * seconds)); }

    void Start() {
        filled_ = rows_;
        running_ = true;
        thread_ = std::thread([this] { Run(); });
    }
    void Stop() {
        running_ = false;
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    // The rows written by `time`.
    std::int64_t RowsBy(Clock::time_point time) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto after = std::upper_bound(
            log_.begin(), log_.end(), time,
            [](Clock::time_point t, const std::pair<Clock::time_point, std::int64_t>& entry) {
                return t < entry.first;
            });
        return after == log_.begin() ? filled_ : std::prev(after)->second;
    }
    std::int64_t Rows() const { return rows_; }

private:
    void Write(std::int64_t until) {
        std::string text;
        const std::int64_t from = rows_;
        text.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, until - from)) * 20);
        char number[32];
        for (std::int64_t row = from; row < until; ++row) {
            const double y = LevelOf(row, rate_) + Noise * std::sin(0.7 * static_cast<double>(row));
            auto done = std::to_chars(number, number + sizeof number, row);
            text.append(number, done.ptr);
            text += ' ';
            done = std::to_chars(number, number + sizeof number, y, std::chars_format::fixed, 3);
            text.append(number, done.ptr);
            text += '\n';
        }
        for (std::size_t at = 0; at < text.size();) {
            const ssize_t wrote = write(fd_, text.data() + at, text.size() - at);
            if (wrote <= 0) {
                throw std::runtime_error("write failed");
            }
            at += static_cast<std::size_t>(wrote);
        }
        rows_ = until;
    }

    void Run() {
        const auto start = Clock::now();
        for (auto tick = start; running_; tick += milliseconds(1)) {
            std::this_thread::sleep_until(tick);
            const double elapsed = duration<double>(Clock::now() - start).count();
            Write(filled_ + static_cast<std::int64_t>(rate_ * elapsed));
            const std::lock_guard<std::mutex> lock(mutex_);
            log_.emplace_back(Clock::now(), rows_);
        }
    }

    double rate_;
    int fd_ = -1;
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::atomic<std::int64_t> rows_{0};
    std::int64_t filled_ = 0;
    std::mutex mutex_;
    std::vector<std::pair<Clock::time_point, std::int64_t>> log_;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The plot area: the bounding box of the window's white pixels.
std::optional<Rect> PlotArea(Session& session, XWindowId window, int width, int height) {
    const std::vector<std::uint32_t> pixels = session.Grab(window, 0, 0, width, height);
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height && !pixels.empty(); ++y) {
        for (int x = 0; x < width; ++x) {
            if (pixels[static_cast<std::size_t>(y) * width + x] == 0xFFFFFF) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < left) {
        return std::nullopt;
    }
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

// Where the series' lowest and highest values lie in the plot area, in pixel rows.
struct Scale {
    int top = 0;
    int bottom = 0;
    double Level(int y) const {
        const double value =
            (bottom - y) / static_cast<double>(bottom - top) * (Levels - 1 + 2 * Noise) - Noise;
        return std::round(value);
    }
};

std::optional<Scale> Calibrate(Session& session, XWindowId window, const Rect& plot) {
    const std::vector<std::uint32_t> pixels =
        session.Grab(window, plot.x, plot.y, plot.width, plot.height);
    int top = plot.height, bottom = -1;
    for (int y = 0; y < plot.height && !pixels.empty(); ++y) {
        for (int x = 0; x < plot.width; ++x) {
            if (pixels[static_cast<std::size_t>(y) * plot.width + x] == SeriesColour) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (bottom - top < Levels * 2) {
        return std::nullopt;
    }
    return Scale{top, bottom};
}

// The level of the newest point drawn: the rightmost pixel column of the series
// in the band at the plot area's right end. Nothing when no column shows it, or
// when its column holds the fall from 39 to 0 (no telling which end is newer).
std::optional<int> NewestLevel(const std::vector<std::uint32_t>& band, int width, int height,
                               const Scale& scale) {
    for (int x = width - 1; x >= 0; --x) {
        int low = Levels, high = -1;
        for (int y = 0; y < height; ++y) {
            if (band[static_cast<std::size_t>(y) * width + x] == SeriesColour) {
                const int level = static_cast<int>(scale.Level(y));
                low = std::min(low, level);
                high = std::max(high, level);
            }
        }
        if (high < 0) {
            continue;
        }
        if (high - low > Levels / 2) {
            return std::nullopt;
        }
        // Within a column the levels only go up: the highest is the newest.
        return std::clamp(high, 0, Levels - 1);
    }
    return std::nullopt;
}

struct Run {
    double cpuShare = 0.0;  // of one core
    int grabs = 0;
    int decided = 0;
    int passed = 0;
    double worstBehind = 0.0;  // seconds
    bool shown = false;
    // Whether the program showed a window at all (feedgnuplot does not with
    // gnuplot-nox, which has no X11 terminal).
    bool windowed = false;
};

std::vector<std::string> CommandFor(const std::string& program, const Options& options,
                                    const std::string& file, const bench::WindowGeometry& g) {
    if (program == "Kurvix") {
        return {options.kurvix, "--follow", file, "--no-legend"};
    }
    if (program == "kst2") {
        return {"kst2", file, "-x", "1", "-y", "2"};
    }
    // feedgnuplot redraws at most every 16.7 ms as the rows come.
    return {"sh", "-c",
            "exec tail -n +1 -f '" + file + "' | exec feedgnuplot --stream 0.0167 --domain " +
                "--lines --geometry " + std::to_string(g.clientWidth) + "x" +
                std::to_string(g.clientHeight) + " --terminal x11"};
}

Run Measure(Session& session, const Options& options, const std::string& program, int plotWidth,
            double rate, double seconds, bool check) {
    const std::string file = options.folder + "/live.txt";
    const bench::WindowGeometry g = bench::GeometryForPlotWidth(plotWidth);
    Run result;
    Writer writer(file, rate);
    // Three cycles of the levels before the window opens.
    writer.Fill(3 * Levels * LevelSeconds + 0.02);
    const std::vector<XWindowId> known = session.TopLevelWindows();
    Process process(CommandFor(program, options, file, g), program);
    const XWindowId window = session.WaitForNewWindow(known, std::chrono::seconds(20));
    if (window == 0) {
        Close(process);
        return result;
    }
    result.windowed = true;
    session.MoveResize(window, 0, 0, g.clientWidth, g.clientHeight);
    std::this_thread::sleep_for(milliseconds(1500));
    std::optional<Rect> plot;
    std::optional<Scale> scale;
    if (check) {
        plot = PlotArea(session, window, g.clientWidth, g.clientHeight);
        if (plot) {
            scale = Calibrate(session, window, *plot);
        }
        result.shown = plot && scale;
    }
    writer.Start();
    // The first second of writing is left out: the program settles to the rate.
    std::this_thread::sleep_for(milliseconds(1000));
    std::unique_ptr<Process> perf;
    if (check && !options.perfDir.empty()) {
        perf = std::make_unique<Process>(
            std::vector<std::string>{
                "perf", "record", "-F", "1000", "-g", "-o",
                options.perfDir + "/live-" + std::to_string(static_cast<long>(rate)) + ".data",
                "-p", std::to_string(process.Pid())},
            "perf");
    }
    TreeClock cpu(process.Pid());
    cpu.Seconds();
    const auto start = Clock::now();
    const auto end = start + duration<double>(seconds);
    constexpr int Band = 64;
    auto nextCalibration = start + std::chrono::seconds(1);
    for (auto tick = start; tick < end; tick += GrabPeriod) {
        std::this_thread::sleep_until(tick);
        if (!result.shown) {
            continue;
        }
        const auto grabbed = Clock::now();
        const std::vector<std::uint32_t> band =
            session.Grab(window, plot->x + plot->width - Band, plot->y, Band, plot->height);
        ++result.grabs;
        const std::optional<int> level = NewestLevel(band, Band, plot->height, *scale);
        if (level) {
            // The newest 4 ms block written with this level, and the one the rows of
            // 33 ms before fall in.
            const std::int64_t perLevel = RowsPerLevel(rate);
            const std::int64_t written = writer.RowsBy(grabbed) - 1;
            const std::int64_t current = written / perLevel;
            const std::int64_t shownBlock =
                current - ((current - *level) % Levels + Levels) % Levels;
            const std::int64_t due =
                std::max<std::int64_t>(
                    0, writer.RowsBy(grabbed - std::chrono::duration_cast<Clock::duration>(
                                                   duration<double>(ShownWithin))) -
                           1) /
                perLevel;
            ++result.decided;
            if (shownBlock >= due) {
                ++result.passed;
            }
            result.worstBehind = std::max(result.worstBehind,
                                          static_cast<double>(current - shownBlock) * LevelSeconds);
        }
        if (grabbed > nextCalibration) {
            // The y axis may move a little as the noise reaches new extremes.
            if (const std::optional<Scale> again = Calibrate(session, window, *plot)) {
                scale = again;
            }
            nextCalibration = grabbed + std::chrono::seconds(1);
        }
    }
    const double used = cpu.Seconds();
    result.cpuShare = used / duration<double>(Clock::now() - start).count();
    if (perf) {
        kill(perf->Pid(), SIGINT);
        std::this_thread::sleep_for(milliseconds(500));
        perf.reset();
    }
    writer.Stop();
    Close(process);
    std::filesystem::remove(file);
    return result;
}

double RestPerMinute(Session& session, const Options& options, const std::string& program) {
    const std::string file = options.folder + "/live.txt";
    const bench::WindowGeometry g = bench::GeometryForPlotWidth(1920);
    Writer writer(file, 1000);
    writer.Fill(3.0);
    const std::vector<XWindowId> known = session.TopLevelWindows();
    Process process(CommandFor(program, options, file, g), program);
    const XWindowId window = session.WaitForNewWindow(known, std::chrono::seconds(20));
    double perMinute = -1.0;
    if (window != 0) {
        session.MoveResize(window, 0, 0, g.clientWidth, g.clientHeight);
        std::this_thread::sleep_for(milliseconds(3000));
        TreeClock cpu(process.Pid());
        cpu.Seconds();
        std::this_thread::sleep_for(duration<double>(options.rest));
        perMinute = cpu.Seconds() * 60.0 / options.rest;
    }
    Close(process);
    std::filesystem::remove(file);
    return perMinute;
}

std::string Rate(double rate) {
    char text[32];
    if (rate >= 1e6) {
        std::snprintf(text, sizeof text, "%g × 10⁶", rate / 1e6);
    } else {
        std::snprintf(text, sizeof text, "%g", rate);
    }
    return text;
}

int Main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: kurvix_livebench --kurvix PATH [--widths 564,1920,3840] "
                     "[--rates 1000,100000] [--ladder R,...] [--seconds S] [--rest S] "
                     "[--folder DIR] [--perf DIR]\n");
        return 2;
    }
    std::string made;
    if (options.folder.empty()) {
        char folder[] = "/tmp/kurvix-live-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            throw std::runtime_error("mkdtemp");
        }
        options.folder = made = folder;
    }
    std::vector<std::string> programs{"Kurvix"};
    for (const char* peer : {"kst2", "feedgnuplot"}) {
        if (OnPath(peer)) {
            programs.emplace_back(peer);
        } else {
            std::printf("(%s is not installed: scripts/install-deps bench)\n", peer);
        }
    }
    Session session(5200, 3400);

    std::printf("## CPU per 1,000 rows a second\n\n");
    std::printf(
        "A share of one core over %.0f s of writing, divided by the rate in thousands "
        "of rows a second.\n\n",
        options.seconds);
    std::printf(
        "| plot width | rows a second | program | CPU, share of a core | "
        "per 1,000 rows a second |\n|---:|---:|---|---:|---:|\n");
    for (const int width : options.widths) {
        for (const double rate : options.rates) {
            for (const std::string& program : programs) {
                const Run run =
                    Measure(session, options, program, width, rate, options.seconds, false);
                if (!run.windowed) {
                    std::printf("| %d | %s | %s | no window | |\n", width, Rate(rate).c_str(),
                                program.c_str());
                } else {
                    std::printf("| %d | %s | %s | %.3f | %.4f |\n", width, Rate(rate).c_str(),
                                program.c_str(), run.cpuShare, run.cpuShare / (rate / 1000.0));
                }
                std::fflush(stdout);
            }
        }
    }

    std::printf("\n## The greatest sustained rate, Kurvix at 1920\n\n");
    std::printf(
        "Grabs every 16.7 ms over %.0f s; a grab passes when the window shows the rows "
        "written 33 ms before it (to within 4 ms). Sustained: at least 99 %% passed.\n\n",
        options.seconds);
    std::printf(
        "| rows a second | grabs | read | passed | share | most behind, ms | "
        "CPU, share of a core |\n|---:|---:|---:|---:|---:|---:|---:|\n");
    double sustained = 0.0;
    for (const double rate : options.ladder) {
        const Run run = Measure(session, options, "Kurvix", 1920, rate, options.seconds, true);
        const double share = run.decided > 0 ? static_cast<double>(run.passed) / run.decided : 0.0;
        std::printf("| %s | %d | %d | %d | %.3f | %.0f | %.2f |\n", Rate(rate).c_str(), run.grabs,
                    run.decided, run.passed, share, run.worstBehind * 1000.0, run.cpuShare);
        std::fflush(stdout);
        if (!run.shown) {
            std::printf("(the window's picture could not be read at this rate)\n");
        }
        if (share >= 0.99) {
            sustained = std::max(sustained, rate);
        }
    }
    std::printf("\nSustained: %s rows a second (goal: at least 10⁶).\n\n",
                sustained > 0 ? Rate(sustained).c_str() : "none of the rates");

    std::printf(
        "## At rest\n\nCPU a minute, from %.0f s with the file not growing "
        "(goal: under 10 ms).\n\n| program | ms a minute |\n|---|---:|\n",
        options.rest);
    for (const std::string& program : programs) {
        const double perMinute = RestPerMinute(session, options, program);
        if (perMinute < 0.0) {
            std::printf("| %s | no window |\n", program.c_str());
        } else {
            std::printf("| %s | %.0f |\n", program.c_str(), perMinute * 1000.0);
        }
        std::fflush(stdout);
    }
    if (!made.empty()) {
        std::filesystem::remove_all(made);
    }
    return 0;
}

}  // namespace

}  // namespace kurvix::xbench

int main(int argc, char** argv) {
    try {
        return kurvix::xbench::Main(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kurvix_livebench: %s\n", error.what());
        return 1;
    }
}
