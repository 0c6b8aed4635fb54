#include "geometry/CPolyLine.h"

#include <cmath>
#include <memory>
#include <new>

#include "geometry/CAffine.h"
#include "geometry/CCache.h"
#include "geometry/CExtents.h"
#include "geometry/CKnots.h"
#include "geometry/CLine.h"
#include "geometry/CNearestPolyIntercept.h"
#include "geometry/CPlane.h"
#include "geometry/CPolyInterceptsCounter.h"
#include "geometry/CRay.h"
#include "geometry/CRealArray.h"
#include "geometry/CStorage.h"
#include "geometry/CUnboundedLine.h"

CPolyLine::CPolyLine(int n, GeoStatus& status)
{
    status = CPointArray::setSize(n);
    for (int i = 0; i < m_nSize; ++i)
        m_pData[i] = C3Point();
}

CPolyLine::CPolyLine(const CPolyLine& source, GeoStatus& status) : CCurve(source), CPointArray(source, status) {}

CPolyLine::CPolyLine(const CPolyLine& source) : CCurve(source), CPointArray(source) {}

CPolyLine& CPolyLine::operator=(const CPolyLine& source)
{
    if (this != &source) {
        CCurve::operator=(source);
        CPointArray::operator=(source);
    }
    return *this;
}

CPolyLine::~CPolyLine() = default;

CCurve* CPolyLine::Clone() const
{
    GeoStatus status = GEO_OK;
    auto* copy = new (std::nothrow) CPolyLine(*this, status);
    if (copy && status != GEO_OK) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// ---- vertices ------------------------------------------------------------------------------------

C3Point& CPolyLine::Vertex(int i)
{
    if (i < 0 || i >= m_nSize) {
        m_cNoVertex = C3Point();
        return m_cNoVertex;
    }
    GeometryChanged();
    return m_pData[i];
}

const C3Point& CPolyLine::Vertex(int i) const
{
    static const C3Point none;
    return i >= 0 && i < m_nSize ? m_pData[i] : none;
}

int CPolyLine::Localize(double& t) const
{
    int i = static_cast<int>(std::floor(std::fmax(std::fmin(t, m_nSize), -1.0)));
    if (i > m_nSize - 2)
        i = m_nSize - 2;
    if (i < 0)
        i = 0;
    t -= i;
    return i;
}

GeoStatus CPolyLine::Add(const C3Point& point)
{
    GeometryChanged();
    return CPointArray::Add(point);
}

GeoStatus CPolyLine::Insert(const C3Point& point, int index)
{
    GeometryChanged();
    return CPointArray::Insert(point, index);
}

GeoStatus CPolyLine::MakeRoom(int index, int n)
{
    GeometryChanged();
    return CPointArray::MakeRoom(index, n);
}

GeoStatus CPolyLine::Copy(const CPointArray& source, int from, int n)
{
    GeometryChanged();
    return CPointArray::Copy(source, from, n);
}

void CPolyLine::Remove(int index, int n)
{
    GeometryChanged();
    CPointArray::Remove(index, n);
}

void CPolyLine::RemoveAll()
{
    GeometryChanged();
    CPointArray::RemoveAll();
}

GeoStatus CPolyLine::ReverseOrder()
{
    GeometryChanged();
    return CPointArray::ReverseOrder();
}

GeoStatus CPolyLine::setSize(int n)
{
    GeometryChanged();
    return CPointArray::setSize(n);
}

C3Point& CPolyLine::operator[](int i)
{
    GeometryChanged();
    return m_pData[i];
}

void CPolyLine::Set(int i, const C3Point& p)
{
    GeometryChanged();
    CPointArray::Set(i, p);
}

void CPolyLine::SetX(int i, double x)
{
    GeometryChanged();
    CPointArray::SetX(i, x);
}

void CPolyLine::SetY(int i, double y)
{
    GeometryChanged();
    CPointArray::SetY(i, y);
}

C3Point CPolyLine::Pop()
{
    GeometryChanged();
    return CPointArray::Pop();
}

// ---- evaluation ----------------------------------------------------------------------------------

GeoStatus CPolyLine::Evaluate(double t, C3Point& point) const
{
    if (m_nSize < 1)
        return GEO_BAD_ARGUMENT;
    if (m_nSize == 1) {
        point = m_pData[0];
        return GEO_OK;
    }
    const int i = Localize(t);
    point = PointAt(i, t);
    return GEO_OK;
}

GeoStatus CPolyLine::Evaluate(double t, C3Point& point, C3Point& tangent) const
{
    if (m_nSize < 1)
        return GEO_BAD_ARGUMENT;
    if (m_nSize == 1) {
        point = m_pData[0];
        tangent = C3Point();
        return GEO_OK;
    }
    const int i = Localize(t);
    point = PointAt(i, t);
    tangent = m_pData[i + 1] - m_pData[i];
    return GEO_OK;
}

GeoStatus CPolyLine::Evaluate(double t, int n, C3Point* derivatives) const
{
    C3Point tangent;
    const GeoStatus status = Evaluate(t, derivatives[0], tangent);
    if (status != GEO_OK)
        return status;
    if (n > 0)
        derivatives[1] = tangent;
    for (int k = 2; k <= n; ++k)
        derivatives[k] = C3Point();
    return GEO_OK;
}

// ---- boxes, closest points, lengths ------------------------------------------------------------

GeoStatus CPolyLine::UpdateExtents(int, int, CExtents& box, CAffine* transform)
{
    for (int i = 0; i < m_nSize; ++i)
        box.Update(m_pData[i], transform);
    return GEO_OK;
}

GeoStatus CPolyLine::PullBack(C3Point point, C3Point& foot, double& t, double& distance, double tolerance,
                              double avoid) const
{
    distance = GEO_INFINITE;
    GeoStatus result = GEO_NO_RESULT;
    bool final = false;
    for (int i = 0; i + 1 < m_nSize; ++i) {
        const CLine segment(m_pData[i], m_pData[i + 1]);
        C3Point p;
        double u = 0.0;
        double d = 0.0;
        if (segment.PullBack(point, p, u, d, 1e-9, GEO_INFINITE) != GEO_OK)
            continue;
        const double candidate = i + u;
        if (d < distance && std::fabs(candidate - avoid) > 1e-6) {
            distance = d;
            foot = p;
            t = candidate;
            result = GEO_OK;
            final = final || d < tolerance;
        }
    }
    for (int i = 0; i < m_nSize && !final; ++i) {
        const double d = point.DistanceTo(m_pData[i]);
        if (d < distance && std::fabs(i - avoid) > 1e-6) {
            distance = d;
            foot = m_pData[i];
            t = i;
            result = GEO_OK;
        }
    }
    return result;
}

GeoStatus CPolyLine::Integrate(CRealFunction& f, double a, double b, double& result) const
{
    const bool reversed = b < a;
    const double hi = reversed ? a : b;
    double from = reversed ? b : a;
    double sum = 0.0;
    double piece = 0.0;
    // Each piece lies on one segment, where the integrand is smooth.
    for (double cut = std::floor(from) + 1.0; cut < hi; cut += 1.0) {
        const GeoStatus status = CCurve::Integrate(f, from, cut, piece);
        if (status != GEO_OK)
            return status;
        sum += piece;
        from = cut;
    }
    const GeoStatus status = CCurve::Integrate(f, from, hi, piece);
    if (status != GEO_OK)
        return status;
    sum += piece;
    result = reversed ? -sum : sum;
    return GEO_OK;
}

GeoStatus CPolyLine::GetLength(double from, double to, double& length) const
{
    if (from == to) {
        length = 0.0;
        return GEO_OK;
    }
    if (m_nSize < 1)
        return GEO_BAD_ARGUMENT;
    if (m_nSize == 1) {
        length = 0.0;
        return GEO_OK;
    }
    if (from > to) {
        const GeoStatus status = GetLength(to, from, length);
        length = -length;
        return status;
    }
    double a = from;
    double b = to;
    const int i0 = Localize(a);
    const int i1 = Localize(b);
    const auto part = [this](int i, double s0, double s1, double& piece) {
        return CLine(m_pData[i], m_pData[i + 1]).GetLength(s0, s1, piece);
    };
    double sum = 0.0;
    double piece = 0.0;
    GeoStatus status = GEO_OK;
    if (i0 == i1) {
        status = part(i0, a, b, piece);
        sum = piece;
    } else {
        status = part(i0, a, 1.0, piece);
        sum += piece;
        for (int i = i0 + 1; i < i1 && status == GEO_OK; ++i) {
            status = part(i, 0.0, 1.0, piece);
            sum += piece;
        }
        if (status == GEO_OK) {
            status = part(i1, 0.0, b, piece);
            sum += piece;
        }
    }
    if (status == GEO_OK)
        length = sum;
    return status;
}

GeoStatus CPolyLine::FindPointByLength(double s, double& t, C3Point& point) const
{
    double total = 0.0;
    GeoStatus status = Length(total);
    if (status != GEO_OK)
        return status;
    if (s < 0.0 || s > total)
        return GEO_NOT_AVAILABLE;
    if (s == 0.0) {
        t = 0.0;
        return GetStartPoint(point);
    }
    if (s == total) {
        t = End();
        return GetEndPoint(point);
    }
    for (int i = 0; i + 1 < m_nSize; ++i) {
        const CLine segment(m_pData[i], m_pData[i + 1]);
        double length = 0.0;
        segment.Length(length);
        if (s > length) {
            s -= length;
            continue;
        }
        if (s == length) {
            t = i + 1;
            point = m_pData[i + 1];
            return GEO_OK;
        }
        double u = 0.0;
        status = segment.FindPointByLength(s, u, point);
        if (status == GEO_OK)
            t = i + u;
        return status;
    }
    // Rounding left a sliver beyond the last segment: that is its end.
    t = End();
    return GetEndPoint(point);
}

// ---- linearisation and seeds ---------------------------------------------------------------------

namespace {
GeoStatus Emit(CCache& cache, CAffine* transform, C3Point point)
{
    if (transform)
        transform->ApplyToPoint(point, point);
    return cache.Accept(point, 0.0);
}
} // namespace

GeoStatus CPolyLine::Linearize(double, CAffine* transform, CCache& cache) const
{
    if (m_nSize < 1)
        return GEO_BAD_ARGUMENT;
    GeoStatus status = GEO_OK;
    if (!cache.Started() && (status = Emit(cache, transform, m_pData[0])) != GEO_OK)
        return status;
    for (int i = 1; i < m_nSize; ++i)
        if ((status = Emit(cache, transform, m_pData[i])) != GEO_OK)
            return status;
    return GEO_OK;
}

GeoStatus CPolyLine::LinearizePart(double from, double to, double, CAffine* transform, CCache& cache) const
{
    if (m_nSize < 2)
        return m_nSize == 1 ? Linearize(0.0, transform, cache) : GEO_BAD_ARGUMENT;
    if (from > to)
        return GEO_OK;
    double s0 = from;
    double s1 = to;
    const int i0 = Localize(s0);
    const int i1 = Localize(s1);
    GeoStatus status = GEO_OK;
    if (!cache.Started() &&
        (status = Emit(cache, transform, s0 < 1e-9 ? m_pData[i0] : PointAt(i0, s0))) != GEO_OK)
        return status;
    for (int i = i0 + 1; i <= i1; ++i)
        if ((status = Emit(cache, transform, m_pData[i])) != GEO_OK)
            return status;
    // An end on a vertex already sent is not sent twice.
    if (s1 < 1e-9 && i1 > i0)
        return GEO_OK;
    return Emit(cache, transform, s1 > 1.0 - 1e-9 ? m_pData[i1 + 1] : PointAt(i1, s1));
}

GeoStatus CPolyLine::Seeds(CRealArray& seeds, double*, double*) const
{
    for (int i = 0; i < m_nSize; ++i) {
        const GeoStatus status = seeds.Add(i);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

GeoStatus CPolyLine::Breaks(int, CRealArray*& breaks) const
{
    breaks = new (std::nothrow) CRealArray;
    if (!breaks)
        return GEO_NO_MEMORY;
    for (int i = 0; i + 1 < m_nSize; ++i) {
        const GeoStatus status = breaks->Add(i);
        if (status != GEO_OK) {
            delete breaks;
            breaks = nullptr;
            return status;
        }
    }
    return GEO_OK;
}

GeoStatus CPolyLine::CubicKnots(double tolerance, CKnots*& knots)
{
    // Not the adaptive knots of the curve base: they find corners through fourth differences of
    // samples, which vanish for a corner a third of the way into a step, so a polyline of three
    // segments came out as one smooth arch. A polyline's corners are known.
    knots = nullptr;
    if (std::fabs(tolerance) <= 1e-9 || m_nSize < 2)
        return GEO_DEGENERATE;
    const int segments = m_nSize - 1;
    const int count = 4 + 3 * (segments - 1);
    if (count > CKnots::kMaxKnots)
        return GEO_TOO_MANY;
    GeoStatus status = GEO_OK;
    std::unique_ptr<CKnots> result(new (std::nothrow) CKnots(3, count, status));
    if (!result || status != GEO_OK)
        return GEO_NO_MEMORY;
    for (int i = 1; i < segments; ++i)
        for (int k = 0; k < 3; ++k)
            result->Set(4 + 3 * (i - 1) + k, i);
    result->SetInterval(segments);
    knots = result.release();
    return GEO_OK;
}

GeoStatus CPolyLine::NextCusp(double t, double& next)
{
    const double a = std::floor(t) + 1.0;
    if (a < m_nSize - 1) {
        next = a;
        return GEO_OK;
    }
    next = End();
    return GEO_NO_RESULT;
}

// ---- changes -------------------------------------------------------------------------------------

GeoStatus CPolyLine::SnapEnd(SIDE side, const C3Point& point)
{
    if (m_nSize < 1)
        return GEO_BAD_ARGUMENT;
    m_pData[side == SIDE_START ? 0 : m_nSize - 1] = point;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CPolyLine::ResetStart(double t)
{
    if (t <= 0.0 || m_nSize < 2)
        return GEO_OK;
    double s = t;
    const int i = Localize(s);
    m_pData[i] = PointAt(i, s);
    if (i > 0)
        CPointArray::Remove(0, i);
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CPolyLine::ResetEnd(double t)
{
    if (m_nSize < 2 || t >= m_nSize - 1)
        return GEO_OK;
    double s = t;
    const int i = Localize(s);
    int last = i + 1;
    if (s < 1e-9 && i > 0)
        last = i;
    else
        m_pData[i + 1] = PointAt(i, s);
    m_nSize = last + 1;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CPolyLine::Transform(CTransform& transform)
{
    if (!transform.Affine())
        return GEO_BAD_ARGUMENT;
    GeometryChanged();
    return transform.ApplyToPointArray(static_cast<CPointArray&>(*this));
}

GeoStatus CPolyLine::Reverse()
{
    return ReverseOrder();
}

GeoStatus CPolyLine::Move(const C3Point& offset)
{
    for (int i = 0; i < m_nSize; ++i)
        m_pData[i] += offset;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CPolyLine::Persist(CStorage* storage) const
{
    return storage ? storage->AcceptPolyLine(this) : GEO_BAD_ARGUMENT;
}

// ---- intercepts and slices -----------------------------------------------------------------------

GeoStatus CPolyLine::UpdateIntercepts(CRay* ray, int& count)
{
    GeoStatus status = GEO_OK;
    CPolyInterceptsCounter counter(ray, this, status);
    if (status != GEO_OK)
        return status;
    status = counter.Walk();
    if (status == GEO_OK)
        count += counter.Size();
    return status;
}

GeoStatus CPolyLine::UpdateIntercepts(CUnboundedLine* line, int keepZero, double* minPositive, double* maxPositive,
                                      double* maxNegative, double* minNegative)
{
    GeoStatus status = GEO_OK;
    CNearestPolyIntercept collector(line, this, keepZero, minPositive, maxPositive, maxNegative, minNegative,
                                    status);
    return status != GEO_OK ? status : collector.Walk();
}

GeoStatus CPolyLine::NextSlice(int& index, CCurve*& slice)
{
    slice = nullptr;
    // The consumer owns the polyline: whatever ends the slicing also ends the polyline.
    if (index < 0 || index > m_nSize - 2) {
        delete this;
        return GEO_NO_RESULT;
    }
    const CLine segment(m_pData[index], m_pData[index + 1]);
    slice = new (std::nothrow) CUnboundedLine(&segment);
    if (!slice) {
        delete this;
        return GEO_NO_MEMORY;
    }
    slice->SetUserData(GetUserData());
    ++index;
    if (index >= m_nSize - 1) {
        delete this;
        return GEO_NO_RESULT;
    }
    return GEO_OK;
}

CCurve* CPolyLine::ProjectTo(const CPlane& plane, const C3Vector* direction, bool as2D) const
{
    GeoStatus status = GEO_OK;
    std::unique_ptr<CPolyLine> projection(new (std::nothrow) CPolyLine(m_nSize, status));
    if (!projection || status != GEO_OK)
        return nullptr;
    for (int i = 0; i < m_nSize; ++i)
        if (ProjectCurvePoint(plane, direction, as2D, m_pData[i], projection->m_pData[i]) != GEO_OK)
            return nullptr;
    projection->SetAs2DCurve(as2D);
    return projection.release();
}

// ---- outline tests -------------------------------------------------------------------------------

bool CPolyLine::IsPointInside(const C3Point& p) const
{
    constexpr double eps = 1e-9;
    const int n = m_nSize;
    if (n < 2)
        return false;
    // The test reads the outline as closed by its last vertex; an open one has no inside.
    const C3Point& first = m_pData[0];
    const C3Point& last = m_pData[n - 1];
    if (std::fabs(first.x - last.x) > eps || std::fabs(first.y - last.y) > eps)
        return false;
    const int m = n - 1; // distinct vertices
    const auto vertex = [&](int i) -> const C3Point& { return m_pData[((i % m) + m) % m]; };
    int crossings = 0;
    for (int i = 0; i < m; ++i) {
        const C3Point& q = vertex(i);
        const C3Point& r = vertex(i + 1);
        const double g = p.y - q.y;
        const double loY = std::fmin(q.y, r.y);
        const double hiY = std::fmax(q.y, r.y);
        const double loX = std::fmin(q.x, r.x);
        const double hiX = std::fmax(q.x, r.x);
        // On a vertical or horizontal edge.
        if (std::fabs(p.x - q.x) <= eps && std::fabs(p.x - r.x) <= eps && p.y >= loY - eps && p.y <= hiY + eps)
            return true;
        if (std::fabs(g) <= eps && std::fabs(p.y - r.y) <= eps && p.x >= loX - eps && p.x <= hiX + eps)
            return true;
        // On a slanted edge.
        if (std::fabs(r.x - q.x) > eps && std::fabs(r.y - q.y) > eps && std::fabs(p.x - q.x) > eps) {
            const double alongX = (p.x - q.x) / (r.x - q.x);
            const double alongY = g / (r.y - q.y);
            if (std::fabs(g / (p.x - q.x) - (r.y - q.y) / (r.x - q.x)) <= eps && alongX >= 0.0 && alongX <= 1.0 &&
                alongY >= 0.0 && alongY <= 1.0)
                return true;
        }
        if (std::fabs(q.y - r.y) <= eps || loY > p.y + eps || hiY < p.y - eps)
            continue;
        const bool down = q.y > r.y;
        const C3Point& upper = down ? q : r;
        const C3Point& lower = down ? r : q;
        if (std::fabs(p.y - upper.y) <= eps && upper.x > p.x) {
            // The ray passes through the upper vertex: its other neighbour decides with this
            // edge's lower end.
            const double y1 = down ? vertex(i - 1).y : vertex(i + 2).y;
            const double y2 = lower.y;
            const bool bothBelow = y1 < p.y - eps && y2 < p.y - eps;
            const bool bothAbove = y1 > p.y + eps && y2 > p.y + eps;
            if (!bothBelow && !bothAbove)
                ++crossings;
            continue;
        }
        if (std::fabs(lower.y - p.y) <= eps)
            continue;
        if (q.x + (g / (r.y - q.y)) * (r.x - q.x) > p.x)
            ++crossings;
    }
    return crossings % 2 == 1;
}

bool CPolyLine::IsClockwiseProjection() const
{
    if (m_nSize < 2)
        return false;
    double sum = 0.0;
    for (int k = 1; k < m_nSize; ++k)
        sum += (m_pData[k].x - m_pData[k - 1].x) * (m_pData[k].y + m_pData[k - 1].y);
    return sum > 0.0;
}

void CPolyLine::Simplified(double tolerance)
{
    bool dropped = true;
    while (dropped && m_nSize >= 3) {
        dropped = false;
        // Chords are taken from the vertices as they stood before the pass.
        CPointArray before(*this);
        if (before.Size() != m_nSize)
            return; // no memory for the pass: the polyline stays as it is
        int kept = 1;
        int i = 1;
        for (; i + 1 < m_nSize; i += 2) {
            const CLine chord(before[i - 1], before[i + 1]);
            C3Point foot;
            double t = 0.0;
            double distance = 0.0;
            const bool drop =
                chord.PullBack(before[i], foot, t, distance, 1e-9, GEO_INFINITE) == GEO_OK && distance < tolerance;
            if (drop)
                dropped = true;
            else
                m_pData[kept++] = before[i];
            m_pData[kept++] = before[i + 1];
        }
        if (i < m_nSize)
            m_pData[kept++] = before[i];
        m_nSize = kept;
    }
    GeometryChanged();
}
