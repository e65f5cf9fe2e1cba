/*
 * Runs a private X server and the programs measured on it, sends them input and reads their CPU
 * time, memory and pixels. A Session has to exist before a Process that draws on it, because its
 * constructor sets the environment that children inherit. Input calls return once the server has
 * handled them, not once the program has reacted; WaitIdle covers that part by watching the CPU
 * clocks of program and server until both stand still. CPU readings are in nanoseconds, with -1
 * for a clock that cannot be read.
 */
#include "xbench_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kurvix::xbench {

namespace {

using Clock = std::chrono::steady_clock;

// Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005. The cast comes before
// the multiplication so that it is done in 64 bits.
std::int64_t ReadClock(int clock) {
    timespec now{};
    if (clock_gettime(static_cast<clockid_t>(clock), &now) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The clock counts the CPU time of the whole process, threads included, and can be read from
// outside it.
int CpuClockOf(pid_t pid) {
    clockid_t clock{};
    if (clock_getcpuclockid(pid, &clock) != 0) {
        throw std::runtime_error("no CPU clock for process " + std::to_string(pid));
    }
    return static_cast<int>(clock);
}

// The list must hold at least the program's name, which is looked up on PATH. Null actions leave
// the child with this process's own descriptors.
pid_t Spawn(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        // posix_spawnp takes pointers to non-const char but does not write through them, hence the
        // cast.
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    return pid;
}

}  // namespace

std::vector<std::string> StatFields(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The program's name stands in parentheses and may itself hold spaces or a ')', so the fields
    // are counted from the last one. In "12 (a) b) S 1" the rest starts at "S". A process that is
    // gone gives no line and so no fields.
    const std::size_t close = line.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos) {
        return fields;
    }
    std::istringstream rest(line.substr(close + 2));
    for (std::string field; rest >> field;) {
        fields.push_back(field);
    }
    return fields;  // [0] is field 3 (state), [11] field 14 (utime), [12] stime
}

std::int64_t StatCpuNs(pid_t pid) {
    const std::vector<std::string> fields = StatFields(pid);
    // stime is at index 12, so at least 13 fields are needed.
    if (fields.size() < 13) {
        return -1;
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    const std::int64_t used = std::stoll(fields[11]) + std::stoll(fields[12]);
    // Multiplying before dividing keeps the fraction of a second: 30 + 20 ticks at 100 a second
    // give 500000000 ns.
    return used * 1'000'000'000 / ticks;
}

Process::Process(const std::vector<std::string>& argv, const std::string& name) : name_(name) {
    // Quiet children: their messages would mix with the table.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_ = Spawn(argv, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The child has not been waited for yet, so its pid cannot have passed to another process.
    clock_ = CpuClockOf(pid_);
}

Process::~Process() {
    Stop();
}

std::int64_t Process::CpuNs() const {
    return ReadClock(clock_);
}

std::int64_t Process::StatCpuNs() const {
    // The qualifier is needed: inside the class the bare name would find this member, which takes
    // no argument.
    return xbench::StatCpuNs(pid_);
}

long Process::PeakRssKiB() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // Skips the six characters of "VmHWM:"; stol passes over the blanks and stops before
            // the unit, so "VmHWM:   51200 kB" gives 51200.
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

bool Process::Sleeping() const {
    const std::vector<std::string> fields = StatFields(pid_);
    // Only "S", an interruptible sleep, counts. A running program, one that has exited and an
    // empty field list all give false.
    return !fields.empty() && fields[0] == "S";
}

void Process::Stop() {
    // Makes a second call harmless, as the destructor calls this too. After the wait the pid may
    // belong to another process, which must not get the signal.
    if (reaped_ || pid_ <= 0) {
        return;
    }
    kill(pid_, SIGTERM);
    // Gives the program about a second, 100 turns of 10 ms, to leave on SIGTERM. SIGKILL cannot be
    // ignored, so the blocking wait after it comes to an end.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            reaped_ = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    reaped_ = true;
}

Session::Session(int screenWidth, int screenHeight) {
    int ready[2];
    if (pipe(ready) != 0) {
        throw std::runtime_error("pipe");
    }
    const std::string screen =
        std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24";
    // With -displayfd the server picks a free display number and writes it to the pipe's inherited
    // end; -noreset keeps it from resetting when its last client leaves.
    serverPid_ = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen,
                        "-nolisten", "tcp", "-noreset"},
                       nullptr);
    // Our copy of the write end must be closed before reading. Otherwise a server that dies early
    // would leave the read below waiting instead of returning 0.
    close(ready[1]);
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(ready[0]);
    if (number.empty()) {
        throw std::runtime_error("Xvfb did not start");
    }
    serverClock_ = CpuClockOf(serverPid_);

    char runtime[] = "/tmp/kurvix-xbench-XXXXXX";
    if (mkdtemp(runtime) == nullptr) {
        throw std::runtime_error("mkdtemp");
    }
    runtimeDir_ = runtime;
    const std::string display = ":" + number;
    // These change this process's own environment, which Spawn hands to each later child through
    // environ.
    setenv("DISPLAY", display.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    // Settings of the user's desktop could send Qt to another platform or change its scaling,
    // fonts or style, and with them the figures.
    for (const char* name : {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_STYLE_OVERRIDE"}) {
        unsetenv(name);
    }
    display_ = XOpenDisplay(display.c_str());
    if (display_ == nullptr) {
        throw std::runtime_error("cannot connect to " + display);
    }
    int event = 0, error = 0, major = 0, minor = 0;
    // Key, MovePointer and Button all send their input through this extension.
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        throw std::runtime_error("the X server has no XTEST");
    }
}

Session::~Session() {
    // The connection closes before the server is stopped; Xlib's default reaction to a lost
    // connection is to exit the program.
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
    if (serverPid_ > 0) {
        kill(serverPid_, SIGTERM);
        waitpid(serverPid_, nullptr, 0);
    }
    if (!runtimeDir_.empty()) {
        rmdir(runtimeDir_.c_str());
    }
}

std::vector<XWindowId> Session::TopLevelWindows() {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<XWindowId> windows;
    // Asks for the root's direct children. If the query fails, the list stays empty.
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
        windows.assign(children, children + count);
        XFree(children);
    }
    return windows;
}

// The known list has to be taken before the program starts, or its window may already be in it.
// Returns 0, which is no valid window, when time runs out.
XWindowId Session::WaitForNewWindow(const std::vector<XWindowId>& known,
                                    std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        for (const XWindowId window : TopLevelWindows()) {
            if (std::find(known.begin(), known.end(), window) != known.end()) {
                continue;
            }
            XWindowAttributes attributes{};
            char* name = nullptr;
            // A window counts once it is viewable and has a name, which passes over unmapped and
            // nameless helper windows.
            if (XGetWindowAttributes(display_, window, &attributes) &&
                attributes.map_state == IsViewable && XFetchName(display_, window, &name)) {
                XFree(name);
                return window;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

void Session::WindowSize(XWindowId window, int& width, int& height) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    width = attributes.width;
    height = attributes.height;
}

void Session::MoveResize(XWindowId window, int x, int y, int width, int height) {
    XMoveResizeWindow(display_, window, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    Sync();
}

void Session::Focus(XWindowId window) {
    // With no window manager the focus has to be given for the keys to arrive.
    XRaiseWindow(display_, window);
    // X refuses the focus to a window that is not viewable, so wait for the window first.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    Sync();
}

// Presses and releases the key that carries the symbol, for whichever window has the focus. No
// modifier is held, so name a symbol the key gives unshifted.
void Session::Key(const char* keysymName) {
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    Sync();
}

// The coordinates are those of the screen, not of a window.
void Session::MovePointer(int x, int y) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    Sync();
}

// Sends one half of a click. X reports the wheel as buttons 4 and 5, so a notch takes two calls,
// down and then up.
void Session::Button(int button, bool down) {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    Sync();
}

void Session::Sync() {
    // Waits until the server has processed the requests sent so far; False keeps the events that
    // are queued.
    XSync(display_, False);
}

std::size_t Session::WindowHash(XWindowId window) {
    int width = 0;
    int height = 0;
    WindowSize(window, width, height);
    // Three rows, across the menu bar and twice across the client area: a window's
    // frame reaches the server in one piece, and three rows cost the server
    // little beside a program that is starting.
    std::size_t hash = 0;
    // A height of 800 reads rows 25, 400 and 600. The factor 31 makes the order of the rows count,
    // so two rows changing places alter the hash.
    for (const int row : {height / 32, height / 2, height * 3 / 4}) {
        const std::vector<std::uint32_t> pixels = Grab(window, 0, row, width, 1);
        hash = hash * 31 + std::hash<std::string_view>{}(
                               std::string_view(reinterpret_cast<const char*>(pixels.data()),
                                                pixels.size() * sizeof(std::uint32_t)));
    }
    return hash;
}

// Returns the pixels row by row, colour in the low 24 bits, or nothing for an empty rectangle or a
// failed read. The rectangle must lie inside the window, or the server answers with an error.
std::vector<std::uint32_t> Session::Grab(XWindowId window, int x, int y, int width, int height) {
    std::vector<std::uint32_t> pixels;
    if (width <= 0 || height <= 0) {
        return pixels;
    }
    XImage* image = XGetImage(display_, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return pixels;
    }
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    // Goes row by row because the image's rows may be padded: bytes_per_line can exceed width × 4,
    // while the result is packed.
    for (int row = 0; row < height; ++row) {
        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(row) * width;
        if (direct) {
            // The usual 24-bit visual: a pixel a 32-bit word, as XGetPixel would read it.
            std::memcpy(out, image->data + static_cast<std::ptrdiff_t>(row) * image->bytes_per_line,
                        static_cast<std::size_t>(width) * 4);
            for (int column = 0; column < width; ++column) {
                // Clears the unused top byte, so that both paths give equal values for equal
                // colours.
                out[column] &= 0xFFFFFF;
            }
            continue;
        }
        for (int column = 0; column < width; ++column) {
            out[column] = static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return pixels;
}

std::int64_t Session::ServerCpuNs() const {
    return ReadClock(serverClock_);
}

// Returns the program's CPU reading at rest. Subtracting one taken before an event gives its cost:
// 7500000 less 5000000 is 2.5 ms.
std::int64_t Session::WaitIdle(const Process& process, std::chrono::milliseconds quiet) {
    const auto giveUp = Clock::now() + std::chrono::seconds(60);
    std::int64_t cpu = process.CpuNs();
    std::int64_t server = ServerCpuNs();
    auto lastChange = Clock::now();
    while (Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        const std::int64_t nowCpu = process.CpuNs();
        const std::int64_t nowServer = ServerCpuNs();
        const auto now = Clock::now();
        // Either clock moving restarts the quiet period, since the server may still be drawing, or
        // about to wake the program, while the program itself stands still.
        if (nowCpu != cpu || nowServer != server) {
            cpu = nowCpu;
            server = nowServer;
            lastChange = now;
        } else if (now - lastChange >= quiet && process.Sleeping()) {
            // Both clocks have stood still for the quiet period and the program sleeps, so one
            // that is merely waiting for its turn on the CPU does not pass. A program that has
            // exited never gets here and ends in the throw after 60 s.
            return cpu;
        }
    }
    throw std::runtime_error(process.Name() + " did not come to rest");
}

}  // namespace kurvix::xbench
