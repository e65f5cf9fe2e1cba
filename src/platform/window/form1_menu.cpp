/*
 * Turns the window's commands into Qt actions that end in handlers_, each run inside a
 * PictureBox::UpdateBatch. Items of the bar are made by AddMenuItem, kept in menu_ by the index of
 * their MenuItem, and call MenuClick. View commands are made by AddViewAction, each with its own
 * function to run, and some also join the context menu. CreateMenu has to run before an item's
 * action or caption is used, and commands_ must exist before CreateViewActions.
 */
#include "platform/window/form1.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <functional>
#include <string_view>

#include "platform/picture/window_look.h"
#include "platform/text/text_units.h"
#include "platform/window/window_commands.h"

// The window's menu bar, its view keys and the context menu's view entries.

namespace kurvix {
namespace {

// The platform may have no quit key of its own, so Ctrl+Q is added unless it is already among the
// bindings, which keeps it from being listed twice.
QList<QKeySequence> QuitKeys() {
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
    const QKeySequence ctrlQ(Qt::CTRL | Qt::Key_Q);
    if (!keys.contains(ctrlQ)) {
        keys.append(ctrlQ);
    }
    return keys;
}

}  // namespace

void Form1::CreateMenu() {
    QMenuBar* bar = menuBar();
    bar->setAccessibleName(QStringLiteral("Menu bar"));
    // Six commands directly on the bar, which a desktop-wide menu would not show.
    bar->setNativeMenuBar(false);

    // Items and looks are matched by position, with i serving as both. The check stops the build
    // when their numbers differ, but it cannot notice a different order.
    static_assert(MenuBarLook.size() == MenuItemCount);
    for (std::size_t i = 0; i < MenuItemCount; ++i) {
        AddMenuItem(static_cast<MenuItem>(i), MenuBarLook[i].objectName, MenuBarLook[i].caption);
    }

    // The actions exist only after the loop above, so keys and help texts are set from here on.
    QAction& plot = MenuAction(MenuItem::Plot);
    plot.setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    plot.setStatusTip(QStringLiteral("Plot the curves and the sample points"));
    plot.setWhatsThis(
        QStringLiteral("Plots the sample points and the curves, with tick labels and titles."));

    QAction& grid = MenuAction(MenuItem::GridOnOff);
    grid.setShortcut(QKeySequence(Qt::Key_G));
    grid.setStatusTip(QStringLiteral("Turn the grid on or off"));
    grid.setWhatsThis(QStringLiteral("Lays a dotted grid over the plot area, or removes it."));

    QAction& exit = MenuAction(MenuItem::EndProgram);
    exit.setShortcuts(QuitKeys());
    exit.setStatusTip(QStringLiteral("End Kurvix"));
    exit.setWhatsThis(QStringLiteral("Closes the window and ends the program."));
}

// Adds the action to the window itself, so its keys work even if no menu lists it. run is moved
// into the connection and lives as long as that does; the returned action belongs to the window.
QAction* Form1::AddViewAction(const QString& text, const char* name, QList<QKeySequence> keys,
                              std::function<void(Form1Handlers&)> run) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    addAction(action);
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        const PictureBox::UpdateBatch batch(*picture_);
        run(handlers_);
    });
    return action;
}

// A key zooms by a quarter, and pans by a tenth of the view.
void Form1::CreateViewActions() {
    // The zoom factors undo each other, as 0.8 times 1.25 is 1: a view 10 wide goes to 8 and back
    // to 10. Where plus shares a key with equals, Key_Equal makes it work without Shift.
    AddViewAction(QStringLiteral("Zoom in"), "ZoomIn",
                  {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal),
                   QKeySequence(QKeySequence::ZoomIn)},
                  [](Form1Handlers& h) { h.ZoomAroundCentre(0.8); });
    zoomOut_ = AddViewAction(QStringLiteral("Zoom out"), "ZoomOut",
                             {QKeySequence(Qt::Key_Minus), QKeySequence(QKeySequence::ZoomOut)},
                             [](Form1Handlers& h) { h.ZoomAroundCentre(1.25); });
    back_ = AddViewAction(QStringLiteral("Back"), "ViewBack",
                          {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)},
                          [](Form1Handlers& h) { h.GoBack(); });
    forward_ = AddViewAction(QStringLiteral("Forward"), "ViewForward",
                             {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)},
                             [](Form1Handlers& h) { h.GoForward(); });
    // The same call that the End key makes while a source is followed.
    home_ = AddViewAction(QStringLiteral("Home"), "ViewHome", {QKeySequence(Qt::Key_Home)},
                          [](Form1Handlers& h) { h.GoHome(); });
    // The amounts are shares of the view, positive to the right and upward, so up is +0.1 and down
    // is -0.1.
    AddViewAction(QStringLiteral("Pan left"), "PanLeft", {QKeySequence(Qt::Key_Left)},
                  [](Form1Handlers& h) { h.Pan(-0.1, 0.0); });
    AddViewAction(QStringLiteral("Pan right"), "PanRight", {QKeySequence(Qt::Key_Right)},
                  [](Form1Handlers& h) { h.Pan(0.1, 0.0); });
    AddViewAction(QStringLiteral("Pan up"), "PanUp", {QKeySequence(Qt::Key_Up)},
                  [](Form1Handlers& h) { h.Pan(0.0, 0.1); });
    AddViewAction(QStringLiteral("Pan down"), "PanDown", {QKeySequence(Qt::Key_Down)},
                  [](Form1Handlers& h) { h.Pan(0.0, -0.1); });

    QMenu& menu = commands_->ContextMenu();
    menu.addSeparator();
    // Of the actions made here, these four join the context menu; zooming in and panning are
    // reached by their keys.
    for (QAction* action : {zoomOut_, back_, forward_, home_}) {
        menu.addAction(action);
    }
    // Greyed where they would do nothing.
    connect(&menu, &QMenu::aboutToShow, this, [this] {
        // Worked out at each opening, so no other code has to keep these states current. If the
        // view cannot be explored, all four are grey.
        const bool explorable = handlers_.CanExplore();
        zoomOut_->setEnabled(explorable);
        back_->setEnabled(explorable && handlers_.CanGoBack());
        forward_->setEnabled(explorable && handlers_.CanGoForward());
        home_->setEnabled(explorable && !handlers_.AtHome());
    });
    // The greying is for the menu alone: their keys work whenever the command would.
    connect(&menu, &QMenu::aboutToHide, this, [this] {
        // A state left over from the menu would go stale: Back, grey when the menu closed, would
        // stay dead after the next zoom.
        for (QAction* action : {zoomOut_, back_, forward_, home_}) {
            action->setEnabled(true);
        }
    });
}

void Form1::AddMenuItem(MenuItem item, const char* objectName, std::string_view caption) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(objectName));
    // Shortcuts work wherever the focus is in the window.
    action->setShortcutContext(Qt::WindowShortcut);
    menuBar()->addAction(action);
    // Added to the window as well as the bar, so the keys do not depend on the bar being visible.
    addAction(action);
    // Must come before SetMenuCaption, which writes the text through this pointer.
    menu_[Index(item)].action = action;
    SetMenuCaption(item, caption);
    connect(action, &QAction::triggered, this, [this, item] {
        const PictureBox::UpdateBatch batch(*picture_);
        handlers_.MenuClick(item);
    });
}

QAction& Form1::MenuAction(MenuItem item) {
    return *menu_[Index(item)].action;
}

// Gives the caption as it was set, not the action's text, in which each '&' is doubled.
std::string Form1::MenuCaption(MenuItem item) const {
    return menu_[Index(item)].caption;
}

// Keeps two forms: for "A & B" the entry stores just that, while the action gets "A && B", which
// the bar shows as "A & B".
void Form1::SetMenuCaption(MenuItem item, std::string_view caption) {
    MenuEntry& entry = menu_[Index(item)];
    entry.caption = caption;
    // A single '&' would mark a mnemonic and vanish from the bar.
    QString text = FromUtf8(caption);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    entry.action->setText(text);
}

}  // namespace kurvix
