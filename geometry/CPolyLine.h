#pragma once
// A curve of straight segments through its vertices V[0] ... V[n - 1] (the point-array part). The
// parameter runs over [0, n - 1]: segment i joins V[i] and V[i + 1] over [i, i + 1], and
// parameters beyond the ends extrapolate the first or last segment. Besides the curve operations
// it offers a point-in-polygon test, an orientation test and vertex thinning.
//
// The vertices may also be edited through the point-array operations below, which drop the cached
// box; writes through a plain CPointArray reference to a polyline do not (call SetExtents(nullptr)
// after them).
#include "geometry/CCurve.h"
#include "geometry/CPointArray.h"

class CPolyLine : public CCurve, public CPointArray {
public:
    CPolyLine() = default;
    // n vertices at the origin; status 0 or 2.
    CPolyLine(int n, GeoStatus& status);
    CPolyLine(const CPolyLine& source, GeoStatus& status);
    CPolyLine(const CPolyLine& source);
    CPolyLine& operator=(const CPolyLine& source);
    ~CPolyLine() override;

    // None when memory runs out.
    CCurve* Clone() const override;
    double Start() const override { return 0.0; }
    double End() const override { return m_nSize > 1 ? m_nSize - 1 : 0.0; }
    double Period() const override { return 0.0; }
    // Every evaluation answers 0 with at least one vertex (one vertex is a point that stays put)
    // and 2100 without any.
    GeoStatus Evaluate(double t, int n, C3Point* derivatives) const override;
    GeoStatus Evaluate(double t, C3Point& point, C3Point& tangent) const override;
    GeoStatus Evaluate(double t, C3Point& point) const override;
    using CCurve::Evaluate;
    CURVETYPE Type() const override { return TYPE_POLYLINE; }
    int Complexity() const override { return m_nSize; }
    int AffineInvariant() const override { return 1; }
    GeoStatus SnapEnd(SIDE side, const C3Point& point) override;
    GeoStatus UpdateExtents(int tight, int skipStart, CExtents& box, CAffine* transform) override;
    using CCurve::PullBack;
    GeoStatus PullBack(C3Point point, C3Point& foot, double& t, double& distance, double tolerance,
                       double avoid) const override;
    GeoStatus Linearize(double tolerance, CAffine* transform, CCache& cache) const override;
    GeoStatus LinearizePart(double from, double to, double tolerance, CAffine* transform,
                            CCache& cache) const override;
    GeoStatus Seeds(CRealArray& seeds, double* from, double* to) const override;
    GeoStatus ResetStart(double t) override;
    GeoStatus ResetEnd(double t) override;
    GeoStatus Breaks(int flag, CRealArray*& breaks) const override;
    GeoStatus NextCusp(double t, double& next) override;
    // A triple knot at every inner vertex: each segment becomes a cubic piece of its own, so the
    // cubic approximation reproduces the polyline. 2104 for a zero tolerance or fewer than two
    // vertices, 2101 beyond 547 vertices (the knots of a cubic would exceed 1640).
    GeoStatus CubicKnots(double tolerance, CKnots*& knots) override;
    GeoStatus Transform(CTransform& transform) override;
    GeoStatus Reverse() override;
    GeoStatus Integrate(CRealFunction& f, double a, double b, double& result) const override;
    GeoStatus Move(const C3Point& offset) override;
    GeoStatus Persist(CStorage* storage) const override;
    GeoStatus UpdateIntercepts(CUnboundedLine* line, int keepZero, double* minPositive, double* maxPositive,
                               double* maxNegative, double* minNegative) override;
    // Adds the distinct crossings ahead of the ray's origin; 14 (nothing added) when the ray
    // passes through a vertex: the caller tries another ray.
    GeoStatus UpdateIntercepts(CRay* ray, int& count) override;
    // Hands out one CUnboundedLine per segment; with the last one (14) the polyline deletes itself.
    // A polyline without a segment hands out nothing, deletes itself and returns 14.
    GeoStatus NextSlice(int& index, CCurve*& slice) override;
    CCurve* ProjectTo(const CPlane& plane, const C3Vector* direction, bool as2D) const override;
    // For a > b, the length from b to a negated (the sign of the curve integral).
    GeoStatus GetLength(double from, double to, double& length) const override;
    GeoStatus FindPointByLength(double s, double& t, C3Point& point) const override;
    // The packed form is the curve's (the user data word).
    using CCurve::Pack;
    using CCurve::PackingSize;

    // V[i]; an index outside the vertices gives a scratch point (the origin) that belongs to no
    // vertex. Writable access drops the cached box.
    C3Point& Vertex(int i);
    const C3Point& Vertex(int i) const;
    int SegmentCount() const { return m_nSize > 0 ? m_nSize - 1 : 0; }
    // The segment i of t (floor(t) held to 0 ... n - 2) and t made local to it.
    int Localize(double& t) const;

    // xy only; the outline must be closed (its last vertex repeats the first) and is refused
    // (false) otherwise. Points on the outline are inside.
    bool IsPointInside(const C3Point& p) const;
    // True for a clockwise outline in the xy plane.
    bool IsClockwiseProjection() const;
    // Drops every other interior vertex that lies within tolerance of the chord of its neighbours,
    // pass after pass, until a pass drops nothing.
    void Simplified(double tolerance);

    // The point-array edits, dropping the cached box.
    GeoStatus Add(const C3Point& point);
    GeoStatus Insert(const C3Point& point, int index);
    GeoStatus MakeRoom(int index, int n);
    GeoStatus Copy(const CPointArray& source, int from, int n);
    void Remove(int index, int n);
    void RemoveAll();
    GeoStatus ReverseOrder();
    GeoStatus setSize(int n);
    C3Point& operator[](int i);
    const C3Point& operator[](int i) const { return m_pData[i]; }
    void Set(int i, const C3Point& p);
    void SetX(int i, double x);
    void SetY(int i, double y);
    C3Point Pop();

private:
    C3Point PointAt(int i, double s) const { return m_pData[i] * (1.0 - s) + m_pData[i + 1] * s; }

    C3Point m_cNoVertex;
};
