// The real window on X under a window manager, which frames it after it is shown:
// the window font still follows the outer width, frame included.

#include <QApplication>
#include <QtTest>

#include "platform/window/form1.h"

class TestWindowFrame : public QObject {
    Q_OBJECT

private slots:
    void theFontFollowsTheFramedWidth() {
        kurvix::Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, 30000));
        // The manager's frame makes the outer width wider than the client area.
        QVERIFY2(
            QTest::qWaitFor([&] { return form.frameGeometry().width() > form.width(); }, 30000),
            "the window manager put no frame around the window");
        QTest::qWait(200);
        QCoreApplication::processEvents();
        QCOMPARE(form.FontSize(), form.Width() / 800.0f);
        // And "Plotta" prints in that font.
        form.MenuAction(kurvix::MenuItem::Plot).trigger();
        QCoreApplication::processEvents();
        QCOMPARE(form.FontSize(), form.Width() / 800.0f);
    }
};

QTEST_MAIN(TestWindowFrame)
#include "test_window_frame.moc"
