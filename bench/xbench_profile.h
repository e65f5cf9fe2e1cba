#pragma once

#include <sys/types.h>

#include <string>

namespace kurvix::xbench {

// `perf record` attached to a running process, with call graphs, sampling only
// between Enable() and Disable(); the data file is complete once this is gone.
class Profile {
public:
    Profile(pid_t pid, const std::string& output);
    ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    void Enable();
    void Disable();

private:
    void Command(const char* command);

    pid_t perf_ = -1;
    std::string fifoDir_;
    int control_ = -1;
    int ack_ = -1;
};

}  // namespace kurvix::xbench
