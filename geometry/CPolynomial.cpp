#include "geometry/CPolynomial.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
constexpr double kSmall = 1e-6;

double RealCubeRoot(double v)
{
    const double r = std::pow(std::fabs(v), 0.3333333333333333);
    return v < 0.0 ? -r : r;
}

bool Listed(const CRealArray& list, double x)
{
    return list.Search(x, kSmall) != 0;
}

void QuadraticRoots(const double* c, CRealArray& list)
{
    if (std::fabs(c[2]) <= kSmall) {
        if (std::fabs(c[1]) > kSmall)
            list.Add(-c[0] / c[1]);
        return;
    }
    double d = c[1] * c[1] - 4.0 * c[2] * c[0];
    if (std::fabs(d) < kSmall)
        d = 0.0;
    if (d > 0.0) {
        const double s = std::sqrt(d);
        list.Add((s - c[1]) / (2.0 * c[2]));
        list.Add((-c[1] - s) / (2.0 * c[2]));
    } else if (d == 0.0) {
        list.Add(-c[1] / (2.0 * c[2]));
    }
}

void CubicRoots(const double* c, CRealArray& list)
{
    if (std::fabs(c[0]) <= kSmall) {
        QuadraticRoots(c + 1, list);
        if (!Listed(list, 0.0))
            list.Add(0.0);
        return;
    }
    const double lead = std::fabs(c[3]) <= kSmall ? 1.0 : c[3];
    const double A = c[2] / lead, B = c[1] / lead, K = c[0] / lead;
    const double p = (3.0 * B - A * A) / 3.0;
    const double q = (2.0 * A * A * A - 9.0 * A * B + 27.0 * K) / 27.0;
    const double delta = p * p * p / 27.0 + q * q / 4.0;
    const double shift = A / 3.0;
    if (delta > kSmall) {
        const double s = std::sqrt(delta);
        list.Add(RealCubeRoot(-q / 2.0 + s) + RealCubeRoot(-q / 2.0 - s) - shift);
    } else if (delta < -kSmall) {
        const double r = std::sqrt(-p / 3.0);
        const double theta = std::atan2(std::sqrt(-delta), -q / 2.0) / 3.0;
        const double root3 = std::sqrt(3.0);
        list.Add(2.0 * r * std::cos(theta) - shift);
        list.Add(-r * (std::cos(theta) + root3 * std::sin(theta)) - shift);
        list.Add(-r * (std::cos(theta) - root3 * std::sin(theta)) - shift);
    } else {
        const double m = RealCubeRoot(-q / 2.0);
        list.Add(2.0 * m - shift);
        list.Add(-m - shift);
    }
}

void QuarticRoots(const double* coefficients, CRealArray& list)
{
    if (std::fabs(coefficients[0]) <= kSmall) {
        CubicRoots(coefficients + 1, list);
        if (!Listed(list, 0.0))
            list.Add(0.0);
        return;
    }
    const double lead = std::fabs(coefficients[4]) > kSmall ? coefficients[4] : 1.0;
    const double a = coefficients[0] / lead, b = coefficients[1] / lead, c = coefficients[2] / lead,
                 d = coefficients[3] / lead;
    const double resolvent[4] = {4.0 * c * a - d * d * a - b * b, b * d - 4.0 * a, -c, 1.0};
    CRealArray cubic;
    CubicRoots(resolvent, cubic);
    if (cubic.Size() == 0)
        return;
    const double y = cubic[0];
    const double v = y + d * d / 4.0 - c;
    const double quarterD = d / 4.0;
    if (v > kSmall) {
        const double R = std::sqrt(v);
        const double D = 3.0 * d * d / 4.0 - R * R - 2.0 * c;
        const double E = (4.0 * c * d - 8.0 * b - d * d * d) / (4.0 * R);
        double d1 = D + E, e1 = D - E;
        if (std::fabs(d1) < kSmall)
            d1 = 0.0;
        if (std::fabs(e1) < kSmall)
            e1 = 0.0;
        if (d1 >= 0.0) {
            const double F = std::sqrt(d1);
            list.Add((R + F) / 2.0 - quarterD);
            list.Add((R - F) / 2.0 - quarterD);
        }
        if (e1 >= 0.0) {
            const double F = std::sqrt(e1);
            list.Add((F - R) / 2.0 - quarterD);
            list.Add(-quarterD - (F + R) / 2.0);
        }
    } else if (v >= -kSmall) {
        const double u = y * y - 4.0 * a;
        if (u < -kSmall)
            return;
        const double W = std::sqrt(std::max(u, 0.0));
        const double S = 3.0 * d * d / 4.0 - 2.0 * c;
        for (double G : {S + 2.0 * W, S - 2.0 * W}) {
            if (G < -kSmall)
                continue;
            const double H = std::sqrt(std::max(G, 0.0));
            if (H == 0.0) {
                list.Add(-quarterD);
            } else {
                list.Add(H / 2.0 - quarterD);
                list.Add(-quarterD - H / 2.0);
            }
        }
    }
}

std::unique_ptr<double[]> AllocateCoefficients(int n)
{
    return n > 0 ? std::unique_ptr<double[]>(new (std::nothrow) double[n]()) : nullptr;
}
} // namespace

CPolynomial::CPolynomial(int degree)
{
    SetDegree(degree);
}

CPolynomial::CPolynomial(double c0, double c1, double c2) : CPolynomial(2)
{
    const double c[3] = {c0, c1, c2};
    std::copy_n(c, m_nCount, m_pCoefficients.get());
}

CPolynomial::CPolynomial(double c0, double c1, double c2, double c3, double c4) : CPolynomial(4)
{
    const double c[5] = {c0, c1, c2, c3, c4};
    std::copy_n(c, m_nCount, m_pCoefficients.get());
}

CPolynomial::CPolynomial(const CPolynomial& other)
{
    *this = other;
}

CPolynomial::~CPolynomial() = default;

double CPolynomial::Value(double x) const
{
    double v = 0.0;
    for (int i = m_nCount - 1; i >= 0; --i)
        v = v * x + m_pCoefficients[i];
    return v;
}

void CPolynomial::SetDegree(int n)
{
    const int count = std::max(n + 1, 0);
    if (count < m_nCount) {
        // Lowering the degree keeps the block; the dropped coefficients become 0.
        std::fill(m_pCoefficients.get() + count, m_pCoefficients.get() + m_nCount, 0.0);
        m_nCount = count;
        return;
    }
    auto block = AllocateCoefficients(count);
    if (count > 0 && !block)
        return;
    std::copy_n(m_pCoefficients.get(), m_nCount, block.get());
    m_pCoefficients = std::move(block);
    m_nCount = count;
}

CPolynomial* CPolynomial::Derivative() const
{
    auto* d = new (std::nothrow) CPolynomial(m_nCount - 2);
    if (!d)
        return nullptr;
    for (int i = 1; i < m_nCount && i - 1 < d->m_nCount; ++i)
        d->m_pCoefficients[i - 1] = i * m_pCoefficients[i];
    return d;
}

bool CPolynomial::Roots(CRealArray& list)
{
    list.RemoveAll();
    while (m_nCount > 0 && std::fabs(m_pCoefficients[m_nCount - 1]) <= kSmall)
        --m_nCount;
    switch (Degree()) {
    case 2:
        QuadraticRoots(m_pCoefficients.get(), list);
        break;
    case 3:
        CubicRoots(m_pCoefficients.get(), list);
        break;
    case 4:
        QuarticRoots(m_pCoefficients.get(), list);
        break;
    default:
        return false;
    }
    return list.Size() > 0;
}

bool CPolynomial::SearchRoot(CRealArray& list, double p, double q) const
{
    double fp = Value(p);
    const double fq = Value(q);
    if (std::fabs(fp) <= kSmall) {
        list.Add(p);
        return true;
    }
    if (std::fabs(fq) <= kSmall) {
        list.Add(q);
        return true;
    }
    if (fp * fq > 0.0)
        return false;
    const double halvings = std::ceil((std::log(q - p) + 6.0 * std::log(10.0)) / std::log(2.0));
    if (!(halvings > 0.0))
        return false;
    const int k = static_cast<int>(std::min(halvings, 2000.0));
    double m = p;
    for (int i = 0; i < k; ++i) {
        m = (p + q) / 2.0;
        const double fm = Value(m);
        if (std::fabs(fm) <= kSmall)
            break;
        if (fp * fm < 0.0) {
            q = m;
        } else {
            p = m;
            fp = fm;
        }
    }
    list.Add(m);
    return true;
}

bool CPolynomial::RootsIn(CRealArray& list, double a, double b) const
{
    if (m_nCount <= 0)
        return false;
    if (Degree() <= 1)
        return SearchRoot(list, a, b);
    std::unique_ptr<CPolynomial> derivative(Derivative());
    if (!derivative)
        return false;
    CRealArray turns;
    derivative->RootsIn(turns, a, b);
    if (turns.Size() == 0)
        return SearchRoot(list, a, b);
    bool found = SearchRoot(list, a, turns[0]);
    for (int i = 0; i + 1 < turns.Size(); ++i)
        found = SearchRoot(list, turns[i], turns[i + 1]) || found;
    found = SearchRoot(list, turns[turns.Size() - 1], b) || found;
    return found;
}

bool CPolynomial::operator==(const CPolynomial& other) const
{
    return m_nCount == other.m_nCount &&
           std::equal(m_pCoefficients.get(), m_pCoefficients.get() + m_nCount, other.m_pCoefficients.get());
}

CPolynomial& CPolynomial::operator=(const CPolynomial& other)
{
    if (this == &other)
        return *this;
    auto block = AllocateCoefficients(other.m_nCount);
    if (other.m_nCount > 0 && !block)
        return *this;
    std::copy_n(other.m_pCoefficients.get(), other.m_nCount, block.get());
    m_pCoefficients = std::move(block);
    m_nCount = other.m_nCount;
    return *this;
}

void CPolynomial::Scale(double s)
{
    for (int i = 0; i < m_nCount; ++i)
        m_pCoefficients[i] *= s;
}

void CPolynomial::Multiply(const CPolynomial& q)
{
    if (m_nCount == 0 || q.m_nCount == 0) {
        m_pCoefficients.reset();
        m_nCount = 0;
        return;
    }
    const int count = m_nCount + q.m_nCount - 1;
    auto block = AllocateCoefficients(count);
    if (!block)
        return;
    for (int i = 0; i < m_nCount; ++i)
        for (int j = 0; j < q.m_nCount; ++j)
            block[i + j] += m_pCoefficients[i] * q.m_pCoefficients[j];
    m_pCoefficients = std::move(block);
    m_nCount = count;
}
