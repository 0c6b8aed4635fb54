// Selecting drawing windows on the sheets with the mouse and the keys: clicks with and without
// Ctrl and Shift, bands dragged either way, windows that do not print, the drawing list pane
// following the user's changes, and the common properties shown for the selection.
#include "app/views/tests/sheets/SheetViewTestSupport.h"

#include "app/views/SheetCanvas.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CViewPort.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace sheettest;

namespace {

using List = std::vector<CDrawingWindow*>;

class SheetSelection : public SheetViewTest {
protected:
    void SetUp() override
    {
        SheetViewTest::SetUp();
        Open(6);
        EnterPrintMode();
        view->SetZoom(0.3);
    }
};

TEST_F(SheetSelection, WindowsAreLaidOutVisiblyOnTheSheets)
{
    for (CDrawingWindow* window : Windows()) {
        const QRect r = OnScreen(window);
        EXPECT_GT(r.width(), 50);
        EXPECT_GT(r.height(), 30);
        EXPECT_EQ(view->HitTestWindow(window->GetLogRectOnScreen().center()), window);
    }
}

TEST_F(SheetSelection, ClicksReplaceAddAndRemove)
{
    CDrawingWindow* a = Window(0);
    CDrawingWindow* b = Window(1);
    CDrawingWindow* c = Window(2);
    Click(CentreOf(a));
    EXPECT_EQ(Selection(), List{a});
    Click(CentreOf(b), Qt::ControlModifier);
    Click(CentreOf(c), Qt::ControlModifier);
    EXPECT_EQ(Selection(), (List{a, b, c}));
    // Ctrl+click on a selected window leaves the selection as it is.
    Click(CentreOf(b), Qt::ControlModifier);
    EXPECT_EQ(Selection(), (List{a, b, c}));
    Click(CentreOf(b), Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (List{a, c}));
    Click(CentreOf(c));
    EXPECT_EQ(Selection(), List{c});
    // A click beside every window changes nothing.
    Click(QPoint(2, 2));
    EXPECT_EQ(Selection(), List{c});

    // The drawing list followed each change the user made.
    const std::vector<std::pair<bool, CDrawingWindow*>> checks{{true, a}, {true, b}, {true, c}, {false, b}, {true, c}};
    EXPECT_EQ(panes.checks, checks);
    EXPECT_EQ(panes.allChecks, (std::vector<bool>{false, false}));
}

TEST_F(SheetSelection, BandsCatchWholeWindowsToTheRightAndTouchedOnesToTheLeft)
{
    CDrawingWindow* a = Window(0);
    const QRect r = OnScreen(a);
    // Dragged to the right around the window: caught. Dragged to the right across half of it: not.
    Drag(r.topLeft() - QPoint(3, 3), r.bottomRight() + QPoint(3, 3));
    EXPECT_EQ(Selection(), List{a});
    Key(Qt::Key_Escape);
    EXPECT_TRUE(Selection().empty());
    Drag(r.topLeft() - QPoint(3, 3), r.center());
    EXPECT_TRUE(Selection().empty());
    // Dragged to the left across a corner of it: caught.
    Drag(r.topLeft() + QPoint(10, 10), r.topLeft() - QPoint(20, 20));
    EXPECT_EQ(Selection(), List{a});
}

TEST_F(SheetSelection, BandModesFollowTheKeysHeld)
{
    CDrawingWindow* a = Window(0);
    CDrawingWindow* b = Window(1);
    const QRect ra = OnScreen(a);
    const QRect rb = OnScreen(b);
    const QRect both = ra.united(rb);
    ASSERT_FALSE(ra.intersects(rb));
    const auto bandAround = [](const QRect& r) { return std::make_pair(r.topLeft() - QPoint(2, 2), r.bottomRight() + QPoint(3, 3)); };

    Click(CentreOf(Window(2)));
    // Neither key: the band replaces the selection.
    auto [from, to] = bandAround(ra);
    Drag(from, to);
    EXPECT_EQ(Selection(), List{a});
    // Ctrl: adds.
    std::tie(from, to) = bandAround(rb);
    Drag(from, to, Qt::ControlModifier);
    EXPECT_EQ(Selection(), (List{a, b}));
    // Shift: removes what it catches.
    std::tie(from, to) = bandAround(ra);
    Drag(from, to, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), List{b});
    std::tie(from, to) = bandAround(both);
    Drag(from, to, Qt::ShiftModifier);
    EXPECT_TRUE(Selection().empty() || Selection() == List{});

    // A band that catches nothing leaves the properties pane as the replacing band left it: empty.
    Click(CentreOf(a));
    const int updates = panes.valueUpdates;
    Drag(QPoint(1, 1), QPoint(6, 6));
    EXPECT_TRUE(Selection().empty());
    EXPECT_FALSE(panes.values.has_value());
    EXPECT_EQ(panes.valueUpdates, updates + 1);
}

TEST_F(SheetSelection, WindowsThatDoNotPrintAreNeitherHitNorHighlightedButCtrlASelectsThem)
{
    CDrawingWindow* off = Window(3);
    // Printing switched off where it lies: no other window is there.
    off->SetEnablePrint(0);
    const QPoint where = CentreOf(off);
    Hover(where);
    EXPECT_EQ(view->HoveredWindow(), nullptr);
    Click(where);
    EXPECT_TRUE(Selection().empty());

    Hover(CentreOf(Window(0)));
    EXPECT_EQ(view->HoveredWindow(), Window(0));

    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selection(), doc->m_cSheetList);
    EXPECT_EQ(panes.allChecks.back(), true);
    Key(Qt::Key_Escape);
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(panes.allChecks.back(), false);
    EXPECT_FALSE(panes.values.has_value());
}

TEST_F(SheetSelection, HighlightFollowsTheMouseAndIsDrawnOnTheSheet)
{
    CDrawingWindow* a = Window(0);
    const QRect r = OnScreen(a);
    const QImage before = Picture();
    Hover(r.center());
    ASSERT_EQ(view->HoveredWindow(), a);
    const QImage hovered = Picture();
    // The dotted outline just outside the window changes some pixels of its top edge.
    int changed = 0;
    for (int x = r.left(); x < r.left() + r.width(); ++x)
        if (hovered.pixel(x, r.top() - 1) != before.pixel(x, r.top() - 1))
            ++changed;
    EXPECT_GT(changed, r.width() / 4);
    Hover(QPoint(1, 1));
    EXPECT_EQ(view->HoveredWindow(), nullptr);
    EXPECT_EQ(Picture(), before);
}

TEST_F(SheetSelection, SelectedWindowsShowTheirGrips)
{
    CDrawingWindow* a = Window(0);
    const QRect r = OnScreen(a);
    Click(r.center());
    const QImage picture = Picture();
    // Blue squares on the corners and the middles of the sides.
    for (const QPoint& grip : {r.topLeft(), QPoint(r.center().x(), r.top()), QPoint(r.left() + r.width(), r.top() + r.height())})
        EXPECT_EQ(QColor(picture.pixel(grip)), QColor(0, 0, 255)) << grip.x() << "," << grip.y();
}

// The drawing tree drives the selection by drawing: the windows of the drawing join or leave it,
// and the tree is not told back.
TEST_F(SheetSelection, SelectingTheWindowsOfADrawing)
{
    CDrawingWindow* a = Window(2);
    CDrawingDoc* drawing = a->GetViewPort()->GetDrawingDoc();
    view->SelectWindowsOfDrawing(drawing, true);
    EXPECT_EQ(Selection(), List{a});
    view->SelectWindowsOfDrawing(drawing, false);
    EXPECT_TRUE(Selection().empty());
    EXPECT_TRUE(panes.checks.empty());
}

TEST_F(SheetSelection, CommonPropertiesOfTheSelection)
{
    CDrawingWindow* a = Window(0);
    CDrawingWindow* b = Window(1);
    Click(CentreOf(a));
    ASSERT_TRUE(panes.values.has_value());
    EXPECT_EQ(panes.values->mask, 0xFFu);
    EXPECT_EQ(panes.values->fileName, QStringLiteral("/drawings/QD-0.dwg"));
    EXPECT_DOUBLE_EQ(panes.values->width, 420);
    EXPECT_DOUBLE_EQ(panes.values->height, 297);

    const struct {
        double bDenominator;
        unsigned scaleBits;
    } cases[] = {{1, DrawingPropValues::Scale}, {5, 0}};
    for (const auto& c : cases) {
        a->GetViewPort()->SetScaleDenominator(2);
        b->GetViewPort()->SetScaleDenominator(c.bDenominator * 2);
        view->ClearSelection();
        Click(CentreOf(a));
        Click(CentreOf(b), Qt::ControlModifier);
        ASSERT_TRUE(panes.values.has_value());
        EXPECT_EQ(panes.values->mask & DrawingPropValues::Scale, c.scaleBits) << c.bDenominator;
        // The files differ; the sizes of the frames at their scales too when the scales do.
        EXPECT_EQ(panes.values->mask & DrawingPropValues::FileName, 0u);
        EXPECT_EQ(panes.values->fileName, QString());
        if (!c.scaleBits) {
            EXPECT_DOUBLE_EQ(panes.values->scalePaper, -1);
            EXPECT_DOUBLE_EQ(panes.values->width, -1);
        }
    }
}

// Edits from the properties pane change the selected windows and lay the sheets out again.
TEST_F(SheetSelection, EditedPropertiesChangeTheSelectedWindows)
{
    CDrawingWindow* a = Window(0);
    CDrawingWindow* b = Window(1);
    Click(CentreOf(a));
    Click(CentreOf(b), Qt::ControlModifier);

    DrawingPropValues unknown;
    unknown.mask = DrawingPropValues::OutputSheet;
    unknown.outputSheet = QStringLiteral("no such sheet");
    view->ApplyEditedProperties(unknown);
    EXPECT_DOUBLE_EQ(a->GetLonger(0), 420);

    DrawingPropValues scale;
    scale.mask = DrawingPropValues::OutputScale;
    scale.outputScale = 0.5;
    view->ApplyEditedProperties(scale);
    EXPECT_DOUBLE_EQ(a->GetLonger(0), 210);
    EXPECT_DOUBLE_EQ(b->GetShort(0), 148.5);
    EXPECT_DOUBLE_EQ(Window(2)->GetLonger(0), 420);
    ASSERT_TRUE(panes.values.has_value());
    EXPECT_DOUBLE_EQ(panes.values->outputScale, 0.5);

    DrawingPropValues drawingScale;
    drawingScale.mask = DrawingPropValues::Scale;
    drawingScale.scalePaper = 1;
    drawingScale.scaleDrawing = 2;
    view->ApplyEditedProperties(drawingScale);
    EXPECT_DOUBLE_EQ(a->GetViewPort()->GetScaleDenominator(), 2);
    EXPECT_DOUBLE_EQ(a->GetLonger(0), 210);
    EXPECT_DOUBLE_EQ(a->GetShort(0), 148.5);
    EXPECT_DOUBLE_EQ(Window(2)->GetViewPort()->GetScaleDenominator(), 1);
}

} // namespace
