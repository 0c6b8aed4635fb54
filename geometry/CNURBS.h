#pragma once
// The non-uniform rational B-spline curve: a knot vector, n control points and, for a rational
// curve, n weights. The control points of a rational curve are stored homogeneous, (x w, y w, z w)
// for the geometric point (x, y, z) of weight w. Every index into the control points and weights
// wraps modulo n, so periodic curves address their control points cyclically.
//
// A curve owns its knots, points and weights. Constructors that take them by pointer own them from
// then on, also when they fail; a failed constructor leaves a curve without knots, points and
// weights, which the caller only destroys.
//
// Evaluation reads the knot vector's span cursor, which is safe from several threads (see
// CKnots); every operation that changes the curve needs the usual single-thread use.
//
// The sources: CNURBS.cpp holds the data, validation, weights and the packed form;
// CNURBSFitting.cpp the constructors from data points and curves with their linear systems;
// CNURBSEvaluation.cpp evaluation, linearisation, lengths and integrals; CNURBSEditing.cpp domains,
// splitting, joining, knot insertion and removal, degree elevation and the rigid changes;
// CNURBSQueries.cpp cusps, slices, offsets, closest points and self-intersection;
// CNURBSIntercepts.cpp intercepts with lines, hit tests and extents.
//
// Splitting, subsets and joins open a periodic curve at its start first: their results are open
// (clamped) curves. Knot insertion and degree elevation keep a periodic curve periodic.
#include <memory>

#include "geometry/CCurve.h"
#include "geometry/CControlPoints.h"
#include "geometry/CKnots.h"
#include "geometry/CRealArray.h"

class CNURBS : public CCurve {
public:
    // An empty curve.
    CNURBS();
    // An independent copy; 2 when memory runs out.
    CNURBS(const CNURBS& source, GeoStatus& status);
    // Reads the packed form after its type tag and advances the cursor: start, end and period,
    // the knot vector, the control points, then the weights (none for a non-rational curve).
    // 2 when memory runs out, 2102 for data that make no valid curve.
    CNURBS(unsigned char*& cursor, GeoStatus& status);
    // n knots 0 and n control points at the origin, for the caller to fill. 2102 for a degree
    // outside 1 ... 9 or n outside 0 ... 1640.
    CNURBS(int degree, int n, GeoStatus& status);
    // Takes the knots, the points and the (optional) weights and validates them (Sanitize).
    // 2100 when knots or points are missing.
    CNURBS(CKnots* knots, CControlPoints* points, CRealArray* weights, GeoStatus& status);
    // As above; start, end and period hold until Sanitize replaces them by the knots' domain.
    CNURBS(CKnots* knots, CControlPoints* points, CRealArray* weights, double start, double end, double period,
           GeoStatus& status);
    // Takes knots and points (the caller's pointers become none); no weights; Sanitize.
    CNURBS(CKnots*& knots, CControlPoints*& points, GeoStatus& status);
    // The source in another degree (exact when raising it). 2100 for a degree below 1; the knot
    // vector's status (-1 when the source's knots cannot take the degree, 2101).
    CNURBS(const CNURBS& source, int degree, GeoStatus& status);
    // The source split into Bezier segments, one per knot span.
    CNURBS(const CNURBS& source, BEZTYPE, GeoStatus& status);
    // Interpolation: the curve through points[i] at params[i], of degree min(m - 1, 3); cubic
    // interpolation has not-a-knot ends, or with periodic set is closed (the last point repeats the
    // first). 2102 for fewer than 2 parameters or parameters that do not increase, 2100 for a
    // point count other than the parameter count or a periodic curve of degree below 3.
    CNURBS(CPointArray& points, CRealArray& params, int periodic, GeoStatus& status);
    // Cubic least-squares fit of points at params on the knots knotValues (stored knots and end
    // knot): open with the ends at the first and last point, or periodic.
    CNURBS(CPointArray& points, CRealArray& params, CRealArray& knotValues, int periodic, GeoStatus& status);
    // Cubic approximation of a bounded curve within tolerance on the curve's cubic knots. 2100 for
    // an unbounded curve.
    CNURBS(CCurve& curve, double tolerance, GeoStatus& status);
    ~CNURBS() override;

    // ---- the curve -------------------------------------------------------------------------
    CCurve* Clone() const override;
    double Start() const override { return m_dStart; }
    double End() const override { return m_dEnd; }
    double Period() const override { return m_dPeriod; }
    using CCurve::Evaluate;
    // The point and up to two derivatives; -1 for more. 2103 where the weight vanishes (below 1e-9).
    GeoStatus Evaluate(double t, int n, C3Point* derivatives) const override;
    GeoStatus Evaluate(double t, C3Point& point, C3Point& derivative) const override;
    GeoStatus Evaluate(double t, C3Point& point) const override;
    CURVETYPE Type() const override { return TYPE_NURBS; }
    int Complexity() const override;
    int Planar() const override { return m_nPlanar; }
    int AffineInvariant() const override { return 1; }
    int Rational() const override { return m_pWeights ? 1 : 0; }
    // The homogeneous point sum N_i P_i (not divided) and the weight sum N_i w_i.
    GeoStatus EvaluateHomogeneous(double t, C3Point& point, double& weight) const override;
    // -1 for a start after the end.
    GeoStatus ResetStart(double t) override;
    // -1 for an end before the start.
    GeoStatus ResetEnd(double t) override;
    // Periodic, or at least two control points with the first equal to the last.
    int Closed() const override;
    // Type tag 5, start, end, period, the knot vector, the control points, then a 32-bit weight
    // count (0 for a non-rational curve) and the weights.
    GeoStatus Pack(unsigned char*& cursor) const override;
    int PackingSize() const override;
    // A copy of the curve; 2 when it cannot be made.
    GeoStatus GetApproximation(double tolerance, CCurve*& nurbs) override;
    GeoStatus InitiatePath(CStorage* storage) const override;
    GeoStatus Persist(CStorage* storage) const override;

    // ---- linearisation and measures (CNURBSEvaluation.cpp) ----------------------------------
    // Points over [from, to] to cache: span by span, each span in as many equal steps as its
    // control polygon needs for the tolerance (RenderingNumber, at most 32767 / (4n)), every
    // parameter once, the point at to last. The cache's Started is not consulted. 2104 where a
    // weight vanishes; a nonzero cache status (14 stops) is returned.
    GeoStatus LinearizePart(double from, double to, double tolerance, CAffine* transform,
                            CCache& cache) const override;
    // The base quadrature on each knot span inside [a, b], summed. 2100 for an open curve when a or
    // b lies outside the knots, for a periodic one when b is more than a period after a.
    GeoStatus Integrate(CRealFunction& f, double a, double b, double& result) const override;
    // p seeds inside each knot span of [from, to] (the domain ends when not given); an open curve
    // adds seeds before its first and after its last knot when the interval reaches there.
    GeoStatus Seeds(CRealArray& seeds, double* from, double* to) const override;
    // The knot vector's breaks over the domain.
    GeoStatus Breaks(int continuity, CRealArray*& breaks) const override;

    // ---- domain and editing (CNURBSEditing.cpp) ---------------------------------------------
    // -1 unless start < end - 1e-6; the knots stay as they are.
    GeoStatus SetDomain(double start, double end) override;
    // Subset; on success this curve deletes itself (it must have been made with new) and result is
    // the subset; on failure nothing changes.
    GeoStatus ReplaceWithRestriction(double a, double b, CCurve*& result) override;
    // The knots, the control points and the weights in reverse order; the domain follows.
    GeoStatus Reverse() override;
    // Every geometric control point transformed. Returns 0.
    GeoStatus Transform(CTransform& transform) override;
    GeoStatus Move(const C3Point& offset) override;
    // The first (SIDE_START) or the last control point becomes point (times its weight).
    GeoStatus SnapEnd(SIDE side, const C3Point& point) override;
    // A new curve (caller owns) with the geometric control points projected onto plane; none when
    // memory runs out or a point cannot be projected.
    CCurve* ProjectTo(const CPlane& plane, const C3Vector* direction, bool as2D) const override;
    // A mapped curve over [0, length of [a, b]] of a private copy of this curve, through a
    // rational function of arc length that meets the curve's parameters p times per knot span.
    // The map is exact at those nodes; at a corner, where the speed jumps, it bends between them.
    GeoStatus ArcLengthCopy(double a, double b, CCurve*& copy) override;

    // ---- features and queries (CNURBSQueries.cpp) ------------------------------------------
    // The next knot after t where the curve has a corner; 14 (next = the last knot looked at)
    // when there is none before the end.
    GeoStatus NextCusp(double t, double& next) override;
    // Cuts the curve at its next corner: slice is a copy ending there and this curve starts there;
    // without a corner slice is this curve itself and 14 is returned.
    GeoStatus NextSlice(int& index, CCurve*& slice) override;
    // 2105 when an offset by distance (to the left about +Z) would pass a centre of curvature.
    GeoStatus AdmitOffset(double distance, double limit, C3Point* normal) override;
    // The foot of the perpendicular from point (in the XY plane), by Newton's method from the curve
    // point nearest to near; a periodic curve keeps t in its domain. -1 when it fails.
    GeoStatus PerpendicularThru(const C3Point& point, const C3Point& near, C3Point& foot,
                                double& t) const override;
    using CCurve::PullBack;
    // The closest point of the whole curve: the base search for fewer than 20 control points, else
    // the nearest sample of a linearisation refined from there.
    GeoStatus PullBack(C3Point point, C3Point& nearest, double& t, double& distance, double tolerance,
                       double avoid) const override;
    // The same, evaluating through the curve's span polynomials (SpanPolynomials::Of this curve)
    // where the search evaluates the curve point by point.
    GeoStatus PullBack(C3Point point, C3Point& nearest, double& t, double& distance, double tolerance, double avoid,
                       const SpanPolynomials* spans) const;
    // The sorted parameters where the curve meets itself within tolerance. An end of an open curve
    // counts only where it touches the curve elsewhere, and the joint of a closed curve not at all.
    GeoStatus SelfIntersect(CRealArray& params, double tolerance) override;

    // ---- intercepts, hit tests and extents (CNURBSIntercepts.cpp) ---------------------------
    // The extremes of the parameters where line meets the curve's domain.
    GeoStatus UpdateIntercepts(CUnboundedLine* line, int keepZero, double* minPositive, double* maxPositive,
                               double* maxNegative, double* minNegative) override;
    // Adds the crossings of the ray with the curve's domain. 14 (try another ray) when the ray
    // passes through an end of a curve that is not closed, or touches the curve.
    GeoStatus UpdateIntercepts(CRay* ray, int& count) override;
    using CCurve::HitTest;
    // 1 when the curve passes within tolerance of point.
    int HitTest(const C3Point& point, double tolerance) override;
    // tight: the box of a linearisation with its x and y extremes refined; otherwise (or when that
    // fails) the box of the control points. The second argument is not used. Returns 0.
    GeoStatus UpdateExtents(int tight, int skipStart, CExtents& box, CAffine* transform) override;
    // Grows box by the curve's extreme points along direction (seen after transform), its corners
    // and its ends.
    GeoStatus UpdateDirectionExtents(const C3Point& direction, CExtents& box, CAffine* transform);

    // ---- measures of the NURBS ----------------------------------------------------------------
    // The steps that keep the chord error of the control triple i, i + 1, i + 2 below tolerance.
    int RenderingNumber(int i, double tolerance) const;
    using CCurve::GetLength;
    // The arc length over [a, b] (negative for b < a): exact for degree 1, otherwise Simpson's rule
    // with 12 intervals on each knot span. 0 when the curve cannot be evaluated.
    double GetLength(double a, double b) const;
    double GetLength() const { return GetLength(m_dStart, m_dEnd); }

    // ---- editing of the NURBS (CNURBSEditing.cpp) ---------------------------------------------
    // The curve over [a, b] (a copy when that is the whole knot domain). -1 (result none) unless
    // [a, b] lies in the domain.
    GeoStatus Subset(double a, double b, CCurve*& result) const;
    // The pieces before (SIDE_START) or after (SIDE_END) t, or both (SIDE_BOTH); each keeps the
    // part of this curve's domain on its side. At the start of the knot domain there is no left
    // piece and the right one is a copy, at the end the other way round. On failure both are none.
    GeoStatus Split(double t, int side, CCurve*& left, CCurve*& right) const;
    // Inserts t until the curve has only the given continuity there, without changing the curve;
    // index is the stored position of the first new knot and count how many were inserted. On
    // failure the curve is unchanged.
    GeoStatus InsertKnot(double& t, int continuity, int& index, int& count);
    GeoStatus InsertKnot(double& t, int continuity);
    // Removes up to times copies of the inner knot t of an open curve, each only while the curve
    // moves by at most tolerance; removed counts them. 2100 when t is not an inner knot, -1 for a
    // periodic curve. On failure the curve is unchanged.
    GeoStatus RemoveKnot(double t, int times, double tolerance, int& removed);
    // Raises the degree by 1 without changing the curve (a rational curve in homogeneous space).
    // -1 at the highest degree, 2101 over the knot limit.
    GeoStatus Elevate();
    // Appends other to the end of this curve (trimmed to their domains, the lower degree raised,
    // both made rational when one is) and deletes it (other becomes none). Ends within 1e-6 of
    // each other become one control point. 2104 when either curve has no length: then nothing
    // changes, other included. 2100 for no other.
    GeoStatus JoinWith(CNURBS*& other);
    // An open curve whose last geometric control point lies within tolerance of its first gets
    // the first one as its last. Returns 0.
    GeoStatus SnapClosed(double tolerance);

    // Exchanges start, end, period, planar, knots and control points with other, and the weights
    // too when this curve is rational.
    virtual void SwapDataWith(CNURBS& other);
    // start, end and period 0, planar 1; knots, points and weights are let go without being
    // deleted: only for data that another owner already holds.
    virtual void Initialize();

    // ---- accessors (indices wrap) ----------------------------------------------------------
    int Degree() const { return m_pKnots ? m_pKnots->Degree() : 0; }
    void SetDegree(int degree);
    // The knot vector's KnotCount; 0 without knots.
    int KnotCount() const { return m_pKnots ? m_pKnots->KnotCount() : 0; }
    // The stored knot count.
    int LastKnot() const { return m_pKnots ? m_pKnots->Size() : 0; }
    double Knot(int i) const { return m_pKnots ? m_pKnots->Knot(i) : 0.0; }
    void SetKnot(int i, double x);
    int PointCount() const { return m_pPoints ? m_pPoints->Size() : 0; }
    // The stored (for a rational curve homogeneous) point; a scratch point without points.
    C3Point& ControlPoint(int i);
    const C3Point& ControlPoint(int i) const;
    void SetPlanar(int planar) { m_nPlanar = planar; }
    // start, end and period from the knot vector, when there is one.
    void SetInterval();
    // The plane normal of the curve: (0, 0, 1). Returns 1.
    int GetNormal(C3Point& normal) const;
    const CKnots* KnotVector() const { return m_pKnots.get(); }
    const CControlPoints* ControlPoints() const { return m_pPoints.get(); }
    const CRealArray* Weights() const { return m_pWeights.get(); }

    // ---- weights ---------------------------------------------------------------------------
    // 1 for a non-rational curve.
    double Weight(int i) const;
    // 2100 for a non-rational curve. The stored point is left as it is, so the geometric point
    // changes.
    GeoStatus SetWeight(int i, double w);
    // The stored point divided by its weight.
    C3Point ControlPointGeom(int i) const;
    // Stores point times w (w given) or times the point's weight; the weights stay as they are.
    void SetControlPoint(int i, const C3Point& point, const double* w = nullptr);
    // Gives a curve without weights n weights 1. 2 when memory runs out.
    GeoStatus Rationalize();

    // ---- validation, reset and parameters ----------------------------------------------------
    // 2102 when the knot count differs from the point count, the knots are not valid, the weight
    // count differs or a weight is below 1e-9. Then start, end and period come from the knots;
    // equal weights are divided out of the points and dropped (the curve does not change), and
    // the storage is shrunk to size.
    GeoStatus Sanitize();
    // Deletes knots, points and weights.
    void Purge();
    // -1 without knots; otherwise domain [0, 1] (period 1 for a periodic curve).
    GeoStatus Normalized();
    // -1 without knots; the domain starts at x, its length unchanged.
    GeoStatus Reparameterized(double x);
    // -1 without knots or for an empty [a, b]; the domain becomes [a, b].
    GeoStatus Reparameterized(double a, double b);

    // ---- building a curve point by point ------------------------------------------------------
    // Appends a span ending at t with the new control point p. 2101 at 1640 control points.
    GeoStatus AddSpan(double t, const C3Point& p);
    // Refits the last k = points.Size() control points of a cubic so that the curve passes through
    // points[0 ... k - 2] at params[0 ... k - 2] and ends at points[k - 1]. -1 for another degree,
    // 2100 for too few points or parameters.
    GeoStatus ReDoEnd(CRealArray& params, CPointArray& points);

    // Replaces control points first ... first + count - 1 (count at most n) so that the curve
    // interpolates curve at their Greville abscissae; the other points stay. For a rational curve
    // the homogeneous curve is interpolated and the weights are replaced too.
    GeoStatus Approximate(const CCurve& curve, int first, int count);

protected:
    // Solvers of the interpolation and fitting systems; each replaces the control points.
    GeoStatus InvertNotAKnot(const CRealArray& params);
    GeoStatus InvertPeriodic();
    GeoStatus LeastSquares(const CPointArray& points, const CRealArray& params);
    GeoStatus PeriodicLeastSquares(const CPointArray& points, const CRealArray& params);

private:
    friend GeoStatus GetPeriodicSpline(CKnots* knots, CPointArray* points, CNURBS*& curve);

    GeoStatus CopyFrom(const CNURBS& source);
    // Takes the parts; validates them with Sanitize and purges on failure.
    GeoStatus Adopt(CKnots* knots, CControlPoints* points, CRealArray* weights);
    // The checks of Sanitize (the knot vector's own included, which snaps near-equal knots)
    // without its other changes.
    GeoStatus ValidateParts();
    // The data of the interpolation constructor.
    GeoStatus Interpolate(CPointArray& points, CRealArray& params, int periodic);
    GeoStatus ApproximateCurve(CCurve& curve, double tolerance);
    // The work of ReDoEnd on a copy of the curve.
    GeoStatus RefitEnd(const CRealArray& params, const CPointArray& points);
    // Control points (and weights for a rational source) for the knots already set, interpolating
    // source at their Greville abscissae.
    GeoStatus ApproximateSource(const CNURBS& source);
    // 1 when the geometric control points lie in one plane (for a rational curve the stored,
    // homogeneous points do not: their weights lift them off a plane that misses the origin).
    int ControlPointsPlanar() const;
    // The basis values (and derivatives) at t and the span they belong to.
    GeoStatus Basis(double t, int& span, double* values, double* first, double* second) const;
    // Walks of a periodic curve over more than 8 periods are refused: the span search reaches no
    // farther, and a walk over a huge interval would not end in reasonable time.
    bool TooManyPeriods(double from, double to) const;
    // The end of the knot span `span` as the walks over [.., to] see it: min(Knot(span + 1), to),
    // and to itself for the last span of an open curve (which extends past the end knot).
    double SpanEnd(int span, double to) const;
    // The steps of span `span` for the tolerance (at least 1, at most cap).
    int SpanSteps(int span, double tolerance, int cap) const;
    // The geometric point of a homogeneous sample; 2104 for a weight below 1e-9.
    GeoStatus Dehomogenize(const double* sample, C3Point& point) const;
    // The arc length over [a, b], a <= b, span by span.
    GeoStatus MeasureLength(double a, double b, double& length) const;
    // An open copy of the curve: a clone of an open curve; a periodic curve cut open at its
    // start (a clamped curve over one period, trimmed to the domain).
    GeoStatus OpenCopy(std::unique_ptr<CNURBS>& copy) const;
    // Split of an open curve.
    GeoStatus SplitOpen(double t, int side, std::unique_ptr<CNURBS>& left, std::unique_ptr<CNURBS>& right) const;
    // The curve after one knot removal at the stored index of the last copy of t, or none.
    GeoStatus WithoutKnot(int index, std::unique_ptr<CNURBS>& result) const;
    // Self-intersections between spans at most p apart, found from crossings of a linearisation.
    GeoStatus NearSpanIntersections(CRealArray& params, double tolerance);
    // Whether an end of the curve touches the curve elsewhere; adds both parameters when it does.
    GeoStatus EndTouches(bool atStart, CRealArray& params, double tolerance);

    double m_dStart = 0.0;
    double m_dEnd = 0.0;
    double m_dPeriod = 0.0;
    int m_nPlanar = 1;
    std::unique_ptr<CKnots> m_pKnots;
    std::unique_ptr<CControlPoints> m_pPoints;
    std::unique_ptr<CRealArray> m_pWeights;
};

// A periodic cubic through points whose last point repeats the first, on a copy of the periodic
// knots (one knot per point but the last). 2 when memory runs out; the solver's or the
// constructor's status. curve is none on failure.
GeoStatus GetPeriodicSpline(CKnots* knots, CPointArray* points, CNURBS*& curve);
