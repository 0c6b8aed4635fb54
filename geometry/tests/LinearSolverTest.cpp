#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/CLinSolver.h"
#include "geometry/CProjective.h"
#include "geometry/PointSetFits.h"

namespace {
// Builds a solver from rows of coefficients followed by the right-hand side.
CLinSolver Make(const std::vector<std::vector<double>>& rows, const std::vector<double>& start = {})
{
    CLinSolver s;
    const short m = static_cast<short>(rows.size());
    const short n = static_cast<short>(rows[0].size() - 1);
    EXPECT_EQ(s.Construct(m, n), 0);
    for (short i = 0; i < m; ++i) {
        for (short j = 0; j < n; ++j)
            EXPECT_EQ(s.put_Entry(i, j, rows[i][j]), 0);
        EXPECT_EQ(s.put_RightHandSide(i, rows[i][n]), 0);
    }
    for (short j = 0; j < static_cast<short>(start.size()); ++j)
        s.put_Variable(j, start[j]);
    return s;
}

std::vector<double> Unknowns(const CLinSolver& s)
{
    short n = 0;
    s.get_ColumnCount(&n);
    std::vector<double> v(n);
    for (short j = 0; j < n; ++j)
        s.get_Variable(j, &v[j]);
    return v;
}

short Count(GeoStatus (CLinSolver::*get)(short*) const, const CLinSolver& s)
{
    short c = -1;
    (s.*get)(&c);
    return c;
}
} // namespace

TEST(LinSolver, SquareSystem)
{
    CLinSolver s = Make({{1, 1, 3}, {1, -1, 1}});
    ASSERT_EQ(s.Factor(), 0);
    ASSERT_EQ(s.Solve(), 0);
    const std::vector<double> x = Unknowns(s);
    EXPECT_NEAR(x[0], 2, 1e-12);
    EXPECT_NEAR(x[1], 1, 1e-12);
    EXPECT_EQ(Count(&CLinSolver::get_GoodRowCount, s), 2);
    EXPECT_EQ(Count(&CLinSolver::get_RedundantCount, s), 0);
}

TEST(LinSolver, DependentEquations)
{
    for (bool agree : {true, false}) {
        SCOPED_TRACE(agree);
        CLinSolver s = Make({{1, 1, 3}, {1, -1, 1}, {2, 0, agree ? 4.0 : 5.0}});
        ASSERT_EQ(s.Factor(), 0);
        EXPECT_EQ(Count(&CLinSolver::get_GoodRowCount, s), 2);
        ASSERT_EQ(s.Solve(), 0);
        EXPECT_EQ(Count(&CLinSolver::get_GoodRowCount, s), agree ? 3 : 2);
        short row = -1;
        if (agree) {
            EXPECT_EQ(s.get_Redundant(0, &row), -1);
        } else {
            EXPECT_EQ(s.get_Redundant(0, &row), 0);
            EXPECT_EQ(row, 2);
        }
    }
}

TEST(LinSolver, LeastNormChange)
{
    struct Case {
        double x0, y0, x, y;
    } cases[] = {{0, 0, 1, 1}, {2, 2, 1, 1}, {3, 1, 2, 0}};
    for (const Case& c : cases) {
        CLinSolver s = Make({{1, 1, 2}}, {c.x0, c.y0});
        ASSERT_EQ(s.Factor(), 0);
        ASSERT_EQ(s.Solve(), 0);
        const std::vector<double> v = Unknowns(s);
        EXPECT_NEAR(v[0], c.x, 1e-12);
        EXPECT_NEAR(v[1], c.y, 1e-12);
    }
    // Two equations in four unknowns.
    CLinSolver wide = Make({{1, 2, 0, 1, 4}, {0, 1, 1, -1, 1}});
    ASSERT_EQ(wide.Factor(), 0);
    ASSERT_EQ(wide.Solve(), 0);
    const std::vector<double> v = Unknowns(wide);
    EXPECT_NEAR(v[0] + 2 * v[1] + v[3], 4, 1e-12);
    EXPECT_NEAR(v[1] + v[2] - v[3], 1, 1e-12);
}

TEST(LinSolver, UnconstrainedUnknownKeepsItsValue)
{
    CLinSolver s = Make({{1, 0, 1, 3}, {1, 0, -1, 1}}, {0, 7, 0});
    ASSERT_EQ(s.Factor(), 0);
    short flag = -1;
    s.get_Relevant(1, &flag);
    EXPECT_EQ(flag, 0);
    s.get_Relevant(0, &flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(Count(&CLinSolver::get_RelevantCount, s), 2);
    ASSERT_EQ(s.Solve(), 0);
    const std::vector<double> v = Unknowns(s);
    EXPECT_NEAR(v[0], 2, 1e-12);
    EXPECT_EQ(v[1], 7);
    EXPECT_NEAR(v[2], 1, 1e-12);
}

TEST(LinSolver, RefusesBadCallsAndStaleFactors)
{
    CLinSolver s;
    EXPECT_EQ(s.Construct(101, 3), -1);
    EXPECT_EQ(s.Construct(3, -1), -1);
    ASSERT_EQ(s.Construct(2, 2), 0);
    EXPECT_EQ(s.put_Entry(-1, 0, 1), -1);
    EXPECT_EQ(s.put_Entry(0, 2, 1), -1);
    EXPECT_EQ(s.put_RightHandSide(2, 1), -1);
    EXPECT_EQ(s.Solve(), -1); // not factored

    CLinSolver t = Make({{1, 1, 3}, {1, -1, 1}});
    ASSERT_EQ(t.Factor(), 0);
    t.put_Entry(1, 1, 1); // the factors no longer describe the matrix
    EXPECT_EQ(t.Solve(), -1);
    ASSERT_EQ(t.Factor(), 0); // x + y = 3, x + y = 1: dependent
    ASSERT_EQ(t.Solve(), 0);
    EXPECT_EQ(Count(&CLinSolver::get_RedundantCount, t), 1);

    CLinSolver copy(t);
    EXPECT_EQ(Unknowns(copy), Unknowns(t));
}

TEST(PointSetFits, OrthogonalAndAffine)
{
    const C3Point from[4] = {{1, 0, 0}, {0, 1, 0}, {2, 3, 0}, {-1, 4, 0}};
    C3Point to[4];
    for (int i = 0; i < 4; ++i)
        to[i] = C3Point(-2 * from[i].y, 2 * from[i].x, 0); // turned 90 degrees, scaled by 2
    CAffine fit;
    double rms = -1;
    GeoStatus status = -7;
    OrthogonalNPt(4, from, to, fit, &rms, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(fit.Entry(0, 0), 0, 1e-12);
    EXPECT_NEAR(fit.Entry(1, 0), 2, 1e-12);
    EXPECT_NEAR(rms, 0, 1e-12);

    const C3Point target[3] = {{5, 1, 0}, {2, 2, 0}, {7, -3, 0}};
    AffineNPt(3, from, target, fit, &rms, status);
    ASSERT_EQ(status, 0);
    for (int i = 0; i < 3; ++i) {
        C3Point q;
        fit.ApplyToPoint(from[i], q);
        EXPECT_TRUE(q.Equal(target[i], 1e-9));
    }
    EXPECT_NEAR(rms, 0, 1e-9);

    CAffine untouched;
    double kept = 42;
    AffineNPt(0, from, target, untouched, &kept, status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(kept, 42);
}

TEST(Projective, FourPointFitAndInfinity)
{
    const C3Point source[4] = {{1, 1, 0}, {3, 1, 0}, {3, 2, 0}, {1, 2, 0}};
    const C3Point target[4] = {{0, 0, 0}, {10, 0, 0}, {8, 5, 0}, {2, 5, 0}};
    CProjective h;
    GeoStatus status = -7;
    Projective4Pt(source, target, h, status);
    ASSERT_EQ(status, 0);
    for (int i = 0; i < 4; ++i) {
        C3Point q;
        GeoStatus s = -7;
        h.ApplyToPoint(source[i], q, s);
        EXPECT_EQ(s, 0);
        EXPECT_TRUE(q.Equal(target[i], 1e-9)) << i;
    }

    CProjective line;
    line.Entry(2, 0) = 1;
    line.Entry(2, 1) = 1;
    line.Entry(2, 2) = -2; // W vanishes on x + y = 2
    C3Point q(9, 9, 9);
    GeoStatus s = 0;
    line.ApplyToPoint(C3Point(1, 1, 5), q, s);
    EXPECT_EQ(s, -1);
    EXPECT_EQ(q, C3Point(9, 9, 9));
    line.ApplyToPoint(C3Point(3, 1, 5), q, s);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(q, C3Point(1.5, 0.5, 0));

    const C3Point collapsed[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    CProjective kept = h;
    Projective4Pt(collapsed, target, kept, status);
    EXPECT_EQ(status, -1);
}
