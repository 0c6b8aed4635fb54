#pragma once
// f(t) = a0 + a1 cos t + b1 sin t + a2 cos 2t + b2 sin 2t: what a quadratic condition on the points
// of an ellipse becomes along its angle (the equation of another conic, the foot of a normal). It
// has at most four roots and four turning points in a turn, and its roots are found by isolating
// them between its turning points, so none is lost to scaling or to a nearby double root.
#include <vector>

struct TrigQuadratic {
    double a0 = 0.0;
    double a1 = 0.0;
    double b1 = 0.0;
    double a2 = 0.0;
    double b2 = 0.0;

    double Value(double t) const;
    double Slope(double t) const;
    // The roots in [0, 2 pi) where f changes sign, and the turning points with no such root on
    // either side (where f may touch zero). A function with no turning point gives neither.
    void Roots(std::vector<double>& crossings, std::vector<double>& touches) const;
};
