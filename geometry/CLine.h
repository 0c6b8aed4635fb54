#pragma once
// A bounded straight segment from a start point P to an end point Q over the parameter interval
// [0, 1]. It is the curve the rest of the system hands to the library (frame lines, table rulings);
// CRay, CUnboundedLine and CGap reuse its two point fields and most of its code.
#include "geometry/CCurve.h"

class CLine : public CCurve {
public:
    CLine() = default;
    CLine(const C3Point& start, const C3Point& end) : m_start(start), m_end(end) {}
    CLine(const CLine& other) = default;
    // Reads the user data word, then the two points (no type tag).
    explicit CLine(unsigned char*& cursor);
    // The segment between the ends of an unbounded line; status 14 when a side is unbounded.
    CLine(const CUnboundedLine* line, GeoStatus& status);
    CLine& operator=(const CLine& other);
    ~CLine() override;

    using CCurve::Evaluate;
    CCurve* Clone() const override;
    double Start() const override { return 0.0; }
    double End() const override { return 1.0; }
    double Period() const override { return 0.0; }
    GeoStatus Evaluate(double t, int n, C3Point* derivatives) const override;
    GeoStatus Evaluate(double t, C3Point& point, C3Point& derivative) const override;
    GeoStatus Evaluate(double t, C3Point& point) const override;
    CURVETYPE Type() const override { return TYPE_LINE; }
    int Complexity() const override { return 1; }
    int AffineInvariant() const override { return 1; }
    int Degenerate() const override;
    GeoStatus SnapEnd(SIDE side, const C3Point& point) override;
    GeoStatus UpdateExtents(int tight, int skipStart, CExtents& box, CAffine* transform) override;
    GeoStatus Length(double& length) const override;
    GeoStatus UpdateAreaIntegral(double& area, C3Point* normal) const override;
    using CCurve::PullBack;
    // The foot of the perpendicular; the tolerance has no effect on a straight curve.
    GeoStatus PullBack(C3Point point, C3Point& nearest, double& t, double& distance, double tolerance,
                       double avoid) const override;
    using CCurve::HitTest;
    int HitTest(const C3Point& point, const C3Vector& view, double tolerance, double& t) override;
    GeoStatus Linearize(double tolerance, CAffine* transform, CCache& cache) const override;
    GeoStatus LinearizePart(double from, double to, double tolerance, CAffine* transform,
                            CCache& cache) const override;
    GeoStatus Seeds(CRealArray& seeds, double* from, double* to) const override;
    GeoStatus ResetStart(double t) override;
    GeoStatus ResetEnd(double t) override;
    GeoStatus ReplaceWithRestriction(double start, double end, CCurve*& result) override;
    // A mapped curve over a copy of this line, parameterised by arc length from `from`.
    GeoStatus ArcLengthCopy(double from, double to, CCurve*& copy) override;
    GeoStatus Transform(CTransform& transform) override;
    GeoStatus Reverse() override;
    GeoStatus SelfIntersect(CRealArray& params, double tolerance) override;
    GeoStatus ProjSelfIntersect(CRealArray& params, double tolerance, const C3Vector& direction,
                                const C3Point* origin) override;
    GeoStatus Pack(unsigned char*& cursor) const override;
    int PackingSize() const override { return 56; }
    GeoStatus Move(const C3Point& offset) override;
    GeoStatus GetApproximation(double tolerance, CCurve*& copy) override;
    GeoStatus Offset(double distance, CCurve*& offset, C3Point* normal) const override;
    GeoStatus Persist(CStorage* storage) const override;
    int HorizontalBorder(int horizontalOnly, double width) override;
    GeoStatus AdmitOffset(double distance, double limit, C3Point* normal) override;
    GeoStatus GetStartPoint(C3Point& point) const override;
    GeoStatus GetEndPoint(C3Point& point) const override;
    GeoStatus PerpendicularThru(const C3Point& point, const C3Point& near, C3Point& foot, double& t) const override;
    using CCurve::UpdateIntercepts;
    GeoStatus UpdateIntercepts(CRay* ray, int& count) override;
    GeoStatus GetPolylineEdges(C3Point* vertex, double* bulge, int& count) override;
    // The line becomes a CUnboundedLine slice and deletes itself.
    GeoStatus NextSlice(int& index, CCurve*& slice) override;
    int CoalescedWith(CCurve* next) override;
    // A copy of the same class (a gap stays a gap) through the projected end points.
    CCurve* ProjectTo(const CPlane& plane, const C3Vector* direction, bool as2D) const override;
    GeoStatus GetLength(double from, double to, double& length) const override;
    GeoStatus FindPointByLength(double s, double& t, C3Point& point) const override;
    GeoStatus GetPointsWithEqualArcLength(int n, CPointArray& points, CRealArray* params) const override;

    virtual void SetOrigin(const C3Point& point)
    {
        m_start = point;
        GeometryChanged();
    }
    virtual C3Point Origin() const { return m_start; }
    // Unit start-to-end direction; (1, 0, 0) for a segment of no length.
    virtual C3Point Direction() const;
    virtual GeoStatus GetEnds(C3Point& start, C3Point& end) const;
    virtual C3Point Velocity() const { return m_end - m_start; }
    virtual void SetStartPoint(const C3Point& point)
    {
        m_start = point;
        GeometryChanged();
    }
    virtual void SetEndPoint(const C3Point& point)
    {
        m_end = point;
        GeometryChanged();
    }
    // Point, unit tangent and zero curvature; the normalisation's status.
    virtual GeoStatus Evaluate(double t, C3Point& point, C3Point& tangent, double& curvature, C3Point* normal) const;
    virtual int ProjectToXYPlane();
    virtual int IsDegenerated() const;

    // Writable access may change the segment: the cached box goes.
    C3Point& StartPoint()
    {
        GeometryChanged();
        return m_start;
    }
    C3Point& EndPoint()
    {
        GeometryChanged();
        return m_end;
    }
    const C3Point& StartPoint() const { return m_start; }
    const C3Point& EndPoint() const { return m_end; }

    // Moves the nearer end out to the foot of point when the foot lies beyond it; side 1 names the
    // start, 0 the end.
    int ExtendTo(const C3Point& point, int& side);
    // The segment that ExtendTo would add (transformed), or none when the foot lies on the line.
    CLine* GetExtensionCurve(const C3Point& point, CTransform& transform) const;

protected:
    // Takes over next's end when next continues this segment on the same carrier in the same
    // direction: 1, else 0 (unchanged).
    int ExtendAlong(CCurve* next);
    // The parameter of point's foot on the infinite carrier; false for a segment of no length.
    bool FootOnCarrier(const C3Point& point, double& t, C3Point& foot) const;

    C3Point m_start;
    C3Point m_end;
};

// The crossing of the lines p1 + u d1 and p2 + v d2 in the XY plane; 14 (x untouched) when parallel.
GeoStatus IntersectLines(const C3Point& p1, const C3Point& d1, const C3Point& p2, const C3Point& d2, C3Point& x);
