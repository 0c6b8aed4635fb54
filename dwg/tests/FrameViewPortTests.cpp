/*
 * Draws sheets into small drawings in memory, has NewFrameViewPorts recognise them, and compares
 * the view ports with the numbers used for drawing. The path is the same nearly throughout: a test
 * fills a drawing, Recognise turns it into a document and runs the recognition, and the view ports
 * are read back from that document. An outer box covers the sheet or its block reference, an inner
 * box is the border on which the tables are anchored, and scale and form are derived from both.
 * Which spaces of the drawing are searched depends on the settings object alive at that moment.
 */
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelTable.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/FrameViewPorts.h"
#include "dwg/tests/SheetTestDrawing.h"
#include "host/testing/CancellingContex.h"

#include <gtest/gtest.h>

#include <functional>

using sheettest::Sheet;

namespace {

// Absolute drawing coordinates in the order left, bottom, right, top. A Sheet is written as
// position and size instead, so the two lists of numbers must not be mixed up.
struct Corners {
    double left, bottom, right, top;
};

void ExpectCorners(const ZPPoint& lowerLeft, const ZPPoint& upperRight, const Corners& c, const std::string& what)
{
    // In drawing units: wide enough for rounding in scaled coordinates, far too narrow to confuse
    // an inner border with an outer one.
    constexpr double tolerance = 1e-3;
    EXPECT_NEAR(lowerLeft.x, c.left, tolerance) << what;
    EXPECT_NEAR(lowerLeft.y, c.bottom, tolerance) << what;
    EXPECT_NEAR(upperRight.x, c.right, tolerance) << what;
    EXPECT_NEAR(upperRight.y, c.top, tolerance) << what;
}

void ExpectOuter(const CViewPort& viewport, const Corners& c, const std::string& what)
{
    ExpectCorners(viewport.GetLowerLeft(), viewport.GetUpperRight(), c, what + " outer");
}

void ExpectInner(const CViewPort& viewport, const Corners& c, const std::string& what)
{
    ExpectCorners(viewport.GetInnerLowerLeft(), viewport.GetInnerUpperRight(), c, what + " inner");
}

Corners OuterOf(const Sheet& s)
{
    // Width and height are the paper size and k the factor of drawing. The A1 sheet at (3000,
    // -2000) with k = 5 ends at 3000 + 4205 = 7205 and -2000 + 2970 = 970.
    return {s.x, s.y, s.x + s.w * s.k, s.y + s.h * s.k};
}

Corners InnerOf(const Sheet& s)
{
    // Meant for sheets drawn with an inner border; for those without one the tests expect the
    // outer corners here as well.
    return {s.InnerLeft(), s.InnerBottom(), s.InnerRight(), s.InnerTop()};
}

// Three sides of a rectangle: frame lines that close no loop.
void DrawOpenFrame(walktest::Drawing& d, kit::BlockRecord& into, double left, double bottom, double right, double top)
{
    // The right side is missing, but the bottom and top lines reach it, so the box of the three
    // lines is still the full rectangle.
    d.Line(into, left, bottom, right, bottom);
    d.Line(into, left, bottom, left, top);
    d.Line(into, left, top, right, top);
}

class FrameViewPortTest : public ::testing::Test {
protected:
    // The pointers returned refer to view ports of the document kept in the fixture. The next call
    // replaces that document, so results must be used before then.
    std::vector<CDWGViewPort*> Recognise(walktest::Drawing& drawing, CDelvanContex* contex = nullptr)
    {
        document = sheettest::DocumentOf(drawing);
        // The return value is 0 after a cancelled run too; cancellation shows in the status of the
        // context.
        EXPECT_EQ(NewFrameViewPorts(*document, contex), 0);
        return sheettest::ViewPorts(*document);
    }

    // The default choice of spaces, in force for the whole test. Tests that need other spaces
    // create a second object on top of it.
    sheettest::RoadSettings settings;
    std::unique_ptr<CDWGDrawingDoc> document;
};

TEST_F(FrameViewPortTest, BindingMarginGivesInnerBorderFormAndScale)
{
    struct Case {
        const char* what;
        Sheet sheet;
        const char* scale;
        const char* form;
    };
    // The form is looked up after the scale has been taken out: 840 x 594 at 1:2 is 420 x 297, an
    // A3. Without the binding margin the same outline could pass for a larger sheet at 1:1.
    const Case cases[] = {
        {"A3 at 1:1", {0, 0, 420, 297, 1}, "1:1", "ISO A3"},
        {"A3 drawn twice as large", {0, 0, 420, 297, 2}, "1:2", "ISO A3"},
        {"A3 drawn half as large", {0, 0, 420, 297, 0.5}, "2:1", "ISO A3"},
        {"upright A4", {0, 0, 210, 297, 1}, "1:1", "ISO A4"},
        {"A1 at 1:5 away from the origin", {3000, -2000, 841, 594, 5}, "1:5", "ISO A1"},
    };
    for (const Case& c : cases) {
        walktest::Drawing drawing;
        sheettest::Draw(drawing, drawing.Model(), c.sheet);
        const std::vector<CDWGViewPort*> viewports = Recognise(drawing);
        ASSERT_EQ(viewports.size(), 1u) << c.what;
        const CDWGViewPort& viewport = *viewports[0];
        ExpectOuter(viewport, OuterOf(c.sheet), c.what);
        ExpectInner(viewport, InnerOf(c.sheet), c.what);
        EXPECT_EQ(viewport.GetScaleName(), QString::fromUtf8(c.scale)) << c.what;
        EXPECT_EQ(viewport.FormSizeText(nullptr), QString::fromUtf8(c.form)) << c.what;
        EXPECT_EQ(viewport.GetLayout()->layoutName, QStringLiteral("Model")) << c.what;
        EXPECT_EQ(viewport.GetPSetHandle(), viewport.GetLayoutHandle()) << c.what;
        EXPECT_EQ(viewport.GetDrawingDoc(), document.get()) << c.what;
        EXPECT_EQ(viewport.HaveOle(), 0) << c.what;
        EXPECT_EQ(viewport.IsUsingAcadPlotSetting(), 0) << c.what;
    }
}

// Sheets with the same margin on every side (no binding margin), as many offices draw them: the
// stapling margin divided by such a gap gives a scale only when the sheet then fits a form, so
// a sheet whose outer border is a standard size keeps that form at 1:1, and its title block is
// read at the inner border's lower-right corner. Drawn at 1:2 such a sheet is the larger sheet
// with a 20 mm margin at 1:1 (the lines alone cannot tell them apart).
TEST_F(FrameViewPortTest, EvenMarginAllRoundKeepsTheSheetsFormAtItsSize)
{
    struct Case {
        const char* what;
        double w, h, margin, k;
        const char* scale;
        const char* form;
    };
    // The last case shows the rule at work: its gap is 50, and 25 / 50 gives 1:2, which turns 840
    // x 594 into an A3. A gap of 10 would give 2.5:1, making the upright A4 a sheet of 525 x
    // 742.5, which is no form, so it stays at 1:1.
    const Case cases[] = {
        {"upright A4, 10 all round", 210, 297, 10, 1, "1:1", "ISO A4"},
        {"A3, 10 all round", 420, 297, 10, 1, "1:1", "ISO A3"},
        {"A2, 10 all round", 594, 420, 10, 1, "1:1", "ISO A2"},
        {"upright A4 drawn at 1:2", 210, 297, 10, 2, "1:1", "ISO A2"},
        {"A3 drawn at 1:2", 420, 297, 10, 2, "1:1", "ISO A1"},
        {"A2 drawn at 1:2", 594, 420, 10, 2, "1:1", "ISO A0"},
        // An even gap that the forms do fit still gives the scale.
        {"A3, 25 all round, drawn at 1:2", 420, 297, 25, 2, "1:2", "ISO A3"},
    };
    // The second position has long fractions, so that the differences of coordinates carry
    // rounding errors. Form and scale must come out the same as at the origin.
    for (const double x : {0.0, 4451.853423457592}) {
        const double y = x == 0.0 ? 0.0 : 1904.7385561908595;
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (x == 0.0 ? " at the origin" : " away from it");
            walktest::Drawing drawing;
            const double right = x + c.w * c.k;
            const double top = y + c.h * c.k;
            // The margin grows with the sheet: 10 drawn at 1:2 is a gap of 20.
            const double m = c.margin * c.k;
            drawing.Rectangle(drawing.Model(), x, y, c.w * c.k, c.h * c.k);
            drawing.Rectangle(drawing.Model(), x + m, y + m, c.w * c.k - 2 * m, c.h * c.k - 2 * m);
            // In the drawing-number cell of the title block (50 x 18 at the lower-right corner).
            drawing.Text(drawing.Model(), QStringLiteral("N-1"), right - m - 25, y + m + 9);
            const std::vector<CDWGViewPort*> viewports = Recognise(drawing);
            ASSERT_EQ(viewports.size(), 1u) << what;
            ExpectOuter(*viewports[0], {x, y, right, top}, what);
            ExpectInner(*viewports[0], {x + m, y + m, right - m, top - m}, what);
            EXPECT_EQ(viewports[0]->GetScaleName(), QString::fromUtf8(c.scale)) << what;
            EXPECT_EQ(viewports[0]->FormSizeText(nullptr), QString::fromUtf8(c.form)) << what;
            CQuorelDelvanConfig config;
            config.Initial(1);
            // The title block is read into the table only by this call, so it has to come before
            // the lookup by name.
            viewports[0]->DelvInformation(1, &config, nullptr);
            const CQuorelTable* title = viewports[0]->GetQuorelTableFromName(QStringLiteral("标题栏"));
            // Guards the lines below, which follow the pointer and take the first record.
            ASSERT_TRUE(title && title->Records.size() == 1u) << what;
            EXPECT_EQ(title->Records[0].ValueAt(title->Prototype.GetFieldIndex(QStringLiteral("代号")))->ToString(),
                      QStringLiteral("N-1"))
                << what;
        }
    }
}

TEST_F(FrameViewPortTest, FrameWithoutInnerBorderTakesItsReferenceScale)
{
    // The last value leaves out the inner border. There is no gap to measure, so the scale has to
    // come from elsewhere.
    const Sheet loose{0, 0, 420, 297, 1, false};
    walktest::Drawing drawing;
    sheettest::Draw(drawing, drawing.Model(), loose);
    kit::BlockRecord& block = drawing.Block(QStringLiteral("TK"));
    sheettest::Draw(drawing, block, loose);
    // Scaled by 5, the block spans 2100 x 1485 and ends at y = -1515, clear below the loose frame,
    // which makes it the second view port.
    drawing.Insert(drawing.Model(), QStringLiteral("TK"), 0, -3000, 0, 5);

    const std::vector<CDWGViewPort*> viewports = Recognise(drawing);
    ASSERT_EQ(viewports.size(), 2u);
    ExpectOuter(*viewports[0], OuterOf(loose), "loose frame");
    ExpectInner(*viewports[0], OuterOf(loose), "loose frame");
    EXPECT_EQ(viewports[0]->GetScaleName(), QStringLiteral("1:1"));
    const Sheet referenced{0, -3000, 420, 297, 5, false};
    ExpectOuter(*viewports[1], OuterOf(referenced), "frame that outlines its reference");
    // With no inner border, the inner corners fall back to the outer ones; the scale is the factor
    // of the reference.
    ExpectInner(*viewports[1], OuterOf(referenced), "frame that outlines its reference");
    EXPECT_EQ(viewports[1]->GetScaleName(), QStringLiteral("1:5"));
}

TEST_F(FrameViewPortTest, FrameInsideALargerReferenceKeepsItsInnerBorder)
{
    // The frame block also draws open lines around the sheet, so the reference's box encloses the
    // frame: the viewport covers the reference, and its tables must still be anchored on the
    // frame's inner border.
    walktest::Drawing drawing;
    kit::BlockRecord& block = drawing.Block(QStringLiteral("TK_A3"));
    sheettest::Draw(drawing, block, Sheet{});
    // Ten units outside the sheet on every side, and open, so these lines widen the box of the
    // block without forming a closed frame themselves.
    DrawOpenFrame(drawing, block, -10, -10, 430, 307);
    drawing.Insert(drawing.Model(), QStringLiteral("TK_A3"), 1000, 500, 0, 2);

    const std::vector<CDWGViewPort*> viewports = Recognise(drawing);
    ASSERT_EQ(viewports.size(), 1u);
    // The open lines set the outer box: 1000 - 2 * 10 = 980 and 1000 + 2 * 430 = 1860 across, 480
    // and 500 + 2 * 307 = 1114 upwards.
    ExpectOuter(*viewports[0], {980, 480, 1860, 1114}, "frame block");
    ExpectInner(*viewports[0], InnerOf(Sheet{1000, 500, 420, 297, 2}), "frame block");
    EXPECT_EQ(viewports[0]->GetScaleName(), QStringLiteral("1:2"));
}

TEST_F(FrameViewPortTest, WithoutClosedFramesReferencesOrLooseLinesGiveTheViewPorts)
{
    {
        walktest::Drawing drawing;
        // With neither closed frames nor references, the box of the loose lines becomes the one
        // view port, with equal inner and outer corners at 1:1.
        DrawOpenFrame(drawing, drawing.Model(), 0, 0, 420, 297);
        const std::vector<CDWGViewPort*> viewports = Recognise(drawing);
        ASSERT_EQ(viewports.size(), 1u);
        ExpectOuter(*viewports[0], {0, 0, 420, 297}, "loose lines");
        ExpectInner(*viewports[0], {0, 0, 420, 297}, "loose lines");
        EXPECT_EQ(viewports[0]->GetScaleName(), QStringLiteral("1:1"));
    }
    {
        walktest::Drawing drawing;
        DrawOpenFrame(drawing, drawing.Block(QStringLiteral("OPEN")), 0, 0, 420, 297);
        // Inserted first although it lies to the right, so the expected order comes from the
        // positions and not from the order of insertion.
        drawing.Insert(drawing.Model(), QStringLiteral("OPEN"), 1000, 0, 0, 2);
        drawing.Insert(drawing.Model(), QStringLiteral("OPEN"), 0, 0, 0, 1);
        DrawOpenFrame(drawing, drawing.Model(), 0, -1000, 420, -703);   // loose lines give way to references
        const std::vector<CDWGViewPort*> viewports = Recognise(drawing);
        ASSERT_EQ(viewports.size(), 2u);
        ExpectOuter(*viewports[0], {0, 0, 420, 297}, "first reference");
        ExpectInner(*viewports[0], {0, 0, 420, 297}, "first reference");
        EXPECT_EQ(viewports[0]->GetScaleName(), QStringLiteral("1:1"));
        ExpectOuter(*viewports[1], {1000, 0, 1840, 594}, "second reference");
        ExpectInner(*viewports[1], {1000, 0, 1840, 594}, "second reference");
        EXPECT_EQ(viewports[1]->GetScaleName(), QStringLiteral("1:2"));
    }
}

TEST_F(FrameViewPortTest, ViewPortsInReadingOrderOverTheSelectedSpaces)
{
    // The sheets are drawn out of order. Reading order goes by rows from the top, and from left to
    // right within a row.
    auto draw = [](walktest::Drawing& drawing) {
        sheettest::Draw(drawing, drawing.Model(), Sheet{500, 0, 420, 297, 1});
        sheettest::Draw(drawing, drawing.Model(), Sheet{0, -400, 210, 297, 1});
        sheettest::Draw(drawing, drawing.Model(), Sheet{0, 0, 420, 297, 1});
        sheettest::Draw(drawing, *drawing.db->paperSpace(), Sheet{0, 1000, 210, 297, 1});
    };
    struct Case {
        int spaces;
        std::vector<ZPPoint> lowerLefts;
    };
    // 1 selects the model, 2 the paper space and 3 both. With both, the paper sheet comes first
    // because its layout precedes "Model" by name, not because it lies higher.
    const Case cases[] = {
        {1, {{0, 0}, {500, 0}, {0, -400}}},
        {2, {{0, 1000}}},
        {3, {{0, 1000}, {0, 0}, {500, 0}, {0, -400}}},
    };
    for (const Case& c : cases) {
        sheettest::RoadSettings spaces(c.spaces);
        walktest::Drawing drawing;
        draw(drawing);
        const std::vector<CDWGViewPort*> viewports = Recognise(drawing);
        ASSERT_EQ(viewports.size(), c.lowerLefts.size()) << c.spaces;
        for (std::size_t i = 0; i < viewports.size(); ++i) {
            EXPECT_NEAR(viewports[i]->GetLowerLeft().x, c.lowerLefts[i].x, 1e-3) << c.spaces << " " << i;
            EXPECT_NEAR(viewports[i]->GetLowerLeft().y, c.lowerLefts[i].y, 1e-3) << c.spaces << " " << i;
            // The paper sheet lies at y = 1000 and the model sheets at 0 or below, so the height
            // tells which layout to expect.
            const bool paper = c.lowerLefts[i].y > 500;
            EXPECT_EQ(viewports[i]->GetLayout()->layoutName, paper ? QStringLiteral("Layout1") : QStringLiteral("Model"));
        }
    }
}

TEST_F(FrameViewPortTest, ViewportEntitiesMarkTheFramesTheyOverlap)
{
    walktest::Drawing drawing;
    sheettest::Draw(drawing, drawing.Model(), Sheet{0, 0, 420, 297, 1});
    sheettest::Draw(drawing, drawing.Model(), Sheet{500, 0, 420, 297, 1});
    auto viewport = std::make_unique<kit::Viewport>();
    // The entity covers 75 to 125 both ways: inside the first frame and well clear of the second,
    // which starts at x = 500. So one view port is marked and the other is not.
    viewport->center = {100, 100, 0};
    viewport->width = 50;
    viewport->height = 50;
    drawing.Add(drawing.Model(), std::move(viewport));
    const std::vector<CDWGViewPort*> viewports = Recognise(drawing);
    ASSERT_EQ(viewports.size(), 2u);
    EXPECT_EQ(viewports[0]->HaveOle(), 1);
    EXPECT_EQ(viewports[1]->HaveOle(), 0);
}

TEST_F(FrameViewPortTest, CancellationEndsFrameModeWithTheLayoutsDone)
{
    // The layouts are taken in name order: "Layout1" before "Model".
    sheettest::RoadSettings spaces(3);
    walktest::Drawing drawing;
    sheettest::Draw(drawing, *drawing.db->paperSpace(), Sheet{0, 1000, 210, 297, 1});
    sheettest::Draw(drawing, drawing.Model(), Sheet{0, 0, 420, 297, 1});
    document = sheettest::DocumentOf(drawing);
    // Asks for cancellation as soon as the document holds a view port, that is, after the first
    // layout has given its result. The document is created beforehand because the condition looks
    // into it whenever it is asked.
    hosttest::CancellingContex contex([this] { return !document->GetViewPorts()->empty(); });
    EXPECT_EQ(NewFrameViewPorts(*document, &contex), 0);
    const std::vector<CDWGViewPort*> viewports = sheettest::ViewPorts(*document);
    // The view port of the finished layout is kept; the model, whose turn comes later, adds none.
    ASSERT_EQ(viewports.size(), 1u);
    EXPECT_EQ(viewports[0]->GetLayout()->layoutName, QStringLiteral("Layout1"));
    EXPECT_EQ(contex.GetStatus(), DELV_CANCELLED);

    walktest::Drawing again;
    sheettest::Draw(again, again.Model(), Sheet{0, 0, 420, 297, 1});
    // Cancelled from the start: even a sheet that is otherwise recognised gives no view port.
    hosttest::CancellingContex always([] { return true; });
    sheettest::RoadSettings modelOnly(1);
    EXPECT_TRUE(Recognise(again, &always).empty());
    EXPECT_EQ(always.GetStatus(), DELV_CANCELLED);
}

} // namespace
