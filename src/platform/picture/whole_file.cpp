#include "platform/picture/whole_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace kurvix {

namespace {

QString SystemWords(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString Shown(const QByteArray& path) {
    return QString::fromLocal8Bit(path);
}

// What a target that is not a regular file is, in a user's words.
QString KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return QStringLiteral("a directory");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a FIFO");
    }
    if (S_ISCHR(mode)) {
        return QStringLiteral("a character device");
    }
    if (S_ISBLK(mode)) {
        return QStringLiteral("a block device");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("a socket");
    }
    return QStringLiteral("something other than a regular file");
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    bool Open() const { return fd_ >= 0; }
    // Closes it now; the system's error when the close reports one (a network
    // file system may say only then that the data did not arrive).
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Writes everything at `offset` on; 0, or the system's error.
int WriteAt(int fd, const QByteArray& bytes, off_t offset) {
    const char* data = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = ::pwrite(fd, data, left, offset);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : ENOSPC;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
        offset += written;
    }
    return 0;
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) {
        return QByteArrayLiteral(".");
    }
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The file the name stands for: itself, or the regular file a link leads to.
struct Target {
    QByteArray path;
    bool exists = false;
    bool throughLink = false;
    struct stat status{};
};

bool Resolve(const QByteArray& path, Target& target, QString& reason) {
    target.path = path;
    if (::lstat(path.constData(), &target.status) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        reason = SystemWords(errno);
        return false;
    }
    target.exists = true;
    if (S_ISLNK(target.status.st_mode)) {
        target.throughLink = true;
        char* real = ::realpath(path.constData(), nullptr);
        if (real == nullptr) {
            const int error = errno;
            char named[4096];
            const ssize_t length = ::readlink(path.constData(), named, sizeof named - 1);
            const QString to =
                length > 0 ? Shown(QByteArray(named, static_cast<qsizetype>(length))) : QString();
            reason = error == ENOENT
                         ? QStringLiteral("it is a link to %1, which does not exist").arg(to)
                         : QStringLiteral("it is a link to %1 (%2)").arg(to, SystemWords(error));
            return false;
        }
        target.path = QByteArray(real);
        std::free(real);
        if (::stat(target.path.constData(), &target.status) != 0) {
            reason = SystemWords(errno);
            return false;
        }
    }
    if (!S_ISREG(target.status.st_mode)) {
        const QString kind = KindOf(target.status.st_mode);
        reason =
            target.throughLink
                ? QStringLiteral("it is a link to %1, which is %2").arg(Shown(target.path), kind)
                : QStringLiteral("it is %1").arg(kind);
        return false;
    }
    return true;
}

// Into the file itself. What could be checked before anything changes is: the
// size limit and, where the file system can reserve it, the space.
bool WriteInPlace(const Target& target, const QByteArray& bytes, QString& reason) {
    // Without blocking: should a FIFO have taken the file's place since it was
    // looked at, the open returns and the check below refuses it.
    Descriptor file(::open(target.path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.Open()) {
        reason = SystemWords(errno);
        return false;
    }
    struct stat opened{};
    if (::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        reason = QStringLiteral("it is not a regular file");
        return false;
    }
    const auto size = static_cast<off_t>(bytes.size());
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(size) > limit.rlim_cur) {
        reason = SystemWords(EFBIG);
        return false;
    }
    if (size > opened.st_size && ::fallocate(file.Get(), FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
        (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
        reason = SystemWords(errno);
        return false;
    }
    if (const int error = WriteAt(file.Get(), bytes, 0); error != 0) {
        reason = SystemWords(error);
        return false;
    }
    if (::ftruncate(file.Get(), size) != 0) {
        reason = SystemWords(errno);
        return false;
    }
    if (const int error = file.Close(); error != 0) {
        reason = SystemWords(error);
        return false;
    }
    return true;
}

// A name in the folder that no file has: made by creating it.
Descriptor NewTemporary(const QByteArray& folder, mode_t mode, QByteArray& name, int& error) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 64; ++attempt) {
        name = folder + "/.kurvix-" + QByteArray::number(static_cast<qulonglong>(random()), 36);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            return Descriptor(fd);
        }
        if (errno != EEXIST) {
            error = errno;
            return Descriptor(-1);
        }
    }
    error = EEXIST;
    return Descriptor(-1);
}

// Through a temporary file in the same folder, renamed over the target when all
// of it is written.
bool Replace(const Target& target, const QByteArray& bytes, QString& reason) {
    const QByteArray folder = FolderOf(target.path);
    QByteArray temporary;
    int error = 0;
    // A new file: the umask decides; a replaced one keeps its permissions.
    const mode_t mode = target.exists ? (target.status.st_mode & 07777) : 0666;
    Descriptor file = NewTemporary(folder, target.exists ? 0600 : mode, temporary, error);
    if (!file.Open()) {
        reason = SystemWords(error);
        if (target.throughLink) {
            reason = QStringLiteral("it is a link to %1, and no file can be made in %2 (%3)")
                         .arg(Shown(target.path), Shown(folder), reason);
        }
        return false;
    }
    const auto fail = [&](int system) {
        reason = SystemWords(system);
        ::unlink(temporary.constData());
        return false;
    };
    if (target.exists && ::fchmod(file.Get(), mode) != 0) {
        return fail(errno);
    }
    if (const int written = WriteAt(file.Get(), bytes, 0); written != 0) {
        return fail(written);
    }
    if (const int closed = file.Close(); closed != 0) {
        return fail(closed);
    }
    if (::rename(temporary.constData(), target.path.constData()) != 0) {
        return fail(errno);
    }
    return true;
}

}  // namespace

bool WriteWholeFile(const QByteArray& path, const QByteArray& bytes, QString& reason) {
    if (path.isEmpty()) {
        reason = SystemWords(ENOENT);
        return false;
    }
    Target target;
    if (!Resolve(path, target, reason)) {
        return false;
    }
    const bool inPlace = target.exists && (target.status.st_nlink > 1 ||
                                           ::access(FolderOf(target.path).constData(), W_OK) != 0);
    return inPlace ? WriteInPlace(target, bytes, reason) : Replace(target, bytes, reason);
}

}  // namespace kurvix
