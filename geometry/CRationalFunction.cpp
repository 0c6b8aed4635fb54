#include "geometry/CRationalFunction.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "geometry/CNURBS.h"

CRationalFunction::CRationalFunction() = default;

CRationalFunction::CRationalFunction(const CRealArray& t, const CRealArray& y, const CRealArray& d, GeoStatus& status)
{
    status = Build(t, y, d);
    if (status != GEO_OK)
        m_pCurve.reset();
}

CRationalFunction::CRationalFunction(const CRationalFunction& other) : CRealFunction(other)
{
    if (other.m_pCurve)
        m_pCurve.reset(static_cast<CNURBS*>(other.m_pCurve->Clone()));
}

CRationalFunction& CRationalFunction::operator=(const CRationalFunction& other)
{
    if (this != &other) {
        CRealFunction::operator=(other);
        m_pCurve.reset(other.m_pCurve ? static_cast<CNURBS*>(other.m_pCurve->Clone()) : nullptr);
    }
    return *this;
}

CRationalFunction::~CRationalFunction() = default;

CRealFunction* CRationalFunction::Clone() const
{
    std::unique_ptr<CRationalFunction> copy(new (std::nothrow) CRationalFunction(*this));
    if (!copy || (m_pCurve && !copy->m_pCurve))
        return nullptr;
    return copy.release();
}

GeoStatus CRationalFunction::Build(const CRealArray& t, const CRealArray& y, const CRealArray& d)
{
    const int n = t.Size();
    if (n < 2 || y.Size() < n || d.Size() < n)
        return GEO_BAD_ARGUMENT;
    const int count = 2 * n - 1;
    GeoStatus status = GEO_OK;
    std::unique_ptr<CKnots> knots(new (std::nothrow) CKnots(1, count, status));
    if (!knots)
        return GEO_NO_MEMORY;
    if (status != GEO_OK)
        return status;
    std::unique_ptr<CControlPoints> points(new (std::nothrow) CControlPoints(count, status));
    if (!points || status != GEO_OK)
        return GEO_NO_MEMORY;
    if (std::fabs(d[0]) <= 1e-9)
        return GEO_BAD_ARGUMENT;
    const double sign = d[0] > 0.0 ? 1.0 : -1.0;
    knots->Set(0, t[0]);
    knots->Set(1, t[0]);
    points->Set(0, C3Point(y[0], 1.0, 0.0));
    double w = 1.0;
    for (int i = 1; i < n; ++i) {
        const double dt = t[i] - t[i - 1];
        const double dy = y[i] - y[i - 1];
        // Written so that NaN data fail as well.
        if (!(sign * d[i] >= 1e-9) || !(sign * dy >= 1e-9) || !(dt >= 1e-9))
            return GEO_BAD_ARGUMENT;
        const double previous = w;
        w = previous * std::sqrt(d[i - 1] / d[i]);
        points->Set(2 * i, C3Point(w * y[i], w, 0.0));
        const double v = (d[i - 1] * previous + d[i] * w) * dt / (2.0 * dy);
        points->Set(2 * i - 1, C3Point(v * (previous * y[i - 1] + w * y[i]) / (previous + w), v, 0.0));
        knots->Set(2 * i, (t[i - 1] + t[i]) / 2.0);
        // For the last node this is the end knot: it sets the interval.
        knots->Set(2 * i + 1, t[i]);
    }
    CKnots* k = knots.release();
    CControlPoints* p = points.release();
    std::unique_ptr<CNURBS> curve(new (std::nothrow) CNURBS(k, p, nullptr, status));
    if (!curve)
        return GEO_NO_MEMORY;
    if (status != GEO_OK)
        return status;
    m_start = curve->Start();
    m_end = curve->End();
    m_pCurve = std::move(curve);
    return GEO_OK;
}

GeoStatus CRationalFunction::Evaluate(double t, double& value, double& derivative)
{
    if (!m_pCurve)
        return GEO_NOT_AVAILABLE;
    C3Point point, slope;
    const GeoStatus status = m_pCurve->Evaluate(t, point, slope);
    if (status != GEO_OK)
        return status;
    if (std::fabs(point.y) <= 1e-9)
        return GEO_DEGENERATE;
    value = point.x / point.y;
    derivative = (slope.x - value * slope.y) / point.y;
    return GEO_OK;
}

GeoStatus CRationalFunction::Evaluate(double t, double& value)
{
    if (!m_pCurve)
        return GEO_NOT_AVAILABLE;
    C3Point point;
    const GeoStatus status = m_pCurve->Evaluate(std::clamp(t, m_start, m_end), point);
    if (status != GEO_OK)
        return status;
    if (std::fabs(point.y) <= 1e-9)
        return GEO_DEGENERATE;
    value = point.x / point.y;
    return GEO_OK;
}
