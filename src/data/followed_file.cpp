#include "data/followed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kurvix {

FollowedFile::FollowedFile(std::string path, ReadOptions options)
    : path_(std::move(path)), table_(SourceName(path_), std::move(options)) {}

FollowedFile::~FollowedFile() {
    if (fd_ >= 0 && fd_ != STDIN_FILENO) {
        ::close(fd_);
    }
}

const std::string& FollowedFile::Error() const {
    return error_.empty() ? table_.Error() : error_;
}

int FollowedFile::PipeDescriptor() const {
    return pipe_ ? fd_ : -1;
}

bool FollowedFile::Open() {
    if (fd_ >= 0 && fd_ != STDIN_FILENO) {
        ::close(fd_);
    }
    const bool standardInput = path_ == "-";
    fd_ = standardInput ? STDIN_FILENO : ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = SourceName(path_) + ": " + ErrorText(errno);
        return false;
    }
    struct stat status{};
    if (::fstat(fd_, &status) != 0) {
        error_ = SourceName(path_) + ": " + ErrorText(errno);
        return false;
    }
    pipe_ = !S_ISREG(status.st_mode);
    if (pipe_) {
        // A pipe is read as far as it has come, never waited on.
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    inode_ = status.st_ino;
    device_ = status.st_dev;
    offset_ = 0;
    error_.clear();
    return true;
}

FollowedFile::Change FollowedFile::Poll() {
    Change change;
    if (fd_ < 0) {
        if (!Open()) {
            return change;
        }
    } else if (!pipe_) {
        // Cut shorter than what was read, or another file of the name: again
        // from the start.
        struct stat now{};
        struct stat named{};
        const bool cut =
            ::fstat(fd_, &now) == 0 && static_cast<unsigned long long>(now.st_size) < offset_;
        const bool replaced = ::stat(path_.c_str(), &named) == 0 &&
                              (named.st_ino != inode_ || named.st_dev != device_);
        if (cut || replaced) {
            table_.Restart();
            if (!Open()) {
                return change;
            }
            change.restarted = true;
        }
    }
    const std::size_t before = table_.Current() ? table_.Current()->rows : 0;
    constexpr std::size_t Chunk = std::size_t{4} << 20;
    if (!buffer_) {
        buffer_.reset(new char[Chunk]);
    }
    while (!ended_) {
        const ssize_t got = ::read(fd_, buffer_.get(), Chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            // Nothing more for now (EAGAIN), or the end of what can be read.
            break;
        }
        if (got == 0) {
            // A file's end is where its writer has come to; a pipe's is its last.
            ended_ = pipe_;
            break;
        }
        offset_ += static_cast<unsigned long long>(got);
        if (!table_.Take(std::string_view(buffer_.get(), static_cast<std::size_t>(got)))) {
            break;
        }
    }
    const std::shared_ptr<const Table> table = table_.Current();
    change.rows = table && (table->rows != before || change.restarted);
    return change;
}

}  // namespace kurvix
