#pragma once
// Steps a polynomial of homogeneous points (x, y, z, w) along equal parameter steps by additions
// only: from order + 1 samples taken at equal steps, every further sample follows from the table of
// forward differences. Linearisation and intercept probing of splines walk their spans with it.
#include "geometry/CKnots.h"

class ForwardDifferences {
public:
    static constexpr int kMaxOrder = CKnots::kMaxDegree;

    // samples[0 ... order] are the values at the first order + 1 steps; afterwards Value() is the
    // last of them and each Step() moves on by one step.
    void Start(const double (*samples)[4], int order);
    void Step();
    const double* Value() const { return m_table[0]; }

private:
    double m_table[kMaxOrder + 1][4] = {};
    int m_nOrder = 0;
};
