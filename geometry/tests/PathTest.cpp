#include <gtest/gtest.h>

#include "geometry/CLine.h"
#include "geometry/CPath.h"

namespace {
CPath* Square(double gap)
{
    auto* path = new CPath;
    const C3Point c[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    for (int i = 0; i < 4; ++i)
        path->Add(new CLine(c[i], i == 3 ? c[0] + C3Point(gap, 0, 0) : c[i + 1]), 1);
    return path;
}
} // namespace

TEST(Path, WrapUpClosesWhenTheEndsMeet)
{
    struct Case {
        double gap;
        int closed;
    } const cases[] = {{0.0, 1}, {5e-7, 1}, {2e-6, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<CPath> path(Square(c.gap));
        ASSERT_EQ(path->WrapUp(), 0);
        EXPECT_EQ(path->Closed(), c.closed) << c.gap;
        EXPECT_EQ(path->GetStartTrim(), 0.0);
        EXPECT_EQ(path->GetEndTrim(), 1.0);
    }
    CPath empty;
    EXPECT_EQ(empty.WrapUp(), 14);
    C3Point a, b;
    EXPECT_EQ(empty.EndPoints(a, b), -1);
}

TEST(Path, PropertiesReadBackAsSet)
{
    CPath path;
    EXPECT_TRUE(path.Fillable());
    EXPECT_TRUE(path.ShowBorder());
    EXPECT_FALSE(path.Hidden());
    EXPECT_TRUE(path.Snappable());
    path.SetHidden(1);
    path.SetFillable(0);
    path.SetSnappable(0);
    path.SetShowBorder(0);
    EXPECT_TRUE(path.Hidden());
    EXPECT_FALSE(path.Fillable());
    EXPECT_FALSE(path.Snappable());
    EXPECT_FALSE(path.ShowBorder());
    EXPECT_FALSE(path.HasGaps());
    path.Add(new CLine(C3Point(0, 0, 0), C3Point(1, 0, 0)), 0);
    EXPECT_TRUE(path.HasGaps());
}

TEST(Path, CopyLengthAndReverse)
{
    std::unique_ptr<CPath> path(Square(0.0));
    GeoStatus status = -1;
    CPath copy(*path, status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(copy.Size(), 4);
    EXPECT_NE(copy.Curve(0), path->Curve(0));
    double length = 0.0;
    ASSERT_EQ(copy.Length(length), 0);
    EXPECT_DOUBLE_EQ(length, 40.0);
    EXPECT_EQ(copy.Complexity(), 4);
    ASSERT_EQ(copy.Reverse(), 0);
    C3Point start, end;
    ASSERT_EQ(copy.EndPoints(start, end), 0);
    EXPECT_EQ(start, C3Point(0, 0, 0));
    EXPECT_EQ(end, C3Point(0, 0, 0));
    C3Point second;
    copy.Curve(0)->GetEndPoint(second);
    EXPECT_EQ(second, C3Point(0, 10, 0));
    CExtents box;
    ASSERT_EQ(copy.UpdateExtents(1, box, nullptr), 0);
    EXPECT_EQ(box.MaxX(), 10.0);
    ASSERT_EQ(copy.Move(C3Point(1, 2, 0)), 0);
    copy.GetStartPoint(start);
    EXPECT_EQ(start, C3Point(1, 2, 0));
}
