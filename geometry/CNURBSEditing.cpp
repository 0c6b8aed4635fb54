// Editing of CNURBS: domains, subsets, splitting, joining, knot insertion and removal, degree
// elevation, reversal and the rigid changes of the control points.
//
// Splitting and elevation compute on control vertices: homogeneous (x w, y w, z w, w) for a
// rational curve, so that the weights change with the points and the curve keeps its shape.
#include "geometry/CNURBS.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "geometry/CControlVertices.h"
#include "geometry/CMappedCurve.h"
#include "geometry/CMatrix.h"
#include "geometry/CPlane.h"
#include "geometry/CSpeed.h"
#include "geometry/CTransform.h"

namespace {
// a / b with 0 / 0 = 0: a knot span of no length contributes nothing.
double Ratio(double a, double b)
{
    return b == 0.0 ? 0.0 : a / b;
}

// The exact distance (the point norm answers 0 for very short vectors).
double Distance(const C3Point& a, const C3Point& b)
{
    const C3Point d = a - b;
    return std::sqrt(d * d);
}

// The knot-insertion matrix from the knots `old` to their refinement `refined` (the Oslo
// algorithm): row i holds in column 0 the index of the first old control point that refined point
// i is made of, and in columns 1 ... p + 1 the coefficients of the old points from there on. The
// coefficients are the discrete B-splines, raised from order 1 to p + 1 with the refined knots.
GeoStatus InsertionMatrix(const CKnots& old, const CKnots& refined, CMatrix& matrix)
{
    const int p = old.Degree();
    const int rows = refined.Size();
    matrix.Set(rows, p + 2);
    if (matrix.RowNumber() != rows)
        return GEO_NO_MEMORY;
    double alpha[CKnots::kMaxDegree + 1];
    for (int i = 0; i < rows; ++i) {
        int mu = 0;
        const GeoStatus status = old.FindSpan(refined.Knot(i), mu);
        if (status != GEO_OK)
            return status;
        // alpha[k] belongs to old control point mu - p + k; order 1 is the old span's indicator.
        std::fill(alpha, alpha + p + 1, 0.0);
        alpha[p] = 1.0;
        for (int r = 1; r <= p; ++r) {
            const double x = refined.Knot(i + r);
            // Ascending, so that alpha[k + 1] still holds the value of order r when it is read.
            for (int k = p - r; k <= p; ++k) {
                const int l = mu - p + k;
                const double next = k < p ? alpha[k + 1] : 0.0;
                alpha[k] = Ratio(x - old.Knot(l), old.Knot(l + r) - old.Knot(l)) * alpha[k] +
                           Ratio(old.Knot(l + r + 1) - x, old.Knot(l + r + 1) - old.Knot(l + 1)) * next;
            }
        }
        matrix(i, 0) = mu - p;
        for (int k = 0; k <= p; ++k)
            matrix(i, k + 1) = alpha[k];
    }
    return GEO_OK;
}

// A curve from the control vertices first ... first + count - 1 and the knot values (the stored
// knots followed by the end knot).
GeoStatus MakePiece(const CControlVertices& vertices, int first, int count, const CRealArray& knotValues,
                    int degree, double period, std::unique_ptr<CNURBS>& piece)
{
    piece.reset();
    GeoStatus status = GEO_OK;
    std::unique_ptr<CKnots> knots(new (std::nothrow) CKnots(knotValues, degree, status));
    if (!knots)
        return GEO_NO_MEMORY;
    if (status != GEO_OK)
        return status;
    std::unique_ptr<CControlPoints> points(new (std::nothrow) CControlPoints(count, status));
    if (!points || status != GEO_OK)
        return GEO_NO_MEMORY;
    const bool rational = vertices.Dimension() == 4;
    std::unique_ptr<CRealArray> weights;
    if (rational) {
        weights.reset(new (std::nothrow) CRealArray(count, status));
        if (!weights || status != GEO_OK)
            return GEO_NO_MEMORY;
    }
    for (int i = 0; i < count; ++i) {
        const CVertex& v = vertices[first + i];
        points->Set(i, C3Point(v[0], v[1], v[2]));
        if (rational)
            (*weights)[i] = v[3];
    }
    piece.reset(new (std::nothrow) CNURBS(knots.release(), points.release(), weights.release(), 0.0, 0.0, period,
                                          status));
    if (!piece)
        return GEO_NO_MEMORY;
    if (status != GEO_OK)
        piece.reset();
    return status;
}

// The control vertices of a curve (homogeneous when it is rational) as plain coordinates.
struct Homogeneous {
    double c[4] = {0.0, 0.0, 0.0, 1.0};
};

Homogeneous VertexOf(const CNURBS& curve, int i)
{
    const C3Point& p = curve.ControlPoint(i);
    Homogeneous v;
    v.c[0] = p.x;
    v.c[1] = p.y;
    v.c[2] = p.z;
    v.c[3] = curve.Weight(i);
    return v;
}

// The polar value (blossom) of the curve's polynomial on span mu at the p arguments.
Homogeneous Blossom(const CNURBS& curve, int mu, const double* arguments)
{
    const int p = curve.Degree();
    Homogeneous d[CKnots::kMaxDegree + 1];
    for (int k = 0; k <= p; ++k)
        d[k] = VertexOf(curve, mu - p + k);
    for (int r = 1; r <= p; ++r) {
        for (int k = p; k >= r; --k) {
            const int j = mu - p + k;
            const double a = Ratio(arguments[r - 1] - curve.Knot(j), curve.Knot(j + p + 1 - r) - curve.Knot(j));
            for (int c = 0; c < 4; ++c)
                d[k].c[c] = (1.0 - a) * d[k - 1].c[c] + a * d[k].c[c];
        }
    }
    return d[p];
}
} // namespace

// ---- domain and subsets ----------------------------------------------------------------------------

GeoStatus CNURBS::SetDomain(double start, double end)
{
    if (!(start < end - 1e-6))
        return GEO_NOT_AVAILABLE;
    m_dStart = start;
    m_dEnd = end;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CNURBS::OpenCopy(std::unique_ptr<CNURBS>& copy) const
{
    copy.reset();
    if (!m_pKnots || !m_pPoints)
        return GEO_BAD_NURBS;
    GeoStatus status = GEO_OK;
    if (m_pKnots->Period() == 0.0) {
        copy.reset(new (std::nothrow) CNURBS(*this, status));
        if (!copy || status != GEO_OK) {
            copy.reset();
            return GEO_NO_MEMORY;
        }
        return GEO_OK;
    }
    // A clamped vector over one period from the start holds every knot of the period: the curve
    // lies in its spline space, so interpolating it at the Greville abscissae reproduces it.
    const double from = m_dStart;
    const double to = from + m_pKnots->Period();
    std::unique_ptr<CKnots> knots(new (std::nothrow) CKnots(m_pKnots.get(), from, to, Degree(), status));
    if (!knots)
        return GEO_NO_MEMORY;
    if (status != GEO_OK)
        return status;
    const int n = knots->Size();
    std::unique_ptr<CNURBS> open(new (std::nothrow) CNURBS());
    if (!open)
        return GEO_NO_MEMORY;
    open->CCurve::operator=(*this);
    open->m_pKnots = std::move(knots);
    open->m_pPoints.reset(new (std::nothrow) CControlPoints(n, status));
    if (!open->m_pPoints || status != GEO_OK)
        return GEO_NO_MEMORY;
    if (m_pWeights) {
        open->m_pWeights.reset(new (std::nothrow) CRealArray(n, status));
        if (!open->m_pWeights || status != GEO_OK)
            return GEO_NO_MEMORY;
        for (int i = 0; i < n; ++i)
            (*open->m_pWeights)[i] = 1.0;
    }
    if ((status = open->Approximate(*this, 0, n)) != GEO_OK || (status = open->ValidateParts()) != GEO_OK)
        return status;
    open->SetInterval();
    open->m_nPlanar = m_nPlanar;
    if (m_dEnd < to - 1e-9)
        open->m_dEnd = m_dEnd;
    copy = std::move(open);
    return GEO_OK;
}

GeoStatus CNURBS::Subset(double a, double b, CCurve*& result) const
{
    result = nullptr;
    if (!m_pKnots || !m_pPoints)
        return GEO_BAD_NURBS;
    if (!(m_dStart - 1e-9 <= a && b <= m_dEnd + 1e-9 && b - a > 1e-9))
        return GEO_NOT_AVAILABLE;
    double d0 = 0.0;
    double d1 = 0.0;
    m_pKnots->GetDomainInterval(d0, d1);
    if (std::fabs(a - d0) <= 1e-9 && std::fabs(b - d1) <= 1e-9) {
        result = Clone();
        return result ? GEO_OK : GEO_NO_MEMORY;
    }
    CCurve* left = nullptr;
    CCurve* unused = nullptr;
    GeoStatus status = Split(b, SIDE_START, left, unused);
    std::unique_ptr<CCurve> before(left);
    if (status != GEO_OK)
        return status;
    if (!before)
        return GEO_NOT_AVAILABLE;
    CCurve* right = nullptr;
    status = static_cast<CNURBS*>(before.get())->Split(a, SIDE_END, unused, right);
    if (status != GEO_OK)
        return status;
    if (!right)
        return GEO_NOT_AVAILABLE;
    result = right;
    return GEO_OK;
}

GeoStatus CNURBS::ReplaceWithRestriction(double a, double b, CCurve*& result)
{
    result = nullptr;
    CCurve* subset = nullptr;
    const GeoStatus status = Subset(a, b, subset);
    if (status != GEO_OK) {
        delete subset;
        return status;
    }
    result = subset;
    delete this;
    return GEO_OK;
}

// ---- splitting ---------------------------------------------------------------------------------------

GeoStatus CNURBS::Split(double t, int side, CCurve*& left, CCurve*& right) const
{
    left = nullptr;
    right = nullptr;
    if (side != SIDE_START && side != SIDE_END && side != SIDE_BOTH)
        return GEO_BAD_ARGUMENT;
    if (!m_pKnots || !m_pPoints)
        return GEO_BAD_NURBS;
    std::unique_ptr<CNURBS> first;
    std::unique_ptr<CNURBS> second;
    GeoStatus status = GEO_OK;
    if (m_pKnots->Period() == 0.0) {
        status = SplitOpen(t, side, first, second);
    } else {
        std::unique_ptr<CNURBS> open;
        if ((status = OpenCopy(open)) == GEO_OK)
            status = open->SplitOpen(t, side, first, second);
    }
    // Pieces are handed out together or not at all.
    if (status != GEO_OK)
        return status;
    left = first.release();
    right = second.release();
    return GEO_OK;
}

GeoStatus CNURBS::SplitOpen(double t, int side, std::unique_ptr<CNURBS>& left, std::unique_ptr<CNURBS>& right) const
{
    left.reset();
    right.reset();
    const bool wantLeft = side != SIDE_END;
    const bool wantRight = side != SIDE_START;
    double d0 = 0.0;
    double d1 = 0.0;
    m_pKnots->GetDomainInterval(d0, d1);
    GeoStatus status = GEO_OK;
    const auto copy = [this, &status](std::unique_ptr<CNURBS>& piece) {
        piece.reset(new (std::nothrow) CNURBS(*this, status));
        if (!piece || status != GEO_OK) {
            piece.reset();
            status = GEO_NO_MEMORY;
        }
        return status;
    };
    if (std::fabs(t - d0) < 1e-6)
        return wantRight ? copy(right) : GEO_OK;
    if (std::fabs(t - d1) < 1e-6)
        return wantLeft ? copy(left) : GEO_OK;
    if (!(t > d0 && t < d1))
        return GEO_BAD_ARGUMENT;

    // t becomes a knot of multiplicity p (at least), so that the curve passes through a control
    // point there.
    const int p = Degree();
    CKnots refined(*m_pKnots, status);
    if (status != GEO_OK)
        return status;
    double u = t;
    int index = 0;
    int count = 0;
    if ((status = refined.InsertKnot(u, 0, index, count)) != GEO_OK)
        return status;
    int first = 0;
    int last = 0;
    int multiplicity = 0;
    if ((status = refined.GetKnot(u, first, last, multiplicity)) != GEO_OK)
        return status;
    CControlVertices old(*m_pPoints, m_pWeights.get(), status);
    if (status != GEO_OK)
        return status;
    std::unique_ptr<CControlVertices> inserted;
    if (count > 0) {
        CMatrix matrix;
        if ((status = InsertionMatrix(*m_pKnots, refined, matrix)) != GEO_OK)
            return status;
        inserted.reset(old.Product(matrix));
        if (!inserted)
            return GEO_NO_MEMORY;
    }
    const CControlVertices& vertices = inserted ? *inserted : old;
    const int n = refined.Size();

    // The left piece has the control points whose basis starts before t, the right piece those
    // whose basis ends after it: they share the point at t when its multiplicity is p.
    if (wantLeft) {
        CRealArray values;
        for (int i = 0; i < first && status == GEO_OK; ++i)
            status = values.Add(refined.Knot(i));
        if (status == GEO_OK)
            status = values.Add(u);
        if (status == GEO_OK)
            status = MakePiece(vertices, 0, first, values, p, 0.0, left);
        if (status != GEO_OK)
            return status;
        left->CCurve::operator=(*this);
        if (m_dStart > d0 + 1e-9 && m_dStart < u)
            left->m_dStart = m_dStart;
    }
    if (wantRight) {
        CRealArray values;
        status = values.Add(u);
        for (int i = last - p + 1; i <= n && status == GEO_OK; ++i)
            status = values.Add(refined.Knot(i));
        if (status == GEO_OK)
            status = MakePiece(vertices, last - p, n - (last - p), values, p, 0.0, right);
        if (status != GEO_OK) {
            left.reset();
            return status;
        }
        right->CCurve::operator=(*this);
        if (m_dEnd < d1 - 1e-9 && m_dEnd > u)
            right->m_dEnd = m_dEnd;
    }
    return GEO_OK;
}

// ---- knot insertion and removal ------------------------------------------------------------------

GeoStatus CNURBS::InsertKnot(double& t, int continuity, int& index, int& count)
{
    index = 0;
    count = 0;
    if (!m_pKnots || !m_pPoints)
        return GEO_BAD_NURBS;
    GeoStatus status = GEO_OK;
    CNURBS copy(*this, status);
    if (status != GEO_OK)
        return status;
    double u = t;
    int at = 0;
    int added = 0;
    if ((status = copy.m_pKnots->InsertKnot(u, continuity, at, added)) != GEO_OK)
        return status;
    if (added == 0) {
        t = u;
        return GEO_OK;
    }
    // Room for the new points just before the one the new knots displace; the points around them
    // are then interpolated from the unchanged curve, which reproduces it exactly.
    const int n = copy.m_pPoints->Size();
    int room = at - 1;
    GeoWrapIndex(room, n);
    if ((status = copy.m_pPoints->MakeRoom(room, added)) != GEO_OK)
        return status;
    if (copy.m_pWeights) {
        if ((status = copy.m_pWeights->MakeRoom(room, added)) != GEO_OK)
            return status;
        for (int i = 0; i < added; ++i)
            (*copy.m_pWeights)[room + i] = 1.0;
    }
    if ((status = copy.Approximate(*this, at - Degree(), added + Degree() - 1)) != GEO_OK)
        return status;
    SwapDataWith(copy);
    t = u;
    index = at;
    count = added;
    return GEO_OK;
}

GeoStatus CNURBS::InsertKnot(double& t, int continuity)
{
    int index = 0;
    int count = 0;
    return InsertKnot(t, continuity, index, count);
}

GeoStatus CNURBS::WithoutKnot(int index, std::unique_ptr<CNURBS>& result) const
{
    result.reset();
    const int p = Degree();
    const int n = PointCount();
    GeoStatus status = GEO_OK;
    std::unique_ptr<CNURBS> reduced(new (std::nothrow) CNURBS(*this, status));
    if (!reduced || status != GEO_OK)
        return GEO_NO_MEMORY;
    reduced->m_pKnots->Remove(index, 1);
    // Basis functions left of the removed knot keep their points, those right of it take the
    // next point; the p + 1 whose support held the knot are interpolated from this curve.
    reduced->m_pPoints->Remove(index, 1);
    if (reduced->m_pWeights)
        reduced->m_pWeights->Remove(index, 1);
    const int first = std::max(0, index - p - 1);
    const int last = std::min(n - 2, index - 1);
    if ((status = reduced->Approximate(*this, first, last - first + 1)) != GEO_OK)
        return status;
    if ((status = reduced->ValidateParts()) != GEO_OK)
        return status;
    result = std::move(reduced);
    return GEO_OK;
}

GeoStatus CNURBS::RemoveKnot(double t, int times, double tolerance, int& removed)
{
    removed = 0;
    if (!m_pKnots || !m_pPoints)
        return GEO_BAD_NURBS;
    if (m_pKnots->Period() != 0.0)
        return GEO_NOT_AVAILABLE;
    double d0 = 0.0;
    double d1 = 0.0;
    m_pKnots->GetDomainInterval(d0, d1);
    double u = t;
    int first = 0;
    int last = 0;
    int multiplicity = 0;
    GeoStatus status = GEO_OK;
    if (!(t > d0 + 1e-9 && t < d1 - 1e-9) || (status = m_pKnots->GetKnot(u, first, last, multiplicity)) != GEO_OK ||
        multiplicity == 0)
        return status != GEO_OK ? status : GEO_BAD_ARGUMENT;
    // The curve changes only over the spans whose basis functions held the knot: it is compared
    // with this curve there, at the knots and at 16 points per span.
    const int p = Degree();
    CRealArray samples;
    for (int i = std::max(0, first - p - 1); i <= std::min(PointCount(), last + p + 1); ++i) {
        const double a = Knot(i);
        const double b = Knot(std::min(i + 1, PointCount()));
        for (int j = 0; j < 16 && status == GEO_OK; ++j)
            status = samples.Add(a + (b - a) * j / 16.0);
    }
    if (status != GEO_OK)
        return status;
    std::unique_ptr<CNURBS> current;
    for (int k = 0; k < std::min(times, multiplicity); ++k) {
        std::unique_ptr<CNURBS> reduced;
        status = (current ? *current : *this).WithoutKnot(last - k, reduced);
        if (status != GEO_OK)
            return status;
        double deviation = 0.0;
        for (int i = 0; i < samples.Size() && status == GEO_OK; ++i) {
            C3Point a, b;
            if ((status = Evaluate(samples[i], a)) == GEO_OK && (status = reduced->Evaluate(samples[i], b)) == GEO_OK)
                deviation = std::max(deviation, Distance(a, b));
        }
        if (status != GEO_OK)
            return status;
        if (!(deviation <= tolerance))
            break;
        current = std::move(reduced);
        ++removed;
    }
    if (current)
        SwapDataWith(*current);
    return GEO_OK;
}

// ---- degree elevation ------------------------------------------------------------------------------

GeoStatus CNURBS::Elevate()
{
    if (!m_pKnots || !m_pPoints || PointCount() <= 0)
        return GEO_BAD_NURBS;
    GeoStatus status = GEO_OK;
    std::unique_ptr<CKnots> knots(new (std::nothrow) CKnots(*m_pKnots, status));
    if (!knots || status != GEO_OK)
        return GEO_NO_MEMORY;
    if ((status = knots->Elevate()) != GEO_OK)
        return status;
    const int p = Degree();
    const int q = p + 1;
    const int n = knots->Size();
    std::unique_ptr<CControlPoints> points(new (std::nothrow) CControlPoints(n, status));
    if (!points || status != GEO_OK)
        return GEO_NO_MEMORY;
    std::unique_ptr<CRealArray> weights;
    if (m_pWeights) {
        weights.reset(new (std::nothrow) CRealArray(n, status));
        if (!weights || status != GEO_OK)
            return GEO_NO_MEMORY;
    }
    // Control point i of degree q is the polar value of the curve at the q knots after knot i;
    // as a polynomial of degree p that is the average of the p-argument polar values leaving out
    // each knot in turn.
    for (int i = 0; i < n; ++i) {
        int mu = 0;
        if ((status = m_pKnots->FindSpan(knots->Knot(i), mu)) != GEO_OK)
            return status;
        double all[CKnots::kMaxDegree + 1];
        for (int k = 0; k < q; ++k)
            all[k] = knots->Knot(i + 1 + k);
        Homogeneous sum;
        sum.c[3] = 0.0;
        for (int leave = 0; leave < q; ++leave) {
            double arguments[CKnots::kMaxDegree];
            for (int k = 0, a = 0; k < q; ++k)
                if (k != leave)
                    arguments[a++] = all[k];
            const Homogeneous value = Blossom(*this, mu, arguments);
            for (int c = 0; c < 4; ++c)
                sum.c[c] += value.c[c];
        }
        points->Set(i, C3Point(sum.c[0], sum.c[1], sum.c[2]) / q);
        if (weights)
            (*weights)[i] = sum.c[3] / q;
    }
    m_pKnots = std::move(knots);
    m_pPoints = std::move(points);
    m_pWeights = std::move(weights);
    GeometryChanged();
    return GEO_OK;
}

// ---- joining ----------------------------------------------------------------------------------------

GeoStatus CNURBS::JoinWith(CNURBS*& other)
{
    if (!other || other == this)
        return GEO_BAD_ARGUMENT;
    if (!m_pKnots || !m_pPoints || !other->m_pKnots || !other->m_pPoints)
        return GEO_BAD_NURBS;
    // Both curves are worked on as copies: this curve and other change only when the join is made.
    std::unique_ptr<CNURBS> head;
    std::unique_ptr<CNURBS> tail;
    GeoStatus status = OpenCopy(head);
    if (status == GEO_OK)
        status = other->OpenCopy(tail);
    if (status != GEO_OK)
        return status;
    const auto trim = [](std::unique_ptr<CNURBS>& curve, bool atEnd) -> GeoStatus {
        double d0 = 0.0;
        double d1 = 0.0;
        curve->m_pKnots->GetDomainInterval(d0, d1);
        const double t = atEnd ? curve->m_dEnd : curve->m_dStart;
        if (std::fabs(t - (atEnd ? d1 : d0)) <= 1e-9)
            return GEO_OK;
        std::unique_ptr<CNURBS> left;
        std::unique_ptr<CNURBS> right;
        const GeoStatus st = curve->SplitOpen(t, atEnd ? SIDE_START : SIDE_END, left, right);
        if (st != GEO_OK)
            return st;
        curve = std::move(atEnd ? left : right);
        return curve ? GEO_OK : GEO_NOT_AVAILABLE;
    };
    if ((status = trim(head, true)) != GEO_OK || (status = trim(tail, false)) != GEO_OK)
        return status;
    const int headCount = head->PointCount();
    const bool shared = Distance(head->ControlPointGeom(headCount - 1), tail->ControlPointGeom(0)) <= 1e-6;
    if (head->m_pWeights || tail->m_pWeights) {
        if ((status = head->Rationalize()) != GEO_OK || (status = tail->Rationalize()) != GEO_OK)
            return status;
    }
    while (status == GEO_OK && head->Degree() < tail->Degree())
        status = head->Elevate();
    while (status == GEO_OK && tail->Degree() < head->Degree())
        status = tail->Elevate();
    if (status != GEO_OK)
        return status;
    if (head->GetLength(head->m_dStart, head->m_dEnd) < 1e-6 || tail->GetLength(tail->m_dStart, tail->m_dEnd) < 1e-6)
        return GEO_DEGENERATE;
    if (shared && tail->m_pWeights) {
        // A rational curve keeps its shape when all its weights are scaled alike: the tail's
        // weights are scaled so that the two weights of the shared point agree and the midpoint
        // joining them changes neither curve.
        const double scale = head->Weight(headCount - 1) / tail->Weight(0);
        for (int i = 0; i < tail->PointCount(); ++i) {
            tail->m_pPoints->Set(i, (*tail->m_pPoints)[i] * scale);
            (*tail->m_pWeights)[i] *= scale;
        }
    }
    double d0 = 0.0;
    double d1 = 0.0;
    head->m_pKnots->GetDomainInterval(d0, d1);
    // The tail's domain may end before its knots do: the joined curve ends where the tail did.
    const double tailEnd = d1 + (tail->m_dEnd - tail->Knot(0));
    if ((status = tail->m_pKnots->StartAt(d1)) != GEO_OK ||
        (status = head->m_pKnots->JoinWith(*tail->m_pKnots, shared)) != GEO_OK)
        return status;
    CControlVertices vertices(*head->m_pPoints, head->m_pWeights.get(), status);
    if (status != GEO_OK)
        return status;
    CControlVertices appended(*tail->m_pPoints, tail->m_pWeights.get(), status);
    if (status != GEO_OK || (status = vertices.Append(appended, shared)) != GEO_OK)
        return status;
    std::unique_ptr<CControlPoints> points(vertices.Points());
    if (!points)
        return GEO_NO_MEMORY;
    std::unique_ptr<CRealArray> weights;
    if (head->m_pWeights) {
        weights.reset(vertices.Weights());
        if (!weights)
            return GEO_NO_MEMORY;
    }
    head->m_pPoints = std::move(points);
    head->m_pWeights = std::move(weights);
    head->m_dEnd = tailEnd;
    head->m_dPeriod = 0.0;
    if ((status = head->ValidateParts()) != GEO_OK)
        return status;
    head->m_nPlanar = head->ControlPointsPlanar();
    SwapDataWith(*head);
    delete other;
    other = nullptr;
    return GEO_OK;
}

// ---- reversal and rigid changes ---------------------------------------------------------------------

GeoStatus CNURBS::Reverse()
{
    if (!m_pKnots || !m_pPoints)
        return GEO_BAD_NURBS;
    const double e = Knot(PointCount() + Degree());
    const double start = m_dStart;
    const double end = m_dEnd;
    GeoStatus status = m_pKnots->Reverse();
    if (status != GEO_OK)
        return status;
    if ((status = m_pPoints->ReverseOrder()) != GEO_OK)
        return status;
    if (m_pWeights)
        m_pWeights->Reverse();
    SetInterval();
    m_dStart = e - end;
    m_dEnd = e - start;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CNURBS::Transform(CTransform& transform)
{
    const int n = PointCount();
    GeoStatus status = GEO_OK;
    CPointArray moved(n, status);
    if (status != GEO_OK)
        return status;
    // Every point is mapped before any is stored, so a failing map leaves the curve as it was.
    for (int i = 0; i < n; ++i) {
        C3Point q;
        if ((status = transform.ApplyToPoint(ControlPointGeom(i), q)) != GEO_OK)
            return status;
        moved[i] = q;
    }
    for (int i = 0; i < n; ++i)
        SetControlPoint(i, moved[i]);
    m_nPlanar = ControlPointsPlanar();
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CNURBS::Move(const C3Point& offset)
{
    for (int i = 0; i < PointCount(); ++i)
        SetControlPoint(i, ControlPointGeom(i) + offset);
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CNURBS::SnapEnd(SIDE side, const C3Point& point)
{
    const int n = PointCount();
    if (n <= 0)
        return GEO_BAD_NURBS;
    // The stored point of a rational curve is homogeneous: point times the end's weight.
    SetControlPoint(side == SIDE_START ? 0 : n - 1, point);
    return GEO_OK;
}

GeoStatus CNURBS::SnapClosed(double tolerance)
{
    const int n = PointCount();
    if (n < 2 || !m_pKnots || m_pKnots->Period() != 0.0)
        return GEO_OK;
    const C3Point first = ControlPointGeom(0);
    if (PointDistance(ControlPointGeom(n - 1), first) < tolerance)
        SetControlPoint(n - 1, first);
    return GEO_OK;
}

CCurve* CNURBS::ProjectTo(const CPlane& plane, const C3Vector* direction, bool as2D) const
{
    if (!m_pKnots || !m_pPoints)
        return nullptr;
    const int n = PointCount();
    GeoStatus status = GEO_OK;
    // The geometric points are projected: a projection that moves the origin is not linear, so it
    // would misplace homogeneous points.
    CControlPoints geometric(n, status);
    if (status != GEO_OK)
        return nullptr;
    for (int i = 0; i < n; ++i)
        geometric.Set(i, ControlPointGeom(i));
    std::unique_ptr<CControlPoints> points(geometric.ProjectTo(plane, direction, as2D));
    if (!points)
        return nullptr;
    for (int i = 0; i < n; ++i)
        points->Set(i, (*points)[i] * Weight(i));
    std::unique_ptr<CKnots> knots(new (std::nothrow) CKnots(*m_pKnots, status));
    if (!knots || status != GEO_OK)
        return nullptr;
    std::unique_ptr<CRealArray> weights;
    if (m_pWeights) {
        weights.reset(new (std::nothrow) CRealArray(*m_pWeights, status));
        if (!weights || status != GEO_OK)
            return nullptr;
    }
    std::unique_ptr<CNURBS> projection(new (std::nothrow) CNURBS(knots.release(), points.release(), weights.release(),
                                                                 m_dStart, m_dEnd, m_dPeriod, status));
    if (!projection || status != GEO_OK)
        return nullptr;
    projection->m_dStart = m_dStart;
    projection->m_dEnd = m_dEnd;
    projection->m_dPeriod = m_dPeriod;
    projection->SetAs2DCurve(as2D);
    projection->m_nPlanar = 1;
    return projection.release();
}

// ---- arc-length copy ---------------------------------------------------------------------------------

GeoStatus CNURBS::ArcLengthCopy(double a, double b, CCurve*& copy)
{
    copy = nullptr;
    if (!m_pKnots || !m_pPoints)
        return GEO_BAD_NURBS;
    if (TooManyPeriods(a, b))
        return GEO_BAD_ARGUMENT;
    CSpeed speed(this);
    CRealArray parameters;
    CRealArray lengths;
    CRealArray inverses;
    double inverse = 0.0;
    GeoStatus status = speed.EvaluateInverse(a, inverse);
    if (status == GEO_OK && (status = parameters.Add(a)) == GEO_OK && (status = lengths.Add(0.0)) == GEO_OK)
        status = inverses.Add(inverse);
    if (status != GEO_OK)
        return status;
    // p steps in each knot span, so that no quadrature straddles a knot.
    const int p = Degree();
    int span = 0;
    if ((status = m_pKnots->FindSpan(a, span)) != GEO_OK)
        return status;
    for (double s = a; s < b && status == GEO_OK; ++span) {
        const double f = SpanEnd(span, b);
        if (!(f - s > 1e-9)) {
            s = std::max(s, f);
            continue;
        }
        const double h = (f - s) / p;
        for (int j = 1; j <= p && status == GEO_OK; ++j) {
            const double from = s + (j - 1) * h;
            const double to = j == p ? f : s + j * h;
            double piece = 0.0;
            if ((status = CCurve::Integrate(speed, from, to, piece)) == GEO_OK &&
                (status = speed.EvaluateInverse(to, inverse)) == GEO_OK &&
                (status = parameters.Add(to)) == GEO_OK && (status = lengths.Add(lengths.Last() + piece)) == GEO_OK)
                status = inverses.Add(inverse);
        }
        s = f;
    }
    if (status != GEO_OK)
        return status;
    return CMappedCurve::ArcLengthCopy(*this, lengths, parameters, inverses, copy);
}
