/*
 * Pins down how control point arrays treat indices outside their range, empty arrays, planarity
 * and projection, and how points convert to control vertices and back. The index tests use points
 * that carry their original index in x, so the order after an edit can be read off directly.
 * Results returned as raw pointers are put into unique_ptr at once, since the caller has to delete
 * them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geometry/C3Vector.h"
#include "geometry/CControlPoints.h"
#include "geometry/CControlVertices.h"
#include "geometry/CMatrix.h"
#include "geometry/CPlane.h"
#include "geometry/CRealArray.h"

namespace {
CControlPoints Points(const std::vector<C3Point>& points)
{
    CControlPoints array;
    for (const C3Point& p : points)
        array.Add(p);
    return array;
}

// P0 ... P(n - 1) with Pi = (i, 10 i, 0): each point tells its index.
CControlPoints Numbered(int n)
{
    CControlPoints array;
    for (int i = 0; i < n; ++i)
        array.Add(C3Point(i, 10 * i, 0));
    return array;
}

// Reads through the base class operator[] so that the wrapping operator under test plays no part
// in checking the result. A zero point shows up as 0, just like P0.
std::vector<int> Indices(const CControlPoints& array)
{
    std::vector<int> v;
    for (int i = 0; i < array.Size(); ++i)
        v.push_back(static_cast<int>(array.CPointArray::operator[](i).x));
    return v;
}
} // namespace

TEST(ControlPoints, IndicesWrap)
{
    const CControlPoints five = Numbered(5);
    EXPECT_EQ(five[-1].x, 4);
    EXPECT_EQ(five[7].x, 2);
    // One step of 5 is not enough here: -11 + 15 = 4.
    EXPECT_EQ(five[-11].x, 4);
    EXPECT_EQ(five.IndexInRange(12), 2);

    CControlPoints six = Numbered(6);
    six.Remove(4, 3); // 4 and 5, then 0 at the front
    EXPECT_EQ(Indices(six), (std::vector<int>{1, 2, 3}));

    CControlPoints rotated = Numbered(5);
    ASSERT_EQ(rotated.StartAt(2), GEO_OK);
    EXPECT_EQ(Indices(rotated), (std::vector<int>{2, 3, 4, 0, 1}));
    // Acts on the array already rotated to 2 3 4 0 1: -1 wraps to position 4, which holds P1, so
    // P1 comes first.
    ASSERT_EQ(rotated.StartAt(-1), GEO_OK);
    EXPECT_EQ(Indices(rotated), (std::vector<int>{1, 2, 3, 4, 0}));

    CControlPoints edited = Numbered(3);
    // Replaces the last point, giving 0 1 9, before the insertion at 4 - 3 = 1.
    edited.Set(-1, C3Point(9, 90, 0));
    ASSERT_EQ(edited.Insert(C3Point(7, 70, 0), 4), GEO_OK); // before the wrapped index 1
    EXPECT_EQ(Indices(edited), (std::vector<int>{0, 7, 1, 9}));
    // With four points -1 is position 3, so two zero points open up before the 9 and not after it.
    ASSERT_EQ(edited.MakeRoom(-1, 2), GEO_OK);
    EXPECT_EQ(Indices(edited), (std::vector<int>{0, 7, 1, 0, 0, 9}));
}

TEST(ControlPoints, AnEmptyArrayEndsAtOnce)
{
    // An empty array has no index to wrap into: nothing loops, nothing is read or written.
    CControlPoints empty;
    EXPECT_EQ(empty.IndexInRange(5), -1);
    EXPECT_EQ(empty.IndexInRange(-5), -1);
    EXPECT_EQ(empty[-3].x, 0.0);
    empty[2] = C3Point(1, 2, 3); // a scratch point that belongs to no element
    // The earlier write is not kept: the next access reads zero again.
    EXPECT_EQ(empty[2].x, 0.0);
    empty.Set(1, C3Point(1, 1, 1));
    empty.Remove(-4, 2);
    // StartAt reports the missing index through its status, while Set and Remove above simply
    // leave the array empty.
    EXPECT_EQ(empty.StartAt(3), GEO_BAD_ARGUMENT);
    EXPECT_EQ(empty.Size(), 0);
    EXPECT_EQ(empty.DistanceSum(), 0.0);
    EXPECT_EQ(empty.IsPlanar(), 1);
    // Inserting puts the point first, wherever it was asked for.
    ASSERT_EQ(empty.Insert(C3Point(4, 40, 0), -7), GEO_OK);
    EXPECT_EQ(Indices(empty), (std::vector<int>{4}));
}

TEST(ControlPoints, Planarity)
{
    struct Row {
        const char* name;
        std::vector<C3Point> points;
        int planar;
    };
    // The lifts of 2e-5 and 5e-7 bracket the tolerance from both sides. Sets that fix no single
    // plane, such as a line or one repeated spot, count as planar. The tilted set satisfies z = x
    // + y.
    const Row rows[] = {
        {"four on z = 1", {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 2, 1}}, 1},
        {"fourth lifted off", {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1 + 2e-5}}, 0},
        {"fourth lifted within the tolerance", {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1 + 5e-7}}, 1},
        // The first three are collinear: their plane is not the plane of the set.
        {"first three collinear, set not planar", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0},
        {"first three collinear, set planar", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {3, 5, 0}}, 1},
        {"first points repeated", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}}, 0},
        {"all on one line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {-3, -3, -3}}, 1},
        {"one spot", {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, 1},
        {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 0, 5}}, 1},
        {"tilted plane", {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 2}, {2, 3, 5}}, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Points(row.points).IsPlanar(), row.planar) << row.name;
}

TEST(ControlPoints, DistanceSumAndProjection)
{
    // The legs are 5 and 12; the way back to the first point, 13 long, is not counted.
    EXPECT_DOUBLE_EQ(Points({{0, 0, 0}, {3, 4, 0}, {3, 4, 12}}).DistanceSum(), 17.0);
    EXPECT_EQ(Points({{1, 1, 1}}).DistanceSum(), 0.0);

    const CControlPoints points = Points({{1, 2, 3}, {-4, 5, 6}});
    // With true the result is in the plane's own coordinates: for the ZX plane z comes first and x
    // second, so (1, 2, 3) becomes (3, 1, 0).
    std::unique_ptr<CControlPoints> zx(points.ProjectTo(CPlane(PLANE_ZX), nullptr, true));
    ASSERT_NE(zx, nullptr);
    EXPECT_EQ((*zx)[0].x, 3.0);
    EXPECT_EQ((*zx)[0].y, 1.0);
    EXPECT_EQ((*zx)[0].z, 0.0);
    // With false the points stay in space coordinates and only x, the distance from the plane,
    // becomes zero.
    std::unique_ptr<CControlPoints> yz(points.ProjectTo(CPlane(PLANE_YZ), nullptr, false));
    ASSERT_NE(yz, nullptr);
    EXPECT_EQ((*yz)[1].x, 0.0);
    EXPECT_EQ((*yz)[1].y, 5.0);
    EXPECT_EQ((*yz)[1].z, 6.0);
    // The direction points towards negative z, yet the point above the plane still reaches it:
    // projection follows the line both ways.
    const C3Vector down(0, 0, -1);
    std::unique_ptr<CControlPoints> along(points.ProjectTo(CPlane(), &down, false));
    ASSERT_NE(along, nullptr);
    EXPECT_EQ((*along)[1].x, -4.0);
    EXPECT_EQ((*along)[1].z, 0.0);
    // A direction in the plane projects nothing.
    const C3Vector sideways(1, 0, 0);
    EXPECT_EQ(points.ProjectTo(CPlane(), &sideways, false), nullptr);
}

TEST(ControlPoints, VerticesRoundTripAndCombine)
{
    const CControlPoints points = Points({{2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    CRealArray weights;
    weights.Add(1.0);
    weights.Add(0.5);
    weights.Add(1.0);
    GeoStatus status = GEO_OK;
    CControlVertices rational(points, &weights, status);
    ASSERT_EQ(status, GEO_OK);
    ASSERT_EQ(rational.Size(), 3);
    // Weights add a fourth component, stored last, so index 3 below is the weight.
    EXPECT_EQ(rational.Dimension(), 4);
    EXPECT_EQ(rational[1][3], 0.5);
    std::unique_ptr<CControlPoints> back(rational.Points());
    std::unique_ptr<CRealArray> backWeights(rational.Weights());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(backWeights, nullptr);
    // The point comes back with its y of 2, unaffected by its weight of 0.5.
    EXPECT_EQ((*back)[1].y, 2.0);
    EXPECT_EQ((*backWeights)[1], 0.5);

    CControlVertices plain(points, nullptr, status);
    ASSERT_EQ(status, GEO_OK);
    EXPECT_EQ(plain.Dimension(), 3);
    // Without stored weights, Weights still returns an array, filled with ones.
    std::unique_ptr<CRealArray> ones(plain.Weights());
    EXPECT_EQ((*ones)[2], 1.0);

    // Joining at a shared point: the midpoint of the two ends.
    CControlVertices tail(Points({{0, 2.2, 0}, {-2, 2, 0}}), nullptr, status);
    // False copies, which leaves plain intact for the product below; true, used for taken, moves
    // the vertices out and leaves joined empty.
    CControlVertices joined(plain, false, status);
    ASSERT_EQ(joined.Append(tail, true), GEO_OK);
    // 3 + 2 vertices less the shared one. The ends at y = 2 and y = 2.2 merge into 2.1.
    ASSERT_EQ(joined.Size(), 4);
    EXPECT_DOUBLE_EQ(joined[2][1], 2.1);
    EXPECT_EQ(joined[3][0], -2.0);
    CControlVertices taken(joined, true, status);
    EXPECT_EQ(taken.Size(), 4);
    EXPECT_EQ(joined.Size(), 0);

    // Row r of the matrix: first index, then coefficients of the vertices from there on.
    CMatrix matrix(2, 3);
    matrix(0, 0) = 0;
    matrix(0, 1) = 0.5;
    matrix(0, 2) = 0.5;
    matrix(1, 0) = 2; // wraps past the end to vertex 0
    matrix(1, 1) = 0.25;
    matrix(1, 2) = 0.75;
    std::unique_ptr<CControlVertices> product(plain.Product(matrix));
    ASSERT_NE(product, nullptr);
    // Row 0 starts at vertex 0: 0.5 * 0 + 0.5 * 2 = 1 in y.
    EXPECT_DOUBLE_EQ((*product)[0][1], 1.0);
    // Row 1 takes vertex 2 with x = 0, then wraps to vertex 0 with x = 2, giving 1.5.
    EXPECT_DOUBLE_EQ((*product)[1][0], 0.25 * 0 + 0.75 * 2);
    CControlVertices empty;
    // With no vertices there is nothing to wrap into, so the result is null and not an empty
    // object.
    EXPECT_EQ(empty.Product(matrix), nullptr);
    EXPECT_EQ(empty.Points(), nullptr);
}
