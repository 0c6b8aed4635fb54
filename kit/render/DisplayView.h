#pragma once
// A view of a display device: where it looks from and to, which way is up, and how much of the
// drawing it shows (a field width and height in world units around the target). The field is
// fitted into the device's area without distortion and centred there. Drawings are shown as
// seen along the view direction onto their XY plane.
#include "kit/db/Point3.h"

#include <QRect>
#include <QTransform>

namespace kit {

class DisplayView {
public:
    enum Projection { kParallel = 0, kPerspective = 1 };

    virtual ~DisplayView() = default;

    virtual void setView(const Point3& position, const Point3& target, const Point3& upVector, double fieldWidth,
                         double fieldHeight, Projection projection = kParallel);

    const Point3& position() const { return m_position; }
    const Point3& target() const { return m_target; }
    const Point3& upVector() const { return m_up; }
    double fieldWidth() const { return m_fieldWidth; }
    double fieldHeight() const { return m_fieldHeight; }
    bool isPerspective() const { return m_projection == kPerspective; }
    // Unit vector from the target towards the position; +Z when they coincide.
    Point3 direction() const;

    // Eye coordinates: origin at the target, x to the right, y up the view, z towards the eye.
    Point3 worldToEye(const Point3& p) const;
    Point3 eyeToWorld(const Point3& p) const;

    // Device units per hundredth of a millimetre of lineweight (plotted output).
    void setLineweightToDcScale(double scale) { m_lineweightScale = scale; }
    double lineweightToDcScale() const { return m_lineweightScale; }

    // World XY to device coordinates (y down) for a device area; not invertible when the view
    // has no field.
    QTransform worldToDevice(const QRect& deviceArea) const;

private:
    void axes(Point3& right, Point3& up, Point3& dir) const;

    Point3 m_position{0, 0, 1};
    Point3 m_target{0, 0, 0};
    Point3 m_up{0, 1, 0};
    double m_fieldWidth = 1.0;
    double m_fieldHeight = 1.0;
    Projection m_projection = kParallel;
    double m_lineweightScale = 0.0;
};

} // namespace kit
