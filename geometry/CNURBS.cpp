#include "geometry/CNURBS.h"

#include <cstdint>
#include <new>
#include <utility>

#include "geometry/CStorage.h"
#include "geometry/GeoPacking.h"

namespace {
// What control-point access on a curve without points gives: a point of the calling thread that
// belongs to no curve, reset to the origin on every use.
C3Point& NoPoint()
{
    thread_local C3Point scratch;
    scratch = C3Point();
    return scratch;
}
} // namespace

// ---- construction ----------------------------------------------------------------------------

CNURBS::CNURBS() = default;

CNURBS::CNURBS(const CNURBS& source, GeoStatus& status) : CCurve(source)
{
    status = CopyFrom(source);
}

GeoStatus CNURBS::CopyFrom(const CNURBS& source)
{
    m_dStart = source.m_dStart;
    m_dEnd = source.m_dEnd;
    m_dPeriod = source.m_dPeriod;
    m_nPlanar = source.m_nPlanar;
    GeoStatus status = GEO_OK;
    if (source.m_pKnots) {
        m_pKnots.reset(new (std::nothrow) CKnots(*source.m_pKnots, status));
        if (!m_pKnots || status != GEO_OK) {
            Purge();
            return GEO_NO_MEMORY;
        }
    }
    if (source.m_pPoints) {
        m_pPoints.reset(new (std::nothrow) CControlPoints(*source.m_pPoints, status));
        if (!m_pPoints || status != GEO_OK) {
            Purge();
            return GEO_NO_MEMORY;
        }
    }
    if (source.m_pWeights) {
        m_pWeights.reset(new (std::nothrow) CRealArray(*source.m_pWeights, status));
        if (!m_pWeights || status != GEO_OK) {
            Purge();
            return GEO_NO_MEMORY;
        }
    }
    return GEO_OK;
}

CNURBS::CNURBS(unsigned char*& cursor, GeoStatus& status)
{
    m_dStart = GeoUnpackDouble(cursor);
    m_dEnd = GeoUnpackDouble(cursor);
    m_dPeriod = GeoUnpackDouble(cursor);
    m_pKnots.reset(new (std::nothrow) CKnots(cursor, status));
    if (!m_pKnots || status != GEO_OK) {
        status = m_pKnots ? status : GEO_NO_MEMORY;
        Purge();
        return;
    }
    // A point count no curve can have would make the reader run past the data.
    unsigned char* peek = cursor;
    const std::int32_t n = GeoUnpackInt32(peek);
    if (n < 0 || n > CKnots::kMaxKnots) {
        status = GEO_BAD_NURBS;
        Purge();
        return;
    }
    m_pPoints.reset(new (std::nothrow) CControlPoints(cursor, status));
    if (!m_pPoints || status != GEO_OK) {
        status = m_pPoints ? status : GEO_NO_MEMORY;
        Purge();
        return;
    }
    const std::int32_t weights = GeoUnpackInt32(cursor);
    if (weights != 0 && weights != n) {
        status = GEO_BAD_NURBS;
        Purge();
        return;
    }
    if (weights > 0) {
        m_pWeights.reset(new (std::nothrow) CRealArray(weights, status));
        if (!m_pWeights || status != GEO_OK) {
            status = GEO_NO_MEMORY;
            Purge();
            return;
        }
        for (int i = 0; i < weights; ++i)
            (*m_pWeights)[i] = GeoUnpackDouble(cursor);
    }
    // The packed domain may be a part of the knots' domain: it is kept as read.
    if ((status = ValidateParts()) != GEO_OK) {
        Purge();
        return;
    }
    m_nPlanar = ControlPointsPlanar();
}

CNURBS::CNURBS(int degree, int n, GeoStatus& status)
{
    m_pKnots.reset(new (std::nothrow) CKnots(degree, n, status));
    if (!m_pKnots || status != GEO_OK) {
        status = m_pKnots ? status : GEO_NO_MEMORY;
        Purge();
        return;
    }
    m_pPoints.reset(new (std::nothrow) CControlPoints(n, status));
    if (!m_pPoints || status != GEO_OK) {
        status = GEO_NO_MEMORY;
        Purge();
    }
}

CNURBS::CNURBS(CKnots* knots, CControlPoints* points, CRealArray* weights, GeoStatus& status)
{
    status = Adopt(knots, points, weights);
}

CNURBS::CNURBS(CKnots* knots, CControlPoints* points, CRealArray* weights, double start, double end, double period,
               GeoStatus& status)
    : m_dStart(start), m_dEnd(end), m_dPeriod(period)
{
    status = Adopt(knots, points, weights);
}

CNURBS::CNURBS(CKnots*& knots, CControlPoints*& points, GeoStatus& status)
{
    CKnots* k = std::exchange(knots, nullptr);
    CControlPoints* p = std::exchange(points, nullptr);
    status = Adopt(k, p, nullptr);
}

GeoStatus CNURBS::Adopt(CKnots* knots, CControlPoints* points, CRealArray* weights)
{
    m_pKnots.reset(knots);
    m_pPoints.reset(points);
    m_pWeights.reset(weights);
    if (!knots || !points) {
        Purge();
        return GEO_BAD_ARGUMENT;
    }
    m_nPlanar = ControlPointsPlanar();
    const GeoStatus status = Sanitize();
    if (status != GEO_OK)
        Purge();
    return status;
}

CNURBS::~CNURBS() = default;

CCurve* CNURBS::Clone() const
{
    GeoStatus status = GEO_OK;
    std::unique_ptr<CNURBS> copy(new (std::nothrow) CNURBS(*this, status));
    return copy && status == GEO_OK ? copy.release() : nullptr;
}

// ---- the curve -------------------------------------------------------------------------------

int CNURBS::Complexity() const
{
    const int p = Degree();
    return 12 * p * p * PointCount();
}

GeoStatus CNURBS::ResetStart(double t)
{
    if (!(t <= m_dEnd))
        return GEO_NOT_AVAILABLE;
    m_dStart = t;
    GeometryChanged();
    return GEO_OK;
}

GeoStatus CNURBS::ResetEnd(double t)
{
    if (!(t >= m_dStart))
        return GEO_NOT_AVAILABLE;
    m_dEnd = t;
    GeometryChanged();
    return GEO_OK;
}

int CNURBS::Closed() const
{
    if (m_dPeriod != 0.0)
        return 1;
    const int n = PointCount();
    return n >= 2 && (*m_pPoints)[0] == (*m_pPoints)[n - 1];
}

GeoStatus CNURBS::Pack(unsigned char*& cursor) const
{
    GeoPackInt32(cursor, TYPE_NURBS);
    GeoPackDouble(cursor, m_dStart);
    GeoPackDouble(cursor, m_dEnd);
    GeoPackDouble(cursor, m_dPeriod);
    if (m_pKnots)
        m_pKnots->Pack(cursor);
    else
        CKnots().Pack(cursor);
    if (m_pPoints)
        m_pPoints->Pack(cursor);
    else
        CControlPoints().Pack(cursor);
    const int weights = m_pWeights ? m_pWeights->Size() : 0;
    GeoPackInt32(cursor, weights);
    for (int i = 0; i < weights; ++i)
        GeoPackDouble(cursor, (*m_pWeights)[i]);
    return GEO_OK;
}

int CNURBS::PackingSize() const
{
    const int knots = m_pKnots ? m_pKnots->PackingSize() : CKnots().PackingSize();
    const int points = m_pPoints ? m_pPoints->PackingSize() : CControlPoints().PackingSize();
    const int weights = m_pWeights ? m_pWeights->Size() : 0;
    return 28 + knots + points + 4 + 8 * weights;
}

GeoStatus CNURBS::GetApproximation(double, CCurve*& nurbs)
{
    nurbs = Clone();
    return nurbs ? GEO_OK : GEO_NO_MEMORY;
}

GeoStatus CNURBS::InitiatePath(CStorage* storage) const
{
    return storage ? storage->InitiateNURBS(this) : GEO_BAD_ARGUMENT;
}

GeoStatus CNURBS::Persist(CStorage* storage) const
{
    return storage ? storage->AcceptNURBS(this) : GEO_BAD_ARGUMENT;
}

void CNURBS::SwapDataWith(CNURBS& other)
{
    std::swap(m_dStart, other.m_dStart);
    std::swap(m_dEnd, other.m_dEnd);
    std::swap(m_dPeriod, other.m_dPeriod);
    std::swap(m_nPlanar, other.m_nPlanar);
    std::swap(m_pKnots, other.m_pKnots);
    std::swap(m_pPoints, other.m_pPoints);
    // The weights belong to the points they were stored with: they always go along, or a
    // non-rational curve taking a rational curve's homogeneous points would lose its weights.
    std::swap(m_pWeights, other.m_pWeights);
    GeometryChanged();
    other.GeometryChanged();
}

void CNURBS::Initialize()
{
    m_dStart = m_dEnd = m_dPeriod = 0.0;
    m_nPlanar = 1;
    // Held by another owner (see the header): let go, not deleted.
    (void)m_pKnots.release();
    (void)m_pPoints.release();
    (void)m_pWeights.release();
    GeometryChanged();
}

// ---- accessors -------------------------------------------------------------------------------

void CNURBS::SetDegree(int degree)
{
    if (m_pKnots)
        m_pKnots->SetDegree(degree);
}

void CNURBS::SetKnot(int i, double x)
{
    if (m_pKnots) {
        m_pKnots->Set(i, x);
        GeometryChanged();
    }
}

C3Point& CNURBS::ControlPoint(int i)
{
    GeometryChanged(); // the caller may move the point
    return m_pPoints ? (*m_pPoints)[i] : NoPoint();
}

const C3Point& CNURBS::ControlPoint(int i) const
{
    return m_pPoints ? (*m_pPoints)[i] : NoPoint();
}

void CNURBS::SetInterval()
{
    if (m_pKnots)
        m_pKnots->SetInterval(m_dStart, m_dEnd, m_dPeriod);
}

int CNURBS::ControlPointsPlanar() const
{
    if (!m_pPoints)
        return 1;
    if (!m_pWeights)
        return m_pPoints->IsPlanar();
    CControlPoints geometric;
    for (int i = 0; i < m_pPoints->Size(); ++i)
        if (geometric.Add(ControlPointGeom(i)) != GEO_OK)
            return m_pPoints->IsPlanar();
    return geometric.IsPlanar();
}

int CNURBS::GetNormal(C3Point& normal) const
{
    normal = C3Point(0.0, 0.0, 1.0);
    return 1;
}

// ---- weights ---------------------------------------------------------------------------------

double CNURBS::Weight(int i) const
{
    const int n = m_pWeights ? m_pWeights->Size() : 0;
    if (n <= 0)
        return 1.0;
    GeoWrapIndex(i, n);
    return (*m_pWeights)[i];
}

GeoStatus CNURBS::SetWeight(int i, double w)
{
    const int n = m_pWeights ? m_pWeights->Size() : 0;
    if (n <= 0)
        return GEO_BAD_ARGUMENT;
    GeoWrapIndex(i, n);
    (*m_pWeights)[i] = w;
    GeometryChanged();
    return GEO_OK;
}

C3Point CNURBS::ControlPointGeom(int i) const
{
    const C3Point& stored = ControlPoint(i);
    if (!m_pWeights)
        return stored;
    return stored / Weight(i);
}

void CNURBS::SetControlPoint(int i, const C3Point& point, const double* w)
{
    if (!m_pPoints)
        return;
    m_pPoints->Set(i, point * (w ? *w : Weight(i)));
    GeometryChanged();
}

GeoStatus CNURBS::Rationalize()
{
    const int n = PointCount();
    if (m_pWeights || n <= 0)
        return GEO_OK;
    GeoStatus status = GEO_OK;
    std::unique_ptr<CRealArray> weights(new (std::nothrow) CRealArray(n, status));
    if (!weights || status != GEO_OK)
        return GEO_NO_MEMORY;
    for (int i = 0; i < n; ++i)
        (*weights)[i] = 1.0;
    m_pWeights = std::move(weights);
    return GEO_OK;
}

// ---- validation, reset and parameters ----------------------------------------------------------

GeoStatus CNURBS::ValidateParts()
{
    if (!m_pKnots || !m_pPoints)
        return GEO_BAD_NURBS;
    const int n = m_pPoints->Size();
    if (m_pKnots->Size() != n)
        return GEO_BAD_NURBS;
    const GeoStatus status = m_pKnots->Sanitize();
    if (status != GEO_OK)
        return status;
    if (m_pWeights) {
        if (m_pWeights->Size() != n)
            return GEO_BAD_NURBS;
        for (int i = 0; i < n; ++i)
            if (!(std::as_const(*m_pWeights)[i] >= 1e-9))
                return GEO_BAD_NURBS;
    }
    return GEO_OK;
}

GeoStatus CNURBS::Sanitize()
{
    GeoStatus status = ValidateParts();
    if (status != GEO_OK)
        return status;
    SetInterval();
    GeometryChanged();
    if (m_pWeights) {
        const CRealArray& weights = *m_pWeights;
        const double common = weights[0];
        bool equal = true;
        for (int i = 1; i < weights.Size() && equal; ++i)
            equal = weights[i] == common;
        if (equal) {
            // The stored points are homogeneous: the common weight comes out of them before the
            // weights go, so that the curve stays where it was.
            if (common != 1.0)
                for (int i = 0; i < m_pPoints->Size(); ++i)
                    m_pPoints->Set(i, (*m_pPoints)[i] / common);
            m_pWeights.reset();
        } else if ((status = m_pWeights->ReallocateToSize()) != GEO_OK) {
            return status;
        }
    }
    if ((status = m_pPoints->ReallocateToSize()) != GEO_OK)
        return status;
    return m_pKnots->ReallocateToSize();
}

void CNURBS::Purge()
{
    m_pKnots.reset();
    m_pPoints.reset();
    m_pWeights.reset();
    GeometryChanged();
}

GeoStatus CNURBS::Normalized()
{
    if (!m_pKnots)
        return GEO_NOT_AVAILABLE;
    m_dStart = 0.0;
    m_dEnd = 1.0;
    if (m_dPeriod != 0.0)
        m_dPeriod = 1.0;
    m_pKnots->Normalized();
    return GEO_OK;
}

GeoStatus CNURBS::Reparameterized(double x)
{
    if (!m_pKnots)
        return GEO_NOT_AVAILABLE;
    m_dStart = x;
    m_dEnd = x + m_pKnots->Interval();
    return m_pKnots->StartAt(x);
}

GeoStatus CNURBS::Reparameterized(double a, double b)
{
    if (!m_pKnots)
        return GEO_NOT_AVAILABLE;
    const GeoStatus status = m_pKnots->Stretch(a, b);
    if (status != GEO_OK)
        return status;
    m_dStart = a;
    m_dEnd = b;
    if (m_dPeriod != 0.0)
        m_dPeriod = b - a;
    return GEO_OK;
}
