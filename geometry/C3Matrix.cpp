#include "geometry/C3Matrix.h"

namespace {
C3Point Times(const C3Matrix& m, const C3Point& p)
{
    C3Point r;
    for (int i = 0; i < 3; ++i)
        (&r.x)[i] = m(i, 0) * p.x + m(i, 1) * p.y + m(i, 2) * p.z;
    return r;
}

C3Point TimesTransposed(const C3Point& p, const C3Matrix& m)
{
    C3Point r;
    for (int j = 0; j < 3; ++j)
        (&r.x)[j] = p.x * m(0, j) + p.y * m(1, j) + p.z * m(2, j);
    return r;
}
} // namespace

C3Vector operator*(const C3Matrix& m, const C3Vector& v)
{
    return C3Vector(Times(m, v.AsPoint()));
}

C3Vector operator*(const C3Vector& v, const C3Matrix& m)
{
    return C3Vector(TimesTransposed(v.AsPoint(), m));
}

C3Point operator*(const C3Matrix& m, const C3Point& p)
{
    return Times(m, p);
}

C3Point operator*(const C3Point& p, const C3Matrix& m)
{
    return TimesTransposed(p, m);
}
