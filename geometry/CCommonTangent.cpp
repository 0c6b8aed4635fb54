#include "geometry/CCommonTangent.h"

#include <algorithm>
#include <cmath>

CCommonTangent::CCommonTangent(CCurve* curve0, CCurve* curve1) : C2CurveSolver(curve0, curve1)
{
}

GeoStatus CCommonTangent::CorrectArcArc()
{
    m_dt[0] = m_dt[1] = 0.0;
    double r[2] = {std::fabs(m_model[0].radius), std::fabs(m_model[1].radius)};
    m_model[0].radius = r[0];
    m_model[1].radius = r[1];
    C3Point q = m_model[1].center - m_model[0].center;
    const double n = q.Norm();
    if (n <= 1e-9 * std::max(r[0], r[1]))
        return GEO_NO_RESULT;
    C3Point u[2] = {m_model[0].point - m_model[0].center, m_model[1].point - m_model[1].center};
    if (u[0].Unitize() != GEO_OK || u[1].Unitize() != GEO_OK)
        return GEO_NO_RESULT;
    q = q * (1.0 / n);
    double d[2], c[2], sigma[2];
    for (int k = 0; k < 2; ++k) {
        d[k] = Determinant(q, u[k], nullptr);
        c[k] = q * u[k];
        sigma[k] = d[k] < 0.0 ? -1.0 : 1.0;
    }
    double kappa[2] = {1.0, 1.0};
    double h = 0.0;
    if (d[0] * d[1] >= 0.0) {
        // Both points on the same side of the centre line: the outer tangent.
        h = r[0] - r[1];
        if (n < std::fabs(h))
            return GEO_NO_RESULT;
    } else if (n >= r[0] + r[1]) {
        kappa[1] = -1.0;
        h = r[0] + r[1];
    } else {
        // Overlapping circles have no crossing tangent: aim at an outer one on one side. The target
        // is only a step; the next step, on points now on the same side, finishes the outer tangent.
        kappa[1] = -1.0;
        h = r[0] - r[1];
        if (n < std::fabs(h))
            return GEO_NO_RESULT;
        if (r[0] < r[1])
            sigma[0] = -sigma[0];
        else
            sigma[1] = -sigma[1];
    }
    const double cosPhi = h / n;
    const double sinPhi = std::sqrt(std::max(0.0, 1.0 - cosPhi * cosPhi));
    for (int k = 0; k < 2; ++k) {
        const C3Point current(c[k], d[k], 0.0);
        const C3Point target(kappa[k] * cosPhi, sigma[k] * sinPhi, 0.0);
        double step = GeoSignedAngle(current, target);
        if (Determinant(u[k], m_model[k].tangent, nullptr) < 0.0)
            step = -step; // the arc runs clockwise
        m_dt[k] = step * r[k] / m_model[k].speed;
    }
    return GEO_OK;
}

int CCommonTangent::IsSatisfied()
{
    const C3Point d = m_model[0].point - m_model[1].point;
    const double eps = 1e-4 * (d * d);
    return std::fabs(Determinant(m_model[0].tangent, d, nullptr)) < eps &&
           std::fabs(Determinant(m_model[1].tangent, d, nullptr)) < eps;
}

GeoStatus CommonTangent(CCurve* curve1, CCurve* curve2, double seed1, double seed2, double& t1, double& t2)
{
    CCommonTangent solver(curve1, curve2);
    const GeoStatus status = solver.Solve(seed1, seed2);
    if (status == GEO_OK) {
        t1 = solver.Parameter(0);
        t2 = solver.Parameter(1);
    }
    return status;
}
