#include "geometry/CLineLine.h"

#include <algorithm>
#include <cmath>

#include "geometry/CLine.h"
#include "geometry/CRealArray.h"
#include "geometry/CUnboundedLine.h"

CLineLine::CLineLine(CCurve* first, CCurve* second, int swapped) : CCurvePair(first, second, swapped)
{
}

CLine* CLineLine::Line1() const
{
    return static_cast<CLine*>(m_pFirst);
}

CLine* CLineLine::Line2() const
{
    return static_cast<CLine*>(m_pSecond);
}

namespace {
struct Carrier {
    C3Point origin;
    C3Point velocity;
    double length = 0.0;
    C3Point unit;
};

Carrier CarrierOf(const CLine* line)
{
    Carrier c;
    c.origin = line->Origin();
    c.velocity = line->Velocity();
    c.length = c.velocity.Norm();
    c.unit = c.length > 1e-9 ? c.velocity / c.length : c.velocity;
    return c;
}

// The parameter on the infinite carrier of `onto` of the point of `line` at parameter t. An
// unbounded end lies at infinity on the side its direction points to.
double ParameterOnCarrier(const CLine* line, double t, const CUnboundedLine& onto)
{
    if (std::fabs(t) >= GEO_INFINITE) {
        const double along = line->Velocity() * onto.Velocity();
        return (t > 0.0) == (along > 0.0) ? GEO_INFINITE : -GEO_INFINITE;
    }
    C3Point point, foot;
    line->Evaluate(t, point);
    double u = 0.0;
    double distance = 0.0;
    onto.PullBack(point, foot, u, distance, 1e-9, GEO_INFINITE);
    return u;
}

// Parameter tolerance of a line for a length tolerance.
double ParameterTolerance(double tolerance, double length)
{
    return length > 1e-9 ? std::max(1e-9, tolerance / length) : 1e-9;
}

// Brings a value within tau of a domain end onto it.
double SnapToDomain(double t, double start, double end, double tau)
{
    if (std::fabs(t - start) <= tau)
        return start;
    if (std::fabs(t - end) <= tau)
        return end;
    return t;
}
} // namespace

GeoStatus CLineLine::Overlap(CRealArray& params1, CRealArray& params2, double tolerance)
{
    CLine* line1 = Line1();
    CLine* line2 = Line2();
    // Positions outside the other line matter here (partial overlaps, ends falling just short), so
    // they are measured on the infinite carriers rather than on the bounded lines.
    const CUnboundedLine carrier1(line1->Origin(), line1->Velocity());
    const CUnboundedLine carrier2(line2->Origin(), line2->Velocity());
    C3Point foot;
    double u = 0.0;
    double distance = 0.0;
    if (carrier1.PullBack(line2->Origin(), foot, u, distance, 1e-9, GEO_INFINITE) != GEO_OK ||
        distance > std::max(1e-9, tolerance))
        return GEO_OK;
    const double start1 = line1->Start();
    const double end1 = line1->End();
    const double start2 = line2->Start();
    const double end2 = line2->End();
    const double tau1 = ParameterTolerance(tolerance, line1->Velocity().Norm());
    const double tau2 = ParameterTolerance(tolerance, line2->Velocity().Norm());
    const double s = SnapToDomain(ParameterOnCarrier(line2, start2, carrier1), start1, end1, tau1);
    const double e = SnapToDomain(ParameterOnCarrier(line2, end2, carrier1), start1, end1, tau1);
    const double a = SnapToDomain(ParameterOnCarrier(line1, start1, carrier2), start2, end2, tau2);
    const double b = SnapToDomain(ParameterOnCarrier(line1, end1, carrier2), start2, end2, tau2);

    enum Where { BEFORE, WITHIN, BEYOND };
    const auto where = [&](double t) { return t < start1 - tau1 ? BEFORE : (t > end1 + tau1 ? BEYOND : WITHIN); };
    // Each row: the overlap's two ends on line 1 and on line 2.
    struct Row {
        double p1a, p1b, p2a, p2b;
        bool any;
    };
    const Where ws = where(s);
    const Where we = where(e);
    Row row{0, 0, 0, 0, false};
    if (ws == BEFORE && we == BEYOND)
        row = {start1, end1, a, b, true};
    else if (ws == BEFORE && we == WITHIN)
        row = {start1, e, a, end2, true};
    else if (ws == BEYOND && we == BEFORE)
        row = {start1, end1, a, b, true};
    else if (ws == BEYOND && we == WITHIN)
        row = {e, end1, end2, b, true};
    else if (ws == WITHIN && we == BEFORE)
        row = {start1, s, a, start2, true};
    else if (ws == WITHIN && we == BEYOND)
        row = {s, end1, start2, b, true};
    else if (ws == WITHIN && we == WITHIN)
        row = {s, e, start2, end2, true};
    if (!row.any)
        return GEO_OK;
    GeoStatus status = Append(params1, params2, row.p1a, row.p2a);
    if (status == GEO_OK)
        status = Append(params1, params2, row.p1b, row.p2b);
    return status;
}

GeoStatus CLineLine::Intersect(CRealArray& params1, CRealArray& params2, double tolerance)
{
    params1.RemoveAll();
    params2.RemoveAll();
    CLine* line1 = Line1();
    CLine* line2 = Line2();
    const Carrier c1 = CarrierOf(line1);
    const Carrier c2 = CarrierOf(line2);
    const double m = std::fabs(c1.unit * c2.unit);
    if (std::fabs(m - 1.0) <= 1e-9)
        return m_bCalcCoincident ? Overlap(params1, params2, tolerance) : GEO_OK;

    double t1 = 0.0;
    double t2 = 0.0;
    if (m <= 1e-9) {
        // Perpendicular: the foot of line 2's start on line 1's carrier is the crossing.
        const CUnboundedLine carrier1(c1.origin, c1.velocity);
        C3Point foot;
        double distance = 0.0;
        carrier1.PullBack(c2.origin, foot, t1, distance, 1e-9, GEO_INFINITE);
        const C3Point offset = foot - c2.origin;
        for (int k = 0; k < 3; ++k) {
            if (std::fabs(c2.unit.Coordinate(k)) > 1e-9) {
                t2 = offset.Coordinate(k) / c2.velocity.Coordinate(k);
                break;
            }
        }
    } else {
        C3Point w = c1.unit ^ c2.unit;
        w.Unitize();
        const double det = Determinant(c1.unit, c2.unit, w);
        const C3Point d = c2.origin - c1.origin;
        t1 = Determinant(d, c2.unit, w) / (det * c1.length);
        t2 = -Determinant(c1.unit, d, w) / (det * c2.length);
    }
    C3Point p1, p2;
    GeoStatus status = line1->Evaluate(t1, p1);
    if (status == GEO_OK)
        status = line2->Evaluate(t2, p2);
    if (status != GEO_OK)
        return GEO_OK; // a crossing at an unbounded parameter is no crossing
    const double eps = std::max(1e-9, 1e-9 * p1.Norm());
    for (int k = 0; k < 3; ++k)
        if (std::fabs(p1.Coordinate(k) - p2.Coordinate(k)) > eps)
            return GEO_OK; // skew lines
    const double domainTolerance = m_bCalcCoincident ? tolerance : 1e-9;
    if (!line1->PullIntoDomain(t1, domainTolerance) || !line2->PullIntoDomain(t2, domainTolerance))
        return GEO_OK;
    return Record(params1, params2, t1, t2);
}

GeoStatus CLineLine::RoundCorner(double a, double b, double& radius, double& t1, double& t2)
{
    const Carrier c1 = CarrierOf(Line1());
    const Carrier c2 = CarrierOf(Line2());
    if (c1.length <= 1e-6 || c2.length <= 1e-6)
        return GEO_NO_RESULT;
    const double c = c1.unit * c2.unit;
    if (c + 1.0 < 1e-9)
        return GEO_NO_RESULT; // the second line turns straight back
    const double k = std::sqrt(std::max(1.0 - c, 0.0) / (1.0 + c)); // tan of half the turn
    double e = k * radius;
    const double room = std::min(a * c1.length, b * c2.length);
    if (room < e) {
        e = room;
        radius = e / k;
    }
    t1 = Line1()->End() - e / c1.length;
    t2 = Line2()->Start() + e / c2.length;
    return GEO_OK;
}
