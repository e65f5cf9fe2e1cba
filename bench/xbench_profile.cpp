/*
 * Drives a perf process through two named pipes: commands go down one, acknowledgements come back
 * on the other. The constructor makes the pipes, starts perf and then opens both pipes; Enable and
 * Disable each send one line and wait for the reply, so perf has taken the command by the time
 * they return. The destructor closes the pipes, ends perf and removes the temporary directory.
 */
#include "xbench_profile.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace kurvix::xbench {

Profile::Profile(pid_t pid, const std::string& output) {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char dir[] = "/tmp/kurvix-xbench-perf-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        throw std::runtime_error("mkdtemp");
    }
    fifoDir_ = dir;
    const std::string control = fifoDir_ + "/control";
    const std::string ack = fifoDir_ + "/ack";
    if (mkfifo(control.c_str(), 0600) != 0 || mkfifo(ack.c_str(), 0600) != 0) {
        throw std::runtime_error("mkfifo");
    }
    // Starts disabled (-D -1); 4 kHz with DWARF call graphs, as Qt's libraries keep
    // no frame pointers.
    std::vector<std::string> argv = {"perf",
                                     "record",
                                     "-q",
                                     "-F",
                                     "4000",
                                     "--call-graph",
                                     "dwarf,32768",
                                     "-D",
                                     "-1",
                                     "--control",
                                     "fifo:" + control + "," + ack,
                                     "-p",
                                     std::to_string(pid),
                                     "-o",
                                     output};
    std::vector<char*> args;
    // The pointers reach into argv's strings, so argv must stay unchanged until the spawn.
    for (std::string& arg : argv) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // posix_spawnp returns the error number itself, so anything but 0 means failure.
    const int failed = posix_spawnp(&perf_, "perf", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start perf (Debian package linux-perf)");
    }
    // Both block until perf has opened its ends.
    control_ = open(control.c_str(), O_WRONLY);
    ack_ = open(ack.c_str(), O_RDONLY);
    if (control_ < 0 || ack_ < 0) {
        throw std::runtime_error("perf did not open its control pipes");
    }
}

Profile::~Profile() {
    if (control_ >= 0) {
        close(control_);
    }
    if (ack_ >= 0) {
        close(ack_);
    }
    if (perf_ > 0) {
        // SIGINT makes perf record finish and write out its data; the wait holds the destructor
        // until that is done.
        kill(perf_, SIGINT);
        waitpid(perf_, nullptr, 0);
    }
    if (!fifoDir_.empty()) {
        // The pipes go first, since rmdir removes only an empty directory.
        unlink((fifoDir_ + "/control").c_str());
        unlink((fifoDir_ + "/ack").c_str());
        rmdir(fifoDir_.c_str());
    }
}

void Profile::Command(const char* command) {
    const std::size_t length = std::strlen(command);
    if (write(control_, command, length) != static_cast<ssize_t>(length)) {
        throw std::runtime_error("perf control pipe");
    }
    char reply[16];
    // The reply's content is not looked at: one byte or more counts as an acknowledgement, while 0
    // means perf closed its end.
    if (read(ack_, reply, sizeof reply) <= 0) {
        throw std::runtime_error("perf did not acknowledge");
    }
}

void Profile::Enable() {
    Command("enable\n");
}

void Profile::Disable() {
    Command("disable\n");
}

}  // namespace kurvix::xbench
