// `kurvix --export` given what it cannot do: every bad input gives status 2, one
// line and no file; every write that fails gives status 1, one line naming the
// file and the reason, and leaves nothing behind and an old file untouched.

#include <sys/resource.h>
#include <unistd.h>
#include <QtTest>
#include <csignal>

#include "cli_rig.h"

using namespace export_test;

// Each test prepares an obstacle, runs Kurvix against it as a separate process and checks three
// things: the exit status, the single error line and the names left in the folder. No window is
// made here, as there is no picture to compare.
class TestExportCliFailures : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { dir_.reset(); }

    void BadInputIsStatusTwoAndNoFile_data();
    void BadInputIsStatusTwoAndNoFile();
    void FailedWritesAreStatusOneAndLoseNothing_data();
    void FailedWritesAreStatusOneAndLoseNothing();
    void AFullDiskOrReadOnlyFileSystemLosesNothing_data();
    void AFullDiskOrReadOnlyFileSystemLosesNothing();
    void LimitsEndInOneLine_data();
    void LimitsEndInOneLine();

private:
    QString Path(const QString& name) const { return dir_->filePath(name); }

    // New and empty for each test row, which is why a listing can be compared with an empty list
    // to show that nothing was written.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestExportCliFailures::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestExportCliFailures::BadInputIsStatusTwoAndNoFile_data() {
    QTest::addColumn<QStringList>("arguments");
    // A fragment the error line must contain: mostly the offending argument, in one row the reason
    // instead.
    QTest::addColumn<QString>("names");
    QTest::newRow("unknown option") << QStringList{"--export", "a.png", "--frob"} << "frob";
    QTest::newRow("missing value") << QStringList{"--export", "a.png", "--size"} << "--size";
    QTest::newRow("missing file") << QStringList{"--export"} << "--export";
    QTest::newRow("0x100") << QStringList{"--export", "a.png", "--size", "0x100"} << "0x100";
    QTest::newRow("axb") << QStringList{"--export", "a.png", "--size", "axb"} << "axb";
    // The value starts with a dash, yet it must be reported as a bad size and not as an unknown
    // option.
    QTest::newRow("-5x3") << QStringList{"--export", "a.png", "--size", "-5x3"} << "-5x3";
    QTest::newRow("absurdly large")
        << QStringList{"--export", "a.png", "--size", "100000x100000"} << "too large";
    QTest::newRow("unknown extension") << QStringList{"--export", "a.gif"} << "a.gif";
    QTest::newRow("a data option without data")
        << QStringList{"--export", "a.png", "--no-legend"} << "--no-legend";
    // No --export here: the same status and single line are expected when the window is what was
    // asked for.
    QTest::newRow("window, unknown option") << QStringList{"--frob"} << "frob";
}

void TestExportCliFailures::BadInputIsStatusTwoAndNoFile() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, names);
    const Run run = Kurvix(arguments, dir_->path());
    QCOMPARE(run.status, 2);
    QCOMPARE(run.errLines.size(), 1);
    QVERIFY2(run.errLines.front().startsWith(QStringLiteral("kurvix: ")) &&
                 run.errLines.front().contains(names),
             qPrintable(run.errLines.front()));
    QVERIFY(run.out.isEmpty());
    // Checks for leftovers under any name, not just for the file that was asked for.
    QCOMPARE(Listing(dir_->path()), QStringList());
}

void TestExportCliFailures::FailedWritesAreStatusOneAndLoseNothing_data() {
    // The kind is matched by its text in the test below, where whatever is not recognised falls to
    // the read-only branch; a new kind needs a branch of its own there.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    for (const char* file : {"p.png", "p.svg", "p.pdf", "p.csv"}) {
        QTest::addRow("a folder in the way, %s", file) << "folder" << file << "directory";
        QTest::addRow("no such folder, %s", file) << "missing" << file << "No such file";
        // The link and its target exist; the new file would go into the target's
        // folder, which takes none.
        QTest::addRow("a link into /proc, %s", file)
            << "link" << file << "is a link to /proc/version, and no file can be made in /proc";
        QTest::addRow("files limited to 1 kB, an old file, %s", file)
            << "limit" << file << "File too large";
        // Root may write into a folder whatever its permission bits say, so the export would
        // succeed and the row is left out.
        if (geteuid() != 0) {
            QTest::addRow("a read-only folder, %s", file) << "read-only" << file << "Permission";
        }
    }
}

void TestExportCliFailures::FailedWritesAreStatusOneAndLoseNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    // A folder of its own below the temporary one, so that its permissions can be changed and its
    // listing compared apart from the folder Kurvix runs in.
    const QString folder = Path(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(folder));
    QString path = QDir(folder).filePath(file);
    // Stays empty, so that nothing extra runs in the child, for every kind but "limit".
    std::function<void()> inChild;
    if (kind == QLatin1String("folder")) {
        // The folder bears the very name of the file to be written.
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(QStringLiteral("/proc/version"), path));
    } else if (kind == QLatin1String("missing")) {
        // The folder "gone" is never made, so for p.png the path is target/gone/p.png, with no
        // parent to hold it.
        path = QDir(folder).filePath(QStringLiteral("gone/") + file);
    } else if (kind == QLatin1String("limit")) {
        QFile old(path);
        // Three known bytes, looked for again after the failed export.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        // The limit stands for a disk that fills up: writes fail part way.
        inChild = [] {
            // By default this signal ends the process. Ignored, it makes the write itself fail
            // with "File too large", and a signal ignored here stays ignored in the program the
            // child starts.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit is lowered, and only in the child, so the test can go on writing
            // its own files.
            limit.rlim_cur = 1024;
            setrlimit(RLIMIT_FSIZE, &limit);
        };
    } else {
        // Read and execute without write: the folder can be listed and entered, but no file can be
        // made in it.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    // Taken after the obstacle is in place, so the folder, link or old file belongs to what must
    // still be there afterwards.
    const QStringList before = Listing(folder);
    const Run run = Kurvix({"--export", path, "--size", "900x600"}, dir_->path(), inChild);
    // Put back before the checks, because a failing check leaves the function at once. For the
    // other kinds it changes nothing that matters.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.errLines.size(), 1);
    // The path must appear exactly as it was given; for a link that is the link's own name, with
    // its target in the reason.
    QVERIFY2(run.errLines.front().startsWith(QStringLiteral("kurvix: cannot write ") + path) &&
                 run.errLines.front().contains(reason),
             qPrintable(run.errLines.front()));
    // An equal listing means that no half-written or temporary file stayed behind and no old entry
    // went missing.
    QCOMPARE(Listing(folder), before);
    // The names alone would not show an old file cut short or overwritten, so its contents are
    // read as well.
    if (kind == QLatin1String("limit")) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }
}

void TestExportCliFailures::AFullDiskOrReadOnlyFileSystemLosesNothing_data() {
    QTest::addColumn<QString>("file");
    // True for a remount as read-only before the export, false for a disk too small to take the
    // new file.
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full, PNG") << "p.png" << false << "No space left on device";
    QTest::newRow("full, PDF") << "p.pdf" << false << "No space left on device";
    QTest::newRow("full, CSV") << "p.csv" << false << "No space left on device";
    QTest::newRow("read-only, SVG") << "p.svg" << true << "Read-only file system";
}

// A 16 kB tmpfs, mounted in a namespace of the test's own, holding an old file of
// the name; filled by the export, or remounted read-only before it.
void TestExportCliFailures::AFullDiskOrReadOnlyFileSystemLosesNothing() {
    QFETCH(QString, file);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    if (!CanMountPrivately()) {
        QSKIP("this system allows no mount namespace without privileges");
    }
    const QString mount = Path(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(mount));
    const QString target = mount + QLatin1Char('/') + file;
    // In the script $1 is the mount point and $2 the executable, while %1 is the file name and %2
    // the remount line or nothing. Status 99 marks a failed preparation. The export's own status
    // must be echoed straight after it runs, since the next command replaces $?. The listing
    // includes names that begin with a dot, so hidden leftovers show too.
    const QString script =
        QStringLiteral(
            "mount -t tmpfs -o size=16k tmpfs \"$1\" && printf old > \"$1/%1\" || exit 99\n"
            "%2"
            "\"$2\" --export \"$1/%1\" --size 1200x900\n"
            "echo \"status $?\"; ls -A \"$1\"; printf 'contents '; cat \"$1/%1\"; echo\n")
            .arg(file, readOnly ? QStringLiteral("mount -o remount,bind,ro \"$1\" || exit 99\n")
                                : QString());
    QProcess shell;
    shell.setProcessEnvironment(Headless());
    // Here -r makes the user root inside a new user namespace and -m gives a mount namespace, so
    // the tmpfs is seen by this shell alone and goes away with it. The word after the script
    // becomes $0, which is why a second "sh" stands before the mount point and the executable.
    shell.start(QStringLiteral("unshare"),
                {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                 QStringLiteral("sh"), mount, QStringLiteral(KURVIX_EXECUTABLE)});
    QVERIFY(shell.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(shell.readAllStandardOutput());
    const QStringList errLines = QString::fromLocal8Bit(shell.readAllStandardError())
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The script ends with an echo, so 0 says only that the preparation worked; how the export
    // ended is in the text compared next.
    QCOMPARE(shell.exitCode(), 0);
    // For p.png the output must be "status 1", "p.png" and "contents old", each on its own line:
    // one failure, one file, the old bytes.
    QCOMPARE(out, QStringLiteral("status 1\n%1\ncontents old\n").arg(file));
    QCOMPARE(errLines.size(), 1);
    // Compared whole, not by its beginning, so nothing may follow the reason.
    QVERIFY2(errLines.front() == QStringLiteral("kurvix: cannot write %1: %2").arg(target, reason),
             qPrintable(errLines.front()));
}

void TestExportCliFailures::LimitsEndInOneLine_data() {
    QTest::addColumn<int>("resource");
    QTest::addColumn<qint64>("limit");  // bytes
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");  // empty: no message at all
    const qint64 kib = 1024;
    // Below what Kurvix needs to start: refused at once, before any library can
    // crash on it.
    for (const qint64 limit : {80'000 * kib, 127 * 1024 * kib}) {
        // The %1 is left in the message for the test to fill in from the limit.
        QTest::addRow("ulimit -v %lld, SVG", limit / kib)
            << int{RLIMIT_AS} << limit << QStringList{"m.svg"} << 1
            << "kurvix: the memory limit of %1 MiB (ulimit -v) is below the 128 MiB Kurvix needs";
    }
    // 140,000 KiB is about 136 MiB, just above the 128 MiB asked for, so the export must succeed
    // and stay silent.
    QTest::newRow("ulimit -v 140000, SVG")
        << int{RLIMIT_AS} << 140'000 * kib << QStringList{"m.svg"} << 0 << QString();
    QTest::newRow("ulimit -v 140000, PDF")
        << int{RLIMIT_AS} << 140'000 * kib << QStringList{"m.pdf"} << 0 << QString();
    // At 4 bytes a pixel, 8000 x 4000 would take 128,000,000 bytes, about 122 MiB, which does not
    // fit beside the program itself.
    QTest::newRow("ulimit -v 140000, a PNG too large for it")
        << int{RLIMIT_AS} << 140'000 * kib << QStringList{"m.png", "--size", "8000x4000"} << 1
        << "kurvix: cannot write m.png: there is not enough memory";
    // Files limited in size: the write fails, the signal is not the end.
    QTest::newRow("ulimit -f 50, PNG")
        << int{RLIMIT_FSIZE} << qint64{50 * 512} << QStringList{"k.png", "--size", "4000x4000"} << 1
        << "kurvix: cannot write k.png: File too large";
    // The limits on file size count blocks of 512 bytes, so 1 is 512 bytes and the 50 above is
    // 25,600.
    QTest::newRow("ulimit -f 1, SVG") << int{RLIMIT_FSIZE} << qint64{512} << QStringList{"k.svg"}
                                      << 1 << "kurvix: cannot write k.svg: File too large";
    QTest::newRow("ulimit -f 1, CSV") << int{RLIMIT_FSIZE} << qint64{512} << QStringList{"k.csv"}
                                      << 1 << "kurvix: cannot write k.csv: File too large";
}

// Run with the limit set in the child alone, the signals as a shell leaves them.
void TestExportCliFailures::LimitsEndInOneLine() {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves far more address space for itself than these memory limits allow.
    QSKIP("the sanitizers' own memory does not start under these limits");
#endif
    QFETCH(int, resource);
    QFETCH(qint64, limit);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    // Unlike the write test above, this one sets the signal to its default, which ends a process.
    // Kurvix must therefore deal with it by itself to reach its one-line message. Resource and
    // limit are copied into the function.
    const auto inChild = [resource, limit] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit bounds{};
        getrlimit(resource, &bounds);
        bounds.rlim_cur = static_cast<rlim_t>(limit);
        setrlimit(resource, &bounds);
    };
    // From here on arguments[1] is the file name, which the check for success relies on.
    arguments.prepend(QStringLiteral("--export"));
    const Run run = Kurvix(arguments, dir_->path(), inChild);
    // Before any of Kurvix runs, under the smallest limits, the dynamic loader may
    // fail to map the libraries (Qt 6.8's are larger than 6.4's), or a library's
    // initialiser fail to allocate: libgomp's, which Qt's libb2 brings, on Qt 6.8.
    const bool loaderFailed =
        run.status == 127 && run.errLines.size() == 1 &&
        run.errLines.front().contains(QLatin1String("error while loading shared libraries"));
    const bool initialiserFailed =
        run.errLines.size() == 1 &&
        run.errLines.front().startsWith(QLatin1String("libgomp: Out of memory"));
    // Either way the process ended before Kurvix could act on the limit, so the row is skipped
    // before its status is compared.
    if (loaderFailed || initialiserFailed) {
        QSKIP("the system's libraries cannot start under this limit");
    }
    QCOMPARE(run.status, status);
    // The rows without a message are the ones that must succeed: no output, and the exported file
    // alone in the folder.
    if (message.isEmpty()) {
        QCOMPARE(run.errLines, QStringList());
        QCOMPARE(Listing(dir_->path()), QStringList{arguments[1]});
        return;
    }
    QCOMPARE(run.errLines.size(), 1);
    // Only the memory-limit message has a place for a number. The division drops the remainder:
    // 80,000 KiB is 81,920,000 bytes, which gives 78, and the other limit gives 127.
    const QString expected =
        message.contains(QLatin1String("%1")) ? message.arg(limit / (1024 * 1024)) : message;
    QVERIFY2(run.errLines.front().startsWith(expected), qPrintable(run.errLines.front()));
    // After a refusal or a failed write the folder must be as empty as it was at the start.
    QCOMPARE(Listing(dir_->path()), QStringList());
}

// The work is done in child processes, and waiting for a QProcess needs no event loop, so no
// application object is made.
QTEST_APPLESS_MAIN(TestExportCliFailures)
#include "test_export_cli_failures.moc"
