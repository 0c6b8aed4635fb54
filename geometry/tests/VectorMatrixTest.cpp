#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "geometry/C3Matrix.h"
#include "geometry/C3Vector.h"
#include "geometry/CMatrix.h"
#include "geometry/CVector.h"

namespace {
CVector Vec(std::initializer_list<double> values)
{
    CVector v;
    for (double x : values)
        v.Add(x);
    return v;
}

std::vector<double> Values(const CVector& v)
{
    std::vector<double> out;
    for (int i = 0; i < v.Size(); ++i)
        out.push_back(v[i]);
    return out;
}

CMatrix Mat(int rows, int cols, std::initializer_list<double> values)
{
    CMatrix m(rows, cols);
    int k = 0;
    for (double v : values) {
        m(k / cols, k % cols) = v;
        ++k;
    }
    return m;
}
} // namespace

TEST(Vector, Arithmetic)
{
    const CVector a = Vec({1, 2, 3}), b = Vec({4, 5, 6});
    EXPECT_EQ(Values(a + b), (std::vector<double>{5, 7, 9}));
    EXPECT_EQ(Values(b - a), (std::vector<double>{3, 3, 3}));
    EXPECT_EQ(Values(2.0 * a), (std::vector<double>{2, 4, 6}));
    EXPECT_EQ(Values(b / 2.0), (std::vector<double>{2, 2.5, 3}));
    EXPECT_EQ(a * b, 32.0);
    EXPECT_TRUE(a == Vec({1, 2, 3}));
    EXPECT_TRUE(a != Vec({1, 2}));
    CVector n = Vec({3, 4});
    EXPECT_EQ(n.MagnitudeNormalize(), 5.0);
    EXPECT_EQ(Values(n), (std::vector<double>{0.6, 0.8}));
    CVector tiny = Vec({1e-7, 0});
    tiny.Normalized();
    EXPECT_EQ(Values(tiny), (std::vector<double>{1e-7, 0})); // below 1e-6: left alone
    EXPECT_EQ(Values(Vec({2, 3}).ProjectTo(Vec({5, 0}))), (std::vector<double>{2, 0}));
    EXPECT_EQ(Values(CVector(3, 1.5)), (std::vector<double>{1.5, 1.5, 1.5}));
}

// A shorter second operand is never read past its end.
TEST(Vector, ShorterOperandChangesNothing)
{
    const CVector a = Vec({1, 2, 3}), shorter = Vec({4, 5});
    EXPECT_EQ(Values(a + shorter), Values(a));
    EXPECT_EQ(Values(a - shorter), Values(a));
    EXPECT_EQ(a * shorter, 0.0);
    EXPECT_EQ(shorter * a, 14.0); // a longer second operand is read over this vector's count
}

TEST(Vector, ResamplingAndMerging)
{
    CVector out;
    Vec({0, 10, 20, 30, 40}).Subset(3, out);
    EXPECT_EQ(Values(out), (std::vector<double>{0, 20, 40}));
    Vec({0, 10}).Subset(3, out);
    EXPECT_EQ(Values(out), (std::vector<double>{0, 10}));
    Vec({0, 10, 20, 30}).Subset(3, out);
    EXPECT_EQ(Values(out), (std::vector<double>{0, 15, 30}));

    CVector merged = Vec({0, 1, 2});
    merged.Insert(Vec({0.5, 1.5, 3}));
    EXPECT_EQ(Values(merged), (std::vector<double>{0, 0.5, 1, 1.5, 2}));

    CVector coarse = Vec({0, 10});
    Vec({1, 4, 6, 7, 12}).RefineSubset(coarse);
    EXPECT_EQ(Values(coarse), (std::vector<double>{0, 4, 10})); // 4 and 6 tie: the earliest

    // Values far from the knots are added; values within tol snap onto their neighbours.
    CVector knots = Vec({0, 10, 20});
    knots.Combine(Vec({0.0000001, 5, 19.9999999}), 1e-6);
    EXPECT_EQ(Values(knots), (std::vector<double>{0, 5, 10, 20}));
    CVector snapped = Vec({0, 10, 20});
    snapped.Combine(Vec({3, 9.9999995, 15}), 1e-6);
    ASSERT_EQ(snapped.Size(), 5);
    EXPECT_NEAR(std::as_const(snapped)[2], 9.99999975, 1e-12);

    CVector uniform;
    EXPECT_EQ(Values(uniform.LinearUniform(5)), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    CVector shifted = Vec({1, 2, 3, 4, 5});
    EXPECT_EQ(Values(shifted.ShiftLeftFrom(2, 2)), (std::vector<double>{1, 4, 5}));
    EXPECT_EQ(Vec({5, 1, 3, 1}).FindSmallestComponent(0), 1);
    EXPECT_EQ(Vec({5, 1, 3, 1}).FindSmallestComponent(3), 3);
}

TEST(Vector, ThreeDimensional)
{
    const C3Vector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    EXPECT_EQ((x ^ y).AsPoint(), C3Point(0, 0, 1));
    EXPECT_NEAR(x.GetAngleTo(C3Vector(0, -1, 0), z), GEO_TWO_PI - M_PI / 2, 1e-12);
    EXPECT_NEAR(x.GetAngleTo(y, z), M_PI / 2, 1e-12);
    EXPECT_EQ(x.IsPerpendicularTo(y), 1);
    EXPECT_EQ(x.IsParallelTo(x.Negate()), 1);
    EXPECT_NEAR(C3Vector(3, 4, 0).GetDistanceTo(x), 4.0, 1e-12);
    C3Vector turned = x;
    turned.RotatedBy(M_PI / 2, z);
    EXPECT_TRUE(turned.AsPoint().Equal(C3Point(0, 1, 0), 1e-12));
    C3Vector n(1, 2, 3);
    -n;
    EXPECT_EQ(n.AsPoint(), C3Point(-1, -2, -3));
    EXPECT_EQ(C3Point(1, 1, 1) + x, C3Point(2, 1, 1));
    EXPECT_EQ(x - C3Point(1, 1, 1), C3Point(0, -1, -1));

    // Built and destroyed as a plain array, as code outside the library does.
    CRealArray* raw = new C3Vector(1, 2, 3);
    delete raw;
}

TEST(Matrix, DeterminantCofactorAndProducts)
{
    const CMatrix m = Mat(3, 3, {2, -1, 0, 1, 3, 2, 0, 5, -4});
    const C3Point r0(2, -1, 0), r1(1, 3, 2), r2(0, 5, -4);
    EXPECT_NEAR(m.Determinant(), Determinant(r0, r1, r2), 1e-12);
    const CMatrix c = m.Cofactor(1, 2);
    EXPECT_TRUE(c == Mat(2, 2, {2, -1, 0, 5}));
    EXPECT_EQ(Values(m.Row(2)), (std::vector<double>{0, 5, -4}));
    EXPECT_EQ(Values(m.Column(1)), (std::vector<double>{-1, 3, 5}));
    EXPECT_EQ(Values(m * Vec({1, 1, 1})), (std::vector<double>{1, 6, 1}));
    EXPECT_EQ(Values(Vec({1, 1, 1}) * m), (std::vector<double>{3, 7, -2}));

    CMatrix i3(3, 3);
    i3.Identity();
    EXPECT_TRUE(m * i3 == m);
    CMatrix t = Mat(2, 3, {1, 2, 3, 4, 5, 6});
    t.Transpose();
    EXPECT_EQ(t.RowNumber(), 3);
    EXPECT_TRUE(t == Mat(3, 2, {1, 4, 2, 5, 3, 6}));
    EXPECT_TRUE(Mat(2, 3, {1, 2, 3, 4, 5, 6}) * t == Mat(2, 2, {14, 32, 32, 77}));

    // Large matrices are not expanded by cofactors (that grows factorially).
    CMatrix big(9, 9, 0.0);
    for (int i = 0; i < 9; ++i)
        big(i, i) = i + 1.0;
    big(0, 8) = 3.0;
    EXPECT_NEAR(big.Determinant(), 362880.0, 1e-6);

    C3Matrix rotation;
    rotation = Mat(3, 3, {0, -1, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_EQ(rotation * C3Point(1, 0, 0), C3Point(0, 1, 0));
    EXPECT_EQ(C3Point(1, 0, 0) * rotation, C3Point(0, -1, 0));
    EXPECT_EQ((rotation * C3Vector(0, 1, 0)).AsPoint(), C3Point(-1, 0, 0));
}

TEST(Matrix, InverseReportsSingularMatrices)
{
    CMatrix inverse;
    ASSERT_EQ(Mat(2, 2, {2, 0, 0, 4}).Inverse(inverse), 0);
    EXPECT_TRUE(inverse == Mat(2, 2, {0.5, 0, 0, 0.25}));

    const CMatrix m = Mat(3, 3, {2, -1, 0, 1, 3, 2, 0, 5, -4});
    ASSERT_EQ(m.Inverse(inverse), 0);
    CMatrix product = m * inverse;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(product(i, j), i == j ? 1.0 : 0.0, 1e-12);

    CMatrix big(6, 6, 0.0);
    for (int i = 0; i < 6; ++i) {
        big(i, i) = 4.0;
        big(i, (i + 1) % 6) = 1.0;
    }
    ASSERT_EQ(big.Inverse(inverse), 0);
    product = big * inverse;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_NEAR(product(i, j), i == j ? 1.0 : 0.0, 1e-12);

    CMatrix kept = Mat(1, 1, {42});
    EXPECT_EQ(Mat(2, 2, {1e-7, 0, 0, 1}).Inverse(kept), GEO_DEGENERATE);
    EXPECT_EQ(Mat(3, 3, {1, 2, 3, 2, 4, 6, 0, 1, 0}).Inverse(kept), GEO_DEGENERATE);
    EXPECT_EQ(Mat(2, 3, {1, 2, 3, 4, 5, 6}).Inverse(kept), GEO_BAD_ARGUMENT);
    EXPECT_TRUE(kept == Mat(1, 1, {42}));
}

TEST(Matrix, AssignmentAndArithmetic)
{
    CMatrix a = Mat(2, 2, {1, 2, 3, 4});
    CMatrix b;
    b = a;
    b(0, 0) = 9;
    EXPECT_EQ(a(0, 0), 1);
    b = CMatrix();
    EXPECT_EQ(b.RowNumber(), 0);
    EXPECT_TRUE(a + a == a * 2.0);
    EXPECT_TRUE(a - a == CMatrix(2, 2, 0.0));
    std::unique_ptr<CMatrix> clone(a.Clone());
    EXPECT_TRUE(*clone == a);
    a = a;
    EXPECT_EQ(a(1, 1), 4);
}

// Shapes that do not fit read nothing past either operand: the matrix stays as it was and a
// vector product is empty.
TEST(Matrix, MismatchedShapesChangeNothing)
{
    const CMatrix small = Mat(1, 2, {5, 6});
    const CMatrix square = Mat(2, 2, {1, 2, 3, 4});
    const CMatrix column = Mat(3, 1, {7, 8, 9});
    for (const CMatrix* other : {&small, &column}) {
        CMatrix a = square;
        a += *other;
        EXPECT_TRUE(a == square);
        a -= *other;
        EXPECT_TRUE(a == square);
        a *= column;
        EXPECT_TRUE(a == square);
        EXPECT_TRUE(square + *other == square);
    }
    CVector three(3, 1.0);
    EXPECT_EQ((square * three).Size(), 0);
    EXPECT_EQ((three * square).Size(), 0);
    CMatrix huge(1 << 16, 1 << 16); // the element count overflows int
    EXPECT_EQ(huge.RowNumber(), 0);
    EXPECT_EQ(huge.ColumnNumber(), 0);
    CVector two(2, 1.0);
    EXPECT_EQ((square * two).Size(), 2);
    EXPECT_EQ((two * square).Size(), 2);
}
