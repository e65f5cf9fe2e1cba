// When changed pixels reach a widget: a bare widget that records its paints.
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/plotarea/repaint_scheduler.h"

using namespace kurvix;

namespace {

// Keeps the region of each paint event in arrival order and draws nothing, so a test can tell both
// how many paints came and which pixels they covered.
class PaintRecorder final : public QWidget {
public:
    std::vector<QRegion> paints;

protected:
    void paintEvent(QPaintEvent* event) override { paints.push_back(event->region()); }
};

}  // namespace

class TestRepaintScheduler : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before each test. The first paints of a newly shown window are waited for
    // and then cleared, so whatever a test finds in paints was caused by its own scheduler.
    void init() {
        widget_ = new PaintRecorder;
        widget_->resize(200, 100);
        widget_->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget_));
        QCoreApplication::processEvents();
        widget_->paints.clear();
    }

    // Runs after a failed test too. The schedulers are locals of the tests, so they are gone
    // before the widget they were built on is deleted.
    void cleanup() {
        delete widget_;
        widget_ = nullptr;
    }

    void changesInOneBatchReachTheWidgetAsOnePaint() {
        RepaintScheduler scheduler(*widget_);
        scheduler.LayersRemade(200, 100, 1.0);
        {
            const RepaintScheduler::Batch batch(scheduler);
            // Boxes are left, top, right, bottom with both ends included: {10, 0, 10, 99} is
            // column 10 over 100 rows, which is QRect(10, 0, 1, 100).
            scheduler.NoteChanged({10, 0, 10, 99});
            scheduler.NoteChanged({0, 50, 199, 50});
            // The event loop runs while the batch is open; without this, an empty paint list would
            // prove nothing about the batch.
            QCoreApplication::processEvents();
            QVERIFY(widget_->paints.empty());  // nothing leaves before the batch ends
        }
        QCoreApplication::processEvents();
        QCOMPARE(widget_->paints.size(), std::size_t{1});
        QCOMPARE(widget_->paints.front(),
                 QRegion(QRect(10, 0, 1, 100)) + QRegion(QRect(0, 50, 200, 1)));
        // Kept for the paint, which may copy strip by strip.
        const RepaintScheduler::HandedOver handed = scheduler.TakeHandedOver();
        // The strips cross at (10, 50), and a QRegion would cut them into three rectangles. A
        // count of 2 shows that they come back as they were noted. Taking them also empties the
        // store, hence the 0 below.
        QCOMPARE(handed.count, 2);
        QCOMPARE(handed.strips[0], QRect(10, 0, 1, 100));
        QCOMPARE(handed.strips[1], QRect(0, 50, 200, 1));
        QCOMPARE(scheduler.TakeHandedOver().count, 0);
    }

    void withoutABatchAChangeIsFlushedFromTheEventLoop() {
        RepaintScheduler scheduler(*widget_);
        scheduler.LayersRemade(200, 100, 1.0);
        scheduler.NoteChanged({5, 5, 6, 6});
        QVERIFY(widget_->paints.empty());
        QTRY_COMPARE(widget_->paints.size(), std::size_t{1});
        QCOMPARE(widget_->paints.front(), QRegion(QRect(5, 5, 2, 2)));
    }

    void showNowPaintsAtOnce() {
        RepaintScheduler scheduler(*widget_);
        scheduler.LayersRemade(200, 100, 1.0);
        const RepaintScheduler::Batch batch(scheduler);
        scheduler.NoteAllChanged({0, 0, 199, 99});
        // The batch is still open and no event loop has run, so the paint counted next can come
        // from this call alone.
        scheduler.ShowNow();
        QCOMPARE(widget_->paints.size(), std::size_t{1});
        QCOMPARE(widget_->paints.front(), QRegion(QRect(0, 0, 200, 100)));
    }

    void deviceBoxesCoverTheLogicalPixelsTheyTouch() {
        RepaintScheduler scheduler(*widget_);
        scheduler.LayersRemade(400, 200, 2.0);
        // At ratio 2, columns 3..4 touch logical columns 1..2 and rows 1..2 touch logical rows
        // 0..1, which gives QRect(1, 0, 2, 2).
        scheduler.NoteChanged({3, 1, 4, 2});  // device pixels 3..4 x 1..2
        scheduler.Flush();
        const RepaintScheduler::HandedOver handed = scheduler.TakeHandedOver();
        QCOMPARE(handed.count, 1);
        QCOMPARE(handed.strips[0], QRect(1, 0, 2, 2));
        QCOMPARE(handed.region, QRegion(QRect(1, 0, 2, 2)));
    }

    void aHiddenWidgetIsNeverAskedToPaint() {
        RepaintScheduler scheduler(*widget_);
        scheduler.LayersRemade(200, 100, 1.0);
        widget_->hide();
        scheduler.NoteChanged({0, 0, 10, 10});
        scheduler.ShowNow();
        QCoreApplication::processEvents();
        QVERIFY(widget_->paints.empty());
        QCOMPARE(scheduler.TakeHandedOver().count, 0);
    }

    void moreStripsThanFitAreStillHandedOverAsARegion() {
        RepaintScheduler scheduler(*widget_);
        scheduler.LayersRemade(200, 100, 1.0);
        QRegion expected;
        // One-pixel boxes on a grid of 20 columns: i = 23 gives (30, 20). They stay inside the 200
        // by 100 widget as long as i is below 100.
        for (int i = 0; i < RepaintScheduler::HandedOver::Capacity + 5; ++i) {
            // Far apart, so no two strips join.
            const int x = (i % 20) * 10;
            const int y = (i / 20) * 20;
            scheduler.NoteChanged({x, y, x, y});
            // Flushing in each round without running the event loop lets the strips of many
            // flushes pile up before they are taken.
            scheduler.Flush();
            expected += QRect(x, y, 1, 1);
        }
        const RepaintScheduler::HandedOver handed = scheduler.TakeHandedOver();
        // A count of -1 means the strips cannot be used one by one; the region is still complete.
        QCOMPARE(handed.count, -1);
        QCOMPARE(handed.region, expected);
    }

    // A new view's two curves across the whole area, in thousands of small boxes:
    // what is handed over follows them, a fraction of the area, and covers every
    // changed pixel.
    void curvesAcrossTheAreaAreHandedOverNearTheCurves() {
        widget_->resize(400, 200);
        QCoreApplication::processEvents();
        RepaintScheduler scheduler(*widget_);
        scheduler.LayersRemade(400, 200, 1.0);
        QRegion changed;
        {
            const RepaintScheduler::Batch batch(scheduler);
            for (int x = 0; x < 400; ++x) {
                // The second curve lies 0 to 6 rows below the first. At x = 399 it would reach row
                // 205, so it is clamped to 199 and its box is one row high.
                for (const int y : {x / 2, x / 2 + 6 - (x % 7)}) {
                    const int top = std::clamp(y, 0, 199);
                    scheduler.NoteChanged({x, top, x, std::min(top + 1, 199)});
                    changed += QRect(x, top, 1, std::min(top + 1, 199) - top + 1);
                }
            }
        }
        const RepaintScheduler::HandedOver handed = scheduler.TakeHandedOver();
        QCOMPARE(handed.region.intersected(changed), changed);
        std::int64_t area = 0;
        for (const QRect& rect : handed.region) {
            area += std::int64_t{rect.width()} * rect.height();
        }
        // The rectangles of a QRegion do not overlap, so the sum counts no pixel twice. It must
        // stay under 20000 of the 80000 pixels.
        QVERIFY2(area * 4 < 400 * 200, qPrintable(QString::number(area)));
    }

private:
    PaintRecorder* widget_ = nullptr;
};

QTEST_MAIN(TestRepaintScheduler)
#include "test_repaint_scheduler.moc"
