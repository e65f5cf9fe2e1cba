// The window's copy, save and print commands as a user reaches them: their keys,
// the right button's menu (which never touches the crosshair), the clipboard, and
// a failure always shown, never a silent success. The dialogs are answered by a
// stand-in, so no modal dialog waits.

#include <sys/resource.h>
#include <unistd.h>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QtTest>
#include <csignal>
#include <functional>

#include "export_rig.h"
#include "model/data_table.h"
#include "platform/picture/picture_scene.h"
#include "platform/window/window_commands.h"

using namespace export_test;
using kurvix::CommandPrompts;
using kurvix::PictureFormat;
using kurvix::WindowCommands;
using Command = kurvix::WindowCommands::Command;

namespace {

class StandInPrompts final : public CommandPrompts {
public:
    std::optional<SaveChoice> AskSaveFile(QWidget* /*parent*/, const QString& start) override {
        ++saveAsked;
        suggested = start;
        return save;
    }
    bool AskPrint(QWidget* /*parent*/, QPrinter& printer) override {
        ++printAsked;
        return print ? print(printer) : false;
    }
    void ShowFailure(QWidget* /*parent*/, const QString& message) override { failures << message; }

    std::optional<SaveChoice> save;
    std::function<bool(QPrinter&)> print;
    int saveAsked = 0;
    int printAsked = 0;
    QString suggested;
    QStringList failures;
};

QStringList Listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files may grow to `bytes` while it lives, as on a disk that is nearly full.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace

class TestWindowCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup();

    void CommandsAreOnKeysAndTheContextMenuNotTheMenuBar();
    void KeysRunTheCommands();
    void CopyPictureIsTheClientAreaWithoutACrosshair();
    void CopyDataIsTheTableAndTheSamplesWhileEmpty();
    void RightButtonOpensTheMenuAndLeavesTheCrosshairAlone();
    void SaveWritesTheFormatByExtensionOrFilter_data();
    void SaveWritesTheFormatByExtensionOrFilter();
    void SaveFailuresAreShownAndLoseNothing_data();
    void SaveFailuresAreShownAndLoseNothing();
    void PrintGoesWhereTheDialogSaysOrSaysWhyNot();
    void AFailedSaveReopensWhereTheLastOneSucceeded();

private:
    WindowCommands& Commands() { return window_->Form().Commands(); }
    void ShowAndActivate();

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Window> window_;
    StandInPrompts prompts_;
};

void TestWindowCommands::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    window_ = std::make_unique<Window>();
    QVERIFY(window_->Show());
    prompts_ = StandInPrompts();
    Commands().SetPrompts(&prompts_);
    QGuiApplication::clipboard()->clear();
}

void TestWindowCommands::cleanup() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    window_.reset();
    dir_.reset();
}

void TestWindowCommands::ShowAndActivate() {
    window_->Form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window_->Form()));
}

void TestWindowCommands::CommandsAreOnKeysAndTheContextMenuNotTheMenuBar() {
    const struct {
        Command command;
        const char* text;
        QList<QKeySequence> keys;
    } expected[] = {
        {Command::CopyPicture, "Copy picture", QKeySequence::keyBindings(QKeySequence::Copy)},
        {Command::CopyData, "Copy data", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}},
        {Command::SavePicture, "Save picture\u2026", QKeySequence::keyBindings(QKeySequence::Save)},
        {Command::Print, "Print\u2026", QKeySequence::keyBindings(QKeySequence::Print)},
    };
    const QList<QAction*> onMenu = Commands().ContextMenu().actions();
    // The four commands, then, after a separator, the view's.
    QCOMPARE(onMenu.size(), 4 + 1 + 4);
    QVERIFY(onMenu[4]->isSeparator());
    QStringList view;
    for (qsizetype i = 5; i < onMenu.size(); ++i) {
        view << onMenu[i]->text();
        QVERIFY(!window_->Form().menuBar()->actions().contains(onMenu[i]));
    }
    QCOMPARE(view, (QStringList{"Zoom out", "Back", "Forward", "Home"}));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        QAction& action = Commands().Action(expected[i].command);
        QCOMPARE(action.text(), QString::fromUtf8(expected[i].text));
        QCOMPARE(action.shortcuts(), expected[i].keys);
        QCOMPARE(onMenu[static_cast<qsizetype>(i)], &action);
        QVERIFY(window_->Form().actions().contains(&action));
        QVERIFY(!window_->Form().menuBar()->actions().contains(&action));
    }
    QStringList bar;
    for (QAction* action : window_->Form().menuBar()->actions()) {
        bar << action->text();
    }
    QCOMPARE(bar, (QStringList{"Plotta", "Grid On", "Exit", "             ", "", ""}));
}

void TestWindowCommands::KeysRunTheCommands() {
    ShowAndActivate();
    window_->Plot();
    QTest::keyClick(&window_->Form(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(SamePixels(QGuiApplication::clipboard()->image(), ClientAreaOnScreen(window_->Form())));
    QTest::keyClick(&window_->Form(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("x\tCurve1\t")));

    prompts_.save =
        CommandPrompts::SaveChoice{dir_->filePath(QStringLiteral("keys.pdf")), PictureFormat::Png};
    QTest::keyClick(&window_->Form(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(prompts_.saveAsked, 1);
    QVERIFY(Contents(dir_->filePath(QStringLiteral("keys.pdf"))).startsWith("%PDF"));
    // The next dialog starts where the last one saved.
    QTest::keyClick(&window_->Form(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(prompts_.suggested, dir_->filePath(QStringLiteral("keys.pdf")));

    QTest::keyClick(&window_->Form(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(prompts_.printAsked, 1);
    QVERIFY(prompts_.failures.isEmpty());
}

void TestWindowCommands::CopyPictureIsTheClientAreaWithoutACrosshair() {
    // Empty, then plotted with the grid, then in the middle of a drag.
    Commands().CopyPicture();
    const QImage empty = ClientAreaOnScreen(window_->Form());
    QVERIFY(SamePixels(QGuiApplication::clipboard()->image(), empty));
    QCOMPARE(Count(empty, Teal) + Count(empty, White), empty.width() * empty.height());

    window_->Plot();
    window_->ToggleGrid();
    const QImage plotted = ClientAreaOnScreen(window_->Form());
    Commands().CopyPicture();
    QVERIFY(SamePixels(QGuiApplication::clipboard()->image(), plotted));

    const QPoint at(window_->PlotRect().width() / 3, window_->PlotRect().height() / 2);
    window_->Press(at);
    window_->Move(at + QPoint(4, 4));
    window_->Settle();
    QVERIFY(Count(window_->Screen(), Blue) > 0);
    const std::string caption = window_->Caption();
    Commands().CopyPicture();
    QVERIFY(SamePixels(QGuiApplication::clipboard()->image(), plotted));
    QCOMPARE(window_->Caption(), caption);
    window_->Release(at + QPoint(4, 4));
}

void TestWindowCommands::CopyDataIsTheTableAndTheSamplesWhileEmpty() {
    Commands().CopyData();
    const QString empty = QGuiApplication::clipboard()->text();
    QVERIFY(empty.startsWith(QStringLiteral("Samples1 x\tSamples1 y\tSamples2 x\tSamples2 y\n")));
    QCOMPARE(empty.count(QLatin1Char('\n')), 1 + 20);

    window_->Plot();
    Commands().CopyData();
    const kurvix::PlotState& state = window_->Form().Handlers().State();
    const std::string table =
        kurvix::DataTable(state, static_cast<kurvix::Count>(window_->PlotRect().width()), '\t');
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(table));
    QCOMPARE(QGuiApplication::clipboard()->text().count(QLatin1Char('\n')),
             1 + window_->PlotRect().width() + 1);
}

void TestWindowCommands::RightButtonOpensTheMenuAndLeavesTheCrosshairAlone() {
    window_->Plot();
    QWindow* handle = window_->Form().windowHandle();
    const QPoint inPlot = window_->Picture().mapTo(&window_->Form(), QPoint(100, 60));
    const QImage idle = window_->Screen();

    // Through the window system's path, as a real click comes.
    QTest::mousePress(handle, Qt::RightButton, Qt::NoModifier, inPlot);
    QTRY_COMPARE(QApplication::activePopupWidget(), &Commands().ContextMenu());
    QTest::mouseRelease(handle, Qt::RightButton, Qt::NoModifier, inPlot);
    QVERIFY(SamePixels(window_->Screen(), idle));
    QCOMPARE(window_->Caption(), std::string("Kurvixx"));
    Commands().ContextMenu().close();
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

    // In a drag with the left button the right one does nothing at all.
    const QPoint at(200, 120);
    window_->Press(at);
    window_->Move(at + QPoint(5, -3));
    window_->Settle();
    const QImage dragging = window_->Screen();
    const std::string caption = window_->Caption();
    QVERIFY(Count(dragging, Blue) > 0);
    window_->Press(at + QPoint(5, -3), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at + QPoint(5, -3),
                                window_->Picture().mapToGlobal(at + QPoint(5, -3)));
    QApplication::sendEvent(&window_->Picture(), &menuEvent);
    window_->Release(at + QPoint(5, -3), Qt::RightButton, Qt::LeftButton);
    QContextMenuEvent keyEvent(QContextMenuEvent::Keyboard, QPoint(10, 10),
                               window_->Canvas().mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&window_->Canvas(), &keyEvent);
    window_->Settle();
    QVERIFY(QApplication::activePopupWidget() == nullptr);
    QVERIFY(SamePixels(window_->Screen(), dragging));
    QCOMPARE(window_->Caption(), caption);

    // The drag goes on and ends as it would have.
    window_->Move(at + QPoint(9, 9));
    window_->Release(at + QPoint(9, 9));
    window_->Settle();
    QCOMPARE(window_->Caption(), std::string("Kurvix"));
    QVERIFY(SamePixels(window_->Screen(), idle));
}

void TestWindowCommands::SaveWritesTheFormatByExtensionOrFilter_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("extension over filter")
        << "a.svg" << int(PictureFormat::Png) << "a.svg" << QByteArray("<?xml");
    QTest::newRow("no extension: the filter's")
        << "b" << int(PictureFormat::Pdf) << "b.pdf" << QByteArray("%PDF");
    QTest::newRow("capital extension")
        << "C.PNG" << int(PictureFormat::Csv) << "C.PNG" << QByteArray("\x89PNG");
    QTest::newRow("data") << "d.csv" << int(PictureFormat::Svg) << "d.csv"
                          << QByteArray("x,Curve1,Curve2,");
    QTest::newRow("unknown extension: the filter's added")
        << "e.jpg" << int(PictureFormat::Png) << "e.jpg.png" << QByteArray("\x89PNG");
}

void TestWindowCommands::SaveWritesTheFormatByExtensionOrFilter() {
    QFETCH(QString, chosen);
    QFETCH(int, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    window_->Plot();
    prompts_.save =
        CommandPrompts::SaveChoice{dir_->filePath(chosen), static_cast<PictureFormat>(filter)};
    Commands().SavePicture();
    QVERIFY(prompts_.failures.isEmpty());
    QCOMPARE(Listing(dir_->path()), QStringList{written});
    QVERIFY(Contents(dir_->filePath(written)).startsWith(start));
    // Cancelled: nothing.
    prompts_.save.reset();
    Commands().SavePicture();
    QCOMPARE(Listing(dir_->path()), QStringList{written});
}

void TestWindowCommands::SaveFailuresAreShownAndLoseNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder in the way") << "folder"
                                         << "directory";
    QTest::newRow("no such folder") << "missing"
                                    << "No such file or directory";
    QTest::newRow("a full disk, an old file of that name") << "full"
                                                           << "File too large";
    if (geteuid() != 0) {
        QTest::newRow("a read-only folder") << "read-only"
                                            << "Permission denied";
    }
}

void TestWindowCommands::SaveFailuresAreShownAndLoseNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    window_->Plot();
    const QString folder = dir_->filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(folder));
    QString path = QDir(folder).filePath(QStringLiteral("picture.png"));
    std::unique_ptr<FileSizeLimit> limit;
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("missing")) {
        path = QDir(folder).filePath(QStringLiteral("gone/picture.png"));
    } else if (kind == QLatin1String("full")) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old picture") == 11);
        old.close();
        limit = std::make_unique<FileSizeLimit>(1024);
    } else {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    const QStringList before = Listing(folder);

    for (const PictureFormat format :
         {PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf, PictureFormat::Csv}) {
        prompts_.failures.clear();
        QVERIFY(!Commands().SaveAs(path, format));
        QCOMPARE(prompts_.failures.size(), 1);
        QVERIFY2(prompts_.failures.front().contains(path), qPrintable(prompts_.failures.front()));
        QVERIFY2(prompts_.failures.front().contains(reason), qPrintable(prompts_.failures.front()));
        QCOMPARE(Listing(folder), before);
    }
    limit.reset();
    if (kind == QLatin1String("full")) {
        QCOMPARE(Contents(path), QByteArray("old picture"));
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// /proc takes no file, and reading some of its files blocks: a dialog opened
// there again would freeze the window while it sniffs them.
void TestWindowCommands::AFailedSaveReopensWhereTheLastOneSucceeded() {
    window_->Plot();
    WindowCommands& commands = window_->Form().Commands();
    QVERIFY(!commands.SaveAs(QStringLiteral("/proc/kurvix.png"), PictureFormat::Png));
    QCOMPARE(prompts_.failures.size(), 1);
    prompts_.save = std::nullopt;
    commands.SavePicture();
    QCOMPARE(prompts_.suggested, QDir::home().filePath(QStringLiteral("kurvix.png")));

    QVERIFY(commands.SaveAs(dir_->filePath(QStringLiteral("good.png")), PictureFormat::Png));
    QVERIFY(!commands.SaveAs(QStringLiteral("/proc/again.svg"), PictureFormat::Png));
    commands.SavePicture();
    QCOMPARE(prompts_.suggested, dir_->filePath(QStringLiteral("again.svg")));
}

void TestWindowCommands::PrintGoesWhereTheDialogSaysOrSaysWhyNot() {
    window_->Plot();
    const QString printed = dir_->filePath(QStringLiteral("printed.pdf"));
    prompts_.print = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    };
    Commands().Print();
    QVERIFY(prompts_.failures.isEmpty());
    QVERIFY(PdfText(printed).contains(QStringLiteral("X Axel Titel")));

    prompts_.print = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir_->filePath(QStringLiteral("gone/printed.pdf")));
        return true;
    };
    Commands().Print();
    QCOMPARE(prompts_.failures.size(), 1);

    // Cancelled: nothing, and nothing to report.
    prompts_.failures.clear();
    prompts_.print = [](QPrinter&) { return false; };
    Commands().Print();
    QCOMPARE(prompts_.printAsked, 3);
    QVERIFY(prompts_.failures.isEmpty());
}

QTEST_MAIN(TestWindowCommands)
#include "test_window_commands.moc"
