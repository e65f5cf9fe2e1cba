// The window with data under a seeded stream of what a user does with it: data
// files opened (malformed ones among them), a file followed while a writer
// appends to it and rotates it, legend clicks, the crosshair and its readout,
// the wheel, keys, Plotta, the grid and resizes. After each step
// nothing has crashed, and after Home the plot area is, pixel for pixel, the
// plot area of a fresh picture of the same scene, as an export draws it.

#include <QFile>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <random>
#include <string>

#include "platform/datafile/data_files.h"
#include "platform/picture/picture_scene.h"
#include "platform/window/form1.h"

using namespace kurvix;

namespace {

// WriteOnly empties an existing file, so a second call replaces the contents. A file that cannot
// be opened is passed over without a report.
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

}  // namespace

class TestDataExerciser : public QObject {
    Q_OBJECT

private slots:
    // One row for each seed from 1 to 4; run() starts over for each with its own folder and
    // window.
    void run_data() {
        QTest::addColumn<int>("seed");
        for (int seed = 1; seed <= 4; ++seed) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        }
    }

    void run() {
        QFETCH(int, seed);
        // All choices come from this one generator, so adding, removing or reordering a draw
        // changes everything a seed does afterwards. The standard leaves the distribution's
        // algorithm open, so another standard library may give another run for the same seed.
        std::mt19937_64 random(static_cast<std::uint64_t>(seed));
        const auto between = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        QTemporaryDir dir;
        QStringList files;
        const auto add = [&](const char* name, const QByteArray& bytes) {
            Write(dir.filePath(QString::fromLatin1(name)), bytes);
            files << dir.filePath(QString::fromLatin1(name));
        };
        add("two.csv", "x,a,b\n0,1,10\n1,4,7.25\n2,,6.5\n3,8,5\n4,5,4\n5,6,3\n");
        add("dates.csv", "when,level\n2024-01-01,3\n2024-01-02T12:00Z,5\n2024-01-05,1\n");
        add("semicolons.csv", "t;v;w\n1;2,5;0\n2;-1,5;1\n3;4,0;2\n");
        add("scatter.txt", "3 1\n1 2\n2 0.5\n0 4\n");
        add("one.csv", "5\n");
        // The length is given because the bytes include NULs, at which a plain C string would end:
        // four characters of text and three raw bytes make 7.
        add("binary.dat", QByteArray("1,2\n\0\0\x01", 7));
        add("words.csv", "a,b\nc,d\n");
        add("empty.csv", "");
        add("quote.csv", "x,y\n1,\"2\n3,4\n");
        QByteArray noise;
        for (int i = 0; i < 400; ++i) {
            noise += static_cast<char>(between(1, 127));
        }
        add("noise.txt", noise);
        // Listed but not written, so that opening a file that does not exist is among the choices.
        files << dir.filePath("missing.csv");

        // A file a writer appends to, followed now and then: rows in bursts,
        // some lines cut in two writes, and now and then a rotation.
        const QString live = dir.filePath("live.csv");
        Write(live, "t,v\n0,0\n");
        // row is the number the next appended line starts with; cut is the end of a line already
        // begun in the file, to be written by the next append.
        int row = 1;
        std::string cut;
        const auto append = [&](const std::string& text) {
            QFile file(live);
            if (file.open(QIODevice::Append)) {
                file.write(text.data(), static_cast<qint64>(text.size()));
            }
        };

        Form1 form;
        DataRequest first;
        first.files = QStringList{files.front()};
        form.Handlers().SetData(ReadDataFiles(first).plot);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        PictureBox& picture = form.Picture1();
        bool held = false;
        int homes = 0;
        for (int step = 0; step < 1500; ++step) {
            const int kind = between(0, 99);
            // Up to 5 pixels beyond the plot area on every side, so that events at and past the
            // edges occur too.
            const QPoint at(between(-5, picture.width() + 5), between(-5, picture.height() + 5));
            QString what;
            if (kind < 8) {
                const QString file = files[between(0, static_cast<int>(files.size()) - 1)];
                what = QStringLiteral("open ") + QFileInfo(file).fileName();
                form.OpenData(file);
                // The test counts the button as let go here, without sending a release, so the
                // next mouse step begins with a press.
                held = false;
            } else if (kind < 20 && !form.Handlers().Legend().rows.empty()) {
                // With no legend rows, kinds 8 to 19 fall through to the mouse branch below.
                // Otherwise the click goes straight to the handler, at the middle of the chosen
                // row.
                const LegendPlace& legend = form.Handlers().Legend();
                const auto entry =
                    static_cast<std::size_t>(between(0, static_cast<int>(legend.rows.size()) - 1));
                what = QStringLiteral("legend entry %1").arg(entry);
                form.Handlers().PictureMouseDown(
                    MouseButton::Left, 0, (legend.left + legend.right) / 2.0f,
                    (legend.rows[entry].first + legend.rows[entry].second) / 2.0f);
                held = false;
            } else if (kind < 45) {
                // With no button held the event is a press; after that one in four is a release
                // and the others are moves, so a drag lasts about four events.
                const QEvent::Type type = !held                ? QEvent::MouseButtonPress
                                          : between(0, 3) == 0 ? QEvent::MouseButtonRelease
                                                               : QEvent::MouseMove;
                const Qt::MouseButton button =
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
                // Set before the event is built, because Qt's buttons() gives the state after the
                // event: left for a press or move, none for a release.
                held = type != QEvent::MouseButtonRelease;
                QMouseEvent event(type, QPointF(at), QPointF(picture.mapToGlobal(at)), button,
                                  held ? Qt::LeftButton : Qt::NoButton, {});
                QApplication::sendEvent(&picture, &event);
                what = QStringLiteral("mouse %1 at %2,%3").arg(type).arg(at.x()).arg(at.y());
            } else if (kind < 55) {
                // Qt counts the wheel in eighths of a degree, so 120 is one notch of 15 degrees.
                QWheelEvent wheel(QPointF(at), QPointF(picture.mapToGlobal(at)), QPoint(),
                                  QPoint(0, between(0, 1) == 0 ? 120 : -120), Qt::NoButton, {},
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(&picture, &wheel);
                what = QStringLiteral("wheel");
            } else if (kind < 75) {
                constexpr Qt::Key Keys[] = {Qt::Key_Home,  Qt::Key_Left, Qt::Key_Right,
                                            Qt::Key_Up,    Qt::Key_Down, Qt::Key_Plus,
                                            Qt::Key_Minus, Qt::Key_F5,   Qt::Key_G};
                // The upper bound is the last index of Keys and must change along with the list.
                const Qt::Key key = Keys[between(0, 8)];
                QTest::keyClick(&form, key);
                what = QStringLiteral("key %1").arg(key);
                if (key == Qt::Key_F5 || key == Qt::Key_G) {
                    held = false;
                }
            } else if (kind < 80) {
                form.resize(between(60, 900), between(60, 700));
                what = QStringLiteral("resize");
                held = false;
            } else if (kind < 88) {
                // The held-back end of the last line comes first, so that line is completed before
                // new rows follow.
                std::string rows = cut;
                for (int k = between(1, 40); k > 0; --k, ++row) {
                    rows += std::to_string(row) + "," + std::to_string(between(-50, 50)) + "\n";
                }
                // Now and then the last line waits for its end.
                const std::size_t keep = between(0, 2) == 0 ? rows.size() - 2 : rows.size();
                cut = rows.substr(keep);
                append(rows.substr(0, keep));
                what = QStringLiteral("append");
            } else if (kind < 90) {
                DataRequest follow;
                follow.files = QStringList{live};
                form.Follow(follow);
                what = QStringLiteral("follow");
                held = false;
            } else if (kind < 91) {
                // QFile::rename does not overwrite, so the previous rotated file has to go first.
                QFile::remove(live + ".1");
                QFile::rename(live, live + ".1");
                Write(live, "t,v\n0,0\n");
                row = 1;
                // The start of the cut line went away with the renamed file, so its end must not
                // be appended to the new one.
                cut.clear();
                what = QStringLiteral("rotate");
            } else {
                // Kinds 91 to 99 send nothing and also skip the comparison below.
                continue;
            }
            QCoreApplication::processEvents();
            // Home with no button held: the plot area as a fresh picture draws it.
            if (!held && between(0, 5) == 0 && form.Handlers().CanExplore()) {
                QTest::keyClick(&form, Qt::Key_Home);
                QCoreApplication::processEvents();
                if (form.Handlers().Plotted() && picture.width() > 0 && picture.height() > 0) {
                    Picture fresh = form.CurrentPicture();
                    // The persistent image compared below holds the curves without the grid, so
                    // the fresh picture must leave it out.
                    fresh.scene.gridOn = false;
                    QString reason;
                    const QImage image = PictureImage(fresh, reason);
                    QVERIFY2(!image.isNull(), qPrintable(reason));
                    // The fresh image is larger than the plot area; cutting it to the picture's
                    // geometry gives both sides the same size, without which QImage's comparison
                    // fails.
                    const QImage area = image.copy(picture.geometry());
                    QVERIFY2(area == picture.PersistentImage(),
                             qPrintable(QStringLiteral("step %1, after %2: the plot area after "
                                                       "Home is not a fresh picture's")
                                            .arg(step)
                                            .arg(what)));
                    ++homes;
                }
            }
        }
        if (held) {
            QTest::mouseRelease(&picture, Qt::LeftButton);
        }
        // Comparisons depend on chance and on a plot being shown, so a run that made 20 or fewer
        // fails instead of passing with little checked.
        QVERIFY2(homes > 20, qPrintable(QStringLiteral("only %1 pictures compared").arg(homes)));
    }
};

QTEST_MAIN(TestDataExerciser)
#include "test_data_exerciser.moc"
