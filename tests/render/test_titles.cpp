#include <QtTest>

#include "render/titles.h"
#include "support/plot_rig.h"

using namespace kurvix;
using namespace kurvix::testing;

namespace {

// The plot area at (1000, 500), 4000 x 3000 twips, in a window 6000 x 5000 twips
// outside with a client area 4400 high; the font at 10 pt; the widest y label so
// far 400 twips.
struct TitleRig : PlotRig {
    TitleRig() {
        picture.Move(1000, 500, 4000, 3000);
        form.outerWidth = 6000;
        form.outerHeight = 5000;
        form.clientWidth = 5900;
        form.clientHeight = 4400;
        form.SetFontSize(10.0f);
        state.MaxYLabelWidth = 400.0f;
        ClearRecords();
    }
};

}  // namespace

class TestTitles : public QObject {
    Q_OBJECT

private slots:
    // "Y Axel Titel": 12 lines, the second and seventh a space. The column starts
    // at (5000 - 12 * 200) / 2 - 4400 * 0.1 = 860 and its centre line is at
    // cx + width("X") = (1000 - 400 * 1.5) / 2 + 100 = 300.
    void yTitleColumn() {
        TitleRig rig;
        DrawTitles(rig.context);
        QCOMPARE(static_cast<int>(rig.form.prints.size()), 12 + 2);

        const char* const characters[] = {"Y", " ", "A", "x", "e", "l",
                                          " ", "T", "i", "t", "e", "l"};
        for (int k = 0; k < 12; ++k) {
            const PrintRecord& line = rig.form.prints[static_cast<std::size_t>(k)];
            const std::string ch = characters[k];
            QCOMPARE(Q(line.text), Q(ch));
            // Narrow characters are 50 wide, the others 100.
            const float half = RecordingWindow::UnitWidth(static_cast<char32_t>(ch[0])) / 2.0f;
            QCOMPARE(line.x, 300.0f - half);
            QCOMPARE(line.y, 860.0f + 200.0f * static_cast<float>(k));
            QCOMPARE(line.fontSize, 10.0f);
        }
        QCOMPARE(Q(rig.form.prints[1].text), QString(" "));
        QCOMPARE(Q(rig.form.prints[6].text), QString(" "));
    }

    // The x title centred under the plot area, one and a half lines below it; the
    // graph title 1.5 times larger, centred on the window, raised by half an "A".
    void xAndGraphTitles() {
        TitleRig rig;
        DrawTitles(rig.context);
        const PrintRecord& xTitle = rig.form.prints[12];
        QCOMPARE(Q(xTitle.text), QString("X Axel Titel"));
        QCOMPARE(xTitle.x, (4000.0f - 950.0f) / 2.0f + 1000.0f);  // width 950 at 10 pt
        QCOMPARE(xTitle.y, 500.0f + 3000.0f + 300.0f);
        QCOMPARE(xTitle.fontSize, 10.0f);

        const PrintRecord& graphTitle = rig.form.prints[13];
        QCOMPARE(Q(graphTitle.text), QString("Graph's Rubrik"));
        QCOMPARE(graphTitle.fontSize, 15.0f);
        QCOMPARE(graphTitle.x, (6000.0f - 1875.0f) / 2.0f);     // width 1250 at 10 pt
        QCOMPARE(graphTitle.y, 500.0f / 2.0f - 150.0f * 0.5f);  // "A" is 150 wide at 15 pt

        QCOMPARE(rig.form.FontSize(), 10.0f);
    }

    void fontSizeRestored_data() {
        QTest::addColumn<float>("fontSize");
        QTest::newRow("start size") << 9.75f;
        QTest::newRow("10 pt") << 10.0f;
        QTest::newRow("odd size") << 13.3f;
    }
    void fontSizeRestored() {
        QFETCH(float, fontSize);
        TitleRig rig;
        rig.form.SetFontSize(fontSize);
        DrawTitles(rig.context);
        QCOMPARE(rig.form.FontSize(), fontSize);
        QCOMPARE(rig.form.prints.back().fontSize, fontSize * 1.5f);
        QCOMPARE(rig.form.prints.front().fontSize, fontSize);
    }

    // cx = (Left - MaxYLabelWidth * 1.5) / 2: 0.75 twips further left per twip of
    // label width.
    void widerLabelsMoveTheColumnLeft_data() {
        QTest::addColumn<float>("labelWidth");
        QTest::addColumn<float>("columnX");  // where the "Y" (100 wide) is printed
        QTest::newRow("no labels yet") << 0.0f << 550.0f;
        QTest::newRow("400") << 400.0f << 250.0f;
        QTest::newRow("1000") << 1000.0f << -200.0f;
    }
    void widerLabelsMoveTheColumnLeft() {
        QFETCH(float, labelWidth);
        QFETCH(float, columnX);
        TitleRig rig;
        rig.state.MaxYLabelWidth = labelWidth;
        DrawTitles(rig.context);
        QCOMPARE(rig.form.prints[0].x, columnX);
    }

    // One line per character, not per byte; a stray byte is a line of its own.
    void yTitleCharacters_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("ascii") << "Ab" << QStringList{"A", "b"};
        QTest::newRow("two, three and four bytes")
            << QString::fromUtf8("Y\u00e5\u20ac\U0001d465")
            << QStringList{"Y", "\u00e5", "\u20ac", "\U0001d465"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void yTitleCharacters() {
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        TitleRig rig;
        rig.state.YTitle = title.toStdString();
        DrawTitles(rig.context);

        const auto count = static_cast<std::size_t>(lines.size());
        QCOMPARE(rig.form.prints.size(), count + 2);
        // The column is centred on the window height for its own number of lines.
        const float firstY = (5000.0f - 200.0f * static_cast<float>(count)) / 2.0f - 440.0f;
        for (std::size_t k = 0; k < count; ++k) {
            QCOMPARE(Q(rig.form.prints[k].text), lines[static_cast<qsizetype>(k)]);
            QCOMPARE(rig.form.prints[k].y, firstY + 200.0f * static_cast<float>(k));
        }
        QCOMPARE(Q(rig.form.prints[count].text), QString("X Axel Titel"));
    }

    void malformedUtf8() {
        TitleRig rig;
        rig.state.YTitle = "a\xff\xc3";  // a stray byte and a sequence cut short
        DrawTitles(rig.context);
        QCOMPARE(rig.form.prints.size(), std::size_t{3 + 2});
        QCOMPARE(Q(rig.form.prints[0].text), QString("a"));
        QVERIFY(rig.form.prints[1].text == "\xff");
        QVERIFY(rig.form.prints[2].text == "\xc3");
    }

    void drawnTwiceIsTheSame() {
        TitleRig rig;
        DrawTitles(rig.context);
        DrawTitles(rig.context);
        QCOMPARE(rig.form.prints.size(), std::size_t{28});
        for (std::size_t i = 0; i < 14; ++i) {
            const PrintRecord& a = rig.form.prints[i];
            const PrintRecord& b = rig.form.prints[i + 14];
            QVERIFY(a.text == b.text && a.x == b.x && a.y == b.y && a.fontSize == b.fontSize);
        }
    }
};

QTEST_APPLESS_MAIN(TestTitles)
#include "test_titles.moc"
