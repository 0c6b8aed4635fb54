#include "geometry/ScalarSolvers.h"

#include <cmath>

GeoStatus SolveQuadratic(double a, double b, double c, double& r1, double& r2)
{
    const double d = b * b - a * c;
    if (!(d >= 0.0))
        return GEO_NO_RESULT;
    const double s = std::sqrt(d);
    const double q = b > 0.0 ? -b - s : s - b;
    if (q == 0.0) {
        // b = 0 and a c = 0: either the double root 0 of a x^2 = 0, or no single answer.
        if (a == 0.0)
            return GEO_NO_RESULT;
        r1 = r2 = 0.0;
        return GEO_OK;
    }
    if (std::fabs(a) >= std::fabs(q) * 1e-15) {
        r2 = q / a;
        r1 = c / q;
        return GEO_OK;
    }
    if (std::fabs(b) < std::fabs(c) * 1e-15)
        return GEO_NO_RESULT;
    r1 = r2 = -c / (2.0 * b);
    return GEO_OK;
}

GeoStatus SolveTrigEquation1(double a, double b, double c, int& n, double& t1, double& t2)
{
    n = 0;
    const double r = std::hypot(a, b);
    if (r <= 1e-9)
        return GEO_NOT_AVAILABLE;
    const double phi = std::atan2(b, a);
    t1 = phi;
    const double k = -c / r;
    if (std::fabs(k) > 1.000000001)
        return GEO_OK;
    if (k > 0.999999999) {
        n = 1;
    } else if (k < -0.999999999) {
        t1 = phi + GEO_PI;
        n = 1;
    } else {
        const double alpha = std::acos(k);
        t1 = phi - alpha;
        t2 = phi + alpha;
        n = 2;
    }
    return GEO_OK;
}
