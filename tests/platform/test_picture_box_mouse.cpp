// Mouse events as the plot area's events: button and shift codes, positions in
// the current coordinates.

#include <QtTest>

#include <cmath>

#include "picture_box_rig.h"

using namespace kurvix;
using namespace kurvix::probe;

// Checks how Qt mouse events reach the event sink of a plot area. For each row of the table a new
// box gets a scale and a RecordingSink, then one event is sent to it and the recorded kind, button
// code, shift code and position are compared. The scale must be set before the event, since
// positions are reported in the coordinates then in force. At the end the sink is taken away and
// the event sent again, which must record nothing more.
class TestPictureBoxMouse : public QObject {
    Q_OBJECT

private slots:
    // Buttons, held buttons and shift keys as codes; positions in the current
    // coordinates, fractions kept.
    void mouseEvents_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPointF>("at");
        // The kind is d for down, m for move or u for up. Button codes are 1 left, 2 right, 4
        // middle, 8 back and 16 forward; shift codes are 1 shift, 2 ctrl and 4 alt.
        QTest::addColumn<QString>("expected");  // kind, code, shift; empty for none
        QTest::addColumn<QPointF>("position");
        const int press = QEvent::MouseButtonPress;
        const int move = QEvent::MouseMove;
        const int release = QEvent::MouseButtonRelease;
        // At 15 twips to a pixel, (50, 25) becomes (750, 375).
        QTest::newRow("left down, twips")
            << int(Twips) << press << int(Qt::LeftButton) << int(Qt::LeftButton) << 0
            << QPointF(50, 25) << "d 1 0" << QPointF(750, 375);
        QTest::newRow("right down with shift")
            << int(Pixels) << press << int(Qt::RightButton) << int(Qt::RightButton)
            << int(Qt::ShiftModifier) << QPointF(50, 25) << "d 2 1" << QPointF(50, 25);
        // Modifiers are added up: ctrl 2 and alt 4 make 6.
        QTest::newRow("middle down with ctrl and alt")
            << int(Pixels) << press << int(Qt::MiddleButton) << int(Qt::MiddleButton)
            << int(Qt::ControlModifier | Qt::AltModifier) << QPointF(1, 2) << "d 4 6"
            << QPointF(1, 2);
        QTest::newRow("left down, upwards scale")
            << int(UserUpwards) << press << int(Qt::LeftButton) << int(Qt::LeftButton) << 0
            << QPointF(100, 50) << "d 1 0" << QPointF(10, 5);
        // A move has no button of its own, so its code comes from the buttons held. In the upwards
        // scale pixel row 25 is 10 - 25 / 10 = 7.5.
        QTest::newRow("move with left held")
            << int(UserUpwards) << move << int(Qt::NoButton) << int(Qt::LeftButton) << 0
            << QPointF(150, 25) << "m 1 0" << QPointF(15, 7.5);
        // Held buttons are added up as well, left 1 and right 2 making 3. The fractions of the
        // position must come through unrounded.
        QTest::newRow("move with left and right held")
            << int(Pixels) << move << int(Qt::NoButton) << int(Qt::LeftButton | Qt::RightButton)
            << 0 << QPointF(50.5, 25.25) << "m 3 0" << QPointF(50.5, 25.25);
        QTest::newRow("move with nothing held")
            << int(Pixels) << move << int(Qt::NoButton) << int(Qt::NoButton)
            << int(Qt::ShiftModifier | Qt::ControlModifier) << QPointF(7, 8) << "m 0 3"
            << QPointF(7, 8);
        // The top left pixel is (-1, 1) in the centred scale: x starts below zero and y above it.
        QTest::newRow("left up") << int(UserCentred) << release << int(Qt::LeftButton)
                                 << int(Qt::NoButton) << 0 << QPointF(0, 0) << "u 1 0"
                                 << QPointF(-1, 1);
        // A release names the button that went up, 2, and not the left button that is still down.
        // Presses work the same way.
        QTest::newRow("right up, left still held")
            << int(Pixels) << release << int(Qt::RightButton) << int(Qt::LeftButton) << 0
            << QPointF(3, 4) << "u 2 0" << QPointF(3, 4);
        QTest::newRow("back button")
            << int(Pixels) << press << int(Qt::BackButton) << int(Qt::BackButton) << 0
            << QPointF(3, 4) << "d 8 0" << QPointF(3, 4);
        QTest::newRow("forward button up")
            << int(Pixels) << release << int(Qt::ForwardButton) << int(Qt::NoButton) << 0
            << QPointF(3, 4) << "u 16 0" << QPointF(3, 4);
        // A button without a code gives no event at all, instead of one with code 0.
        QTest::newRow("a further button")
            << int(Pixels) << press << int(Qt::TaskButton) << int(Qt::TaskButton) << 0
            << QPointF(3, 4) << "" << QPointF();
        // A double click's second press is a press unless the handler says otherwise.
        QTest::newRow("middle double click")
            << int(Pixels) << int(QEvent::MouseButtonDblClick) << int(Qt::MiddleButton)
            << int(Qt::MiddleButton) << 0 << QPointF(5, 6) << "d 4 0" << QPointF(5, 6);
    }
    void mouseEvents() {
        QFETCH(int, scale);
        QFETCH(int, type);
        QFETCH(int, button);
        QFETCH(int, buttons);
        QFETCH(int, modifiers);
        QFETCH(QPointF, at);
        QFETCH(QString, expected);
        QFETCH(QPointF, position);
        auto box = NewBox();
        // The expected (750, 375) holds at 96 dpi alone. The skip drops this row, and the others
        // still run.
        if (scale == Twips && box->logicalDpiX() != 96) {
            QSKIP("the twips row is for 96 dpi");
        }
        ApplyScale(*box, scale);
        RecordingSink sink;
        box->SetEventSink(&sink);
        Send(*box, QEvent::Type(type), at, Qt::MouseButton(button), Qt::MouseButtons(buttons),
             Qt::KeyboardModifiers(modifiers));
        // Such a row ends here, since there is no recorded event whose fields could be read.
        if (expected.isEmpty()) {
            QVERIFY(sink.events.empty());
            return;
        }
        QCOMPARE(sink.events.size(), std::size_t{1});
        const RecordedEvent& event = sink.events.front();
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(event.kind).arg(event.button).arg(event.shift),
                 expected);
        // The event holds floats and the table doubles, so a small difference is allowed. It is
        // far smaller than the fractions in the rows, such as 0.25.
        QVERIFY(std::abs(double(event.x) - position.x()) < 1e-4);
        QVERIFY(std::abs(double(event.y) - position.y()) < 1e-4);
        // A null sink turns reporting off. The box must then accept the same event without a
        // receiver, and the old sink's count must stay at 1.
        box->SetEventSink(nullptr);
        Send(*box, QEvent::Type(type), at, Qt::MouseButton(button), Qt::MouseButtons(buttons));
        QCOMPARE(sink.events.size(), std::size_t{1});
    }
};

// The class has Q_OBJECT in a source file, so the moc output is included below to bring in the
// code that lets Qt Test find its slots.
QTEST_MAIN(TestPictureBoxMouse)
#include "test_picture_box_mouse.moc"
