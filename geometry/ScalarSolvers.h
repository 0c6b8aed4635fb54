#pragma once
// Closed-form scalar equations.
#include "geometry/GeoDefs.h"

// Real roots of a x^2 + 2 b x + c = 0 (note the 2 on b). 14 without a real root, or when every x
// or no x solves it (a = b = 0).
GeoStatus SolveQuadratic(double a, double b, double c, double& r1, double& r2);
// Solutions of a cos t + b sin t + c = 0, n of them (0, 1 or 2), not reduced to any interval;
// -1 when a and b both vanish.
GeoStatus SolveTrigEquation1(double a, double b, double c, int& n, double& t1, double& t2);
