#include "geometry/CEllipArc.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "geometry/CAffine.h"
#include "geometry/CCache.h"
#include "geometry/CEllipse.h"
#include "geometry/CExtents.h"
#include "geometry/CKnots.h"
#include "geometry/CLine.h"
#include "geometry/CLinearFunction.h"
#include "geometry/CMappedCurve.h"
#include "geometry/CPlane.h"
#include "geometry/CRay.h"
#include "geometry/CRealArray.h"
#include "geometry/CStorage.h"
#include "geometry/CXYPullBack.h"
#include "geometry/ScalarSolvers.h"
#include "geometry/TrigQuadratic.h"

namespace {
constexpr double kQuarterTurn = 1.5707963267949;
// The default arc closes in full precision; Closed's tolerance covers both spellings of the turn.
constexpr double kExactTwoPi = 6.283185307179586;

// The evaluation angle of t: false (angle 0) beyond +-1000.
bool EvaluationAngle(double t, double& angle)
{
    if (!(std::fabs(t) <= 1000.0)) {
        angle = 0.0;
        return false;
    }
    angle = std::fmod(t, GEO_TWO_PI);
    return true;
}

double XYDeterminant(const C3Point& a, const C3Point& b)
{
    return a.x * b.y - a.y * b.x;
}

double XYAngle(const C3Point& d)
{
    return std::atan2(d.y, d.x);
}

bool NearXYCentre(const C3Point& d)
{
    return std::fabs(d.x) <= 1e-9 && std::fabs(d.y) <= 1e-9;
}

// The unit axes of the plane of a normal by the drawing format's arbitrary axis rule.
void PlaneAxes(const C3Vector& normal, C3Point& x, C3Point& y)
{
    C3Point n = normal.AsPoint();
    if (n.Unitize() != GEO_OK)
        n = C3Point(0.0, 0.0, 1.0);
    if (std::fabs(n.z - 1.0) <= 5e-6) {
        x = C3Point(1.0, 0.0, 0.0);
        y = C3Point(0.0, 1.0, 0.0);
        return;
    }
    if (std::fabs(n.x) <= 1.0 / 64.0 && std::fabs(n.y) <= 1.0 / 64.0)
        x = C3Point(n.z, 0.0, -n.x);
    else
        x = C3Point(-n.y, n.x, 0.0);
    x.Unitize();
    y = n ^ x;
    y.Unitize();
}

// The angular distance of two angles, whole turns aside.
double AngularDistance(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), GEO_TWO_PI);
    return std::min(d, GEO_TWO_PI - d);
}
} // namespace

// ---- construction ------------------------------------------------------------------------------

CEllipArc::CEllipArc() : m_dStart(0.0), m_dEnd(kExactTwoPi) {}

CEllipArc::CEllipArc(const CEllipArc& other)
    : CCurve(other), m_dStart(other.m_dStart), m_dEnd(other.m_dEnd), m_center(other.m_center),
      m_major(other.m_major), m_minor(other.m_minor)
{
}

CEllipArc& CEllipArc::operator=(const CEllipArc& other)
{
    if (this != &other) {
        CCurve::operator=(other);
        m_dStart = other.m_dStart;
        m_dEnd = other.m_dEnd;
        m_center = other.m_center;
        m_major = other.m_major;
        m_minor = other.m_minor;
    }
    return *this;
}

CEllipArc::CEllipArc(const C3Point& center, double a, double b, double angle, GeoStatus& status)
    : m_dStart(0.0), m_dEnd(GEO_TWO_PI), m_center(center),
      m_major(a * std::cos(angle), a * std::sin(angle), 0.0), m_minor(-b * std::sin(angle), b * std::cos(angle), 0.0)
{
    status = GEO_OK;
}

CEllipArc::CEllipArc(const C3Point& center, const C3Point& major, const C3Point& minor, double start, double end)
    : m_dStart(start), m_dEnd(end), m_center(center), m_major(major), m_minor(minor)
{
}

CEllipArc::CEllipArc(const C3Point& center, double r, GeoStatus& status)
    : m_dStart(0.0), m_dEnd(GEO_TWO_PI), m_center(center), m_major(r, 0.0, 0.0), m_minor(0.0, r, 0.0)
{
    status = std::fabs(r) <= 1e-6 ? GEO_NOT_AVAILABLE : GEO_OK;
}

CEllipArc::CEllipArc(double x1, double y1, double x2, double y2)
    : m_dStart(0.0), m_dEnd(GEO_TWO_PI), m_center((x1 + x2) / 2.0, (y1 + y2) / 2.0, 0.0),
      m_major((x2 - x1) / 2.0, 0.0, 0.0), m_minor(0.0, (y1 - y2) / 2.0, 0.0)
{
}

CEllipArc::CEllipArc(int quarter, const C3Point& center, double a, double b)
    : m_dStart(quarter * kQuarterTurn), m_dEnd((quarter + 1) * kQuarterTurn), m_center(center), m_major(a, 0.0, 0.0),
      m_minor(0.0, b, 0.0)
{
}

CEllipArc::CEllipArc(const C3Point& p1, const C3Point& p2, double bulge, GeoStatus& status, C3Point* normal)
{
    status = GEO_BAD_ARGUMENT;
    const double alpha = std::atan(std::fabs(bulge));
    if (!(4.0 * alpha >= 1e-9 && 4.0 * alpha <= GEO_TWO_PI - 1e-9))
        return;
    const C3Point h = (p1 - p2) / 2.0;
    C3Point across = h;
    across.TurnLeft(normal);
    m_major = h + across * ((1.0 - bulge * bulge) / (2.0 * bulge));
    m_center = p1 - m_major;
    m_minor = m_major;
    m_minor.TurnLeft(normal);
    if (bulge < 0.0)
        m_minor = -m_minor;
    m_dStart = 0.0;
    m_dEnd = 4.0 * alpha;
    status = GEO_OK;
}

CEllipArc::CEllipArc(const C3Point& center, double r, const C3Vector& normal, GeoStatus& status)
    : m_dStart(0.0), m_dEnd(GEO_TWO_PI), m_center(center)
{
    C3Point x, y;
    PlaneAxes(normal, x, y);
    m_major = x * r;
    m_minor = y * r;
    status = std::fabs(r) <= 1e-6 ? GEO_NOT_AVAILABLE : GEO_OK;
}

CEllipArc::CEllipArc(const C3Point& p1, double height, const C3Point& p2, GeoStatus& status)
{
    status = GEO_NOT_AVAILABLE;
    const C3Point d = p2 - p1;
    const double chord = std::hypot(d.x, d.y);
    const double a = chord / 2.0;
    if (a <= 1e-6 || std::fabs(height) <= 1e-6)
        return;
    const double r = (height + a * a / height) / 2.0;
    const C3Point n(-d.y / chord, d.x / chord, 0.0);
    m_center = (p1 + p2) / 2.0 + n * (r - height);
    m_major = C3Point(std::fabs(r), 0.0, 0.0);
    m_minor = C3Point(0.0, std::fabs(r), 0.0);
    const C3Point d1 = p1 - m_center;
    const C3Point d2 = p2 - m_center;
    if (NearXYCentre(d1) || NearXYCentre(d2))
        return;
    m_dStart = XYAngle(d1);
    m_dEnd = XYAngle(d2);
    if (height < 0.0)
        FlipMinorAxis();
    if (m_dStart > m_dEnd) {
        if (m_dEnd < 0.0)
            m_dEnd += GEO_TWO_PI;
        else
            m_dStart -= GEO_TWO_PI;
    }
    status = GEO_OK;
}

CEllipArc::CEllipArc(double x1, double y1, double x2, double y2, const C3Point& start, const C3Point& end,
                     GeoStatus& status)
    : CEllipArc(x1, y1, x2, y2)
{
    if (std::fabs(m_major.x) <= 1e-6 || std::fabs(m_minor.y) <= 1e-6) {
        status = GEO_DEGENERATE;
        return;
    }
    status = RayAngle(start, m_dStart);
    if (status == GEO_OK)
        status = RayAngle(end, m_dEnd);
    if (status == GEO_OK && m_dStart > m_dEnd)
        m_dEnd += GEO_TWO_PI;
}

CEllipArc::CEllipArc(const C3Point& p1, const C3Point& tangent, const C3Point& p2, double r, GeoStatus& status)
{
    status = GEO_NO_RESULT;
    const double b = XYDeterminant(tangent, p2 - p1);
    if (std::fabs(b) <= 1e-9 || std::fabs(r) <= 1e-6)
        return;
    C3Point n(-tangent.y, tangent.x, 0.0);
    if (b < 0.0)
        n = -n;
    status = n.Unitize();
    if (status != GEO_OK)
        return;
    m_center = p1 + n * r;
    m_major = C3Point(r, 0.0, 0.0);
    m_minor = C3Point(0.0, r, 0.0);
    status = GEO_NOT_AVAILABLE;
    const C3Point d1 = p1 - m_center;
    const C3Point d2 = p2 - m_center;
    if (NearXYCentre(d1) || NearXYCentre(d2))
        return;
    m_dEnd = XYAngle(d2);
    m_dStart = XYAngle(d1);
    if (std::fabs(m_dEnd - m_dStart) * r < 1e-6)
        return;
    if (!(XYDeterminant(d1, tangent) > 0.0)) {
        // Clockwise about the centre: read the same circle the other way round.
        if (m_dStart < m_dEnd)
            m_dStart += GEO_TWO_PI;
        FlipMinorAxis();
    } else if (m_dStart > m_dEnd) {
        m_dEnd += GEO_TWO_PI;
    }
    status = GEO_OK;
}

CEllipArc::CEllipArc(double r, const C3Point& center, double start, double sweep, GeoStatus& status)
    : m_dStart(start), m_dEnd(start + sweep), m_center(center), m_major(r, 0.0, 0.0), m_minor(0.0, r, 0.0)
{
    if (sweep < 0.0)
        FlipMinorAxis();
    status = std::fabs(r) <= 1e-6 ? GEO_DEGENERATE : GEO_OK;
}

CEllipArc::CEllipArc(double r, const C3Point& center, const C3Vector& normal, double start, double sweep,
                     GeoStatus& status)
    : m_dStart(start), m_dEnd(start + sweep), m_center(center)
{
    C3Point x, y;
    PlaneAxes(normal, x, y);
    m_major = x * r;
    m_minor = y * r;
    if (sweep < 0.0)
        FlipMinorAxis();
    status = std::fabs(r) <= 1e-6 ? GEO_DEGENERATE : GEO_OK;
}

CEllipArc::CEllipArc(const C3Point& p1, const C3Point& p2, const C3Point& p3, double angle, double ratio,
                     GeoStatus& status)
{
    if (Collinear(p3, p1, p2, 1e-6)) {
        status = GEO_NO_RESULT;
        return;
    }
    status = GEO_NOT_AVAILABLE;
    if (std::fabs(ratio) <= 1e-9)
        return;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // This map turns the ellipse into a circle with the same angles.
    const auto toCircle = [&](const C3Point& p) {
        return C3Point(c * p.x + s * p.y, ratio * (-s * p.x + c * p.y), 0.0);
    };
    const C3Point q1 = toCircle(p1);
    const C3Point q2 = toCircle(p2);
    const C3Point q3 = toCircle(p3);
    status = CenterFrom3Pts(q1, q2, q3);
    if (status == GEO_OK)
        status = GetAngles(q1, q2, q3);
    if (status != GEO_OK)
        return;
    const double r = q1.DistanceTo(m_center);
    if (r <= 1e-6) {
        status = GEO_NOT_AVAILABLE;
        return;
    }
    const C3Point k = m_center;
    m_center = C3Point(c * k.x - s * k.y / ratio, s * k.x + c * k.y / ratio, 0.0);
    m_major = C3Point(c, s, 0.0) * r;
    m_minor = C3Point(-s, c, 0.0) * (r / ratio);
    if (m_dEnd < m_dStart)
        FlipMinorAxis();
}

CEllipArc::~CEllipArc() = default;

CCurve* CEllipArc::Clone() const
{
    return new (std::nothrow) CEllipArc(*this);
}

// ---- evaluation ----------------------------------------------------------------------------------

GeoStatus CEllipArc::Evaluate(double t, C3Point& point) const
{
    double angle = 0.0;
    const bool ok = EvaluationAngle(t, angle);
    point = m_center + m_major * std::cos(angle) + m_minor * std::sin(angle);
    return ok ? GEO_OK : GEO_NOT_AVAILABLE;
}

GeoStatus CEllipArc::Evaluate(double t, C3Point& point, C3Point& derivative) const
{
    double angle = 0.0;
    const bool ok = EvaluationAngle(t, angle);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    point = m_center + m_major * c + m_minor * s;
    derivative = m_minor * c - m_major * s;
    return ok ? GEO_OK : GEO_NOT_AVAILABLE;
}

GeoStatus CEllipArc::Evaluate(double t, int n, C3Point* derivatives) const
{
    double angle = 0.0;
    const bool ok = EvaluationAngle(t, angle);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // The derivatives run round the cycle (P - K, P', -(P - K), -P').
    const C3Point radial = m_major * c + m_minor * s;
    const C3Point speed = m_minor * c - m_major * s;
    const C3Point cycle[4] = {radial, speed, -radial, -speed};
    derivatives[0] = m_center + radial;
    for (int k = 1; k <= n; ++k)
        derivatives[k] = cycle[k % 4];
    return ok ? GEO_OK : GEO_NOT_AVAILABLE;
}

// ---- shape queries -------------------------------------------------------------------------------

double CEllipArc::Radius() const
{
    const double a = m_major * m_major;
    const double b = m_minor * m_minor;
    const double ab = m_major * m_minor;
    if (ab == 0.0)
        return std::sqrt(std::max(a, b));
    // The larger eigenvalue of the axes' Gram matrix is the squared major half-axis.
    return std::sqrt((a + b) / 2.0 + std::hypot((a - b) / 2.0, ab));
}

int CEllipArc::IsCircular(double& radius) const
{
    radius = Radius();
    const double a = std::sqrt(m_major * m_major);
    const double b = std::sqrt(m_minor * m_minor);
    return std::fabs(a - b) <= 1e-6 && std::fabs(m_major * m_minor) <= 1e-6 * std::max(a, b);
}

C3Point CEllipArc::GetNormal() const
{
    C3Point n = m_major ^ m_minor;
    if (n.Unitize() != GEO_OK)
        return C3Point(0.0, 0.0, 1.0);
    return n;
}

void CEllipArc::AxisCoordinates(const C3Point& d, double& c, double& s) const
{
    const double x = d * m_major;
    const double y = d * m_minor;
    const double a = m_major * m_major;
    const double b = m_minor * m_minor;
    const double ab = m_major * m_minor;
    const double det = a * b - ab * ab;
    if (!(det > 1e-15 * a * b)) {
        c = x;
        s = y;
        return;
    }
    c = (b * x - ab * y) / det;
    s = (a * y - ab * x) / det;
}

GeoStatus CEllipArc::AngleToPoint(const C3Point& p, double& angle) const
{
    const C3Point d = p - m_center;
    if (std::fabs(d * m_major) <= 1e-9 && std::fabs(d * m_minor) <= 1e-9)
        return GEO_NOT_AVAILABLE;
    double c = 0.0;
    double s = 0.0;
    AxisCoordinates(d, c, s);
    angle = std::atan2(s, c);
    return GEO_OK;
}

GeoStatus CEllipArc::RayAngle(C3Point p, double& angle) const
{
    angle = 0.0;
    const C3Point d = p - m_center;
    const double x = d * m_major;
    const double y = d * m_minor;
    if (std::sqrt(x * x + y * y) <= 1e-9)
        return GEO_DEGENERATE;
    double c = 0.0;
    double s = 0.0;
    AxisCoordinates(d, c, s);
    angle = std::atan2(s, c);
    return GEO_OK;
}

GeoStatus CEllipArc::CenterFrom3Pts(const C3Point& p1, const C3Point& p2, const C3Point& p3)
{
    const C3Point a = p2 - p1;
    const C3Point b = p3 - p1;
    const double d = 2.0 * XYDeterminant(a, b);
    if (std::fabs(d) <= 1e-9)
        return GEO_NOT_AVAILABLE;
    const double aa = a.x * a.x + a.y * a.y;
    const double bb = b.x * b.x + b.y * b.y;
    m_center = C3Point(p1.x + (b.y * aa - a.y * bb) / d, p1.y + (a.x * bb - b.x * aa) / d, 0.0);
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CEllipArc::GetAngles(const C3Point& p1, const C3Point& p2, const C3Point& p3)
{
    const C3Point d1 = p1 - m_center;
    const C3Point d2 = p2 - m_center;
    const C3Point d3 = p3 - m_center;
    if (NearXYCentre(d1) || NearXYCentre(d2) || NearXYCentre(d3))
        return GEO_NOT_AVAILABLE;
    double a0 = XYAngle(d1);
    double a1 = XYAngle(d3);
    const double middle = XYAngle(d2);
    const bool between = (a0 < middle && middle < a1) || (a1 < middle && middle < a0);
    if (between) {
        if (a0 > a1)
            std::swap(a0, a1);
    } else if (a1 <= a0) {
        a0 -= GEO_TWO_PI;
    } else {
        // The counter-clockwise run from p1 to p3 misses p2: the arc runs clockwise, which the
        // caller reads from the end angle lying below the start angle.
        a1 -= GEO_TWO_PI;
    }
    m_dStart = a0;
    m_dEnd = a1;
    GeometryChanged();
    return GEO_OK;
}

int CEllipArc::IsOnPlane(const C3Point& p) const
{
    return std::fabs((p - m_center) * GetNormal()) <= 1e-6;
}

int CEllipArc::IsOnXYPlane() const
{
    return std::fabs(m_center.z) <= 1e-6 && std::fabs(m_major.z) <= 1e-6 && std::fabs(m_minor.z) <= 1e-6;
}

int CEllipArc::IsCoplanarWith(const CEllipArc& other) const
{
    const C3Point n = GetNormal();
    return std::fabs((other.m_center - m_center) * n) <= 1e-6 && std::fabs(other.m_major * n) <= 1e-6 &&
           std::fabs(other.m_minor * n) <= 1e-6;
}

GeoStatus CEllipArc::TryAxisTip(double angle, const C3Point& v, C3Point& point, double& t, double& distance) const
{
    if (!PullIntoDomain(angle, 1e-9))
        return GEO_NO_RESULT;
    point = m_center + v;
    t = angle;
    distance = v.Norm();
    return GEO_OK;
}

int CEllipArc::Closed() const
{
    return std::fabs(m_dEnd - m_dStart - GEO_TWO_PI) <= 1e-9;
}

bool CEllipArc::OnArc(double& t) const
{
    return PullIntoDomain(t, 1e-9) != 0;
}

// ---- lengths and areas ---------------------------------------------------------------------------

GeoStatus CEllipArc::Length(double& length) const
{
    double radius = 0.0;
    if (IsCircular(radius)) {
        length = radius * std::fabs(m_dEnd - m_dStart);
        return GEO_OK;
    }
    return CCurve::Length(length);
}

GeoStatus CEllipArc::UpdateAreaIntegral(double& area, C3Point* normal) const
{
    const C3Point n = normal ? *normal : C3Point(0.0, 0.0, 1.0);
    area += Determinant(m_major, m_minor, n) * (m_dEnd - m_dStart) +
            Determinant(m_center, m_major, n) * (std::cos(m_dEnd) - std::cos(m_dStart)) +
            Determinant(m_center, m_minor, n) * (std::sin(m_dEnd) - std::sin(m_dStart));
    return GEO_OK;
}

// ---- closest points and hits ---------------------------------------------------------------------

GeoStatus CEllipArc::PullBack(C3Point point, C3Point& nearest, double& t, double& distance, double,
                              double avoid) const
{
    distance = GEO_INFINITE;
    t = 0.0;
    const C3Point d = point - m_center;
    const double a = m_major * m_major;
    const double b = m_minor * m_minor;
    const bool circle = std::fabs(a - b) <= (a + b) * 1e-9 && std::fabs(m_major * m_minor) <= (a + b) * 1e-9;
    GeoStatus status = GEO_OK;
    if (std::fabs(a) <= 1e-9 || std::fabs(b) <= 1e-9) {
        t = m_dStart;
        nearest = m_center;
        distance = d.Norm();
    } else {
        double c = 0.0;
        double s = 0.0;
        AxisCoordinates(d, c, s);
        const double angle = std::atan2(s, c);
        if (circle) {
            if (std::fabs(c) <= 1e-9 && std::fabs(s) <= 1e-9) {
                t = (m_dStart + m_dEnd) / 2.0;
            } else {
                t = angle;
                if (!PullIntoDomain(t, 1e-9))
                    return GEO_NO_RESULT;
            }
            Evaluate(t, nearest);
            distance = point.DistanceTo(nearest);
        } else {
            double squared = 0.0;
            status = CCurve::PullBack(point, angle, nearest, t, squared, 1e-9);
            if (status != GEO_OK)
                return status;
            distance = std::sqrt(squared);
        }
    }
    if (std::fabs(t - avoid) <= 1e-9)
        return GEO_NO_RESULT;
    return status;
}

int CEllipArc::HitTest(const C3Point& point, double tolerance)
{
    C3Point nearest;
    double t = 0.0;
    double distance = 0.0;
    return NearestPoint(point, nearest, t, distance, 0) == GEO_OK && distance <= tolerance;
}

int CEllipArc::HitTest(const C3Point& point, const C3Vector& view, double tolerance, double& t)
{
    C3Point v = view.AsPoint();
    if (v.Unitize() != GEO_OK)
        return 0;
    CEllipArc seen(*this);
    C3Point target = point;
    if (!(std::fabs(v.x) <= 1e-9 && std::fabs(v.y) <= 1e-9 && std::fabs(v.z - 1.0) <= 1e-9)) {
        const CAffine frame{C3Vector(v)};
        CAffine inverse;
        if (inverse.SetInverse(frame) != GEO_OK)
            return 0;
        inverse.ApplyToPoint(point, target);
        if (seen.MapBy(inverse) != GEO_OK)
            return 0;
    }
    // Seen along z only x and y count; the ends take part so that a point just past an end hits.
    double best = tolerance * tolerance;
    int hit = 0;
    const auto consider = [&](double u, const C3Point& p) {
        const double dx = p.x - target.x;
        const double dy = p.y - target.y;
        const double squared = dx * dx + dy * dy;
        if (squared < best || (!hit && squared <= best)) {
            best = squared;
            t = u;
            hit = 1;
        }
    };
    CRealArray seeds;
    if (seen.Seeds(seeds, nullptr, nullptr) != GEO_OK)
        return 0;
    CXYPullBack solver(&seen, target, tolerance * tolerance);
    for (int i = 0; i < seeds.Size(); ++i)
        if (solver.Solve(seeds[i]) == GEO_OK)
            consider(solver.Parameter(), solver.Point());
    C3Point end;
    if (seen.GetStartPoint(end) == GEO_OK)
        consider(m_dStart, end);
    if (seen.GetEndPoint(end) == GEO_OK)
        consider(m_dEnd, end);
    return hit;
}

GeoStatus CEllipArc::PerpendicularThru(const C3Point& point, const C3Point& near, C3Point& foot, double& t) const
{
    const bool withNear =
        std::fabs(near.x) < GEO_INFINITE && std::fabs(near.y) < GEO_INFINITE && std::fabs(near.z) < GEO_INFINITE;
    double w = 0.0;
    if (withNear) {
        // The near point's angle on the whole ellipse.
        CEllipArc whole(*this);
        whole.m_dStart = 0.0;
        whole.m_dEnd = GEO_TWO_PI;
        C3Point p;
        double distance = 0.0;
        if (whole.PullBack(near, p, w, distance, 1e-9, GEO_INFINITE) != GEO_OK)
            whole.AngleToPoint(near, w);
    }
    // The feet are the angles where (p - P(t)) . P'(t) = 0: in the arc's own angle, so every
    // candidate is the parameter of its point, whatever the axes.
    const C3Point d = point - m_center;
    const double aa = m_major * m_major;
    const double bb = m_minor * m_minor;
    const double ab = m_major * m_minor;
    TrigQuadratic normal;
    normal.a1 = d * m_minor;
    normal.b1 = -(d * m_major);
    normal.a2 = -ab;
    normal.b2 = (aa - bb) / 2.0;
    const double scale = std::sqrt(d * d) * std::sqrt(std::max(aa, bb)) + std::max(aa, bb);
    std::vector<double> candidates;
    const double largest =
        std::max({std::fabs(normal.a1), std::fabs(normal.b1), std::fabs(normal.a2), std::fabs(normal.b2)});
    if (largest <= 1e-12 * scale) {
        // The centre of a circle: every point is a foot.
        if (withNear)
            candidates.push_back(w);
        candidates.push_back(m_dStart);
    } else {
        std::vector<double> touches;
        normal.Roots(candidates, touches);
        for (double u : touches)
            if (std::fabs(normal.Value(u)) <= 1e-12 * scale)
                candidates.push_back(u);
    }
    bool found = false;
    double best = GEO_INFINITE;
    for (double u : candidates) {
        if (!OnArc(u))
            continue;
        C3Point q;
        Evaluate(u, q);
        const double score = withNear ? AngularDistance(u, w) : q.DistanceTo(point);
        if (score < best) {
            best = score;
            t = u;
            found = true;
        }
    }
    if (!found)
        return GEO_NO_RESULT;
    return Evaluate(t, foot);
}

GeoStatus CEllipArc::TangentThru(const C3Point& point, double near, double& t)
{
    const C3Point d = point - m_center;
    int n = 0;
    double roots[2] = {0.0, 0.0};
    const GeoStatus status = SolveTrigEquation1(XYDeterminant(d, m_minor), XYDeterminant(m_major, d),
                                                XYDeterminant(m_minor, m_major), n, roots[0], roots[1]);
    if (status != GEO_OK)
        return status;
    for (int i = 0; i < n; ++i)
        roots[i] += GEO_TWO_PI * std::round((near - roots[i]) / GEO_TWO_PI);
    if (n == 2 && std::fabs(roots[1] - near) < std::fabs(roots[0] - near))
        std::swap(roots[0], roots[1]);
    for (int i = 0; i < n; ++i) {
        double u = roots[i];
        if (PullIntoDomain(u, 1e-9)) {
            t = u;
            return GEO_OK;
        }
    }
    return GEO_NO_RESULT;
}

GeoStatus CEllipArc::UpdateIntercepts(CRay* ray, int& count)
{
    if (!ray)
        return GEO_BAD_ARGUMENT;
    const C3Point direction = ray->Velocity();
    const C3Point origin = ray->Origin();
    const C3Point n(-direction.y, direction.x, 0.0);
    int roots = 0;
    double angles[2] = {0.0, 0.0};
    const GeoStatus status =
        SolveTrigEquation1(n * m_major, n * m_minor, n * (m_center - origin), roots, angles[0], angles[1]);
    if (status != GEO_OK)
        return status;
    if (roots == 1)
        return GEO_NO_RESULT; // a tangent ray: the caller tries another
    int crossings = 0;
    for (int i = 0; i < roots; ++i) {
        double u = angles[i];
        if (!PullIntoDomain(u, 1e-9))
            continue;
        C3Point p;
        Evaluate(u, p);
        if ((p - origin) * direction < -1e-6)
            continue;
        if (std::fabs(u - m_dStart) <= 1e-9 || std::fabs(u - m_dEnd) <= 1e-9)
            return GEO_NO_RESULT; // through an end: the count would be ambiguous
        ++crossings;
    }
    count += crossings;
    return GEO_OK;
}

// ---- boxes, linearisation and visiting -------------------------------------------------------------

GeoStatus CEllipArc::UpdateExtents(int, int skipStart, CExtents& box, CAffine* transform)
{
    // The map keeps every angle's point, so the interval stays this arc's.
    CEllipArc seen(*this);
    if (transform && seen.MapBy(*transform) != GEO_OK)
        return GEO_NOT_AVAILABLE;
    C3Point p;
    if (!skipStart) {
        seen.Evaluate(m_dStart, p);
        box.Update(p);
    }
    seen.Evaluate(m_dEnd, p);
    box.Update(p);
    for (int k = 0; k < 3; ++k) {
        const double a = seen.m_major.Coordinate(k);
        const double b = seen.m_minor.Coordinate(k);
        if (std::fabs(a) <= 1e-9 && std::fabs(b) <= 1e-9)
            continue; // constant along this axis: the ends give it
        const double extreme = std::atan2(b, a);
        for (double angle : {extreme, extreme + GEO_PI}) {
            if (!PullIntoDomain(angle, 1e-9))
                continue;
            seen.Evaluate(angle, p);
            box.Update(p);
        }
    }
    return GEO_OK;
}

GeoStatus CEllipArc::LinearizePart(double from, double to, double tolerance, CAffine* transform,
                                   CCache& cache) const
{
    const double r = Radius();
    const double span = to - from;
    int n = 1;
    if (!(tolerance > r) && !(r < 1e-9)) {
        const double w = 2.0 * std::acos(std::clamp(1.0 - tolerance / (2.0 * r), -1.0, 1.0));
        if (w < 1e-9)
            n = 100;
        else
            n = static_cast<int>(std::clamp(std::trunc(span / w) + 1.0, 1.0, 1000.0));
    }
    const double step = span / n;
    C3Point k = m_center;
    C3Point a = m_major;
    C3Point b = m_minor;
    if (transform) {
        transform->ApplyToPoint(m_center, k);
        transform->ApplyToVector(m_major, a);
        transform->ApplyToVector(m_minor, b);
    }
    double angle = from;
    double c = std::cos(from);
    double s = std::sin(from);
    const double cs = std::cos(step);
    const double ss = std::sin(step);
    int i = 0;
    if (cache.Started()) {
        // The previous curve already ended where this one starts.
        angle += step;
        const double c1 = c * cs - s * ss;
        s = s * cs + c * ss;
        c = c1;
        i = 1;
    }
    for (; i <= n; ++i) {
        if (i == n) {
            angle = to;
            c = std::cos(to);
            s = std::sin(to);
        }
        const GeoStatus status = cache.Accept(k + a * c + b * s, angle);
        if (status != GEO_OK)
            return status;
        angle += step;
        const double c1 = c * cs - s * ss;
        s = s * cs + c * ss;
        c = c1;
    }
    return GEO_OK;
}

GeoStatus CEllipArc::InitiatePath(CStorage* storage) const
{
    if (!storage)
        return GEO_BAD_ARGUMENT;
    if (m_dEnd - m_dStart < GEO_TWO_PI - 1e-9)
        return storage->InitiateCurve(this);
    return GEO_OK;
}

GeoStatus CEllipArc::Persist(CStorage* storage) const
{
    if (!storage)
        return GEO_BAD_ARGUMENT;
    if (m_dEnd - m_dStart <= GEO_TWO_PI - 1e-9)
        return storage->AcceptEllipArc(this);
    const CEllipse whole(*this);
    return storage->AcceptEllipse(&whole);
}

GeoStatus CEllipArc::GetPolylineEdges(C3Point* vertex, double* bulge, int& count)
{
    count = 0;
    if (vertex)
        GetStartPoint(vertex[0]);
    if (bulge)
        bulge[0] = 0.0;
    double radius = 0.0;
    if (!IsCircular(radius))
        return GEO_NOT_AVAILABLE;
    const double span = m_dEnd - m_dStart;
    if (std::fabs(span * radius) <= 1e-6)
        return GEO_OK;
    const double sense = XYDeterminant(m_major, m_minor) < 0.0 ? -1.0 : 1.0;
    if (span > 6.2821853071796) {
        // A bulge cannot describe a full turn: two half turns.
        count = 2;
        if (bulge)
            bulge[0] = bulge[1] = sense * std::tan(span / 8.0);
        if (vertex)
            Evaluate(m_dStart + span / 2.0, vertex[1]);
        return GEO_OK;
    }
    count = 1;
    if (bulge)
        bulge[0] = sense * std::tan(span / 4.0);
    return GEO_OK;
}

// ---- changes -------------------------------------------------------------------------------------

GeoStatus CEllipArc::SetDomain(double start, double end)
{
    if (!(start < end - 1e-6))
        return GEO_NOT_AVAILABLE;
    m_dStart = start;
    m_dEnd = end;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CEllipArc::ResetStart(double t)
{
    if (!(t <= m_dEnd))
        return GEO_NOT_AVAILABLE;
    m_dStart = t;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CEllipArc::ResetEnd(double t)
{
    if (!(t >= m_dStart))
        return GEO_NOT_AVAILABLE;
    m_dEnd = t;
    GeometryChanged();
    return GEO_OK;
}

void CEllipArc::FlipMinorAxis()
{
    m_dStart = -m_dStart;
    m_dEnd = -m_dEnd;
    m_minor = -m_minor;
    GeometryChanged();
}

GeoStatus CEllipArc::Reverse()
{
    const double start = m_dStart;
    m_dStart = -m_dEnd;
    m_dEnd = -start;
    m_minor = -m_minor;
    GeometryChanged();
    return GEO_OK;
}

int CEllipArc::SwapAxes()
{
    const C3Point major = m_major;
    m_major = m_minor;
    m_minor = -major;
    if (!Closed()) {
        m_dStart -= kQuarterTurn;
        m_dEnd -= kQuarterTurn;
    }
    GeometryChanged();
    return 1;
}

int CEllipArc::PrincipalAxes(double& shift)
{
    const double ab = m_major * m_minor;
    if (std::fabs(ab) <= 1e-9)
        return 0;
    shift = 0.5 * std::atan2(2.0 * ab, m_major * m_major - m_minor * m_minor);
    const double c = std::cos(shift);
    const double s = std::sin(shift);
    const C3Point a = m_major;
    const C3Point b = m_minor;
    m_major = a * c + b * s;
    m_minor = b * c - a * s;
    GeometryChanged();
    return 1;
}

int CEllipArc::RecalcAxes(double& shift)
{
    const double sense = XYDeterminant(m_major, m_minor);
    if (!PrincipalAxes(shift))
        return 0;
    if (sense < 0.0)
        m_minor = -m_minor;
    return 1;
}

GeoStatus CEllipArc::MapBy(const CTransform& transform)
{
    C3Point k, a, b;
    GeoStatus status = transform.ApplyToPoint(m_center, k);
    if (status == GEO_OK)
        status = transform.ApplyToVector(m_major, a);
    if (status == GEO_OK)
        status = transform.ApplyToVector(m_minor, b);
    if (status != GEO_OK)
        return status;
    m_center = k;
    m_major = a;
    m_minor = b;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CEllipArc::Transform(CTransform& transform)
{
    if (!transform.Affine())
        return GEO_NOT_AVAILABLE;
    const GeoStatus status = MapBy(transform);
    if (status != GEO_OK)
        return status;
    // Back to principal axes. RecalcAxes would also make a clockwise image counter-clockwise by
    // negating B, which mirrors an open arc onto other points: the sense is kept instead.
    double shift = 0.0;
    if (PrincipalAxes(shift)) {
        m_dStart -= shift;
        m_dEnd -= shift;
    }
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CEllipArc::Move(const C3Point& offset)
{
    m_center += offset;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CEllipArc::SelfIntersect(CRealArray&, double)
{
    return GEO_OK;
}

GeoStatus CEllipArc::ProjSelfIntersect(CRealArray&, double, const C3Vector&, const C3Point*)
{
    return GEO_NOT_AVAILABLE;
}

// ---- derived curves ------------------------------------------------------------------------------

GeoStatus CEllipArc::ArcLengthCopy(double from, double to, CCurve*& copy)
{
    copy = nullptr;
    double radius = 0.0;
    if (!IsCircular(radius))
        return CCurve::ArcLengthCopy(from, to, copy);
    std::unique_ptr<CRealFunction> map(new (std::nothrow) CLinearFunction(0.0, radius * (to - from), from, to));
    return CMappedCurve::OwningCopy(*this, std::move(map), copy);
}

GeoStatus CEllipArc::CubicKnots(double tolerance, CKnots*& knots)
{
    knots = nullptr;
    if (std::fabs(tolerance) <= 1e-9)
        return GEO_DEGENERATE;
    if (std::isnan(tolerance))
        return GEO_BAD_ARGUMENT;
    const double span = m_dEnd - m_dStart;
    const double spans = std::trunc(Radius() * span / (64.0 * tolerance));
    const double least = span > kQuarterTurn ? 2.0 : 1.0;
    // A large arc at a small tolerance would need more knots than a knot vector may hold.
    if (!(spans <= CKnots::kMaxKnots))
        return GEO_TOO_MANY;
    const int f = static_cast<int>(std::max(least, spans));
    const int g = std::fabs(span / f - GEO_TWO_PI) <= 1e-9 ? 0 : 3;
    if (f + g > CKnots::kMaxKnots)
        return GEO_TOO_MANY;
    GeoStatus status = GEO_OK;
    std::unique_ptr<CKnots> vector(new (std::nothrow) CKnots(3, f + g, status));
    if (!vector)
        return GEO_NO_MEMORY;
    if (status != GEO_OK)
        return status;
    for (int i = 0; i <= g; ++i)
        vector->Set(i, m_dStart);
    for (int k = 1; k < f; ++k)
        vector->Set(g + k, m_dStart + k * span / f);
    vector->Set(f + g, m_dEnd);
    knots = vector.release();
    return GEO_OK;
}

GeoStatus CEllipArc::GetApproximation(double, CCurve*& copy)
{
    copy = Clone();
    return copy ? GEO_OK : GEO_NO_MEMORY;
}

GeoStatus CEllipArc::Offset(double distance, CCurve*& offset, C3Point* normal) const
{
    offset = nullptr;
    double radius = 0.0;
    if (!IsCircular(radius))
        return CCurve::Offset(distance, offset, normal);
    const double a = m_major.Norm();
    if (a <= 1e-6)
        return GEO_VANISHING;
    const C3Point n = normal ? *normal : C3Point(0.0, 0.0, 1.0);
    const double s = Determinant(m_major, m_minor, n) > 0.0 ? -distance : distance;
    const double k = 1.0 + s / a;
    // Offsetting inward by the radius or more leaves no circle (or one turned inside out).
    if (!(k * a > 1e-6))
        return GEO_OFFSET_LIMIT;
    std::unique_ptr<CEllipArc> copy(static_cast<CEllipArc*>(Clone()));
    if (!copy)
        return GEO_NO_MEMORY;
    copy->m_major = m_major * k;
    copy->m_minor = m_minor * k;
    offset = copy.release();
    return GEO_OK;
}

GeoStatus CEllipArc::AdmitOffset(double distance, double, C3Point* normal)
{
    const C3Point n = normal ? *normal : C3Point(0.0, 0.0, 1.0);
    if (std::fabs(distance) < 1e-9 || Determinant(m_major, m_minor, n) * distance < 0.0)
        return GEO_OK;
    const double a = m_major.Norm();
    const double b = m_minor.Norm();
    // The curvature peaks at the tips of the longer axis.
    const double tip = a >= b ? 0.0 : kQuarterTurn;
    double curvature = 0.0;
    double u0 = tip;
    double u1 = tip + GEO_PI;
    if (PullIntoDomain(u0, 1e-9) || PullIntoDomain(u1, 1e-9)) {
        const double small = std::min(a, b);
        curvature = small * small < 1e-9 ? GEO_INFINITE : std::max(a, b) / (small * small);
    } else {
        double k0 = 0.0;
        double k1 = 0.0;
        GeoStatus status = GetCurvature(m_dStart, k0, normal);
        if (status == GEO_OK)
            status = GetCurvature(m_dEnd, k1, normal);
        if (status != GEO_OK)
            return status;
        curvature = std::max(std::fabs(k0), std::fabs(k1));
    }
    return curvature > std::fabs(1.0 / distance) ? GEO_OFFSET_LIMIT : GEO_OK;
}

CCurve* CEllipArc::ProjectTo(const CPlane& plane, const C3Vector* direction, bool as2D) const
{
    const C3Point planeNormal = plane.GetNormal().AsPoint();
    C3Point along = direction ? direction->AsPoint() : -planeNormal;
    if (direction && std::fabs(planeNormal * along) <= 0.0003)
        return nullptr;
    const C3Vector sight(along);
    const C3Point n = GetNormal();
    C3Point unitAlong = along;
    if (unitAlong.Unitize() != GEO_OK)
        return nullptr;
    if (std::fabs(unitAlong * n) <= 1e-6) {
        // Seen edge-on the arc is a segment along w, reaching as far as the arc does along w: to
        // its ends or to the angles where the tangent turns back (the silhouette).
        C3Point w = n ^ unitAlong;
        if (w.Unitize() != GEO_OK)
            return nullptr;
        double low = m_dStart;
        double high = m_dStart;
        double lowValue = GEO_INFINITE;
        double highValue = -GEO_INFINITE;
        const auto reach = [&](double u) {
            C3Point p;
            Evaluate(u, p);
            const double value = (p - m_center) * w;
            if (value < lowValue) {
                lowValue = value;
                low = u;
            }
            if (value > highValue) {
                highValue = value;
                high = u;
            }
        };
        reach(m_dStart);
        reach(m_dEnd);
        const double turn = std::atan2(m_minor * w, m_major * w);
        for (double u : {turn, turn + GEO_PI})
            if (PullIntoDomain(u, 1e-9))
                reach(u);
        // The segment runs the way the arc starts.
        if (high < low)
            std::swap(low, high);
        C3Point first, last, from, to;
        Evaluate(low, first);
        Evaluate(high, last);
        if (plane.ProjectPoint(first, sight, from, as2D) != GEO_OK ||
            plane.ProjectPoint(last, sight, to, as2D) != GEO_OK)
            return nullptr;
        CLine* line = new (std::nothrow) CLine(from, to);
        if (line)
            line->SetAs2DCurve(as2D);
        return line;
    }
    C3Point k, ka, kb;
    if (plane.ProjectPoint(m_center, sight, k, as2D) != GEO_OK ||
        plane.ProjectPoint(m_center + m_major, sight, ka, as2D) != GEO_OK ||
        plane.ProjectPoint(m_center + m_minor, sight, kb, as2D) != GEO_OK)
        return nullptr;
    std::unique_ptr<CEllipArc> projection(new (std::nothrow) CEllipArc(k, ka - k, kb - k, m_dStart, m_dEnd));
    if (!projection)
        return nullptr;
    if (std::fabs(std::fabs(unitAlong * n) - 1.0) > 1e-6 && !Closed()) {
        double shift = 0.0;
        if (projection->PrincipalAxes(shift)) {
            projection->m_dStart -= shift;
            projection->m_dEnd -= shift;
        }
    }
    projection->SetAs2DCurve(as2D);
    return projection.release();
}

// ---- extension -----------------------------------------------------------------------------------

int CEllipArc::ExtendTo(const C3Point& p, int& side)
{
    if (Closed())
        return 0;
    CEllipArc whole(*this);
    whole.m_dStart = 0.0;
    whole.m_dEnd = GEO_TWO_PI;
    C3Point foot;
    double t = 0.0;
    double distance = 0.0;
    if (whole.PullBack(p, foot, t, distance, 1e-9, GEO_INFINITE) != GEO_OK)
        return 0;
    // The foot's angle after the start; beyond the end it lies in the gap of the full turn.
    t = m_dStart + std::fmod(std::fmod(t - m_dStart, GEO_TWO_PI) + GEO_TWO_PI, GEO_TWO_PI);
    if (t <= m_dEnd + 1e-9 || t >= m_dStart + GEO_TWO_PI - 1e-9)
        return 0;
    // The nearer end moves: the end forward to t, or the start back to t less a turn.
    if (t - m_dEnd <= m_dStart + GEO_TWO_PI - t) {
        m_dEnd = t;
        side = 0;
    } else {
        m_dStart = t - GEO_TWO_PI;
        side = 1;
    }
    GeometryChanged();
    return 1;
}

CEllipArc* CEllipArc::GetExtensionCurve(const C3Point& p, CTransform& transform) const
{
    if (Closed())
        return nullptr;
    std::unique_ptr<CEllipArc> extension(new (std::nothrow) CEllipArc(*this));
    if (!extension)
        return nullptr;
    int side = 0;
    if (!extension->ExtendTo(p, side))
        return nullptr;
    // The added piece alone: from the old end to the foot, or from the foot to the old start.
    if (side == 0)
        extension->m_dStart = m_dEnd;
    else
        extension->m_dEnd = m_dStart;
    if (extension->Transform(transform) != GEO_OK)
        return nullptr;
    return extension.release();
}
