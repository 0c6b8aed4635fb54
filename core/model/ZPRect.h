#pragma once
// A rectangle of the plane in drawing coordinates. Normalised, left <= right and top >= bottom
// (top is the larger y). Intersection, union and subtraction produce rectangles whose top is the
// lower y; the operations taking a rectangle of margins grow a rectangle of that orientation.
#include "core/model/ZPPoint.h"
#include "core/model/ZPSize.h"

class ZPRect {
public:
    ZPRect() = default;
    ZPRect(const ZPPoint& a, const ZPPoint& b) : left(a.x), top(a.y), right(b.x), bottom(b.y) {}
    ZPRect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}
    explicit ZPRect(const ZPRect* r) : ZPRect(*r) {}
    // The normalised rectangle spanned by p and p + s.
    ZPRect(const ZPPoint& p, const ZPSize& s);

    void CopyRect(const ZPRect* r) { *this = *r; }
    void SetRect(const ZPPoint& a, const ZPPoint& b) { SetRect(a.x, a.y, b.x, b.y); }
    void SetRect(double l, double t, double r, double b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0.0, 0.0, 0.0, 0.0); }

    double Width() const;
    double Height() const;
    // Signed: (right - left, bottom - top).
    ZPSize Size() const { return ZPSize(right - left, bottom - top); }
    ZPPoint CenterPoint() const { return ZPPoint((left + right) / 2.0, (top + bottom) / 2.0); }
    // The corners (left, top) and (right, bottom); SetRect changes them.
    ZPPoint TopLeft() const { return ZPPoint(left, top); }
    ZPPoint BottomRight() const { return ZPPoint(right, bottom); }

    // Nonzero when both the width and the height are below 1e-10.
    int IsRectEmpty() const;
    // Nonzero when all four members are below 1e-10 in absolute value.
    int IsRectNull() const;
    void NormalizeRect();
    // Nonzero when p lies inside the normalised rectangle, edges included.
    int PtInRect(const ZPPoint& p) const;

    void OffsetRect(double dx, double dy);
    void OffsetRect(const ZPPoint& p) { OffsetRect(p.x, p.y); }
    void OffsetRect(const ZPSize& s) { OffsetRect(s.cx, s.cy); }
    ZPRect& operator+=(const ZPPoint& p);
    ZPRect& operator+=(const ZPSize& s);
    ZPRect& operator-=(const ZPPoint& p);
    ZPRect& operator-=(const ZPSize& s);
    ZPRect operator+(const ZPPoint& p) const;
    ZPRect operator+(const ZPSize& s) const;
    ZPRect operator-(const ZPPoint& p) const;
    ZPRect operator-(const ZPSize& s) const;

    bool operator==(const ZPRect& r) const;
    bool operator!=(const ZPRect& r) const { return !(*this == r); }

    // Widens by dx on both sides in x and by dy in y, whatever the orientation; 0 and unchanged
    // when a negative amount would turn the rectangle inside out.
    int InflateRect(const ZPSize& d) { return InflateRect(d.cx, d.cy); }
    int InflateRect(double dx, double dy);
    // Narrows by dx and dy on both sides; 0 and unchanged when more than half a side is asked.
    int DeflateRect(const ZPSize& d) { return DeflateRect(d.cx, d.cy); }
    int DeflateRect(double dx, double dy);
    // Margins: left -= l, top -= t, right += r, bottom += b; 0 and unchanged when the rectangle
    // would turn inside out.
    int InflateRect(const ZPRect* m);
    int InflateRect(double l, double t, double r, double b);
    // Margins: left += l, top += t, right -= r, bottom -= b; 0 and unchanged when they do not fit.
    int DeflateRect(const ZPRect* m);
    int DeflateRect(double l, double t, double r, double b);
    void operator+=(const ZPRect* m) { InflateRect(m); }
    void operator-=(const ZPRect* m) { DeflateRect(m); }
    ZPRect operator+(const ZPRect* m) const;
    ZPRect operator-(const ZPRect* m) const;

    // Common part of a and b (each taken with its extents in order); 1 when it has an area. The
    // members are set in either case.
    int IntersectRect(const ZPRect* a, const ZPRect* b);
    ZPRect& operator&=(const ZPRect& r);
    ZPRect operator&(const ZPRect& r) const;
    // Bounding rectangle of a and b; 1 when it has an area.
    int UnionRect(const ZPRect* a, const ZPRect* b);
    // A null r changes nothing; a null rectangle takes r's extents.
    ZPRect& operator|=(const ZPRect& r);
    ZPRect operator|(const ZPRect& r) const;
    // The source less the strip that cut (normalised) takes off one whole side. 1 when the result
    // is a rectangle (the source itself when at most one corner lies in cut); 0 and unchanged
    // when cut covers two opposite corners, or three or four.
    int SubtractRect(const ZPRect* source, const ZPRect* cut);
    // Nonzero when the segment from p to q meets the normalised rectangle.
    int IntersectWithLine(const ZPPoint& p, const ZPPoint& q) const;

    operator ZPRect*() { return this; }
    operator const ZPRect*() const { return this; }

    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};
