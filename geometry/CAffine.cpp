#include "geometry/CAffine.h"

#include <cmath>
#include <new>

namespace {
// The library's quarter turns, compared with its own pi.
constexpr double kSnap = 5e-6;

double ReduceToFullTurn(double angle)
{
    // One step, not a loop: huge angles would never finish, and non-finite ones stay NaN.
    double a = std::fmod(angle, GEO_TWO_PI);
    if (a < 0.0)
        a += GEO_TWO_PI;
    if (a >= GEO_TWO_PI)
        a -= GEO_TWO_PI;
    return a;
}

struct QuarterTurn {
    double angle;
    double cosine;
    double sine;
};
constexpr QuarterTurn kQuarterTurns[] = {
    {0.0, 1.0, 0.0},
    {GEO_PI / 2.0, 0.0, 1.0},
    {GEO_PI, -1.0, 0.0},
    {GEO_PI * 1.5, 0.0, -1.0},
};
} // namespace

CAffine::CAffine()
{
    InitializeMatrix();
}

CAffine::CAffine(double sx, double sy) : CAffine()
{
    m_m[0][0] = sx;
    m_m[1][1] = sy;
}

CAffine::CAffine(C3Point* axis, double angle) : CAffine()
{
    if (!axis)
        return;
    axis->Unitize();
    SetRodrigues(angle, *axis);
}

CAffine::CAffine(const C3Vector& normal) : CAffine()
{
    C3Point n = normal.AsPoint();
    if (n.Unitize() != GEO_OK)
        return;
    if (std::fabs(n.z - 1.0) <= kSnap)
        return;
    C3Point x = (std::fabs(n.x) <= 1.0 / 64.0 && std::fabs(n.y) <= 1.0 / 64.0)
                    ? C3Point(n.z, 0.0, -n.x)
                    : C3Point(-n.y, n.x, 0.0);
    if (std::sqrt(x * x) <= 1e-6)
        return;
    x.Unitize();
    C3Point y = n ^ x;
    C3Point origin;
    Set(&origin, &x, &y, &n);
}

CAffine::CAffine(C3Point* origin, C3Point* x, C3Point* y, C3Point* z) : CAffine()
{
    Set(origin, x, y, z);
}

CAffine::CAffine(const CAffine& a, const CAffine& b) : CTransform()
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m_m[i][j] = a.m_m[i][0] * b.m_m[0][j] + a.m_m[i][1] * b.m_m[1][j] + a.m_m[i][2] * b.m_m[2][j];
    a.ApplyToPoint(b.m_t, m_t);
}

bool CAffine::operator==(const CAffine& other) const
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (m_m[i][j] != other.m_m[i][j])
                return false;
    return m_t == other.m_t;
}

void CAffine::Set(C3Point* origin, C3Point* x, C3Point* y, C3Point* z)
{
    C3Point cx = x ? *x : C3Point(1.0, 0.0, 0.0);
    C3Point cy = y ? *y : C3Point(0.0, 1.0, 0.0);
    cx.Unitize();
    cy.Unitize();
    C3Point cz = z ? *z : (cx ^ cy);
    cz.Unitize();
    const C3Point columns[3] = {cx, cy, cz};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            m_m[i][j] = columns[j].Coordinate(i);
    m_t = origin ? *origin : C3Point();
}

void CAffine::Set(int flipX, int flipY)
{
    InitializeMatrix();
    m_m[0][0] = flipX ? -1.0 : 1.0;
    m_m[1][1] = flipY ? -1.0 : 1.0;
    m_t = C3Point();
}

void CAffine::SetFromScratch(double a, double b, double c, double d, double e, double f)
{
    SetFromScratch(a, b, 0.0, c, d, 0.0, 0.0, 0.0, 1.0, e, f, 0.0);
}

void CAffine::SetFromScratch(double m00, double m01, double m02, double m10, double m11, double m12,
                             double m20, double m21, double m22, double tx, double ty, double tz)
{
    const double values[9] = {m00, m01, m02, m10, m11, m12, m20, m21, m22};
    for (int k = 0; k < 9; ++k)
        m_m[k / 3][k % 3] = values[k];
    m_t = C3Point(tx, ty, tz);
}

void CAffine::InitializeMatrix()
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m_m[i][j] = i == j ? 1.0 : 0.0;
}

void CAffine::SetRotation(double angle)
{
    const double a = ReduceToFullTurn(angle);
    double c = std::cos(a);
    double s = std::sin(a);
    for (const QuarterTurn& q : kQuarterTurns)
        if (std::fabs(a - q.angle) <= kSnap) {
            c = q.cosine;
            s = q.sine;
            break;
        }
    SetFromScratch(c, -s, s, c, 0.0, 0.0);
}

void CAffine::SetScale(double s)
{
    SetFromScratch(s, 0.0, 0.0, 0.0, s, 0.0, 0.0, 0.0, s, 0.0, 0.0, 0.0);
}

void CAffine::SetMove(const C3Point& p)
{
    InitializeMatrix();
    m_t = p;
}

void CAffine::SetOriginAndX(const C3Point& origin, const C3Point& d)
{
    SetFromScratch(d.x, -d.y, d.y, d.x, 0.0, 0.0);
    m_t = origin;
}

GeoStatus CAffine::RayToXAxis(const C3Point& p, const C3Point& d)
{
    SetFromScratch(d.x, d.y, -d.y, d.x, -(p * d), p.x * d.y - p.y * d.x);
    return GEO_OK;
}

void CAffine::RotateAbout(double angle, const C3Vector& axis)
{
    SetRodrigues(angle, axis.AsPoint());
}

void CAffine::SetRodrigues(double angle, const C3Point& k)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double v = 1.0 - c;
    m_m[0][0] = c + k.x * k.x * v;
    m_m[0][1] = k.x * k.y * v - k.z * s;
    m_m[0][2] = k.x * k.z * v + k.y * s;
    m_m[1][0] = k.y * k.x * v + k.z * s;
    m_m[1][1] = c + k.y * k.y * v;
    m_m[1][2] = k.y * k.z * v - k.x * s;
    m_m[2][0] = k.z * k.x * v - k.y * s;
    m_m[2][1] = k.z * k.y * v + k.x * s;
    m_m[2][2] = c + k.z * k.z * v;
}

double CAffine::Det() const
{
    return m_m[0][0] * (m_m[1][1] * m_m[2][2] - m_m[1][2] * m_m[2][1]) -
           m_m[0][1] * (m_m[1][0] * m_m[2][2] - m_m[1][2] * m_m[2][0]) +
           m_m[0][2] * (m_m[1][0] * m_m[2][1] - m_m[1][1] * m_m[2][0]);
}

bool CAffine::InverseMatrix(double inv[3][3]) const
{
    const double d = Det();
    if (!(std::fabs(d) >= 1e-9))
        return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Cofactor of (j, i) over the determinant: the adjugate.
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            inv[i][j] = (m_m[r0][c0] * m_m[r1][c1] - m_m[r0][c1] * m_m[r1][c0]) / d;
        }
    return true;
}

GeoStatus CAffine::SetInverse(const CAffine& a)
{
    double inv[3][3];
    if (!a.InverseMatrix(inv))
        return GEO_DEGENERATE;
    const C3Point t = a.m_t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m_m[i][j] = inv[i][j];
    C3Point mt;
    ApplyToVector(t, mt);
    m_t = -mt;
    return GEO_OK;
}

void CAffine::Combine(const CAffine& b)
{
    *this = CAffine(b, *this);
}

void CAffine::Rotate(double angle)
{
    CAffine rotation;
    rotation.SetRotation(angle);
    *this = CAffine(rotation, *this);
}

void CAffine::RotateAbout(double angle, const C3Point& center)
{
    m_t -= center;
    Rotate(angle);
    m_t += center;
}

void CAffine::Scale(double sx, double sy)
{
    m_m[0][0] *= sx;
    m_m[0][1] *= sx;
    m_m[1][0] *= sy;
    m_m[1][1] *= sy;
    m_t = C3Point(sx * m_t.x, sy * m_t.y, 0.0);
}

void CAffine::ResetScale(double s)
{
    const double a = std::hypot(m_m[0][0], m_m[1][0]);
    if (a <= 1e-9)
        return;
    const double f = s / a;
    m_m[0][0] *= f;
    m_m[0][1] *= f;
    m_m[1][0] *= f;
    m_m[1][1] *= f;
}

void CAffine::Move(const C3Point& p)
{
    m_t += p;
}

CTransform* CAffine::Clone() const
{
    return new (std::nothrow) CAffine(*this);
}

GeoStatus CAffine::ApplyToPoint(C3Point p, C3Point& q) const
{
    C3Point w;
    ApplyToVector(p, w);
    q = w + m_t;
    return GEO_OK;
}

GeoStatus CAffine::ApplyToVector(C3Point v, C3Point& w) const
{
    w = C3Point(m_m[0][0] * v.x + m_m[0][1] * v.y + m_m[0][2] * v.z,
                m_m[1][0] * v.x + m_m[1][1] * v.y + m_m[1][2] * v.z,
                m_m[2][0] * v.x + m_m[2][1] * v.y + m_m[2][2] * v.z);
    return GEO_OK;
}

GeoStatus CAffine::ApplyInverseToPoint(C3Point p, C3Point& q) const
{
    return ApplyInverseToVector(p - m_t, q);
}

GeoStatus CAffine::ApplyInverseToVector(C3Point v, C3Point& w) const
{
    double inv[3][3];
    if (!InverseMatrix(inv))
        return GEO_DEGENERATE;
    w = C3Point(inv[0][0] * v.x + inv[0][1] * v.y + inv[0][2] * v.z,
                inv[1][0] * v.x + inv[1][1] * v.y + inv[1][2] * v.z,
                inv[2][0] * v.x + inv[2][1] * v.y + inv[2][2] * v.z);
    return GEO_OK;
}

C3Matrix CAffine::GetMatrix() const
{
    C3Matrix m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m(i, j) = m_m[i][j];
    return m;
}

double CAffine::GetXScale() const
{
    C3Point w;
    ApplyToVector(C3Point(1.0, 0.0, 0.0), w);
    return std::sqrt(w * w);
}

double CAffine::GetYScale() const
{
    C3Point w;
    ApplyToVector(C3Point(0.0, 1.0, 0.0), w);
    return std::sqrt(w * w);
}

int CAffine::IsRotated() const
{
    return m_m[1][0] != 0.0 || m_m[0][1] != 0.0;
}

int CAffine::IsXY() const
{
    return m_m[2][0] == 0.0 && m_m[2][1] == 0.0 && m_m[2][2] == 1.0 && m_m[0][2] == 0.0 &&
           m_m[1][2] == 0.0;
}

double CAffine::GetRotation(FLIP_TYPE* flip) const
{
    const double a = std::atan2(m_m[1][0], m_m[1][1]);
    if (!flip)
        return a;
    if (m_m[0][0] * m_m[1][1] - m_m[0][1] * m_m[1][0] > 0.0) {
        *flip = FLIP_NONE;
        return a;
    }
    if (std::fabs(a) > GEO_PI / 2.0) {
        *flip = FLIP_Y;
        return -a > GEO_PI / 2.0 ? -a - GEO_PI : GEO_PI - a;
    }
    *flip = FLIP_X;
    return -a;
}

C3Point GeoApply2x2(const double* m, const C3Point& v)
{
    return C3Point(m[0] * v.x + m[1] * v.y, m[2] * v.x + m[3] * v.y, v.z);
}

GeoStatus Affine3Pt(const C3Point* source, const C3Point* target, CAffine& result)
{
    for (int i = 0; i < 3; ++i)
        if (source[i].z != 0.0 || target[i].z != 0.0)
            return GEO_NOT_AVAILABLE;
    const C3Point u1 = source[1] - source[0], u2 = source[2] - source[0];
    const C3Point w1 = target[1] - target[0], w2 = target[2] - target[0];
    const double ds = u1.x * u2.y - u2.x * u1.y;
    const double dt = w1.x * w2.y - w2.x * w1.y;
    if (std::fabs(ds) < 1e-9 || std::fabs(dt) < 1e-9)
        return GEO_NOT_AVAILABLE;
    // S^-1 = [[u2y, -u2x], [-u1y, u1x]] / ds; L = T S^-1.
    const double s00 = u2.y / ds, s01 = -u2.x / ds, s10 = -u1.y / ds, s11 = u1.x / ds;
    const double a = w1.x * s00 + w2.x * s10;
    const double b = w1.x * s01 + w2.x * s11;
    const double c = w1.y * s00 + w2.y * s10;
    const double d = w1.y * s01 + w2.y * s11;
    const C3Point& s0 = source[0];
    const C3Point& t0 = target[0];
    result.SetFromScratch(a, b, c, d, t0.x - (a * s0.x + b * s0.y), t0.y - (c * s0.x + d * s0.y));
    return GEO_OK;
}

GeoStatus Orthogonal2Pt(const C3Point* source, const C3Point* target, CAffine& result)
{
    if (source[0].Equal(source[1], 1e-6) || target[0].Equal(target[1], 1e-6))
        return GEO_NOT_AVAILABLE;
    C3Point s[3] = {source[0], source[1], source[1] - source[0]};
    C3Point t[3] = {target[0], target[1], target[1] - target[0]};
    s[2].TurnLeft();
    t[2].TurnLeft();
    s[2] += s[0];
    t[2] += t[0];
    return Affine3Pt(s, t, result);
}
