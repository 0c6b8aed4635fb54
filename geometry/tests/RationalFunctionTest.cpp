#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/CMappedCurve.h"
#include "geometry/CNURBS.h"
#include "geometry/CRationalFunction.h"
#include "geometry/tests/TestNurbs.h"

using namespace nurbs_testing;

TEST(RationalFunction, InterpolatesValuesAndSlopes)
{
    // Slopes equal to the chords' give the identity.
    GeoStatus status = -99;
    CRationalFunction identity(Reals({0, 1}), Reals({0, 1}), Reals({1, 1}), status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_EQ(identity.Start(), 0.0);
    EXPECT_EQ(identity.End(), 1.0);
    double value = 0.0;
    double slope = 0.0;
    ASSERT_EQ(identity.Evaluate(0.25, value, slope), GEO_OK);
    EXPECT_NEAR(value, 0.25, 1e-15);
    EXPECT_NEAR(slope, 1.0, 1e-15);

    struct Row {
        const char* name;
        std::vector<double> t, y, d;
    };
    const Row rows[] = {
        {"three nodes", {0, 1, 3}, {0, 2, 3}, {2, 1, 0.5}},
        {"decreasing values", {-1, 0, 2, 2.5}, {5, 4, 1, 0.5}, {-0.5, -2, -1, -3}},
        {"steep and flat", {0, 0.1, 5}, {0, 10, 10.5}, {200, 0.01, 0.2}},
    };
    for (const Row& row : rows) {
        CRationalFunction f(Reals(row.t), Reals(row.y), Reals(row.d), status);
        ASSERT_EQ(status, GEO_OK) << row.name;
        const double sign = row.d[0] > 0 ? 1.0 : -1.0;
        for (size_t i = 0; i < row.t.size(); ++i) {
            ASSERT_EQ(f.Evaluate(row.t[i], value, slope), GEO_OK);
            EXPECT_NEAR(value, row.y[i], 1e-12) << row.name << " node " << i;
            EXPECT_NEAR(slope, row.d[i], 1e-9 * std::fabs(row.d[i]) + 1e-12) << row.name << " node " << i;
        }
        // Monotone between the nodes, its slope keeping the sign.
        double previous = row.y[0];
        for (int k = 1; k <= 400; ++k) {
            const double t = row.t.front() + (row.t.back() - row.t.front()) * k / 400;
            ASSERT_EQ(f.Evaluate(t, value, slope), GEO_OK);
            EXPECT_GE(sign * (value - previous), -1e-12) << row.name << " at " << t;
            EXPECT_GT(sign * slope, 0.0) << row.name << " at " << t;
            previous = value;
        }
        // Outside the domain the value is held at the end.
        double end = 0.0;
        ASSERT_EQ(f.Evaluate(row.t.back() + 3.0, end), GEO_OK);
        EXPECT_NEAR(end, row.y.back(), 1e-12) << row.name;
        ASSERT_EQ(f.Evaluate(row.t.front() - 3.0, end), GEO_OK);
        EXPECT_NEAR(end, row.y.front(), 1e-12) << row.name;
        // Copies own their spline.
        std::unique_ptr<CRealFunction> clone(f.Clone());
        ASSERT_TRUE(clone);
        CRationalFunction assigned;
        assigned = f;
        double a = 0.0, b = 0.0, c = 0.0;
        const double middle = (row.t.front() + row.t.back()) / 2;
        f.Evaluate(middle, a);
        clone->Evaluate(middle, b);
        assigned.Evaluate(middle, c);
        EXPECT_EQ(a, b);
        EXPECT_EQ(a, c);
        EXPECT_NE(static_cast<CRationalFunction*>(clone.get())->Curve(), f.Curve());
    }
}

TEST(RationalFunction, RefusesBadDataAndIsThenNeverEvaluated)
{
    struct Row {
        const char* name;
        std::vector<double> t, y, d;
    };
    const Row rows[] = {
        {"a single node", {0}, {0}, {1}},
        {"fewer values than nodes", {0, 1, 2}, {0, 1}, {1, 1, 1}},
        {"fewer slopes than nodes", {0, 1, 2}, {0, 1, 2}, {1, 1}},
        {"slopes of opposite signs", {0, 1, 2}, {0, 1, 2}, {1, -1, 1}},
        {"a flat first slope", {0, 1}, {0, 1}, {0, 1}},
        {"a decreasing parameter", {0, 2, 1}, {0, 1, 2}, {1, 1, 1}},
        {"a value against the slopes", {0, 1, 2}, {0, 1, 0.5}, {1, 1, 1}},
        {"a value that does not move", {0, 1, 2}, {0, 1, 1}, {1, 1, 1}},
        {"not a number", {0, NAN, 2}, {0, 1, 2}, {1, 1, 1}},
    };
    for (const Row& row : rows) {
        GeoStatus status = GEO_OK;
        CRationalFunction f(Reals(row.t), Reals(row.y), Reals(row.d), status);
        EXPECT_EQ(status, GEO_BAD_ARGUMENT) << row.name;
        EXPECT_EQ(f.Curve(), nullptr) << row.name;
        double value = 7.0;
        double slope = 7.0;
        EXPECT_EQ(f.Evaluate(0.5, value), GEO_NOT_AVAILABLE) << row.name;
        EXPECT_EQ(f.Evaluate(0.5, value, slope), GEO_NOT_AVAILABLE) << row.name;
        EXPECT_EQ(value, 7.0);
        std::unique_ptr<CRealFunction> clone(f.Clone());
        ASSERT_TRUE(clone);
        EXPECT_EQ(clone->Evaluate(0.5, value), GEO_NOT_AVAILABLE);
    }
    // Slopes that fall by many orders of magnitude leave denominators below 1e-9: evaluation
    // there reports the library's status for a vanishing denominator.
    GeoStatus status = GEO_OK;
    CRationalFunction f(Reals({0, 1, 2}), Reals({0, 1, 2}), Reals({1, 1e20, 1e40}), status);
    ASSERT_EQ(status, GEO_OK);
    double value = 0.0;
    double slope = 0.0;
    EXPECT_EQ(f.Evaluate(2.0, value), GEO_DEGENERATE);
    EXPECT_EQ(f.Evaluate(2.0, value, slope), GEO_DEGENERATE);
    EXPECT_EQ(f.Evaluate(0.0, value), GEO_OK);
}

TEST(RationalFunction, ArcLengthCopiesOfSplines)
{
    struct Row {
        const char* name;
        std::unique_ptr<CNURBS> curve;
        double a;
        double b;
        double tolerance;
    };
    std::vector<Row> rows;
    // p nodes a span: the map meets arc length at the nodes and follows it between them.
    rows.push_back({"rational circle", RationalCircle(C3Point(1, 2, 0), 3.0), 0.1, 0.9, 2e-4});
    rows.push_back({"cubic polynomial", PolynomialSpline({0, 0, 0, 0, 0.5, 1, 1, 1.5}), 0.0, 2.0, 1e-4});
    for (Row& row : rows) {
        CCurve* raw = nullptr;
        ASSERT_EQ(row.curve->ArcLengthCopy(row.a, row.b, raw), GEO_OK) << row.name;
        std::unique_ptr<CCurve> copy(raw);
        double length = 0.0;
        ASSERT_EQ(row.curve->GetLength(row.a, row.b, length), GEO_OK);
        EXPECT_EQ(copy->Start(), 0.0);
        EXPECT_NEAR(copy->End(), length, 1e-9 * length) << row.name;
        EXPECT_LT(Distance(At(*copy, 0.0), At(*row.curve, row.a)), 1e-12) << row.name;
        EXPECT_LT(Distance(At(*copy, copy->End()), At(*row.curve, row.b)), 1e-9) << row.name;
        // The point at arc length s lies s along the curve.
        CRealFunction* map = static_cast<CMappedCurve*>(copy.get())->GetMap();
        for (double share : {0.13, 0.5, 0.77}) {
            double u = 0.0;
            ASSERT_EQ(map->Evaluate(share * length, u), GEO_OK);
            double along = 0.0;
            ASSERT_EQ(row.curve->GetLength(row.a, u, along), GEO_OK);
            EXPECT_NEAR(along, share * length, row.tolerance * length) << row.name << " " << share;
        }
    }
    // A polygon's nodes are its knots: there the map gives the knot at the length of the legs
    // before it (between them it bends, as the speed jumps at a corner).
    auto polygon = MakeSpline(1, {0, 0, 1, 3}, {{0, 0, 0}, {3, 4, 0}, {3, 10, 0}});
    CCurve* rawPolygon = nullptr;
    ASSERT_EQ(polygon->ArcLengthCopy(0.5, 3.0, rawPolygon), GEO_OK);
    std::unique_ptr<CCurve> byLength(rawPolygon);
    EXPECT_NEAR(byLength->End(), 8.5, 1e-12);
    for (const auto& [s, knot] : {std::pair{0.0, 0.5}, std::pair{2.5, 1.0}, std::pair{8.5, 3.0}}) {
        double u = 0.0;
        ASSERT_EQ(static_cast<CMappedCurve*>(byLength.get())->GetMap()->Evaluate(s, u), GEO_OK);
        EXPECT_NEAR(u, knot, 1e-12) << s;
    }

    // The copy keeps its own spline.
    auto circle = RationalCircle(C3Point(), 1.0);
    CCurve* raw = nullptr;
    ASSERT_EQ(circle->ArcLengthCopy(0.0, 0.5, raw), GEO_OK);
    std::unique_ptr<CCurve> copy(raw);
    const C3Point middle = At(*copy, copy->End() / 2);
    circle.reset();
    EXPECT_LT(Distance(At(*copy, copy->End() / 2), middle), 1e-15);
}
