// A file followed as a second process writes it: in bursts, at a thousand rows a
// second, lines split between two writes. What was read is exactly what was
// written, none lost and none twice; a file cut short or rotated is read again
// from its start; one that starts empty waits for its rows.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <cstdio>
#include <span>
#include <string>
#include <thread>

#include "data/followed_file.h"

using namespace kurvix;

namespace {

// Row i is "i,3i+0.5".
std::string Row(int i) {
    return std::to_string(i) + "," + std::to_string(3 * i) + ".5\n";
}

void Append(const QString& path, const std::string& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

// Every row read is row i for i = 0, 1, ... count - 1.
bool Exactly(const std::shared_ptr<const Table>& table, int count) {
    if (!table || table->rows != static_cast<std::size_t>(count)) {
        qWarning("%zu rows, not %d", table ? table->rows : 0, count);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (table->columns[0].values[static_cast<std::size_t>(i)] != i ||
            table->columns[1].values[static_cast<std::size_t>(i)] != 3.0 * i + 0.5) {
            qWarning("row %d reads wrong", i);
            return false;
        }
    }
    return true;
}

}  // namespace

class TestFollowedFile : public QObject {
    Q_OBJECT

private slots:
    void aSecondProcessWritesRows() {
        QTemporaryDir folder;
        const std::string path = QFile::encodeName(folder.filePath("live.csv")).toStdString();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        constexpr int Rows = 3000;
        const pid_t writer = ::fork();
        if (writer == 0) {
            // Bursts of 500 rows, then one row a millisecond, every seventh row
            // cut in two writes with a pause between.
            const auto put = [fd](const std::string& text) {
                return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            };
            bool fine = put("x,y\n");
            for (int i = 0; i < Rows && fine; ++i) {
                const std::string row = Row(i);
                if (i % 7 == 3) {
                    fine = put(row.substr(0, 3));
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    fine = fine && put(row.substr(3));
                } else {
                    fine = put(row);
                }
                if (i >= 1000 || i % 500 == 499) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            ::_exit(fine ? 0 : 1);
        }
        ::close(fd);
        FollowedFile followed(path, {});
        int status = -1;
        int polls = 0;
        // Read while it is written, then once more after.
        while (::waitpid(writer, &status, WNOHANG) == 0) {
            followed.Poll();
            ++polls;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        followed.Poll();
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(polls > 10);
        QVERIFY(Exactly(followed.Current(), Rows));
    }

    void cutOrRotatedIsReadAgain_data() {
        QTest::addColumn<bool>("rotate");
        QTest::newRow("cut short") << false;
        QTest::newRow("rotated") << true;
    }
    void cutOrRotatedIsReadAgain() {
        QFETCH(bool, rotate);
        QTemporaryDir folder;
        const QString path = folder.filePath("log.csv");
        std::string text = "x,y\n";
        for (int i = 0; i < 50; ++i) {
            text += Row(i);
        }
        Append(path, text);
        FollowedFile followed(QFile::encodeName(path).toStdString(), {});
        QVERIFY(!followed.Poll().restarted);
        QVERIFY(Exactly(followed.Current(), 50));
        if (rotate) {
            QVERIFY(QFile::rename(path, path + ".1"));
        } else {
            QVERIFY(QFile::resize(path, 0));
        }
        Append(path, "x,y\n" + Row(0) + Row(1));
        const FollowedFile::Change change = followed.Poll();
        QVERIFY(change.restarted);
        QVERIFY(change.rows);
        QVERIFY(Exactly(followed.Current(), 2));
    }

    void anEmptyFileWaitsForItsRows() {
        QTemporaryDir folder;
        const QString path = folder.filePath("later.csv");
        Append(path, "");
        FollowedFile followed(QFile::encodeName(path).toStdString(), {});
        QVERIFY(!followed.Poll().rows);
        QVERIFY(followed.Current() == nullptr);
        QVERIFY(followed.Error().empty());
        // The header alone, then half a row: still nothing to find a layout from.
        Append(path, "x,y\n0,0.");
        QVERIFY(!followed.Poll().rows);
        Append(path, "5\n1,3.5\n");
        QVERIFY(followed.Poll().rows);
        QVERIFY(Exactly(followed.Current(), 2));
        QCOMPARE(QString::fromStdString(followed.Current()->columns[1].name), QStringLiteral("y"));
    }

    void aTableHandedOutStaysWhole() {
        // Rows arriving after a table was handed out leave its first rows as they
        // were, in place or in a new table when it had to grow.
        QTemporaryDir folder;
        const QString path = folder.filePath("grow.csv");
        Append(path, "x,y\n" + Row(0) + Row(1));
        FollowedFile followed(QFile::encodeName(path).toStdString(), {});
        followed.Poll();
        const std::shared_ptr<const Table> early = followed.Current();
        const std::span<const double> first(early->columns[1].values.data(), 2);
        std::string more;
        for (int i = 2; i < 20000; ++i) {
            more += Row(i);
        }
        Append(path, more);
        followed.Poll();
        QCOMPARE(first[0], 0.5);
        QCOMPARE(first[1], 3.5);
        QVERIFY(Exactly(followed.Current(), 20000));
    }

    void theNewestRowsAreKept_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("memory");
        QTest::addColumn<int>("first");
        QTest::addColumn<bool>("limit");
        // 1,000 rows a second apart: the newest 100; the last 60 s (rows 939 to
        // 999, the oldest exactly 60 s before the newest); at 8,000 bytes of
        // numbers (500 rows of two), the oldest half of 1,000.
        QTest::newRow("--last 100") << 100 << 0.0 << 0 << 900 << false;
        QTest::newRow("--last 1min") << 0 << 60.0 << 0 << 939 << false;
        QTest::newRow("the memory limit") << 0 << 0.0 << 8000 << 500 << true;
    }
    void theNewestRowsAreKept() {
        QFETCH(int, rows);
        QFETCH(double, seconds);
        QFETCH(int, memory);
        QFETCH(int, first);
        QFETCH(bool, limit);
        GrowingTable table("live", {});
        table.SetKeeping(
            {static_cast<std::size_t>(rows), seconds, static_cast<std::size_t>(memory)});
        std::string text = "time,y\n";
        for (int i = 0; i < 1000; ++i) {
            // 2024-01-01T00:00:00Z and then a second a row.
            const int minute = i / 60;
            const int second = i % 60;
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "2024-01-01T00:%02d:%02dZ", minute, second);
            text += std::string(stamp) + "," + std::to_string(i) + "\n";
        }
        QVERIFY(table.Take(text));
        const std::shared_ptr<const Table> before = table.Current();
        QCOMPARE(table.KeepNewest(), limit);
        const std::shared_ptr<const Table> kept = table.Current();
        QCOMPARE(kept->rows, static_cast<std::size_t>(1000 - first));
        QCOMPARE(kept->columns[1].values.front(), static_cast<double>(first));
        QCOMPARE(kept->columns[1].values.back(), 999.0);
        // What was handed out before stays whole.
        QCOMPARE(before->rows, std::size_t{1000});
        QCOMPARE(before->columns[1].values.front(), 0.0);
    }
};

QTEST_APPLESS_MAIN(TestFollowedFile)
#include "test_followed_file.moc"
