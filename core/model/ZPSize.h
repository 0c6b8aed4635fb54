#pragma once
// A size or displacement of the plane, compared within 1e-10. The binary operators leave both
// operands unchanged; += and -= change the left one.
class ZPPoint;
class ZPRect;

class ZPSize {
public:
    ZPSize() = default;
    ZPSize(double w, double h) : cx(w), cy(h) {}

    bool operator==(const ZPSize& s) const;
    bool operator!=(const ZPSize& s) const { return !(*this == s); }

    ZPSize& operator+=(const ZPSize& s)
    {
        cx += s.cx;
        cy += s.cy;
        return *this;
    }
    ZPSize& operator-=(const ZPSize& s)
    {
        cx -= s.cx;
        cy -= s.cy;
        return *this;
    }
    ZPSize operator+(const ZPSize& s) const { return ZPSize(cx + s.cx, cy + s.cy); }
    ZPSize operator-(const ZPSize& s) const { return ZPSize(cx - s.cx, cy - s.cy); }
    ZPSize operator-() const { return ZPSize(-cx, -cy); }

    // The point (cx + p.x, cy + p.y) and (cx - p.x, cy - p.y).
    ZPPoint operator+(const ZPPoint& p) const;
    ZPPoint operator-(const ZPPoint& p) const;
    // The rectangle moved by this size, or by its negative.
    ZPRect operator+(const ZPRect* r) const;
    ZPRect operator-(const ZPRect* r) const;

    ZPSize operator*(double f) const { return ZPSize(cx * f, cy * f); }
    ZPSize& operator*=(double f)
    {
        cx *= f;
        cy *= f;
        return *this;
    }

    double cx = 0.0;
    double cy = 0.0;
};
