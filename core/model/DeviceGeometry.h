#pragma once
// Whole-unit device geometry shared by everything that draws drawing windows and sheets: layout
// lengths become device coordinates by truncation toward zero, as the window system truncates;
// rectangles are given by their edges with the right and bottom edge outside, and a painter's
// clip box is what it may still paint.
#include <QRect>

class QPainter;

namespace device {

// Toward zero. Sizes and scales come from files: a value beyond the device range, or not a number,
// is held at the range's edge (0 for not a number) instead of making the conversion undefined.
int Trunc(double value);

// The rectangle from left to right and top to bottom, right and bottom outside it.
QRect FromLTRB(int left, int top, int right, int bottom);

// The painter's current clip box in its logical coordinates: the clip, or the whole device.
QRect ClipBox(const QPainter* dc);

} // namespace device
