#pragma once
// Turns curves into chains of points close enough to them: arcs, polyline bulges, elliptic arcs
// and splines. The tolerance is the largest distance allowed between a chord and its curve.
#include <QPointF>

#include <vector>

namespace kit {

class Spline;

class CurveSampler {
public:
    explicit CurveSampler(double tolerance) : m_tolerance(tolerance > 0 ? tolerance : 1e-3) {}

    double tolerance() const { return m_tolerance; }
    // Chords for a sweep (radians, either sign) of a circle of that radius.
    int segments(double sweep, double radius) const;

    // Appends the arc from angle start over sweep (counter-clockwise when positive); the start
    // point too when withStart.
    void appendArc(std::vector<QPointF>& out, const QPointF& center, double radius, double start, double sweep,
                   bool withStart) const;
    // Appends the segment from `from` to `to` with the bulge (tan of a quarter of the included
    // angle, positive counter-clockwise); `from` itself is not appended.
    void appendBulge(std::vector<QPointF>& out, const QPointF& from, const QPointF& to, double bulge) const;
    // Appends the elliptic arc from the start parameter to the end parameter (either way round),
    // start point included; a point at parameter t is center + cos t major + sin t minor.
    void appendEllipse(std::vector<QPointF>& out, const QPointF& center, const QPointF& majorAxis,
                       const QPointF& minorAxis, double startParam, double endParam) const;
    // The spline in the XY plane: its NURBS curve, or, without control points, the chain of its
    // fit points.
    std::vector<QPointF> spline(const Spline& spline) const;

private:
    double m_tolerance;
};

} // namespace kit
