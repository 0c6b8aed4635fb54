#pragma once
// Status words and fixed numbers shared by the whole geometry library.
#include <cstdint>

// Every geometry status is a 32-bit signed value, whatever the platform's `long` is.
using GeoStatus = std::int32_t;

enum : GeoStatus {
    GEO_OK = 0,
    GEO_NOT_AVAILABLE = -1,     // not handled, or nothing computable
    GEO_NO_MEMORY = 2,
    GEO_CANCELLED = 13,
    GEO_NO_RESULT = 14,         // no (further) result; from an iterative solver: this seed gave none
    GEO_BAD_ARGUMENT = 2100,
    GEO_TOO_MANY = 2101,        // too many knots or control points
    GEO_BAD_NURBS = 2102,       // invalid knot vector or NURBS data
    GEO_VANISHING = 2103,       // a derivative, length or denominator vanishes
    GEO_DEGENERATE = 2104,      // degenerate input or singular system
    GEO_OFFSET_LIMIT = 2105,    // an offset would cross the curvature limit
};

// The library's turn constants are these literals, not full-precision pi, so that angles
// compare the same way everywhere.
inline constexpr double GEO_TWO_PI = 6.2831853071796;
inline constexpr double GEO_PI = 3.1415926535898;
// A magnitude standing for an unbounded or missing value.
inline constexpr double GEO_INFINITE = 1e30;
