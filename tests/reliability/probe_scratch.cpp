/*
 * Drives a shown Form1 through extreme sizes and prints its measurements after each one, for a
 * person to read. The printed numbers are not checked; the test can fail only while waiting for
 * the window to be exposed. Pending events are processed before each later dump, so that layout
 * has caught up.
 */
#include <QApplication>
#include <QMenuBar>
#include <QtTest>
#include "platform/form1.h"
using namespace kurvix;
class Probe : public QObject {
    Q_OBJECT
private slots:
    void sizes() {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto dump = [&](const char* what) {
            qDebug() << what << "win" << form.size() << "min" << form.minimumSize() << form.minimumSizeHint()
                     << "canvas" << form.Canvas().size() << "pic" << form.Picture1().geometry()
                     << "menuH" << form.menuBar()->height() << "img" << form.Picture1().PersistentImage().size();
        };
        dump("start");
        for (QSize s : {QSize(0, 0), QSize(1, 1), QSize(1, 400), QSize(3000, 2000), QSize(5, 30)}) {
            form.resize(s);
            QCoreApplication::processEvents();
            dump(qPrintable(QString("resize %1x%2").arg(s.width()).arg(s.height())));
        }
        // Qt holds a resize to the minimum size, so that is dropped before asking for 0 by 0.
        form.setMinimumSize(0, 0);
        form.resize(0, 0);
        QCoreApplication::processEvents();
        dump("after setMinimum 0");
        form.Picture1().setGeometry(10, 10, 0, 0);
        QCoreApplication::processEvents();
        dump("pic 0x0");
    }
};
QTEST_MAIN(Probe)
#include "probe_scratch.moc"
