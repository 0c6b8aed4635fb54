#include "core/model/ZPPoint.h"
#include "core/model/ZPRect.h"
#include "core/model/ZPSize.h"

#include <gtest/gtest.h>

namespace {

// Compares members exactly, unlike the tolerant operator==.
void ExpectRect(const ZPRect& r, double l, double t, double rt, double b)
{
    EXPECT_DOUBLE_EQ(r.left, l);
    EXPECT_DOUBLE_EQ(r.top, t);
    EXPECT_DOUBLE_EQ(r.right, rt);
    EXPECT_DOUBLE_EQ(r.bottom, b);
}

} // namespace

TEST(PlaneTypes, ComparisonsUseTheTolerance)
{
    const ZPPoint p(1, 2);
    EXPECT_TRUE(p == ZPPoint(1 + 5e-11, 2));
    EXPECT_FALSE(p != ZPPoint(1 + 5e-11, 2));
    EXPECT_FALSE(p == ZPPoint(1 + 2e-10, 2));
    EXPECT_TRUE(p != ZPPoint(1, 2 - 2e-10));

    EXPECT_TRUE(ZPSize(3, 4) == ZPSize(3, 4 + 5e-11));
    EXPECT_TRUE(ZPSize(3, 4) != ZPSize(3 + 2e-10, 4));

    const ZPRect r(0, 10, 10, 0);
    EXPECT_TRUE(r == ZPRect(5e-11, 10, 10 - 5e-11, 0));
    EXPECT_FALSE(r != ZPRect(5e-11, 10, 10 - 5e-11, 0));
    EXPECT_TRUE(r != ZPRect(0, 10, 10, 2e-10));
    EXPECT_FALSE(r == ZPRect(0, 10, 10, 2e-10));
}

TEST(PlaneTypes, PointAndSizeArithmetic)
{
    ZPPoint p(1, 2);
    EXPECT_EQ(p + ZPPoint(3, 4), ZPPoint(4, 6));
    const ZPSize d = ZPPoint(5, 7) - p;
    EXPECT_EQ(d, ZPSize(4, 5));
    EXPECT_EQ(p + ZPSize(1, 1), ZPPoint(2, 3));
    EXPECT_EQ(p - ZPSize(1, 1), ZPPoint(0, 1));
    EXPECT_EQ(-p, ZPPoint(-1, -2));
    EXPECT_EQ(ZPPoint(ZPSize(8, 9)), ZPPoint(8, 9));
    p.Offset(1, 1);
    p += ZPSize(1, 0);
    p -= ZPPoint(0, 1);
    EXPECT_EQ(p, ZPPoint(3, 2));

    EXPECT_EQ(ZPSize(1, 2) + ZPPoint(10, 20), ZPPoint(11, 22));
    EXPECT_EQ(ZPSize(1, 2) - ZPPoint(10, 20), ZPPoint(-9, -18));
    EXPECT_EQ(ZPSize(1, 2) * 3, ZPSize(3, 6));
    EXPECT_EQ(-ZPSize(1, 2), ZPSize(-1, -2));
    const ZPRect r(0, 10, 10, 0);
    ExpectRect(ZPSize(1, 2) + &r, 1, 12, 11, 2);
    ExpectRect(ZPSize(1, 2) - &r, -1, 8, 9, -2);
}

TEST(PlaneTypes, SizeBinaryOperatorsLeaveTheirOperandsAlone)
{
    ZPSize a(1, 2);
    const ZPSize b(10, 20);
    EXPECT_EQ(a + b, ZPSize(11, 22));
    EXPECT_EQ(a - b, ZPSize(-9, -18));
    EXPECT_EQ(a, ZPSize(1, 2));
    a += b;
    EXPECT_EQ(a, ZPSize(11, 22));
    a -= b;
    a *= 2;
    EXPECT_EQ(a, ZPSize(2, 4));
}

TEST(PlaneTypes, RectangleShape)
{
    const ZPRect fromCorner(ZPPoint(10, 10), ZPSize(-4, -6));
    ExpectRect(fromCorner, 6, 10, 10, 4);

    ZPRect r(10, 0, 0, 5);
    EXPECT_DOUBLE_EQ(r.Width(), 10);
    EXPECT_DOUBLE_EQ(r.Height(), 5);
    EXPECT_EQ(r.Size(), ZPSize(-10, 5));
    EXPECT_EQ(r.CenterPoint(), ZPPoint(5, 2.5));
    r.NormalizeRect();
    ExpectRect(r, 0, 5, 10, 0);

    r.SetRect(ZPPoint(1, 6), ZPPoint(9, 0));
    EXPECT_EQ(r.TopLeft(), ZPPoint(1, 6));
    EXPECT_EQ(r.BottomRight(), ZPPoint(9, 0));
    ExpectRect(r, 1, 6, 9, 0);

    EXPECT_TRUE(ZPRect(5, 5, 5 + 5e-11, 5).IsRectEmpty());
    EXPECT_FALSE(ZPRect(5, 5, 5, 6).IsRectEmpty());
    EXPECT_FALSE(ZPRect(5, 5, 5, 5).IsRectNull());
    EXPECT_TRUE(ZPRect(5e-11, 0, -5e-11, 0).IsRectNull());
    r.SetRectEmpty();
    EXPECT_TRUE(r.IsRectNull());

    ZPRect moved = ZPRect(0, 10, 10, 0) + ZPPoint(1, 2);
    ExpectRect(moved, 1, 12, 11, 2);
    moved -= ZPSize(1, 2);
    ExpectRect(moved, 0, 10, 10, 0);
}

TEST(PlaneTypes, PointInRectangleIncludesEdges)
{
    const ZPRect r(0, 10, 10, 0);
    struct Case {
        ZPPoint p;
        int inside;
    };
    const Case cases[] = {{{0, 0}, 1}, {{10, 10}, 1}, {{5, 5}, 1}, {{5, 11}, 0}, {{-1e-9, 5}, 0}, {{5, -1}, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(r.PtInRect(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(PlaneTypes, InflateAndDeflateRefuseToTurnInsideOut)
{
    struct Case {
        const char* what;
        ZPRect start;
        bool inflate;
        double dx, dy;
        int result;
        ZPRect end;
    };
    const Case cases[] = {
        {"shrink more than half the width", {0, 2, 4, 0}, true, -3, 0, 0, {0, 2, 4, 0}},
        {"shrink exactly half the width", {0, 2, 4, 0}, true, -2, 0, 1, {2, 2, 2, 0}},
        {"grow a normalised rectangle", {0, 2, 4, 0}, true, 1, 1, 1, {-1, 3, 5, -1}},
        {"grow a flipped rectangle", {4, 0, 0, 2}, true, 1, 1, 1, {5, -1, -1, 3}},
        {"deflate more than half the height", {0, 2, 4, 0}, false, 0, 1.5, 0, {0, 2, 4, 0}},
        {"deflate", {0, 2, 4, 0}, false, 1, 0.5, 1, {1, 1.5, 3, 0.5}},
        {"deflate a flipped rectangle", {4, 0, 0, 2}, false, 1, 0.5, 1, {3, 0.5, 1, 1.5}},
    };
    for (const Case& c : cases) {
        ZPRect r = c.start;
        const int result = c.inflate ? r.InflateRect(ZPSize(c.dx, c.dy)) : r.DeflateRect(c.dx, c.dy);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(r, c.end) << c.what;
    }
}

TEST(PlaneTypes, MarginsGrowAndShrinkTheLowTopOrientation)
{
    // Margins rectangles work on rectangles whose top is the lower y.
    ZPRect r(0, 0, 10, 8);
    EXPECT_EQ(r.InflateRect(1, 2, 3, 4), 1);
    ExpectRect(r, -1, -2, 13, 12);
    EXPECT_EQ(r.DeflateRect(1, 2, 3, 4), 1);
    ExpectRect(r, 0, 0, 10, 8);

    const ZPRect tooWide(6, 0, 5, 0);
    EXPECT_EQ(r.DeflateRect(&tooWide), 0);
    ExpectRect(r, 0, 0, 10, 8);
    ExpectRect(r - &tooWide, 0, 0, 10, 8);

    const ZPRect flipAll(-6, 0, -5, 0); // left - right = -10 > -11
    EXPECT_EQ(r.InflateRect(&flipAll), 0);
    ExpectRect(r + &flipAll, 0, 0, 10, 8);

    const ZPRect margins(1, 1, 1, 1);
    r += &margins;
    ExpectRect(r, -1, -1, 11, 9);
    r -= &margins;
    ExpectRect(r, 0, 0, 10, 8);
    ExpectRect(r + &margins, -1, -1, 11, 9);
}

TEST(PlaneTypes, IntersectionAndUnion)
{
    const ZPRect a(0, 10, 10, 0), b(5, 20, 20, 5), touching(10, 10, 20, 0);
    ZPRect r;
    EXPECT_EQ(r.IntersectRect(&a, &b), 1);
    ExpectRect(r, 5, 5, 10, 10);
    EXPECT_EQ(r.IntersectRect(&a, &touching), 0);
    ExpectRect(r, 10, 0, 10, 10);
    ExpectRect(a & b, 5, 5, 10, 10);
    ZPRect inPlace = a;
    inPlace &= b;
    ExpectRect(inPlace, 5, 5, 10, 10);

    EXPECT_EQ(r.UnionRect(&a, &b), 1);
    ExpectRect(r, 0, 0, 20, 20);
    ExpectRect(a | b, 0, 0, 20, 20);

    ZPRect unchanged = a;
    unchanged |= ZPRect();
    ExpectRect(unchanged, 0, 10, 10, 0);
    ZPRect fromNull;
    fromNull |= b;
    ExpectRect(fromNull, 5, 5, 20, 20);
    ZPRect grown = a;
    grown |= b;
    ExpectRect(grown, 0, 0, 20, 20);
}

TEST(PlaneTypes, SubtractTakesOffOneWholeSide)
{
    const ZPRect source(0, 10, 10, 0);
    struct Case {
        const char* what;
        ZPRect cut;
        int result;
        ZPRect end;
    };
    const ZPRect marker(-7, -7, -7, -7);
    const Case cases[] = {
        {"lower strip", {-1, 4, 11, -1}, 1, {0, 4, 10, 10}},
        {"right strip", {6, 11, 11, -1}, 1, {0, 0, 6, 10}},
        {"upper strip", {-1, 11, 11, 7}, 1, {0, 0, 10, 7}},
        {"left strip", {-1, 11, 3, -1}, 1, {3, 0, 10, 10}},
        {"one corner", {-1, 2, 2, -1}, 1, {0, 10, 10, 0}},
        {"no corner", {2, 8, 8, 2}, 1, {0, 10, 10, 0}},
        {"whole source", {-1, 11, 11, -1}, 0, marker},
    };
    for (const Case& c : cases) {
        ZPRect r = marker;
        EXPECT_EQ(r.SubtractRect(&source, &c.cut), c.result) << c.what;
        EXPECT_EQ(r, c.end) << c.what;
    }
    // A source given flipped is taken with its extents in order.
    const ZPRect flipped(10, 0, 0, 10), lower(-1, 4, 11, -1);
    ZPRect r;
    EXPECT_EQ(r.SubtractRect(&flipped, &lower), 1);
    ExpectRect(r, 0, 4, 10, 10);
    // Source and result may be the same rectangle.
    ZPRect self = source;
    EXPECT_EQ(self.SubtractRect(&self, &lower), 1);
    ExpectRect(self, 0, 4, 10, 10);
}

TEST(PlaneTypes, SegmentMeetsRectangle)
{
    const ZPRect r(0, 10, 10, 0);
    struct Case {
        ZPPoint p, q;
        int meets;
    };
    const Case cases[] = {
        {{-5, 5}, {15, 5}, 1},   // horizontal, across
        {{-5, 20}, {-1, 30}, 0}, // both left
        {{5, 5}, {50, 50}, 1},   // one end inside
        {{5, -5}, {5, 15}, 1},   // vertical, across
        {{-5, 5}, {5, 20}, 0},   // past the upper left corner
        {{-5, 0}, {5, 10}, 1},   // through the left side
        {{2, -5}, {8, 15}, 1},   // through bottom and top
        {{11, -1}, {20, 5}, 0},  // both right
        {{-1, 12}, {12, -1}, 1}, // diagonal through two sides
        {{5, 20}, {20, 5}, 0},   // diagonal missing the upper right corner
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.IntersectWithLine(c.p, c.q), c.meets)
            << "(" << c.p.x << "," << c.p.y << ")-(" << c.q.x << "," << c.q.y << ")";
}
