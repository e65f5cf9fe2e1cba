#pragma once

namespace kurvix {

// The three built-in curves. Pure functions of x.
double Curve1(double x);
double Curve2(double x);
// Defined for x >= 0; returns a quiet NaN for x < 0.
double Curve3(double x);

// Curve k (1, 2 or 3); NaN for any other k.
double CurveValue(int curveNumber, double x);

}  // namespace kurvix
