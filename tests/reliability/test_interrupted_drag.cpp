// A command that comes while the left button is held in the plot area: the menu
// shortcuts (F5, G) work during a drag, and the window may be resized or
// repainted. Once the button is up, the window must show what the same commands
// show without the drag.

#include <QApplication>
#include <QTest>
#include <memory>

#include "window_rig.h"

using namespace kurvix;
using namespace kurvix::reliability;

namespace {

// Run carries these out on the reference window and on the dragged one alike, so a row differs
// between the two only by the mouse events.
enum class Command { Plot, GridToggle, Resize, Refresh };

// Each case lets pending events run before returning, inside Click and ResizeClientArea or here
// for Refresh, so the next mouse event meets a settled window.
void Run(Form1& form, Command command) {
    switch (command) {
        case Command::Plot:
            Click(form, MenuItem::Plot);
            break;
        case Command::GridToggle:
            Click(form, MenuItem::GridOnOff);
            break;
        case Command::Resize:
            ResizeClientArea(form, 700, 420);
            break;
        case Command::Refresh:
            form.Picture1().Refresh();
            QCoreApplication::processEvents();
            break;
    }
}

// Null means the window was not exposed in time. QVERIFY cannot be used in a function that returns
// a value, so the caller checks the pointer.
std::unique_ptr<Form1> PreparedForm(bool gridOn) {
    auto form = std::make_unique<Form1>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) {
        return nullptr;
    }
    Click(*form, MenuItem::Plot);
    if (gridOn) {
        Click(*form, MenuItem::GridOnOff);
    }
    return form;
}

}  // namespace

// QFETCH and addColumn carry the command in a QVariant, which needs this declaration. It must
// stand at global scope, before the first use.
Q_DECLARE_METATYPE(Command)

class TestInterruptedDrag : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void commandDuringDrag_data();
    void commandDuringDrag();
};

void TestInterruptedDrag::commandDuringDrag_data() {
    QTest::addColumn<bool>("gridOn");
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("afterMove");
    struct Row {
        const char* name;
        bool gridOn;
        Command command;
    };
    const Row rows[] = {
        {"Plotta", false, Command::Plot},
        {"Plotta with the grid on", true, Command::Plot},
        {"Grid On", false, Command::GridToggle},
        {"Grid Off", true, Command::GridToggle},
        {"resize", false, Command::Resize},
        {"resize with the grid on", true, Command::Resize},
        {"repaint with the grid on", true, Command::Refresh},
    };
    for (const Row& row : rows) {
        // Seven rows give fourteen cases. Before the first move only the press has been sent.
        QTest::addRow("%s before the first move", row.name) << row.gridOn << row.command << false;
        QTest::addRow("%s after a move", row.name) << row.gridOn << row.command << true;
    }
}

void TestInterruptedDrag::commandDuringDrag() {
    QFETCH(bool, gridOn);
    QFETCH(Command, command);
    QFETCH(bool, afterMove);

    // This window gets the same command but no mouse events, so its images serve as the expected
    // result.
    const auto reference = PreparedForm(gridOn);
    QVERIFY(reference);
    Run(*reference, command);

    const auto form = PreparedForm(gridOn);
    QVERIFY(form);
    PictureBox& picture = form->Picture1();
    Press(picture, QPointF(100, 100));
    if (afterMove) {
        Drag(picture, QPointF(200, 120));
    }
    Run(*form, command);
    // Two moves follow the command, so the crosshair has to be drawn, moved and taken away over
    // whatever the command left on the screen.
    Drag(picture, QPointF(210, 130));
    Drag(picture, QPointF(150, 60));
    Release(picture, QPointF(150, 60));
    QCoreApplication::processEvents();

    QCOMPARE(form->Caption(), std::string("Kurvix"));
    // Grid grey or tick black in the persistent image fails here. A crosshair line over red shows
    // as green and would pass, so the comparison with the reference has to follow.
    QString problem = FirstPixelFailing(
        picture.PersistentImage(), [](QRgb p) { return IsCurveColour(p); }, "persistent");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    problem = FirstDifference(picture.PersistentImage(), reference->Picture1().PersistentImage(),
                              "persistent");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The grid belongs to the screen image, so a wrong grid state or a leftover crosshair line
    // shows up here.
    problem = FirstDifference(picture.ScreenImage(), reference->Picture1().ScreenImage(), "screen");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

QTEST_MAIN(TestInterruptedDrag)
#include "test_interrupted_drag.moc"
