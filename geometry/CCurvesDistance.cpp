#include "geometry/CCurvesDistance.h"

#include <algorithm>
#include <cmath>

#include "geometry/CCurve.h"
#include "geometry/CRealArray.h"

CCurvesDistance::CCurvesDistance(CCurve* curve0, CCurve* curve1, double tolerance)
    : C2CurveSolver(curve0, curve1), m_tolSq(tolerance * tolerance)
{
}

GeoStatus CCurvesDistance::CorrectPointLine(int i, int j)
{
    m_dt[i] = 0.0;
    m_dt[j] = ((m_model[i].point - m_model[j].point) * m_model[j].tangent) / m_model[j].speed;
    return GEO_OK;
}

GeoStatus CCurvesDistance::CorrectPointArc(int i, int j)
{
    m_dt[0] = m_dt[1] = 0.0;
    const C3Point v = m_model[i].point - m_model[j].center;
    if (v.Norm() < 0.001 * std::max(m_model[0].speed, m_model[1].speed)) {
        // The point sits at the arc's centre: every arc point is equally near.
        m_bSingular = 1;
        return GEO_OK;
    }
    m_dt[j] = (m_model[j].radius / m_model[j].speed) * GeoSignedAngle(m_model[j].point - m_model[j].center, v);
    return GEO_OK;
}

GeoStatus CCurvesDistance::CorrectLineLine()
{
    const CurveLocalModel& m0 = m_model[0];
    const CurveLocalModel& m1 = m_model[1];
    const C3Point d = m1.point - m0.point;
    const double a = Determinant(m0.tangent, m1.tangent, nullptr);
    if (std::fabs(a) <= 1e-9) {
        m_dt[0] = d * m0.tangent;
        m_dt[1] = -(d * m1.tangent);
    } else {
        // The intersection of the two lines, perpendicular ones included.
        m_dt[0] = Determinant(d, m1.tangent, nullptr) / a;
        m_dt[1] = Determinant(d, m0.tangent, nullptr) / a;
    }
    m_dt[0] /= m0.speed;
    m_dt[1] /= m1.speed;
    return GEO_OK;
}

GeoStatus CCurvesDistance::CorrectLineArc(int i, int a)
{
    m_dt[0] = m_dt[1] = 0.0;
    const CurveLocalModel& line = m_model[i];
    const CurveLocalModel& arc = m_model[a];
    const C3Point w = arc.point - arc.center;
    const C3Point u = line.point - arc.center;
    double lineStep = 0.0;
    C3Point target;
    if (std::fabs(Determinant(line.tangent, arc.tangent, nullptr)) <= 1e-9 &&
        std::fabs(Determinant(line.tangent, w, nullptr)) <= 1e-9) {
        lineStep = (arc.point - line.point) * line.tangent;
        target = u;
    } else {
        const double along = u * line.tangent;
        lineStep = -along;
        const C3Point foot = u - line.tangent * along; // the foot of the centre, about the centre
        const double r2 = arc.radius * arc.radius;
        const double f2 = foot * foot;
        if (f2 < r2 - 1e-9) {
            const double h = std::sqrt(r2 - f2);
            const C3Point plus = foot + line.tangent * h;
            const C3Point minus = foot - line.tangent * h;
            if (std::fabs(GeoSignedAngle(w, plus)) <= std::fabs(GeoSignedAngle(w, minus))) {
                lineStep += h;
                target = plus;
            } else {
                lineStep -= h;
                target = minus;
            }
        } else {
            target = foot;
        }
    }
    m_dt[a] = (arc.radius / arc.speed) * GeoSignedAngle(w, target);
    m_dt[i] = lineStep != 0.0 ? lineStep / line.speed : 0.0;
    return GEO_OK;
}

GeoStatus CCurvesDistance::CorrectArcArc()
{
    m_dt[0] = m_dt[1] = 0.0;
    const CurveLocalModel& m0 = m_model[0];
    const CurveLocalModel& m1 = m_model[1];
    const C3Point u0 = m0.point - m0.center;
    const C3Point u1 = m1.point - m1.center;
    const C3Point a = m1.center - m0.center;
    const double n = a.Norm();
    const double r0 = std::fabs(m0.radius);
    const double r1 = std::fabs(m1.radius);
    const double big = std::max(r0, r1);
    const double small = std::min(r0, r1);
    const double h = (r0 + r1) * 1e-9;
    if (n < h) {
        m_bSingular = 1;
        return GEO_OK;
    }
    C3Point target0 = a;
    C3Point target1 = -a;
    if (n < r0 + r1 - 1e-6) {
        const bool firstIsBig = r0 >= r1;
        const C3Point bigCenter = firstIsBig ? m0.center : m1.center;
        const C3Point toSmall = (firstIsBig ? a : -a) * (1.0 / n);
        if (n > h + (big - small)) {
            if (2.0 * n * big < h) {
                m_bSingular = 1;
                return GEO_OK;
            }
            const double c = ((big - small) * (big + small) + n * n) / (2.0 * n * big);
            const double sigma = std::sqrt(std::max(0.0, 1.0 - c * c));
            const C3Point m = toSmall * big;
            const C3Point left(-m.y, m.x, 0.0);
            const C3Point x1 = bigCenter + m * c + left * sigma;
            const C3Point x2 = bigCenter + m * c - left * sigma;
            const auto score = [&](const C3Point& x) { return (x - m0.center) * u0 + (x - m1.center) * u1; };
            const C3Point x = score(x1) >= score(x2) ? x1 : x2;
            target0 = x - m0.center;
            target1 = x - m1.center;
        } else {
            // One circle inside the other: the nearest points lie toward the inner centre.
            target0 = toSmall;
            target1 = toSmall;
        }
    }
    m_dt[0] = (m0.radius / m0.speed) * GeoSignedAngle(u0, target0);
    m_dt[1] = (m1.radius / m1.speed) * GeoSignedAngle(u1, target1);
    return GEO_OK;
}

int CCurvesDistance::IsSatisfied()
{
    const C3Point d = m_model[0].point - m_model[1].point;
    m_sqDist = d * d;
    return m_sqDist <= m_tolSq;
}

GeoStatus Distance(CCurve* curve1, CCurve* curve2, double& distance, double& t1, double& t2, C3Point& point1,
                   C3Point& point2, double tolerance)
{
    CCurvesDistance solver(curve1, curve2, tolerance);
    CRealArray seeds1;
    CRealArray seeds2;
    if (curve1->Seeds(seeds1, nullptr, nullptr) != GEO_OK || curve2->Seeds(seeds2, nullptr, nullptr) != GEO_OK)
        return GEO_NO_RESULT;
    bool found = false;
    for (int i = 0; i < seeds1.Size() && distance >= tolerance; ++i) {
        for (int j = 0; j < seeds2.Size() && distance >= tolerance; ++j) {
            const GeoStatus status = solver.Solve(seeds1[i], seeds2[j]);
            if (status == GEO_NO_RESULT)
                continue;
            if (status != GEO_OK)
                return found ? status : GEO_NO_RESULT;
            const double q = solver.SqDist();
            if (q < distance * distance) {
                distance = std::sqrt(q);
                t1 = solver.Parameter(0);
                t2 = solver.Parameter(1);
                point1 = solver.Point(0);
                point2 = solver.Point(1);
                found = true;
            }
        }
    }
    // A cusp is where the smooth iteration cannot land: try each one directly.
    CCurve* curves[2] = {curve1, curve2};
    for (int k = 0; k < 2; ++k) {
        CCurve* own = curves[k];
        CCurve* other = curves[1 - k];
        double t = own->Start();
        double next = 0.0;
        while (own->NextCusp(t, next) == GEO_OK) {
            if (next <= t)
                break;
            t = next;
            C3Point cusp, nearest;
            double u = 0.0;
            double d = 0.0;
            if (own->Evaluate(t, cusp) != GEO_OK ||
                other->PullBack(cusp, nearest, u, d, 1e-9, GEO_INFINITE) != GEO_OK)
                continue;
            if (d < distance) {
                distance = d;
                t1 = k == 0 ? t : u;
                t2 = k == 0 ? u : t;
                point1 = k == 0 ? cusp : nearest;
                point2 = k == 0 ? nearest : cusp;
                found = true;
            }
        }
    }
    return found ? GEO_OK : GEO_NO_RESULT;
}
