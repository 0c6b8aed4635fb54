#pragma once
// The knot vector of a spline: one period of non-decreasing knots plus the length of the parameter
// interval they cover, and the curve's degree. Any knot index outside the stored ones follows by
// periodic extension, Knot(i + n) = Knot(i) + interval, so Knot(n) is the (unstored) end knot.
//
// A vector is clamped when p < n and t[0] = t[p] (the first knot has multiplicity p + 1); any other
// vector is periodic with the interval as its period.
#include "geometry/CRealArray.h"

class CKnots : public CRealArray {
public:
    // Stored knots at most; a longer vector is refused.
    static constexpr int kMaxKnots = 1640;

    CKnots() = default;
    // count knots, all 0. 2102 when count is negative or over the limit, or the degree is outside
    // 1 ... 9 (the vector is then left empty).
    CKnots(int degree, int count, GeoStatus& status);
    CKnots(const CKnots& other) = default;
    CKnots& operator=(const CKnots& other) = default;
    ~CKnots() override;

    int Degree() const { return m_nDegree; }
    int Order() const { return m_nDegree + 1; }
    void SetDegree(int degree) { m_nDegree = degree; }
    double Interval() const { return m_dInterval; }
    void SetInterval(double interval) { m_dInterval = interval; }
    // n + p + 1 for a clamped vector, n for a periodic one.
    int KnotCount() const;
    // The i-th knot of the periodic extension; 0 for an empty vector.
    double Knot(int i) const;
    // i = n sets the end knot (the interval becomes x - t[0]); any other index sets that knot.
    void Set(int i, double x);
    // 0 for a clamped vector, else the interval.
    double Period() const;
    bool Clamped() const;
    // The span found last by a span search (the stored count - 1 on a new vector).
    int CurrentSpan() const { return m_nCurrentSpan; }

    // Knots keep their order: they are never sorted.
    void Sort() override {}

private:
    int m_nDegree = 0;
    int m_nCurrentSpan = 0;
    double m_dInterval = 0.0;
};
