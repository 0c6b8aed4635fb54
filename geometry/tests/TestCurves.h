#pragma once
// Curves that exist only for the tests: they supply the evaluation primitives and nothing else, so
// everything they answer beyond that comes from the curve base.
#include <cmath>
#include <new>
#include <vector>

#include "geometry/CCache.h"
#include "geometry/CCurve.h"
#include "geometry/CExtents.h"
#include "geometry/tests/TestDerivativeCurve.h"

// A circle of radius r about c, counter-clockwise from angle 0 over one full turn.
class TestCircle : public TestDerivativeCurve {
public:
    TestCircle(const C3Point& center, double radius) : m_center(center), m_radius(radius) {}
    CCurve* Clone() const override { return new (std::nothrow) TestCircle(*this); }
    double Start() const override { return 0.0; }
    double End() const override { return GEO_TWO_PI; }
    double Period() const override { return GEO_TWO_PI; }
    using TestDerivativeCurve::Evaluate;
    GeoStatus Evaluate(double t, int n, C3Point* d) const override
    {
        const double c = std::cos(t) * m_radius;
        const double s = std::sin(t) * m_radius;
        // The derivatives of (c, s) cycle through (-s, c), (-c, -s), (s, -c).
        const C3Point cycle[4] = {C3Point(c, s, 0), C3Point(-s, c, 0), C3Point(-c, -s, 0), C3Point(s, -c, 0)};
        d[0] = m_center + cycle[0];
        for (int i = 1; i <= n; ++i)
            d[i] = cycle[i % 4];
        return GEO_OK;
    }

private:
    C3Point m_center;
    double m_radius;
};

// A straight segment from a to b with the non-uniform parameter t^2 on [0, 1]: only the base
// algorithms know it, and its speed is not constant.
class TestSquaredSegment : public TestDerivativeCurve {
public:
    TestSquaredSegment(const C3Point& a, const C3Point& b) : m_a(a), m_b(b) {}
    CCurve* Clone() const override { return new (std::nothrow) TestSquaredSegment(*this); }
    double Start() const override { return 0.0; }
    double End() const override { return 1.0; }
    double Period() const override { return 0.0; }
    using TestDerivativeCurve::Evaluate;
    GeoStatus Evaluate(double t, int n, C3Point* d) const override
    {
        const C3Point v = m_b - m_a;
        d[0] = m_a + v * (t * t);
        if (n > 0)
            d[1] = v * (2.0 * t);
        if (n > 1)
            d[2] = v * 2.0;
        for (int i = 3; i <= n; ++i)
            d[i] = C3Point();
        return GEO_OK;
    }
    GeoStatus Evaluate(double t, C3Point& point) const override
    {
        point = m_a + (m_b - m_a) * (t * t);
        return GEO_OK;
    }

private:
    C3Point m_a;
    C3Point m_b;
};

// An open circular arc over [a, b] (angles), run counter-clockwise, or clockwise after Reverse.
// Unlike the circle it takes a new domain, so it can be restricted and chained.
class TestArc : public TestDerivativeCurve {
public:
    TestArc(const C3Point& center, double radius, double a, double b)
        : m_center(center), m_radius(radius), m_start(a), m_end(b)
    {
    }
    CCurve* Clone() const override { return new (std::nothrow) TestArc(*this); }
    double Start() const override { return m_start; }
    double End() const override { return m_end; }
    double Period() const override { return 0.0; }
    using TestDerivativeCurve::Evaluate;
    GeoStatus Evaluate(double t, int n, C3Point* d) const override
    {
        const double angle = m_sense * t;
        const double c = std::cos(angle) * m_radius;
        const double s = std::sin(angle) * m_radius;
        const C3Point cycle[4] = {C3Point(c, s, 0), C3Point(-s, c, 0), C3Point(-c, -s, 0), C3Point(s, -c, 0)};
        d[0] = m_center + cycle[0];
        double factor = 1.0;
        for (int i = 1; i <= n; ++i) {
            factor *= m_sense;
            d[i] = cycle[i % 4] * factor;
        }
        return GEO_OK;
    }
    GeoStatus UpdateExtents(int, int, CExtents& box, CAffine*) override
    {
        box.Update(m_center - C3Point(m_radius, m_radius, 0));
        box.Update(m_center + C3Point(m_radius, m_radius, 0));
        return GEO_OK;
    }
    GeoStatus SetDomain(double a, double b) override
    {
        m_start = a;
        m_end = b;
        return GEO_OK;
    }
    GeoStatus Reverse() override
    {
        // The same points run the other way: angle(t') = -sense * t' with t' = -t.
        m_sense = -m_sense;
        const double a = m_start;
        m_start = -m_end;
        m_end = -a;
        return GEO_OK;
    }

private:
    C3Point m_center;
    double m_radius;
    double m_start;
    double m_end;
    double m_sense = 1.0;
};

// A linearisation sink that keeps what it is given.
class TestPointSink : public CCache {
public:
    using CCache::Accept;
    GeoStatus Accept(const C3Point& p, double t) override
    {
        points.push_back(p);
        params.push_back(t);
        return GEO_OK;
    }
    int Started() override { return !points.empty(); }
    std::vector<C3Point> points;
    std::vector<double> params;
};
