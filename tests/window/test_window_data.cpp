// The real window with the user's data: opened by argument, by "Open data…" and by
// a drop, drawn at once and again after a resize; a legend click; the readout's
// nearest point; a file that cannot be read; rows of a followed file that come
// during a drag. Where a point must be is worked out
// here from the file's own numbers.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "platform/datafile/data_files.h"
#include "window_driver.h"

using namespace kurvix;
using namespace window_test;

namespace {

// x from 0 to 5; a from 1 to 8, b from 3 to 10, written with two decimals: the
// default view is x 0 to 5, y 1 to 10.
const double Xs[] = {0, 1, 2, 3, 4, 5};
const double As[] = {1, 4, 2, 8, 5, 6};
const double Bs[] = {10, 7.25, 6.5, 5, 4, 3};
const QByteArray File("x,a,b\n0,1,10.00\n1,4,7.25\n2,2,6.50\n3,8,5.00\n4,5,4.00\n5,6,3.00\n");

const QRgb SeriesA = qRgb(0, 114, 178);
const QRgb SeriesB = qRgb(213, 94, 0);

bool ColourNear(const QImage& image, QRgb colour, double x, double y, int reach) {
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint at(static_cast<int>(std::floor(x)) + dx,
                            static_cast<int>(std::floor(y)) + dy);
            if (image.rect().contains(at) && image.pixel(at) == colour) {
                return true;
            }
        }
    }
    return false;
}

// Every point of a series near its colour, in a view from y0 to y1.
bool SeriesWhereTheNumbersPutIt(const QImage& image, QRgb colour, const double* ys, double y0,
                                double y1) {
    for (int i = 0; i < 6; ++i) {
        const double column = Xs[i] / 5.0 * image.width();
        const double row = (y1 - ys[i]) / (y1 - y0) * image.height();
        const bool edge = i == 5 || ys[i] == y0;
        if (!ColourNear(image, colour, column, row, edge ? 2 : 1)) {
            qWarning("point %d of the series is not drawn at (%.1f, %.1f)", i, column, row);
            return false;
        }
    }
    return true;
}

std::shared_ptr<const DataPlot> Read(const QString& path) {
    DataRequest request;
    request.files = QStringList{path};
    return ReadDataFiles(request).plot;
}

}  // namespace

class TestWindowData : public QObject {
    Q_OBJECT

private slots:
    void init() {
        dir_.emplace();
        path_ = dir_->filePath("levels.csv");
        QFile file(path_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(File);
    }

    void openedByArgumentDialogOrDropIsDrawnAtOnce_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("argument") << "argument";
        QTest::newRow("Open data…") << "dialog";
        QTest::newRow("drop") << "drop";
    }
    void openedByArgumentDialogOrDropIsDrawnAtOnce() {
        QFETCH(QString, way);
        Window window;
        if (way == QLatin1String("argument")) {
            // As main does with the command line's files.
            window.Form().Handlers().SetData(Read(path_));
        }
        QVERIFY(window.Show());
        if (way == QLatin1String("dialog")) {
            QTimer::singleShot(0, [this] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog != nullptr);
                dialog->selectFile(path_);
                QMetaObject::invokeMethod(dialog, "accept");
            });
            QAction* open = window.Form().findChild<QAction*>(QStringLiteral("OpenData"));
            QVERIFY(open != nullptr);
            open->trigger();
        } else if (way == QLatin1String("drop")) {
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(path_)});
            QDragEnterEvent enter(QPoint(200, 150), Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(&window.Form(), &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(200, 150), Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(&window.Form(), &drop);
        }
        window.Settle();
        // No "Plotta": the data is drawn as soon as it is read.
        const QImage image = window.Persistent();
        QVERIFY(SeriesWhereTheNumbersPutIt(image, SeriesA, As, 1.0, 10.0));
        QVERIFY(SeriesWhereTheNumbersPutIt(image, SeriesB, Bs, 1.0, 10.0));
        QCOMPARE(QString::fromStdString(window.Caption()), QStringLiteral("Kurvixx"));
    }

    void aResizeDrawsAgain() {
        Window window;
        window.Form().Handlers().SetData(Read(path_));
        QVERIFY(window.Show());
        QVERIFY(window.ResizeClient(QSize(777, 451)));
        const QImage image = window.Persistent();
        QVERIFY(image.width() > 600);
        QVERIFY(SeriesWhereTheNumbersPutIt(image, SeriesA, As, 1.0, 10.0));
        QVERIFY(SeriesWhereTheNumbersPutIt(image, SeriesB, Bs, 1.0, 10.0));
    }

    void aLegendClickHidesASeriesAndHomeRescales() {
        Window window;
        window.Form().Handlers().SetData(Read(path_));
        QVERIFY(window.Show());
        Form1Handlers& handlers = window.Form().Handlers();
        const LegendPlace& legend = handlers.Legend();
        QVERIFY(legend.shown);
        QCOMPARE(legend.rows.size(), std::size_t{2});
        // The first entry's middle, from the area's coordinates to its pixels.
        const ViewFrame& frame = handlers.Frame();
        const PlotView view = handlers.CurrentView();
        const QImage before = window.Persistent();
        const auto pixel = [&](float x, float y) {
            return QPoint(
                static_cast<int>((frame.PlotX(x) - view.x0) / view.Width() * before.width()),
                static_cast<int>((view.y1 - frame.PlotY(y)) / view.Height() * before.height()));
        };
        const QPoint entry = pixel((legend.left + legend.right) / 2.0f,
                                   (legend.rows[0].first + legend.rows[0].second) / 2.0f);
        window.Press(entry);
        window.Release(entry);
        window.Settle();
        // a is gone, b stays, in the same view; a's entry stays, greyed.
        QVERIFY(!handlers.Scene().series[0].visible);
        QCOMPARE(window_test::Count(window.Persistent(), SeriesA), 0);
        QVERIFY(SeriesWhereTheNumbersPutIt(window.Persistent(), SeriesB, Bs, 1.0, 10.0));
        QVERIFY(window_test::Count(window.Persistent(), qRgb(190, 190, 190)) > 0);
        QVERIFY(handlers.CurrentView() == view);
        // Home: y from b's own range, 3 to 10.
        QTest::keyClick(&window.Form(), Qt::Key_Home);
        window.Settle();
        QCOMPARE(handlers.CurrentView().y0, 3.0);
        QCOMPARE(handlers.CurrentView().y1, 10.0);
        QVERIFY(SeriesWhereTheNumbersPutIt(window.Persistent(), SeriesB, Bs, 3.0, 10.0));
        // A second click shows a again; hidden once more, "Plotta" rescales too.
        window.Press(entry);
        window.Release(entry);
        window.Settle();
        QVERIFY(window_test::Count(window.Persistent(), SeriesA) > 0);
        QTest::keyClick(&window.Form(), Qt::Key_Home);
        window.Press(entry);
        window.Release(entry);
        QCOMPARE(handlers.CurrentView().y0, 1.0);
        window.Plot();
        QCOMPARE(handlers.CurrentView().y0, 3.0);
        // Drawn afresh, not over the picture of the view before.
        QString reason;
        const QImage fresh = PictureImage(window.Form().CurrentPicture(), reason);
        QVERIFY(fresh.copy(window.Picture().geometry()) == window.Persistent());
    }

    // A right click on a legend entry opens its own menu: Hide, then Remove.
    void aLegendEntryHasItsOwnMenu() {
        Window window;
        window.Form().Handlers().SetData(Read(path_));
        QVERIFY(window.Show());
        Form1Handlers& handlers = window.Form().Handlers();
        const auto entryMenu = [&](const QString& pick) {
            const LegendPlace& legend = handlers.Legend();
            const ViewFrame& frame = handlers.Frame();
            const PlotView view = handlers.CurrentView();
            const QImage image = window.Persistent();
            // b's entry, the second.
            const QPoint at(
                static_cast<int>((frame.PlotX((legend.left + legend.right) / 2.0f) - view.x0) /
                                 view.Width() * image.width()),
                static_cast<int>(
                    (view.y1 - frame.PlotY((legend.rows[1].first + legend.rows[1].second) / 2.0f)) /
                    view.Height() * image.height()));
            window.Press(at, Qt::RightButton, Qt::RightButton);
            QContextMenuEvent context(QContextMenuEvent::Mouse, at,
                                      window.Picture().mapToGlobal(at));
            QApplication::sendEvent(&window.Picture(), &context);
            window.Release(at, Qt::RightButton);
            QMenu* menu = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == QLatin1String("LegendEntryMenu") &&
                    widget->isVisible()) {
                    menu = qobject_cast<QMenu*>(widget);
                }
            }
            QVERIFY(menu != nullptr);
            for (QAction* action : menu->actions()) {
                if (action->text() == pick) {
                    action->trigger();
                }
            }
            menu->close();
            window.Settle();
        };
        entryMenu(QStringLiteral("Hide"));
        QVERIFY(!handlers.Scene().series[1].visible);
        QCOMPARE(window_test::Count(window.Persistent(), SeriesB), 0);
        entryMenu(QStringLiteral("Remove"));
        QCOMPARE(handlers.Scene().series.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(handlers.Scene().series[0].name), QStringLiteral("a"));
        QVERIFY(SeriesWhereTheNumbersPutIt(window.Persistent(), SeriesA, As, 1.0, 8.0));
    }

    void theReadoutNamesTheNearestPoint_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("onA");
        QTest::addColumn<QString>("named");
        QTest::newRow("a at x 3") << 3 << true << "a: 3, 8";
        QTest::newRow("b at x 1, with the file's digits") << 1 << false << "b: 1, 7.25";
        QTest::newRow("b at x 3, with its trailing zeros") << 3 << false << "b: 3, 5.00";
    }
    void theReadoutNamesTheNearestPoint() {
        QFETCH(int, index);
        QFETCH(bool, onA);
        QFETCH(QString, named);
        Window window;
        window.Form().Handlers().SetData(Read(path_));
        QVERIFY(window.Show());
        const QImage image = window.Persistent();
        const double y = onA ? As[index] : Bs[index];
        const QPoint point(static_cast<int>(Xs[index] / 5.0 * image.width()),
                           static_cast<int>((10.0 - y) / 9.0 * image.height()));
        // Three pixels right and two down of the point: within reach.
        const QPoint pointer = point + QPoint(3, 2);
        window.Press(pointer);
        window.Move(pointer);
        window.Settle();
        const QString caption = QString::fromStdString(window.Caption());
        QVERIFY2(caption.endsWith(QStringLiteral("    ") + named), qPrintable(caption));
        // The mark: a square 7 pixels a side about the point, drawn on the screen
        // layer: its top edge three rows up, nothing a row above it.
        const QImage screen = window.Screen();
        QVERIFY(screen.pixel(point + QPoint(-1, -3)) != image.pixel(point + QPoint(-1, -3)));
        QVERIFY(screen.pixel(point + QPoint(-1, -4)) == image.pixel(point + QPoint(-1, -4)));
        QVERIFY(screen.pixel(point + QPoint(-3, 0)) != image.pixel(point + QPoint(-3, 0)));
        window.Release(pointer);
        window.Settle();
        QCOMPARE(window.Screen(), window.Persistent());
        // Far from every point: the position alone.
        const QPoint far(image.width() / 2 + 1, 3);
        window.Press(far);
        window.Move(far);
        QVERIFY(
            !QString::fromStdString(window.Caption()).contains(QLatin1Char(':') + QString(" 3")));
        QVERIFY(!QString::fromStdString(window.Caption()).contains(QStringLiteral("    ")));
        window.Release(far);
    }

    // L and Shift+L turn the axes logarithmic and back; the view is the
    // default's, in logarithms: y from log 1 to log 10, x from log 1 to log 5
    // (x = 0 has none); the readout reads values again.
    void theLogKeysToggleTheAxes() {
        Window window;
        window.Form().Handlers().SetData(Read(path_));
        QVERIFY(window.Show());
        Form1Handlers& handlers = window.Form().Handlers();
        QTest::keyClick(&window.Form(), Qt::Key_L);
        window.Settle();
        QVERIFY(handlers.Data()->scales.logY);
        QCOMPARE(handlers.CurrentView().y0, 0.0);
        QCOMPARE(handlers.CurrentView().y1, 1.0);
        QTest::keyClick(&window.Form(), Qt::Key_L, Qt::ShiftModifier);
        window.Settle();
        QVERIFY(handlers.Data()->scales.logX);
        QCOMPARE(handlers.CurrentView().x0, 0.0);
        QCOMPARE(handlers.CurrentView().x1, std::log10(5.0));
        // The point (2, 6.50) of b, at its logarithms.
        const QImage image = window.Persistent();
        const PlotView view = handlers.CurrentView();
        const QPoint point(
            static_cast<int>((std::log10(2.0) - view.x0) / view.Width() * image.width()),
            static_cast<int>((view.y1 - std::log10(6.5)) / view.Height() * image.height()));
        window.Press(point + QPoint(2, 1));
        window.Move(point + QPoint(2, 1));
        const QString caption = QString::fromStdString(window.Caption());
        QVERIFY2(caption.endsWith(QStringLiteral("b: 2, 6.50")), qPrintable(caption));
        window.Release(point + QPoint(2, 1));
        QTest::keyClick(&window.Form(), Qt::Key_L);
        QTest::keyClick(&window.Form(), Qt::Key_L, Qt::ShiftModifier);
        window.Settle();
        QVERIFY(handlers.Data()->scales.Linear());
        QCOMPARE(handlers.CurrentView().y0, 1.0);
    }

    // "Add function…": the fault shown and marked as it is typed, OK only for a
    // function; accepted, it is drawn beside the data, in the legend too.
    void addFunctionShowsItsFaultAsItIsTyped() {
        Window window;
        window.Form().Handlers().SetData(Read(path_));
        QVERIFY(window.Show());
        bool checked = false;
        QTimer::singleShot(0, [&] {
            QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("FunctionLine"));
            auto* fault = dialog->findChild<QLabel*>(QStringLiteral("FunctionFault"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            QVERIFY(line != nullptr && fault != nullptr && buttons != nullptr);
            QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
            QVERIFY(!ok->isEnabled());
            QTest::keyClicks(line, QStringLiteral("half=x/2+si(x"));
            QVERIFY(!ok->isEnabled());
            QVERIFY2(fault->text().contains(QStringLiteral("at position 10")),
                     qPrintable(fault->text()));
            // The place marked: the "s" of "si", the unknown name.
            QVERIFY2(fault->text().contains(QStringLiteral("x/2+<u style=\"color:#c00\">s</u>i(x")),
                     qPrintable(fault->text()));
            line->setText(QStringLiteral("half=x/2"));
            QVERIFY(ok->isEnabled());
            QVERIFY(fault->text().isEmpty());
            ok->click();
            checked = true;
        });
        QAction* add = window.Form().findChild<QAction*>(QStringLiteral("AddFunction"));
        QVERIFY(add != nullptr);
        add->trigger();
        QVERIFY(checked);
        window.Settle();
        const SeriesList& series = window.Form().Handlers().Scene().series;
        QCOMPARE(series.size(), std::size_t{3});
        QCOMPARE(QString::fromStdString(series[2].name), QStringLiteral("half"));
        // y = x/2 from 0 to 2.5, in the view of y 0 to 10 the data gives.
        const QImage image = window.Persistent();
        const QRgb third = qRgb(0, 158, 115);
        for (const double x : {1.0, 2.0, 4.0}) {
            QVERIFY(ColourNear(image, third, x / 5.0 * image.width(),
                               (10.0 - x / 2.0) / 10.0 * image.height(), 1));
        }
    }

    void aFileThatCannotBeReadLeavesThePicture() {
        Window window;
        window.Form().Handlers().SetData(Read(path_));
        QVERIFY(window.Show());
        const QImage before = window.Persistent();
        QVERIFY(!window.Form().OpenData(dir_->filePath("missing.csv")));
        window.Settle();
        QCOMPARE(window.Persistent(), before);
        QCOMPARE(QString::fromStdString(window.Form().Handlers().Message()),
                 QStringLiteral("cannot open %1: no such file or directory")
                     .arg(dir_->filePath("missing.csv")));
    }

    // A read that lasts (here a pipe that stays open) goes on in the window: its
    // progress on the message line, the window at the user's service meanwhile,
    // then its data drawn; or Esc stops it.
    void aLongReadGoesOnInTheWindow_data() {
        QTest::addColumn<bool>("stop");
        QTest::newRow("to its end") << false;
        QTest::newRow("stopped by Esc") << true;
    }
    void aLongReadGoesOnInTheWindow() {
        QFETCH(bool, stop);
        const QString pipe = dir_->filePath("live.csv");
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        std::atomic<bool> finish{false};
        std::thread writer([&] {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_CLOEXEC);
            const auto write = [fd](const QByteArray& bytes) {
                return ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
            };
            (void)write("x,y\n0,0\n1,10\n");
            while (!finish) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            (void)write("2,5\n3,0\n");
            ::close(fd);
        });
        Window window;
        QVERIFY(window.Show());
        QVERIFY(window.Form().OpenData(pipe));
        QVERIFY(window.Form().Loading());
        const QString reading = QStringLiteral("Reading ") + pipe;
        QVERIFY2(QString::fromStdString(window.Form().Handlers().Message()).startsWith(reading),
                 window.Form().Handlers().Message().c_str());
        // At the user's service meanwhile.
        QVERIFY(window.ResizeClient(QSize(700, 420)));
        QVERIFY(QString::fromStdString(window.Form().Handlers().Message()).startsWith(reading));
        if (stop) {
            QTest::keyClick(&window.Form(), Qt::Key_Escape);
            QVERIFY(!window.Form().Loading());
            QCOMPARE(QString::fromStdString(window.Form().Handlers().Message()),
                     pipe + QStringLiteral(": reading stopped"));
            finish = true;
            writer.join();
            return;
        }
        finish = true;
        writer.join();
        QTRY_VERIFY_WITH_TIMEOUT(!window.Form().Loading(), 10000);
        const std::shared_ptr<const DataPlot> data = window.Form().Handlers().Data();
        QVERIFY(data != nullptr);
        QCOMPARE(data->tables.front()->rows, std::size_t{4});
        QCOMPARE(QString::fromStdString(window.Form().Handlers().Message()), QString());
        window.Settle();
        const QImage image = window.Persistent();
        // The line from (0, 0) to (1, 10) starts at the bottom left corner.
        QVERIFY(ColourNear(image, SeriesA, 0.0, image.height() - 1.0, 2));
    }

    // --follow: rows appended are drawn as they come, and the data is exactly the
    // rows written; a wheel notch makes the view stand, End follows again.
    void aFollowedFileIsDrawnAsItGrows() {
        const QString path = dir_->filePath("live.csv");
        std::string written;
        const auto append = [&](int from, int to) {
            std::string rows = written.empty() ? "x,y\n" : "";
            for (int i = from; i < to; ++i) {
                rows += std::to_string(i) + "," + std::to_string(i % 7) + ".25\n";
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            file.write(rows.data(), static_cast<qint64>(rows.size()));
            written += rows;
        };
        append(0, 10);
        Window window;
        QVERIFY(window.Show());
        DataRequest request;
        request.files = QStringList{path};
        window.Form().Follow(request);
        const auto rows = [&window] {
            const std::shared_ptr<const DataPlot> data = window.Form().Handlers().Data();
            return data && !data->tables.empty() ? data->tables.front()->rows : std::size_t{0};
        };
        QTRY_COMPARE_WITH_TIMEOUT(rows(), std::size_t{10}, 10000);
        const std::string name = QFile::encodeName(path).toStdString();
        QCOMPARE(window.Form().Handlers().MessageLine(), "Following " + name);
        append(10, 100);
        QTRY_COMPARE_WITH_TIMEOUT(rows(), std::size_t{100}, 10000);
        const std::shared_ptr<const DataPlot> data = window.Form().Handlers().Data();
        QCOMPARE(DataCsv(*data, data->xMin, data->xMax), written);
        // The default view follows: x to 99.
        window.Settle();
        QCOMPARE(window.Form().Handlers().Scene().scale.view.x1, 99.0);

        // A wheel notch: the view stands while rows come.
        PictureBox& picture = window.Picture();
        const QPoint middle(picture.width() / 2, picture.height() / 2);
        QWheelEvent wheel(QPointF(middle), QPointF(picture.mapToGlobal(middle)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&picture, &wheel);
        window.Settle();
        const PlotView stood = window.Form().Handlers().Scene().scale.view;
        QVERIFY(QString::fromStdString(window.Form().Handlers().MessageLine())
                    .startsWith(QStringLiteral("Standing")));
        append(100, 150);
        QTRY_COMPARE_WITH_TIMEOUT(rows(), std::size_t{150}, 10000);
        window.Settle();
        QCOMPARE(window.Form().Handlers().Scene().scale.view.x1, stood.x1);
        // End follows again, to the newest row.
        QTest::keyClick(&window.Form(), Qt::Key_End);
        window.Settle();
        QCOMPARE(window.Form().Handlers().MessageLine(), "Following " + name);
        QCOMPARE(window.Form().Handlers().Scene().scale.view.x1, 149.0);
    }

    // Rows that come while the left button is held are drawn when the drag
    // ends, by its release or by F5, on a cleared plot area: not over the
    // picture of the rows before.
    void rowsThatComeDuringADragAreDrawnAfterIt_data() {
        QTest::addColumn<bool>("release");
        QTest::newRow("release") << true;
        QTest::newRow("F5 while held") << false;
    }

    void rowsThatComeDuringADragAreDrawnAfterIt() {
        QFETCH(bool, release);
        const QString path = dir_->filePath("live.csv");
        int next = 0;
        const auto append = [&](int count) {
            std::string rows = next == 0 ? "t,v\n" : "";
            for (int k = 0; k < count; ++k, ++next) {
                rows += std::to_string(next) + "," + std::to_string(next * 37 % 101 - 50) + "\n";
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            file.write(rows.data(), static_cast<qint64>(rows.size()));
        };
        append(20);
        Window window;
        QVERIFY(window.Show());
        DataRequest request;
        request.files = QStringList{path};
        window.Form().Follow(request);
        const auto rows = [&window] {
            const std::shared_ptr<const DataPlot> data = window.Form().Handlers().Data();
            return data && !data->series.empty() ? data->series.front().points.Size()
                                                 : std::size_t{0};
        };
        QTRY_COMPARE_WITH_TIMEOUT(rows(), std::size_t{20}, 10000);
        window.Settle();
        PictureBox& picture = window.Picture();
        const QPoint at(picture.width() / 3, picture.height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(picture.mapToGlobal(at)),
                          Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(&picture, &press);
        append(25);
        QTRY_COMPARE_WITH_TIMEOUT(rows(), std::size_t{45}, 10000);
        if (release) {
            QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at),
                           QPointF(picture.mapToGlobal(at)), Qt::LeftButton, Qt::NoButton, {});
            QApplication::sendEvent(&picture, &up);
        } else {
            QTest::keyClick(&window.Form(), Qt::Key_F5);
        }
        window.Settle();
        Picture fresh = window.Form().CurrentPicture();
        QString reason;
        const QImage image = PictureImage(fresh, reason);
        QVERIFY2(!image.isNull(), qPrintable(reason));
        QVERIFY(image.copy(picture.geometry()) == picture.PersistentImage());
    }

private:
    std::optional<QTemporaryDir> dir_;
    QString path_;
};

QTEST_MAIN(TestWindowData)
#include "test_window_data.moc"
