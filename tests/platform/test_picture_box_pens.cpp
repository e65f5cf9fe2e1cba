// The pen: exclusive-or that undoes itself bit for bit, its colours, dotted
// lines and square dots.

#include <QtTest>

#include <cmath>

#include "picture_box_rig.h"

using namespace kurvix;
using namespace kurvix::probe;

namespace {

// True when no two of the points touch, not even at a corner.
bool Isolated(const QList<QPoint>& points) {
    // Each pair is met twice and each point also meets itself, so equal points are skipped. Dots
    // at (0, 10) and (3, 10) pass; (0, 0) and (1, 1) fail, both differences being 1. An empty list
    // gives true.
    for (const QPoint& a : points) {
        for (const QPoint& b : points) {
            if (a != b && std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Qt Test runs a slot ending in _data first, then the slot of the same name once per row. Each run
// makes its own box, so a draw mode or width set for one row does not reach the next.
class TestPictureBoxPens : public QObject {
    Q_OBJECT

private slots:
    // Drawing anything twice in exclusive-or mode restores every pixel bit for bit,
    // on white and on coloured pixels, on the layer it went to; the other is untouched.
    void exclusiveOrTwiceRestores_data() {
        // A row with dot set uses only the first point of its line; the second is a filler.
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dotted");
        QTest::addColumn<bool>("persistent");
        struct Shape {
            const char* name;
            QLineF line;
            bool dot;
            int width;
            bool dotted;
        };
        // The shapes mix ends outside the area, both directions of travel and even and odd widths.
        // A stroke that covered a pixel twice would turn it back within a single drawing.
        const Shape shapes[] = {
            {"crosshair vertical", QLineF(100, 0, 100, 100), false, 1, false},
            {"crosshair horizontal", QLineF(0, 37, 200, 37), false, 1, false},
            {"shallow", QLineF(3, 7, 197, 61), false, 1, false},
            {"diagonal", QLineF(0, 0, 99, 99), false, 1, false},
            {"steep backwards", QLineF(160, 98, 150, 2), false, 1, false},
            {"through the area", QLineF(-50, 30, 250, 70), false, 1, false},
            {"dotted", QLineF(0, 90, 190, 3), false, 1, true},
            {"wide 2", QLineF(10, 10, 180, 90), false, 2, false},
            {"wide 3", QLineF(5, 90, 180, 10), false, 3, false},
            {"wide 4 horizontal", QLineF(20, 50, 180, 50), false, 4, false},
            {"wide 7 steep", QLineF(90, -20, 110, 120), false, 7, false},
            {"dot", QLineF(50.5, 20.2, 0, 0), true, 1, false},
            {"dot 4", QLineF(120, 60, 0, 0), true, 4, false},
            {"dot 5 in the corner", QLineF(0, 0, 0, 0), true, 5, false},
        };
        for (const Shape& shape : shapes) {
            for (const bool persistent : {false, true}) {
                QTest::addRow("%s, %s", shape.name, persistent ? "persistent" : "screen")
                    << shape.line << shape.dot << shape.width << shape.dotted << persistent;
            }
        }
    }
    void exclusiveOrTwiceRestores() {
        QFETCH(QLineF, line);
        QFETCH(bool, dot);
        QFETCH(int, width);
        QFETCH(bool, dotted);
        QFETCH(bool, persistent);
        auto box = NewBox();
        DrawBackground(*box);
        // Redraw goes off before the dotted line so that the line stays off the persistent layer.
        // The two layers then differ, and a restore that merely copied one over the other would be
        // noticed.
        box->SetAutoRedraw(false);
        box->SetDrawStyle(DrawStyle::Dotted);
        box->Line(0, 20, 200, 20);  // something on the screen layer only
        // Both references are taken after the setup and before the mode changes; every comparison
        // in the loop is against them.
        const QImage persistentBefore = Snapshot(box->PersistentImage());
        const QImage screenBefore = Snapshot(box->ScreenImage());

        // True sends the strokes to the persistent layer and the screen shows them too; false
        // leaves them on the screen layer alone.
        box->SetAutoRedraw(persistent);
        box->SetDrawMode(DrawMode::Xor);
        box->SetDrawStyle(dotted ? DrawStyle::Dotted : DrawStyle::Solid);
        box->SetDrawWidth(std::int16_t(width));
        // The second colour starts from the picture the first one restored, so a leftover from the
        // first pass would fail here as well. Its channels have mixed bits, which a pen of full
        // and empty channels would not exercise.
        for (const Colour colour : {kYellow, Rgb(0x5a, 0x3c, 0x96)}) {
            box->SetForeColor(colour);
            const auto draw = [&] {
                if (dot) {
                    box->PSet(float(line.x1()), float(line.y1()));
                } else {
                    box->Line(float(line.x1()), float(line.y1()), float(line.x2()),
                              float(line.y2()));
                }
            };
            draw();
            // A drawing that did nothing would pass the restore checks below, so the first stroke
            // has to show.
            QVERIFY(!BitIdentical(box->ScreenImage(), screenBefore));
            QCOMPARE(!BitIdentical(box->PersistentImage(), persistentBefore), persistent);
            draw();
            QVERIFY(BitIdentical(box->ScreenImage(), screenBefore));
            QVERIFY(BitIdentical(box->PersistentImage(), persistentBefore));
        }
    }

    // Exclusive-or with the pen colour, alpha byte untouched: yellow on white is blue.
    void exclusiveOrColours_data() {
        QTest::addColumn<QColor>("under");
        QTest::addColumn<QColor>("pen");
        QTest::addColumn<uint>("result");
        // The result is read as alpha, red, green, blue from the top byte: ffffff ^ ffff00 =
        // 0000ff, under an alpha of ff.
        QTest::newRow("yellow on white") << QColor(Qt::white) << QColor(255, 255, 0) << 0xff0000ffu;
        QTest::newRow("yellow on red") << QColor(255, 0, 0) << QColor(255, 255, 0) << 0xff00ff00u;
        QTest::newRow("yellow on black") << QColor(0, 0, 0) << QColor(255, 255, 0) << 0xffffff00u;
        // Channel by channel: 12 ^ 0f = 1d, 34 ^ 0f = 3b, 56 ^ 0f = 59.
        QTest::newRow("odd colours")
            << QColor(0x12, 0x34, 0x56) << QColor(0x0f, 0x0f, 0x0f) << 0xff1d3b59u;
    }
    void exclusiveOrColours() {
        QFETCH(QColor, under);
        QFETCH(QColor, pen);
        QFETCH(uint, result);
        const auto colour = [](const QColor& c) {
            return Rgb(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
        };
        auto box = NewBox();
        box->SetScaleModePixels();
        // The patch of the colour under test is drawn while redraw is on, so both layers get it.
        // The exclusive-or line comes after redraw is off, which makes it the only difference
        // between the layers.
        box->SetAutoRedraw(true);
        box->SetForeColor(colour(under));
        // A dot 20 wide at 50 covers 40 to 59, enough to lie under the whole line from 45 to 55.
        box->SetDrawWidth(20);
        box->PSet(50, 50);
        box->SetDrawWidth(1);
        box->SetAutoRedraw(false);
        box->SetDrawMode(DrawMode::Xor);
        box->SetForeColor(colour(pen));
        box->Line(45, 50, 55, 50);
        const QList<QPoint> changed = Differing(box->ScreenImage(), box->PersistentImage());
        // Both ends are drawn, so 45 to 55 makes 11 pixels.
        QVERIFY(FillExactly(changed, QRect(45, 50, 11, 1)));
        for (const QPoint& p : changed) {
            QCOMPARE(Raw(box->ScreenImage(), p.x(), p.y()), std::uint32_t{result});
        }
    }

    // Dotted lines have gaps, also when only a short piece of a huge line is visible;
    // solid lines have none.
    void dottedHasGaps_data() {
        QTest::addColumn<bool>("dotted");
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("most");
        // Equal bounds demand an exact count. A dot on every third pixel gives 0, 3, ..., 198,
        // which is 67 of 200; the diagonal gives 0, 3, ..., 99, which is 34 of 100.
        QTest::newRow("solid") << false << QLineF(0, 10, 199, 10) << 200 << 200;
        QTest::newRow("dotted") << true << QLineF(0, 10, 199, 10) << 67 << 67;
        QTest::newRow("dotted diagonal") << true << QLineF(0, 0, 99, 99) << 34 << 34;
        // For a line that starts far outside, the place of the first visible dot is left open,
        // hence a range around 200 / 3.
        QTest::newRow("dotted from afar") << true << QLineF(-1e6, 10, 1e6, 10) << 60 << 70;
        QTest::newRow("dotted from 1e30") << true << QLineF(-1e30, 10, 1e30, 10) << 60 << 70;
        QTest::newRow("dotted from afar backwards")
            << true << QLineF(1e6, 10, -1e6, 10) << 60 << 70;
        QTest::newRow("dotted vertical from 1e30")
            << true << QLineF(50, -1e30, 50, 1e30) << 30 << 36;
    }
    void dottedHasGaps() {
        QFETCH(bool, dotted);
        QFETCH(QLineF, line);
        QFETCH(int, fewest);
        QFETCH(int, most);
        auto box = NewBox();
        box->SetScaleModePixels();
        box->SetDrawStyle(dotted ? DrawStyle::Dotted : DrawStyle::Solid);
        box->Line(float(line.x1()), float(line.y1()), float(line.x2()), float(line.y2()));
        const QList<QPoint> drawn = NonWhite(box->ScreenImage());
        QVERIFY2(drawn.size() >= fewest && drawn.size() <= most,
                 qPrintable(QString::number(drawn.size())));
        // The check works both ways: dotted pixels must stand apart, and solid ones must touch.
        QCOMPARE(Isolated(drawn), dotted);
        // The dots run over the whole visible part.
        const QRect bounds = Bounds(drawn);
        // With dots three apart, up to two pixels can be bare at each edge, so 196 of 200 is the
        // least expected extent and 194 leaves a little slack. The second half serves the vertical
        // line, whose width is one pixel.
        QVERIFY(bounds.width() >= 194 || bounds.height() >= 94);
    }

    // A dot is a filled DrawWidth x DrawWidth square centred on the point.
    void dotIsSquare_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QRect>("pixels");
        // Every row fits one rule: the left edge is the coordinate minus half the width, rounded
        // to the nearest pixel with halves going up. Width 3 at 50 gives 48.5, so 49; width 4
        // gives 48.
        QTest::newRow("1") << 1 << QPointF(50, 40) << QRect(50, 40, 1, 1);
        QTest::newRow("2") << 2 << QPointF(50, 40) << QRect(49, 39, 2, 2);
        QTest::newRow("3") << 3 << QPointF(50, 40) << QRect(49, 39, 3, 3);
        QTest::newRow("4") << 4 << QPointF(50, 40) << QRect(48, 38, 4, 4);
        // 50.7 - 2 = 48.7 rounds to 49, while 40.2 - 2 = 38.2 rounds to 38.
        QTest::newRow("4 between pixels") << 4 << QPointF(50.7, 40.2) << QRect(49, 38, 4, 4);
        QTest::newRow("5") << 5 << QPointF(50, 40) << QRect(48, 38, 5, 5);
        QTest::newRow("8") << 8 << QPointF(50, 40) << QRect(46, 36, 8, 8);
        // The square would span -2 to 1 on both axes; clipping leaves 0 and 1.
        QTest::newRow("4 on the corner") << 4 << QPointF(0, 0) << QRect(0, 0, 2, 2);
        // 201.9 - 2 = 199.9 rounds to 200, one past the last column, so the empty rectangle stands
        // for no pixels at all.
        QTest::newRow("4 past the corner") << 4 << QPointF(201.9, 101.9) << QRect();
    }
    void dotIsSquare() {
        QFETCH(int, width);
        QFETCH(QPointF, at);
        QFETCH(QRect, pixels);
        auto box = NewBox();
        box->SetScaleModePixels();
        box->SetDrawWidth(std::int16_t(width));
        box->PSet(float(at.x()), float(at.y()));
        QVERIFY(FillExactly(NonWhite(box->ScreenImage()), pixels));
    }
};

QTEST_MAIN(TestPictureBoxPens)
#include "test_picture_box_pens.moc"
