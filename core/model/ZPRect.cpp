#include "core/model/ZPRect.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTolerance = ZPPoint::kTolerance;

bool Near(double a, double b)
{
    return std::fabs(a - b) < kTolerance;
}

// A rectangle's extents in order, whatever its orientation.
struct Extents {
    double x0, x1, y0, y1;
};

Extents Ordered(const ZPRect& r)
{
    return {std::min(r.left, r.right), std::max(r.left, r.right), std::min(r.top, r.bottom),
            std::max(r.top, r.bottom)};
}

// Moves the larger of a and b by d and the smaller by -d.
void Widen(double& a, double& b, double d)
{
    if (a >= b) {
        a += d;
        b -= d;
    } else {
        a -= d;
        b += d;
    }
}

} // namespace

ZPRect::ZPRect(const ZPPoint& p, const ZPSize& s)
    : left(std::min(p.x, p.x + s.cx)), top(std::max(p.y, p.y + s.cy)),
      right(std::max(p.x, p.x + s.cx)), bottom(std::min(p.y, p.y + s.cy))
{
}

double ZPRect::Width() const
{
    return std::fabs(right - left);
}

double ZPRect::Height() const
{
    return std::fabs(bottom - top);
}

int ZPRect::IsRectEmpty() const
{
    return Width() < kTolerance && Height() < kTolerance;
}

int ZPRect::IsRectNull() const
{
    return std::fabs(left) < kTolerance && std::fabs(top) < kTolerance && std::fabs(right) < kTolerance
        && std::fabs(bottom) < kTolerance;
}

void ZPRect::NormalizeRect()
{
    if (right < left)
        std::swap(left, right);
    if (bottom > top)
        std::swap(top, bottom);
}

int ZPRect::PtInRect(const ZPPoint& p) const
{
    return left <= p.x && p.x <= right && bottom <= p.y && p.y <= top;
}

void ZPRect::OffsetRect(double dx, double dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

ZPRect& ZPRect::operator+=(const ZPPoint& p)
{
    OffsetRect(p.x, p.y);
    return *this;
}

ZPRect& ZPRect::operator+=(const ZPSize& s)
{
    OffsetRect(s.cx, s.cy);
    return *this;
}

ZPRect& ZPRect::operator-=(const ZPPoint& p)
{
    OffsetRect(-p.x, -p.y);
    return *this;
}

ZPRect& ZPRect::operator-=(const ZPSize& s)
{
    OffsetRect(-s.cx, -s.cy);
    return *this;
}

ZPRect ZPRect::operator+(const ZPPoint& p) const
{
    ZPRect moved(*this);
    return moved += p;
}

ZPRect ZPRect::operator+(const ZPSize& s) const
{
    ZPRect moved(*this);
    return moved += s;
}

ZPRect ZPRect::operator-(const ZPPoint& p) const
{
    ZPRect moved(*this);
    return moved -= p;
}

ZPRect ZPRect::operator-(const ZPSize& s) const
{
    ZPRect moved(*this);
    return moved -= s;
}

bool ZPRect::operator==(const ZPRect& r) const
{
    return Near(left, r.left) && Near(top, r.top) && Near(right, r.right) && Near(bottom, r.bottom);
}

int ZPRect::InflateRect(double dx, double dy)
{
    if (dx < -std::fabs(right - left) / 2.0 || dy < -std::fabs(top - bottom) / 2.0)
        return 0;
    Widen(left, right, dx);
    Widen(top, bottom, dy);
    return 1;
}

int ZPRect::DeflateRect(double dx, double dy)
{
    if (dx > std::fabs(right - left) / 2.0 || dy > std::fabs(top - bottom) / 2.0)
        return 0;
    Widen(left, right, -dx);
    Widen(top, bottom, -dy);
    return 1;
}

int ZPRect::InflateRect(const ZPRect* m)
{
    return InflateRect(m->left, m->top, m->right, m->bottom);
}

int ZPRect::InflateRect(double l, double t, double r, double b)
{
    if (left - right > l + r || top - bottom > t + b)
        return 0;
    left -= l;
    top -= t;
    right += r;
    bottom += b;
    return 1;
}

int ZPRect::DeflateRect(const ZPRect* m)
{
    return DeflateRect(m->left, m->top, m->right, m->bottom);
}

int ZPRect::DeflateRect(double l, double t, double r, double b)
{
    if (right - left < l + r || bottom - top < t + b)
        return 0;
    left += l;
    top += t;
    right -= r;
    bottom -= b;
    return 1;
}

ZPRect ZPRect::operator+(const ZPRect* m) const
{
    ZPRect grown(*this);
    grown.InflateRect(m);
    return grown;
}

ZPRect ZPRect::operator-(const ZPRect* m) const
{
    ZPRect shrunk(*this);
    shrunk.DeflateRect(m);
    return shrunk;
}

int ZPRect::IntersectRect(const ZPRect* a, const ZPRect* b)
{
    const Extents ea = Ordered(*a), eb = Ordered(*b);
    SetRect(std::max(ea.x0, eb.x0), std::max(ea.y0, eb.y0), std::min(ea.x1, eb.x1), std::min(ea.y1, eb.y1));
    return left < right && top < bottom;
}

ZPRect& ZPRect::operator&=(const ZPRect& r)
{
    const ZPRect self(*this);
    IntersectRect(&self, &r);
    return *this;
}

ZPRect ZPRect::operator&(const ZPRect& r) const
{
    ZPRect common;
    common.IntersectRect(this, &r);
    return common;
}

int ZPRect::UnionRect(const ZPRect* a, const ZPRect* b)
{
    const Extents ea = Ordered(*a), eb = Ordered(*b);
    SetRect(std::min(ea.x0, eb.x0), std::min(ea.y0, eb.y0), std::max(ea.x1, eb.x1), std::max(ea.y1, eb.y1));
    return left < right && top < bottom;
}

ZPRect& ZPRect::operator|=(const ZPRect& r)
{
    if (r.IsRectNull())
        return *this;
    if (IsRectNull())
        *this = r;
    const ZPRect self(*this);
    UnionRect(&self, &r);
    return *this;
}

ZPRect ZPRect::operator|(const ZPRect& r) const
{
    ZPRect bounds;
    bounds.UnionRect(this, &r);
    return bounds;
}

int ZPRect::SubtractRect(const ZPRect* source, const ZPRect* cut)
{
    const ZPRect src(*source), knife(*cut);
    const Extents e = Ordered(src);
    const bool lowerLeft = knife.PtInRect(ZPPoint(e.x0, e.y0));
    const bool lowerRight = knife.PtInRect(ZPPoint(e.x1, e.y0));
    const bool upperLeft = knife.PtInRect(ZPPoint(e.x0, e.y1));
    const bool upperRight = knife.PtInRect(ZPPoint(e.x1, e.y1));
    const int inside = lowerLeft + lowerRight + upperLeft + upperRight;

    if (inside <= 1) {
        *this = src;
        return 1;
    }
    if (inside == 2) {
        if (lowerLeft && lowerRight) {
            SetRect(e.x0, knife.top, e.x1, e.y1);
            return 1;
        }
        if (lowerRight && upperRight) {
            SetRect(e.x0, e.y0, knife.left, e.y1);
            return 1;
        }
        if (upperLeft && upperRight) {
            SetRect(e.x0, e.y0, e.x1, knife.bottom);
            return 1;
        }
        if (lowerLeft && upperLeft) {
            SetRect(knife.right, e.y0, e.x1, e.y1);
            return 1;
        }
    }
    // Two opposite corners, or three or four: what is left is not one rectangle.
    return 0;
}

int ZPRect::IntersectWithLine(const ZPPoint& p, const ZPPoint& q) const
{
    if (PtInRect(p) || PtInRect(q))
        return 1;
    if ((p.x < left && q.x < left) || (p.x > right && q.x > right) || (p.y > top && q.y > top)
        || (p.y < bottom && q.y < bottom))
        return 0;
    // Past the tests above an axis-parallel segment spans the rectangle.
    if (std::fabs(q.x - p.x) < kTolerance || std::fabs(q.y - p.y) < kTolerance)
        return 1;

    const double k = (q.y - p.y) / (q.x - p.x);
    const double c = p.y - k * p.x;
    const auto crossesSide = [&](double x) {
        const double y = k * x + c;
        return bottom < y && y < top;
    };
    const auto crossesEdge = [&](double y) {
        const double x = (y - c) / k;
        return left < x && x < right;
    };
    return crossesSide(left) || crossesSide(right) || crossesEdge(top) || crossesEdge(bottom);
}
