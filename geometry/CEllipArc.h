#pragma once
// A circular or elliptic arc: centre K, axis vectors A and B and an angle interval [a0, a1]. The
// point at angle t is K + cos t A + sin t B, and the angle is the curve parameter. A clockwise arc
// is stored as a counter-clockwise one with B negated and both angles negated (FlipMinorAxis).
//
// The axes are normally perpendicular (the principal axes, A the longer); conjugate axes that are
// not perpendicular are accepted and answered correctly too: angles of points are always solved in
// the basis of the two axes, so the angle of a point on the arc is its parameter.
//
// The constructors that take a status leave an arc that must not be used when it is nonzero.
#include "geometry/CCurve.h"

class CKnots;

class CEllipArc : public CCurve {
public:
    // All points zero over [0, 2 pi] (full precision, so the arc is closed).
    CEllipArc();
    CEllipArc(const CEllipArc& other);
    CEllipArc& operator=(const CEllipArc& other);
    // Half-axes a and b, A turned by angle from the x axis in the xy plane; a full turn.
    CEllipArc(const C3Point& center, double a, double b, double angle, GeoStatus& status);
    // The fields as given.
    CEllipArc(const C3Point& center, const C3Point& major, const C3Point& minor, double start, double end);
    // The xy-plane circle of radius r; -1 when |r| <= 1e-6.
    CEllipArc(const C3Point& center, double r, GeoStatus& status);
    // The ellipse inscribed in the box (x1, y1) - (x2, y2); B points from y2 towards y1.
    CEllipArc(double x1, double y1, double x2, double y2);
    // The quarter (0 to 3) of the axis-parallel ellipse with half-axes a and b.
    CEllipArc(int quarter, const C3Point& center, double a, double b);
    // The arc from p1 to p2 with the polyline bulge (tan of a quarter of the included angle; a
    // positive bulge turns counter-clockwise about the normal, +Z when none). 2100 when the bulge
    // gives no arc.
    CEllipArc(const C3Point& p1, const C3Point& p2, double bulge, GeoStatus& status, C3Point* normal);
    // The circle in the plane of the normal (axes by the drawing format's arbitrary axis rule).
    CEllipArc(const C3Point& center, double r, const C3Vector& normal, GeoStatus& status);
    // The xy-plane arc from p1 to p2 whose middle stands height off the chord (to the left of
    // p1 -> p2 for a positive height); -1 when the chord or the height vanishes.
    CEllipArc(const C3Point& p1, double height, const C3Point& p2, GeoStatus& status);
    // The ellipse in the box, from the ray angle of start to that of end. 2104 for a flat box.
    CEllipArc(double x1, double y1, double x2, double y2, const C3Point& start, const C3Point& end,
              GeoStatus& status);
    // The xy-plane arc of radius r leaving p1 along tangent and ending at p2 (a fillet). 14 when
    // p2 lies on the tangent line or r vanishes, -1 when the arc degenerates.
    CEllipArc(const C3Point& p1, const C3Point& tangent, const C3Point& p2, double r, GeoStatus& status);
    // The xy-plane circle arc over [start, start + sweep]; a negative sweep runs clockwise. 2104
    // when |r| <= 1e-6.
    CEllipArc(double r, const C3Point& center, double start, double sweep, GeoStatus& status);
    // The same in the plane of the normal.
    CEllipArc(double r, const C3Point& center, const C3Vector& normal, double start, double sweep,
              GeoStatus& status);
    // The xy-plane elliptic arc through three points whose major axis is turned by angle and whose
    // axes have the given ratio. 14 for collinear points.
    CEllipArc(const C3Point& p1, const C3Point& p2, const C3Point& p3, double angle, double ratio,
              GeoStatus& status);
    ~CEllipArc() override;

    using CCurve::Evaluate;
    CCurve* Clone() const override;
    double Start() const override { return m_dStart; }
    double End() const override { return m_dEnd; }
    double Period() const override { return GEO_TWO_PI; }
    // Angles beyond +-1000 are refused (-1) and evaluated at 0.
    GeoStatus Evaluate(double t, int n, C3Point* derivatives) const override;
    GeoStatus Evaluate(double t, C3Point& point, C3Point& derivative) const override;
    GeoStatus Evaluate(double t, C3Point& point) const override;
    CURVETYPE Type() const override { return TYPE_ELLIPSE; }
    int Complexity() const override { return 4; }
    int Planar() const override { return 1; }
    int AffineInvariant() const override { return 1; }
    int Rational() const override { return 0; }
    GeoStatus UpdateExtents(int tight, int skipStart, CExtents& box, CAffine* transform) override;
    GeoStatus Length(double& length) const override;
    GeoStatus UpdateAreaIntegral(double& area, C3Point* normal) const override;
    using CCurve::PullBack;
    // The foot on the arc: in closed form on a circle (14 when the foot on the whole circle lies
    // outside the interval), by a seeded solve from the radial angle on an ellipse.
    GeoStatus PullBack(C3Point point, C3Point& nearest, double& t, double& distance, double tolerance,
                       double avoid) const override;
    // Within tolerance of the arc, its ends included.
    int HitTest(const C3Point& point, double tolerance) override;
    // Seen along the view direction, within tolerance of the arc or its ends.
    int HitTest(const C3Point& point, const C3Vector& view, double tolerance, double& t) override;
    // Equal angle steps whose chords stay within tolerance, at most 1000 of them.
    GeoStatus LinearizePart(double from, double to, double tolerance, CAffine* transform,
                            CCache& cache) const override;
    int Closed() const override;
    // -1 unless start < end - 1e-6.
    GeoStatus SetDomain(double start, double end) override;
    GeoStatus ResetStart(double t) override;
    GeoStatus ResetEnd(double t) override;
    // A circle gives a mapped copy parameterised by arc length; an ellipse the base answer.
    GeoStatus ArcLengthCopy(double from, double to, CCurve*& copy) override;
    // Equal spans of the interval, finer for larger radii and smaller tolerances: 2104 for a zero
    // tolerance, 2101 when the knots would pass the knot vector's limit.
    GeoStatus CubicKnots(double tolerance, CKnots*& knots) override;
    // Affine transforms only (-1 otherwise). The arc keeps its points and its direction; its axes
    // become the principal axes again, with the angles shifted to match.
    GeoStatus Transform(CTransform& transform) override;
    GeoStatus Reverse() override;
    GeoStatus SelfIntersect(CRealArray& params, double tolerance) override;
    GeoStatus ProjSelfIntersect(CRealArray& params, double tolerance, const C3Vector& direction,
                                const C3Point* origin) override;
    int PackingSize() const override { return 4; }
    GeoStatus Move(const C3Point& offset) override;
    // A copy: the arc is its own approximation.
    GeoStatus GetApproximation(double tolerance, CCurve*& copy) override;
    // A circle gives the concentric circle (2105 when the offset would reach or pass the centre);
    // an ellipse the base offset curve.
    GeoStatus Offset(double distance, CCurve*& offset, C3Point* normal) const override;
    GeoStatus InitiatePath(CStorage* storage) const override;
    GeoStatus Persist(CStorage* storage) const override;
    int HorizontalBorder(int, double) override { return 0; }
    GeoStatus AdmitOffset(double distance, double limit, C3Point* normal) override;
    GeoStatus TangentThru(const C3Point& point, double near, double& t) override;
    // The foot of a normal through point, the one nearest in angle to the foot of near, or nearest
    // to point. A near point with a coordinate of magnitude 1e30 or more counts as absent. 14 when
    // no foot lies on the arc.
    GeoStatus PerpendicularThru(const C3Point& point, const C3Point& near, C3Point& foot, double& t) const override;
    using CCurve::UpdateIntercepts;
    // Counts crossings ahead of the ray's origin; 14 (try another ray) for a tangent ray or a
    // crossing at an end.
    GeoStatus UpdateIntercepts(CRay* ray, int& count) override;
    // One edge, or two for (nearly) a full turn; vertex and bulge need room for two. -1 for an
    // ellipse.
    GeoStatus GetPolylineEdges(C3Point* vertex, double* bulge, int& count) override;
    CCurve* ProjectTo(const CPlane& plane, const C3Vector* direction, bool as2D) const override;

    const C3Point& Center() const { return m_center; }
    const C3Point& MajorAxis() const { return m_major; }
    const C3Point& MinorAxis() const { return m_minor; }
    // Writable access may change the arc: the cached box goes.
    C3Point& Center()
    {
        GeometryChanged();
        return m_center;
    }
    C3Point& MajorAxis()
    {
        GeometryChanged();
        return m_major;
    }
    C3Point& MinorAxis()
    {
        GeometryChanged();
        return m_minor;
    }

    // The largest distance of the arc's ellipse from its centre (the larger of |A| and |B| for
    // perpendicular axes).
    double Radius() const;
    // 1 for a circle (equal, perpendicular axes within 1e-6); radius receives Radius().
    int IsCircular(double& radius) const;
    // The unit vector A x B (+Z when the axes are parallel).
    C3Point GetNormal() const;
    // The angle of the point on the arc's ellipse seen from the centre through p; -1 at the centre.
    GeoStatus AngleToPoint(const C3Point& p, double& angle) const;
    // The same, 0 on failure; 2104 at the centre.
    GeoStatus RayAngle(C3Point p, double& angle) const;
    // The xy-plane circumcentre of three points becomes the centre; -1 when they are collinear.
    GeoStatus CenterFrom3Pts(const C3Point& p1, const C3Point& p2, const C3Point& p3);
    // The interval from p1 to p3 through p2 around the centre (xy plane); -1 when a point sits at
    // the centre. A clockwise run from p1 to p3 is left with the end angle below the start angle.
    GeoStatus GetAngles(const C3Point& p1, const C3Point& p2, const C3Point& p3);
    int IsOnPlane(const C3Point& p) const;
    int IsOnXYPlane() const;
    int IsCoplanarWith(const CEllipArc& other) const;
    // point = K + v at angle t when t lies on the arc; else 14.
    GeoStatus TryAxisTip(double angle, const C3Point& v, C3Point& point, double& t, double& distance) const;

    // The same points, read the other way round as angles.
    void FlipMinorAxis();
    // A := B, B := -A (the angles follow unless the arc is closed); answers 1.
    int SwapAxes();
    // Makes the axes the principal axes (A the longer): 1 and the angle shift, or 0 when they
    // already are perpendicular. The axes of a clockwise arc (negative xy determinant) are then made
    // counter-clockwise by negating B, which mirrors an open arc: callers that must keep an open
    // arc's points use Transform.
    int RecalcAxes(double& shift);

    // Moves the nearer end of an open arc round to the foot of p: 1 and the end moved (side 1 the
    // start, 0 the end), or 0 (unchanged) when the foot lies on the arc.
    int ExtendTo(const C3Point& p, int& side);
    // The arc that ExtendTo would add, transformed; none for a closed arc or a foot on the arc.
    CEllipArc* GetExtensionCurve(const C3Point& p, CTransform& transform) const;

    // Coordinates (c, s) of a vector d in the basis of the axes: d = c A + s B within the arc's
    // plane. The arc's ellipse is c^2 + s^2 = 1 for d = P - K.
    void AxisCoordinates(const C3Point& d, double& c, double& s) const;

protected:
    // K, A and B through the map, with no change of axes, so every angle keeps its point.
    GeoStatus MapBy(const CTransform& transform);
    // The principal axes without a change of sense; 1 and the shift, or 0 when nothing changed.
    int PrincipalAxes(double& shift);

private:
    // The arc's angle nearest to t modulo a full turn, and whether it lies on the arc.
    bool OnArc(double& t) const;

    double m_dStart = 0.0;
    double m_dEnd = 0.0;
    C3Point m_center;
    C3Point m_major;
    C3Point m_minor;
};
