#pragma once
// A chain of curves joined end to end. The composite owns a copy of each segment (in a CPath,
// whose closed flag is the composite's) and the breakpoints: for every segment after the first,
// the composite parameter at which it starts. Segment i covers [first_i, last_i] with first_0 =
// Start, first_i = breakpoint i - 1, last_i = breakpoint i (End for the last segment); a
// composite parameter x on segment i is the segment parameter Start_i + (x - first_i).
#include "geometry/CCurve.h"
#include "geometry/CPath.h"
#include "geometry/CRealArray.h"

class CCompositeCurve : public CCurve {
public:
    CCompositeCurve() = default;
    // Appends clones of the path's curves first ... last through Add: the curve at path index 0
    // from the path's start trim, every other over its whole domain. status is the first failing
    // Add's (appending stops there).
    CCompositeCurve(const CPath* path, int first, int last, GeoStatus& status);
    // Deep copies: segments cloned (a failed clone leaves the copy without segments).
    CCompositeCurve(const CCompositeCurve& other);
    CCompositeCurve& operator=(const CCompositeCurve& other);
    ~CCompositeCurve() override;

    // None when memory runs out.
    CCurve* Clone() const override;
    double Start() const override { return m_dStart; }
    double End() const override { return m_dEnd; }
    // The domain length for a closed composite; an open one is not periodic.
    double Period() const override;
    GeoStatus Evaluate(double x, int n, C3Point* derivatives) const override;
    GeoStatus Evaluate(double x, C3Point& point, C3Point& derivative) const override;
    GeoStatus Evaluate(double x, C3Point& point) const override;
    using CCurve::Evaluate;
    CURVETYPE Type() const override { return TYPE_COMPOSITE; }
    // The segments' boxes.
    GeoStatus UpdateExtents(int tight, int skipStart, CExtents& box, CAffine* transform) override;
    // The nearest point over all segments; 14 when no segment gave one (distance 1e30).
    GeoStatus PullBack(C3Point point, C3Point& nearest, double& t, double& distance, double tolerance,
                       double avoid) const override;
    using CCurve::PullBack;
    using CCurve::HitTest;
    int HitTest(const C3Point& point, const C3Vector& direction, double tolerance, double& t) override;
    // The closed flag of the chain.
    int Closed() const override;
    GeoStatus Transform(CTransform& transform) override;
    GeoStatus TransformCopy(CTransform& transform, CCurve*& copy) const override;
    GeoStatus Reverse() override;
    GeoStatus SelfIntersect(CRealArray& params, double tolerance) override;
    // Integrates segment by segment, so a corner at a breakpoint never falls inside one rule.
    GeoStatus Integrate(CRealFunction& f, double a, double b, double& result) const override;
    // The next breakpoint after t: where one segment meets the next the chain may turn a corner.
    // End and 14 after the last.
    GeoStatus NextCusp(double t, double& next) override;
    // Every segment's crossings with the ray (a chain bounds regions like its segments do).
    using CCurve::UpdateIntercepts;
    GeoStatus UpdateIntercepts(CRay* ray, int& count) override;
    GeoStatus GetStartPoint(C3Point& point) const override;
    GeoStatus GetEndPoint(C3Point& point) const override;
    CCurve* ProjectTo(const CPlane& plane, const C3Vector* direction, bool as2D) const override;
    // The nearest point found from the seed x on every segment (the seed moved into each segment's
    // range); distance receives the squared distance. 14 when no segment gave one.
    virtual GeoStatus PullBack(const C3Point& point, double x, C3Point& nearest, double& xOut, double& distance) const;

    // Appends a clone of curve restricted to [from, to]; both must lie in the curve's domain
    // (within 1e-9, snapped). 2100 when they do not, 2 when the clone fails; a curve that cannot
    // take the restriction is not added and its status returned.
    GeoStatus Add(const CCurve* curve, double from, double to);
    int NumOfSegments() const { return m_cPath.Size(); }
    // No range check.
    CCurve* Segment(int i) const { return m_cPath.Curve(i); }
    GeoStatus GetSegmentDomain(int i, double& from, double& to) const;
    // The segment (from 0) holding x: the number of breakpoints at or below x.
    int FindSegment(double x) const;
    // index counts from 1; -1 when it names no segment.
    GeoStatus SegmentToCurve(int index, double u, double& x) const;
    // The segment holding x (counted from 1; a breakpoint belongs to the segment starting there)
    // and x as that segment's own parameter.
    GeoStatus CurveToSegment(double x, int& index, double& u) const;
    void SetClosed(int closed) { m_cPath.SetClosed(closed); }
    const CRealArray& Breakpoints() const { return m_cBreakpoints; }

private:
    // Breakpoints and end again from the segments' domains, in their order.
    void RebuildBreakpoints();
    double SegmentFirst(int i) const { return i == 0 ? m_dStart : m_cBreakpoints[i - 1]; }
    double SegmentLast(int i) const { return i + 1 < m_cPath.Size() ? m_cBreakpoints[i] : m_dEnd; }
    // x brought into [Start, End]: a closed chain shifts it by one period; false when outside.
    bool IntoDomain(double& x) const;

    CPath m_cPath;
    CRealArray m_cBreakpoints;
    double m_dStart = 0.0;
    double m_dEnd = 0.0;
};
