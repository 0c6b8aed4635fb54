#include <gtest/gtest.h>

#include <cmath>

#include "geometry/CAugmentedArray.h"
#include "geometry/CBandedArray.h"
#include "geometry/CFullSqArray.h"
#include "geometry/CPointArray.h"
#include "geometry/CRealArray.h"

namespace {
// The cyclic tridiagonal matrix of size 6: 4 on the diagonal, 1 beside it, wrapping around.
double Cyclic(int i, int j)
{
    const int d = ((j - i) % 6 + 6) % 6;
    return d == 0 ? 4.0 : (d == 1 || d == 5) ? 1.0 : 0.0;
}
} // namespace

TEST(SquareArrays, CyclicTridiagonalSolvedTwoWaysAgrees)
{
    GeoStatus status = -7;
    CFullSqArray dense(6, status);
    ASSERT_EQ(status, 0);
    CBandedArray band(5, 1, status);
    ASSERT_EQ(status, 0);
    CAugmentedArray cyclic(&band, 1, status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(cyclic.Size(), 6);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            dense.Entry(i, j) = Cyclic(i, j);
            if (Cyclic(i, j) != 0.0)
                cyclic.Entry(i, j) = Cyclic(i, j);
        }
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            ASSERT_EQ(std::as_const(cyclic).Entry(i, j), Cyclic(i, j)) << i << "," << j;

    ASSERT_EQ(dense.LUFactorNoPivot(), 0);
    ASSERT_EQ(cyclic.LUFactorNoPivot(), 0);

    CRealArray a, b;
    CPointArray pa, pb;
    for (int i = 0; i < 6; ++i) {
        a.Add(i * i - 3.0);
        pa.Add(C3Point(i, 1.0, -2.0 * i));
    }
    b = a;
    pb = pa;
    ASSERT_EQ(dense.LUSolveNoPivotR(a), 0);
    ASSERT_EQ(cyclic.LUSolveNoPivotR(b), 0);
    ASSERT_EQ(dense.LUSolveNoPivotP(pa), 0);
    ASSERT_EQ(cyclic.LUSolveNoPivotP(pb), 0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(a[i], b[i], 1e-12);
        EXPECT_TRUE(pa[i].Equal(pb[i], 1e-12));
        // and it is a solution
        double row = 0;
        for (int j = 0; j < 6; ++j)
            row += Cyclic(i, j) * std::as_const(a)[j];
        EXPECT_NEAR(row, i * i - 3.0, 1e-12);
    }
}

TEST(SquareArrays, FactoringRules)
{
    GeoStatus status = -7;
    CFullSqArray zeroFirst(2, status);
    zeroFirst.Entry(0, 1) = 1;
    zeroFirst.Entry(1, 0) = 1;
    EXPECT_EQ(zeroFirst.LUFactorNoPivot(), -1);
    EXPECT_EQ(zeroFirst.IsFactored(), 0);

    CFullSqArray m(2, status);
    m.Entry(0, 0) = 2;
    m.Entry(1, 1) = 4;
    EXPECT_EQ(std::as_const(m).Entry(3, 5), 4); // indices wrap
    ASSERT_EQ(m.LUFactorNoPivot(), 0);
    EXPECT_EQ(m.LUFactorNoPivot(), 0);
    EXPECT_EQ(m.IsFactored(), 1);
    CRealArray v;
    v.Add(2);
    v.Add(4);
    ASSERT_EQ(m.LUSolveNoPivotR(v), 0);
    EXPECT_EQ(std::as_const(v)[0], 1);
    EXPECT_EQ(std::as_const(v)[1], 1);

    // New entries after factoring: the old factors are dropped, not mixed in.
    m.Entry(1, 1) = 8;
    EXPECT_EQ(m.IsFactored(), 0);
    v[0] = 2;
    v[1] = 4;
    ASSERT_EQ(m.LUSolveNoPivotR(v), 0);
    EXPECT_EQ(std::as_const(v)[1], 0.5);

    CRealArray tooShort;
    EXPECT_EQ(m.LUSolveNoPivotR(tooShort), GEO_BAD_ARGUMENT);
}

TEST(SquareArrays, BandShape)
{
    GeoStatus status = -7;
    CBandedArray wide(5, 9, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(wide.HalfBandwidth(), 4);
    CBandedArray narrow(5, 1, status);
    EXPECT_EQ(narrow.Entry(0, 3), 0.0);
    narrow.Entry(0, 3) = 5; // the shared zero is written only by mistake ...
    EXPECT_EQ(narrow.Entry(4, 0), 0.0); // ... and reads 0 again
    EXPECT_EQ(std::as_const(narrow).Entry(0, 3), 0.0);

    // A tridiagonal system with points, at an offset.
    for (int i = 0; i < 5; ++i) {
        narrow.Entry(i, i) = 2;
        if (i > 0)
            narrow.Entry(i, i - 1) = -1;
        if (i < 4)
            narrow.Entry(i, i + 1) = -1;
    }
    CPointArray points;
    points.Add(C3Point(99, 99, 99));
    const double rhs[5] = {1, 0, 0, 0, 1}; // solution all ones
    for (double r : rhs)
        points.Add(C3Point(r, 2 * r, 0));
    ASSERT_EQ(narrow.LUSolveNoPivot(points, 1), 0);
    EXPECT_EQ(points[0], C3Point(99, 99, 99));
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(points[i].Equal(C3Point(1, 2, 0), 1e-12)) << i;
    EXPECT_EQ(narrow.LUSolveNoPivot(points, 2), GEO_BAD_ARGUMENT);

    CBandedArray copy(narrow);
    EXPECT_EQ(copy.IsFactored(), 1);
    EXPECT_EQ(copy.Entry(2, 1), -1);
}
