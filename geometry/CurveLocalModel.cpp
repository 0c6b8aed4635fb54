#include "geometry/CurveLocalModel.h"

#include <cmath>

#include "geometry/CCurve.h"
#include "geometry/SpanPolynomials.h"

namespace {
GeoStatus TangentAndCurvature(const CCurve* curve, double t, const SpanPolynomials* spans, CurveLocalModel& model,
                              double& curvature, double& speed)
{
    if (!spans)
        return curve->Evaluate(t, model.point, model.tangent, curvature, &speed, nullptr);
    curvature = GEO_INFINITE;
    C3Point d[3];
    const GeoStatus status = spans->Evaluate(t, 2, d);
    if (status != GEO_OK)
        return status;
    return GeoTangentAndCurvature(d, model.point, model.tangent, curvature, &speed, nullptr);
}
} // namespace

GeoStatus BuildCurveLocalModel(const CCurve* curve, double t, CurveLocalModel& model, const SpanPolynomials* spans)
{
    double curvature = 0.0;
    double speed = 0.0;
    const GeoStatus status = TangentAndCurvature(curve, t, spans, model, curvature, speed);
    if (status != GEO_OK)
        return status;
    model.speed = speed;
    if (speed < 1e-9) {
        // Nowhere to go from here: the solvers treat it as a fixed point.
        model.radius = 0.0;
        model.speed = 0.0;
        model.center = model.point;
    } else if (std::fabs(curvature * speed) <= 0.001) {
        model.radius = GEO_INFINITE;
        model.center = model.point;
    } else {
        model.radius = 1.0 / curvature;
        const C3Point left(-model.tangent.y, model.tangent.x, 0.0);
        model.center = model.point + left * model.radius;
    }
    return GEO_OK;
}

double GeoSignedAngle(const C3Point& u, const C3Point& v)
{
    // Not Angle(): its absolute 1e-9 floor would refuse the vectors of a small arc.
    const double x = u.x * v.x + u.y * v.y;
    const double y = u.x * v.y - u.y * v.x;
    return (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x);
}
