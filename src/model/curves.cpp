/*
 * Evaluates three closed-form curves of x and picks one by number, answering NaN rather than
 * failing where there is no value.
 */
#include "model/curves.h"

#include <cmath>
#include <limits>

namespace kurvix {

double Curve1(double x) {
    return std::pow(x, 2.0) * std::exp(0.002 * x) + std::sin(6.0 * x);
}

double Curve2(double x) {
    // Without fabs a negative x would give NaN, since 2.2 is not a whole exponent.
    return std::pow(std::fabs(x), 2.2) * std::exp(0.002 * x) +
           std::cos(2.0 * x) * std::sin(1.12 * x);
}

double Curve3(double x) {
    if (x < 0.0) {
        // The power of a negative base with exponent 1.05 is not real.
        return std::numeric_limits<double>::quiet_NaN();
    }
    // The exponential falls from 1 at x = 0, so the result starts at 10 and stays within 0 to 10.
    return 5.0 * std::cos(25.0 * x) * std::exp(-std::pow(x, 1.05)) + 5.0;
}

double CurveValue(int curveNumber, double x) {
    switch (curveNumber) {
        case 1:
            return Curve1(x);
        case 2:
            return Curve2(x);
        case 3:
            return Curve3(x);
        default:
            return std::numeric_limits<double>::quiet_NaN();
    }
}

}  // namespace kurvix
