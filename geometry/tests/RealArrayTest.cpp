#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "geometry/CRealArray.h"
#include "geometry/GeoRandom.h"

namespace {
CRealArray Make(std::initializer_list<double> values)
{
    CRealArray a;
    for (double v : values)
        a.Add(v);
    return a;
}

std::vector<double> Values(const CRealArray& a)
{
    std::vector<double> v;
    for (int i = 0; i < a.Size(); ++i)
        v.push_back(a[i]);
    return v;
}
} // namespace

// Insertion (<= 10), Shell (11 ... 40) and heap sort (>= 41), at each border.
TEST(RealArray, SortsThroughEachMethod)
{
    for (int n : {2, 10, 11, 13, 14, 40, 41, 200}) {
        SCOPED_TRACE(n);
        GeoSrand(0);
        CRealArray a;
        for (int i = 0; i < n; ++i)
            a.Add(GeoRand() % 17 - 8.5);
        a.Add(-100.0); // guarantees it starts unsorted
        ASSERT_FALSE(a.IsSorted());
        a.Sort();
        EXPECT_TRUE(a.IsSorted());
        for (int i = 1; i < a.Size(); ++i)
            EXPECT_LE(std::as_const(a)[i - 1], std::as_const(a)[i]);
    }
}

TEST(RealArray, SortTrustsTheFlag)
{
    CRealArray a = Make({3, 1, 2});
    a.SetSorted(true);
    a.Sort();
    EXPECT_EQ(Values(a), (std::vector<double>{3, 1, 2}));
}

TEST(RealArray, TolerantSearch)
{
    struct Case {
        double x, tol;
        int index, found;
    } cases[] = {
        {2.5, 0.0, 1, 0},       {2.0000001, 1e-6, 1, 1}, {0.5, 0.1, -1, 0}, {1.0, 0.0, 0, 1},
        {3.0, 0.0, 2, 1},       {99.0, 0.0, 2, 0},       {0.95, 0.1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const CRealArray a = Make({3, 1, 2}); // unsorted: the search sorts first
        int index = 7;
        EXPECT_EQ(a.Search(c.x, c.tol, index), c.found);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(a.Search(c.x, c.tol), c.found);
    }
    CRealArray empty;
    int index = 7;
    EXPECT_EQ(empty.Search(1.0, 1.0, index), 0);
    EXPECT_EQ(index, -1);
}

TEST(RealArray, BinarySearchFindsLastNotGreater)
{
    const CRealArray a = Make({0, 1, 2, 3, 4, 5});
    EXPECT_EQ(a.BinarySearch(2.5, 0, 6), 2);
    EXPECT_EQ(a.BinarySearch(3.0, 0, 6), 3);
    EXPECT_EQ(a.BinarySearch(9.0, 0, 6), 5);
    EXPECT_EQ(a.BinarySearch(0.0, 0, 1), 0);
}

TEST(RealArray, AddSortKeepsOrderAndDropsNearDuplicates)
{
    CRealArray a;
    for (double x : {5.0, 1.0, 3.0, 3.0000005, 0.0, 9.0, 1.0 - 1e-7})
        ASSERT_EQ(a.AddSort(x), 0);
    EXPECT_EQ(Values(a), (std::vector<double>{0, 1, 3, 5, 9}));
    EXPECT_TRUE(a.IsSorted());
    int index = -5;
    EXPECT_EQ(a.AddSort(4.0, 1e-6, index), 0);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(a.AddSort(-1.0, 1e-6, index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(a.AddSort(5.0000001, 1e-6, index), 0);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(a.Size(), 7);
}

// The flag stays true only while the elements are in order.
TEST(RealArray, SortedFlagFollowsTheOrder)
{
    struct Case {
        const char* what;
        void (*change)(CRealArray&);
        bool sorted;
    } cases[] = {
        {"add larger", [](CRealArray& a) { a.Add(10); }, true},
        {"add equal", [](CRealArray& a) { a.Add(3); }, true},
        {"add smaller", [](CRealArray& a) { a.Add(0); }, false},
        {"insert in order", [](CRealArray& a) { a.Insert(1.5, 1); }, true},
        {"insert below left", [](CRealArray& a) { a.Insert(0.5, 1); }, false},
        {"insert above right", [](CRealArray& a) { a.Insert(2.5, 1); }, false},
        {"insert past end", [](CRealArray& a) { a.Insert(9, 5); }, false},
        {"write element", [](CRealArray& a) { a[0] = 100; }, false},
        {"grow size", [](CRealArray& a) { a.SetSize(6); }, false},
        {"reverse", [](CRealArray& a) { a.Reverse(); }, false},
        {"pop", [](CRealArray& a) { a.Pop(); }, true},
        {"make room", [](CRealArray& a) { a.MakeRoom(1, 1); }, false},
        {"copy below", [](CRealArray& a) { a.Copy(Make({0, 1}), 0, 2); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRealArray a = Make({1, 2, 3});
        a.Sort();
        c.change(a);
        EXPECT_EQ(a.IsSorted(), c.sorted);
    }
    CRealArray sortedSource = Make({4, 5});
    sortedSource.Sort();
    CRealArray a = Make({1, 2, 3});
    a.Sort();
    a.Copy(sortedSource, 0, 2);
    EXPECT_TRUE(a.IsSorted());
}

TEST(RealArray, SizeChanges)
{
    CRealArray a = Make({1, 2, 3});
    EXPECT_EQ(a.Remove(0, 3), 0);
    EXPECT_EQ(a.Size(), 0);
    EXPECT_EQ(a.GetData(), nullptr);

    CRealArray b = Make({1, 2});
    ASSERT_EQ(b.MakeRoom(5, 1), 0);
    EXPECT_EQ(b.Size(), 6);
    EXPECT_EQ(std::as_const(b)[0], 1);
    EXPECT_EQ(std::as_const(b)[1], 2);

    CRealArray c = Make({1, 2, 3, 4, 5});
    EXPECT_EQ(c.Remove(1, 2), 3);
    EXPECT_EQ(Values(c), (std::vector<double>{1, 4, 5}));
    EXPECT_EQ(c.Remove(0), 2);
    ASSERT_EQ(c.Insert(7, 0), 0);
    EXPECT_EQ(Values(c), (std::vector<double>{7, 4, 5}));
    EXPECT_EQ(c.Sum(), 16);
    EXPECT_EQ(c.ReallocateToSize(), 0);
    EXPECT_EQ(c.Pop(), 5);
    c.SetSize(0);
    EXPECT_EQ(c.Size(), 0);
}

TEST(RealArray, CopiesAreIndependent)
{
    GeoStatus status = -7;
    CRealArray zeros(4, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Values(zeros), (std::vector<double>{0, 0, 0, 0}));

    CRealArray a = Make({1, 2});
    a.Sort();
    CRealArray b(a, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(b.IsSorted());
    b[0] = 9;
    EXPECT_EQ(std::as_const(a)[0], 1);
    a = a; // self-assignment changes nothing
    EXPECT_EQ(Values(a), (std::vector<double>{1, 2}));
    a.Copy(a, 0, 2);
    EXPECT_EQ(Values(a), (std::vector<double>{1, 2, 1, 2}));
    EXPECT_FALSE(a.IsSorted());
}

TEST(GeoArray, ModWrapsInOneStep)
{
    struct Case {
        int count, index, wrapped, result;
    } cases[] = {
        {10, 23, 3, 2}, {10, -1, 9, -1}, {4, 9, 1, 2}, {4, -5, 3, -2}, {4, 4, 0, 1},
        {4, 0, 0, 0},   {3, 2000000000, 2000000000 % 3, 666666666},
        {0, 5, 5, 0}, // an empty array leaves the index alone instead of looping forever
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CRealArray a;
        a.SetSize(c.count);
        int index = c.index;
        EXPECT_EQ(a.Mod(index), c.result);
        EXPECT_EQ(index, c.wrapped);
    }
}

// A range outside the source, or popping an empty array, is refused and leaves the array as it was.
TEST(RealArray, OutOfRangeCopyAndEmptyPopChangeNothing)
{
    const CRealArray source = Make({1, 2, 3});
    const struct {
        int from, n;
    } ranges[] = {{-1, 1}, {0, 4}, {2, 2}, {3, 1}, {1, 0x7fffffff}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.from << " + " << r.n);
        CRealArray a = Make({9});
        EXPECT_EQ(a.Copy(source, r.from, r.n), GEO_BAD_ARGUMENT);
        EXPECT_EQ(Values(a), (std::vector<double>{9}));
        EXPECT_EQ(a.Copy(a, r.from, r.n), GEO_BAD_ARGUMENT);
    }
    CRealArray empty;
    EXPECT_EQ(empty.Pop(), 0.0);
    EXPECT_EQ(empty.Size(), 0);
    EXPECT_EQ(empty.Add(4), GEO_OK);
    EXPECT_EQ(Values(empty), (std::vector<double>{4}));
}
