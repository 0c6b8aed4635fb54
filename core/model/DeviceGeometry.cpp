#include "core/model/DeviceGeometry.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace device {

namespace {

// Device coordinates are kept well inside int, so that sums and differences of a few of them (a
// rectangle's width, a widened clip) cannot overflow either.
constexpr double kMaxDeviceCoordinate = 1 << 28;

} // namespace

int Trunc(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -kMaxDeviceCoordinate, kMaxDeviceCoordinate));
}

QRect FromLTRB(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

QRect ClipBox(const QPainter* dc)
{
    if (dc->hasClipping())
        return dc->clipBoundingRect().toAlignedRect();
    const QPaintDevice* device = dc->device();
    const QRect whole(0, 0, device->width(), device->height());
    return dc->combinedTransform().inverted().mapRect(whole);
}

} // namespace device
