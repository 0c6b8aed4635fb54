/*
 * Checks BoxIndex against a plain scan over the same boxes, so each expected answer comes from a
 * few comparisons that are easy to verify by eye. Each test fills the index with Add, calls Build
 * once after the last Add, and only then asks questions. A box is known by its position in the
 * order of adding, which is why the tests keep a vector of boxes in step with the index. Answers
 * are compared as whole vectors, so ascending order and the absence of duplicates count too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geometry/BoxIndex.h"

namespace {

struct Box {
    double x1, y1, x2, y2;
};

// One infinite or NaN coordinate out of the four is enough to make a box not finite.
bool Finite(const Box& b)
{
    return std::isfinite(b.x1) && std::isfinite(b.y1) && std::isfinite(b.x2) && std::isfinite(b.y2);
}

// Named from the side of the stored box: it touches or overlaps the query, lies within it, or
// encloses it.
enum class Kind { Meets, Inside, Contains };

// What the index must answer, box by box.
std::vector<int> Expected(const std::vector<Box>& boxes, const Box& q, Kind kind)
{
    std::vector<int> found;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        // Only the stored box has its corners put in order; the query is used as given. For the
        // swapped query 300..200, Meets therefore needs minX <= 200 and maxX >= 300, and no finite
        // box can be Inside.
        const double minX = std::min(b.x1, b.x2), maxX = std::max(b.x1, b.x2);
        const double minY = std::min(b.y1, b.y2), maxY = std::max(b.y1, b.y2);
        bool hit = false;
        // Decided before any comparison, because a comparison with NaN is false and would drop a
        // box that has to be in every answer.
        if (!Finite(b))
            hit = true;
        else if (kind == Kind::Inside)
            hit = q.x1 <= minX && maxX <= q.x2 && q.y1 <= minY && maxY <= q.y2;
        else if (kind == Kind::Contains)
            hit = minX <= q.x1 && q.x2 <= maxX && minY <= q.y1 && q.y2 <= maxY;
        else
            hit = minX <= q.x2 && q.x1 <= maxX && minY <= q.y2 && q.y1 <= maxY;
        // The comparisons include equality, so touching is a hit: the box 0..1 meets, and also
        // contains, the point query (1, 1).
        if (hit)
            found.push_back(static_cast<int>(i));
    }
    return found;
}

// Every question of the index against testing every box.
void ExpectAnswers(const BoxIndex& index, const std::vector<Box>& boxes, const Box& q, const std::string& what)
{
    // One vector serves all three questions, so each call has to replace what the previous one
    // left there, not append to it.
    std::vector<int> found;
    index.Query(q.x1, q.y1, q.x2, q.y2, found);
    EXPECT_EQ(found, Expected(boxes, q, Kind::Meets)) << what << ": " << q.x1 << " " << q.y1 << " " << q.x2 << " " << q.y2;
    index.QueryInside(q.x1, q.y1, q.x2, q.y2, found);
    EXPECT_EQ(found, Expected(boxes, q, Kind::Inside)) << what << ": " << q.x1 << " " << q.y1 << " " << q.x2 << " " << q.y2;
    index.QueryContaining(q.x1, q.y1, q.x2, q.y2, found);
    EXPECT_EQ(found, Expected(boxes, q, Kind::Contains)) << what << ": " << q.x1 << " " << q.y1 << " " << q.x2 << " " << q.y2;
}

} // namespace

TEST(BoxIndex, AnswersAsTestingEveryBox)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The fixed seed gives the same boxes and queries on each run of a build, so a failure can be
    // repeated.
    std::mt19937 random(47);
    std::uniform_real_distribution<double> at(-500.0, 5000.0);
    std::uniform_real_distribution<double> size(0.0, 60.0);
    std::vector<Box> boxes;
    for (int i = 0; i < 3000; ++i) {
        const double x = at(random), y = at(random);
        // Corners in either order; some points, some long thin boxes.
        if (i % 7 == 0)
            boxes.push_back({x, y, x, y});
        else if (i % 11 == 0)
            boxes.push_back({x + 3000, y, x, y + 1});
        else
            boxes.push_back({x, y + size(random), x + size(random), y});
    }
    // The loop added exactly 3000 boxes, so this one and the next have the indices 3000 and 3001
    // that the NaN queries below expect.
    boxes.push_back({0, 0, inf, 10});            // infinite: found by every query
    boxes.push_back({nan, 0, 10, 10});           // no number: likewise

    std::vector<Box> queries = {
        {100, 100, 400, 300},
        {-1e38, 1000, 1e38, 1000},           // a line across everything
        {2000, 2000, 2100, 1e38},            // open upward
        {-inf, -inf, inf, inf},
        {6000, 6000, 7000, 7000},            // beside the grid
        {300, 300, 200, 200},                // corners swapped
    };
    for (int i = 0; i < 200; ++i) {
        const double x = at(random), y = at(random);
        queries.push_back({x, y, x + 10 * size(random), y + 10 * size(random)});
    }
    // Small ones and points, which many boxes contain.
    for (int i = 0; i < 100; ++i) {
        // Every third query is a single point; the others measure at most 6 by 6.
        const double x = at(random), y = at(random);
        queries.push_back(i % 3 ? Box{x, y, x + size(random) / 10, y + size(random) / 10} : Box{x, y, x, y});
    }
    // Without and with one box so large that the grid's extent overflows.
    for (bool huge : {false, true}) {
        // The vector outlives the pass, so the second pass has the same boxes plus this one at
        // index 3002. Its corners are finite, so it is judged by ordinary comparisons and stays
        // out of the NaN answers.
        if (huge)
            boxes.push_back({-1e300, -1e300, 1e300, 1e300});
        BoxIndex index;
        for (const Box& b : boxes)
            index.Add(b.x1, b.y1, b.x2, b.y2);
        index.Build();
        for (const Box& q : queries)
            ExpectAnswers(index, boxes, q, huge ? "with a huge box" : "");
        // A query without numbers finds only the boxes without.
        std::vector<int> found;
        // The NaN sits in a different coordinate for each of the three questions, and one is
        // enough to rule out all finite boxes.
        index.Query(nan, 0, 10, 10, found);
        EXPECT_EQ(found, (std::vector<int>{3000, 3001}));
        index.QueryInside(0, 0, nan, 10, found);
        EXPECT_EQ(found, (std::vector<int>{3000, 3001}));
        index.QueryContaining(0, nan, 10, 10, found);
        EXPECT_EQ(found, (std::vector<int>{3000, 3001}));
    }
}

// Sets whose common extent is zero in one or both directions, or that have no extent at all, where
// a cell size derived from the extent has nothing to divide.
TEST(BoxIndex, DegenerateSetsOfBoxes)
{
    struct Case {
        const char* what;
        std::vector<Box> boxes;
    };
    const Case cases[] = {
        {"none", {}},
        {"one point", {{5, 5, 5, 5}}},
        {"points on a vertical line", {{1, 0, 1, 0}, {1, 5, 1, 5}, {1, 9, 1, 9}}},
        {"boxes on a horizontal line", {{0, 2, 3, 2}, {4, 2, 9, 2}, {9, 2, 9, 2}}},
        {"the same box twice", {{0, 0, 1, 1}, {0, 0, 1, 1}}},
    };
    for (const Case& c : cases) {
        BoxIndex index;
        for (const Box& b : c.boxes)
            index.Add(b.x1, b.y1, b.x2, b.y2);
        index.Build();
        // The first query encloses every box of every case, the second and third are a point and a
        // flat line, and the last lies apart from them all.
        for (const Box& q : {Box{0, 0, 10, 10}, Box{1, 1, 1, 1}, Box{4, 2, 5, 2}, Box{-10, -10, -5, -5}})
            ExpectAnswers(index, c.boxes, q, c.what);
    }
}

// Working through an index: boxes taken out are in no later answer, and the two questions of the
// nesting (the boxes inside above a number, the largest containing box that a test takes) answer
// as testing every box left does.
TEST(BoxIndex, AnswersWithBoxesTakenOut)
{
    std::mt19937 random(58);
    std::uniform_real_distribution<double> at(0.0, 1000.0);
    std::uniform_real_distribution<double> size(0.0, 400.0);
    std::vector<Box> boxes;
    for (int i = 0; i < 2000; ++i) {
        const double x = at(random), y = at(random);
        boxes.push_back({x, y, x + size(random), y + size(random)});
    }
    boxes.push_back({std::numeric_limits<double>::infinity(), 0, 1, 1}); // everywhere
    BoxIndex index;
    for (const Box& b : boxes)
        index.Add(b.x1, b.y1, b.x2, b.y2);
    index.Build();
    // Mirrors the index: 1 while a box is still in it, 0 once it has been removed.
    std::vector<char> left(boxes.size(), 1);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(boxes.size()) - 1);
    for (int round = 0; round < 300; ++round) {
        // Removals add up over the rounds, and an index may be drawn again, so removing a box a
        // second time has to be harmless.
        for (int k = 0; k < 6; ++k) {
            const int i = pick(random);
            index.Remove(i);
            left[static_cast<std::size_t>(i)] = 0;
        }
        const double x = at(random), y = at(random);
        // Odd rounds use queries up to 400 wide, which can enclose boxes; even rounds use 5 by 5
        // ones, which many boxes enclose.
        const Box q = round % 2 ? Box{x, y, x + size(random), y + size(random)} : Box{x, y, x + 5, y + 5};
        const int above = pick(random);
        std::vector<int> inside;
        index.VisitInside(q.x1, q.y1, q.x2, q.y2, above, [&](int i) { inside.push_back(i); });
        // The order of the visits is left open, but a box visited twice would still show up as a
        // duplicate.
        std::sort(inside.begin(), inside.end());
        std::vector<int> expected;
        for (int i : Expected(boxes, q, Kind::Inside))
            if (i > above && left[static_cast<std::size_t>(i)])
                expected.push_back(i);
        EXPECT_EQ(inside, expected) << round;

        // Refusing multiples of three makes the search go on past a larger candidate: with 10 and
        // 12 containing the query, the answer is 10.
        const auto accept = [&](int i) { return i % 3 != 0; };
        // Expected lists indices in ascending order, so the last one assigned is the largest; -1
        // stands when no box qualifies.
        int largest = -1;
        for (int i : Expected(boxes, q, Kind::Contains))
            if (left[static_cast<std::size_t>(i)] && accept(i))
                largest = i;
        EXPECT_EQ(index.LargestContaining(q.x1, q.y1, q.x2, q.y2, accept), largest) << round;

        std::vector<int> found;
        index.Query(q.x1, q.y1, q.x2, q.y2, found);
        for (int i : found)
            EXPECT_TRUE(left[static_cast<std::size_t>(i)]) << round << ": " << i;
    }
}
