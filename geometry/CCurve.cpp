#include "geometry/CCurve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "geometry/CAffine.h"
#include "geometry/CAngleToTangent.h"
#include "geometry/CCache.h"
#include "geometry/CCurl.h"
#include "geometry/CCurvePair.h"
#include "geometry/CExtents.h"
#include "geometry/CKnots.h"
#include "geometry/CPlane.h"
#include "geometry/CPointArray.h"
#include "geometry/CPullBack.h"
#include "geometry/SpanPolynomials.h"
#include "geometry/CRealArray.h"
#include "geometry/CSpeed.h"
#include "geometry/CStorage.h"
#include "geometry/GeoPacking.h"
#include "geometry/GeoRandom.h"

CCurve::CCurve(const CCurve& other)
    : CGeoObject(other), m_userData(other.GetUserData()), m_b2D(other.m_b2D), m_visibility(other.m_visibility)
{
}

CCurve::CCurve(unsigned char*& cursor)
{
    m_userData = GeoUnpackInt32(cursor);
}

CCurve& CCurve::operator=(const CCurve& other)
{
    if (this != &other) {
        m_userData = other.GetUserData();
        m_b2D = other.m_b2D;
        m_visibility = other.m_visibility;
        m_pExtents.reset(); // the next GetExtents rebuilds the box for the new geometry
    }
    return *this;
}

CCurve::~CCurve() = default;

void CCurve::SetExtents(CExtents* box)
{
    m_pExtents.reset(box);
}

CExtents CCurve::GetExtents()
{
    if (!m_pExtents) {
        m_pExtents = std::make_unique<CExtents>();
        UpdateExtents(1, 0, *m_pExtents, nullptr);
    }
    return *m_pExtents;
}

namespace {
// The parameter of a random point: between 8 % and 88 % of the domain.
bool RandomParameter(const CCurve& curve, double& t)
{
    const double span = 0.8 * (curve.End() - curve.Start());
    if (std::fabs(span) <= 1e-9)
        return false;
    const double r = static_cast<double>(GeoRand()) / GEO_RAND_MAX;
    t = curve.Start() + (r + 0.1) * span;
    return true;
}
} // namespace

GeoStatus CCurve::RandomPoint(double& t, C3Point& point)
{
    if (!RandomParameter(*this, t))
        return GEO_NOT_AVAILABLE;
    return Evaluate(t, point);
}

GeoStatus CCurve::RandomPoint(double& t, C3Point& point, C3Point& derivative)
{
    if (!RandomParameter(*this, t))
        return GEO_NOT_AVAILABLE;
    return Evaluate(t, point, derivative);
}

int CCurve::SnapParameter(double target, double tolerance, double& t) const
{
    C3Point point, derivative;
    if (Evaluate((t + target) / 2.0, point, derivative) != GEO_OK)
        return 0;
    if (derivative.Norm() * std::fabs(t - target) > tolerance)
        return 0;
    t = target;
    return 1;
}

// ---- evaluation ------------------------------------------------------------------------------

GeoStatus CCurve::Evaluate(double t, C3Point& point, C3Point& tangent, double& curvature, double* speed,
                           C3Point* normal) const
{
    curvature = GEO_INFINITE;
    C3Point d[3];
    const GeoStatus status = Evaluate(t, 2, d);
    if (status != GEO_OK)
        return status;
    return GeoTangentAndCurvature(d, point, tangent, curvature, speed, normal);
}

GeoStatus GeoTangentAndCurvature(const C3Point* d, C3Point& point, C3Point& tangent, double& curvature,
                                 double* speed, const C3Point* normal)
{
    curvature = GEO_INFINITE;
    point = d[0];
    const double s = d[1].Norm();
    if (s > 1e-9) {
        tangent = d[1] / s;
        const C3Point n = normal ? *normal : C3Point(0.0, 0.0, 1.0);
        curvature = Determinant(tangent, d[2], n) / (s * s);
        if (speed)
            *speed = s;
        return GEO_OK;
    }
    const double a = d[2].Norm();
    if (a <= 1e-9) {
        tangent = C3Point();
        return GEO_VANISHING;
    }
    // At a stop the curve leaves along its acceleration: that is the direction callers want.
    tangent = d[2] / a;
    if (speed)
        *speed = s;
    return GEO_OK;
}

GeoStatus CCurve::Evaluate(double, int, C3Point*) const { return GEO_NOT_AVAILABLE; }
GeoStatus CCurve::Evaluate(double, C3Point&, C3Point&) const { return GEO_NOT_AVAILABLE; }
GeoStatus CCurve::Evaluate(double, C3Point&) const { return GEO_NOT_AVAILABLE; }

GeoStatus CCurve::EvaluateHomogeneous(double t, C3Point& point, double& weight) const
{
    weight = 1.0;
    return Evaluate(t, point);
}

GeoStatus CCurve::GetCurvature(double t, double& curvature, C3Point* normal) const
{
    C3Point point, tangent;
    return Evaluate(t, point, tangent, curvature, nullptr, normal);
}

int CCurve::PullIntoDomain(double& t, double tolerance) const
{
    const double start = Start();
    const double end = End();
    const double period = Period();
    double tau = tolerance;
    if (tolerance > 1e-9) {
        C3Point point, derivative;
        if (Evaluate(t, point, derivative) != GEO_OK)
            return 0;
        const double s = derivative.Norm();
        tau = s > 1e-9 ? tolerance / s : s;
    }
    double u = t;
    if (period != 0.0) {
        if (std::fabs(u - start) >= 1000.0 * std::fabs(period))
            return 0;
        const double p = std::fabs(period);
        while (u >= end + tau)
            u -= p;
        while (u <= start - tau)
            u += p;
    }
    if (start - tau < u && u < start + 1e-9)
        u = start;
    else if (end - 1e-9 < u && u < end + tau)
        u = end;
    if (u < start || u > end)
        return 0;
    t = u;
    return 1;
}

int CCurve::Degenerate() const
{
    return Start() + 1e-9 > End();
}

int CCurve::Bounded() const
{
    return Start() > -GEO_INFINITE && End() < GEO_INFINITE;
}

int CCurve::Closed() const
{
    C3Point a, b;
    if (Evaluate(Start(), a) != GEO_OK || Evaluate(End(), b) != GEO_OK)
        return 0;
    return a == b;
}

GeoStatus CCurve::GetStartPoint(C3Point& point) const
{
    return Evaluate(Start(), point);
}

GeoStatus CCurve::GetEndPoint(C3Point& point) const
{
    return Evaluate(End(), point);
}

// ---- defaults of the operations a class supplies ----------------------------------------------

GeoStatus CCurve::SnapEnd(SIDE, const C3Point&) { return GEO_OK; }
GeoStatus CCurve::UpdateExtents(int, int, CExtents&, CAffine*) { return GEO_NOT_AVAILABLE; }

GeoStatus CCurve::Wireframe(int skipStart, CExtents& box, CAffine* transform)
{
    return UpdateExtents(1, skipStart, box, transform);
}

GeoStatus CCurve::SetDomain(double, double) { return GEO_NOT_AVAILABLE; }
GeoStatus CCurve::ResetStart(double) { return GEO_NOT_AVAILABLE; }
GeoStatus CCurve::ResetEnd(double) { return GEO_NOT_AVAILABLE; }
GeoStatus CCurve::Transform(CTransform&) { return GEO_NOT_AVAILABLE; }
GeoStatus CCurve::Reverse() { return GEO_NOT_AVAILABLE; }
GeoStatus CCurve::Move(const C3Point&) { return GEO_NOT_AVAILABLE; }
GeoStatus CCurve::Persist(CStorage*) const { return GEO_NOT_AVAILABLE; }
int CCurve::HorizontalBorder(int, double) { return 0; }
GeoStatus CCurve::AdmitOffset(double, double, C3Point*) { return GEO_NOT_AVAILABLE; }
GeoStatus CCurve::UpdateIntercepts(CRay*, int&) { return GEO_NOT_AVAILABLE; }
GeoStatus CCurve::GetPolylineEdges(C3Point*, double*, int&) { return GEO_NOT_AVAILABLE; }
int CCurve::CoalescedWith(CCurve*) { return 0; }
CCurve* CCurve::ProjectTo(const CPlane&, const C3Vector*, bool) const { return nullptr; }

GeoStatus CCurve::PerpendicularThru(const C3Point&, const C3Point&, C3Point&, double&) const
{
    return GEO_OK;
}

GeoStatus CCurve::InitiatePath(CStorage* storage) const
{
    return storage ? storage->InitiateCurve(this) : GEO_BAD_ARGUMENT;
}

GeoStatus CCurve::NextCusp(double, double& next)
{
    next = End();
    return GEO_NO_RESULT;
}

GeoStatus CCurve::NextSlice(int& index, CCurve*& slice)
{
    slice = this;
    ++index;
    return GEO_NO_RESULT;
}

GeoStatus CCurve::ReplaceWithRestriction(double start, double end, CCurve*& result)
{
    const GeoStatus status = SetDomain(start, end);
    result = status == GEO_OK ? this : nullptr;
    return status;
}

GeoStatus CCurve::Pack(unsigned char*& cursor) const
{
    GeoPackInt32(cursor, GetUserData());
    return GEO_OK;
}

// ---- copies and projections ------------------------------------------------------------------

GeoStatus CCurve::OffsetStraight(const C3Point& velocity, double distance, CCurve*& offset, C3Point* normal) const
{
    offset = nullptr;
    std::unique_ptr<CCurve> clone(Clone());
    if (!clone)
        return GEO_NO_MEMORY;
    C3Point v = velocity;
    const double length = v.Norm();
    if (length <= 1e-6)
        return GEO_VANISHING;
    v = v * (distance / length);
    v.TurnLeft(normal);
    const GeoStatus status = clone->Move(v);
    if (status != GEO_OK)
        return status;
    offset = clone.release();
    return GEO_OK;
}

GeoStatus CCurve::ProjSelfIntersect(CRealArray& params, double tolerance, const C3Vector& direction,
                                    const C3Point* origin)
{
    params.RemoveAll();
    const C3Vector normal = direction.Negate();
    const CPlane plane(origin ? *origin : C3Point(), normal, C3Vector(1.0, 0.0, 0.0));
    std::unique_ptr<CCurve> projection(ProjectTo(plane, nullptr, true));
    if (!projection)
        return GEO_NOT_AVAILABLE;
    return projection->SelfIntersect(params, tolerance);
}

// ---- integrals and lengths -------------------------------------------------------------------

GeoStatus CCurve::Integrate(CRealFunction& f, double a, double b, double& result) const
{
    static constexpr double kNodes[3] = {0.033765242898424, 0.169395306766868, 0.380690406958402};
    static constexpr double kWeights[3] = {0.085662246189585, 0.18038078652407, 0.233956967286345};
    const double h = b - a;
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        double left = 0.0;
        double right = 0.0;
        GeoStatus status = f.Evaluate(a + kNodes[i] * h, left);
        if (status == GEO_OK)
            status = f.Evaluate(b - kNodes[i] * h, right);
        if (status != GEO_OK)
            return status;
        sum += kWeights[i] * (left + right);
    }
    result = h * sum;
    return GEO_OK;
}

GeoStatus CCurve::GetLength(double from, double to, double& length) const
{
    if (from == to) {
        length = 0.0;
        return GEO_OK;
    }
    CSpeed speed(this);
    const double step = (to - from) / 10.0;
    double sum = 0.0;
    for (int i = 0; i < 10; ++i) {
        double piece = 0.0;
        const double a = from + i * step;
        const double b = i == 9 ? to : from + (i + 1) * step;
        const GeoStatus status = Integrate(speed, a, b, piece);
        if (status != GEO_OK)
            return status;
        sum += piece;
    }
    length = sum;
    return GEO_OK;
}

GeoStatus CCurve::Length(double& length) const
{
    return GetLength(Start(), End(), length);
}

GeoStatus CCurve::UpdateAreaIntegral(double& area, C3Point* normal) const
{
    CCurl curl(this, normal);
    double value = 0.0;
    const GeoStatus status = Integrate(curl, Start(), End(), value);
    if (status == GEO_OK)
        area += value;
    return status;
}

GeoStatus CCurve::FindPointByLength(double s, double& t, C3Point& point) const
{
    double total = 0.0;
    GeoStatus status = Length(total);
    if (status != GEO_OK)
        return status;
    if (std::fabs(total) <= 1e-9 || s < 0.0 || s > total)
        return GEO_NOT_AVAILABLE;
    if (s == 0.0) {
        t = Start();
        return GetStartPoint(point);
    }
    if (s == total) {
        t = End();
        return GetEndPoint(point);
    }
    const double ratio = s / total;
    double u = Start() * (1.0 - ratio) + End() * ratio;
    for (int step = 0; step < 50; ++step) {
        double partial = 0.0;
        status = GetLength(Start(), u, partial);
        if (status != GEO_OK)
            return status;
        C3Point derivative;
        status = Evaluate(u, point, derivative);
        if (status != GEO_OK)
            return status;
        const double g = partial - s;
        if (std::fabs(g) < 1e-6) {
            t = u;
            return GEO_OK;
        }
        const double speed = derivative.Norm();
        if (speed <= 5e-6)
            return GEO_NOT_AVAILABLE;
        u -= g / speed;
    }
    t = u;
    return Evaluate(u, point);
}

GeoStatus CCurve::GetPointsWithEqualInterval(int n, CPointArray& points, CRealArray* params) const
{
    points.RemoveAll();
    if (params)
        params->RemoveAll();
    if (n < 1)
        return GEO_BAD_ARGUMENT;
    if (n == 1)
        return GEO_OK;
    const double h = (End() - Start()) / n;
    const auto add = [&](double t) {
        C3Point point;
        GeoStatus status = Evaluate(t, point);
        if (status == GEO_OK)
            status = points.Add(point);
        if (status == GEO_OK && params)
            status = params->Add(t);
        return status;
    };
    GeoStatus status = GEO_OK;
    for (int i = 1; i < n && status == GEO_OK; ++i)
        status = add(Start() + i * h);
    if (status == GEO_OK && Closed())
        status = add(End());
    if (status != GEO_OK) {
        points.RemoveAll();
        if (params)
            params->RemoveAll();
    }
    return status;
}

GeoStatus CCurve::GetPointsWithEqualArcLength(int n, CPointArray& points, CRealArray* params) const
{
    points.RemoveAll();
    if (params)
        params->RemoveAll();
    if (n < 1)
        return GEO_BAD_ARGUMENT;
    if (n == 1)
        return GEO_OK;
    double total = 0.0;
    if (Length(total) != GEO_OK)
        return GEO_NOT_AVAILABLE;
    GeoStatus status = GEO_OK;
    const auto add = [&](double t, const C3Point& point) {
        GeoStatus s = points.Add(point);
        if (s == GEO_OK && params)
            s = params->Add(t);
        return s;
    };
    for (int i = 1; i < n && status == GEO_OK; ++i) {
        double t = 0.0;
        C3Point point;
        status = FindPointByLength(i * total / n, t, point);
        if (status == GEO_OK)
            status = add(t, point);
    }
    if (status == GEO_OK && Closed()) {
        C3Point point;
        status = GetEndPoint(point);
        if (status == GEO_OK)
            status = add(End(), point);
    }
    if (status != GEO_OK) {
        points.RemoveAll();
        if (params)
            params->RemoveAll();
    }
    return status;
}

// ---- closest points and hit tests ----------------------------------------------------------------

GeoStatus CCurve::Seeds(CRealArray& seeds, double* from, double* to) const
{
    const double a = from ? *from : Start();
    const double b = to ? *to : End();
    for (int k = 0; k <= 4; ++k) {
        const GeoStatus status = seeds.Add(a + k * (b - a) / 4.0);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

GeoStatus CCurve::Breaks(int, CRealArray*& breaks) const
{
    breaks = new (std::nothrow) CRealArray;
    if (!breaks)
        return GEO_NO_MEMORY;
    if (Period() != 0.0)
        return GEO_OK;
    GeoStatus status = breaks->Add(Start());
    if (status == GEO_OK)
        status = breaks->Add(End());
    if (status != GEO_OK) {
        delete breaks;
        breaks = nullptr;
    }
    return status;
}

GeoStatus CCurve::PullBack(C3Point point, C3Point& nearest, double& t, double& distance, double tolerance,
                           double avoid) const
{
    return PullBackFromSeeds(point, nearest, t, distance, tolerance, avoid, nullptr);
}

GeoStatus CCurve::PullBackFromSeeds(C3Point point, C3Point& nearest, double& t, double& distance, double tolerance,
                                    double avoid, const SpanPolynomials* spans) const
{
    double best = DBL_MAX;
    const double tolSq = tolerance * tolerance;
    CPullBack solver(this, point, tolSq);
    solver.UseSpanPolynomials(spans);
    CRealArray* rawBreaks = nullptr;
    GeoStatus status = Breaks(1, rawBreaks);
    std::unique_ptr<CRealArray> breaks(rawBreaks);
    if (status != GEO_OK)
        return status;
    for (int i = 0; i < breaks->Size() && !(tolSq > best); ++i) {
        const double u = (*breaks)[i];
        C3Point p;
        status = spans ? spans->Evaluate(u, 0, &p) : Evaluate(u, p);
        if (status != GEO_OK) {
            distance = std::sqrt(best);
            return status == GEO_NO_RESULT ? GEO_OK : status;
        }
        const C3Point d = p - point;
        const double d2 = d * d;
        if (d2 < best && std::fabs(u - avoid) > 1e-6) {
            best = d2;
            nearest = p;
            t = u;
        }
    }
    CRealArray seeds;
    if (!(tolSq > best)) {
        status = Seeds(seeds, nullptr, nullptr);
        if (status != GEO_OK) {
            distance = std::sqrt(best);
            return status;
        }
    }
    status = GEO_OK;
    for (int i = 0; i < seeds.Size() && !(tolSq > best); ++i) {
        status = solver.Solve(seeds[i]);
        if (status == GEO_NO_RESULT)
            continue;
        if (status != GEO_OK)
            break;
        const double u = solver.Parameter();
        if (solver.SqDistance() < best && std::fabs(u - avoid) > 1e-6) {
            best = solver.SqDistance();
            nearest = solver.Point();
            t = u;
        }
    }
    distance = std::sqrt(best);
    return status == GEO_NO_RESULT ? GEO_OK : status;
}

GeoStatus CCurve::PullBack(const C3Point& point, double seed, C3Point& nearest, double& t, double& distance,
                           double tolerance) const
{
    CPullBack solver(this, point, tolerance * tolerance);
    const GeoStatus status = solver.Solve(seed);
    if (status == GEO_OK) {
        nearest = solver.Point();
        t = solver.Parameter();
        distance = solver.SqDistance();
    }
    return status;
}

GeoStatus CCurve::NearestPoint(C3Point point, C3Point& nearest, double& t, double& distance, int skipStart) const
{
    distance = GEO_INFINITE;
    GeoStatus result = PullBack(point, nearest, t, distance, 1e-9, GEO_INFINITE);
    if (result != GEO_OK)
        distance = GEO_INFINITE;
    C3Point end;
    if (!skipStart && GetStartPoint(end) == GEO_OK && end.DistanceTo(point) < distance) {
        distance = end.DistanceTo(point);
        nearest = end;
        t = Start();
        result = GEO_OK;
    }
    if (GetEndPoint(end) == GEO_OK && end.DistanceTo(point) < distance) {
        distance = end.DistanceTo(point);
        nearest = end;
        t = End();
        result = GEO_OK;
    }
    return result;
}

int CCurve::HitTest(const C3Point& point, double tolerance)
{
    C3Point nearest;
    double t = 0.0;
    double distance = 0.0;
    return PullBack(point, nearest, t, distance, tolerance, GEO_INFINITE) == GEO_OK && distance <= tolerance;
}

GeoStatus CCurve::TangentThru(const C3Point& point, double seed, double& t)
{
    CAngleToTangent f(this, point);
    return f.NewtonRaphson(seed, t);
}

// ---- linearisation ---------------------------------------------------------------------------

namespace {
double ChordDeviation(const C3Point& a, const C3Point& b, const C3Point& s)
{
    const C3Point chord = b - a;
    const C3Point offset = s - a;
    const double len2 = offset * offset;
    if (len2 <= 1e-9)
        return chord * chord;
    const double det = Determinant(chord, offset, nullptr);
    return 4.0 * det * det / len2;
}

double MiddleThird(double a, double b)
{
    const double r = static_cast<double>(GeoRand()) / GEO_RAND_MAX;
    return a + (b - a) * 0.3333 * (r + 1.0);
}

GeoStatus Emit(CCache& cache, CAffine* transform, C3Point point, double t)
{
    if (transform)
        transform->ApplyToPoint(point, point);
    return cache.Accept(point, t);
}
} // namespace

GeoStatus CCurve::Linearize(double tolerance, CAffine* transform, CCache& cache) const
{
    return LinearizePart(Start(), End(), tolerance, transform, cache);
}

GeoStatus CCurve::LinearizePart(double from, double to, double tolerance, CAffine* transform, CCache& cache) const
{
    if (from + 1e-6 > to)
        return GEO_OK; // nothing worth a segment
    GeoSrand(0);
    const double eps = tolerance * tolerance;
    double delta = (to - from) / 32.0;
    C3Point a;
    GeoStatus status = Evaluate(from, a);
    if (status != GEO_OK)
        return status;
    if (!cache.Started()) {
        status = Emit(cache, transform, a, from);
        if (status != GEO_OK)
            return status;
    }
    // Flatness of the chord A -> B over [t0, t1] by three samples in the middle thirds.
    const auto flat = [&](double t0, const C3Point& pa, double t1, const C3Point& pb, double& e, bool& ok) -> GeoStatus {
        e = 0.0;
        ok = false;
        const double s1 = MiddleThird(t0, t1);
        C3Point p1;
        GeoStatus st = Evaluate(s1, p1);
        if (st != GEO_OK)
            return st;
        e = ChordDeviation(pa, pb, p1);
        if (e > eps)
            return GEO_OK;
        const double s2 = MiddleThird(t0, s1);
        C3Point p2;
        if ((st = Evaluate(s2, p2)) != GEO_OK)
            return st;
        e = std::max(e, ChordDeviation(pa, p1, p2));
        if (e > eps)
            return GEO_OK;
        const double s3 = MiddleThird(s1, t1);
        C3Point p3;
        if ((st = Evaluate(s3, p3)) != GEO_OK)
            return st;
        e = std::max(e, ChordDeviation(p1, pb, p3));
        ok = e <= eps;
        return GEO_OK;
    };
    double t0 = from;
    for (int segment = 0; t0 < to && segment < 4095; ++segment) {
        double lo = t0;
        double hi = to;
        double t1 = std::min(t0 + delta, hi);
        C3Point q;
        for (int trial = 1; trial <= 99; ++trial) {
            if ((status = Evaluate(t1, q)) != GEO_OK)
                return status;
            double e = 0.0;
            bool ok = false;
            if ((status = flat(t0, a, t1, q, e, ok)) != GEO_OK)
                return status;
            if (ok && e > 0.25 * eps)
                break;
            if (ok)
                lo = t1;
            else
                hi = t1;
            if (lo + 1e-9 > hi || trial == 99)
                break;
            double next = 0.0;
            if (e < 1e-9) {
                next = trial == 1 ? hi : (lo + hi) / 2.0;
            } else {
                const double r = std::pow(0.6 * eps / e, 0.25);
                next = std::fabs(r - 1.0) <= 0.2 ? (lo + hi) / 2.0 : t0 + r * (t1 - t0);
            }
            if (next < lo || next > hi)
                next = (lo + hi) / 2.0;
            t1 = next;
            delta = t1 - t0;
        }
        if ((status = Emit(cache, transform, q, t1)) != GEO_OK)
            return status;
        delta = t1 - t0;
        t0 = t1;
        a = q;
    }
    return GEO_OK;
}

// ---- cubic knots ---------------------------------------------------------------------------

namespace {
// The cubic knots of one pass at error bound tau: `copies` knots at the start, then one knot per
// adaptive step. False when the pass could not reach the end (a failing evaluation, or the knot
// limit); the knots are then incomplete.
bool CubicKnotsPass(const CCurve& curve, double tau, double minStep, int copies, CKnots& knots)
{
    knots.RemoveAll();
    const double start = curve.Start();
    C3Point points[9];
    if (curve.Evaluate(start, points[0]) != GEO_OK)
        return false;
    for (int k = 0; k < copies; ++k)
        if (knots.Add(start) != GEO_OK)
            return false;
    double t = start;
    double h = curve.End() - start;
    while (knots.Size() < CKnots::kMaxKnots) {
        int atEnd = 0;
        if (curve.CubicNextKnot(tau, minStep, t, points, h, atEnd) != GEO_OK)
            return false;
        if (knots.Add(t) != GEO_OK)
            return false;
        if (atEnd)
            return true;
    }
    return false;
}
} // namespace

GeoStatus CCurve::CubicKnots(double tolerance, CKnots*& knots)
{
    knots = nullptr;
    double tau = 0.03 * tolerance;
    const double start = Start();
    const double end = End();
    const double minStep = (end - start) / 10000.0;
    if (std::fabs(tau) <= 1e-9 || !(end - start >= 1e-9))
        return GEO_DEGENERATE;
    GeoStatus status = GEO_OK;
    std::unique_ptr<CKnots> result(new (std::nothrow) CKnots(3, 0, status));
    if (!result || status != GEO_OK)
        return GEO_NO_MEMORY;
    // Ends that meet with equal first and second derivatives need no clamped ends.
    int copies = 4;
    C3Point a[3], b[3];
    if (Evaluate(start, 2, a) == GEO_OK && Evaluate(end, 2, b) == GEO_OK) {
        if (a[1] == b[1] && a[2] == b[2])
            copies = 2;
    } else {
        C3Point p;
        if ((status = Evaluate(start, p)) != GEO_OK || (status = Evaluate(end, p)) != GEO_OK)
            return status;
    }
    bool reached = false;
    for (int pass = 0; pass < 10 && !reached; ++pass, tau *= 4.0)
        reached = CubicKnotsPass(*this, tau, minStep, copies, *result);
    if (!reached)
        return GEO_NOT_AVAILABLE;
    CKnots& k = *result;
    const int n = k.Size();
    if (n > 4) {
        const CRealArray& held = k;
        const double last = held[n - 1];
        const double before = held[n - 2];
        // The last knot found is the end itself; it moves inside, at least half way from its
        // predecessor.
        k.Set(n - 1, std::max(end - (last - before), (before + end) / 2.0));
    }
    k.Set(k.Size(), end);
    k.SetCurrentSpan();
    knots = result.release();
    return GEO_OK;
}

GeoStatus CCurve::CubicError(double t, double h, double tolerance, C3Point* points, double& error) const
{
    for (int i = 2; i <= 8; i += 2) {
        const GeoStatus status = Evaluate(t + i * h / 8.0, points[i]);
        if (status != GEO_OK)
            return status;
    }
    const auto fourth = [&](int i) {
        return (points[i] - points[i + 1] * 4.0 + points[i + 2] * 6.0 - points[i + 3] * 4.0 + points[i + 4]).Norm();
    };
    error = (points[0] - points[2] * 4.0 + points[4] * 6.0 - points[6] * 4.0 + points[8]).Norm();
    if (error > tolerance)
        return GEO_NO_RESULT;
    for (int i = 1; i <= 7; i += 2) {
        const GeoStatus status = Evaluate(t + i * h / 8.0, points[i]);
        if (status != GEO_OK)
            return status;
    }
    error = std::max({error, 16.0 * fourth(0), 16.0 * fourth(4)});
    return error > tolerance ? GEO_NO_RESULT : GEO_OK;
}

GeoStatus CCurve::CubicNextKnot(double tau, double minStep, double& t, C3Point* points, double& h, int& atEnd) const
{
    atEnd = 0;
    const double end = End();
    double good = t;
    double bad = GEO_INFINITE;
    double x = t + h;
    double e = 0.0;
    for (int trial = 0; trial < 100; ++trial) {
        const GeoStatus status = CubicError(t, h, tau, points, e);
        if (status == GEO_NO_RESULT) {
            bad = t + h;
        } else if (status != GEO_OK) {
            return status;
        } else {
            good = t + h;
            if (e > 0.7 * tau)
                break;
        }
        if (good >= end || bad - good < minStep)
            break;
        h = e < 1e-9 ? end - t : h * std::pow(0.85 * tau / e, 0.25);
        x = t + h;
        if (x > bad - minStep || x < good + minStep) {
            x = (bad + good) / 2.0;
            h = x - t;
        }
    }
    if (good - t < 1e-9) {
        t = x;
    } else if (good >= end) {
        t = end;
        atEnd = 1;
    } else {
        t = good;
    }
    // The next step starts at the knot just found, which need not be where the last (possibly
    // rejected) trial ended: its first working point is evaluated there.
    return Evaluate(t, points[0]);
}

// ---- intersections -------------------------------------------------------------------------

GeoStatus CCurve::SelfIntersect(CRealArray& params, double tolerance)
{
    CRealArray seeds;
    GeoStatus status = Seeds(seeds, nullptr, nullptr);
    if (status != GEO_OK)
        return status;
    for (int i = 0; i < seeds.Size(); ++i) {
        for (int j = 0; j < seeds.Size(); ++j) {
            double t1 = 0.0;
            double t2 = 0.0;
            status = Intersect(this, this, seeds[i], seeds[j], t1, t2, tolerance);
            if (status == GEO_NO_RESULT)
                continue;
            if (status != GEO_OK)
                return status;
            if (std::fabs(t1 - t2) <= 1e-9)
                continue; // the trivial solution
            int index = 0;
            if ((status = params.AddSort(t1, 1e-6, index)) != GEO_OK ||
                (status = params.AddSort(t2, 1e-6, index)) != GEO_OK)
                return status;
        }
    }
    return GEO_OK;
}

void UpdateIntercept(double u, int keepZero, double* minPositive, double* maxPositive, double* maxNegative,
                     double* minNegative)
{
    const auto replace = [keepZero](double* bound, double value, bool lower) {
        if (!bound || (keepZero && std::fabs(*bound) <= 1e-9))
            return;
        if (lower ? value < *bound : value > *bound)
            *bound = value;
    };
    if (u >= 0.0) {
        replace(minPositive, u, true);
        replace(maxPositive, u, false);
    }
    if (u <= 0.0) {
        replace(maxNegative, u, false);
        replace(minNegative, u, true);
    }
}
