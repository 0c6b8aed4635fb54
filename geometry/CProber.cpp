#include "geometry/CProber.h"

#include <algorithm>
#include <cmath>

#include "geometry/CNURBS.h"
#include "geometry/ForwardDifferences.h"

CProber::~CProber() = default;

GeoStatus CProber::Probe()
{
    const CKnots* knots = m_pCurve->KnotVector();
    if (!knots || m_pCurve->PointCount() <= 0)
        return GEO_BAD_NURBS;
    const int p = m_pCurve->Degree();
    const double start = m_pCurve->Start();
    const double end = m_pCurve->End();
    const auto sample = [this](double t) {
        C3Point point;
        double w = 1.0;
        const GeoStatus status = m_pCurve->EvaluateHomogeneous(t, point, w);
        return status != GEO_OK ? status : Sample(point.x, point.y, point.z, w, t);
    };
    // A periodic curve is probed over at most 8 periods (as far as the span search reaches).
    if (knots->Period() != 0.0 && !(end - start <= 8.0 * std::fabs(knots->Period())))
        return GEO_BAD_ARGUMENT;
    int span = 0;
    GeoStatus status = knots->FindSpan(start, span);
    if (status != GEO_OK)
        return status;
    const bool open = knots->Period() == 0.0;
    const int n = m_pCurve->PointCount();
    // Only the curve's own domain is probed: a slice of a longer curve sees its own crossings only.
    for (double a = start; a < end; ++span) {
        const double e = open && span >= n - 1 ? end : std::min(m_pCurve->Knot(span + 1), end);
        if (!(e > a))
            continue;
        const int steps = 3 * p;
        const double h = (e - a) / steps;
        double exact[ForwardDifferences::kMaxOrder + 1][4];
        for (int j = 0; j <= p; ++j) {
            const double t = a + j * h;
            C3Point point;
            double w = 1.0;
            if ((status = m_pCurve->EvaluateHomogeneous(t, point, w)) != GEO_OK)
                return status;
            exact[j][0] = point.x;
            exact[j][1] = point.y;
            exact[j][2] = point.z;
            exact[j][3] = w;
            if ((status = Sample(point.x, point.y, point.z, w, t)) != GEO_OK)
                return status;
        }
        ForwardDifferences walk;
        walk.Start(exact, p);
        for (int j = p + 1; j < steps; ++j) {
            walk.Step();
            const double* v = walk.Value();
            if ((status = Sample(v[0], v[1], v[2], v[3], a + j * h)) != GEO_OK)
                return status;
        }
        a = e;
    }
    return sample(end);
}
