// The reader against files as their tools write them: each fixture below is what
// that tool writes, byte for byte, and the expected table is the numbers the
// fixture holds, written out again by hand.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/reader.h"
#include "model/calendar.h"

using namespace kurvix;

namespace {

// A missing value is stored as NaN, which is unequal even to itself, so values are compared with
// Same.
constexpr double Gap = std::numeric_limits<double>::quiet_NaN();

// What one fixture must read as. Names and kinds have an entry for every column, values only for
// those that are not text, so the same index does not fit all three once a text column comes
// before another.
struct Expected {
    std::vector<std::string> names;
    std::vector<ColumnKind> kinds;
    // The kept columns' values, in column order (text columns have none).
    std::vector<std::vector<double>> values;
};

bool Same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Seventeen significant digits tell any two different doubles apart, so a failure never shows two
// equal-looking numbers.
QString Show(std::span<const double> values) {
    QStringList texts;
    for (const double value : values) {
        texts << QString::number(value, 'g', 17);
    }
    return texts.join(QLatin1Char(' '));
}

// Midnight UTC as seconds since 1970, the scale the reader uses for times: whole days times 86400.
double Day(int year, int month, int day) {
    return static_cast<double>(DaysFromCivil(year, month, day)) * 86400.0;
}

}  // namespace

// Lets QTest columns and QFETCH carry these types. The macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(ReadOptions)

class TestReader : public QObject {
    Q_OBJECT

private slots:
    void formats_data();
    void formats();
    void gapsAreCountedOnce();
    void failures_data();
    void failures();
    void isoTimes_data();
    void isoTimes();
    void aFileChangingWhileRead_data();
    void aFileChangingWhileRead();
    void aHugeLineIsRefusedEarly();
};

void TestReader::formats_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<ReadOptions>("options");
    QTest::addColumn<Expected>("expected");
    const auto N = ColumnKind::Number;
    const auto T = ColumnKind::Time;
    const auto S = ColumnKind::Text;
    const ReadOptions none;

    // np.savetxt(f, a, header="t v"): blanks between, the names in a comment.
    QTest::newRow("numpy savetxt")
        << QByteArray(
               "# t v\n0.000000000000000000e+00 1.500000000000000000e+00\n"
               "1.000000000000000000e+00 -2.500000000000000000e-01\n")
        << none << Expected{{"t", "v"}, {N, N}, {{0.0, 1.0}, {1.5, -0.25}}};
    // np.savetxt(f, a, delimiter=",", header="t,v", comments="# ") after other
    // comment lines: only the one right before the data names the columns.
    QTest::newRow("numpy savetxt, commas, more comments")
        << QByteArray("# made by a script\n# t,v\n1.0e+00,2.0e+00\n3.0e+00,4.0e+00\n") << none
        << Expected{{"t", "v"}, {N, N}, {{1.0, 3.0}, {2.0, 4.0}}};
    // csv.writer(f) (the excel dialect): CRLF, quotes only where needed.
    QTest::newRow("python csv excel")
        << QByteArray(
               "step,\"temp, C\",note\r\n1,20.5,\"said \"\"hi\"\"\"\r\n"
               "2,21,\"two\r\nlines\"\r\n3,,plain\r\n")
        << none
        << Expected{{"step", "temp, C", "note"}, {N, N, S}, {{1.0, 2.0, 3.0}, {20.5, 21.0, Gap}}};
    // write.csv(df): every text quoted, row names first under an empty name, NA.
    QTest::newRow("R write.csv")
        << QByteArray(
               "\"\",\"x\",\"y\",\"g\"\n\"1\",1,2.5,\"a\"\n\"2\",2,NA,\"b\"\n"
               "\"3\",3,7.25,\"c\"\n")
        << none
        << Expected{{"column 1", "x", "y", "g"},
                    {N, N, N, S},
                    {{1.0, 2.0, 3.0}, {1.0, 2.0, 3.0}, {2.5, Gap, 7.25}}};
    // A spreadsheet saved as CSV in a Swedish, German or French locale.
    QTest::newRow("semicolons, decimal commas")
        << QByteArray("Tid;Temperatur;Tryck\n1;20,5;1013,25\n2;-0,5;1012\n") << none
        << Expected{{"Tid", "Temperatur", "Tryck"},
                    {N, N, N},
                    {{1.0, 2.0}, {20.5, -0.5}, {1013.25, 1012.0}}};
    // The mark must not end up in the first name. It is a literal of its own because a hex escape
    // takes in every hex digit after it, and the "a" of the header would be one.
    QTest::newRow("CRLF with a BOM")
        << QByteArray(
               "\xEF\xBB\xBF"
               "a,b\r\n1,2\r\n3,4\r\n")
        << none << Expected{{"a", "b"}, {N, N}, {{1.0, 3.0}, {2.0, 4.0}}};
    // All times end up in UTC: noon adds 43200 seconds, and 06:30 at +01:00 is 05:30, or 19800
    // seconds. A bare date is its midnight, and the three forms mix in one column.
    QTest::newRow("dates and date-times")
        << QByteArray(
               "when,level\n2024-02-28,5\n2024-02-29T12:00:00Z,7\n"
               "2024-03-01 06:30:00+01:00,9\n")
        << none
        << Expected{{"when", "level"},
                    {T, N},
                    {{Day(2024, 2, 28), Day(2024, 2, 29) + 43200.0, Day(2024, 3, 1) + 19800.0},
                     {5.0, 7.0, 9.0}}};
    // The text column keeps its name and kind but gives no values, so three columns have two lists
    // here.
    QTest::newRow("tabs, a text column between")
        << QByteArray("x\tname\ty\n1\tone\t10\n2\ttwo\t20\n") << none
        << Expected{{"x", "name", "y"}, {N, S, N}, {{1.0, 2.0}, {10.0, 20.0}}};
    // The first line is already a number, so it is data and the column gets a made-up name. An
    // exponent and a leading plus are numbers too.
    QTest::newRow("one column, no header")
        << QByteArray("3\n1e3\n+4\n") << none << Expected{{"column 1"}, {N}, {{3.0, 1000.0, 4.0}}};
    // A blank line is one gap row, however many there are; a short row has gaps
    // in its missing columns; gap words, a value past a double's range.
    QTest::newRow("gaps") << QByteArray("x,y,z\n1,2,3\n\n\n2,NaN,null\n3,1e999\n4,N/A,na\n") << none
                          << Expected{{"x", "y", "z"},
                                      {N, N, N},
                                      {{1.0, Gap, 2.0, 3.0, 4.0},
                                       {2.0, Gap, Gap, Gap, Gap},
                                       {3.0, Gap, Gap, Gap, Gap}}};
    // Each set of options below starts from the defaults and changes only what its own row is
    // about.
    ReadOptions noHeader;
    noHeader.noHeader = true;
    QTest::newRow("--no-header keeps a first row of numbers")
        << QByteArray("5,6\n7,8\n") << noHeader
        << Expected{{"column 1", "column 2"}, {N, N}, {{5.0, 7.0}, {6.0, 8.0}}};
    ReadOptions colons;
    colons.separator = ';';
    colons.decimalComma = false;
    QTest::newRow("--separator ';', no decimal comma")
        << QByteArray("a;b\n1.5;2\n") << colons << Expected{{"a", "b"}, {N, N}, {{1.5}, {2.0}}};
    // With another comment mark a line starting with # is ordinary text. It becomes the header
    // although its second field, "1", is a number: the text in the first field is enough.
    ReadOptions percent;
    percent.comment = "%";
    QTest::newRow("--comment %") << QByteArray("% note\n# not a comment here,1\n1,2\n") << percent
                                 << Expected{{"# not a comment here", "1"}, {N, N}, {{1.0}, {2.0}}};
    // The numbers stay as they are, taken as seconds since 1970; only the first column's kind
    // changes to time.
    ReadOptions epoch;
    epoch.epoch = true;
    QTest::newRow("--epoch") << QByteArray("t v\n0 1\n86400.5 2\n") << epoch
                             << Expected{{"t", "v"}, {T, N}, {{0.0, 86400.5}, {1.0, 2.0}}};
    ReadOptions custom;
    // Knows a single date and gives nothing for other text, so "d" is not taken for a time and the
    // first line can still be the header.
    custom.parseTime = [](std::string_view text) -> std::optional<double> {
        if (text == "19-Sep-03") {
            return Day(2003, 9, 19);
        }
        return std::nullopt;
    };
    QTest::newRow("--time-format's reader on the first column")
        << QByteArray("d,v\n19-Sep-03,1\n") << custom
        << Expected{{"d", "v"}, {T, N}, {{Day(2003, 9, 19)}, {1.0}}};
}

// The text read three ways: whole; cut into pieces of a few bytes, parsed apart
// and joined; and from a file a few bytes at a time, as a large file is read.
std::vector<std::pair<QString, ReadResult>> ReadThreeWays(const QByteArray& text,
                                                          const ReadOptions& options) {
    // The length comes from the array, not from a terminating NUL, so the fixture with a NUL byte
    // inside arrives whole. The view is valid only as long as text is.
    const std::string_view bytes(text.constData(), static_cast<std::size_t>(text.size()));
    std::vector<std::pair<QString, ReadResult>> reads;
    reads.emplace_back(QStringLiteral("whole"), ParseTable(bytes, "f.csv", options));
    // The second number is the size of a piece, in bytes. At 3 the cuts fall inside fields, quotes
    // and line ends, which such short fixtures would hardly meet at an ordinary size.
    reads.emplace_back(QStringLiteral("in pieces"),
                       ParseTable(bytes, "f.csv", options, ReadCuts{0, 3}));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("f.csv"));
    QFile file(path);
    // If the file cannot be written, the third read is left out, and the callers notice because
    // they ask for exactly three.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size()) {
        // Closing writes out what is still buffered, before the reader opens the file by its name.
        file.close();
        // Named as the user named it.
        QDir::setCurrent(folder.path());
        // The bare name is the one ParseTable was given, so error messages come out the same all
        // three ways. The file is read 7 bytes at a time, and the result must not depend on the
        // folder, which is gone after the return.
        reads.emplace_back(QStringLiteral("in blocks"),
                           ReadTable("f.csv", options, {}, ReadCuts{7, 3}));
    }
    return reads;
}

void TestReader::formats() {
    QFETCH(QByteArray, text);
    QFETCH(ReadOptions, options);
    QFETCH(Expected, expected);
    const auto reads = ReadThreeWays(text, options);
    QCOMPARE(reads.size(), std::size_t{3});
    for (const auto& [way, result] : reads) {
        QVERIFY2(result.table.has_value(), qPrintable(way + ": " + result.error.c_str()));
        const Table& table = *result.table;
        // Checked first, since the loop uses the table's column number as an index into the
        // expected names and kinds.
        QCOMPARE(table.columns.size(), expected.names.size());
        // Counts the columns that have values, separately from c. With a text column in the
        // middle, the third column (c = 2) is compared with expected.values[1].
        std::size_t kept = 0;
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const Column& column = table.columns[c];
            QCOMPARE(QString::fromStdString(column.name),
                     QString::fromStdString(expected.names[c]));
            QCOMPARE(static_cast<int>(column.kind), static_cast<int>(expected.kinds[c]));
            if (column.kind == ColumnKind::Text) {
                QVERIFY(column.values.empty());
                continue;
            }
            const std::vector<double>& want = expected.values[kept++];
            QCOMPARE(table.rows, want.size());
            // The length is compared before any value is read, and the loop ends at the first
            // difference, so neither list is read past its end.
            bool same = column.values.size() == want.size();
            for (std::size_t r = 0; same && r < want.size(); ++r) {
                same = Same(column.values[r], want[r]);
            }
            QVERIFY2(same, qPrintable(QStringLiteral("%1, column %2: %3, not %4")
                                          .arg(way)
                                          .arg(c + 1)
                                          .arg(Show(column.values), Show(want))));
        }
        // Every expected list was used; one left over would mean the fixture and its kinds do not
        // agree.
        QCOMPARE(kept, expected.values.size());
    }
}

void TestReader::gapsAreCountedOnce() {
    const ReadResult result = ParseTable("x,y\n1,2\n2,oops\n3,4\n4,bad\n", "f.csv", {});
    QVERIFY(result.table.has_value());
    QCOMPARE(QString::fromStdString(result.gaps),
             QStringLiteral("f.csv: 2 fields are not a number and left as a gap; the first, "
                            "'oops', at f.csv:3:2"));
    QVERIFY(std::isnan(result.table->columns[1].values[1]));
    // A gap keeps its place in the column, so the values after it stay on their own rows.
    QCOMPARE(result.table->columns[1].values[2], 4.0);
}

void TestReader::failures_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    // The length is given because the text has a NUL in it, where the constructor would otherwise
    // stop: two lines of 4 bytes, then 6 more.
    QTest::newRow("binary") << QByteArray("x,y\n1,2\n\x89PNG\0\x01", 14)
                            << QStringLiteral(
                                   "f.csv: a binary file, not text: a NUL byte on line 3");
    // Nothing below the first line is a number, so no header is recognised and the message uses
    // the made-up names, not "a" and "b".
    QTest::newRow("no numbers") << QByteArray("a,b\nc,d\n")
                                << QStringLiteral(
                                       "f.csv: no column of numbers or times "
                                       "(the columns: column 1, column 2)");
    QTest::newRow("empty") << QByteArray("") << QStringLiteral("f.csv: no data");
    QTest::newRow("comments only")
        << QByteArray("# a\n\n# b\n") << QStringLiteral("f.csv: no data");
    // A single line of text has no data under it to make it a header, so this fails like the row
    // without numbers, not as an empty file.
    QTest::newRow("header only") << QByteArray("a,b\n")
                                 << QStringLiteral(
                                        "f.csv: no column of numbers or times "
                                        "(the columns: column 1, column 2)");
    QByteArray longLine("x\n1\n");
    // One byte over the limit, on the third line and without a line end. The digits would make a
    // valid number, so only the length is at fault.
    longLine += QByteArray(static_cast<int>(LongestLine) + 1, '7');
    QTest::newRow("a line over 1 MiB")
        << longLine << QStringLiteral("f.csv: 3: a line longer than 1 MiB");
    // An opening quote never closed runs to the end, and so past the limit.
    QByteArray open("x,y\n1,\"");
    open += QByteArray(static_cast<int>(LongestLine), 'a');
    QTest::newRow("an unclosed quote")
        << open << QStringLiteral("f.csv: 2: a line longer than 1 MiB");
}

void TestReader::failures() {
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    const auto reads = ReadThreeWays(text, {});
    QCOMPARE(reads.size(), std::size_t{3});
    for (const auto& [way, result] : reads) {
        QVERIFY2(!result.table.has_value(), qPrintable(way));
        // The way of reading is put on both sides, so a failure shows which of the three it was.
        QCOMPARE(way + ": " + QString::fromStdString(result.error), way + ": " + error);
    }
}

void TestReader::isoTimes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("valid");
    QTest::newRow("epoch") << "1970-01-01" << 0.0 << true;
    // Half a second before 1 March 2000, which is at 951868800. It tests both the fraction and a
    // century year that does have a leap day.
    QTest::newRow("leap day") << "2000-02-29T23:59:59.5" << 951868799.5 << true;
    // One o'clock at +01:00 is midnight UTC: 19723 days after 1970 began, times 86400.
    QTest::newRow("offset") << "2024-01-01T01:00+01:00" << 1704067200.0 << true;
    // An hour before the epoch is negative, and the date must still be written back as 31
    // December. Cutting the day number off towards zero would give 1 January 1970.
    QTest::newRow("before 1970") << "1969-12-31 23:00" << -3600.0 << true;
    QTest::newRow("no 30 February") << "2023-02-30" << 0.0 << false;
    // 1900 is divisible by 100 but not by 400, so it was no leap year.
    QTest::newRow("no 29 February 1900") << "1900-02-29" << 0.0 << false;
    QTest::newRow("hour 24") << "2024-01-01T24:00" << 0.0 << false;
    QTest::newRow("trailing text") << "2024-01-01x" << 0.0 << false;
    // Eight digits without dashes are refused, so that a column of plain numbers is not taken for
    // dates.
    QTest::newRow("a number") << "20240101" << 0.0 << false;
}

void TestReader::isoTimes() {
    QFETCH(QString, text);
    QFETCH(double, seconds);
    QFETCH(bool, valid);
    const std::string bytes = text.toStdString();
    const std::optional<double> parsed = ParseIsoTime(bytes);
    QCOMPARE(parsed.has_value(), valid);
    // The seconds column means something only in the rows marked valid.
    if (valid) {
        QCOMPARE(*parsed, seconds);
        // And back: the same text, with the separator written as a space.
        if (bytes.find('+') == std::string::npos) {
            QString again = QString::fromStdString(IsoText(*parsed, 1, true));
            // Only the first ten characters are compared, which is the date, as in "2000-02-29".
            QVERIFY2(again.startsWith(text.left(10)), qPrintable(again));
        }
    }
}

namespace {

// Rows "i,2i" for i from 1.
QByteArray Rows(int from, int count) {
    QByteArray rows;
    // The numbering goes on from any start, so Rows(1, 2000) followed by Rows(2001, 500) is the
    // same text as Rows(1, 2500).
    for (int i = from; i < from + count; ++i) {
        rows += QByteArray::number(i) + ',' + QByteArray::number(2 * i) + '\n';
    }
    return rows;
}

}  // namespace

void TestReader::aFileChangingWhileRead_data() {
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<int>("rows");
    // Between the first blocks the file is cut at a line's end, or grows.
    QTest::newRow("truncated") << QByteArray("truncate") << 100;
    // The 2000 rows written at first and the 500 added during the read: all of them must be there.
    QTest::newRow("grown") << QByteArray("grow") << 2500;
}

void TestReader::aFileChangingWhileRead() {
    QFETCH(QByteArray, change);
    QFETCH(int, rows);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("live.csv"));
    // About 18 KB, so at 1 KiB a block most of the file is still unread when the change comes.
    const QByteArray text = "x,y\n" + Rows(1, 2000);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    bool changed = false;
    const ReadProgress progress = [&](std::uint64_t, std::uint64_t) {
        // The reader reports progress again and again, but the file may change only once: a second
        // append would add the same 500 rows twice.
        if (!changed) {
            changed = true;
            QFile again(path);
            if (change == "truncate") {
                // The header is 4 bytes and the first hundred rows 639, so the file ends at byte
                // 643, right after a line end and inside the first block.
                again.resize(4 + Rows(1, 100).size());
            } else if (again.open(QIODevice::Append)) {
                again.write(Rows(2001, 500));
            }
        }
        return true;
    };
    // Blocks of 1 KiB: the change comes after the first of them, with the next
    // read already under way.
    const ReadResult result =
        ReadTable(QFile::encodeName(path).toStdString(), {}, progress, ReadCuts{1024, 64});
    QVERIFY2(result.table.has_value(), result.error.c_str());
    // Without this the test could pass on a file that never changed while it was read.
    QVERIFY(changed);
    const Table& table = *result.table;
    if (change == "truncate") {
        // The cut's rows, or what the three blocks read before it held (rows of
        // at least 8 bytes).
        QVERIFY2(table.rows >= static_cast<std::size_t>(rows) && table.rows <= 3 * 1024 / 8,
                 qPrintable(QString::number(table.rows)));
    } else {
        QCOMPARE(table.rows, static_cast<std::size_t>(rows));
    }
    // However many rows there are, they must be 1, 2, 3 and so on. A row lost, read twice or
    // joined from two halves at a block's edge would break the sequence.
    for (std::size_t r = 0; r < table.rows; ++r) {
        QCOMPARE(table.columns[0].values[r], static_cast<double>(r + 1));
    }
}

void TestReader::aHugeLineIsRefusedEarly() {
    // One line of 64 MiB of digits, as a file of one enormous line: refused with
    // its line number after reading little more than the limit.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("one.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 1 MiB of sevens without a line end; written 64 times it makes one single line.
    const QByteArray chunk(1 << 20, '7');
    for (int i = 0; i < 64; ++i) {
        file.write(chunk);
    }
    file.close();
    // Holds the last progress reported, which is how far the reader got before it gave up.
    std::uint64_t read = 0;
    const ReadResult result = ReadTable(QFile::encodeName(path).toStdString(), {},
                                        [&](std::uint64_t done, std::uint64_t) {
                                            read = done;
                                            return true;
                                        });
    QVERIFY(!result.table.has_value());
    QCOMPARE(QString::fromStdString(result.error),
             QFile::encodeName(path) + ": 1: a line longer than 1 MiB");
    // 8 of the 64 MiB leaves room for blocks read ahead, yet fails if the whole line is read
    // before its length is checked.
    QVERIFY(read < (std::uint64_t{8} << 20));
}

QTEST_APPLESS_MAIN(TestReader)
#include "test_reader.moc"
