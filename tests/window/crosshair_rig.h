#pragma once

// A drag in the plot area of the real window: what the area shows before it, the
// pointer's path, and the coordinate readout in the caption.

#include <QList>
#include <QLocale>
#include <QPoint>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <cmath>
#include <string>

#include "window_driver.h"

namespace window_test {

// What the plot area shows before the drag.
enum class Setup { Empty, EmptyGridOn, Plotted, PlottedGridOn, PlottedGridOnOff };

}  // namespace window_test

Q_DECLARE_METATYPE(window_test::Setup)

namespace window_test {

inline void AddSetupRows() {
    QTest::addColumn<Setup>("setup");
    QTest::newRow("before any plot") << Setup::Empty;
    QTest::newRow("grid on before any plot") << Setup::EmptyGridOn;
    QTest::newRow("after a plot") << Setup::Plotted;
    QTest::newRow("after a plot, grid on") << Setup::PlottedGridOn;
    QTest::newRow("after a plot, grid on and off") << Setup::PlottedGridOnOff;
}

// Puts the window into the state of before the drag, with its plot area at the
// default 451 x 256 pixels.
inline void Prepare(Window& window, Setup setup) {
    switch (setup) {
        case Setup::Empty:
            break;
        case Setup::EmptyGridOn:
            window.ToggleGrid();
            break;
        case Setup::Plotted:
            window.Plot();
            break;
        case Setup::PlottedGridOn:
            window.Plot();
            window.ToggleGrid();
            break;
        case Setup::PlottedGridOnOff:
            window.Plot();
            window.ToggleGrid();
            window.ToggleGrid();
            break;
    }
    QCOMPARE(window.PlotRect().size(), QSize(451, 256));
}

struct Readout {
    bool ok = false;
    double x = 0.0;
    double y = 0.0;
};

// "X: <x>  Y: <y>" back to the two numbers, in the user's locale.
inline Readout ParseCaption(const std::string& caption) {
    static const QRegularExpression pattern(QStringLiteral("^X: (\\S+)  Y: (\\S+)$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromStdString(caption));
    Readout readout;
    if (!match.hasMatch()) {
        return readout;
    }
    bool xOk = false;
    bool yOk = false;
    readout.x = QLocale().toDouble(match.captured(1), &xOk);
    readout.y = QLocale().toDouble(match.captured(2), &yOk);
    readout.ok = xOk && yOk;
    return readout;
}

// At most seven decimals and no trailing zero among them.
inline bool IsReadoutNumber(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^-?\\d+(\\.\\d{0,6}[1-9])?$"));
    return pattern.match(text).hasMatch();
}

// The caption for the pointer at `at` in the area's current coordinates.
inline void VerifyCaptionFor(Window& window, QPoint at) {
    const Scale scale = Scale::Of(window.Picture());
    const QSize size = window.PlotRect().size();
    const double x = scale.UserX(at.x(), size.width());
    const double y = scale.UserY(at.y(), size.height());
    const std::string caption = window.Caption();
    const Readout readout = ParseCaption(caption);
    QVERIFY2(readout.ok, caption.c_str());
    // The scale as reported is rounded to 32-bit floats, and the readout to seven
    // decimals: far below a pixel either way.
    const auto close = [](double a, double b, double origin, double extent) {
        return std::fabs(a - b) <= 2e-7 * (std::fabs(origin) + std::fabs(extent)) + 1e-7;
    };
    QVERIFY2(close(readout.x, x, scale.left, scale.width) &&
                 close(readout.y, y, scale.top, scale.height),
             qPrintable(QStringLiteral("\"%1\" for the pointer at %2, which is (%3, %4)")
                            .arg(QString::fromStdString(caption), Describe(at))
                            .arg(x, 0, 'g', 10)
                            .arg(y, 0, 'g', 10)));
    const QStringList parts = QString::fromStdString(caption).split(QLatin1Char(' '));
    QCOMPARE(parts.size(), 5);  // "X:", x, "", "Y:", y
    QVERIFY2(IsReadoutNumber(parts[1]) && IsReadoutNumber(parts[4]), caption.c_str());
}

}  // namespace window_test
