#pragma once
// The abstract parameterised curve. A concrete class supplies its domain and its evaluations; the
// base answers everything else with generic algorithms written against those primitives, so a new
// curve class works as soon as it can evaluate itself. Every operation that hands out a new curve
// gives it to the caller and sets the out-pointer to none whenever it fails.
#include <cstdint>
#include <memory>

#include "geometry/C3Point.h"
#include "geometry/C3Vector.h"
#include "geometry/CExtents.h"
#include "geometry/CGeoObject.h"
#include "geometry/GeoDefs.h"

class CAffine;
class CCache;
class CExtents;
class CKnots;
class CPlane;
class CPointArray;
class CRay;
class CRealArray;
class CRealFunction;
class SpanPolynomials;
class CStorage;
class CTransform;
class CUnboundedLine;

enum CURVETYPE : std::int32_t {
    TYPE_LINE = 0,
    TYPE_RAY = 1,
    TYPE_UNBOUNDED_LINE = 2,
    TYPE_ELLIPSE = 4,
    TYPE_NURBS = 5,
    TYPE_POLYLINE = 6,
    TYPE_GAP = 7,
    TYPE_TRANSFORMED = 8,
    TYPE_COMPOSITE = 9,
    TYPE_MAPPED = 10,
    TYPE_OLE2FRAME = 11,
    TYPE_UNKNOWN = 12,
};

// The curve end that SnapEnd moves; any value but SIDE_START means the end. A spline's Split
// takes SIDE_BOTH for both pieces.
enum SIDE : std::int32_t { SIDE_START = -1, SIDE_END = 1, SIDE_BOTH = 2 };

// Stored for the caller only; the library never reads it.
enum VISIBILITY : std::int32_t { VISIBILITY_SHOWN = 0, VISIBILITY_HIDDEN = 1 };

inline constexpr int GEO_COMPLEXITY_HIGH = 10000000;

// True for the straight kinds: segment, ray, unbounded line.
inline bool IsLineType(int type)
{
    return type >= TYPE_LINE && type <= TYPE_UNBOUNDED_LINE;
}

class CCurve : public CGeoObject {
public:
    CCurve() = default;
    CCurve(const CCurve& other);
    // Reads the user data word and advances the cursor.
    explicit CCurve(unsigned char*& cursor);
    CCurve& operator=(const CCurve& other);
    ~CCurve() override;

    void SetAs2DCurve(bool is2D) { m_b2D = is2D; }
    bool Is2DCurve() const { return m_b2D; }
    void SetVisibility(VISIBILITY v) { m_visibility = v; }
    VISIBILITY Visibiity() const { return m_visibility; }
    // Takes ownership of box (which may be none) in place of the cached one.
    void SetExtents(CExtents* box);
    // The cached box, built on first use with the tight UpdateExtents.
    CExtents GetExtents();

    // A point between 8 % and 88 % of the domain, drawn from the library's generator.
    GeoStatus RandomPoint(double& t, C3Point& point);
    GeoStatus RandomPoint(double& t, C3Point& point, C3Point& derivative);
    // Snaps t to target (returning 1) when the curve moves at most tolerance between them.
    int SnapParameter(double target, double tolerance, double& t) const;
    // One adaptive step of CubicKnots: the next knot after t.
    GeoStatus CubicNextKnot(double tau, double minStep, double& t, C3Point* points, double& h, int& atEnd) const;

    virtual CCurve* Clone() const = 0;
    virtual double Start() const = 0;
    virtual double End() const = 0;
    virtual double Period() const = 0;
    // Point, unit tangent and signed curvature about normal (+Z when none); speed when given.
    virtual GeoStatus Evaluate(double t, C3Point& point, C3Point& tangent, double& curvature, double* speed,
                               C3Point* normal) const;
    // The point and its first n derivatives into derivatives[0 ... n].
    virtual GeoStatus Evaluate(double t, int n, C3Point* derivatives) const;
    virtual GeoStatus Evaluate(double t, C3Point& point, C3Point& derivative) const;
    virtual GeoStatus Evaluate(double t, C3Point& point) const;
    virtual CURVETYPE Type() const { return TYPE_UNKNOWN; }
    virtual int Complexity() const { return GEO_COMPLEXITY_HIGH; }
    // 1 when t, wrapped by the period and snapped to a near end, lies in the domain (t replaced).
    virtual int PullIntoDomain(double& t, double tolerance) const;
    virtual int Planar() const { return 0; }
    virtual int AffineInvariant() const { return 0; }
    virtual int Rational() const { return 0; }
    virtual int Degenerate() const;
    virtual GeoStatus EvaluateHomogeneous(double t, C3Point& point, double& weight) const;
    virtual GeoStatus SnapEnd(SIDE side, const C3Point& point);
    virtual GeoStatus UpdateExtents(int tight, int skipStart, CExtents& box, CAffine* transform);
    virtual GeoStatus Wireframe(int skipStart, CExtents& box, CAffine* transform);
    virtual GeoStatus Length(double& length) const;
    // Adds the integral of (P x P') . N over the domain: twice the signed area swept about the origin.
    virtual GeoStatus UpdateAreaIntegral(double& area, C3Point* normal) const;
    // Closest point of the whole curve; parameters within 1e-6 of avoid are skipped.
    virtual GeoStatus PullBack(C3Point point, C3Point& nearest, double& t, double& distance, double tolerance,
                               double avoid) const;
    // The search of the base PullBack: the points at the breaks, then the iteration from every
    // seed; through the curve's span polynomials when they are given.
    GeoStatus PullBackFromSeeds(C3Point point, C3Point& nearest, double& t, double& distance, double tolerance,
                                double avoid, const SpanPolynomials* spans) const;
    // Closest point from a seed; distance receives the squared distance.
    virtual GeoStatus PullBack(const C3Point& point, double seed, C3Point& nearest, double& t, double& distance,
                               double tolerance) const;
    virtual GeoStatus NearestPoint(C3Point point, C3Point& nearest, double& t, double& distance, int skipStart) const;
    virtual int HitTest(const C3Point& point, double tolerance);
    // Pick along a view direction.
    virtual int HitTest(const C3Point& point, const C3Vector& direction, double tolerance, double& t);
    virtual GeoStatus Linearize(double tolerance, CAffine* transform, CCache& cache) const;
    virtual GeoStatus LinearizePart(double from, double to, double tolerance, CAffine* transform, CCache& cache) const;
    virtual int Closed() const;
    // Appends starting parameters over [from, to] (the domain ends when not given).
    virtual GeoStatus Seeds(CRealArray& seeds, double* from, double* to) const;
    virtual GeoStatus SetDomain(double start, double end);
    virtual GeoStatus ResetStart(double t);
    virtual GeoStatus ResetEnd(double t);
    // result is this curve restricted, or a new curve (this one is then deleted); none on failure.
    virtual GeoStatus ReplaceWithRestriction(double start, double end, CCurve*& result);
    // A new array of the parameters where the curve is not smooth, ends included.
    virtual GeoStatus Breaks(int flag, CRealArray*& breaks) const;
    virtual GeoStatus ArcLengthCopy(double from, double to, CCurve*& copy);
    virtual GeoStatus NextCusp(double t, double& next);
    virtual GeoStatus CubicKnots(double tolerance, CKnots*& knots);
    virtual GeoStatus CubicError(double t, double h, double tolerance, C3Point* points, double& error) const;
    virtual GeoStatus Transform(CTransform& transform);
    virtual GeoStatus TransformCopy(CTransform& transform, CCurve*& copy) const;
    virtual GeoStatus Reverse();
    virtual GeoStatus SelfIntersect(CRealArray& params, double tolerance);
    virtual GeoStatus ProjSelfIntersect(CRealArray& params, double tolerance, const C3Vector& direction,
                                        const C3Point* origin);
    // One 6-point Gauss-Legendre rule over [a, b].
    virtual GeoStatus Integrate(CRealFunction& f, double a, double b, double& result) const;
    virtual GeoStatus Pack(unsigned char*& cursor) const;
    virtual int PackingSize() const { return 4; }
    virtual GeoStatus GetCurvature(double t, double& curvature, C3Point* normal) const;
    virtual GeoStatus Move(const C3Point& offset);
    virtual GeoStatus GetApproximation(double tolerance, CCurve*& nurbs);
    virtual GeoStatus Offset(double distance, CCurve*& offset, C3Point* normal) const;
    virtual GeoStatus InitiatePath(CStorage* storage) const;
    virtual GeoStatus Persist(CStorage* storage) const;
    virtual int HorizontalBorder(int flag, double x);
    virtual GeoStatus AdmitOffset(double distance, double limit, C3Point* normal);
    virtual GeoStatus GetStartPoint(C3Point& point) const;
    virtual GeoStatus GetEndPoint(C3Point& point) const;
    virtual int Bounded() const;
    virtual GeoStatus TangentThru(const C3Point& point, double seed, double& t);
    virtual GeoStatus PerpendicularThru(const C3Point& point, const C3Point& near, C3Point& foot, double& t) const;
    virtual GeoStatus UpdateIntercepts(CUnboundedLine* line, int keepZero, double* minPositive, double* maxPositive,
                                       double* maxNegative, double* minNegative);
    // Counts crossings of a ray (inside tests).
    virtual GeoStatus UpdateIntercepts(CRay* ray, int& count);
    virtual GeoStatus GetPolylineEdges(C3Point* vertex, double* bulge, int& count);
    // Hands the curve over in slices; 14 marks the last. The curve may be consumed: the caller must
    // not use it afterwards.
    virtual GeoStatus NextSlice(int& index, CCurve*& slice);
    virtual int CoalescedWith(CCurve* next);
    virtual CCurve* ProjectTo(const CPlane& plane, const C3Vector* direction, bool as2D) const;
    virtual GeoStatus GetLength(double from, double to, double& length) const;
    virtual GeoStatus FindPointByLength(double s, double& t, C3Point& point) const;
    virtual GeoStatus GetPointsWithEqualInterval(int n, CPointArray& points, CRealArray* params) const;
    virtual GeoStatus GetPointsWithEqualArcLength(int n, CPointArray& points, CRealArray* params) const;
    virtual std::int32_t GetUserData() const { return m_userData; }
    virtual void SetUserData(std::int32_t value) { m_userData = value; }

protected:
    // Every operation that changes the curve in place calls this: the cached box is rebuilt for
    // the new geometry on the next GetExtents. (A wrapper curve cannot see its base curve change;
    // a caller that changes a base curve drops the wrapper's box with SetExtents(nullptr).)
    void GeometryChanged() { m_pExtents.reset(); }

    // Offset of a straight curve running along `velocity`: a copy moved `distance` to its left (seen
    // from `normal`). GEO_VANISHING when the curve has no direction.
    GeoStatus OffsetStraight(const C3Point& velocity, double distance, CCurve*& offset, C3Point* normal) const;

private:
    std::int32_t m_userData = 0;
    bool m_b2D = false;
    VISIBILITY m_visibility = VISIBILITY_SHOWN;
    std::unique_ptr<CExtents> m_pExtents;
};

// The point, unit tangent, signed curvature about normal (+Z when none) and speed (when given) of
// a curve from its point and first two derivatives d[0 ... 2], as CCurve::Evaluate gives them.
GeoStatus GeoTangentAndCurvature(const C3Point* d, C3Point& point, C3Point& tangent, double& curvature,
                                 double* speed, const C3Point* normal);

// The intercept-update rule for one line parameter u: nonnegative u widens the positive bounds,
// nonpositive u the negative ones. Absent bounds are skipped; with keepZero a bound within 1e-9 of
// zero stays.
void UpdateIntercept(double u, int keepZero, double* minPositive, double* maxPositive, double* maxNegative,
                     double* minNegative);
