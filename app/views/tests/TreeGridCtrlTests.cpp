/*
 * Exercises a grid whose column 1 shows a tree, using mouse, key and drop events as well as direct
 * calls. Most tests start from a new sample under header row 0: A with B1, B2 and B3, where B2
 * holds C1 and C2, then D and E. Nodes and rows describe the same data twice, so the tests compare
 * node links with row numbers after each kind of change: rows follow the tree in pre-order, and a
 * folded row stays in the grid with height 0. What the grid tells its view is read from the
 * listener's lists.
 */
#include "app/views/TreeTextComparison.h"
#include "app/views/tests/TreeGridTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The grid, the sample nodes a to e and the listener come from TreeGridFixture. A test that wants
// no sample uses that class directly, as the thousand-row test does.
class TreeGridTest : public ::testing::Test, public TreeGridFixture {
protected:
    void SetUp() override { BuildSample(); }

    // The point is in viewport coordinates, and the event goes to the viewport because a Qt scroll
    // area receives its mouse input there. Keys are sent to the grid itself.
    void Click(QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, point);
    }
    // Looks the row up anew, so it stays right after a sort or an insertion. A result of 0 means
    // the row is folded away.
    int Height(const CTreeNode* node) const { return grid->GetRowHeight(grid->GetNodeRow(node)); }
    // Leaves out selection changes, so a fold test can compare the fold codes alone, in the order
    // they were sent.
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const auto& notify : listener.notifies)
            if (notify.code != GVN_SELCHANGED)
                codes.push_back(notify.code);
        return codes;
    }
};

} // namespace

// ---------------------------------------------------------------- building and lookup

TEST_F(TreeGridTest, BuildsRowsInTreeOrderWithLevelsLinksAndTypedItemData)
{
    EXPECT_EQ(Column(1), QStringList({"A", "B1", "B2", "C1", "C2", "B3", "D", "E"}));
    EXPECT_EQ(grid->GetRowCount(), 9);
    // Goes from row to node and back, which catches a stale index on either side.
    for (int row = 1; row < grid->GetRowCount(); ++row)
        EXPECT_EQ(grid->GetNodeRow(grid->GetRowTreeNode(row)), row);
    EXPECT_EQ(a->Level(), 0);
    EXPECT_EQ(b2->Level(), 1);
    EXPECT_EQ(c1->Level(), 2);
    EXPECT_EQ(grid->GetNodeTreeCell(c1)->Level(), 2);
    EXPECT_EQ(grid->GetRootNode()->ChildCount(), 3);
    EXPECT_EQ(b2->PrevSibling(), b1);
    EXPECT_EQ(b2->NextSibling(), b3);
    EXPECT_EQ(c1->Parent(), b2);

    ASSERT_NE(b2->ItemData<PartRecord>(), nullptr);
    EXPECT_EQ(b2->ItemData<PartRecord>()->number, QStringLiteral("B2"));
    EXPECT_EQ(b2->ItemData<QString>(), nullptr);   // never read as another type

    // The root and no node sit just above the first data row.
    EXPECT_EQ(grid->GetNodeRow(nullptr), 0);
    EXPECT_EQ(grid->GetNodeRow(grid->GetRootNode()), 0);
    EXPECT_EQ(grid->GetRowTreeNode(0), nullptr);
    EXPECT_EQ(grid->GetRowTreeNode(99), nullptr);

    int first = 0, last = 0;
    // The range leaves out the node itself: A is on row 1 and its descendants fill rows 2 to 6. A
    // leaf or a null node has no range and returns 0.
    ASSERT_EQ(grid->GetSubtreeRowRange(a, &first, &last), 1);
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(2, 6));
    ASSERT_EQ(grid->GetSubtreeRowRange(b2, &first, &last), 1);
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(4, 5));
    EXPECT_EQ(grid->GetSubtreeRowRange(b1, &first, &last), 0);
    EXPECT_EQ(grid->GetSubtreeRowRange(nullptr, &first, &last), 0);
}

TEST_F(TreeGridTest, InsertsFirstAfterANodeAndRefusesAForeignPosition)
{
    int row = -1;
    CTreeNode* first = grid->InsertTreeNode(a, TVI_FIRST, &row);
    ASSERT_NE(first, nullptr);
    // A is on row 1, so its first child takes row 2 and the old children move down by one.
    EXPECT_EQ(row, 2);
    EXPECT_EQ(a->FirstChild(), first);
    EXPECT_EQ(first->NextSibling(), b1);
    EXPECT_EQ(b1->PrevSibling(), first);

    // After B2 means after B2's whole subtree.
    CTreeNode* afterB2 = grid->InsertTreeNode(a, b2, &row);
    ASSERT_NE(afterB2, nullptr);
    // With the first insertion C2 has moved from row 5 to row 6, so the new node gets row 7, where
    // B3 was.
    EXPECT_EQ(row, grid->GetNodeRow(c2) + 1);
    EXPECT_EQ(afterB2->PrevSibling(), b2);
    EXPECT_EQ(afterB2->NextSibling(), b3);
    EXPECT_TRUE(RowIndexesAreCurrent());

    const int rows = grid->GetRowCount();
    EXPECT_EQ(grid->InsertTreeNode(a, c1, &row), nullptr);   // C1 is no child of A
    // A refused insertion resets the row output, so a caller cannot go on with the row of an
    // earlier call.
    EXPECT_EQ(row, -1);
    EXPECT_EQ(grid->GetRowCount(), rows);

    GridItem item;
    item.text = QStringLiteral("F");
    item.bkColour = ColorFromColorRef(0xEE82EE);
    // Copied straight into the cell, this zero would wipe the fold bits that the last check looks
    // for.
    item.state = 0;
    CTreeNode* f = grid->InsertTreeItem(item);
    ASSERT_NE(f, nullptr);
    const int fRow = grid->GetNodeRow(f);
    // No parent or position is given, so the item goes to the end of the top level.
    EXPECT_EQ(fRow, grid->GetRowCount() - 1);
    EXPECT_EQ(grid->GetItemText(fRow, 1), QStringLiteral("F"));
    EXPECT_EQ(grid->GetItemBkColour(fRow, 1), QColor(0xEE, 0x82, 0xEE));
    EXPECT_TRUE(grid->GetItemState(fRow, 1) & kTreeCellExpanded);   // the item's state keeps the fold state
}

TEST_F(TreeGridTest, NodeAddedUnderACollapsedParentAppearsWhenTheParentOpens)
{
    const int rowHeight = Height(c1);
    grid->Collapse(b2);
    CTreeNode* c3 = Add(b2, {"C3", "1", "45"});
    ASSERT_NE(c3, nullptr);
    // The new node takes its row after C2 at once; only its height is held back until B2 opens.
    EXPECT_EQ(Height(c3), 0);
    EXPECT_TRUE(c3->IsHidden());
    EXPECT_EQ(grid->GetNodeRow(c3), grid->GetNodeRow(c2) + 1);

    grid->Expand(b2);
    // The row was never visible, yet it opens at the normal height, so that height must have been
    // stored when the row was added.
    EXPECT_EQ(Height(c3), rowHeight);
    EXPECT_FALSE(c3->IsHidden());
}

// ---------------------------------------------------------------- folding

TEST_F(TreeGridTest, BoxClickFoldsTheSubtreeAndTellsTheView)
{
    const int rowHeight = Height(b1);
    Click(BoxCentre(a));
    for (const CTreeNode* node : {b1, b2, c1, c2, b3})
        EXPECT_EQ(Height(node), 0);
    EXPECT_EQ(Height(a), rowHeight);
    EXPECT_EQ(Height(d), rowHeight);
    EXPECT_TRUE(a->IsCollapsed());
    // The fold state is also kept as a bit in the tree cell, here row 1, column 1.
    EXPECT_TRUE(grid->GetItemState(1, 1) & kTreeCellCollapsed);
    EXPECT_EQ(grid->GetFocusCell(), GridCellId{});   // a box click selects nothing
    // The first code comes before the fold and can be answered with a refusal; the second reports
    // that it is done.
    EXPECT_EQ(Codes(), std::vector<int>({TGN_COLLAPSING, TGN_COLLAPSED}));
    ASSERT_FALSE(listener.notifies.empty());
    EXPECT_EQ(listener.notifies[0].row, 1);
    EXPECT_EQ(listener.notifies[0].column, 1);
    // Rows stay in the grid, and D is now right under A.
    EXPECT_EQ(grid->GetRowCount(), 9);
    // D keeps row number 7 although it is the second data row in sight. Finding a cell from a
    // point must therefore step over the rows of height 0.
    EXPECT_EQ(grid->GetCellFromPt(CellCentre(grid->GetNodeRow(d), 2)), (GridCellId{7, 2}));

    listener.notifies.clear();
    Click(BoxCentre(a));
    for (const CTreeNode* node : {b1, b2, c1, c2, b3})
        EXPECT_EQ(Height(node), rowHeight);
    EXPECT_EQ(Codes(), std::vector<int>({TGN_EXPANDING, TGN_EXPANDED}));
}

TEST_F(TreeGridTest, OpeningANodeShowsGrandchildrenOnlyUnderOpenChildren)
{
    const int rowHeight = Height(c1);
    // An unusual height, so that a restored row can be told from one reset to the default.
    grid->SetRowHeight(grid->GetNodeRow(c2), 33);
    grid->Collapse(b2);
    // C1 and C2 already have height 0 here. Storing heights again for them would replace 33 with
    // 0, and C2 could not come back.
    grid->Collapse(a);
    grid->Expand(a);
    // B2 is visible again, but it is still collapsed itself, so its children stay at 0.
    EXPECT_EQ(Height(b2), rowHeight);
    EXPECT_EQ(Height(c1), 0);
    EXPECT_EQ(Height(c2), 0);
    // The heights stored by the first fold survive the second one.
    grid->Expand(b2);
    EXPECT_EQ(Height(c1), rowHeight);
    EXPECT_EQ(Height(c2), 33);
}

TEST_F(TreeGridTest, ANegativeAnswerCancelsTheFold)
{
    // The listener answers this code with a refusal. The fold must ask before it changes anything,
    // and after a refusal the second code is not sent.
    listener.cancelCode = TGN_COLLAPSING;
    Click(BoxCentre(b2));
    EXPECT_GT(Height(c1), 0);
    EXPECT_FALSE(b2->IsCollapsed());
    EXPECT_EQ(Codes(), std::vector<int>({TGN_COLLAPSING}));
}

TEST_F(TreeGridTest, PressInTheTreeAreaBesideTheBoxNeitherSelectsNorFolds)
{
    QRect rect;
    grid->GetCellRect(grid->GetNodeRow(b2), 1, rect);
    Click(QPoint(rect.left() + 4, rect.center().y()));   // indentation left of B2's box
    EXPECT_EQ(grid->GetFocusCell(), GridCellId{});
    // The whole list is checked here, not Codes(), so a selection change would be noticed too.
    EXPECT_TRUE(listener.notifies.empty());
    EXPECT_GT(Height(c1), 0);

    // With Ctrl held the box is an ordinary part of the cell: the click selects.
    Click(BoxCentre(b2), Qt::ControlModifier);
    EXPECT_GT(Height(c1), 0);
    EXPECT_EQ(grid->GetFocusCell(), (GridCellId{grid->GetNodeRow(b2), 1}));
}

// ---------------------------------------------------------------- sorting

TEST_F(TreeGridTest, SortTreeSortsEachLevelAndKeepsEverySubtreeUnderItsNode)
{
    ASSERT_EQ(grid->SortTree(2, true), 1);
    // 9 < 10 < x7 at the top; 1.5 < 2 < 10 under A; 3 < 7 under B2.
    EXPECT_EQ(Column(1), QStringList({"D", "A", "B2", "C2", "C1", "B1", "B3", "E"}));
    EXPECT_TRUE(RowIndexesAreCurrent());
    // Sorting has to relink the nodes as well as move the rows, so first child and both sibling
    // directions are checked.
    EXPECT_EQ(a->FirstChild(), b2);
    EXPECT_EQ(b2->NextSibling(), b1);
    EXPECT_EQ(b1->PrevSibling(), b2);
    EXPECT_EQ(b3->NextSibling(), nullptr);
    EXPECT_EQ(grid->GetRootNode()->FirstChild(), d);
    int first = 0, last = 0;
    grid->GetSubtreeRowRange(b2, &first, &last);
    // B2 is on row 3 again, after D and A, so its children fill rows 4 and 5 as before, now in the
    // order C2, C1.
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(4, 5));

    // Descending turns round the order among siblings; a parent still stands before its children.
    grid->SortTree(2, false);
    EXPECT_EQ(Column(1), QStringList({"E", "A", "B3", "B1", "B2", "C1", "C2", "D"}));
    EXPECT_TRUE(RowIndexesAreCurrent());
}

TEST_F(TreeGridTest, SortKeepsRowHeightsAndFoldedRows)
{
    grid->SetRowHeight(grid->GetNodeRow(d), 40);
    const int rowHeight = Height(b1);
    // Folded before the sort, so the zero heights and the stored ones both have to travel with
    // their nodes.
    grid->Collapse(b2);
    grid->SortTree(3, true);
    EXPECT_EQ(Height(d), 40);
    EXPECT_EQ(Height(c1), 0);
    EXPECT_EQ(Height(c2), 0);
    EXPECT_EQ(Height(b2), rowHeight);
    grid->Expand(b2);
    EXPECT_EQ(Height(c1), rowHeight);
}

TEST_F(TreeGridTest, SortUsesTheViewsComparisonOrThePlainTextOrder)
{
    // A view's comparison gets the two texts; here: material HT200 before all others.
    const auto hardFirst = [](const QString& x, const QString& y) {
        // The result follows the usual sign rule: negative puts x first. With equal ranks the
        // decision goes to TreeTextComparison.
        const int rankX = x == QStringLiteral("HT200") ? 0 : 1;
        const int rankY = y == QStringLiteral("HT200") ? 0 : 1;
        return rankX != rankY ? rankX - rankY : TreeTextComparison::Compare(x, y);
    };
    grid->SortTree(3, true, hardFirst);
    // The special rank shows under B2, where HT200 comes before 45. The top level has no HT200 and
    // keeps the normal order, with A's empty text first.
    EXPECT_EQ(Column(3), QStringList({"", "45", "Q235", "HT200", "45", "Q235", "45", "Q235"}));

    // The grid's plain text order compares character codes: "10" < "9" < "x7".
    ASSERT_TRUE(grid->SortTextItems(2, true));
    // Under A the texts run "1.5", "10", "2", because a dot comes before the digit 0 and the digit
    // 1 before 2. By value, B1 with 2 would stand before B3 with 10.
    EXPECT_EQ(Column(1), QStringList({"A", "B2", "C2", "C1", "B3", "B1", "D", "E"}));
    EXPECT_EQ(grid->GetFocusCell(), GridCellId{});
}

TEST(TreeGridSortTest, AThousandRowsInTwoLevelsStayInTreeOrderWithCurrentRowIndexes)
{
    TreeGridFixture fixture;
    // The fixed seed gives the same tree in each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int p = 0; p < 100; ++p) {
        // With 100 parents and 50 possible values some keys must repeat. The order checks below
        // therefore accept equal neighbours.
        CTreeNode* parent = fixture.Add(TVI_ROOT, {QStringLiteral("P%1").arg(p), QString::number(random.bounded(50))});
        for (int c = 0; c < 9; ++c)
            fixture.Add(parent, {QStringLiteral("C%1").arg(c), QString::number(random.bounded(1000) / 10.0)});
    }
    CTreeGridCtrl& grid = *fixture.grid;
    // One parent is folded before the sort; its nine hidden children have to follow it to its new
    // place.
    grid.Collapse(grid.GetRootNode()->Child(3));
    ASSERT_EQ(grid.SortTree(2, true), 1);
    EXPECT_TRUE(fixture.RowIndexesAreCurrent());

    // Rows follow the tree in pre-order, and each level is in order.
    int row = 1;
    for (int p = 0; p < grid.GetRootNode()->ChildCount(); ++p) {
        const CTreeNode* parent = grid.GetRootNode()->Child(p);
        EXPECT_EQ(grid.GetNodeRow(parent), row++);
        if (p > 0) {
            // Taking the neighbour from PrevSibling tests the links together with the order.
            EXPECT_LE(TreeTextComparison::Compare(grid.GetItemText(grid.GetNodeRow(parent->PrevSibling()), 2),
                                                  grid.GetItemText(grid.GetNodeRow(parent), 2)),
                      0);
        }
        for (int c = 0; c < parent->ChildCount(); ++c) {
            const CTreeNode* child = parent->Child(c);
            EXPECT_EQ(grid.GetNodeRow(child), row++);
            // Holds in both directions: a child has height 0 exactly when its parent is collapsed.
            EXPECT_EQ(grid.GetRowHeight(grid.GetNodeRow(child)) == 0, parent->IsCollapsed());
            if (c > 0) {
                EXPECT_LE(TreeTextComparison::Compare(grid.GetItemText(grid.GetNodeRow(child->PrevSibling()), 2),
                                                      grid.GetItemText(grid.GetNodeRow(child), 2)),
                          0);
            }
        }
    }
    EXPECT_EQ(row, grid.GetRowCount());
}

// ---------------------------------------------------------------- checks

TEST_F(TreeGridTest, ClickOnACheckBoxSetsExactlyTheNodesSubtree)
{
    Click(CheckCentre(b2));
    for (const CTreeNode* node : {b2, c1, c2})
        EXPECT_TRUE(IsChecked(node));
    // A check spreads down the tree and not up, so A stays clear although its child B2 is checked.
    for (const CTreeNode* node : {a, b1, b3, d, e})
        EXPECT_FALSE(IsChecked(node));

    // The second click lands on the focus cell: it clears the same rows, and opens no editor.
    Click(CheckCentre(b2));
    for (const CTreeNode* node : {b2, c1, c2})
        EXPECT_FALSE(IsChecked(node));
    EXPECT_FALSE(grid->IsEditing());

    // An assembly reaches its grandchildren too, and nothing after its subtree.
    Click(CheckCentre(a));
    for (const CTreeNode* node : {a, b1, b2, c1, c2, b3})
        EXPECT_TRUE(IsChecked(node));
    EXPECT_FALSE(IsChecked(d));
    EXPECT_FALSE(IsChecked(e));
}

TEST_F(TreeGridTest, ClickOnTheTextOfACheckCellLeavesTheChecks)
{
    QRect rect;
    grid->GetCellRect(grid->GetNodeRow(d), 1, rect);
    // Near the right edge of the cell, well away from the fold box and the check box.
    const QPoint text(rect.right() - 10, rect.center().y());
    Click(text);
    // The second click lands on the cell that now has the focus, where it must not open an editor
    // either.
    Click(text);
    EXPECT_FALSE(IsChecked(d));
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->GetFocusCell(), (GridCellId{grid->GetNodeRow(d), 1}));
}

TEST_F(TreeGridTest, OrdinaryKeysKeepTheChecksAndCtrlAChecksAll)
{
    Click(CheckCentre(d));
    ASSERT_TRUE(IsChecked(d));
    // Space is missing from this list because it flips checks; F2, Return and letters are missing
    // because they open the editor.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right, Qt::Key_Tab, Qt::Key_Escape,
                        Qt::Key_Shift, Qt::Key_PageDown})
        QTest::keyClick(grid.get(), key);
    EXPECT_TRUE(IsChecked(d));
    EXPECT_FALSE(IsChecked(a));
    EXPECT_FALSE(grid->IsEditing());

    // A letter with Ctrl is a command, so it must not start an editor as a plain letter would.
    QTest::keyClick(grid.get(), Qt::Key_A, Qt::ControlModifier);
    for (const CTreeNode* node : {a, b1, b2, c1, c2, b3, d, e})
        EXPECT_TRUE(IsChecked(node));
    EXPECT_FALSE(grid->IsEditing());
}

// ---------------------------------------------------------------- editing

TEST_F(TreeGridTest, TypingOnTheFocusCellEditsItAndEnterKeepsTheText)
{
    const int row = grid->GetNodeRow(b1);
    Click(CellCentre(row, 3));
    ASSERT_EQ(grid->GetFocusCell(), (GridCellId{row, 3}));
    // The key both opens the editor and becomes its first character, replacing the old text. The
    // remaining letters go to the editor widget, not to the grid.
    QTest::keyClick(grid.get(), Qt::Key_S, Qt::NoModifier);
    ASSERT_TRUE(grid->IsEditing());
    EXPECT_EQ(grid->Editor()->text(), QStringLiteral("s"));
    QTest::keyClicks(grid->Editor(), QStringLiteral("teel"));
    QTest::keyClick(grid->Editor(), Qt::Key_Return);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->GetItemText(row, 3), QStringLiteral("steel"));
    EXPECT_TRUE(grid->GetItemState(row, 3) & GridState::Modified);

    // Escape gives the text back.
    QTest::keyClick(grid.get(), Qt::Key_X);
    ASSERT_TRUE(grid->IsEditing());
    QTest::keyClick(grid->Editor(), Qt::Key_Escape);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->GetItemText(row, 3), QStringLiteral("steel"));
}

TEST_F(TreeGridTest, EditingStartsOnADoubleClickF2OrTypingAndOnlyInEditableCells)
{
    const int row = grid->GetNodeRow(c1);
    // act runs with the focus on C1's cell in column 2, which holds "7". text and selected matter
    // for the cases that open an editor: opening on the old text selects it whole, so typing
    // replaces it, while a typed letter is left unselected.
    struct Case {
        const char* name;
        std::function<void()> act;
        bool opens;
        QString text;       // the editor's text
        QString selected;   // its selected text
    };
    const Case cases[] = {
        {"a second click on the focus cell", [&] { Click(CellCentre(row, 2)); }, false, {}, {}},
        {"a double click", [&] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(row, 2)); },
         true, "7", "7"},
        {"F2", [&] { QTest::keyClick(grid.get(), Qt::Key_F2); }, true, "7", "7"},
        {"Return", [&] { QTest::keyClick(grid.get(), Qt::Key_Return); }, true, "7", "7"},
        {"typing", [&] { QTest::keyClick(grid.get(), Qt::Key_Q); }, true, "q", ""},
        {"F2 in the fixed column",
         [&] {
             grid->SetFocusCell(row, 0);
             QTest::keyClick(grid.get(), Qt::Key_F2);
         },
         false, {}, {}},
        {"F2 on a read-only cell",
         [&] {
             // Sets and clears this one bit and leaves the others alone, so the cell ends as it
             // began.
             grid->SetItemState(row, 2, grid->GetItemState(row, 2) | GridState::ReadOnly);
             QTest::keyClick(grid.get(), Qt::Key_F2);
             grid->SetItemState(row, 2, grid->GetItemState(row, 2) & ~GridState::ReadOnly);
         },
         false, {}, {}},
    };
    for (const Case& c : cases) {
        // Puts the focus back for each case, since the fixed-column case moves it to column 0.
        // This click must open no editor itself.
        Click(CellCentre(row, 2));
        ASSERT_EQ(grid->GetFocusCell(), (GridCellId{row, 2})) << c.name;
        c.act();
        ASSERT_EQ(grid->IsEditing(), c.opens) << c.name;
        if (c.opens) {
            EXPECT_EQ(grid->Editor()->text(), c.text) << c.name;
            EXPECT_EQ(grid->Editor()->selectedText(), c.selected) << c.name;
            // Escape gives the cell its text back.
            QTest::keyClick(grid->Editor(), Qt::Key_Escape);
            EXPECT_FALSE(grid->IsEditing()) << c.name;
        }
        EXPECT_EQ(grid->GetItemText(row, 2), QStringLiteral("7")) << c.name;
    }

    // The tree column's editor starts right of the indentation and the check box.
    Click(CellCentre(row, 1));
    QTest::keyClick(grid.get(), Qt::Key_F2);
    ASSERT_TRUE(grid->IsEditing());
    QRect rect;
    grid->GetCellRect(row, 1, rect);
    EXPECT_GT(grid->Editor()->geometry().left(), grid->GetRowCheckCell(row)->CheckBoxInCell(rect).right());
    EXPECT_EQ(grid->Editor()->text(), QStringLiteral("C1"));
    // Closes this editor, so the last check is about the attempts made on the grid that is not
    // editable.
    grid->EndEditing(false);

    // A grid that is not editable opens no editor.
    grid->SetEditable(false);
    Click(CellCentre(row, 3));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(row, 3));
    QTest::keyClick(grid.get(), Qt::Key_F2);
    QTest::keyClick(grid.get(), Qt::Key_Q);
    EXPECT_FALSE(grid->IsEditing());
}

// ---------------------------------------------------------------- keyboard and selection

TEST_F(TreeGridTest, CursorKeysMoveTheFocusAndShiftExtendsTheSelection)
{
    // Rows: header, A 1, B1 2, B2 3, C1 4, C2 5, B3 6, D 7, E 8; columns 1 to 3 are not fixed.
    struct Case {
        const char* name;
        GridCellId start;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        GridCellId focus;
        std::vector<int> selectedRows;
        int selectedCells;
    };
    const Qt::KeyboardModifiers none;
    // Shift spans a rectangle from the start cell: from (2,2) to (3,3) is two rows by two columns,
    // so 4 cells. Ctrl moves the focus and leaves the selection, which is why "ctrl+down" ends on
    // row 3 with row 2 selected. A plain key goes on from the focus, not from the start of the
    // range: 2, then 3, then 4.
    const Case cases[] = {
        {"down", {2, 2}, {{Qt::Key_Down, none}}, {3, 2}, {3}, 1},
        {"up", {2, 2}, {{Qt::Key_Up, none}}, {1, 2}, {1}, 1},
        {"up at the first row stays", {1, 2}, {{Qt::Key_Up, none}}, {1, 2}, {1}, 1},
        {"down at the last row stays", {8, 2}, {{Qt::Key_Down, none}}, {8, 2}, {8}, 1},
        {"right", {2, 2}, {{Qt::Key_Right, none}}, {2, 3}, {2}, 1},
        {"left stops before the fixed column", {2, 1}, {{Qt::Key_Left, none}}, {2, 1}, {2}, 1},
        {"home: first column", {2, 3}, {{Qt::Key_Home, none}}, {2, 1}, {2}, 1},
        {"end: last column", {2, 1}, {{Qt::Key_End, none}}, {2, 3}, {2}, 1},
        {"ctrl+home: first row", {6, 2}, {{Qt::Key_Home, Qt::ControlModifier}}, {1, 2}, {1}, 1},
        {"ctrl+end: last row", {2, 2}, {{Qt::Key_End, Qt::ControlModifier}}, {8, 2}, {8}, 1},
        {"shift+down twice", {2, 2}, {{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier}}, {4, 2},
         {2, 3, 4}, 3},
        {"shift+down, shift+right",
         {2, 2},
         {{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}},
         {3, 3},
         {2, 3},
         4},
        {"shift+ctrl+end", {6, 2}, {{Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier}}, {8, 2}, {6, 7, 8}, 3},
        {"ctrl+down moves the focus alone", {2, 2}, {{Qt::Key_Down, Qt::ControlModifier}}, {3, 2}, {2}, 1},
        {"ctrl+space adds the focus cell",
         {2, 2},
         {{Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_Space, Qt::ControlModifier}},
         {3, 2},
         {2, 3},
         2},
        {"a plain key after a range selects one cell",
         {2, 2},
         {{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Down, none}},
         {4, 2},
         {4},
         1},
    };
    for (const Case& c : cases) {
        grid->SetFocusCell(c.start);
        // Cleared after the focus is set, so what remains was caused by the keys.
        listener.notifies.clear();
        for (const auto& [key, modifiers] : c.keys)
            QTest::keyClick(grid.get(), key, modifiers);
        EXPECT_EQ(grid->GetFocusCell(), c.focus) << c.name;
        EXPECT_EQ(grid->GetSelectedRows(), c.selectedRows) << c.name;
        EXPECT_EQ(grid->GetSelectedCount(), c.selectedCells) << c.name;
        EXPECT_FALSE(grid->IsEditing()) << c.name;
        // The view hears of every move of the focus, with the row it moved to.
        const bool moved = !(c.focus == c.start);
        // A key that hits the edge leaves the focus where it was and must send nothing.
        ASSERT_EQ(listener.notifies.empty(), !moved) << c.name;
        if (moved) {
            EXPECT_EQ(listener.notifies.back().code, GVN_SELCHANGED) << c.name;
            EXPECT_EQ(listener.notifies.back().row, c.focus.row) << c.name;
        }
    }

    // Rows folded away are passed over.
    grid->Collapse(b2);
    grid->SetFocusCell(grid->GetNodeRow(b2), 2);
    // From row 3 the focus goes to row 6, past C1 and C2 on rows 4 and 5.
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->GetFocusCell().row, grid->GetNodeRow(b3));
    QTest::keyClick(grid.get(), Qt::Key_Up);
    EXPECT_EQ(grid->GetFocusCell().row, grid->GetNodeRow(b2));
    grid->Expand(b2);
}

TEST_F(TreeGridTest, PageKeysMoveAPageAndKeepTheFocusInSight)
{
    for (int i = 0; i < 40; ++i)
        Add(TVI_ROOT, {QStringLiteral("P%1").arg(i), QString::number(i), "45"});
    grid->resize(520, 160);
    // Lets the new size take effect before a page is measured by it.
    QApplication::processEvents();
    grid->SetFocusCell(1, 2);
    QTest::keyClick(grid.get(), Qt::Key_PageDown);
    const int paged = grid->GetFocusCell().row;
    // The bounds are loose because the number of rows in a page depends on the row height.
    EXPECT_GT(paged, 2);
    EXPECT_LT(paged, 12);
    QRect rect;
    grid->GetCellRect(paged, 2, rect);
    // The header covers the top of the viewport, so a row that starts above its lower edge would
    // be partly hidden.
    EXPECT_GE(rect.top(), grid->GetRowHeight(0));
    EXPECT_LE(rect.bottom(), grid->viewport()->height());
    QTest::keyClick(grid.get(), Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_GT(grid->GetFocusCell().row, paged);
    // With Shift the selection grows from the row where the focus was, so that row is its first.
    EXPECT_EQ(grid->GetSelectedRows().front(), paged);
    QTest::keyClick(grid.get(), Qt::Key_PageUp);
    // The second page up reaches the top and stops at the first data row, not at the header.
    QTest::keyClick(grid.get(), Qt::Key_PageUp);
    EXPECT_EQ(grid->GetFocusCell(), (GridCellId{1, 2}));
    grid->GetCellRect(1, 2, rect);
    EXPECT_EQ(rect.top(), grid->GetRowHeight(0)) << "scrolled back to the top";
}

TEST_F(TreeGridTest, ClicksWithShiftSelectARangeAndWithCtrlOneMoreCell)
{
    Click(CellCentre(grid->GetNodeRow(b1), 2));
    Click(CellCentre(grid->GetNodeRow(b3), 3), Qt::ShiftModifier);
    EXPECT_EQ(grid->GetFocusCell(), (GridCellId{grid->GetNodeRow(b3), 3}));
    EXPECT_EQ(grid->GetSelectedRows(), (std::vector<int>{2, 3, 4, 5, 6}));
    // Rows 2 to 6 by columns 2 and 3 make 10 cells. The first Ctrl click adds an eleventh and the
    // second takes it away again.
    EXPECT_EQ(grid->GetSelectedCount(), 10);
    Click(CellCentre(grid->GetNodeRow(e), 1), Qt::ControlModifier);
    EXPECT_EQ(grid->GetSelectedCount(), 11);
    EXPECT_TRUE(grid->IsCellSelected(grid->GetNodeRow(e), 1));
    Click(CellCentre(grid->GetNodeRow(e), 1), Qt::ControlModifier);
    EXPECT_FALSE(grid->IsCellSelected(grid->GetNodeRow(e), 1));
    // A plain click selects one cell again, even one of the range.
    Click(CellCentre(grid->GetNodeRow(b2), 2));
    EXPECT_EQ(grid->GetSelectedCount(), 1);
    EXPECT_EQ(grid->GetFocusCell(), (GridCellId{grid->GetNodeRow(b2), 2}));
    EXPECT_FALSE(grid->IsEditing());
}

TEST_F(TreeGridTest, SpaceFlipsTheCheckOfTheFocusRowAndItsSubtree)
{
    // The focus is in column 3, away from the check box: the key acts on the row, wherever in it
    // the focus is.
    grid->SetFocusCell(grid->GetNodeRow(b2), 3);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    for (const CTreeNode* node : {b2, c1, c2})
        EXPECT_TRUE(IsChecked(node));
    for (const CTreeNode* node : {a, b1, b3, d, e})
        EXPECT_FALSE(IsChecked(node));
    EXPECT_FALSE(grid->IsEditing()) << "space is no text to type into the cell";
    QTest::keyClick(grid.get(), Qt::Key_Space);
    for (const CTreeNode* node : {b2, c1, c2})
        EXPECT_FALSE(IsChecked(node));

    // Selected rows follow the focus row.
    grid->SetFocusCell(grid->GetNodeRow(d), 2);
    // Moves the focus to E with D still selected, so E decides the new state and D takes it over.
    QTest::keyClick(grid.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_TRUE(IsChecked(d));
    EXPECT_TRUE(IsChecked(e));
    EXPECT_FALSE(IsChecked(a));
}

// ---------------------------------------------------------------- deleting

TEST_F(TreeGridTest, DeletingANodeTakesItsSubtreeRows)
{
    EXPECT_EQ(grid->DeleteTreeNode(b2), 1);
    EXPECT_EQ(Column(1), QStringList({"A", "B1", "B3", "D", "E"}));
    // The neighbours must be joined across the gap, in both directions.
    EXPECT_EQ(b1->NextSibling(), b3);
    EXPECT_EQ(b3->PrevSibling(), b1);
    EXPECT_EQ(a->ChildCount(), 2);
    EXPECT_TRUE(RowIndexesAreCurrent());
    int first = 0, last = 0;
    grid->GetSubtreeRowRange(a, &first, &last);
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(2, 3));

    // Null and the root node are refused with 0 and change no row.
    EXPECT_EQ(grid->DeleteTreeNode(nullptr), 0);
    EXPECT_EQ(grid->DeleteTreeNode(grid->GetRootNode()), 0);
    EXPECT_EQ(grid->DeleteTreeNode(d), 1);
    EXPECT_EQ(Column(1), QStringList({"A", "B1", "B3", "E"}));
    EXPECT_EQ(e->PrevSibling(), a);
}

TEST_F(TreeGridTest, DeletingAllTreeRowsEmptiesTheGridAndMayBeRepeated)
{
    // Gives the grid a focus cell, so that the reset has one to drop.
    Click(CellCentre(grid->GetNodeRow(d), 2));
    // The second round runs on a grid that is already empty and must return 1 as well. Columns and
    // fixed counts go too, while the root node stays usable.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(grid->DeleteAllTreeRows(), 1);
        EXPECT_EQ(grid->GetRowCount(), 0);
        EXPECT_EQ(grid->GetColumnCount(), 0);
        EXPECT_EQ(grid->GetFixedRowCount(), 0);
        EXPECT_EQ(grid->GetFixedColumnCount(), 0);
        EXPECT_EQ(grid->GetRootNode()->ChildCount(), 0);
        EXPECT_EQ(grid->GetFocusCell(), GridCellId{});
        EXPECT_TRUE(grid->IsRedrawAllowed());
    }
    // A view refills it from its columns up.
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    // The fixed column set above is column 0, so this one becomes column 1, where the node texts
    // start.
    grid->InsertColumn(QStringLiteral("名称"));
    CTreeNode* only = Add(TVI_ROOT, {"X"});
    EXPECT_EQ(grid->GetNodeRow(only), 1);
    EXPECT_EQ(grid->GetItemText(1, 1), QStringLiteral("X"));
}

// ---------------------------------------------------------------- header, drops, context, short rows

TEST_F(TreeGridTest, HeaderClickAsksTheViewToSortAndMarksTheColumn)
{
    Click(CellCentre(0, 2));
    Click(CellCentre(0, 2));
    Click(CellCentre(0, 3));
    Click(CellCentre(0, 0));   // the row-number column sends nothing
    // Each pair is a column and 1 for ascending. A second click on the same column turns the
    // direction; another column starts ascending again.
    EXPECT_EQ(listener.sorts, (std::vector<std::pair<int, int>>{{2, 1}, {2, 0}, {3, 1}}));
    EXPECT_EQ(grid->GetSortColumn(), 3);
    EXPECT_TRUE(grid->GetSortAscending());
    EXPECT_EQ(grid->GetItemBkColour(0, 3), ColorFromColorRef(0x25B0FF));
    // An invalid colour means the cell has none of its own: the mark has left column 2.
    EXPECT_FALSE(grid->GetItemBkColour(0, 2).isValid());
    // The grid itself does not sort: the view does.
    EXPECT_EQ(Column(1), QStringList({"A", "B1", "B2", "C1", "C2", "B3", "D", "E"}));

    // With a single data row the view is still asked, but no column is marked.
    grid->DeleteTreeNode(a);
    grid->DeleteTreeNode(d);
    grid->SetSortColumn(-1);
    Click(CellCentre(0, 2));
    EXPECT_EQ(listener.sorts.back(), std::make_pair(2, 1));
    EXPECT_EQ(grid->GetSortColumn(), -1);
}

TEST_F(TreeGridTest, DropFromOutsideGoesToTheView)
{
    grid->EnableDragAndDrop(true);
    QMimeData data;
    data.setText(QStringLiteral("/tmp/part.dwg"));
    const QPoint point = CellCentre(2, 2);
    // The events go straight to the viewport in the order of a real drag. Sending is synchronous,
    // so the data on the stack outlives both.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(listener.drops, QStringList({"/tmp/part.dwg"}));
}

namespace {
// Parent of the grid that notes where a context menu was asked for. It hears of it when the grid
// leaves the event unhandled and Qt passes it up, with the position converted to the parent's
// coordinates.
class ViewStandIn : public QWidget {
public:
    std::vector<QPoint> menus;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override { menus.push_back(event->pos()); }
};
} // namespace

TEST(TreeGridContextTest, RightClickReachesTheOwningView)
{
    ViewStandIn view;
    // Owned by its parent view, which deletes it at the end of the test.
    auto* grid = new CTreeGridCtrl(&view);
    grid->SetFixedRowCount(1);
    grid->InsertColumn(QStringLiteral("#"));
    grid->InsertColumn(QStringLiteral("名称"));
    grid->resize(200, 100);
    view.resize(200, 100);
    view.show();
    const QPoint point(100, 10);   // header of column 1 (columns are 80 wide)
    QContextMenuEvent menu(QContextMenuEvent::Mouse, point, grid->viewport()->mapToGlobal(point));
    QApplication::sendEvent(grid->viewport(), &menu);
    ASSERT_EQ(view.menus.size(), 1u);
    // The view maps the point back and asks the grid for the cell.
    EXPECT_EQ(grid->GetCellFromPt(grid->viewport()->mapFrom(&view, view.menus[0])), (GridCellId{0, 1}));
}

TEST_F(TreeGridTest, RowWithFewerTextsThanColumnsShowsEmptyCells)
{
    CTreeNode* shortRow = Add(TVI_ROOT, {"only"});
    ASSERT_NE(shortRow, nullptr);
    const int row = grid->GetNodeRow(shortRow);
    EXPECT_EQ(grid->GetItemText(row, 2), QString());
    EXPECT_EQ(grid->GetItemText(row, 3), QString());
    EXPECT_EQ(grid->GetItemText(row, 9), QString());   // past the last column: empty, no failure
    EXPECT_FALSE(grid->SetItemText(row, 9, QStringLiteral("x")));
    EXPECT_FALSE(grid->SetItemText(-1, 1, QStringLiteral("x")));
    // Painting also has to cope with the missing texts, so the short row is drawn once.
    const QImage picture = grid->grab().toImage();
    EXPECT_FALSE(picture.isNull());
}

TEST_F(TreeGridTest, ScrollsWithTheHostsSharedHorizontalBar)
{
    QScrollBar shared(Qt::Horizontal);
    // Makes the columns wider than the viewport; without that the shared bar would have no range
    // to scroll.
    grid->SetColumnWidth(3, 900);
    grid->SetSharedHorizontalScrollBar(&shared);
    EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_GT(shared.maximum(), 0);
    QRect before;
    grid->GetCellRect(1, 2, before);
    shared.setValue(50);
    QRect after;
    grid->GetCellRect(1, 2, after);
    // Cell rectangles are given as scrolled, so moving the bar by 50 shifts the cell 50 pixels to
    // the left.
    EXPECT_EQ(after.left(), before.left() - 50);
    // The fixed column stays where it is.
    grid->GetCellRect(1, 0, after);
    EXPECT_EQ(after.left(), 0);
}
