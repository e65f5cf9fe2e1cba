#pragma once

namespace kurvix::raster {

// The rules a pen follows in the window's raster and on a painter (SVG, PDF, a
// printer) alike, written once.

// Plot coordinates arrive as 32-bit floats, so a position meant to lie exactly on
// a pixel boundary (a mouse position mapped back, a grid line at a whole pixel)
// can come back a few 1e-4 px short of it, in the pixel before: within this, it
// is the boundary. On the right and bottom edges that puts it just outside the
// area, where the edges' own positions lie.
inline constexpr double BoundaryTolerance = 1.0 / 1024.0;
double SnapToBoundary(double pixels);

// How far in from a pixel position the centre of a pen this many pixels wide
// lies: half a pixel for an odd width, so that a line at a whole position covers
// exactly that pixel, none for an even one.
double PenCentreOffset(int width);

// Only a one-pixel pen draws dotted, as with the Windows pens.
bool DrawsDotted(bool dottedStyle, int width);

// The dots of a dotted pen: one on, two off, each `dotLength` pixels long, counted
// from the line's first end.
inline constexpr int DotsOn = 1;
inline constexpr int DotsOff = 2;
bool DotOn(int step, int dotLength);

}  // namespace kurvix::raster
