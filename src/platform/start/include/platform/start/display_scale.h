#pragma once

namespace kurvix {

// Settles the display scale before the application starts, so that a device pixel
// ratio is always a whole number.
//
// Qt's painter scales only by ratios above 1 and places widgets at fractional
// device positions otherwise: at 75 % a widget paints unscaled into a window three
// quarters its size, and at 150 % the plot area's pixels straddle the screen's.
// Kurvix lays out and writes in twips, which follow the logical resolution, so a
// fractional QT_SCALE_FACTOR f is split into a whole factor n (at least 1) and a
// logical resolution f / n times the usual: the window, its text and the plot
// area come out at the asked size with one layer pixel on one screen pixel. Scale
// factors that Qt derives from the screen are rounded to whole numbers for the
// same reason, unless the user chose a rounding policy.
void AdoptDisplayScale();

}  // namespace kurvix
