#pragma once
// Random cubic NURBS curves for the speed cases and for the record of their intersections that
// the tests compare with: the same curves on every run and every machine.
#include <memory>
#include <string>
#include <vector>

#include "geometry/CNURBS.h"

namespace geotesting {

// count cubics of 4 to 8 control points in the square [0, 100]^2 with uniform clamped knots.
std::vector<std::unique_ptr<CNURBS>> RandomCubics(int count);

// One line for the intersections of two curves (tolerance 1e-9, no coincident stretches): the
// status, the number of intersections and the parameters on each curve, written so that they
// read back exactly.
std::string IntersectionLine(CCurve* first, CCurve* second);

} // namespace geotesting
