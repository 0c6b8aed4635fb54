// Frame candidates nest into chains: an outer loop followed by the loops inside it. The index
// that finds the loops inside and around each other must give the chains and the order of the
// one-by-one scan.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geometry/CBooleanPath.h"
#include "geometry/CFragment.h"
#include "geometry/CPathList.h"

namespace {

struct Box {
    double x0, y0, x1, y1;
};

// The nesting as the loops were always compared: each with every earlier one.
void NestByScanning(CPathList* list)
{
    auto nests = [](const CBooleanPath* inner, const CBooleanPath* outer) {
        CExtents grown(outer->Extents());
        grown.Inflate(1e-6);
        return grown.Contain(inner->Extents(), 1) != 0;
    };
    auto append = [](CBooleanPath* head, CBooleanPath* path) {
        while (head->Next())
            head = head->Next();
        head->SetNext(path);
        path->SetPrevious(head);
    };
    for (int i = list->Count() - 1; i >= 0; --i) {
        CBooleanPath* p = list->Path(i);
        for (int j = i - 1; j >= 0; --j) {
            CBooleanPath* q = list->Path(j);
            if (nests(q, p)) {
                list->Remove(j);
                append(p, q);
                --i;
            } else if (nests(p, q)) {
                list->Remove(i);
                append(q, p);
                break;
            }
        }
    }
}

// Loops with the given boxes, numbered by their ids; loops listed in chains start out chained
// behind the loop before them (as after nesting within groups).
class Loops {
public:
    Loops(const std::vector<Box>& boxes, const std::vector<int>& chainedToPrevious)
    {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            auto path = std::make_unique<CBooleanPath>(1, 1, static_cast<std::int64_t>(i));
            path->Extents() = CExtents(boxes[i].x0, boxes[i].x1, boxes[i].y0, boxes[i].y1, 0, 0);
            m_paths.push_back(std::move(path));
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const bool chained = std::find(chainedToPrevious.begin(), chainedToPrevious.end(), static_cast<int>(i))
                != chainedToPrevious.end();
            if (chained && i > 0) {
                m_paths[i - 1]->SetNext(m_paths[i].get());
                m_paths[i]->SetPrevious(m_paths[i - 1].get());
            } else {
                list.Add(m_paths[i].get());
            }
        }
    }
    ~Loops()
    {
        list.RemoveAll();
        for (auto& path : m_paths) {
            path->SetNext(nullptr);
            path->SetPrevious(nullptr);
        }
    }

    // The list's heads, each with its chain: "3<1<2 0" is head 3 chaining 1 then 2, then head 0.
    std::string Chains() const
    {
        std::string text;
        for (int i = 0; i < list.Count(); ++i) {
            if (i > 0)
                text += ' ';
            for (const CBooleanPath* p = list.Path(i); p; p = p->Next())
                text += (p == list.Path(i) ? "" : "<") + std::to_string(p->ID());
        }
        return text;
    }

    CPathList list;

private:
    std::vector<std::unique_ptr<CBooleanPath>> m_paths;
};

// Sheets of frames with inner borders and title-block cells, in a shuffled order, with
// duplicates, loops equal within the nesting margin, touching loops and loops over several sheets.
std::vector<Box> ShuffledSheets(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Box> boxes;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col) {
            const double x = col * 450.0, y = row * 330.0;
            boxes.push_back({x, y, x + 420, y + 297});
            boxes.push_back({x + 25, y + 5, x + 415, y + 292});
            boxes.push_back({x + 235, y + 5, x + 415, y + 61});
            boxes.push_back({x + 235, y + 61, x + 415, y + 110});
            if ((row + col) % 3 == 0)
                boxes.push_back({x, y, x + 420, y + 297});   // drawn twice
            if ((row + col) % 4 == 1)
                boxes.push_back({x - 5e-7, y, x + 420 + 5e-7, y + 297});
            if ((row * col) % 5 == 2)
                boxes.push_back({x + 420, y, x + 450, y + 297});   // touching the frame
        }
    boxes.push_back({0, 0, 900 + 420, 330 + 297});             // around four sheets
    boxes.push_back({-10, -10, 6 * 450.0, 6 * 330.0});          // around everything
    std::shuffle(boxes.begin(), boxes.end(), random);
    return boxes;
}

// Frames with their inner borders a unit apart in both directions, so that every frame overlaps
// every other and each holds the inner borders of its near neighbours, in a shuffled order.
std::vector<Box> OverlappingFrames(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Box> boxes;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const double x = col, y = row;
            boxes.push_back({x, y, x + 420, y + 297});
            boxes.push_back({x + 25, y + 5, x + 415, y + 292});
        }
    std::shuffle(boxes.begin(), boxes.end(), random);
    return boxes;
}

// Frames in frames: each box inside the one before, in a shuffled order, some drawn twice.
std::vector<Box> NestedFrames(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Box> boxes;
    for (int i = 0; i < 60; ++i) {
        boxes.push_back({i * 1.0, i * 0.5, 500.0 - i, 400.0 - i * 0.5});
        if (i % 7 == 3)
            boxes.push_back(boxes.back());
    }
    std::shuffle(boxes.begin(), boxes.end(), random);
    return boxes;
}

} // namespace

TEST(FrameNesting, IndexNestsAsTheScanDoes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::string what;
        std::vector<Box> boxes;
        std::vector<int> chained;
    };
    std::vector<Case> cases = {
        {"one loop", {{0, 0, 1, 1}}, {}},
        {"equal loops", {{0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}}, {}},
        {"nested three deep, inner first", {{2, 2, 3, 3}, {1, 1, 4, 4}, {0, 0, 5, 5}}, {}},
        {"nested three deep, outer first", {{0, 0, 5, 5}, {1, 1, 4, 4}, {2, 2, 3, 3}}, {}},
        {"overlapping, neither inside", {{0, 0, 5, 5}, {3, 3, 8, 8}}, {}},
        {"chains already made", {{0, 0, 5, 5}, {1, 1, 2, 2}, {10, 0, 15, 5}, {-1, -1, 20, 6}}, {1}},
        {"a box without numbers: scanned", {{0, 0, 5, 5}, {nan, 0, 1, 1}, {1, 1, 2, 2}}, {}},
        {"an empty box: scanned", {{0, 0, 5, 5}, {1e300, 1e300, -1e300, -1e300}, {1, 1, 2, 2}}, {}},
        {"far from the origin",
         {{1e9, 1e9, 1e9 + 420, 1e9 + 297}, {1e9 + 25, 1e9 + 5, 1e9 + 415, 1e9 + 292}, {1e9, 1e9, 1e9 + 420, 1e9 + 297}},
         {}},
    };
    for (unsigned seed : {1u, 2u, 3u, 4u})
        cases.push_back({"shuffled sheets " + std::to_string(seed), ShuffledSheets(seed), {5, 17, 40}});
    for (unsigned seed : {5u, 6u}) {
        cases.push_back({"overlapping frames " + std::to_string(seed), OverlappingFrames(seed), {9, 30}});
        cases.push_back({"frames in frames " + std::to_string(seed), NestedFrames(seed), {12}});
    }
    const std::vector<Box> inward = {{0, 0, 100, 100}, {1, 1, 99, 99}, {2, 2, 98, 98}, {3, 3, 97, 97}};
    cases.push_back({"frames in frames, outer first", inward, {}});
    cases.push_back({"frames in frames, inner first", {inward.rbegin(), inward.rend()}, {}});
    for (const Case& c : cases) {
        Loops byGrid(c.boxes, c.chained);
        Loops byScan(c.boxes, c.chained);
        CFragment().SortPathList(&byGrid.list);
        NestByScanning(&byScan.list);
        EXPECT_EQ(byGrid.Chains(), byScan.Chains()) << c.what;
    }
}
