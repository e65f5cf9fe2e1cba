// The Kurvix window as a program: what it starts with, its menu items and their
// captions, the caption, the commands behind menu items and shortcuts, the mouse
// pointer, and closing.

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMenuBar>
#include <QTest>
#include <memory>
#include <string>

#include "form1_rig.h"

using kurvix::Form1;
using kurvix::MenuItem;
using kurvix::MousePointer;
using namespace form1_test;

// QTest::addColumn and QFETCH look up a column's type in Qt's meta-type system, so the enum is
// declared here, at global scope, before the "item" column uses it.
Q_DECLARE_METATYPE(kurvix::MenuItem)

class TestForm1Menu : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once, then init and cleanup around every test function and, where
    // a function has a _data partner, around every row. No test or row inherits a window from the
    // one before.
    void initTestCase();
    void init();
    void cleanup();

    void StartsWithItsDefinition();
    void LoadRunsOnceBeforeTheWindowShows();
    void MenuCaptionsAreExact_data();
    void MenuCaptionsAreExact();
    void MenuCaptionsRoundTripWhateverTheyHold_data();
    void MenuCaptionsRoundTripWhateverTheyHold();
    void CaptionRoundTrips_data();
    void CaptionRoundTrips();
    void PointerHourglassThenArrowLeavesNoOverride();
    void PointerLeavesOthersOverridesAlone();
    void MenuItemsRunTheirCommands();
    void ShortcutsDoWhatTheMenuDoes();
    void UnloadClosesTheWindow();
    void AccessibleNames();

private:
    // These members hide the functions of the same name that the using directive brings in, so the
    // calls inside must stay qualified; an unqualified call would find the member itself.
    void ShowAndActivate() { form1_test::ShowAndActivate(*form_); }
    QImage Surface() { return form1_test::Surface(*form_); }
    int PlotPixels() { return form1_test::PlotPixels(*form_); }

    // Owns the window under test. init fills it and cleanup empties it.
    std::unique_ptr<Form1> form_;
};

void TestForm1Menu::initTestCase() {
    // Closing a window in one test must not end the run.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestForm1Menu::init() {
    form_ = std::make_unique<Form1>();
}

// The window goes first and the cursor is checked second, because the destructor has to give back
// a pending hourglass. One test ends with the hourglass on and relies on this order.
void TestForm1Menu::cleanup() {
    form_.reset();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

// Nothing is shown here, so all of this must hold as soon as the constructor returns.
void TestForm1Menu::StartsWithItsDefinition() {
    QCOMPARE(form_->Caption(), std::string("Kurvixx"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("Kurvixx"));
    QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form_->Picture1().objectName(), QStringLiteral("Picture1"));
    // The canvas fills the window below the menu bar and the plot area is its child, so the plot
    // area's geometry is in canvas coordinates.
    QCOMPARE(form_->centralWidget(), &form_->Canvas());
    QCOMPARE(form_->Picture1().parentWidget(), &form_->Canvas());
    QVERIFY(!form_->windowIcon().isNull());
    QVERIFY(form_->windowIcon().availableSizes().contains(QSize(32, 32)));
}

void TestForm1Menu::LoadRunsOnceBeforeTheWindowShows() {
    // Start-up has filled the plot state before any show.
    const kurvix::PlotState& state = form_->Handlers().State();
    QCOMPARE(state.XMax, 4.0);
    QCOMPARE(state.SampleCount[1], std::int16_t{20});
    // Either coordinate of a real sample may be zero, so only a point with both at zero counts as
    // not filled in.
    QVERIFY(state.Samples1[1].x != 0.0 || state.Samples1[1].y != 0.0);
    // Copied by value: state is a reference and would follow a second start-up, which would make
    // the later comparison pass for nothing.
    const double firstX = state.Samples1[1].x;

    ShowAndActivate();
    form_->resize(form_->width() + 40, form_->height() + 30);
    // QTRY_COMPARE runs the event loop until the layout has followed the resize: 564 + 40 = 604
    // pixels.
    QTRY_COMPARE(form_->Canvas().width(), 564 + 40);
    // No second start-up: the samples are those of the first.
    QCOMPARE(form_->Handlers().State().Samples1[1].x, firstX);
}

// A row ties an enum value to its index in the menu bar, its object name and its exact text. The
// blank items count too: thirteen spaces for one, nothing for the other two.
void TestForm1Menu::MenuCaptionsAreExact_data() {
    QTest::addColumn<MenuItem>("item");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Plot") << MenuItem::Plot << 0 << "Plot"
                          << "Plotta";
    QTest::newRow("GridOnOff") << MenuItem::GridOnOff << 1 << "GridOnOff"
                               << "Grid On";
    QTest::newRow("EndProgram") << MenuItem::EndProgram << 2 << "EndProgram"
                                << "Exit";
    QTest::newRow("space1") << MenuItem::Space1 << 3 << "space1" << QString(13, QLatin1Char(' '));
    QTest::newRow("XCoord") << MenuItem::XCoord << 4 << "XCoord" << QString();
    QTest::newRow("YCoord") << MenuItem::YCoord << 5 << "YCoord" << QString();
}

void TestForm1Menu::MenuCaptionsAreExact() {
    QFETCH(MenuItem, item);
    QFETCH(int, position);
    QFETCH(QString, objectName);
    QFETCH(QString, caption);

    const QList<QAction*> bar = form_->menuBar()->actions();
    QCOMPARE(bar.size(), 6);
    QAction* action = bar.at(position);
    // Comparing addresses proves that the enum value and the bar position lead to the same action,
    // not just to two with equal text.
    QCOMPARE(action, &form_->MenuAction(item));
    QCOMPARE(action->objectName(), objectName);
    // With no submenu, a click on the bar item is itself the command.
    QVERIFY(action->menu() == nullptr);

    // Shortcuts put nothing into the captions, before or after the window shows.
    QCOMPARE(QString::fromStdString(form_->MenuCaption(item)), caption);
    QCOMPARE(action->text(), caption);
    ShowAndActivate();
    QCOMPARE(QString::fromStdString(form_->MenuCaption(item)), caption);
    QCOMPARE(action->text(), caption);
}

// "caption" is what the caller sets and gets back, "shown" is the raw text of the action. They
// differ only where the caption holds '&', which Qt would otherwise take as a mnemonic mark.
void TestForm1Menu::MenuCaptionsRoundTripWhateverTheyHold_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::newRow("grid off") << "Grid Off"
                              << "Grid Off";
    QTest::newRow("ampersand") << "Save & Quit"
                               << "Save && Quit";
    QTest::newRow("leading and trailing spaces") << "  X  "
                                                 << "  X  ";
    QTest::newRow("non-ASCII") << QStringLiteral("Åäö −1,5") << QStringLiteral("Åäö −1,5");
    QTest::newRow("empty") << ""
                           << "";
}

void TestForm1Menu::MenuCaptionsRoundTripWhateverTheyHold() {
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    const std::string utf8 = caption.toStdString();
    form_->SetMenuCaption(MenuItem::XCoord, utf8);
    QCOMPARE(form_->MenuCaption(MenuItem::XCoord), utf8);
    // '&' doubled is one visible '&', not a mnemonic.
    QCOMPARE(form_->MenuAction(MenuItem::XCoord).text(), shown);
}

// Qt reads "[*]" in a window title as the place for its modified mark, and a doubled one as the
// literal characters. So "a[*]b" is stored as "a[*][*]b", while Caption must still return "a[*]b".
void TestForm1Menu::CaptionRoundTrips_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::newRow("readout") << "X: 1.5  Y: -0.25"
                             << "X: 1.5  Y: -0.25";
    QTest::newRow("idle") << "Kurvix"
                          << "Kurvix";
    QTest::newRow("placeholder") << "a[*]b"
                                 << "a[*][*]b";
    QTest::newRow("empty") << ""
                           << "";
}

void TestForm1Menu::CaptionRoundTrips() {
    QFETCH(QString, caption);
    QFETCH(QString, title);
    form_->SetCaption(caption.toStdString());
    QCOMPARE(form_->Caption(), caption.toStdString());
    QCOMPARE(form_->windowTitle(), title);
}

// Qt keeps override cursors on a stack for the whole application, and overrideCursor is null only
// when that stack is empty. A form that pushed on each Hourglass would leave one behind after a
// single Arrow.
void TestForm1Menu::PointerHourglassThenArrowLeavesNoOverride() {
    form_->SetMousePointer(MousePointer::Hourglass);
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Asked twice, still one override to take back.
    form_->SetMousePointer(MousePointer::Hourglass);
    form_->SetMousePointer(MousePointer::Arrow);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    form_->SetMousePointer(MousePointer::Arrow);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    // Default must take the hourglass back just as Arrow does.
    form_->SetMousePointer(MousePointer::Hourglass);
    form_->SetMousePointer(MousePointer::Default);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    // A plot shows the hourglass and takes it back.
    ShowAndActivate();
    form_->MenuAction(MenuItem::Plot).trigger();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    // A window destroyed while busy takes its hourglass along (cleanup checks).
    form_->SetMousePointer(MousePointer::Hourglass);
}

// The cross cursor stands for an override set by other code. Arrow may pop only what the form
// itself pushed; an unconditional restore would remove the cross.
void TestForm1Menu::PointerLeavesOthersOverridesAlone() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    form_->SetMousePointer(MousePointer::Arrow);
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // The test takes its own override back, since cleanup demands an empty stack.
    QGuiApplication::restoreOverrideCursor();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void TestForm1Menu::MenuItemsRunTheirCommands() {
    ShowAndActivate();
    // Zero plot pixels before the command means that those counted after it come from the plot.
    // The 500 is a loose lower bound, not an exact count.
    QCOMPARE(PlotPixels(), 0);
    form_->MenuAction(MenuItem::Plot).trigger();
    QVERIFY(PlotPixels() > 500);

    form_->MenuAction(MenuItem::GridOnOff).trigger();
    // The grid caption flips with each trigger, so two triggers bring "Grid On" back.
    QCOMPARE(form_->MenuCaption(MenuItem::GridOnOff), std::string("Grid Off"));
    QCOMPARE(form_->MenuAction(MenuItem::GridOnOff).text(), QStringLiteral("Grid Off"));
    form_->MenuAction(MenuItem::GridOnOff).trigger();
    QCOMPARE(form_->MenuCaption(MenuItem::GridOnOff), std::string("Grid On"));

    // The blank items do nothing at all.
    const QImage before = form_->Picture1().ScreenImage().copy();
    for (const MenuItem item : {MenuItem::Space1, MenuItem::XCoord, MenuItem::YCoord}) {
        form_->MenuAction(item).trigger();
    }
    QCOMPARE(form_->Picture1().ScreenImage(), before);
    QVERIFY(form_->isVisible());

    // Exit comes last because it closes the window the earlier steps need.
    form_->MenuAction(MenuItem::EndProgram).trigger();
    QVERIFY(!form_->isVisible());
}

void TestForm1Menu::ShortcutsDoWhatTheMenuDoes() {
    ShowAndActivate();
    // Shortcuts fire only in an active window, hence ShowAndActivate first. Two presses of G
    // return the grid to its first state before the plot.
    QTest::keyClick(form_.get(), Qt::Key_G);
    QCOMPARE(form_->MenuCaption(MenuItem::GridOnOff), std::string("Grid Off"));
    QTest::keyClick(form_.get(), Qt::Key_G);
    QCOMPARE(form_->MenuCaption(MenuItem::GridOnOff), std::string("Grid On"));

    QCOMPARE(PlotPixels(), 0);
    QTest::keyClick(form_.get(), Qt::Key_F5);
    const int plotted = PlotPixels();
    QVERIFY(plotted > 500);
    const QImage afterF5 = form_->Picture1().ScreenImage().copy();

    // Ctrl+R after a fresh layout plots the same picture again.
    form_->resize(form_->width() + 1, form_->height());
    // The new layout discards the plot. Waiting for zero pixels proves that the picture compared
    // below was drawn by Ctrl+R and is not left over from F5.
    QTRY_COMPARE(PlotPixels(), 0);
    // Back to the first width, because images of different sizes never compare equal.
    form_->resize(form_->width() - 1, form_->height());
    QTRY_COMPARE(form_->Canvas().width(), 564);
    QTest::keyClick(form_.get(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(form_->Picture1().ScreenImage(), afterF5);

    // The captions must still be the initial ones after all these key presses; "Grid On" is right
    // because G was pressed an even number of times.
    const QString captions[] = {"Plotta", "Grid On", "Exit", QString(13, QLatin1Char(' ')), "", ""};
    const MenuItem items[] = {MenuItem::Plot,   MenuItem::GridOnOff, MenuItem::EndProgram,
                              MenuItem::Space1, MenuItem::XCoord,    MenuItem::YCoord};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(form_->MenuAction(items[i]).text(), captions[i]);
    }

    QTest::keyClick(form_.get(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!form_->isVisible());
}

void TestForm1Menu::UnloadClosesTheWindow() {
    ShowAndActivate();
    // Closing must hide the window but not delete it: form_ still owns the object, reads it on the
    // next line and destroys it in cleanup.
    form_->Unload();
    QVERIFY(!form_->isVisible());
}

void TestForm1Menu::AccessibleNames() {
    QCOMPARE(form_->Canvas().accessibleName(), QStringLiteral("Kurvix window surface"));
    QCOMPARE(form_->menuBar()->accessibleName(), QStringLiteral("Menu bar"));
    // Only the items with a command need help texts; the blank ones are left out.
    for (const MenuItem item : {MenuItem::Plot, MenuItem::GridOnOff, MenuItem::EndProgram}) {
        QVERIFY(!form_->MenuAction(item).statusTip().isEmpty());
        QVERIFY(!form_->MenuAction(item).whatsThis().isEmpty());
    }
}

// Supplies main with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestForm1Menu)
#include "test_form1_menu.moc"
