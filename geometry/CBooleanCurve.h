#pragma once
// One curve of the boolean graph: the wrapped curve (owned), its box grown by the engine's tolerance
// so that touching curves overlap, and the parameters where other curves cross it that are still
// waiting to be cut.
#include <cstdint>

#include "geometry/CExtents.h"
#include "geometry/CGeoObject.h"
#include "geometry/CRealArray.h"
#include "geometry/GeoDefs.h"

class CCurve;
class CRay;

// How a recorded crossing cuts a curve of a path.
enum BOOLEAN_CUT : int {
    CUT_NONE = 0,        // at the start of the path's first curve: nothing to cut
    CUT_AT_START = 1,    // the new piece starts with this curve
    CUT_AFTER = 2,       // the new piece starts after this curve
    CUT_INSIDE = 3,      // the curve was cut in two; the new piece starts with the second half
    CUT_ROTATED = 4,     // a closed single curve was opened at the crossing
};

class CBooleanCurve : public CGeoObject {
public:
    CBooleanCurve() = default;
    // Takes the curve over; its box is computed at once and grown by tolerance.
    CBooleanCurve(CCurve* curve, double tolerance, std::int64_t id);
    CBooleanCurve(const CBooleanCurve&) = delete;
    CBooleanCurve& operator=(const CBooleanCurve&) = delete;
    ~CBooleanCurve() override;

    CCurve* Curve() const { return m_pCurve; }
    // Hands the curve out; the wrapper no longer deletes it.
    CCurve* Release();
    std::int64_t ID() const { return m_nID; }
    double Start() const;
    double End() const;
    int Type() const;
    CExtents& Extents() { return m_cExtents; }
    const CExtents& Extents() const { return m_cExtents; }
    CRealArray& Parameters() { return m_cParameters; }

    // Records t unless a recorded parameter already snaps to it.
    GeoStatus UpdateIntersections(double t, double tolerance);
    // Moves the recorded parameters into [start, end] by whole periods (after the domain rotated).
    void UpdateIntersections();
    // Cuts at the largest recorded parameter; see BOOLEAN_CUT. 14 when no parameter is left.
    GeoStatus Split(int index, int last, double tolerance, int& kind, CBooleanCurve*& piece, int& pathClosed);
    // A ray from a random point of the curve, turned left of the tangent.
    GeoStatus CastRay(CRay& ray);
    GeoStatus RandomPoint(C3Point& point);
    // Recomputes the box from the curve, grown by margin.
    GeoStatus UpdateExtents(double margin);

private:
    // Whether the crossing at t is the curve's end at parameter end, in parameter and in space.
    bool AtEnd(double t, double end, double tolerance) const;
    GeoStatus GetNewCurve(double t, int index, int last, int& kind, CBooleanCurve*& piece, int& pathClosed,
                          double tolerance);

    CCurve* m_pCurve = nullptr;
    CExtents m_cExtents;
    CRealArray m_cParameters;
    std::int64_t m_nID = 0;
};
