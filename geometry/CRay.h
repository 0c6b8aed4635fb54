#pragma once
// A half line from an origin O along a direction vector D (stored in the line's two point fields):
// the point at t >= 0 is O + t D. Rays probe the inside tests.
#include "geometry/CLine.h"

class CRay : public CLine {
public:
    CRay() = default;
    CRay(const C3Point& origin, const C3Point& direction) : CLine(origin, direction) {}
    CRay(const CRay&) = default;
    CRay& operator=(const CRay&) = default;
    explicit CRay(unsigned char*& cursor) : CLine(cursor) {}
    ~CRay() override;

    using CLine::Evaluate;
    CCurve* Clone() const override;
    double End() const override { return GEO_INFINITE; }
    // Parameters of magnitude 1e30 or more are refused with 2100.
    GeoStatus Evaluate(double t, C3Point& point) const override;
    CURVETYPE Type() const override { return TYPE_RAY; }
    int PullIntoDomain(double& t, double tolerance) const override;
    int Degenerate() const override { return 0; }
    GeoStatus SnapEnd(SIDE side, const C3Point& point) override;
    GeoStatus UpdateExtents(int tight, int skipStart, CExtents& box, CAffine* transform) override;
    GeoStatus Wireframe(int skipStart, CExtents& box, CAffine* transform) override;
    GeoStatus Length(double& length) const override;
    GeoStatus UpdateAreaIntegral(double& area, C3Point* normal) const override;
    GeoStatus Linearize(double tolerance, CAffine* transform, CCache& cache) const override;
    GeoStatus LinearizePart(double from, double to, double tolerance, CAffine* transform,
                            CCache& cache) const override;
    GeoStatus ResetEnd(double t) override;
    GeoStatus ReplaceWithRestriction(double start, double end, CCurve*& result) override;
    GeoStatus Transform(CTransform& transform) override;
    GeoStatus Reverse() override { return GEO_NOT_AVAILABLE; }
    GeoStatus Move(const C3Point& offset) override;
    GeoStatus InitiatePath(CStorage* storage) const override;
    GeoStatus Persist(CStorage* storage) const override;
    GeoStatus GetStartPoint(C3Point& point) const override;
    GeoStatus GetEndPoint(C3Point& point) const override;
    GeoStatus GetPolylineEdges(C3Point* vertex, double* bulge, int& count) override;
    GeoStatus NextSlice(int& index, CCurve*& slice) override;
    int CoalescedWith(CCurve* next) override;
    GeoStatus GetPointsWithEqualInterval(int n, CPointArray& points, CRealArray* params) const override;
    GeoStatus GetPointsWithEqualArcLength(int n, CPointArray& points, CRealArray* params) const override;
    // A new ray: the origin and the direction projected along direction, or the plane normal.
    CCurve* ProjectTo(const CPlane& plane, const C3Vector* direction, bool as2D) const override;

    C3Point Direction() const override { return m_end; }
    GeoStatus GetEnds(C3Point& start, C3Point& end) const override;
    C3Point Velocity() const override { return m_end; }
    void SetEndPoint(const C3Point& point) override
    {
        m_end = point - m_start;
        GeometryChanged();
    }
    int ProjectToXYPlane() override;
    int IsDegenerated() const override { return 0; }
    virtual GeoStatus Evaluate(double t, C3Point& point, C3Point& tangent, double& curvature) const;

    void SetDirection(const C3Point& direction)
    {
        m_end = direction;
        GeometryChanged();
    }
    // Moves the origin back to the foot of point when the foot lies before it (side 1).
    int ExtendTo(const C3Point& point, int& side);
    CLine* GetExtensionCurve(const C3Point& point, CTransform& transform) const;

protected:
    bool ProjectOriginAndDirection(const CPlane& plane, const C3Vector* direction, bool as2D, C3Point& origin,
                                   C3Vector& along) const;
};
