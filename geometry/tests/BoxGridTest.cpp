/*
 * Checks BoxGrid against a brute-force reference that tests the boxes one at a time. Each test
 * adds its boxes to a fresh grid, builds it, then runs an overlap query and a containment query
 * for each query rectangle and compares the indices with the reference. Results are compared as
 * whole vectors, so the grid must report boxes in ascending order of insertion, each once. One
 * result vector serves all queries on a grid, so a query must replace what the previous one left
 * there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "geometry/BoxGrid.h"

namespace {

struct Box {
    // Two opposite corners in either order; x1 may exceed x2, and y1 may exceed y2.
    double x1, y1, x2, y2;
};

bool Finite(const Box& b)
{
    return std::isfinite(b.x1) && std::isfinite(b.y1) && std::isfinite(b.x2) && std::isfinite(b.y2);
}

// What the grid must answer, box by box.
std::vector<int> Expected(const std::vector<Box>& boxes, const Box& q, bool inside)
{
    std::vector<int> found;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        // Only the box is put in order; the query is used as given. With corners swapped, as in
        // 300 to 200, an overlap needs a box spanning 200 to 300 on both axes, and no finite box
        // can be inside.
        const double minX = std::min(b.x1, b.x2), maxX = std::max(b.x1, b.x2);
        const double minY = std::min(b.y1, b.y2), maxY = std::max(b.y1, b.y2);
        bool hit = false;
        // Must come first: comparisons with NaN are false, so such a box would otherwise never be
        // found.
        if (!Finite(b))
            hit = true;
        else if (inside)
            hit = q.x1 <= minX && maxX <= q.x2 && q.y1 <= minY && maxY <= q.y2;
        else
            hit = minX <= q.x2 && q.x1 <= maxX && minY <= q.y2 && q.y1 <= maxY;
        if (hit)
            found.push_back(static_cast<int>(i));
    }
    return found;
}

} // namespace

TEST(BoxGrid, AnswersAsTestingEveryBox)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The fixed seed makes a failure repeatable with the same standard library.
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
    // Without and with one box so large that the grid's extent overflows.
    for (bool huge : {false, true}) {
        // The box stays in the list for the second pass and takes index 3002, leaving earlier
        // indices unchanged.
        if (huge)
            boxes.push_back({-1e300, -1e300, 1e300, 1e300});
        BoxGrid grid;
        for (const Box& b : boxes)
            grid.Add(b.x1, b.y1, b.x2, b.y2);
        grid.Build();
        std::vector<int> found;
        for (const Box& q : queries) {
            grid.Query(q.x1, q.y1, q.x2, q.y2, found);
            EXPECT_EQ(found, Expected(boxes, q, false)) << huge << ": " << q.x1 << " " << q.y1 << " " << q.x2 << " " << q.y2;
            grid.QueryInside(q.x1, q.y1, q.x2, q.y2, found);
            EXPECT_EQ(found, Expected(boxes, q, true)) << huge << ": " << q.x1 << " " << q.y1 << " " << q.x2 << " " << q.y2;
        }
        // A query without numbers finds only the boxes without.
        grid.Query(nan, 0, 10, 10, found);
        // The random boxes fill 0 to 2999, so the two non-finite ones are 3000 and 3001. The huge
        // box is finite and must not appear.
        EXPECT_EQ(found, (std::vector<int>{3000, 3001}));
    }
}

TEST(BoxGrid, DegenerateSetsOfBoxes)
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
        BoxGrid grid;
        for (const Box& b : c.boxes)
            grid.Add(b.x1, b.y1, b.x2, b.y2);
        grid.Build();
        std::vector<int> found;
        // Edges count as touching: the point 1,1 overlaps both copies of the unit box but contains
        // neither. The query from 4 to 5 overlaps the box from 4 to 9 without containing it.
        for (const Box& q : {Box{0, 0, 10, 10}, Box{1, 1, 1, 1}, Box{4, 2, 5, 2}, Box{-10, -10, -5, -5}}) {
            grid.Query(q.x1, q.y1, q.x2, q.y2, found);
            EXPECT_EQ(found, Expected(c.boxes, q, false)) << c.what;
            grid.QueryInside(q.x1, q.y1, q.x2, q.y2, found);
            EXPECT_EQ(found, Expected(c.boxes, q, true)) << c.what;
        }
    }
}
