#include "geometry/TrigQuadratic.h"

#include <algorithm>
#include <cmath>

#include "geometry/GeoDefs.h"

double TrigQuadratic::Value(double t) const
{
    return a0 + a1 * std::cos(t) + b1 * std::sin(t) + a2 * std::cos(2.0 * t) + b2 * std::sin(2.0 * t);
}

double TrigQuadratic::Slope(double t) const
{
    return -a1 * std::sin(t) + b1 * std::cos(t) - 2.0 * a2 * std::sin(2.0 * t) + 2.0 * b2 * std::cos(2.0 * t);
}

namespace {
// A sign change of f on [lo, hi] narrowed to the last bits.
template <class F>
double Bisect(const F& f, double lo, double hi)
{
    const bool lowNegative = f(lo) < 0.0;
    for (int i = 0; i < 200 && hi - lo > 1e-15 * std::max(1.0, std::fabs(lo)); ++i) {
        const double mid = (lo + hi) / 2.0;
        if ((f(mid) < 0.0) == lowNegative)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2.0;
}
} // namespace

void TrigQuadratic::Roots(std::vector<double>& crossings, std::vector<double>& touches) const
{
    crossings.clear();
    touches.clear();
    const auto value = [this](double t) { return Value(t); };
    const auto slope = [this](double t) { return Slope(t); };
    // The slope is a trigonometric quadratic too: its four roots at most lie far enough apart to
    // be told apart by this sampling but in nearly degenerate cases.
    const int samples = 96;
    const double step = GEO_TWO_PI / samples;
    std::vector<double> turns;
    double previous = slope(0.0);
    for (int i = 1; i <= samples; ++i) {
        const double t = i * step;
        const double current = slope(t);
        if (previous == 0.0)
            turns.push_back(t - step);
        else if (current != 0.0 && (previous < 0.0) != (current < 0.0))
            turns.push_back(Bisect(slope, t - step, t));
        previous = current;
    }
    const int n = static_cast<int>(turns.size());
    std::vector<bool> crossingAfter(n, false);
    for (int i = 0; i < n; ++i) {
        const double lo = turns[i];
        const double hi = i + 1 < n ? turns[i + 1] : turns[0] + GEO_TWO_PI;
        const double a = value(lo);
        const double b = value(hi);
        if ((a < 0.0 && b > 0.0) || (a > 0.0 && b < 0.0)) {
            crossings.push_back(std::fmod(Bisect(value, lo, hi), GEO_TWO_PI));
            crossingAfter[i] = true;
        }
    }
    for (int i = 0; i < n; ++i)
        if (!crossingAfter[i] && !crossingAfter[(i + n - 1) % n])
            touches.push_back(turns[i]);
}
