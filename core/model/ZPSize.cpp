#include "core/model/ZPSize.h"

#include "core/model/ZPPoint.h"
#include "core/model/ZPRect.h"

#include <cmath>

bool ZPSize::operator==(const ZPSize& s) const
{
    return std::fabs(cx - s.cx) < ZPPoint::kTolerance && std::fabs(cy - s.cy) < ZPPoint::kTolerance;
}

ZPPoint ZPSize::operator+(const ZPPoint& p) const
{
    return ZPPoint(cx + p.x, cy + p.y);
}

ZPPoint ZPSize::operator-(const ZPPoint& p) const
{
    return ZPPoint(cx - p.x, cy - p.y);
}

ZPRect ZPSize::operator+(const ZPRect* r) const
{
    ZPRect moved(r);
    moved.OffsetRect(cx, cy);
    return moved;
}

ZPRect ZPSize::operator-(const ZPRect* r) const
{
    ZPRect moved(r);
    moved.OffsetRect(-cx, -cy);
    return moved;
}
