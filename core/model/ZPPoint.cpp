#include "core/model/ZPPoint.h"

#include "core/model/ZPSize.h"

#include <cmath>

ZPPoint::ZPPoint(const ZPSize& s) : x(s.cx), y(s.cy) {}

bool ZPPoint::operator==(const ZPPoint& p) const
{
    return std::fabs(x - p.x) < kTolerance && std::fabs(y - p.y) < kTolerance;
}

void ZPPoint::Offset(const ZPSize& s)
{
    Offset(s.cx, s.cy);
}

ZPPoint& ZPPoint::operator+=(const ZPPoint& p)
{
    Offset(p.x, p.y);
    return *this;
}

ZPPoint& ZPPoint::operator+=(const ZPSize& s)
{
    Offset(s.cx, s.cy);
    return *this;
}

ZPPoint& ZPPoint::operator-=(const ZPPoint& p)
{
    Offset(-p.x, -p.y);
    return *this;
}

ZPPoint& ZPPoint::operator-=(const ZPSize& s)
{
    Offset(-s.cx, -s.cy);
    return *this;
}

ZPSize ZPPoint::operator-(const ZPPoint& p) const
{
    return ZPSize(x - p.x, y - p.y);
}

ZPPoint ZPPoint::operator+(const ZPSize& s) const
{
    return ZPPoint(x + s.cx, y + s.cy);
}

ZPPoint ZPPoint::operator-(const ZPSize& s) const
{
    return ZPPoint(x - s.cx, y - s.cy);
}
