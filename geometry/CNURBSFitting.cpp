// Construction of CNURBS from data: interpolation, least-squares fits, approximation of curves and
// of other NURBS curves, and the refit of a curve's end while it is drawn. Each builds a square
// linear system for the control points.
#include "geometry/CNURBS.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

#include "geometry/CAugmentedArray.h"
#include "geometry/CBandedArray.h"
#include "geometry/CFullSqArray.h"

namespace {
constexpr int kCubic = 3;

// The square system of a fit: dense, or a band matrix of a half-bandwidth bordered by a few rows and
// columns (the cyclic couplings of a periodic curve). Indices wrap.
//
// The matrices factor without pivoting. That is sound for the collocation and normal matrices of
// B-splines, but a system that needed pivoting, or a singular one just above the pivot threshold,
// would give a solution that does not solve it. So every solution is checked against the entries
// and refused (2104) when it leaves a residual beyond rounding: a fit never hands out control
// points that miss its own conditions.
class FitSystem {
public:
    // size unknowns; dense, or a band of halfBand with `border` bordering rows and columns.
    GeoStatus Build(int size, int halfBand, int border, bool dense)
    {
        m_size = size;
        m_halfBand = dense ? size : halfBand;
        m_border = dense ? 0 : border;
        GeoStatus status = GEO_OK;
        if (size <= 0)
            return GEO_BAD_ARGUMENT;
        if (dense) {
            m_dense.reset(new (std::nothrow) CFullSqArray(size, status));
            m_matrix = m_dense.get();
        } else {
            m_band.reset(new (std::nothrow) CBandedArray(size - m_border, halfBand, status));
            if (!m_band || status != GEO_OK)
                return GEO_NO_MEMORY;
            m_matrix = m_band.get();
            if (m_border > 0) {
                m_bordered.reset(new (std::nothrow) CAugmentedArray(m_band.get(), m_border, status));
                m_matrix = m_bordered.get();
            }
        }
        return m_matrix && status == GEO_OK ? GEO_OK : GEO_NO_MEMORY;
    }

    // Adds value to entry (i, j). An entry outside the band cannot be stored: the system is then
    // refused when it is solved.
    void Add(int i, int j, double value)
    {
        GeoWrapIndex(i, m_size);
        GeoWrapIndex(j, m_size);
        if (!Stored(i, j)) {
            m_lost = m_lost || value != 0.0;
            return;
        }
        m_matrix->Entry(i, j) += value;
    }

    // Solves in place for points[offset ... offset + size - 1] and, when given, for weights.
    GeoStatus Solve(CPointArray& points, int offset, CRealArray* weights)
    {
        if (m_lost)
            return GEO_DEGENERATE;
        if (offset < 0 || points.Size() - offset < m_size || (weights && weights->Size() < m_size))
            return GEO_BAD_ARGUMENT;
        GeoStatus status = m_matrix->LUFactorNoPivot();
        if (status != GEO_OK)
            return status;
        CRealArray x(m_size, status);
        if (status != GEO_OK)
            return status;
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < m_size; ++i)
                x[i] = points[offset + i].Coordinate(c);
            if ((status = SolveChecked(x)) != GEO_OK)
                return status;
            for (int i = 0; i < m_size; ++i)
                (&points[offset + i].x)[c] = x[i];
        }
        if (weights) {
            for (int i = 0; i < m_size; ++i)
                x[i] = std::as_const(*weights)[i];
            if ((status = SolveChecked(x)) != GEO_OK)
                return status;
            for (int i = 0; i < m_size; ++i)
                (*weights)[i] = x[i];
        }
        return GEO_OK;
    }

private:
    int BandSize() const { return m_size - m_border; }

    bool Stored(int i, int j) const
    {
        return i >= BandSize() || j >= BandSize() || std::abs(i - j) <= m_halfBand;
    }

    // Solves for one right-hand side and checks the solution against the entries.
    GeoStatus SolveChecked(CRealArray& x)
    {
        CRealArray b(x);
        if (b.Size() != x.Size())
            return GEO_NO_MEMORY;
        double* values = &x[0];
        GeoStatus status = m_matrix->SolveValues(values);
        if (status != GEO_OK)
            return status;
        const CRealSqArray& a = *m_matrix;
        const int band = BandSize();
        for (int i = 0; i < m_size; ++i) {
            double residual = -b[i];
            double scale = std::fabs(b[i]);
            const auto add = [&](int j) {
                const double term = a.Entry(i, j) * values[j];
                residual += term;
                scale += std::fabs(term);
            };
            if (i >= band) {
                for (int j = 0; j < m_size; ++j)
                    add(j);
            } else {
                for (int j = std::max(0, i - m_halfBand); j <= std::min(band - 1, i + m_halfBand); ++j)
                    add(j);
                for (int j = band; j < m_size; ++j)
                    add(j);
            }
            // Written so that a NaN fails as well.
            if (!(std::fabs(residual) <= 1e-8 * scale))
                return GEO_DEGENERATE;
        }
        return GEO_OK;
    }

    std::unique_ptr<CFullSqArray> m_dense;
    std::unique_ptr<CBandedArray> m_band;
    std::unique_ptr<CAugmentedArray> m_bordered;
    CRealSqArray* m_matrix = nullptr;
    int m_size = 0;
    int m_halfBand = 0;
    int m_border = 0;
    bool m_lost = false;
};

// True when the parameters increase by more than 1e-9 at every step (NaN fails).
bool Increasing(const CRealArray& params)
{
    for (int i = 1; i < params.Size(); ++i)
        if (!(params[i] - params[i - 1] > 1e-9))
            return false;
    return true;
}
} // namespace

// ---- constructors ----------------------------------------------------------------------------

CNURBS::CNURBS(const CNURBS& source, int degree, GeoStatus& status)
{
    if (degree < 1) {
        status = GEO_BAD_ARGUMENT;
        return;
    }
    if (!source.m_pKnots || !source.m_pPoints) {
        status = GEO_BAD_NURBS;
        return;
    }
    m_pKnots.reset(new (std::nothrow) CKnots(*source.m_pKnots, degree, status));
    if (!m_pKnots || status != GEO_OK) {
        status = m_pKnots ? status : GEO_NO_MEMORY;
        Purge();
        return;
    }
    if (degree == source.Degree()) {
        m_nPlanar = source.m_nPlanar;
        m_pPoints.reset(new (std::nothrow) CControlPoints(*source.m_pPoints, status));
        if (m_pPoints && status == GEO_OK && source.m_pWeights)
            m_pWeights.reset(new (std::nothrow) CRealArray(*source.m_pWeights, status));
        if (!m_pPoints || (source.m_pWeights && !m_pWeights) || status != GEO_OK) {
            status = GEO_NO_MEMORY;
            Purge();
            return;
        }
    } else if ((status = ApproximateSource(source)) != GEO_OK) {
        Purge();
        return;
    } else {
        m_nPlanar = ControlPointsPlanar();
    }
    if ((status = Sanitize()) != GEO_OK)
        Purge();
}

CNURBS::CNURBS(const CNURBS& source, BEZTYPE, GeoStatus& status)
{
    if (!source.m_pKnots || !source.m_pPoints) {
        status = GEO_BAD_NURBS;
        return;
    }
    m_pKnots.reset(new (std::nothrow) CKnots(*source.m_pKnots, BEZIER_SEGMENTS, status));
    if (!m_pKnots || status != GEO_OK) {
        status = m_pKnots ? status : GEO_NO_MEMORY;
        Purge();
        return;
    }
    m_nPlanar = source.m_nPlanar;
    if ((status = ApproximateSource(source)) != GEO_OK || (status = Sanitize()) != GEO_OK)
        Purge();
}

GeoStatus CNURBS::ApproximateSource(const CNURBS& source)
{
    const int n = m_pKnots->Size();
    GeoStatus status = GEO_OK;
    m_pPoints.reset(new (std::nothrow) CControlPoints(n, status));
    if (!m_pPoints || status != GEO_OK)
        return GEO_NO_MEMORY;
    if (source.m_pWeights) {
        m_pWeights.reset(new (std::nothrow) CRealArray(n, status));
        if (!m_pWeights || status != GEO_OK)
            return GEO_NO_MEMORY;
    }
    // The interpolation evaluates this curve's basis: its domain must be the knots' already.
    SetInterval();
    return Approximate(source, 0, n);
}

CNURBS::CNURBS(CPointArray& points, CRealArray& params, int periodic, GeoStatus& status)
{
    if ((status = Interpolate(points, params, periodic)) != GEO_OK)
        Purge();
}

CNURBS::CNURBS(CPointArray& points, CRealArray& params, CRealArray& knotValues, int periodic, GeoStatus& status)
{
    if (points.Size() != params.Size()) {
        status = GEO_BAD_ARGUMENT;
        return;
    }
    m_pKnots.reset(new (std::nothrow) CKnots(knotValues, kCubic, status));
    m_pPoints.reset(new (std::nothrow) CControlPoints());
    if (!m_pKnots || !m_pPoints || status != GEO_OK) {
        status = m_pKnots && m_pPoints ? status : GEO_NO_MEMORY;
        Purge();
        return;
    }
    status = periodic ? PeriodicLeastSquares(points, params) : LeastSquares(points, params);
    if (status == GEO_OK) {
        m_nPlanar = ControlPointsPlanar();
        status = Sanitize();
    }
    if (status != GEO_OK)
        Purge();
}

CNURBS::CNURBS(CCurve& curve, double tolerance, GeoStatus& status)
{
    if ((status = ApproximateCurve(curve, tolerance)) != GEO_OK)
        Purge();
}

// ---- interpolation ---------------------------------------------------------------------------

GeoStatus CNURBS::Interpolate(CPointArray& points, CRealArray& params, int periodic)
{
    const int m = params.Size();
    if (m < 2 || !Increasing(params))
        return GEO_BAD_NURBS;
    if (points.Size() != m)
        return GEO_BAD_ARGUMENT;
    const int p = std::min(m - 1, kCubic);
    if (periodic && p < kCubic)
        return GEO_BAD_ARGUMENT;
    GeoStatus status = GEO_OK;
    m_pKnots.reset(new (std::nothrow) CKnots(params, p, status));
    if (!m_pKnots || status != GEO_OK)
        return m_pKnots ? status : GEO_NO_MEMORY;
    m_pPoints.reset(new (std::nothrow) CControlPoints(points, status));
    if (!m_pPoints || status != GEO_OK)
        return GEO_NO_MEMORY;
    m_nPlanar = ControlPointsPlanar();
    CControlPoints& q = *m_pPoints;
    // An open curve starts clamped: p copies of the first parameter go in front. The parameters
    // that are no knots go first, so that the count never passes the final one.
    const auto clampStart = [&] { return m_pKnots->Insert(params[0], 0, p); };
    if (p == 1) {
        status = clampStart();
    } else if (p == 2) {
        // One quadratic Bezier segment through Q0, Q1 (at t1) and Q2.
        const double s = (params[1] - params[0]) / (params[2] - params[0]);
        q.Set(1, (q[1] - q[2] * (s * s) - q[0] * ((1.0 - s) * (1.0 - s))) / (2.0 * s * (1.0 - s)));
        m_pKnots->Remove(1, 1);
        status = clampStart();
    } else if (periodic) {
        q.CPointArray::Remove(m - 1, 1); // the repeat of the first point
        status = InvertPeriodic();
    } else {
        // Not-a-knot ends: the second and the second-last parameter are no knots.
        m_pKnots->Remove(m - 2, 1);
        m_pKnots->Remove(1, 1);
        if ((status = clampStart()) == GEO_OK)
            status = InvertNotAKnot(params);
    }
    if (status != GEO_OK)
        return status;
    return Sanitize();
}

GeoStatus CNURBS::InvertNotAKnot(const CRealArray& params)
{
    const int m = params.Size();
    if (m < 4 || PointCount() != m || !m_pKnots || m_pKnots->Size() != m)
        return GEO_BAD_ARGUMENT;
    FitSystem system;
    GeoStatus status = system.Build(m, 2, 0, false);
    if (status != GEO_OK)
        return status;
    double basis[kCubic + 1];
    // Row `row` holds the basis of `span` at t in the columns of the span's control points.
    const auto collocate = [&](int row, int span, double t) {
        const GeoStatus result = m_pKnots->EvaluateBasis(span, t, basis);
        for (int k = 0; k <= kCubic; ++k)
            system.Add(row, span - kCubic + k, basis[k]);
        return result;
    };
    system.Add(0, 0, 1.0);
    system.Add(m - 1, m - 1, 1.0);
    if ((status = collocate(1, 3, params[1])) != GEO_OK || (status = collocate(m - 2, m - 1, params[m - 2])) != GEO_OK)
        return status;
    for (int r = 2; r <= m - 3; ++r)
        if ((status = collocate(r, r + 1, m_pKnots->Knot(r + 2))) != GEO_OK)
            return status;
    return system.Solve(*m_pPoints, 0, nullptr);
}

GeoStatus CNURBS::InvertPeriodic()
{
    const int n = PointCount();
    if (n < 3 || !m_pKnots || m_pKnots->Size() != n)
        return GEO_BAD_ARGUMENT;
    FitSystem system;
    GeoStatus status = system.Build(n, 1, 1, false);
    if (status != GEO_OK)
        return status;
    // Row i is the condition at Knot(i + 2), where the last basis function of span i + 2 vanishes.
    double basis[kCubic + 1];
    for (int i = 0; i < n; ++i) {
        if ((status = m_pKnots->EvaluateBasis(i + 2, m_pKnots->Knot(i + 2), basis)) != GEO_OK)
            return status;
        for (int k = 0; k < kCubic; ++k)
            system.Add(i, i - 1 + k, basis[k]);
    }
    // The data point at Knot(i + 2) is the right-hand side of row i.
    if ((status = m_pPoints->StartAt(2)) != GEO_OK)
        return status;
    return system.Solve(*m_pPoints, 0, nullptr);
}

GeoStatus GetPeriodicSpline(CKnots* knots, CPointArray* points, CNURBS*& curve)
{
    curve = nullptr;
    if (!knots || !points || points->Size() < 1)
        return GEO_BAD_ARGUMENT;
    GeoStatus status = GEO_OK;
    CNURBS solver;
    solver.m_pKnots.reset(new (std::nothrow) CKnots(*knots, status));
    if (solver.m_pKnots && status == GEO_OK)
        solver.m_pPoints.reset(new (std::nothrow) CControlPoints(*points, status));
    if (!solver.m_pKnots || !solver.m_pPoints || status != GEO_OK)
        return GEO_NO_MEMORY;
    solver.m_pPoints->CPointArray::Remove(points->Size() - 1, 1); // the repeat of the first point
    if ((status = solver.InvertPeriodic()) != GEO_OK)
        return status;
    CKnots* k = solver.m_pKnots.release();
    CControlPoints* p = solver.m_pPoints.release();
    std::unique_ptr<CNURBS> result(new (std::nothrow) CNURBS(k, p, status));
    if (!result) {
        delete k;
        delete p;
        return GEO_NO_MEMORY;
    }
    if (status != GEO_OK)
        return status;
    curve = result.release();
    return GEO_OK;
}

// ---- least squares ---------------------------------------------------------------------------

GeoStatus CNURBS::LeastSquares(const CPointArray& points, const CRealArray& params)
{
    const int m = points.Size();
    if (m < 2 || params.Size() != m)
        return GEO_BAD_ARGUMENT;
    // A clamped start; then the knots must make a valid vector, or the system means nothing.
    GeoStatus status = m_pKnots->Insert(m_pKnots->Knot(0), 0, kCubic);
    if (status != GEO_OK || (status = m_pKnots->Sanitize()) != GEO_OK)
        return status;
    const int n = m_pKnots->Size();
    const int unknowns = n - 2;
    FitSystem system;
    if ((status = system.Build(unknowns, kCubic, 0, unknowns <= 6)) != GEO_OK)
        return status;
    CPointArray rhs(unknowns, status);
    if (status != GEO_OK)
        return status;
    const C3Point& q0 = points[0];
    const C3Point& q1 = points[m - 1];
    double basis[kCubic + 1];
    for (int i = 1; i <= m - 2; ++i) {
        int s = 0;
        if ((status = m_pKnots->FindSpan(params[i], s)) != GEO_OK ||
            (status = m_pKnots->EvaluateBasis(s, params[i], basis)) != GEO_OK)
            return status;
        for (int j = 0; j <= kCubic; ++j) {
            const int g = s - 4 + j;
            if (g < 0 || g >= unknowns)
                continue;
            rhs[g] += points[i] * basis[j];
            for (int k = 0; k <= kCubic; ++k) {
                const int l = s - 4 + k;
                const double product = basis[k] * basis[j];
                if (l < 0)
                    rhs[g] -= q0 * product;
                else if (l >= unknowns)
                    rhs[g] -= q1 * product;
                else
                    system.Add(g, l, product);
            }
        }
    }
    if ((status = system.Solve(rhs, 0, nullptr)) != GEO_OK)
        return status;
    // The curve starts and ends at the first and last data point.
    m_pPoints->RemoveAll();
    if ((status = m_pPoints->Add(q0)) != GEO_OK || (status = m_pPoints->Copy(rhs, 0, unknowns)) != GEO_OK ||
        (status = m_pPoints->Add(q1)) != GEO_OK)
        return status;
    SetInterval();
    return GEO_OK;
}

GeoStatus CNURBS::PeriodicLeastSquares(const CPointArray& points, const CRealArray& params)
{
    const int m = points.Size();
    if (m < 1 || params.Size() != m)
        return GEO_BAD_ARGUMENT;
    // Too few knots for a closed cubic: knots at quarters of the data are added (nothing is added
    // at an existing knot). With two knots the two quarters away from the second knot are taken.
    CRealArray added;
    const int b = m_pKnots->Size();
    const double q1 = params[m / 4];
    const double q2 = params[m / 2];
    const double q3 = params[3 * m / 4];
    if (b == 1) {
        added.Add(q1);
        added.Add(q2);
        added.Add(q3);
    } else if (b == 2) {
        const double second = m_pKnots->Knot(1);
        if (second >= q3) {
            added.Add(q1);
            added.Add(q2);
        } else if (second <= q1) {
            added.Add(q2);
            added.Add(q3);
        } else {
            added.Add(q1);
            added.Add(q3);
        }
    }
    GeoStatus status = GEO_OK;
    for (int i = 0; i < added.Size(); ++i) {
        double t = added[i];
        int index = 0;
        int count = 0;
        if ((status = m_pKnots->InsertKnot(t, 2, index, count)) != GEO_OK)
            return status;
    }
    if ((status = m_pKnots->Sanitize()) != GEO_OK)
        return status;
    const int n = m_pKnots->Size();
    FitSystem system;
    if ((status = system.Build(n, kCubic, kCubic, n <= 6)) != GEO_OK)
        return status;
    CPointArray rhs(n, status);
    if (status != GEO_OK)
        return status;
    double basis[kCubic + 1];
    for (int i = 0; i < m; ++i) {
        int s = 0;
        if ((status = m_pKnots->FindSpan(params[i], s)) != GEO_OK ||
            (status = m_pKnots->EvaluateBasis(s, params[i], basis)) != GEO_OK)
            return status;
        for (int j = 0; j <= kCubic; ++j) {
            int l = s - kCubic + j;
            for (int k = 0; k <= kCubic; ++k)
                system.Add(l, s - kCubic + k, basis[k] * basis[j]);
            GeoWrapIndex(l, n);
            rhs[l] += points[i] * basis[j];
        }
    }
    if ((status = system.Solve(rhs, 0, nullptr)) != GEO_OK)
        return status;
    m_pPoints->RemoveAll();
    if ((status = m_pPoints->Copy(rhs, 0, n)) != GEO_OK)
        return status;
    SetInterval();
    return GEO_OK;
}

// ---- approximation ---------------------------------------------------------------------------

GeoStatus CNURBS::Approximate(const CCurve& curve, int first, int count)
{
    if (!m_pKnots || !m_pPoints)
        return GEO_BAD_NURBS;
    const int n = m_pPoints->Size();
    const int p = m_pKnots->Degree();
    if (p < 1 || p > CKnots::kMaxDegree)
        return GEO_BAD_NURBS;
    count = std::min(count, n);
    if (count <= 0)
        return GEO_OK;
    const bool periodic = m_pKnots->Period() != 0.0;
    const bool rational = m_pWeights != nullptr;
    const bool dense = count < 2 * p + 1;
    FitSystem system;
    GeoStatus status = system.Build(count, p, periodic ? p : 0, dense);
    if (status != GEO_OK)
        return status;
    CPointArray rhs(count, status);
    if (status != GEO_OK)
        return status;
    CRealArray rhsWeights(rational ? count : 0, status);
    if (status != GEO_OK)
        return status;
    double basis[CKnots::kMaxDegree + 1];
    for (int j = 0; j < count; ++j) {
        // The Greville abscissa of control point first + j.
        double node = 0.0;
        for (int k = 1; k <= p; ++k)
            node += m_pKnots->Knot(first + j + k);
        node /= p;
        if (periodic) {
            // A node past the end of a closed curve is the same point one period earlier.
            int shift = 0;
            m_pKnots->PullToInterval(node, shift);
        }
        C3Point point;
        double weight = 1.0;
        status = rational ? curve.EvaluateHomogeneous(node, point, weight) : curve.Evaluate(node, point);
        int span = 0;
        if (status != GEO_OK || (status = m_pKnots->FindSpan(node, span)) != GEO_OK ||
            (status = m_pKnots->EvaluateBasis(span, node, basis)) != GEO_OK)
            return status;
        for (int k = 0; k <= p; ++k) {
            const int v = span - p + k;
            int w = v - first;
            GeoWrapIndex(w, n);
            if (w < count) {
                system.Add(j, w, basis[k]);
            } else {
                point -= (*m_pPoints)[v] * basis[k];
                weight -= Weight(v) * basis[k];
            }
        }
        rhs[j] = point;
        if (rational)
            rhsWeights[j] = weight;
    }
    if ((status = system.Solve(rhs, 0, rational ? &rhsWeights : nullptr)) != GEO_OK)
        return status;
    for (int j = 0; j < count; ++j) {
        m_pPoints->Set(first + j, rhs[j]);
        if (rational)
            SetWeight(first + j, rhsWeights[j]);
    }
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CNURBS::ApproximateCurve(CCurve& curve, double tolerance)
{
    if (!curve.Bounded())
        return GEO_BAD_ARGUMENT;
    m_nPlanar = curve.Planar();
    CKnots* knots = nullptr;
    GeoStatus status = curve.CubicKnots(tolerance, knots);
    m_pKnots.reset(knots);
    if (status != GEO_OK)
        return status;
    if (!m_pKnots)
        return GEO_NO_MEMORY;
    const int n = m_pKnots->Size();
    m_pPoints.reset(new (std::nothrow) CControlPoints(n, status));
    if (!m_pPoints || status != GEO_OK)
        return GEO_NO_MEMORY;
    SetInterval();
    if (m_pKnots->Period() != 0.0) {
        // Knots of a closed curve (its ends meet with equal derivatives) make a periodic curve:
        // there are no ends to fix, every control point comes from the interpolation.
        if ((status = Approximate(curve, 0, n)) != GEO_OK)
            return status;
        return Sanitize();
    }
    if (n < 4)
        return GEO_BAD_NURBS;
    // Hermite ends: the end points, and the second and second-last point on the end tangents.
    const double start = curve.Start();
    const double end = curve.End();
    C3Point s0, d0, s1, d1;
    if ((status = curve.Evaluate(start, s0, d0)) != GEO_OK || (status = curve.Evaluate(end, s1, d1)) != GEO_OK)
        return status;
    CControlPoints& q = *m_pPoints;
    q.Set(0, s0);
    q.Set(1, s0 + d0 * ((m_pKnots->Knot(4) - start) / 3.0));
    q.Set(n - 1, s1);
    q.Set(n - 2, s1 + d1 * ((m_pKnots->Knot(n - 1) - end) / 3.0));
    if (n > 4 && (status = Approximate(curve, 2, n - 3)) != GEO_OK)
        return status;
    return Sanitize();
}

// ---- building point by point -----------------------------------------------------------------

GeoStatus CNURBS::AddSpan(double t, const C3Point& p)
{
    if (!m_pKnots || !m_pPoints)
        return GEO_BAD_NURBS;
    if (m_pPoints->Size() >= CKnots::kMaxKnots)
        return GEO_TOO_MANY;
    GeoStatus status = m_pKnots->AddAsLast(t);
    if (status != GEO_OK)
        return status;
    if ((status = ResetEnd(t)) != GEO_OK)
        return status;
    return m_pPoints->Add(p);
}

GeoStatus CNURBS::ReDoEnd(CRealArray& params, CPointArray& points)
{
    if (!m_pKnots || !m_pPoints)
        return GEO_BAD_NURBS;
    if (Degree() != kCubic)
        return GEO_NOT_AVAILABLE;
    const int k = points.Size();
    const int n = m_pPoints->Size();
    const int o = n - k;
    if (k < 3 || params.Size() < k || o < 0 || m_pKnots->Size() != n || (o == 0 && k < 4))
        return GEO_BAD_ARGUMENT;
    // The refit works on copies: a refused one leaves the curve as it was.
    GeoStatus status = GEO_OK;
    CNURBS copy(*this, status);
    if (status != GEO_OK)
        return status;
    if ((status = copy.RefitEnd(params, points)) != GEO_OK)
        return status;
    SwapDataWith(copy);
    return GEO_OK;
}

GeoStatus CNURBS::RefitEnd(const CRealArray& params, const CPointArray& points)
{
    const int k = points.Size();
    const int n = m_pPoints->Size();
    const int o = n - k;
    // The last knots are the parameters of the points, from the back, never below index 4; they
    // must make a valid vector, or the conditions below mean nothing.
    m_pKnots->Set(n, params[k - 1]);
    GeoStatus status = ResetEnd(params[k - 1]);
    if (status != GEO_OK)
        return status;
    for (int i = n - 1, j = k - 3; i >= 4 && j >= 0; --i, --j)
        m_pKnots->Set(i, params[j]);
    if ((status = m_pKnots->Sanitize()) != GEO_OK)
        return status;
    GeometryChanged();
    if (o == 0) {
        for (int i = 0; i < n; ++i)
            m_pPoints->Set(i, points[i]);
        CRealArray ends(params);
        if (ends.Size() > k)
            ends.SetSize(k);
        return InvertNotAKnot(ends);
    }
    // Unknown c is control point o - 1 + c; the first stays where it is.
    FitSystem system;
    if ((status = system.Build(k + 1, 2, 0, false)) != GEO_OK)
        return status;
    CPointArray rhs(k + 1, status);
    if (status != GEO_OK)
        return status;
    double basis[kCubic + 1];
    const auto collocate = [&](int row, int span, double t, const C3Point& target) {
        const GeoStatus result = m_pKnots->EvaluateBasis(span, t, basis);
        for (int c = 0; c <= kCubic; ++c)
            system.Add(row, span - kCubic + c - (o - 1), basis[c]);
        rhs[row] = target;
        return result;
    };
    system.Add(0, 0, 1.0);
    rhs[0] = (*m_pPoints)[o - 1];
    if ((status = collocate(1, o + 2, params[0], points[0])) != GEO_OK)
        return status;
    for (int j = 2; j <= k - 1; ++j)
        if ((status = collocate(j, o + j, params[j - 1], points[j - 1])) != GEO_OK)
            return status;
    system.Add(k, k, 1.0);
    rhs[k] = points[k - 1];
    if ((status = system.Solve(rhs, 0, nullptr)) != GEO_OK)
        return status;
    for (int c = 1; c <= k; ++c)
        m_pPoints->Set(o - 1 + c, rhs[c]);
    return GEO_OK;
}
