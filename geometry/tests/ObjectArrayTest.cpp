#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <utility>

#include "geometry/CGeoObjectArray.h"
#include "geometry/CPointArray.h"

namespace {
// Counts live instances so that leaks and double deletes show.
struct Counted : CGeoObject {
    explicit Counted(int* live) : live(live) { ++*live; }
    ~Counted() override { --*live; }
    int* live;
};
} // namespace

static_assert(!std::is_copy_constructible_v<CGeoObjectArray>);
static_assert(!std::is_copy_assignable_v<CGeoObjectArray>);

TEST(GeoObjectArray, OwnsItsObjects)
{
    int live = 0;
    {
        CGeoObjectArray a;
        for (int i = 0; i < 25; ++i)
            ASSERT_EQ(a.Add(new Counted(&live)), 0);
        EXPECT_EQ(live, 25);
        a.DeleteObject(3);
        EXPECT_EQ(a.Size(), 25);
        EXPECT_EQ(a[3], nullptr);
        EXPECT_EQ(live, 24);
        EXPECT_EQ(a[-1], nullptr);
        EXPECT_EQ(a[25], nullptr);
        Counted* refused = new Counted(&live);
        EXPECT_EQ(a.Insert(refused, -1), -1); // refused: the caller still owns it
        delete refused;
        delete a.Pop(); // Pop hands the last object over
        EXPECT_EQ(a.Size(), 24);
        EXPECT_EQ(live, 23);
    }
    EXPECT_EQ(live, 0);
}

TEST(GeoObjectArray, RemoveAllHandsOwnershipBack)
{
    int live = 0;
    Counted* kept[3];
    {
        CGeoObjectArray a(2);
        for (Counted*& k : kept) {
            k = new Counted(&live);
            a.Add(k);
        }
        EXPECT_EQ(a.GetData()[1], kept[1]);
        a.RemoveAll();
    }
    EXPECT_EQ(live, 3);
    for (Counted* k : kept)
        delete k;
    EXPECT_EQ(live, 0);
}

TEST(GeoObjectArray, InsertRemoveAndMove)
{
    int live = 0;
    CGeoObjectArray a;
    Counted* first = new Counted(&live);
    Counted* second = new Counted(&live);
    a.Add(second);
    a.Insert(first, 0);
    EXPECT_EQ(a[0], first);
    EXPECT_EQ(a.Insert(new Counted(&live), 4), 0); // a gap of null slots
    EXPECT_EQ(a.Size(), 5);
    EXPECT_EQ(a[2], nullptr);
    a.Reverse();
    EXPECT_EQ(a.Last(), first);

    CGeoObjectArray b(std::move(a));
    EXPECT_EQ(a.Size(), 0);
    EXPECT_EQ(b.Size(), 5);
    EXPECT_EQ(b.Remove(4), 4); // first leaves the array
    delete first;
    b.Purge();
    EXPECT_EQ(live, 0);
}

TEST(GeoObjectArray, CopySharesUntilOneSideLetsGo)
{
    int live = 0;
    CGeoObjectArray a;
    a.Add(new Counted(&live));
    a.Add(new Counted(&live));
    {
        CGeoObjectArray b;
        ASSERT_EQ(b.Copy(a, 0, 2), 0);
        EXPECT_EQ(b[1], a[1]);
        b.RemoveAll();
    }
    EXPECT_EQ(live, 2);
    a.Copy(a, 0, 1); // into itself: the source block moves while growing
    EXPECT_EQ(a[2], a[0]);
    a.Remove(2);
}

TEST(PointArray, PackedLayoutIsLittleEndian)
{
    CPointArray a;
    a.Add(C3Point(1.0, -2.0, 0.5));
    a.Add(C3Point(3.0, 4.0, 5.0));
    a.Add(C3Point(1e300, 0.0, -0.0));
    ASSERT_EQ(a.PackingSize(), 76);
    unsigned char buffer[80] = {};
    unsigned char* cursor = buffer;
    EXPECT_EQ(a.Pack(cursor), 0);
    EXPECT_EQ(cursor - buffer, 76);
    const unsigned char count[4] = {3, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(buffer, count, 4));
    const unsigned char one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};     // 1.0
    const unsigned char minusTwo[8] = {0, 0, 0, 0, 0, 0, 0, 0xC0};   // -2.0
    EXPECT_EQ(0, std::memcmp(buffer + 4, one, 8));
    EXPECT_EQ(0, std::memcmp(buffer + 12, minusTwo, 8));

    unsigned char* reader = buffer;
    GeoStatus status = -7;
    CPointArray b(reader, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reader - buffer, 76);
    ASSERT_EQ(b.Size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(b[i].Equal(a[i], 1e-300) || i == 2);
    EXPECT_EQ(b[2].x, 1e300);
}

TEST(PointArray, GrowthAndEditing)
{
    GeoStatus status = -7;
    CPointArray a(2, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(a[1], C3Point());
    C3Point p(7, 8, 9);
    a.Insert(p, 1);
    EXPECT_EQ(a[1], p);
    a.Add(a[1]); // a point of the array itself, while the array grows
    EXPECT_EQ(a.Last(), p);
    a.ReverseOrder();
    EXPECT_EQ(a.First(), p);
    a.Remove(0, 2);
    EXPECT_EQ(a.Size(), 2);
    CPointArray b(a);
    b.Copy(a, 0, 2);
    EXPECT_EQ(b.Size(), 4);
    b.SetX(3, 5);
    EXPECT_EQ(b[3].x, 5);
    EXPECT_NE(a[1].x, 5);

    CPointArray c;
    c.Add(C3Point(1, 1, 1));
    ASSERT_EQ(c.setSize(20), 0); // above the capacity: the old points are dropped
    EXPECT_EQ(c.Size(), 20);
    EXPECT_EQ(c[0], C3Point());
    EXPECT_EQ(c.setSize(2), 0);
    EXPECT_EQ(c.ReallocateToSize(), 0);
    EXPECT_EQ(c.Pop(), C3Point());
}

// A range outside the source, or popping an empty array, is refused and leaves the array as it was.
TEST(GeoObjectArray, OutOfRangeCopyAndEmptyPopChangeNothing)
{
    int live = 0;
    CGeoObjectArray objects;
    objects.Add(new Counted(&live));
    CPointArray points;
    points.Add(C3Point(1, 2, 3));
    const struct {
        int from, n;
    } ranges[] = {{-1, 1}, {0, 2}, {1, 1}, {0, 0x7fffffff}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.from << " + " << r.n);
        CGeoObjectArray other;
        EXPECT_EQ(other.Copy(objects, r.from, r.n), GEO_BAD_ARGUMENT);
        EXPECT_EQ(other.Size(), 0);
        EXPECT_EQ(objects.Copy(objects, r.from, r.n), GEO_BAD_ARGUMENT);
        EXPECT_EQ(objects.Size(), 1);
        CPointArray morePoints;
        EXPECT_EQ(morePoints.Copy(points, r.from, r.n), GEO_BAD_ARGUMENT);
        EXPECT_EQ(points.Copy(points, r.from, r.n), GEO_BAD_ARGUMENT);
        EXPECT_EQ(points.Size(), 1);
    }
    CGeoObjectArray emptyObjects;
    EXPECT_EQ(emptyObjects.Pop(), nullptr);
    EXPECT_EQ(emptyObjects.Size(), 0);
    CPointArray emptyPoints;
    EXPECT_EQ(emptyPoints.Pop(), C3Point());
    EXPECT_EQ(emptyPoints.Size(), 0);
    EXPECT_EQ(live, 1);
}
