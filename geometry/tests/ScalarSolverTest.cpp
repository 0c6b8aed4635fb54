#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/CLinearFunction.h"
#include "geometry/CPolynomial.h"
#include "geometry/ScalarSolvers.h"

namespace {
std::vector<double> Values(const CRealArray& a)
{
    std::vector<double> v;
    for (int i = 0; i < a.Size(); ++i)
        v.push_back(a[i]);
    return v;
}

// f(t) = t^2 + offset on a domain, optionally periodic.
class Parabola : public CRealFunction {
public:
    Parabola(double start, double end, double offset, double period = 0.0)
        : m_offset(offset), m_period(period)
    {
        m_start = start;
        m_end = end;
    }
    CRealFunction* Clone() const override { return new Parabola(*this); }
    double Period() override { return m_period; }
    GeoStatus Evaluate(double t, double& value, double& derivative) override
    {
        ++calls;
        value = t * t + m_offset;
        derivative = 2 * t;
        return GEO_OK;
    }
    int calls = 0;

private:
    double m_offset;
    double m_period;
};
} // namespace

TEST(SolveQuadratic, Table)
{
    struct Case {
        double a, b, c;
        GeoStatus status;
        double r1, r2;
    } cases[] = {
        {1, -3, 8, 0, 2, 4},         // x^2 - 6x + 8
        {0, 1, -4, 0, 2, 2},         // 2x - 4
        {1, 0, 1, GEO_NO_RESULT, 0, 0},
        {1, 0, 0, 0, 0, 0},          // x^2 = 0: the double root, not NaN
        {2, 0, 0, 0, 0, 0},
        {0, 0, 0, GEO_NO_RESULT, 0, 0}, // every x solves it: no single answer
        {0, 0, 5, GEO_NO_RESULT, 0, 0},
        {1, 0, -4, 0, -2, 2},
        {1, 1, 1, 0, -1, -1},        // (x + 1)^2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
        double r1 = 99, r2 = 99;
        EXPECT_EQ(SolveQuadratic(c.a, c.b, c.c, r1, r2), c.status);
        if (c.status == 0) {
            EXPECT_FALSE(std::isnan(r1) || std::isnan(r2));
            EXPECT_NEAR(std::min(r1, r2), c.r1, 1e-12);
            EXPECT_NEAR(std::max(r1, r2), c.r2, 1e-12);
        }
    }
    double r1 = 0, r2 = 0;
    ASSERT_EQ(SolveQuadratic(1, -3, 8, r1, r2), 0);
    EXPECT_EQ(r2, 4);
    EXPECT_EQ(r1, 2);
}

TEST(SolveTrigEquation, Table)
{
    struct Case {
        double a, b, c;
        GeoStatus status;
        int n;
        double t1, t2;
    } cases[] = {
        {1, 0, 0, 0, 2, -M_PI / 2, M_PI / 2},
        {1, 0, -1, 0, 1, 0, 0},
        {1, 0, 1, 0, 1, GEO_PI, 0},
        {1, 0, 2, 0, 0, 0, 0},
        {0, 0, 1, GEO_NOT_AVAILABLE, 0, 0, 0},
        {0, 2, -1, 0, 2, M_PI / 2 - M_PI / 3, M_PI / 2 + M_PI / 3}, // sin t = 1/2
        {3, 4, -5, 0, 1, std::atan2(4, 3), 0},
        {1, 0, -1.0000000005, 0, 1, 0, 0}, // within the tolerance of the touching case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
        int n = -1;
        double t1 = 99, t2 = 99;
        EXPECT_EQ(SolveTrigEquation1(c.a, c.b, c.c, n, t1, t2), c.status);
        EXPECT_EQ(n, c.n);
        if (n >= 1) {
            EXPECT_NEAR(t1, c.t1, 1e-12);
        }
        if (n == 2) {
            EXPECT_NEAR(t2, c.t2, 1e-12);
            EXPECT_NEAR(c.a * std::cos(t1) + c.b * std::sin(t1) + c.c, 0.0, 1e-12);
            EXPECT_NEAR(c.a * std::cos(t2) + c.b * std::sin(t2) + c.c, 0.0, 1e-12);
        }
    }
}

TEST(LinearFunction, EvaluatesAndClones)
{
    CLinearFunction f(0, 10, 5, 25);
    double value = 0, derivative = 0;
    EXPECT_EQ(f.Evaluate(5, value, derivative), 0);
    EXPECT_EQ(value, 15);
    EXPECT_EQ(derivative, 2);
    std::unique_ptr<CRealFunction> clone(f.Clone());
    EXPECT_EQ(clone->Evaluate(5, value), 0);
    EXPECT_EQ(value, 15);
    EXPECT_EQ(clone->Start(), 0);
    EXPECT_EQ(clone->End(), 10);

    CLinearFunction flat(3, 3, 7, 9);
    EXPECT_EQ(flat.Evaluate(3, value), GEO_NOT_AVAILABLE);
    EXPECT_EQ(value, 7);

    CLinearFunction unit;
    EXPECT_EQ(unit.NewtonRaphson(0.7, value), 0);
    EXPECT_NEAR(value, 0.0, 1e-15);
    CLinearFunction shifted(0, 10, -5, 15);
    EXPECT_EQ(shifted.NewtonRaphson(9, value), 0);
    EXPECT_NEAR(value, 2.5, 1e-12);
}

TEST(NewtonRaphson, ConvergesOrGivesUp)
{
    Parabola root(0, 3, -2);
    double x = 0;
    EXPECT_EQ(root.NewtonRaphson(3, x), 0);
    EXPECT_NEAR(x, std::sqrt(2.0), 1e-9);

    // No root, not periodic: the iterate leaves through the same end twice and stops.
    Parabola none(1, 3, 1);
    EXPECT_EQ(none.NewtonRaphson(2, x), GEO_NO_RESULT);
    EXPECT_EQ(x, 0); // one Newton step beyond the last evaluation, at the lower end
    EXPECT_EQ(none.calls, 2);

    // Periodic domain: an iterate far outside comes back in one step.
    Parabola periodic(0, 1, 5, 1e-300);
    int below = 0, above = 0;
    double far = -1e300;
    EXPECT_EQ(periodic.Clip(far, below, above), 0);
    Parabola wrapped(0, 10, 0, 10);
    double y = 25;
    EXPECT_EQ(wrapped.Clip(y, below, above), 0);
    EXPECT_NEAR(y, 5, 1e-12);
    y = -3;
    EXPECT_EQ(wrapped.Clip(y, below, above), 0);
    EXPECT_NEAR(y, 7, 1e-12);
}

TEST(Polynomial, RootsByDegree)
{
    struct Case {
        const char* what;
        CPolynomial p;
        std::vector<double> roots; // sorted
    } cases[] = {
        {"x^2 - 4", CPolynomial(-4, 0, 1), {-2, 2}},
        {"x^4 - 5x^2 + 4", CPolynomial(4, 0, -5, 0, 1), {-2, -1, 1, 2}},
        {"x^3 + x", CPolynomial(0, 1, 0, 1, 0), {0}},
        {"x^2 + 1", CPolynomial(1, 0, 1), {}},
        {"(x - 1)^2", CPolynomial(1, -2, 1), {1}},
        {"x^3 - 6x^2 + 11x - 6", CPolynomial(-6, 11, -6, 1, 0), {1, 2, 3}},
        {"x^3 - 1", CPolynomial(-1, 0, 0, 1, 0), {1}},
        {"x^4 - 1", CPolynomial(-1, 0, 0, 0, 1), {-1, 1}},
        {"the zero polynomial", CPolynomial(0, 0, 0, 0, 0), {}},
        {"x^4 + 1", CPolynomial(1, 0, 0, 0, 1), {}},
        {"x^4 - 2x^3", CPolynomial(0, 0, 0, -2, 1), {0, 0, 2}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRealArray list;
        list.Add(123); // emptied first
        const bool any = c.p.Roots(list);
        EXPECT_EQ(any, !c.roots.empty());
        std::vector<double> found = Values(list);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end(),
                                [](double a, double b) { return std::fabs(a - b) < 1e-6; }),
                    found.end());
        std::vector<double> expected = c.roots;
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        ASSERT_EQ(found.size(), expected.size());
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR(found[i], expected[i], 1e-6);
    }
    // The quadratic lists its roots in the stated order.
    CRealArray list;
    CPolynomial(-4, 0, 1).Roots(list);
    EXPECT_EQ(Values(list), (std::vector<double>{2, -2}));
    CPolynomial quartic(4, 0, -5, 0, 1);
    quartic.Roots(list);
    EXPECT_EQ(list.Size(), 4);
    for (int i = 0; i < list.Size(); ++i)
        EXPECT_NEAR(quartic.Value(list[i]), 0.0, 1e-9);
}

TEST(Polynomial, RootsInAnInterval)
{
    const CPolynomial quartic(4, 0, -5, 0, 1);
    CRealArray list;
    EXPECT_TRUE(quartic.RootsIn(list, -3, 3));
    std::vector<double> found = Values(list);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end(), [](double a, double b) { return std::fabs(a - b) < 1e-5; }),
                found.end());
    const std::vector<double> expected{-2, -1, 1, 2};
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_NEAR(found[i], expected[i], 1e-6);

    CRealArray some;
    EXPECT_TRUE(quartic.RootsIn(some, 0.5, 1.5));
    ASSERT_GE(some.Size(), 1);
    EXPECT_NEAR(some[0], 1.0, 1e-6);
    CRealArray none;
    EXPECT_FALSE(CPolynomial(1, 0, 1).RootsIn(none, -5, 5));
}

TEST(Polynomial, Algebra)
{
    CPolynomial p(-1, 1, 0); // x - 1 with a zero quadratic term
    CPolynomial q(1, 1, 0);
    p.Multiply(q);
    EXPECT_EQ(p.Degree(), 4);
    EXPECT_EQ(p.Value(3), 8);
    std::unique_ptr<CPolynomial> d(p.Derivative());
    EXPECT_EQ(d->Degree(), 3);
    EXPECT_EQ(d->Value(3), 6);
    p.SetDegree(2);
    EXPECT_EQ(p.Degree(), 2);
    EXPECT_TRUE(p == CPolynomial(-1, 0, 1));
    p.SetDegree(3);
    EXPECT_EQ(p.Value(2), 3);
    p.Scale(2);
    EXPECT_EQ(p.Value(2), 6);
    CPolynomial copy;
    copy = p;
    EXPECT_TRUE(copy == p);
    copy.Multiply(CPolynomial(-1));
    EXPECT_EQ(copy.Degree(), -1);
    EXPECT_EQ(copy.Value(5), 0);
    EXPECT_TRUE(copy != p);
}
