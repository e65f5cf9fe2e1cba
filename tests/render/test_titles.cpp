#include <QtTest>

#include <algorithm>
#include <vector>

#include "render/tick_labels.h"
#include "render/titles.h"
#include "support/plot_rig.h"

using namespace kurvix;
using namespace kurvix::testing;

namespace {

// The plot area at (1000, 500), 4000 x 3000 twips, scaled to y 1 .. 0 (its labels
// "1.00" .. "0.00" are 350 wide and start at 1000 - 350 - 50 = 600), in a window
// 6000 x 5000 twips outside with a client area 5900 x 4400; the font at 10 pt;
// the widest y label so far 400 twips.
struct TitleRig : PlotRig {
    TitleRig() {
        plotArea.Move(1000, 500, 4000, 3000);
        plotArea.Scale(0.0, 1.0, 4.0, 0.0);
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
    // A plot of the user's data turns its y title to read upwards, centred on the
    // plot area's height and left of the y labels; one too long for the height is
    // cut, with an ellipsis.
    void dataYTitleReadsUpwards_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << "level, m" << false;
        QTest::newRow("too long") << QString(40, QLatin1Char('W')) << true;
    }
    void dataYTitleReadsUpwards() {
        QFETCH(QString, title);
        QFETCH(bool, cut);
        TitleRig rig;
        const DataLook look;
        rig.context.look = &look;
        rig.context.frame.left = 0.0;
        rig.context.frame.right = 4.0;
        rig.context.frame.bottom = 0.0;
        rig.context.frame.top = 1.0;
        rig.state.YTitle = title.toStdString();
        DrawTitles(rig.context);
        std::vector<PrintRecord> upwards;
        for (const PrintRecord& print : rig.form.prints) {
            if (print.upwards) {
                upwards.push_back(print);
            }
        }
        QCOMPARE(static_cast<int>(upwards.size()), 1);
        // The x title and the graph title besides: no column of characters.
        QCOMPARE(static_cast<int>(rig.form.prints.size()), 3);
        const PrintRecord& printed = upwards.front();
        const float length = rig.form.TextWidth(printed.text);
        QVERIFY(length <= 3000.0f);
        QCOMPARE(Q(printed.text).endsWith(QChar(0x2026)), cut);
        if (!cut) {
            QCOMPARE(Q(printed.text), title);
        }
        QCOMPARE(printed.y + length / 2.0f, 500.0f + 1500.0f);
        QVERIFY(printed.x >= 0.0f);
        QVERIFY(printed.x + rig.form.TextHeight(printed.text) <=
                static_cast<float>(YLabelsLeft(rig.context)));
    }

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
    // label width, until cx reaches the window's left edge.
    void widerLabelsMoveTheColumnLeft_data() {
        QTest::addColumn<float>("labelWidth");
        QTest::addColumn<float>("columnX");  // where the "Y" (100 wide) is printed
        QTest::newRow("as wide as the labels now") << 350.0f << 287.5f;
        QTest::newRow("400") << 400.0f << 250.0f;
        QTest::newRow("600") << 600.0f << 100.0f;
        QTest::newRow("1000, at the window's edge") << 1000.0f << 50.0f;
    }
    void widerLabelsMoveTheColumnLeft() {
        QFETCH(float, labelWidth);
        QFETCH(float, columnX);
        TitleRig rig;
        rig.state.MaxYLabelWidth = labelWidth;
        DrawTitles(rig.context);
        QCOMPARE(rig.form.prints[0].x, columnX);
    }

    // The column sits where its formula puts it, moved right to the window's left
    // edge (cx >= 0) and otherwise kept clear of the y labels now printed (here
    // "1.00" .. "0.00", 350 wide, starting at Left - 400). Only a margin without
    // room for both lets the labels and the column meet.
    void columnBetweenWindowEdgeAndLabels_data() {
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("labelWidth");
        QTest::addColumn<float>("columnX");  // where the "Y" (100 wide) is printed
        QTest::addColumn<bool>("room");
        QTest::newRow("the formula's place") << 1000.0f << 400.0f << 250.0f << true;
        // cx = (560 - 525) / 2 = 17.5 would reach 7.5 twips into the labels at 160.
        QTest::newRow("left of the labels") << 560.0f << 350.0f << 60.0f << true;
        QTest::newRow("remembered from a large window") << 1000.0f << 3000.0f << 50.0f << true;
        QTest::newRow("remembered from a huge window") << 1000.0f << 1e7f << 50.0f << true;
        QTest::newRow("no room for both") << 400.0f << 350.0f << 50.0f << false;
        QTest::newRow("no margin") << 0.0f << 350.0f << 50.0f << false;
    }
    void columnBetweenWindowEdgeAndLabels() {
        QFETCH(float, left);
        QFETCH(float, labelWidth);
        QFETCH(float, columnX);
        QFETCH(bool, room);
        TitleRig rig;
        rig.plotArea.Move(left, 500, 4000, 3000);
        rig.state.MaxYLabelWidth = labelWidth;
        DrawTitles(rig.context);
        QCOMPARE(rig.form.prints[0].x, columnX);
        const float labelsLeft = left - 350.0f - 50.0f;
        for (std::size_t k = 0; k < 12; ++k) {
            const PrintRecord& line = rig.form.prints[k];
            QVERIFY(line.x >= 0.0f);
            if (room) {
                QVERIFY2(line.x + rig.form.TextWidth(line.text) <= labelsLeft,
                         qPrintable(QString("\"%1\" at %2")
                                        .arg(Q(line.text))
                                        .arg(static_cast<double>(line.x))));
            }
        }
    }

    // Titles far wider than the window start at its left edge; one that fits but
    // would reach past the right edge ends there.
    void wideTitlesStayInTheWindow_data() {
        QTest::addColumn<float>("left");
        QTest::addColumn<QString>("title");
        QTest::addColumn<float>("xTitleX");
        QTest::addColumn<float>("graphTitleX");
        // 60 characters: 6000 wide, 9000 at 15 pt; the client is 5900 wide.
        QTest::newRow("wider than the window") << 1000.0f << QString(60, 'a') << 0.0f << 0.0f;
        // 50: 5000 wide; centred under the area from 1800 it would end at 6300.
        // At 15 pt 7500, wider than the window.
        QTest::newRow("past the right edge") << 1800.0f << QString(50, 'a') << 900.0f << 0.0f;
        // 30: 3000 wide, 4500 at 15 pt, centred on the outer width 6000: 750 .. 5250.
        QTest::newRow("fits") << 1800.0f << QString(30, 'a') << 2300.0f << 750.0f;
    }
    void wideTitlesStayInTheWindow() {
        QFETCH(float, left);
        QFETCH(QString, title);
        QFETCH(float, xTitleX);
        QFETCH(float, graphTitleX);
        TitleRig rig;
        rig.plotArea.Move(left, 500, 4000, 3000);
        rig.state.XTitle = title.toStdString();
        rig.state.GraphTitle = title.toStdString();
        DrawTitles(rig.context);
        QCOMPARE(rig.form.prints[12].x, xTitleX);
        QCOMPARE(rig.form.prints[13].x, graphTitleX);
    }

    // Windows far wider than high: the graph title is raised by half a large "A",
    // more than half the room above the plot area, and the column is taller than
    // the client area. Both start at its top edge.
    void wideShortWindowKeepsTitlesBelowTheTop() {
        TitleRig rig;
        rig.form.outerWidth = 45000.0f;
        rig.form.outerHeight = 3690.0f;
        rig.form.clientWidth = 44880.0f;
        rig.form.clientHeight = 3000.0f;
        rig.plotArea.Move(6732, 300, 35904, 2250);
        rig.form.SetFontSize(45000.0f / 800.0f);
        DrawTitles(rig.context);
        // A line is 1125 high: twelve of them do not fit in 3000.
        QCOMPARE(rig.form.prints[0].y, 0.0f);
        QCOMPARE(rig.form.prints[1].y, 1125.0f);
        QCOMPARE(Q(rig.form.prints[13].text), QString("Graph's Rubrik"));
        QCOMPARE(rig.form.prints[13].y, 0.0f);
    }

    // A column that fits in the client area but would reach below it ends at its
    // bottom edge: the window's outer height counts the menu bar and the frame.
    void columnEndsAtTheClientBottom() {
        TitleRig rig;
        rig.form.outerHeight = 4000.0f;
        rig.form.clientHeight = 2500.0f;
        // (4000 - 2400) / 2 - 250 = 550 would end at 2950.
        DrawTitles(rig.context);
        QCOMPARE(rig.form.prints[0].y, 100.0f);
        QCOMPARE(rig.form.prints[11].y + 200.0f, 2500.0f);
    }

    // Windows of every shape, one after another as a user resizes, each laid out
    // as the window does and plotted: every title starts inside the client area,
    // the column and the x title end inside it where they fit, and the column
    // keeps clear of the y labels where the margin holds both. The widest label
    // is remembered from the largest window on.
    void titlesStayInsideAfterAnySequence() {
        struct Size {
            float width;
            float height;
        };
        const Size sizes[] = {{8460, 5115},  {45000, 30000}, {8460, 5115}, {4500, 3000},
                              {45000, 3000}, {2250, 9000},   {900, 600},   {8460, 5115},
                              {150, 90},     {8460, 5115}};
        PlotRig rig;
        for (const Size& size : sizes) {
            rig.form.clientWidth = size.width;
            rig.form.clientHeight = size.height;
            rig.form.outerWidth = size.width + 120.0f;
            rig.form.outerHeight = size.height + 690.0f;
            rig.plotArea.Move(size.width * 0.15f, size.height * 0.1f, size.width * 0.8f,
                              size.height * 0.75f);
            rig.form.SetFontSize(rig.form.outerWidth / 800.0f);
            rig.plotArea.Scale(0.0, 21.3, 4.0, -0.41);
            rig.ClearRecords();
            DrawTickLabels(rig.context);
            DrawTitles(rig.context);
            const QString where = QString("in %1 x %2")
                                      .arg(static_cast<double>(size.width))
                                      .arg(static_cast<double>(size.height));
            QCOMPARE(rig.form.prints.size(), std::size_t{11 + 12 + 2});

            float labelsLeft = rig.plotArea.Left();
            for (std::size_t k = 5; k < 11; ++k) {
                labelsLeft = std::min(labelsLeft, rig.form.prints[k].x);
            }
            const float lineHeight = rig.form.TextHeight("X");
            const float fontSize = rig.form.FontSize();
            const float xWidth = rig.form.TextWidth("X");
            // The lowest the column may start and still end in the client area.
            const float lowest = size.height - 12.0f * lineHeight;
            for (std::size_t k = 11; k < rig.form.prints.size(); ++k) {
                const PrintRecord& title = rig.form.prints[k];
                const QString what = QString("\"%1\" at (%2, %3) %4")
                                         .arg(Q(title.text))
                                         .arg(static_cast<double>(title.x))
                                         .arg(static_cast<double>(title.y))
                                         .arg(where);
                QVERIFY2(title.x >= 0.0f && title.y >= 0.0f, qPrintable(what));
                rig.form.SetFontSize(title.fontSize);
                const float right = title.x + rig.form.TextWidth(title.text);
                const float width = rig.form.TextWidth(title.text);
                rig.form.SetFontSize(fontSize);
                if (k < 23) {
                    if (labelsLeft >= 2.0f * xWidth) {
                        QVERIFY2(right <= labelsLeft, qPrintable(what));
                    }
                    if (lowest >= 0.0f) {
                        QVERIFY2(title.y <= lowest + lineHeight * static_cast<float>(k - 11),
                                 qPrintable(what));
                    }
                } else if (width <= size.width) {
                    QVERIFY2(right <= size.width, qPrintable(what));
                }
            }
        }
        QVERIFY(rig.state.MaxYLabelWidth > 2000.0f);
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
