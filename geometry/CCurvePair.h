#pragma once
// Two curves to intersect, held under roles chosen by their types: lines, elliptic arcs and
// composite curves get closed-form or structured algorithms (their kinds derive from this class),
// any other combination a seeded numerical search. Results are two parameter lists whose i-th
// entries describe one intersection; the lists are never sorted apart from each other.
#include <vector>

#include "geometry/C3Vector.h"
#include "geometry/CurveProximity.h"
#include "geometry/GeoDefs.h"

class CCurve;
class CEllipArc;
class CRealArray;
class SpanPolynomials;

class CCurvePair {
public:
    CCurvePair() = default;
    CCurvePair(CCurve* first, CCurve* second, int swapped);
    CCurvePair(const CCurvePair&) = default;
    CCurvePair& operator=(const CCurvePair&) = default;
    virtual ~CCurvePair();

    // A fillet of the given radius between the end of the first curve and the start of the second,
    // within the last fraction a of the first and the first fraction b of the second.
    virtual GeoStatus RoundCorner(double a, double b, double& radius, double& t1, double& t2);
    virtual GeoStatus Intersect(CRealArray& params1, CRealArray& params2, double tolerance);
    virtual GeoStatus ProjIntersect(const C3Vector& direction, CRealArray& params1, CRealArray& params2,
                                    double tolerance);

    // One intersection from a pair of seeds; 14 when the search gives none.
    GeoStatus IntersectSeed(double seed1, double seed2, double& t1, double& t2, double tolerance);
    // 1 in duplicates when three random points of the second curve lie within tolerance of the first.
    GeoStatus AreDuplicates(double tolerance, int& duplicates);

    int Swapped() const { return m_bSwapped; }
    // With it set, overlapping stretches are reported and domain tests use the caller's tolerance.
    void SetCalcCoincidident(int calc) { m_bCalcCoincident = calc; }
    int CalcCoincident() const { return m_bCalcCoincident; }

    // Records (t1, t2) in the caller's order unless either value is already listed within 1e-6
    // (on a closed periodic curve, or a whole period away).
    GeoStatus Record(CRealArray& params1, CRealArray& params2, double t1, double t2) const;
    // Appends (t1, t2) in the caller's order without the duplicate check.
    GeoStatus Append(CRealArray& params1, CRealArray& params2, double t1, double t2) const;

protected:
    // Intersect's seeded search; the working lists it makes may throw std::bad_alloc.
    GeoStatus SeededIntersect(CRealArray& params1, CRealArray& params2, double tolerance);
    // The same, evaluating the curves through their span polynomials where given.
    GeoStatus IntersectSeed(double seed1, double seed2, double& t1, double& t2, double tolerance,
                            const SpanPolynomials* form1, const SpanPolynomials* form2);
    // The boxes of parameters where the curves may come within the tolerance; false (the search
    // unbounded) without both forms or when the boxes cannot be found.
    bool NearBoxes(const SpanPolynomials* form1, const SpanPolynomials* form2, double tolerance,
                   std::vector<CurveProximity::Box>& boxes) const;

    CCurve* m_pFirst = nullptr;
    CCurve* m_pSecond = nullptr;
    int m_bSwapped = 0;
    int m_bCalcCoincident = 0;
};

// Makes the pair kind for two curves (the caller deletes it); with allowSwap the curves may be held
// in exchanged order. 2 when memory runs out.
GeoStatus GetCurvePair(CCurve* c1, CCurve* c2, int allowSwap, CCurvePair*& pair);
// All intersections, the touching ends of curves other than segments included.
GeoStatus Intersect(CCurve* c1, CCurve* c2, CRealArray& params1, CRealArray& params2, double tolerance,
                    int calcCoincident);
// One intersection from two seeds (tolerance at least 1e-9).
GeoStatus Intersect(CCurve* c1, CCurve* c2, double seed1, double seed2, double& t1, double& t2, double tolerance);
GeoStatus ProjIntersect(CCurve* c1, CCurve* c2, const C3Vector& direction, CRealArray& params1,
                        CRealArray& params2, double tolerance);
GeoStatus AreDuplicates(CCurve* c1, CCurve* c2, double tolerance, int& duplicates);
// The fillet of the given radius (less where the curves leave no room) between the end of c1 and
// the start of c2, within the last fraction a of c1 and the first fraction b of c2: on success c1
// ends and c2 starts where the fillet arc (handed to the caller) touches them. On failure neither
// curve changes. 14 for a gap.
GeoStatus RoundCorner(CCurve* c1, double a, CCurve* c2, double b, double radius, CEllipArc*& arc);
// 1 when c2 at t2 turns left of c1 at t1, else -1 (0 after a failed evaluation).
GeoStatus RelativeDirection(CCurve& c1, CCurve& c2, double t1, double t2, int& direction);
// Sorts intersection pairs by the first parameter, keeping each pair together.
void SortIntersections(CRealArray& params1, CRealArray& params2);
