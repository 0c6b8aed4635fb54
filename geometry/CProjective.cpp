#include "geometry/CProjective.h"

#include <cmath>

#include "geometry/CLinSolver.h"

CProjective::CProjective()
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m_h[i][j] = i == j ? 1.0 : 0.0;
}

void CProjective::ApplyToPoint(const C3Point& p, C3Point& q, GeoStatus& status) const
{
    const double w = m_h[2][0] * p.x + m_h[2][1] * p.y + m_h[2][2];
    if (!(std::fabs(w) >= 1e-6)) {
        status = GEO_NOT_AVAILABLE;
        return;
    }
    q = C3Point((m_h[0][0] * p.x + m_h[0][1] * p.y + m_h[0][2]) / w,
                (m_h[1][0] * p.x + m_h[1][1] * p.y + m_h[1][2]) / w, 0.0);
    status = GEO_OK;
}

void CProjective::ApplyToPoint(const C3Point& p, C3Point& q) const
{
    GeoStatus status = GEO_OK;
    ApplyToPoint(p, q, status);
}

CProjective CProjective::Of(const CProjective& b) const
{
    CProjective r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m_h[i][j] = m_h[i][0] * b.m_h[0][j] + m_h[i][1] * b.m_h[1][j] + m_h[i][2] * b.m_h[2][j];
    return r;
}

void CProjective::BuildFrom4NormalizedPointPairs(const C3Point* source, const C3Point* target, GeoStatus& status)
{
    status = GEO_NOT_AVAILABLE;
    // Unknowns in the order h00, h01, h10, h11, h20, h21.
    CLinSolver solver;
    if (solver.Construct(6, 6) != GEO_OK)
        return;
    const double x0 = target[0].x, y0 = target[0].y;
    for (short k = 1; k <= 3; ++k) {
        const double x = source[k].x, y = source[k].y, X = target[k].x, Y = target[k].y;
        const short rx = static_cast<short>(2 * (k - 1)), ry = static_cast<short>(rx + 1);
        const double rowX[6] = {x, y, 0, 0, -X * x, -X * y};
        const double rowY[6] = {0, 0, x, y, -Y * x, -Y * y};
        for (short j = 0; j < 6; ++j) {
            solver.put_Entry(rx, j, rowX[j]);
            solver.put_Entry(ry, j, rowY[j]);
        }
        solver.put_RightHandSide(rx, X - x0);
        solver.put_RightHandSide(ry, Y - y0);
    }
    if (solver.Factor() != GEO_OK)
        return;
    short good = 0;
    solver.get_GoodRowCount(&good);
    if (good < 3 || solver.Solve() != GEO_OK)
        return;
    // A map that misses some of the targets is no answer.
    short violated = 0;
    solver.get_RedundantCount(&violated);
    if (violated > 0)
        return;
    double u[6] = {};
    for (short j = 0; j < 6; ++j)
        solver.get_Variable(j, &u[j]);
    m_h[0][0] = u[0];
    m_h[0][1] = u[1];
    m_h[0][2] = x0;
    m_h[1][0] = u[2];
    m_h[1][1] = u[3];
    m_h[1][2] = y0;
    m_h[2][0] = u[4];
    m_h[2][1] = u[5];
    m_h[2][2] = 1.0;
    status = GEO_OK;
}

void Projective4Pt(const C3Point* source, const C3Point* target, CProjective& result, GeoStatus& status)
{
    C3Point shifted[4];
    for (int i = 0; i < 4; ++i)
        shifted[i] = source[i] - source[0];
    CProjective h;
    h.BuildFrom4NormalizedPointPairs(shifted, target, status);
    if (status != GEO_OK)
        return;
    CProjective move;
    move.Entry(0, 2) = -source[0].x;
    move.Entry(1, 2) = -source[0].y;
    result = h.Of(move);
}
