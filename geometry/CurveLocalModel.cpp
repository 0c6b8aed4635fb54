#include "geometry/CurveLocalModel.h"

#include <cmath>

#include "geometry/CCurve.h"

GeoStatus BuildCurveLocalModel(const CCurve* curve, double t, CurveLocalModel& model)
{
    double curvature = 0.0;
    double speed = 0.0;
    const GeoStatus status = curve->Evaluate(t, model.point, model.tangent, curvature, &speed, nullptr);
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
