#include "geometry/CCompositeCurve.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "geometry/CCurvePair.h"

CCompositeCurve::CCompositeCurve(const CPath* path, int first, int last, GeoStatus& status)
{
    status = GEO_OK;
    if (!path || first < 0 || last >= path->Size()) {
        status = GEO_BAD_ARGUMENT;
        return;
    }
    for (int i = first; i <= last && status == GEO_OK; ++i) {
        const CCurve* curve = path->Curve(i);
        status = Add(curve, i == 0 ? path->GetStartTrim() : curve->Start(), curve->End());
    }
}

CCompositeCurve::CCompositeCurve(const CCompositeCurve& other)
    : CCurve(other), m_cBreakpoints(other.m_cBreakpoints), m_dStart(other.m_dStart), m_dEnd(other.m_dEnd)
{
    if (m_cPath.Assign(other.m_cPath) != GEO_OK || m_cBreakpoints.Size() != other.m_cBreakpoints.Size()) {
        // An incomplete copy is an empty chain, never a chain whose breakpoints name missing segments.
        m_cPath.Purge();
        m_cBreakpoints.RemoveAll();
        m_dEnd = m_dStart;
    }
}

CCompositeCurve& CCompositeCurve::operator=(const CCompositeCurve& other)
{
    if (this == &other)
        return *this;
    CRealArray breakpoints(other.m_cBreakpoints);
    if (breakpoints.Size() != other.m_cBreakpoints.Size() || m_cPath.Assign(other.m_cPath) != GEO_OK)
        return *this; // memory ran out: the target stays as it was
    CCurve::operator=(other);
    m_cBreakpoints = breakpoints;
    m_dStart = other.m_dStart;
    m_dEnd = other.m_dEnd;
    return *this;
}

CCompositeCurve::~CCompositeCurve() = default;

CCurve* CCompositeCurve::Clone() const
{
    auto* copy = new (std::nothrow) CCompositeCurve(*this);
    if (copy && copy->NumOfSegments() != NumOfSegments()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

double CCompositeCurve::Period() const
{
    return Closed() ? m_dEnd - m_dStart : 0.0;
}

int CCompositeCurve::Closed() const
{
    return m_cPath.Closed();
}

// ---- building ------------------------------------------------------------------------------------

GeoStatus CCompositeCurve::Add(const CCurve* curve, double from, double to)
{
    if (!curve)
        return GEO_BAD_ARGUMENT;
    if (!curve->PullIntoDomain(from, 1e-9) || !curve->PullIntoDomain(to, 1e-9) || from > to)
        return GEO_BAD_ARGUMENT;
    CCurve* clone = curve->Clone();
    if (!clone)
        return GEO_NO_MEMORY;
    if (from != clone->Start() || to != clone->End()) {
        // A curve that keeps its domain cannot take it: it may still restrict itself (a segment
        // becomes the shorter segment). One that can do neither is refused, not added whole.
        if (clone->SetDomain(from, to) != GEO_OK) {
            CCurve* restricted = nullptr;
            const GeoStatus status = clone->ReplaceWithRestriction(from, to, restricted);
            if (status != GEO_OK) {
                delete clone;
                return status;
            }
            clone = restricted;
        }
    }
    const bool later = m_cPath.Size() > 0;
    if (later) {
        const GeoStatus status = m_cBreakpoints.Add(m_dEnd);
        if (status != GEO_OK) {
            delete clone;
            return status;
        }
    }
    const GeoStatus status = m_cPath.Add(clone, 1);
    if (status != GEO_OK) {
        delete clone;
        if (later)
            m_cBreakpoints.Pop();
        return status;
    }
    m_dEnd += clone->End() - clone->Start();
    GeometryChanged();
    return GEO_OK;
}

void CCompositeCurve::RebuildBreakpoints()
{
    m_cBreakpoints.RemoveAll();
    double x = m_dStart;
    for (int i = 0; i < m_cPath.Size(); ++i) {
        if (i > 0)
            m_cBreakpoints.Add(x);
        x += Segment(i)->End() - Segment(i)->Start();
    }
    m_dEnd = x;
}

// ---- parameters ----------------------------------------------------------------------------------

int CCompositeCurve::FindSegment(double x) const
{
    int count = 0;
    for (int i = 0; i < m_cBreakpoints.Size(); ++i)
        if (m_cBreakpoints[i] <= x)
            ++count;
    return count;
}

GeoStatus CCompositeCurve::GetSegmentDomain(int i, double& from, double& to) const
{
    if (i < 0 || i >= m_cPath.Size())
        return GEO_BAD_ARGUMENT;
    from = SegmentFirst(i);
    to = SegmentLast(i);
    return GEO_OK;
}

GeoStatus CCompositeCurve::SegmentToCurve(int index, double u, double& x) const
{
    if (index < 1 || index > m_cBreakpoints.Size() + 1 || index > m_cPath.Size())
        return GEO_NOT_AVAILABLE;
    x = SegmentFirst(index - 1) + (u - Segment(index - 1)->Start());
    return GEO_OK;
}

GeoStatus CCompositeCurve::CurveToSegment(double x, int& index, double& u) const
{
    if (m_cPath.Size() == 0)
        return GEO_NOT_AVAILABLE;
    // The segment and the parameter always come from the same segment: at a breakpoint, the one
    // that starts there.
    const int i = FindSegment(x);
    index = i + 1;
    u = Segment(i)->Start() + (x - SegmentFirst(i));
    return GEO_OK;
}

bool CCompositeCurve::IntoDomain(double& x) const
{
    if (x >= m_dStart && x <= m_dEnd)
        return true;
    if (!Closed())
        return false;
    const double period = m_dEnd - m_dStart;
    x += x < m_dStart ? period : -period;
    return x >= m_dStart && x <= m_dEnd;
}

// ---- evaluation ----------------------------------------------------------------------------------

GeoStatus CCompositeCurve::Evaluate(double x, C3Point& point) const
{
    if (m_cPath.Size() == 0 || !IntoDomain(x))
        return GEO_NOT_AVAILABLE;
    int index = 0;
    double u = 0.0;
    CurveToSegment(x, index, u);
    return Segment(index - 1)->Evaluate(u, point);
}

GeoStatus CCompositeCurve::Evaluate(double x, C3Point& point, C3Point& derivative) const
{
    // An open chain answers outside its domain from its first or last segment.
    if (m_cPath.Size() == 0 || (Closed() && !IntoDomain(x)))
        return GEO_NOT_AVAILABLE;
    int index = 0;
    double u = 0.0;
    CurveToSegment(x, index, u);
    return Segment(index - 1)->Evaluate(u, point, derivative);
}

GeoStatus CCompositeCurve::Evaluate(double x, int n, C3Point* derivatives) const
{
    if (m_cPath.Size() == 0 || (Closed() && !IntoDomain(x)))
        return GEO_NOT_AVAILABLE;
    int index = 0;
    double u = 0.0;
    CurveToSegment(x, index, u);
    return Segment(index - 1)->Evaluate(u, n, derivatives);
}

GeoStatus CCompositeCurve::GetStartPoint(C3Point& point) const
{
    return m_cPath.Size() > 0 ? Segment(0)->GetStartPoint(point) : GEO_NOT_AVAILABLE;
}

GeoStatus CCompositeCurve::GetEndPoint(C3Point& point) const
{
    return m_cPath.Size() > 0 ? Segment(m_cPath.Size() - 1)->GetEndPoint(point) : GEO_NOT_AVAILABLE;
}

GeoStatus CCompositeCurve::UpdateExtents(int tight, int skipStart, CExtents& box, CAffine* transform)
{
    for (int i = 0; i < m_cPath.Size(); ++i) {
        const GeoStatus status = Segment(i)->UpdateExtents(tight, i == 0 ? skipStart : 1, box, transform);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

GeoStatus CCompositeCurve::Integrate(CRealFunction& f, double a, double b, double& result) const
{
    const bool reversed = b < a;
    const double hi = reversed ? a : b;
    double from = reversed ? b : a;
    double sum = 0.0;
    double piece = 0.0;
    for (int i = 0; i < m_cBreakpoints.Size(); ++i) {
        const double cut = m_cBreakpoints[i];
        if (cut <= from)
            continue;
        if (cut >= hi)
            break;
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

// ---- closest points and hits ---------------------------------------------------------------------

GeoStatus CCompositeCurve::PullBack(C3Point point, C3Point& nearest, double& t, double& distance, double tolerance,
                                    double avoid) const
{
    distance = GEO_INFINITE;
    bool found = false;
    for (int i = 0; i < m_cPath.Size(); ++i) {
        const CCurve* segment = Segment(i);
        // The avoided parameter is the chain's: each segment avoids it in its own terms.
        double avoidHere = GEO_INFINITE;
        if (avoid >= SegmentFirst(i) - 1e-6 && avoid <= SegmentLast(i) + 1e-6)
            avoidHere = segment->Start() + (avoid - SegmentFirst(i));
        C3Point p;
        double u = 0.0;
        double d = 0.0;
        if (segment->PullBack(point, p, u, d, tolerance, avoidHere) != GEO_OK || !(d < distance))
            continue;
        distance = d;
        nearest = p;
        t = SegmentFirst(i) + (u - segment->Start());
        found = true;
    }
    return found ? GEO_OK : GEO_NO_RESULT;
}

GeoStatus CCompositeCurve::PullBack(const C3Point& point, double x, C3Point& nearest, double& xOut,
                                    double& distance) const
{
    distance = GEO_INFINITE;
    bool found = false;
    for (int i = 0; i < m_cPath.Size(); ++i) {
        const CCurve* segment = Segment(i);
        double seed = segment->Start();
        if (x > SegmentLast(i))
            seed = segment->End();
        else if (x >= SegmentFirst(i))
            seed = segment->Start() + (x - SegmentFirst(i));
        C3Point p;
        double u = 0.0;
        double d = 0.0;
        if (segment->PullBack(point, seed, p, u, d, 1e-9) != GEO_OK || !(d < distance))
            continue;
        distance = d;
        nearest = p;
        xOut = SegmentFirst(i) + (u - segment->Start());
        found = true;
    }
    return found ? GEO_OK : GEO_NO_RESULT;
}

int CCompositeCurve::HitTest(const C3Point& point, const C3Vector& direction, double tolerance, double& t)
{
    for (int i = 0; i < m_cPath.Size(); ++i) {
        double u = 0.0;
        if (Segment(i)->HitTest(point, direction, tolerance, u)) {
            t = SegmentFirst(i) + (u - Segment(i)->Start());
            return 1;
        }
    }
    return 0;
}

GeoStatus CCompositeCurve::NextCusp(double t, double& next)
{
    for (int i = 0; i < m_cBreakpoints.Size(); ++i) {
        if (m_cBreakpoints[i] > t) {
            next = m_cBreakpoints[i];
            return GEO_OK;
        }
    }
    next = m_dEnd;
    return GEO_NO_RESULT;
}

GeoStatus CCompositeCurve::UpdateIntercepts(CRay* ray, int& count)
{
    int crossings = 0;
    for (int i = 0; i < m_cPath.Size(); ++i) {
        const GeoStatus status = Segment(i)->UpdateIntercepts(ray, crossings);
        if (status != GEO_OK)
            return status; // nothing counted: the caller tries another ray
    }
    count += crossings;
    return GEO_OK;
}

// ---- changes -------------------------------------------------------------------------------------

GeoStatus CCompositeCurve::Transform(CTransform& transform)
{
    const GeoStatus status = m_cPath.Transform(&transform);
    if (status == GEO_OK) {
        RebuildBreakpoints(); // a transform may move a segment's domain
        GeometryChanged();
    }
    return status;
}

GeoStatus CCompositeCurve::TransformCopy(CTransform& transform, CCurve*& copy) const
{
    copy = nullptr;
    std::unique_ptr<CCurve> clone(Clone());
    if (!clone)
        return GEO_NOT_AVAILABLE;
    const GeoStatus status = clone->Transform(transform);
    if (status == GEO_OK)
        copy = clone.release();
    return status;
}

GeoStatus CCompositeCurve::Reverse()
{
    const GeoStatus status = m_cPath.Reverse();
    if (status == GEO_OK) {
        // The segments now run in the other order, each over its own (possibly new) domain.
        RebuildBreakpoints();
        GeometryChanged();
    }
    return status;
}

GeoStatus CCompositeCurve::SelfIntersect(CRealArray& params, double tolerance)
{
    params.RemoveAll();
    const int n = m_cPath.Size();
    // A closed chain also meets itself where its last segment returns to its first.
    C3Point start, end;
    const bool closes = n > 2 && GetStartPoint(start) == GEO_OK && GetEndPoint(end) == GEO_OK &&
                        start.DistanceTo(end) <= std::max(tolerance, 1e-9);
    for (int i = 0; i < n; ++i) {
        CCurve* a = Segment(i);
        for (int j = i + 1; j < n; ++j) {
            CCurve* b = Segment(j);
            CRealArray onA, onB;
            if (Intersect(a, b, onA, onB, tolerance, 0) != GEO_OK || onA.Size() != onB.Size())
                continue;
            for (int k = 0; k < onA.Size(); ++k) {
                const bool joint = std::fabs(onA[k] - a->End()) <= tolerance && std::fabs(onB[k] - b->Start()) <= tolerance;
                const bool closing = closes && i == 0 && j == n - 1 &&
                                     std::fabs(onA[k] - a->Start()) <= tolerance &&
                                     std::fabs(onB[k] - b->End()) <= tolerance;
                if (joint || closing)
                    continue;
                int index = 0;
                const GeoStatus status = params.AddSort(SegmentFirst(i) + (onA[k] - a->Start()), 1e-6, index);
                if (status == GEO_OK)
                    params.AddSort(SegmentFirst(j) + (onB[k] - b->Start()), 1e-6, index);
            }
        }
    }
    return params.Size() == 0 ? GEO_NOT_AVAILABLE : GEO_OK;
}

CCurve* CCompositeCurve::ProjectTo(const CPlane& plane, const C3Vector* direction, bool as2D) const
{
    if (m_cPath.Size() == 0)
        return nullptr;
    CPath projections;
    for (int i = 0; i < m_cPath.Size(); ++i) {
        CCurve* projection = Segment(i)->ProjectTo(plane, direction, as2D);
        if (!projection || projections.Add(projection, 1) != GEO_OK) {
            delete projection;
            return nullptr;
        }
    }
    projections.SetStartTrim(projections.Curve(0)->Start());
    GeoStatus status = GEO_OK;
    auto* result = new (std::nothrow) CCompositeCurve(&projections, 0, projections.Size() - 1, status);
    if (result && status != GEO_OK) {
        delete result;
        return nullptr;
    }
    if (result) {
        result->SetClosed(Closed());
        result->SetAs2DCurve(as2D);
    }
    return result;
}
