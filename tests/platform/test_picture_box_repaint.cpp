// The two layers and what the widget shows: Refresh and Cls, the strips that
// are repainted, and the Paint event the system's repaints raise.

#include <QPaintEvent>
#include <QtTest>

#include "picture_box_rig.h"

using namespace kurvix;
using namespace kurvix::probe;

namespace {

class PaintRecorder final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            regions.append(static_cast<QPaintEvent*>(event)->region());
        }
        return QObject::eventFilter(watched, event);
    }
    QRegion All() const {
        QRegion all;
        for (const QRegion& region : regions) {
            all += region;
        }
        return all;
    }
    QList<QRegion> regions;
};

int Area(const QRegion& region) {
    int area = 0;
    for (const QRect& rect : region) {
        area += rect.width() * rect.height();
    }
    return area;
}

}  // namespace

class TestPictureBoxRepaint : public QObject {
    Q_OBJECT

private slots:
    // Screen-only drawing is gone after Refresh, which raises Paint only while
    // drawing goes to the screen; persistent drawing survives it.
    void refreshShowsPersistentThenRaisesPaint() {
        auto box = NewBox();
        RecordingSink sink;
        box->SetEventSink(&sink);
        box->SetScaleModePixels();

        box->SetAutoRedraw(true);
        box->SetForeColor(kRed);
        box->Line(0, 10, 199, 10);
        const QImage curves = Snapshot(box->PersistentImage());
        box->Refresh();
        QCOMPARE(sink.paints, 0);
        QVERIFY(BitIdentical(box->ScreenImage(), curves));

        box->SetAutoRedraw(false);
        QVERIFY(BitIdentical(box->PersistentImage(), curves));
        box->SetForeColor(kBlue);
        box->Line(0, 50, 199, 50);
        QVERIFY(FillExactly(Differing(box->ScreenImage(), curves), QRect(0, 50, 200, 1)));
        QVERIFY(BitIdentical(box->PersistentImage(), curves));

        // The Paint handler draws on the screen layer again, as the grid does.
        sink.onPaint = [&] { box->Line(30, 0, 30, 99); };
        box->Refresh();
        QCOMPARE(sink.paints, 1);
        QVERIFY(FillExactly(Differing(box->ScreenImage(), curves), QRect(30, 0, 1, 100)));
        QVERIFY(BitIdentical(box->PersistentImage(), curves));

        box->SetAutoRedraw(true);
        QVERIFY(BitIdentical(box->PersistentImage(), curves));
        box->Refresh();
        QCOMPARE(sink.paints, 1);
        QVERIFY(BitIdentical(box->ScreenImage(), curves));
    }

    void clsClearsBothLayers() {
        auto box = NewBox();
        DrawBackground(*box);
        box->SetAutoRedraw(false);
        box->Line(0, 0, 199, 99);
        box->Cls();
        QVERIFY(NonWhite(box->PersistentImage()).isEmpty());
        QVERIFY(NonWhite(box->ScreenImage()).isEmpty());
        // Nothing left to restore, and the current point is back at the origin.
        box->Refresh();
        QVERIFY(NonWhite(box->ScreenImage()).isEmpty());
        box->LineTo(3, 0);
        QVERIFY(FillExactly(NonWhite(box->ScreenImage()), QRect(0, 0, 4, 1)));
    }

    // Refresh copies back and repaints only the strips drawn on the screen layer;
    // the widget then shows exactly the screen layer.
    void refreshTouchesOnlyDirtyStrips() {
        auto box = NewBox();
        QVERIFY(Show(*box));
        DrawBackground(*box);
        Settle();
        PaintRecorder recorder;
        box->installEventFilter(&recorder);

        box->SetAutoRedraw(false);
        box->SetForeColor(kBlue);
        box->Line(10, 10, 20, 10);
        box->PSet(12, 14);
        QVERIFY(recorder.regions.isEmpty());  // painted later, in one go
        Settle();
        QVERIFY(QRect(10, 10, 11, 5).contains(recorder.All().boundingRect()));
        QVERIFY(BitIdentical(Grabbed(*box), box->ScreenImage()));

        recorder.regions.clear();
        box->Refresh();
        QCOMPARE(recorder.regions.size(), 1);  // at once
        QVERIFY(QRect(10, 10, 11, 5).contains(recorder.regions.front().boundingRect()));
        QVERIFY(BitIdentical(box->ScreenImage(), box->PersistentImage()));
        QVERIFY(BitIdentical(Grabbed(*box), box->PersistentImage()));
        box->removeEventFilter(&recorder);
    }

    // A crosshair that follows the mouse repaints the strips it changed, not the area.
    void crosshairRepaintsOnlyStrips() {
        auto box = NewBox();
        QVERIFY(Show(*box));
        DrawBackground(*box);
        const QImage before = Snapshot(box->PersistentImage());
        RecordingSink sink;
        box->SetEventSink(&sink);
        box->SetAutoRedraw(false);
        box->SetDrawMode(DrawMode::Xor);
        box->SetForeColor(kYellow);
        QPointF shown(-1, -1);
        const auto crosshair = [&](QPointF at) {
            box->Line(float(at.x()), 0, float(at.x()), 100);
            box->Line(0, float(at.y()), 200, float(at.y()));
        };
        sink.onMove = [&](int buttons, float x, float y) {
            if (buttons != MouseButton::Left) {
                return;
            }
            if (shown.x() >= 0) {
                crosshair(shown);
            }
            shown = QPointF(static_cast<double>(x), static_cast<double>(y));
            crosshair(shown);
        };
        Settle();
        PaintRecorder recorder;
        box->installEventFilter(&recorder);
        for (const QPointF at : {QPointF(50, 30), QPointF(51, 30), QPointF(120, 70)}) {
            recorder.regions.clear();
            Send(*box, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            Settle();
            const QRegion painted = recorder.All();
            QVERIFY2(Area(painted) <= 2 * (2 * 200 + 2 * 100),
                     qPrintable(QString::number(Area(painted))));
            QVERIFY(!painted.contains(QPoint(180, 95)));
            QVERIFY(BitIdentical(Grabbed(*box), box->ScreenImage()));
        }
        crosshair(shown);
        QVERIFY(BitIdentical(box->ScreenImage(), before));
        Settle();
        QVERIFY(BitIdentical(Grabbed(*box), before));
        box->removeEventFilter(&recorder);
    }

    // Showing and resizing repaint from the persistent image and raise Paint after
    // the handler that caused them, while drawing goes to the screen.
    void systemRepaintRaisesPaint() {
        auto box = NewBox();
        RecordingSink sink;
        box->SetEventSink(&sink);
        QVERIFY(Show(*box));
        QVERIFY(sink.paints >= 1);
        const int shown = sink.paints;
        box->SetScaleModePixels();
        box->Line(0, 0, 199, 99);
        box->resize(240, 120);
        QCOMPARE(sink.paints, shown);
        Settle();
        QCOMPARE(sink.paints, shown + 1);
        QCOMPARE(box->ScreenImage().size(), QSize(240, 120));
        QVERIFY(NonWhite(box->ScreenImage()).isEmpty());
        box->SetAutoRedraw(true);
        box->resize(200, 100);
        Settle();
        QCOMPARE(sink.paints, shown + 1);
    }
};

QTEST_MAIN(TestPictureBoxRepaint)
#include "test_picture_box_repaint.moc"
