#pragma once
// Least-squares fits of a map taking n points onto n others, in the XY plane.
#include "geometry/CAffine.h"

// Rotation with uniform scale and translation. status receives the solver's Factor status, then
// its Solve status; result and *rms (when given) are set only when both are 0.
void OrthogonalNPt(int n, const C3Point* from, const C3Point* to, CAffine& result, double* rms, GeoStatus& status);
// General affine map; as OrthogonalNPt otherwise.
void AffineNPt(int n, const C3Point* from, const C3Point* to, CAffine& result, double* rms, GeoStatus& status);
