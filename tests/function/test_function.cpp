// Functions of x as the user writes them: values against the formulas written
// here, names, and a table of bad expressions with their messages and places.

#include <QtTest>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "function/function.h"

using namespace kurvix;

// Qt Test runs each _data slot first and then the slot of the same name once per row. QFETCH looks
// a column up by its name and type, so both must match the addColumn calls, and each row must
// stream its values in column order.
class TestFunction : public QObject {
    Q_OBJECT

private slots:
    void values_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("sin") << "sin(x)" << "sin(x)" << 0.5 << std::sin(0.5);
        QTest::newRow("** is a power") << "x**2 + 1" << "x**2 + 1" << 3.0 << 10.0;
        QTest::newRow("^ too") << "2^x" << "2^x" << 10.0 << 1024.0;
        QTest::newRow("pi and e") << "pi*e" << "pi*e" << 0.0 << std::numbers::pi * std::numbers::e;
        // The text before a single = becomes the name. At x = 2 the exponent is -2/4 = -0.5.
        QTest::newRow("a name") << "damped = sin(x)*exp(-x/4)" << "damped" << 2.0
                                << std::sin(2.0) * std::exp(-0.5);
        // Splitting at the first = would break this row: the comparison must stay whole, keep its
        // full text as name and yield 1 when true.
        QTest::newRow("== is no name") << "x==1" << "x==1" << 1.0 << 1.0;
        // Dividing by zero is no parse error; 1/0 evaluates to positive infinity.
        QTest::newRow("a pole") << "1/(x-2)" << "1/(x-2)" << 2.0
                                << std::numeric_limits<double>::infinity();
    }
    void values() {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(double, x);
        QFETCH(double, y);
        std::string error;
        const std::optional<Function> function = Function::Parse(text.toStdString(), error);
        QVERIFY2(function.has_value(), error.c_str());
        QCOMPARE(QString::fromStdString(function->Name()), name);
        // In bulk: the same y at every place of the array.
        const std::vector<double> xs(5, x);
        // No row expects 0, so a place that Evaluate leaves unwritten fails the comparison.
        std::vector<double> ys(5, 0.0);
        function->Evaluate(xs, ys);
        for (const double value : ys) {
            QCOMPARE(value, y);
        }
    }

    void badExpressions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Positions count from 1, and an error at the end points one past it: five characters give
        // 6.
        QTest::newRow("missing parenthesis")
            << "sin(x" << "function 'sin(x': missing parenthesis at position 6";
        QTest::newRow("unknown name")
            << "2*sinx(x)"
            << "function '2*sinx(x)': unexpected token \"sinx\" at position 3";
        QTest::newRow("empty") << "" << "function '': empty";
        QTest::newRow("blank after a name") << "f = " << "function 'f = ': empty";
        QTest::newRow("ends early")
            << "x +" << "function 'x +': unexpected end of expression at position 4";
        // The place refers to the typed text, where y is the eighth character; counting ** as one
        // character would give 7.
        QTest::newRow("place after **")
            << "x**2 + y"
            << "function 'x**2 + y': unexpected token \"y\" at position 8";
        // One character over the limit. The message quotes only the first 60 and an ellipsis.
        QTest::newRow("too long") << QString(10001, QLatin1Char('x'))
                                  << QStringLiteral("function '%1…': longer than 10000 characters")
                                         .arg(QString(60, QLatin1Char('x')));
    }
    void badExpressions() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        std::string error;
        QVERIFY(!Function::Parse(text.toStdString(), error).has_value());
        QCOMPARE(QString::fromStdString(error), message);
    }
};

QTEST_APPLESS_MAIN(TestFunction)
#include "test_function.moc"
