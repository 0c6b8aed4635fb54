#include "geometry/PointSetFits.h"

#include <cmath>

#include "geometry/CLinSolver.h"

namespace {
// Fills an n x n system from a row-major table and its right-hand side, factors and solves it.
template <int N>
GeoStatus SolveTable(const double (&table)[N][N], const double (&rhs)[N], double (&unknowns)[N])
{
    CLinSolver solver;
    GeoStatus status = solver.Construct(N, N);
    if (status != GEO_OK)
        return status;
    for (short i = 0; i < N; ++i) {
        for (short j = 0; j < N; ++j)
            solver.put_Entry(i, j, table[i][j]);
        solver.put_RightHandSide(i, rhs[i]);
    }
    status = solver.Factor();
    if (status != GEO_OK)
        return status;
    status = solver.Solve();
    if (status != GEO_OK)
        return status;
    for (short j = 0; j < N; ++j)
        solver.get_Variable(j, &unknowns[j]);
    return GEO_OK;
}

double RootMeanSquare(int n, const C3Point* from, const C3Point* to, const CAffine& map)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        C3Point mapped;
        map.ApplyToPoint(from[i], mapped);
        const double d = PointDistance(mapped, to[i]);
        sum += d * d;
    }
    return std::sqrt(sum / n);
}
} // namespace

void OrthogonalNPt(int n, const C3Point* from, const C3Point* to, CAffine& result, double* rms, GeoStatus& status)
{
    if (n < 1 || !from || !to) {
        status = GEO_NOT_AVAILABLE;
        return;
    }
    double s = 0, px = 0, py = 0, qx = 0, qy = 0, dot = 0, cross = 0;
    for (int i = 0; i < n; ++i) {
        const C3Point& p = from[i];
        const C3Point& q = to[i];
        s += p.x * p.x + p.y * p.y;
        px += p.x;
        py += p.y;
        qx += q.x;
        qy += q.y;
        dot += p.x * q.x + p.y * q.y;
        cross += p.x * q.y - p.y * q.x;
    }
    const double table[4][4] = {
        {s, 0, px, py},
        {0, s, -py, px},
        {px, -py, static_cast<double>(n), 0},
        {py, px, 0, static_cast<double>(n)},
    };
    const double rhs[4] = {dot, cross, qx, qy};
    double u[4] = {};
    status = SolveTable(table, rhs, u);
    if (status != GEO_OK)
        return;
    result.SetFromScratch(u[0], -u[1], u[1], u[0], u[2], u[3]);
    if (rms)
        *rms = RootMeanSquare(n, from, to, result);
}

void AffineNPt(int n, const C3Point* from, const C3Point* to, CAffine& result, double* rms, GeoStatus& status)
{
    if (n < 1 || !from || !to) {
        status = GEO_NOT_AVAILABLE;
        return;
    }
    double xx = 0, xy = 0, yy = 0, px = 0, py = 0, xqx = 0, yqx = 0, xqy = 0, yqy = 0, qx = 0, qy = 0;
    for (int i = 0; i < n; ++i) {
        const C3Point& p = from[i];
        const C3Point& q = to[i];
        xx += p.x * p.x;
        xy += p.x * p.y;
        yy += p.y * p.y;
        px += p.x;
        py += p.y;
        xqx += p.x * q.x;
        yqx += p.y * q.x;
        xqy += p.x * q.y;
        yqy += p.y * q.y;
        qx += q.x;
        qy += q.y;
    }
    const double count = n;
    const double table[6][6] = {
        {xx, xy, 0, 0, px, 0},
        {xy, yy, 0, 0, py, 0},
        {0, 0, xx, xy, 0, px},
        {0, 0, xy, yy, 0, py},
        {px, py, 0, 0, count, 0},
        {0, 0, px, py, 0, count},
    };
    const double rhs[6] = {xqx, yqx, xqy, yqy, qx, qy};
    double u[6] = {};
    status = SolveTable(table, rhs, u);
    if (status != GEO_OK)
        return;
    result.SetFromScratch(u[0], u[1], u[2], u[3], u[4], u[5]);
    if (rms)
        *rms = RootMeanSquare(n, from, to, result);
}
