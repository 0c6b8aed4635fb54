#include "core/model/CArrangeHelper.h"
#include "core/model/CDrawingWindow.h"

#include "core/model/CReport.h"

#include <gtest/gtest.h>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>

// One allocation failure on demand: the allocation after the given number of further ones throws.
namespace {
std::atomic<int> g_failNewAfter{-1};
}

void* operator new(std::size_t size)
{
    const int left = g_failNewAfter.load();
    if (left == 0) {
        g_failNewAfter.store(-1);
        throw std::bad_alloc();
    }
    if (left > 0)
        g_failNewAfter.store(left - 1);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* pointer) noexcept
{
    std::free(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    std::free(pointer);
}

namespace {

struct Sheet {
    double w, h;
    int canRotate = 1;
};

// Windows of the given sizes, owned by the fixture, and the list the arrangement takes.
class Windows {
public:
    explicit Windows(const std::vector<Sheet>& sheets)
    {
        for (const Sheet& s : sheets) {
            auto window = std::make_unique<CDrawingWindow>();
            window->SetSize(ZPSize(s.w, s.h));
            window->SetCanRotate(s.canRotate);
            list.push_back(window.get());
            owned.push_back(std::move(window));
        }
    }
    CDrawingWindow& operator[](std::size_t i) { return *owned[i]; }
    std::size_t size() const { return owned.size(); }

    std::list<CDrawingWindow*> list;
    std::vector<std::unique_ptr<CDrawingWindow>> owned;
};

CArrangeHelper Helper(double width, double height, double gap = 2.0, double limit = 1200.0)
{
    CArrangeHelper helper;
    helper.InitSetting(ZPSize(width, height), gap, gap, limit);
    return helper;
}

void ExpectAt(CDrawingWindow& window, double x, double y)
{
    EXPECT_NEAR(window.GetPosition().x, x, 1e-9);
    EXPECT_NEAR(window.GetPosition().y, y, 1e-9);
}

// Packed windows lie on the paper's width and do not overlap.
void ExpectNoOverlap(Windows& windows, double paperWidth)
{
    std::vector<ZPRect> rects;
    for (auto& window : windows.owned)
        if (window->IsArranged())
            rects.push_back(window->GetRect());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_LE(rects[i].right, paperWidth + 1e-6);
        EXPECT_GE(rects[i].left, -1e-6);
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const bool apart = rects[i].right <= rects[j].left + 1e-6 || rects[j].right <= rects[i].left + 1e-6
                               || rects[i].bottom <= rects[j].top + 1e-6 || rects[j].bottom <= rects[i].top + 1e-6;
            EXPECT_TRUE(apart) << i << " " << j << " [" << rects[i].left << "," << rects[i].top << "," << rects[i].right << "," << rects[i].bottom << "] [" << rects[j].left << "," << rects[j].top << "," << rects[j].right << "," << rects[j].bottom << "]";
        }
    }
}

// Sizes of the usual sheet forms in both orientations, some not rotatable.
std::vector<Sheet> MixedSheets(int count, unsigned seed)
{
    const Sheet forms[] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210}, {210, 297}, {420, 891}};
    std::mt19937 random(seed);
    std::vector<Sheet> sheets;
    for (int i = 0; i < count; ++i) {
        Sheet s = forms[random() % std::size(forms)];
        s.canRotate = random() % 5 != 0;
        sheets.push_back(s);
    }
    return sheets;
}

} // namespace

TEST(ArrangeHelper, NothingToArrange)
{
    CArrangeHelper helper = Helper(960, 65535);
    EXPECT_EQ(helper.Arrange(nullptr, CArrangeHelper::ARRANGE_FILL_POCKETS, 1), 1);
    Windows windows({{420, 297}, {594, 420}});
    for (auto& w : windows.owned) {
        w->SetEnablePrint(0);
        w->SetPosition(ZPPoint(5, 6));
        w->SetAutoFitScale(0.5);
    }
    for (auto mode : {CArrangeHelper::ARRANGE_FILL_POCKETS, CArrangeHelper::ARRANGE_GUILLOTINE,
                      CArrangeHelper::ARRANGE_COLUMN}) {
        EXPECT_EQ(helper.Arrange(&windows.list, mode, 1), 1);
        ExpectAt(windows[0], 5, 6);
        EXPECT_EQ(windows[1].GetAutoFitScale(), 0.5);
    }
}

TEST(ArrangeHelper, ColumnPlacesWindowsOneBelowTheOther)
{
    Windows windows({{420, 297}, {420, 297}, {420, 297}});
    CArrangeHelper helper = Helper(960, 1200);
    EXPECT_EQ(helper.Arrange(&windows.list, CArrangeHelper::ARRANGE_COLUMN, 1), 1);
    for (std::size_t i = 0; i < 3; ++i) {
        ExpectAt(windows[i], 0, 299.0 * i);
        EXPECT_EQ(windows[i].IsRotated(), 0);
        EXPECT_EQ(windows[i].IsArranged(), 0);
    }
}

TEST(ArrangeHelper, ColumnTurnsAndShrinksWindowsTooWide)
{
    Windows windows({{1000, 500}, {1200, 1000}, {300, 200}});
    CArrangeHelper helper = Helper(960, 65535);
    EXPECT_EQ(helper.Arrange(&windows.list, CArrangeHelper::ARRANGE_COLUMN, 1), 1);
    EXPECT_EQ(windows[0].IsRotated(), 1);
    EXPECT_DOUBLE_EQ(windows[0].GetSize(0).cx, 500);
    EXPECT_DOUBLE_EQ(windows[0].GetAutoFitScale(), 1.0);
    ExpectAt(windows[0], 0, 0);
    EXPECT_EQ(windows[1].IsRotated(), 1);
    EXPECT_DOUBLE_EQ(windows[1].GetSize(0).cx, 1000);
    EXPECT_DOUBLE_EQ(windows[1].GetAutoFitScale(), 0.96);
    ExpectAt(windows[1], 0, 1002);
    ExpectAt(windows[2], 0, 1002 + 1154);

    // Without auto-fit the window keeps its scale.
    Windows plain({{1200, 1000}, {300, 200}});
    helper.Arrange(&plain.list, CArrangeHelper::ARRANGE_COLUMN, 0);
    EXPECT_DOUBLE_EQ(plain[0].GetAutoFitScale(), 1.0);
    ExpectAt(plain[1], 0, 1202);
}

TEST(ArrangeHelper, WideWindowThatMayNotTurnGoesBelowThePackedOnes)
{
    Windows windows({{1000, 500, 0}, {400, 300}, {400, 300}, {1200, 1000}});
    CArrangeHelper helper = Helper(960, 65535);
    EXPECT_EQ(helper.Arrange(&windows.list, CArrangeHelper::ARRANGE_GUILLOTINE, 1), 1);
    ExpectAt(windows[1], 0, 0);
    ExpectAt(windows[2], 402, 0);
    // The turnable oversized window first, turned and shrunk, then the one that may not turn.
    EXPECT_EQ(windows[3].IsRotated(), 1);
    EXPECT_DOUBLE_EQ(windows[3].GetAutoFitScale(), 0.96);
    ExpectAt(windows[3], 0, 302);
    ExpectAt(windows[0], 0, 302 + 1154);
    EXPECT_EQ(windows[0].IsRotated(), 0);
    EXPECT_DOUBLE_EQ(windows[0].GetAutoFitScale(), 1.0);
    EXPECT_EQ(windows[0].IsArranged(), 0);
    EXPECT_EQ(windows[1].IsArranged(), 1);

    // With nothing packed the oversize column starts at the top.
    Windows alone({{1000, 500, 0}});
    helper.Arrange(&alone.list, CArrangeHelper::ARRANGE_FILL_POCKETS, 1);
    ExpectAt(alone[0], 0, 0);
}

TEST(ArrangeHelper, PackingOrderUsesTheWidthTolerance)
{
    // Windows that may not turn, each wider than half the paper, so that each takes its own row
    // in the order of the packing list.
    Windows windows({{420, 297, 0}, {420.005, 594, 0}, {594, 420, 0}});
    CArrangeHelper helper = Helper(700, 65535);
    EXPECT_EQ(helper.Arrange(&windows.list, CArrangeHelper::ARRANGE_GUILLOTINE, 1), 1);
    ExpectAt(windows[2], 0, 0);
    ExpectAt(windows[1], 0, 422);
    ExpectAt(windows[0], 0, 422 + 596);
}

TEST(ArrangeHelper, PackingsPlaceTwoWindowsSideBySide)
{
    for (auto mode : {CArrangeHelper::ARRANGE_GUILLOTINE, CArrangeHelper::ARRANGE_FILL_POCKETS}) {
        Windows windows({{400, 300}, {400, 300}});
        CArrangeHelper helper = Helper(960, 65535);
        EXPECT_EQ(helper.Arrange(&windows.list, mode, 1), 1);
        ExpectAt(windows[0], 0, 0);
        ExpectAt(windows[1], 402, 0);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(windows[i].IsRotated(), 0);
            EXPECT_EQ(windows[i].IsArranged(), 1);
        }
    }
}

TEST(ArrangeHelper, ArrangingAgainGivesTheSameLayout)
{
    // A short band length makes the band start matter.
    for (unsigned seed = 1; seed <= 20; ++seed) {
    Windows windows(MixedSheets(40, seed));
    CArrangeHelper helper = Helper(960, 65535, 2, 500);
    for (auto mode : {CArrangeHelper::ARRANGE_FILL_POCKETS, CArrangeHelper::ARRANGE_GUILLOTINE}) {
        helper.Arrange(&windows.list, mode, 1);
        std::vector<ZPRect> first;
        for (auto& w : windows.owned)
            first.push_back(w->GetRect());
        helper.Arrange(&windows.list, mode, 1);
        for (std::size_t i = 0; i < windows.size(); ++i)
            EXPECT_EQ(windows[i].GetRect(), first[i]) << seed << " " << i;
    }
    }
}

TEST(ArrangeHelper, TurnedRecordTurnsTheWindow)
{
    // 500 x 300 fits only turned beside the first window: 960 - 602 = 358 is too narrow for 500.
    Windows windows({{600, 500}, {500, 300}});
    CArrangeHelper helper = Helper(960, 65535);
    helper.Arrange(&windows.list, CArrangeHelper::ARRANGE_GUILLOTINE, 1);
    EXPECT_EQ(windows[1].IsRotated(), 1);
    EXPECT_DOUBLE_EQ(windows[1].GetSize(0).cx, 300);
    EXPECT_DOUBLE_EQ(windows[1].GetAutoFitScale(), 1.0);
    ExpectAt(windows[1], 602, 0);
}

TEST(ArrangeHelper, EarlierRotationIsUndoneFirst)
{
    Windows windows({{420, 297}});
    windows[0].Rotate();
    windows[0].SetAutoFitScale(0.3);
    CArrangeHelper helper = Helper(960, 65535);
    helper.Arrange(&windows.list, CArrangeHelper::ARRANGE_FILL_POCKETS, 1);
    EXPECT_EQ(windows[0].IsRotated(), 0);
    EXPECT_DOUBLE_EQ(windows[0].GetAutoFitScale(), 1.0);
    ExpectAt(windows[0], 0, 0);
}

TEST(ArrangeHelper, PackedWindowsNeverOverlap)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        for (auto mode : {CArrangeHelper::ARRANGE_FILL_POCKETS, CArrangeHelper::ARRANGE_GUILLOTINE}) {
            Windows windows(MixedSheets(30, seed));
            CArrangeHelper helper = Helper(960, 65535);
            ASSERT_EQ(helper.Arrange(&windows.list, mode, 1), 1);
            SCOPED_TRACE(testing::Message() << "seed " << seed << " mode " << mode);
            ExpectNoOverlap(windows, 960);
        }
    }
}

// A last window that finds no room beside its row goes below the row instead of keeping its old
// place on top of the others.
TEST(ArrangeHelper, EveryWindowThatFitsThePaperIsPlaced)
{
    for (auto mode : {CArrangeHelper::ARRANGE_FILL_POCKETS, CArrangeHelper::ARRANGE_GUILLOTINE}) {
        SCOPED_TRACE(mode);
        Windows windows({{150, 100, 0}, {150, 100, 0}});
        CArrangeHelper helper = Helper(297, 65535);
        helper.Arrange(&windows.list, mode, 1);
        ExpectAt(windows[0], 0, 0);
        ExpectAt(windows[1], 0, 102);
        EXPECT_EQ(windows[1].IsArranged(), 1);
    }
    for (unsigned seed = 1; seed <= 100; ++seed) {
        for (auto mode : {CArrangeHelper::ARRANGE_FILL_POCKETS, CArrangeHelper::ARRANGE_GUILLOTINE}) {
            Windows windows(MixedSheets(30, seed));
            CArrangeHelper helper = Helper(1200, 65535);
            helper.Arrange(&windows.list, mode, 1);
            for (std::size_t i = 0; i < windows.size(); ++i)
                EXPECT_EQ(windows[i].IsArranged(), 1) << "seed " << seed << " mode " << mode << " window " << i;
        }
    }
}

TEST(ArrangeHelper, RunningOutOfMemoryIsReportedNotShown)
{
    for (int after : {0, 3, 8}) {
        Windows windows(MixedSheets(12, 5));
        CArrangeHelper helper = Helper(960, 65535);
        CReport report;
        g_failNewAfter = after;
        const int result = helper.Arrange(&windows.list, CArrangeHelper::ARRANGE_FILL_POCKETS, 1, &report);
        g_failNewAfter = -1;
        EXPECT_EQ(result, 0) << after;
        ASSERT_EQ(report.nRecords(), 1u) << after;
        EXPECT_EQ(report.recordCode(0), 3);
        EXPECT_EQ(report.recordDesc(0), "Out of Memory!");
        // Nothing was placed.
        for (std::size_t i = 0; i < windows.size(); ++i)
            EXPECT_EQ(windows[i].IsArranged(), 0);
    }
}
