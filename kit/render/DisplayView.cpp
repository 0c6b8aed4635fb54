/*
 * Turns the stored view into coordinate systems. setView only stores its values; the axes are
 * worked out afresh from them on every conversion, so nothing derived can go stale. Both eye
 * conversions and the device transform share those axes, which keeps them consistent with each
 * other.
 */
#include "kit/render/DisplayView.h"

#include <cmath>

namespace kit {

namespace {

Point3 Sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 Cross(const Point3& a, const Point3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
bool Normalize(Point3& v)
{
    const double len = std::sqrt(Dot(v, v));
    // The negated test also catches NaN. On failure v is left as it was, so callers must check the
    // result.
    if (!(len > 1e-300) || !std::isfinite(len))
        return false;
    v = {v.x / len, v.y / len, v.z / len};
    return true;
}

} // namespace

void DisplayView::setView(const Point3& position, const Point3& target, const Point3& upVector, double fieldWidth,
                          double fieldHeight, Projection projection)
{
    m_position = position;
    m_target = target;
    m_up = upVector;
    m_fieldWidth = fieldWidth;
    m_fieldHeight = fieldHeight;
    m_projection = projection;
}

Point3 DisplayView::direction() const
{
    Point3 d = Sub(m_position, m_target);
    return Normalize(d) ? d : Point3{0, 0, 1};
}

void DisplayView::axes(Point3& right, Point3& up, Point3& dir) const
{
    dir = direction();
    right = Cross(m_up, dir);
    if (!Normalize(right)) {
        // Up along the direction: any right angle will do.
        right = std::fabs(dir.x) < 0.9 ? Cross(Point3{1, 0, 0}, dir) : Cross(Point3{0, 1, 0}, dir);
        Normalize(right);
    }
    up = Cross(dir, right);
}

Point3 DisplayView::worldToEye(const Point3& p) const
{
    Point3 right, up, dir;
    axes(right, up, dir);
    const Point3 d = Sub(p, m_target);
    return {Dot(d, right), Dot(d, up), Dot(d, dir)};
}

Point3 DisplayView::eyeToWorld(const Point3& p) const
{
    Point3 right, up, dir;
    axes(right, up, dir);
    return {m_target.x + p.x * right.x + p.y * up.x + p.z * dir.x, m_target.y + p.x * right.y + p.y * up.y + p.z * dir.y,
            m_target.z + p.x * right.z + p.y * up.z + p.z * dir.z};
}

QTransform DisplayView::worldToDevice(const QRect& area) const
{
    const double fw = std::fabs(m_fieldWidth), fh = std::fabs(m_fieldHeight);
    // An empty area or unusable field would mean a zero or infinite scale; the all-zero matrix
    // returned instead has no inverse, so callers must check before inverting it.
    if (area.isEmpty() || !(fw > 0) || !(fh > 0) || !std::isfinite(fw) || !std::isfinite(fh))
        return QTransform(0, 0, 0, 0, 0, 0);
    Point3 right, up, dir;
    axes(right, up, dir);
    // The smaller ratio keeps the whole field visible. A 200 by 100 area at the origin with a 10
    // by 10 field gives min(20, 10) = 10; with the default axes and target (5, 5, 0), the target
    // lands on (100, 50), the area's centre.
    const double s = std::min(area.width() / fw, area.height() / fh);
    const double cx = area.left() + area.width() / 2.0;
    const double cy = area.top() + area.height() / 2.0;
    const double tx = Dot(m_target, right), ty = Dot(m_target, up);
    // Device x = cx + s * (p - target) . right, device y = cy - s * (p - target) . up, p in XY.
    return QTransform(s * right.x, -s * up.x, s * right.y, -s * up.y, cx - s * tx, cy + s * ty);
}

} // namespace kit
