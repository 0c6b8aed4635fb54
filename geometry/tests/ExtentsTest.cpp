#include <gtest/gtest.h>

#include "geometry/CAffine.h"
#include "geometry/CExtents.h"

TEST(Extents, EmptyAndGrowing)
{
    CExtents empty;
    EXPECT_EQ(empty.Contain(C3Point(), 1), 0);
    EXPECT_EQ(empty.Contain(CExtents(0, 1, 0, 1, 0, 1), 1), 0);
    CExtents box;
    box.Update(C3Point(1, 2, 3));
    EXPECT_EQ(box.MinX(), 1);
    EXPECT_EQ(box.MaxX(), 1);
    EXPECT_EQ(box.MinZ(), 3);
    EXPECT_EQ(box.Contain(C3Point(1, 2, 3), 1), 0); // on the boundary
    box.Update(C3Point(-1, 5, 3));
    EXPECT_EQ(box.Contain(C3Point(0, 3, 3), 1), 1);
    EXPECT_EQ(box.Contain(C3Point(0, 3, 3), 0), 0); // flat in z: nothing strictly inside

    CExtents merged(0, 10, 0, 5, 0, 0);
    EXPECT_EQ(merged.MaxX(), 10);
    EXPECT_EQ(merged.MinY(), 0);
    merged.Update(CExtents());
    EXPECT_EQ(merged.MaxX(), 10);
    merged.Update(box);
    EXPECT_EQ(merged.MinX(), -1);
    EXPECT_EQ(merged.MaxZ(), 3);

    CExtents inflated(0, 10, 0, 5, 0, 0);
    inflated.Inflate(1);
    const double expected[6] = {-1, 11, -1, 6, -1, 1};
    const double actual[6] = {inflated.MinX(), inflated.MaxX(), inflated.MinY(),
                              inflated.MaxY(), inflated.MinZ(), inflated.MaxZ()};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(actual[i], expected[i]);

    CAffine move;
    move.SetMove(C3Point(100, 0, 0));
    CExtents moved;
    moved.Update(C3Point(1, 1, 1), &move);
    EXPECT_EQ(moved.MinX(), 101);
}

TEST(Extents, ContainAndOverlap)
{
    const CExtents a(0, 1, 0, 1, 0, 1);
    EXPECT_EQ(a.Contain(a, 0), 1);
    EXPECT_EQ(a.Contain(CExtents(0, 1, 0, 1, 0, 2), 1), 1);
    EXPECT_EQ(a.Contain(CExtents(0, 1, 0, 1, 0, 2), 0), 0);

    struct Case {
        CExtents b;
        int flag, overlap;
    } cases[] = {
        {CExtents(1 + 5e-7, 2, 0, 1, 0, 1), 1, 1},
        {CExtents(1 + 2e-6, 2, 0, 1, 0, 1), 1, 0},
        {CExtents(-2, -5e-7, 0, 1, 0, 1), 1, 1},
        {CExtents(0, 1, 0, 1, 5, 6), 1, 1}, // apart only in z
        {CExtents(0, 1, 0, 1, 5, 6), 0, 0},
        {CExtents(0, 1, 1 + 2e-6, 3, 0, 1), 1, 0},
        {CExtents(0.2, 0.3, 0.2, 0.3, 0.2, 0.3), 0, 1},
        {CExtents(), 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.Overlap(c.b, c.flag), c.overlap);
        EXPECT_EQ(c.b.Overlap(a, c.flag), c.overlap);
    }
}

TEST(Extents, MinMaxAlongDirection)
{
    double low = 0, high = 0;
    CExtents(0, 10, 0, 5, 0, 0).GetMinMax(C3Point(1, -1, 0), low, high);
    EXPECT_EQ(low, -5);
    EXPECT_EQ(high, 10);
}

TEST(Extents, PointInRotatedBox)
{
    const C3Point corners[3] = {{10, 0, 0}, {0, 0, 0}, {0, 5, 0}};
    struct Case {
        C3Point p;
        PointBoxPosition position;
    } cases[] = {
        {{5, 2, 0}, POINT_INSIDE},   {{5, 0, 0}, POINT_ON_EDGE},      {{0, 0, 0}, POINT_AT_CORNER},
        {{10.005, 5, 0}, POINT_AT_CORNER}, {{11, 2, 0}, POINT_OUTSIDE}, {{5, -0.02, 0}, POINT_OUTSIDE},
        {{5, 5.009, 0}, POINT_ON_EDGE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPointIn2DBox(c.p, corners, 0.01), c.position) << c.p.x << "," << c.p.y;

    // Degenerate boxes: a point, and a segment (measured across along its left normal).
    const C3Point point[3] = {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}};
    EXPECT_EQ(IsPointIn2DBox(C3Point(1.001, 1, 0), point, 0.01), POINT_AT_CORNER);
    EXPECT_EQ(IsPointIn2DBox(C3Point(2, 1, 0), point, 0.01), POINT_OUTSIDE);
    const C3Point segment[3] = {{1, 1, 0}, {1, 1, 0}, {1, 11, 0}};
    EXPECT_EQ(IsPointIn2DBox(C3Point(1, 5, 0), segment, 0.01), POINT_ON_EDGE);
    EXPECT_EQ(IsPointIn2DBox(C3Point(1.5, 5, 0), segment, 0.01), POINT_OUTSIDE);
}
