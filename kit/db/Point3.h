#pragma once
// A point or vector in drawing coordinates.

namespace kit {

struct Point3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    friend bool operator==(const Point3&, const Point3&) = default;
};

} // namespace kit
