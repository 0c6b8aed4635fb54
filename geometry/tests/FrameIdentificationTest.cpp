#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/CBooleanPath.h"
#include "geometry/CFragment.h"
#include "geometry/CLine.h"
#include "geometry/COle2Frame.h"
#include "host/CHostAppProgressMeter.h"
#include "host/testing/CancellingContex.h"

namespace {
// Feeds a fragment the way the drawing reader does: one fragment per layout with tolerance
// 0.0001, a group around the lines of each block reference and one CLine path per frame line.
class Layout {
public:
    Layout() : fragment(0.0001, nullptr) {}

    void Line(double x1, double y1, double x2, double y2)
    {
        ASSERT_EQ(fragment.NewPathIn(0, 0, 0), 0);
        ASSERT_EQ(fragment.AcceptCurve(new CLine(C3Point(x1, y1, 0), C3Point(x2, y2, 0)), 0), 0);
        ASSERT_EQ(fragment.EndPathIn(), 0);
    }
    // Clockwise or counter-clockwise, starting at any corner.
    void Rectangle(double x, double y, double w, double h, bool clockwise = false)
    {
        const C3Point c[4] = {{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}};
        for (int i = 0; i < 4; ++i) {
            const C3Point a = clockwise ? c[(4 - i) % 4] : c[i];
            const C3Point b = clockwise ? c[(3 - i) % 4] : c[(i + 1) % 4];
            Line(a.x, a.y, b.x, b.y);
        }
    }
    void Group(std::int64_t handle) { ASSERT_EQ(fragment.NewGroupIn(handle), 0); }
    void EndGroup() { ASSERT_EQ(fragment.EndGroupIn(), 0); }
    int Identify(CDelvanContex* context = nullptr) { return fragment.IdentifyFrames(context, 0.1); }

    // The true rectangle of a loop: its box shrunk by the tolerance plus the box margin.
    static CExtents Frame(CBooleanPath* loop)
    {
        CExtents box = loop->Extents();
        box.Inflate(-0.000100001);
        return box;
    }

    CFragment fragment;
};

void ExpectBox(const CExtents& box, double x0, double y0, double x1, double y1)
{
    EXPECT_NEAR(box.MinX(), x0, 1e-7);
    EXPECT_NEAR(box.MinY(), y0, 1e-7);
    EXPECT_NEAR(box.MaxX(), x1, 1e-7);
    EXPECT_NEAR(box.MaxY(), y1, 1e-7);
}

class RecordingMeter : public CHostAppProgressMeter {
public:
    void start(const wchar_t* text) override { texts.emplace_back(text ? text : L""); ++depth; }
    void stop() override { --depth; }
    void meterProgress() override { ++steps; }
    void setLimit(int) override {}
    void setPrefix(const wchar_t*) override {}
    std::vector<std::wstring> texts;
    int depth = 0;
    int steps = 0;
};

} // namespace

TEST(FrameIdentification, RectangleBecomesOneShapeOfOneLoop)
{
    for (bool clockwise : {false, true}) {
        Layout layout;
        layout.Rectangle(0, 0, 100, 50, clockwise);
        ASSERT_EQ(layout.Identify(), 0);
        ASSERT_EQ(layout.fragment.ShapArraySize(), 1);
        CPathList* shape = layout.fragment.Shape(0);
        ASSERT_EQ(shape->Count(), 1);
        CBooleanPath* loop = layout.fragment.ShapeBoundary(0);
        EXPECT_EQ(loop->CurveCount(), 4);
        EXPECT_TRUE(loop->Fillable());
        ExpectBox(Layout::Frame(loop), 0, 0, 100, 50);
        // Walked clockwise: end meets start, and every turn is to the right.
        C3Point start, end;
        ASSERT_EQ(loop->GetEndPoints(start, end), 0);
        EXPECT_TRUE(start.Equal(end, 0.001));
        int orientation = 0;
        ASSERT_EQ(loop->Orientation(orientation), 0);
        EXPECT_EQ(orientation, -1);
        EXPECT_EQ(layout.fragment.Shape(1), nullptr);
    }
}

TEST(FrameIdentification, EndsMeetingWithinTheToleranceCloseTheRectangle)
{
    Layout layout;
    layout.Line(0, 0, 100.00005, 0);
    layout.Line(100, 0.00004, 100, 50);
    layout.Line(100, 50, 0, 50);
    layout.Line(0.00003, 50, 0, 0);
    ASSERT_EQ(layout.Identify(), 0);
    EXPECT_EQ(layout.fragment.ShapArraySize(), 1);
}

TEST(FrameIdentification, SplitSideOrGapGivesNoFrame)
{
    Layout split;
    split.Line(0, 0, 60, 0);
    split.Line(60, 0, 100, 0);
    split.Line(100, 0, 100, 50);
    split.Line(100, 50, 0, 50);
    split.Line(0, 50, 0, 0);
    ASSERT_EQ(split.Identify(), 0);
    EXPECT_EQ(split.fragment.ShapArraySize(), 0);

    Layout gap; // ends 1.5 tolerances apart do not meet
    gap.Line(0, 0, 100, 0);
    gap.Line(100, 0.00015, 100, 50);
    gap.Line(100, 50, 0, 50);
    gap.Line(0, 50, 0, 0);
    ASSERT_EQ(gap.Identify(), 0);
    EXPECT_EQ(gap.fragment.ShapArraySize(), 0);
}

TEST(FrameIdentification, ThinRectanglesAreDropped)
{
    struct Case {
        double height;
        int shapes;
    } const cases[] = {{9.99, 0}, {10.0, 1}, {50.0, 1}, {0.0, 0}};
    for (const Case& c : cases) {
        Layout layout;
        layout.Rectangle(0, 0, 100, c.height);
        ASSERT_EQ(layout.Identify(), 0);
        EXPECT_EQ(layout.fragment.ShapArraySize(), c.shapes) << c.height;
    }
}

TEST(FrameIdentification, InnerBorderNestsInsideOuterBorder)
{
    // Title-block lines end on the inner border without making corners there.
    for (bool innerFirst : {false, true}) {
        Layout layout;
        if (innerFirst)
            layout.Rectangle(10, 10, 400, 277);
        layout.Rectangle(0, 0, 420, 297);
        if (!innerFirst)
            layout.Rectangle(10, 10, 400, 277, true);
        layout.Line(230, 10, 230, 60);
        layout.Line(230, 60, 410, 60);
        ASSERT_EQ(layout.Identify(), 0);
        ASSERT_EQ(layout.fragment.ShapArraySize(), 1);
        CPathList* shape = layout.fragment.Shape(0);
        ASSERT_EQ(shape->Count(), 2);
        ExpectBox(Layout::Frame(shape->Path(0)), 0, 0, 420, 297);
        ExpectBox(Layout::Frame(shape->Path(1)), 10, 10, 410, 287);
        EXPECT_EQ(shape->Path(1)->Previous(), nullptr);
        EXPECT_EQ(shape->Path(0)->Next(), nullptr);
    }
}

TEST(FrameIdentification, FramesSideBySideGiveTwoShapes)
{
    Layout layout;
    layout.Rectangle(0, 0, 420, 297);
    layout.Rectangle(500, 0, 297, 210);
    ASSERT_EQ(layout.Identify(), 0);
    ASSERT_EQ(layout.fragment.ShapArraySize(), 2);
    std::vector<double> left;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(layout.fragment.Shape(i)->Count(), 1);
        left.push_back(Layout::Frame(layout.fragment.ShapeBoundary(i)).MinX());
    }
    EXPECT_NE(left[0], left[1]);
}

TEST(FrameIdentification, RectangleDrawnTwiceGivesOneLoop)
{
    for (bool reversedCopy : {false, true}) {
        Layout layout;
        layout.Rectangle(0, 0, 100, 50);
        layout.Rectangle(0, 0, 100, 50, reversedCopy);
        ASSERT_EQ(layout.Identify(), 0);
        ASSERT_EQ(layout.fragment.ShapArraySize(), 1);
        EXPECT_EQ(layout.fragment.Shape(0)->Count(), 1);
        EXPECT_EQ(layout.fragment.ShapeBoundary(0)->CurveCount(), 4);
    }
}

TEST(FrameIdentification, GroupsKeepTheirHandlesAndBoxes)
{
    Layout layout;
    layout.Group(0x2A);
    layout.Rectangle(0, 0, 420, 297);
    layout.EndGroup();
    layout.Group(0x2B); // an empty group disappears
    layout.EndGroup();
    ASSERT_EQ(layout.Identify(), 0);
    EXPECT_EQ(layout.fragment.GroupCount(), 1);
    ASSERT_EQ(layout.fragment.ShapArraySize(), 1);
    EXPECT_EQ(layout.fragment.ShapeBoundary(0)->ID(), 0x2A);

    CExtents box;
    ASSERT_EQ(layout.fragment.GroupExtends(0x2A, box), 0);
    box.Inflate(-0.0001);
    ExpectBox(box, 0, 0, 420, 297);
    EXPECT_EQ(layout.fragment.GroupExtends(0x2B, box), -1);
    // Lines only inside block references: the default box is empty.
    CExtents outside;
    ASSERT_EQ(layout.fragment.GroupExtends(0, outside), 0);
    EXPECT_GT(outside.MinX(), outside.MaxX());
    EXPECT_GT(outside.MinY(), outside.MaxY());
}

TEST(FrameIdentification, GroupInfoKeepsOnlyOutermostGroups)
{
    for (bool innerFirst : {true, false}) {
        Layout layout;
        auto inner = [&] {
            layout.Group(1);
            layout.Rectangle(10, 10, 100, 50);
            layout.EndGroup();
        };
        auto outer = [&] {
            layout.Group(2);
            layout.Rectangle(0, 0, 420, 297);
            layout.EndGroup();
        };
        if (innerFirst) {
            inner();
            outer();
        } else {
            outer();
            inner();
        }
        layout.Group(3); // beside the others
        layout.Rectangle(500, 0, 100, 50);
        layout.EndGroup();
        ASSERT_EQ(layout.Identify(), 0);
        CGeoObjectArray out;
        ASSERT_EQ(layout.fragment.GroupInfo(out), 0);
        std::vector<std::int64_t> ids;
        for (int i = 0; i < out.Size(); ++i)
            ids.push_back(static_cast<CPathList*>(out[i])->ID());
        out.RemoveAll();
        EXPECT_EQ(ids, (std::vector<std::int64_t>{2, 3})) << innerFirst;
    }
}

TEST(FrameIdentification, ViewportRectanglesStayWithTheFragment)
{
    Layout layout;
    layout.Rectangle(0, 0, 420, 297);
    ASSERT_EQ(layout.fragment.m_cOleFrameArray.Add(new COle2Frame(C3Point(20, 20, 0), C3Point(200, 150, 0))), 0);
    ASSERT_EQ(layout.Identify(), 0);
    EXPECT_EQ(layout.fragment.ShapArraySize(), 1);
    ASSERT_EQ(layout.fragment.m_cOleFrameArray.Size(), 1);
    CExtents box;
    static_cast<CCurve*>(layout.fragment.m_cOleFrameArray[0])->UpdateExtents(1, 0, box, nullptr);
    ExpectBox(box, 20, 20, 200, 150);
}

TEST(FrameIdentification, CancelledContextStopsWithThirteen)
{
    for (bool grouped : {false, true}) {
        Layout layout;
        if (grouped)
            layout.Group(7);
        layout.Rectangle(0, 0, 100, 50);
        if (grouped)
            layout.EndGroup();
        hosttest::CancellingContex context;
        context.SetProgressMeter(std::make_unique<RecordingMeter>());
        context.cancel = true;
        EXPECT_EQ(layout.Identify(&context), 13);
        EXPECT_EQ(context.GetStatus(), DELV_CANCELLED);
        EXPECT_EQ(static_cast<RecordingMeter*>(context.GetProgressMeter())->depth, 0);
        EXPECT_EQ(layout.fragment.ShapArraySize(), 0);
    }
}

TEST(FrameIdentification, ProgressPhasesAreShownAndClosed)
{
    Layout layout;
    layout.Rectangle(0, 0, 100, 50);
    hosttest::CancellingContex context;
    context.SetProgressMeter(std::make_unique<RecordingMeter>());
    ASSERT_EQ(layout.Identify(&context), 0);
    const auto* meter = static_cast<RecordingMeter*>(context.GetProgressMeter());
    EXPECT_EQ(meter->texts, (std::vector<std::wstring>{L"Construct Graph...", L"Create Twins...", L"Assemble...",
                                                         L"Sort Candidate..."}));
    EXPECT_EQ(meter->depth, 0);
    EXPECT_EQ(layout.fragment.ShapArraySize(), 1);
}

TEST(FrameIdentification, PathLeftOpenIsKept)
{
    CFragment fragment(0.0001, nullptr);
    const C3Point c[4] = {{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(fragment.NewPathIn(0, 0, 0), 0); // never ended
        ASSERT_EQ(fragment.AcceptCurve(new CLine(c[i], c[(i + 1) % 4]), 0), 0);
    }
    ASSERT_EQ(fragment.IdentifyFrames(nullptr, 0.1), 0);
    EXPECT_EQ(fragment.ShapArraySize(), 1);
}

TEST(FrameIdentification, CurveOfferedWithoutOpenPathIsRefused)
{
    CFragment fragment(0.0001, nullptr);
    EXPECT_EQ(fragment.AcceptCurve(new CLine(C3Point(0, 0, 0), C3Point(1, 0, 0)), 0), 2100);
    EXPECT_EQ(fragment.EndPathIn(), 0);
    EXPECT_EQ(fragment.IdentifyFrames(nullptr, 0.1), 0);
    EXPECT_EQ(fragment.ShapArraySize(), 0);
}

TEST(FrameIdentification, BrokenCoordinatesDoNotDisturbTheFrames)
{
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    Layout layout;
    layout.Rectangle(0, 0, 420, 297);
    layout.Line(nan, 0, 10, 0);
    layout.Line(0, 0, nan, nan);
    layout.Line(inf, 5, 10, 5);
    layout.Line(-inf, -inf, inf, inf);
    layout.Line(1e300, 0, 1e300, 1e300);
    ASSERT_EQ(layout.Identify(), 0);
    ASSERT_EQ(layout.fragment.ShapArraySize(), 1);
    ExpectBox(Layout::Frame(layout.fragment.ShapeBoundary(0)), 0, 0, 420, 297);
}

TEST(FrameIdentification, GroupLeftOpenIsClosedByTheNextOne)
{
    Layout layout;
    layout.Group(1);
    layout.Rectangle(0, 0, 420, 297);
    layout.Group(2); // the reader missed an EndGroupIn
    layout.Rectangle(500, 0, 420, 297);
    layout.EndGroup();
    layout.Group(3);
    layout.Rectangle(1000, 0, 420, 297); // still open when identification starts
    ASSERT_EQ(layout.Identify(), 0);
    ASSERT_EQ(layout.fragment.GroupCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(layout.fragment.Group(i)->ID(), i + 1);
    ASSERT_EQ(layout.fragment.ShapArraySize(), 3);
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(layout.fragment.ShapeBoundary(i)->ID());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3}));
}
