// A seeded random-event exerciser on the real window: menu commands, resizes,
// mouse presses, moves and releases with any buttons anywhere, repaints and
// exposes, with the window's invariants checked after every event.
//
// Replay a failure with the seed and step it prints:
//   KURVIX_EXERCISER_SEED=<seed> KURVIX_EXERCISER_STEPS=<step + 1> test_exerciser

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTest>
#include <cstdint>
#include <deque>

#include "test_exerciser.h"

namespace {

constexpr std::uint64_t DefaultSeed = 1;
constexpr int DefaultSteps = 5000;
// How many of the last steps a failure report lists.
constexpr std::size_t HistoryLength = 24;

// An unset variable reads as an empty string, which does not parse, so it falls back to the
// default just as text or a negative number does.
std::uint64_t SeedFromEnvironment() {
    bool ok = false;
    const std::uint64_t seed = qEnvironmentVariable("KURVIX_EXERCISER_SEED").toULongLong(&ok);
    return ok ? seed : DefaultSeed;
}

// Zero is accepted and runs the check at the start alone; a negative count gives the default.
int StepsFromEnvironment() {
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("KURVIX_EXERCISER_STEPS", &ok);
    return ok && steps >= 0 ? steps : DefaultSteps;
}

}  // namespace

using kurvix::Form1;
using kurvix::reliability::Exerciser;

class TestExerciser : public QObject {
    Q_OBJECT

private slots:
    // Steps may hide the only window, and Qt could take that for the last window closing and quit.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void randomEvents();
};

void TestExerciser::randomEvents() {
    const std::uint64_t seed = SeedFromEnvironment();
    const int steps = StepsFromEnvironment();
    qInfo("seed %llu, %d steps", static_cast<unsigned long long>(seed), steps);

    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    Exerciser exerciser(form, seed);
    std::deque<QString> history;
    // Checked once before any step, so that a fault already there at the start is not blamed on
    // the first event.
    QString problem = exerciser.Check();
    QVERIFY2(problem.isEmpty(),
             qPrintable(QStringLiteral("seed %1, at start: %2").arg(seed).arg(problem)));
    QElapsedTimer clock;
    clock.start();
    for (int step = 0; step < steps; ++step) {
        // The step is taken while its history line is built, and the line is stored before the
        // check, so a failing step is the last one listed.
        history.push_back(QStringLiteral("%1: %2").arg(step).arg(exerciser.Step()));
        if (history.size() > HistoryLength) {
            history.pop_front();
        }
        problem = exerciser.Check();
        if (!problem.isEmpty()) {
            // Steps count from 0, so a failure at step 41 needs 42 steps to come round again; the
            // replay line therefore prints step + 1.
            QStringList report;
            report
                << QStringLiteral("seed %1, step %2: %3").arg(seed).arg(step).arg(problem)
                << QStringLiteral(
                       "replay: KURVIX_EXERCISER_SEED=%1 KURVIX_EXERCISER_STEPS=%2 test_exerciser")
                       .arg(seed)
                       .arg(step + 1)
                << QStringLiteral("last steps:");
            for (const QString& line : history) {
                report << QStringLiteral("  ") + line;
            }
            // QFAIL returns from the function, so the timing and summary below appear just for
            // runs that pass.
            QFAIL(qPrintable(report.join(QLatin1Char('\n'))));
        }
    }
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    qInfo("seed %llu: %d events checked in %.1f s, %.0f events/s",
          static_cast<unsigned long long>(seed), steps, seconds,
          seconds > 0.0 ? steps / seconds : 0.0);
    qInfo("%s", qPrintable(exerciser.Summary()));
}

QTEST_MAIN(TestExerciser)
#include "test_exerciser.moc"
