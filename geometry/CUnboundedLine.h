#pragma once
// A straight line O + t D over a parameter interval [s, e] of its own, unbounded on either side when
// that bound's magnitude reaches 1e30. The boolean engine works on lines in this form.
#include "geometry/CRay.h"

class CUnboundedLine : public CRay {
public:
    CUnboundedLine() = default;
    // The infinite line.
    CUnboundedLine(const C3Point& origin, const C3Point& direction);
    // The carrier of a segment over [0, 1], so every parameter keeps its meaning.
    explicit CUnboundedLine(const CLine* line);
    CUnboundedLine(const CUnboundedLine&) = default;
    CUnboundedLine& operator=(const CUnboundedLine&) = default;
    // Reads as the line does; the interval is not packed and starts empty.
    explicit CUnboundedLine(unsigned char*& cursor) : CRay(cursor) {}
    ~CUnboundedLine() override;

    CCurve* Clone() const override;
    double Start() const override { return m_s; }
    double End() const override { return m_e; }
    CURVETYPE Type() const override { return TYPE_UNBOUNDED_LINE; }
    int PullIntoDomain(double& t, double tolerance) const override;
    int Degenerate() const override;
    GeoStatus SnapEnd(SIDE side, const C3Point& point) override;
    GeoStatus UpdateExtents(int tight, int skipStart, CExtents& box, CAffine* transform) override;
    GeoStatus Length(double& length) const override;
    GeoStatus UpdateAreaIntegral(double& area, C3Point* normal) const override;
    GeoStatus Linearize(double tolerance, CAffine* transform, CCache& cache) const override;
    GeoStatus LinearizePart(double from, double to, double tolerance, CAffine* transform,
                            CCache& cache) const override;
    GeoStatus SetDomain(double start, double end) override;
    GeoStatus ResetStart(double t) override;
    GeoStatus ResetEnd(double t) override;
    GeoStatus ReplaceWithRestriction(double start, double end, CCurve*& result) override;
    GeoStatus Reverse() override;
    GeoStatus InitiatePath(CStorage* storage) const override;
    GeoStatus Persist(CStorage* storage) const override;
    GeoStatus GetStartPoint(C3Point& point) const override;
    GeoStatus GetEndPoint(C3Point& point) const override;
    GeoStatus GetPolylineEdges(C3Point* vertex, double* bulge, int& count) override;
    GeoStatus GetEnds(C3Point& start, C3Point& end) const override;
    int IsDegenerated() const override;
    // A new infinite line (the interval is not carried over).
    CCurve* ProjectTo(const CPlane& plane, const C3Vector* direction, bool as2D) const override;

    int ExtendTo(const C3Point&, int&) { return 0; }
    CLine* GetExtensionCurve(const C3Point&, CTransform&) const { return nullptr; }

private:
    // The point at t without the ray's refusal of unbounded parameters (for boxes).
    C3Point PointAt(double t) const { return m_start + m_end * t; }

    double m_s = 0.0;
    double m_e = 0.0;
};
