// `kurvix --export` onto what is not a plain new file: FIFOs, devices, links, hard
// links, a folder that takes no new file, a name that is not UTF-8. Anything but a
// regular file (or a link to one) is refused and left as it was; a regular file is
// written where it is, keeping its links.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <QtTest>

#include "cli_rig.h"

using namespace export_test;

namespace {

// What a name in the folder is now, without following a link.
struct Entry {
    bool exists = false;
    mode_t type = 0;
    ino_t inode = 0;
    nlink_t links = 0;
    QByteArray linkTarget;
    QByteArray head;  // the first bytes of a regular file
};

Entry Look(const QByteArray& path) {
    Entry entry;
    struct stat status{};
    if (::lstat(path.constData(), &status) != 0) {
        return entry;
    }
    entry.exists = true;
    entry.type = status.st_mode & S_IFMT;
    entry.inode = status.st_ino;
    entry.links = status.st_nlink;
    if (S_ISLNK(status.st_mode)) {
        char target[4096];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        entry.linkTarget = QByteArray(target, length > 0 ? static_cast<qsizetype>(length) : 0);
    } else if (S_ISREG(status.st_mode)) {
        // By its bytes: Qt would decode a name that is not UTF-8 into another one.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        char head[8];
        const ssize_t read = fd >= 0 ? ::read(fd, head, sizeof head) : 0;
        entry.head = QByteArray(head, read > 0 ? static_cast<qsizetype>(read) : 0);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return entry;
}

const QByteArray PngHead("\x89PNG\r\n\x1a\n", 8);

}  // namespace

class TestExportTargets : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void SpecialTargets_data();
    void SpecialTargets();

private:
    QByteArray Path(const char* name) const { return QFile::encodeName(dir_->path()) + '/' + name; }

    std::unique_ptr<QTemporaryDir> dir_;
};

void TestExportTargets::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestExportTargets::cleanup() {
    QFile::setPermissions(dir_->path() + QStringLiteral("/shut"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Qt cannot name this one to remove it.
    ::unlink(Path("bad\xff\xfe.png").constData());
    dir_.reset();
}

void TestExportTargets::SpecialTargets_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("name");  // as given, relative to the test's folder
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");  // what the one line says; empty: no line

    QTest::newRow("a FIFO") << "fifo" << QByteArray("p.png") << 1 << "p.png: it is a FIFO";
    QTest::newRow("a character device")
        << "device" << QByteArray("null.png") << 1 << "null.png: it is a character device";
    QTest::newRow("a link to a device")
        << "device link" << QByteArray("full.png") << 1
        << "full.png: it is a link to /dev/full, which is a character device";
    QTest::newRow("a link to a folder")
        << "folder link" << QByteArray("folder.png") << 1 << "which is a directory";
    QTest::newRow("a link to nothing")
        << "dangling link" << QByteArray("gone.png") << 1 << "which does not exist";
    QTest::newRow("a link to a regular file")
        << "file link" << QByteArray("link.png") << 0 << QString();
    QTest::newRow("a hard link") << "hard link" << QByteArray("second.png") << 0 << QString();
    QTest::newRow("a folder that takes no new file")
        << "shut folder" << QByteArray("shut/old.png") << 0 << QString();
    QTest::newRow("a name that is not UTF-8")
        << "bytes" << QByteArray("bad\xff\xfe.png") << 0 << QString();
}

void TestExportTargets::SpecialTargets() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, name);
    QFETCH(int, status);
    QFETCH(QString, message);
    const QByteArray path = Path(name.constData());
    const QByteArray other = Path("first.png");
    std::function<void()> inChild;
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(path.constData(), 0644), 0);
    } else if (kind == QLatin1String("device")) {
        if (::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            QSKIP("no device node can be made here (needs root)");
        }
    } else if (kind == QLatin1String("device link")) {
        QCOMPARE(::symlink("/dev/full", path.constData()), 0);
    } else if (kind == QLatin1String("folder link")) {
        QCOMPARE(::symlink(dir_->path().toLocal8Bit().constData(), path.constData()), 0);
    } else if (kind == QLatin1String("dangling link")) {
        QCOMPARE(::symlink("nowhere/x.png", path.constData()), 0);
    } else if (kind == QLatin1String("file link")) {
        QFile old(QFile::decodeName(other));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        QCOMPARE(::symlink("first.png", path.constData()), 0);
    } else if (kind == QLatin1String("hard link")) {
        QFile old(QFile::decodeName(other));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        QCOMPARE(::link(other.constData(), path.constData()), 0);
    } else if (kind == QLatin1String("shut folder")) {
        // A file anyone may write, in a folder only its owner may add to; as root the
        // export runs as another user, for whom the folder is shut.
        const QByteArray folder = Path("shut");
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        QFile old(QFile::decodeName(path));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        QCOMPARE(::chmod(path.constData(), 0666), 0);
        QCOMPARE(::chmod(folder.constData(), ::geteuid() == 0 ? 0755 : 0555), 0);
        if (::geteuid() == 0) {
            QCOMPARE(::chmod(dir_->path().toLocal8Bit().constData(), 0755), 0);
            inChild = [] {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
                    ::_exit(97);
                }
            };
        }
    }
    // Run as another user, the program is a copy in the test's own folder: the
    // build's may lie where that user cannot go (root's home).
    QString program = QStringLiteral(KURVIX_EXECUTABLE);
    if (inChild) {
        program = QString::fromLocal8Bit(Path("kurvix"));
        QVERIFY(QFile::copy(QStringLiteral(KURVIX_EXECUTABLE), program));
        QCOMPARE(::chmod(Path("kurvix").constData(), 0755), 0);
    }
    const Entry before = Look(path);
    const Entry device = Look("/dev/full");

    // Through a shell, which hands the name over as bytes.
    QProcess shell;
    shell.setProcessEnvironment(Headless());
    shell.setWorkingDirectory(dir_->path());
    if (inChild) {
        shell.setChildProcessModifier(inChild);
    }
    QByteArray escaped;
    for (const char byte : name) {
        escaped += "\\0" + QByteArray::number(static_cast<unsigned char>(byte), 8);
    }
    shell.start(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --export \"$(printf '%b' \"$1\")\""),
         program, QString::fromLatin1(escaped)});
    QVERIFY(shell.waitForFinished(120000));
    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    const QByteArray err = shell.readAllStandardError();
    QCOMPARE(shell.exitCode(), status);
    const Entry after = Look(path);
    if (status != 0) {
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.startsWith("kurvix: cannot write ") &&
                     QString::fromLocal8Bit(err).contains(message),
                 err.constData());
        // Left as it was: the same kind of thing, the same inode, the same link.
        QCOMPARE(after.type, before.type);
        QCOMPARE(after.inode, before.inode);
        QCOMPARE(after.linkTarget, before.linkTarget);
        const Entry deviceAfter = Look("/dev/full");
        QCOMPARE(deviceAfter.type, device.type);
        QCOMPARE(deviceAfter.inode, device.inode);
        return;
    }
    QVERIFY2(err.isEmpty(), err.constData());
    QVERIFY(after.exists);
    if (kind == QLatin1String("file link")) {
        // The link stays a link; the file it names holds the picture.
        QCOMPARE(after.linkTarget, QByteArray("first.png"));
        QCOMPARE(Look(other).head, PngHead);
        return;
    }
    QCOMPARE(after.type, mode_t{S_IFREG});
    QCOMPARE(after.head, PngHead);
    if (kind == QLatin1String("hard link") || kind == QLatin1String("shut folder")) {
        // Written in place: the same file, its links kept.
        QCOMPARE(after.inode, before.inode);
        QCOMPARE(after.links, before.links);
    }
    if (kind == QLatin1String("hard link")) {
        QCOMPARE(Look(other).head, PngHead);
    }
    if (kind == QLatin1String("bytes")) {
        // The name is the bytes given, and nothing else was made.
        QStringList names;
        if (DIR* folder = ::opendir(QFile::encodeName(dir_->path()).constData())) {
            while (const dirent* entry = ::readdir(folder)) {
                const QByteArray entryName(entry->d_name);
                if (entryName != "." && entryName != "..") {
                    names << QString::fromLatin1(entryName.toPercentEncoding());
                }
            }
            ::closedir(folder);
        }
        QCOMPARE(names, QStringList{QStringLiteral("bad%FF%FE.png")});
    }
}

QTEST_APPLESS_MAIN(TestExportTargets)
#include "test_export_targets.moc"
