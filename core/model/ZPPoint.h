#pragma once
// A point of the plane in drawing coordinates (y grows upwards), compared within 1e-10.
class ZPSize;

class ZPPoint {
public:
    // Absolute tolerance, per coordinate, of the comparisons of the plane types.
    static constexpr double kTolerance = 1e-10;

    ZPPoint() = default;
    ZPPoint(double px, double py) : x(px), y(py) {}
    explicit ZPPoint(const ZPSize& s);

    bool operator==(const ZPPoint& p) const;
    bool operator!=(const ZPPoint& p) const { return !(*this == p); }

    void Offset(double dx, double dy)
    {
        x += dx;
        y += dy;
    }
    void Offset(const ZPPoint& p) { Offset(p.x, p.y); }
    void Offset(const ZPSize& s);
    ZPPoint& operator+=(const ZPPoint& p);
    ZPPoint& operator+=(const ZPSize& s);
    ZPPoint& operator-=(const ZPPoint& p);
    ZPPoint& operator-=(const ZPSize& s);

    ZPPoint operator+(const ZPPoint& p) const { return ZPPoint(x + p.x, y + p.y); }
    ZPSize operator-(const ZPPoint& p) const;
    ZPPoint operator+(const ZPSize& s) const;
    ZPPoint operator-(const ZPSize& s) const;
    ZPPoint operator-() const { return ZPPoint(-x, -y); }

    double x = 0.0;
    double y = 0.0;
};
