#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// Xlib's types, without its macros in every file that includes this.
struct _XDisplay;
using XWindowId = unsigned long;

namespace kurvix::xbench {

// The fields of /proc/PID/stat after the command name, which may hold spaces:
// [0] is field 3 (state), [1] the parent's pid, [11] utime, [12] stime. Empty
// when the process is gone.
std::vector<std::string> StatFields(pid_t pid);
// utime + stime of a process from /proc/PID/stat, in nanoseconds (clock-tick
// resolution); -1 when it is gone.
std::int64_t StatCpuNs(pid_t pid);

// A process this benchmark started, seen from outside: its CPU time and memory as
// the kernel counts them.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::string& name);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return pid_; }
    const std::string& Name() const { return name_; }
    // CPU time of all its threads so far, in nanoseconds: the sum that
    // /proc/PID/stat gives as utime + stime, at the clock's full resolution.
    std::int64_t CpuNs() const;
    // utime + stime from /proc/PID/stat, in nanoseconds (clock-tick resolution).
    std::int64_t StatCpuNs() const;
    // Peak resident set size, VmHWM of /proc/PID/status, in KiB.
    long PeakRssKiB() const;
    // Whether its main thread is asleep (state S in /proc/PID/stat).
    bool Sleeping() const;
    // SIGTERM, then SIGKILL if it has not gone within a second.
    void Stop();

private:
    std::string name_;
    pid_t pid_ = -1;
    int clock_ = 0;  // clockid_t
    bool reaped_ = false;
};

// An Xvfb server of its own, the connection to it, and XTest input.
class Session {
public:
    // Starts Xvfb with a screen of the given size and connects to it. The
    // environment of every program started afterwards names this display.
    Session(int screenWidth, int screenHeight);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The first viewable top-level window with a name that was not there before
    // `known`; waits up to the timeout. 0 if none appeared.
    XWindowId WaitForNewWindow(const std::vector<XWindowId>& known,
                               std::chrono::milliseconds timeout);
    std::vector<XWindowId> TopLevelWindows();
    void WindowSize(XWindowId window, int& width, int& height);
    void MoveResize(XWindowId window, int x, int y, int width, int height);
    void Focus(XWindowId window);

    // Input through XTest, at root-window coordinates; each waits until the
    // server has taken it (a round trip).
    void Key(const char* keysymName);
    void MovePointer(int x, int y);
    void Button(int button, bool down);
    void Sync();

    // Waits until neither the process nor the X server has used any CPU for
    // `quiet` while the process sleeps; returns the process's CPU time then.
    std::int64_t WaitIdle(const Process& process, std::chrono::milliseconds quiet);

    std::int64_t ServerCpuNs() const;

    // The window's pixels in a rectangle of it, 0xRRGGBB each, row by row; empty
    // when the rectangle is not on the window.
    std::vector<std::uint32_t> Grab(XWindowId window, int x, int y, int width, int height);
    // Rows of the window's pixels across it, as one number.
    std::size_t WindowHash(XWindowId window);

private:
    pid_t serverPid_ = -1;
    int serverClock_ = 0;
    _XDisplay* display_ = nullptr;
    std::string runtimeDir_;
};

}  // namespace kurvix::xbench
