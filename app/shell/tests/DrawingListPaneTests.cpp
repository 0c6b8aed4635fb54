// The drawing list pane on its real tree: the three kinds of list, the check boxes and how they
// drive the sheet view's selection, the print-flag commands, removing and finding windows.
#include "app/shell/CDrawingView.h"
#include "app/shell/CViewTree.h"
#include "app/shell/PaneIcons.h"
#include "app/shell/tests/PaneTestSupport.h"
#include "core/config/CCandidatePaperList.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/model/CDrawingWindow.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolBar>

using namespace panetest;

namespace {

// The tree as text: one line an item, indented by level, with its check mark and image index.
QStringList Shape(const QTreeWidget& tree)
{
    // Each nested level adds two spaces, so a window inside a group of the root starts with four.
    // The three strings go in with one arg call, and the image index then fills the remaining %4.
    QStringList lines;
    // The iterator walks the tree depth first, parents before children, so the lines come in the
    // order shown on screen. It takes only a non-const tree, hence the cast; nothing is changed
    // through it.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
        int level = 0;
        for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++level;
        lines << QStringLiteral("%1%2 %3 %4")
                     .arg(QString(level * 2, QLatin1Char(' ')), (*it)->text(0),
                          CViewTree::IsChecked(*it) ? QStringLiteral("[x]") : QStringLiteral("[ ]"))
                     .arg(CViewTree::ImageOf(*it));
    }
    return lines;
}

QTreeWidgetItem* FindItem(const QTreeWidget& tree, const QString& text)
{
    // The text must match exactly, and the search goes below the top level. Where several items
    // share a text, as pages and files do in the paper mode, the first one found is returned.
    const QList<QTreeWidgetItem*> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The fixture puts five windows from two files on three pages and connects the pane to a fake
// sheet view and a fake host. Tests act on the pane by commands or by mouse and then read the
// tree's shape, the view's recorded calls and the document's flags and selection.
class DrawingListTest : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        doc = std::make_unique<PaneTestDoc>();
        view = std::make_unique<FakeSheetView>(*doc);
        host.printView = view.get();
        host.document = doc.get();
        // Two files: an assembly on A3 with an A4 detail sheet, and a parts drawing.
        const auto assembly = AddDrawing(*doc, QStringLiteral("/work/drawings/assembly.dwg"),
                                         {{420, 297, QStringLiteral("QD-100-00")}, {297, 210, QStringLiteral("QD-100-01")}});
        // The second file brings the awkward inputs: a path with backslashes, a key in lower case
        // for the sorting, and a window without a key, which has to appear under its file name.
        const auto parts = AddDrawing(*doc, QStringLiteral("C:\\drawings\\parts.dwg"),
                                      {{297, 210, QStringLiteral("QD-100-03")}, {420, 297, QStringLiteral("qd-100-02")},
                                       {297, 210, QString()}});
        a3 = assembly[0];
        a4 = assembly[1];
        p3 = parts[0];
        p2 = parts[1];
        unnamed = parts[2];
        // The number before each page's windows is the index of its candidate paper, which matters
        // only in the paper mode. The first page mixes windows of both files, so page order
        // differs from sheet list order.
        SetPages(*doc, {{0, {a3, p2}}, {1, {a4, p3}}, {1, {unnamed}}});
        pane.SetHost(&host);
        pane.resize(320, 480);
        // The pane is sized and shown because the mouse helpers work from item rectangles. The
        // tree is not filled here; each test does that itself.
        pane.show();
    }

    // Choosing the list already shown does not refill it, so the explicit fill guarantees that the
    // tree reflects the document as it is now. Item pointers taken before a fill must not be used
    // after it.
    void Fill(int kind)
    {
        pane.OnCommand(kind);
        pane.FillTree(doc.get());
    }

    QTreeWidgetItem* Item(const QString& text) { return FindItem(*pane.Tree(), text); }
    QTreeWidgetItem* Root() { return pane.Tree()->topLevelItem(0); }

    void ClickCheck(QTreeWidgetItem* item)
    {
        CViewTree& tree = *pane.Tree();
        // The item has to be scrolled into the viewport first, since the click goes to a viewport
        // position taken from its check box.
        tree.scrollToItem(item);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.CheckBoxRect(item).center());
    }

    void DoubleClickText(QTreeWidgetItem* item)
    {
        CViewTree& tree = *pane.Tree();
        const QRect rect = tree.visualItemRect(item);
        // Four pixels in from the right end of the row keeps the click clear of the check box,
        // which would toggle instead.
        const QPoint point(rect.right() - 4, rect.center().y());
        DoubleClick(point);
    }

    // As the window system sends a double click: press, release, double click, release.
    void DoubleClick(const QPoint& point)
    {
        CViewTree& tree = *pane.Tree();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseRelease(tree.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }

    // The flags come in sheet list order, which is the order the windows were added: a3, a4, p3,
    // p2, unnamed. The expected vectors in the tests rely on it.
    std::vector<int> PrintFlags() const
    {
        std::vector<int> flags;
        for (const CDrawingWindow* window : doc->m_cSheetList)
            flags.push_back(window->EnablePrint());
        return flags;
    }

    // Members are destroyed in reverse order, so the pane goes first, while the host, view and
    // document it was connected to still exist. Keep the pane declared after them.
    std::unique_ptr<PaneTestDoc> doc;
    std::unique_ptr<FakeSheetView> view;
    FakePaneHost host;
    CDrawingView pane;
    // These are plain pointers to windows that the project holds. They are valid only as long as
    // the project keeps the window; one test removes a4 and must not follow the pointer
    // afterwards.
    CDrawingWindow* a3 = nullptr;
    CDrawingWindow* a4 = nullptr;
    CDrawingWindow* p3 = nullptr;
    CDrawingWindow* p2 = nullptr;
    CDrawingWindow* unnamed = nullptr;
};

// No fill has happened at this point, so this checks what the pane shows on its own once it has a
// host.
TEST_F(DrawingListTest, StartsWithTheRootOfThePageListOnly)
{
    EXPECT_EQ(pane.ListKind(), CDrawingView::ID_LIST_BY_PAGE);
    EXPECT_EQ(Shape(*pane.Tree()), QStringList{QStringLiteral("页面清单 [ ] 0")});
    EXPECT_TRUE(pane.Action(CDrawingView::ID_LIST_BY_PAGE)->isChecked());
}

TEST_F(DrawingListTest, EachKindOfListHasItsShape)
{
    // One selected and one unprinted window make both kinds of mark visible: p2 gets the check,
    // and unnamed gets image 8 where the printed windows have 3.
    doc->m_cSelection = {p2};
    unnamed->SetEnablePrint(0);
    struct Case {
        int kind;
        QStringList shape;
    };
    // Ignoring case puts parts.dwg before QD-100-01; by character code the capital Q would come
    // first. With p2 alone selected, its format group and page stay unchecked, while its file is
    // checked.
    const Case cases[] = {
        // Groups by the frame's form, sorted without regard to case; windows by key, else the
        // file name.
        {CDrawingView::ID_LIST_BY_FORMAT,
         {QStringLiteral("图幅清单 [ ] 1"), QStringLiteral("  ISO A3 [ ] 2"), QStringLiteral("    QD-100-00 [ ] 3"),
          QStringLiteral("    qd-100-02 [x] 3"), QStringLiteral("  ISO A4 [ ] 2"), QStringLiteral("    parts.dwg [ ] 8"),
          QStringLiteral("    QD-100-01 [ ] 3"), QStringLiteral("    QD-100-03 [ ] 3")}},
        // Pages in order, their windows band by band, not sorted.
        {CDrawingView::ID_LIST_BY_PAGE,
         {QStringLiteral("页面清单 [ ] 0"), QStringLiteral("  第1页 [ ] 4"), QStringLiteral("    QD-100-00 [ ] 3"),
          QStringLiteral("    qd-100-02 [x] 3"), QStringLiteral("  第2页 [ ] 4"), QStringLiteral("    QD-100-01 [ ] 3"),
          QStringLiteral("    QD-100-03 [ ] 3"), QStringLiteral("  第3页 [ ] 4"), QStringLiteral("    parts.dwg [ ] 8")}},
        // Files by name without folder ('/' and '\' alike), checked while any window is selected.
        {CDrawingView::ID_LIST_BY_FILE,
         {QStringLiteral("文件清单 [ ] 2"), QStringLiteral("  assembly.dwg [ ] 3"), QStringLiteral("  parts.dwg [x] 3")}},
    };
    for (const Case& c : cases) {
        Fill(c.kind);
        EXPECT_EQ(Shape(*pane.Tree()), c.shape) << c.kind;
        EXPECT_TRUE(pane.Action(c.kind)->isChecked());
        // Leaves are skipped, as they have nothing to expand. A fill must leave the parents open,
        // because the mouse tests click on children straight after it.
        for (QTreeWidgetItemIterator it(pane.Tree()); *it; ++it) {
            if ((*it)->childCount() > 0) {
                EXPECT_TRUE((*it)->isExpanded()) << (*it)->text(0).toStdString();
            }
        }
    }
}

TEST_F(DrawingListTest, ItemsCarryKindsAndHandlesThatFindTheirObjects)
{
    Fill(CDrawingView::ID_LIST_BY_PAGE);
    EXPECT_EQ(CViewTree::KindOf(Item(QStringLiteral("第1页"))), CViewTree::Kind::Page);
    EXPECT_EQ(pane.WindowOf(Item(QStringLiteral("第1页"))), nullptr);
    QTreeWidgetItem* item = Item(QStringLiteral("QD-100-01"));
    EXPECT_EQ(CViewTree::KindOf(item), CViewTree::Kind::Window);
    // The item carries the window's handle as a number, and WindowOf looks the window up from it
    // each time. That is what makes the deletion below harmless to the tree.
    EXPECT_EQ(CViewTree::HandleOf(item), a4->RetHandle().ToHugeInt());
    EXPECT_EQ(pane.WindowOf(item), a4);
    // A window deleted after the fill is no longer found: the item holds no pointer to it.
    std::erase(doc->m_cSheetList, a4);
    // The sheet list holds plain pointers, so its entry was taken out before the project lets go
    // of the window. From here a4 may only be compared, and the item remains in the tree because
    // nothing has refilled it.
    doc->GetProject().m_cDrawingWindows.remove_if([this](const auto& w) { return w.get() == a4; });
    EXPECT_EQ(pane.WindowOf(item), nullptr);
}

TEST_F(DrawingListTest, PageListWithoutPrintedWindowsShowsOnlyItsRoot)
{
    for (CDrawingWindow* window : doc->m_cSheetList)
        window->SetEnablePrint(0);
    // The pages from SetUp are still in place, so it is the cleared print flags that empty the
    // list. A single unprinted window does not do this: in the shape test above, its page is still
    // listed.
    Fill(CDrawingView::ID_LIST_BY_PAGE);
    EXPECT_EQ(Shape(*pane.Tree()), QStringList{QStringLiteral("页面清单 [ ] 0")});
    // Anything but a project document gives the root alone too.
    Document other;
    pane.FillTree(&other);
    EXPECT_EQ(pane.Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(Root()->childCount(), 0);
}

TEST_F(DrawingListTest, PaperModeGroupsPagesByCandidatePaper)
{
    CInfoDelvanProject& project = doc->GetProject();
    // Paper groups need both settings: this printer option and PDF output switched off. The end of
    // the test turns PDF output on alone and the groups disappear.
    project.m_pPrintSettingConfig->PrinterOption = 1;
    project.m_nOutputToPDF = 0;
    CCandidatePaper roll;
    roll.Name = QStringLiteral("最大自定义纸张");
    roll.Printer = QStringLiteral("HP DesignJet");
    // The sizes are shown divided by ten, so 8410 by 11890 becomes "841 X 1189". For this paper
    // the size takes the place of the name in the group's text, while the other paper keeps its
    // name, as in "Office_A4".
    roll.Width = 8410;
    roll.Length = 11890;
    CCandidatePaper a4Paper;
    a4Paper.Name = QStringLiteral("A4");
    a4Paper.Printer = QStringLiteral("Office");
    project.m_pCandidatePaperList->Papers() = {roll, a4Paper};
    // Index 0 means the roll and 1 the A4 paper, in the order of the list above, and -1 means no
    // paper. The second and third pages thus become pages 1 and 2 of "Office_A4", while the last
    // one keeps its overall number, 4.
    SetPages(*doc, {{0, {a3, p2}}, {1, {a4, p3}}, {1, {unnamed}}, {-1, {a3}}});
    Fill(CDrawingView::ID_LIST_BY_PAGE);
    // Pages are numbered within their paper; a page without a paper stands under the root,
    // numbered among all pages; windows show their file names.
    EXPECT_EQ(Shape(*pane.Tree()),
              (QStringList{QStringLiteral("页面清单 [ ] 0"), QStringLiteral("  HP DesignJet_自定义841 X 1189 [ ] 11"),
                           QStringLiteral("    第1页 [ ] 4"), QStringLiteral("      assembly.dwg [ ] 3"),
                           QStringLiteral("      parts.dwg [ ] 3"), QStringLiteral("  Office_A4 [ ] 11"),
                           QStringLiteral("    第1页 [ ] 4"), QStringLiteral("      assembly.dwg [ ] 3"),
                           QStringLiteral("      parts.dwg [ ] 3"), QStringLiteral("    第2页 [ ] 4"),
                           QStringLiteral("      parts.dwg [ ] 3"), QStringLiteral("  第4页 [ ] 4"),
                           QStringLiteral("    assembly.dwg [ ] 3")}));
    // For PDF output there are no paper groups.
    project.m_nOutputToPDF = 1;
    // The kind of list is unchanged, so filling again is enough for the new setting to show.
    pane.FillTree(doc.get());
    EXPECT_EQ(Root()->child(0)->text(0), QStringLiteral("第1页"));
}

TEST_F(DrawingListTest, ListButtonsRefillForTheActiveDocumentOnlyOnAChange)
{
    pane.FillTree(doc.get());
    QTreeWidgetItem* root = Root();
    pane.ToolBar()->actions().at(0)->trigger();   // the page list: already shown
    // The root is still the same item and the host was not asked for its document, so the click
    // neither rebuilt the tree nor began to.
    EXPECT_EQ(Root(), root);
    EXPECT_EQ(host.documentQueries, 0);
    pane.Action(CDrawingView::ID_LIST_BY_FILE)->trigger();
    EXPECT_EQ(pane.ListKind(), CDrawingView::ID_LIST_BY_FILE);
    EXPECT_EQ(Root()->text(0), QStringLiteral("文件清单"));
    EXPECT_EQ(Root()->childCount(), 2);
    EXPECT_FALSE(pane.Action(CDrawingView::ID_LIST_BY_PAGE)->isChecked());
    // Without an active document the kind changes and the tree waits for the next fill.
    host.document = nullptr;
    pane.Action(CDrawingView::ID_LIST_BY_FORMAT)->trigger();
    EXPECT_EQ(pane.ListKind(), CDrawingView::ID_LIST_BY_FORMAT);
    // The kind is already the format list, but the old file list stays on screen. Code that reads
    // the tree must not assume that it matches ListKind() in this state.
    EXPECT_EQ(Root()->text(0), QStringLiteral("文件清单"));
}

// Checked items decide what a command works on; without them it is the current item, where a
// group, page or file stands for its windows and the root for the whole list. The "only" commands
// also set the opposite flag on the windows outside that scope.
TEST_F(DrawingListTest, PrintFlagCommandsWorkOnTheCaretsScopeOrTheCheckedItems)
{
    struct Case {
        const char* what;
        int kind;
        QString caret;
        QStringList checked;
        int command;
        std::vector<int> flags;   // of a3, a4, p3, p2, unnamed
        int arranges;
    };
    const QString root;
    // Every case starts from {0, 1, 0, 1, 0}, so a4 and p2 print. For "only not printing" on ISO
    // A4, the group's a4, p3 and unnamed become 0 and the other two become 1, giving {1, 0, 0, 1,
    // 0}. For "no printing" on the second page, p2 alone is cleared, giving {0, 1, 0, 0, 0}.
    const Case cases[] = {
        {"page item, allow printing: nothing", CDrawingView::ID_LIST_BY_PAGE, QStringLiteral("第1页"), {},
         CDrawingView::ID_ENABLE_PRINT, {0, 1, 0, 1, 0}, 0},
        {"page list root, allow printing: all", CDrawingView::ID_LIST_BY_PAGE, root, {}, CDrawingView::ID_ENABLE_PRINT,
         {1, 1, 1, 1, 1}, 1},
        {"page item, no printing", CDrawingView::ID_LIST_BY_PAGE, QStringLiteral("第2页"), {},
         CDrawingView::ID_NOT_PRINT, {0, 1, 0, 0, 0}, 1},
        {"checked page windows, no printing", CDrawingView::ID_LIST_BY_PAGE, QStringLiteral("第2页"),
         {QStringLiteral("QD-100-01")}, CDrawingView::ID_NOT_PRINT, {0, 0, 0, 1, 0}, 1},
        {"window, only printing", CDrawingView::ID_LIST_BY_FORMAT, QStringLiteral("QD-100-03"), {},
         CDrawingView::ID_ONLY_PRINT, {0, 0, 1, 0, 0}, 1},
        {"group, only not printing", CDrawingView::ID_LIST_BY_FORMAT, QStringLiteral("ISO A4"), {},
         CDrawingView::ID_ONLY_NOT_PRINT, {1, 0, 0, 1, 0}, 1},
        {"root, only printing keeps all", CDrawingView::ID_LIST_BY_FORMAT, root, {}, CDrawingView::ID_ONLY_PRINT,
         {1, 1, 1, 1, 1}, 1},
        {"checked windows win over the caret", CDrawingView::ID_LIST_BY_FORMAT, QStringLiteral("ISO A3"),
         {QStringLiteral("QD-100-00"), QStringLiteral("qd-100-02")}, CDrawingView::ID_ENABLE_PRINT, {1, 1, 0, 1, 0}, 1},
        {"checked file", CDrawingView::ID_LIST_BY_FILE, root, {QStringLiteral("parts.dwg")}, CDrawingView::ID_NOT_PRINT,
         {0, 1, 0, 0, 0}, 1},
        {"file item allows printing of its windows", CDrawingView::ID_LIST_BY_FILE, QStringLiteral("parts.dwg"), {},
         CDrawingView::ID_ENABLE_PRINT, {0, 1, 1, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The document is shared by the cases, so flags, pages and the arrange counter are set
        // afresh for each one.
        const std::vector<int> start{0, 1, 0, 1, 0};
        for (std::size_t i = 0; i < doc->m_cSheetList.size(); ++i)
            doc->m_cSheetList[i]->SetEnablePrint(start[i]);
        // Pages hold the printed windows only, as the arrangement lays them out.
        SetPages(*doc, {{0, {a4}}, {0, {p2}}});
        doc->arranges = 0;
        Fill(c.kind);
        // The current item and the checks are set after the fill, because a fill builds new items
        // and takes their check marks from the selection.
        pane.Tree()->setCurrentItem(c.caret.isEmpty() ? Root() : Item(c.caret));
        for (const QString& text : c.checked)
            CViewTree::SetChecked(Item(text), true);
        pane.OnCommand(c.command);
        EXPECT_EQ(PrintFlags(), c.flags);
        // A command that does something arranges the sheets once, however many windows it changes;
        // allowing printing on a page item arranges nothing.
        EXPECT_EQ(doc->arranges, c.arranges);
    }
}

TEST_F(DrawingListTest, PrintFlagChangesShowInTheRefilledTree)
{
    Fill(CDrawingView::ID_LIST_BY_FORMAT);
    pane.Tree()->setCurrentItem(Item(QStringLiteral("QD-100-03")));
    pane.OnCommand(CDrawingView::ID_NOT_PRINT);
    // The items are looked up again by text, since the command has refilled the tree. The
    // neighbour in the same group keeps its printed image, so the change reached one window only.
    EXPECT_EQ(CViewTree::ImageOf(Item(QStringLiteral("QD-100-03"))), PaneIcons::IMAGE_NOT_PRINTED);
    EXPECT_EQ(CViewTree::ImageOf(Item(QStringLiteral("QD-100-01"))), PaneIcons::IMAGE_PRINTED);
    // Without an active sheet view the commands do nothing.
    host.printView = nullptr;
    pane.Tree()->setCurrentItem(Root());
    pane.OnCommand(CDrawingView::ID_ENABLE_PRINT);
    // The current item is the root, so a working command would have set this flag to 1. It is
    // still 0 from the command before.
    EXPECT_EQ(p3->EnablePrint(), 0);
}

TEST_F(DrawingListTest, CheckingByMouseDrivesTheSelection)
{
    Fill(CDrawingView::ID_LIST_BY_FORMAT);
    // The root selects every window of the sheet list.
    ClickCheck(Root());
    // Checking the root reaches the view as one call for the whole list, not as one call per
    // window.
    EXPECT_EQ(view->calls, QStringList{QStringLiteral("select all")});
    for (QTreeWidgetItemIterator it(pane.Tree()); *it; ++it)
        EXPECT_TRUE(CViewTree::IsChecked(*it)) << (*it)->text(0).toStdString();
    EXPECT_EQ(doc->m_cSelection.size(), 5u);

    // A drawing inside a checked group: the group and the root lose their checks, the other
    // drawings keep theirs, and the drawing leaves the selection.
    view->calls.clear();
    ClickCheck(Item(QStringLiteral("QD-100-01")));
    EXPECT_EQ(view->calls, QStringList{QStringLiteral("deselect QD-100-01")});
    EXPECT_FALSE(CViewTree::IsChecked(Root()));
    EXPECT_FALSE(CViewTree::IsChecked(Item(QStringLiteral("ISO A4"))));
    EXPECT_TRUE(CViewTree::IsChecked(Item(QStringLiteral("QD-100-03"))));
    EXPECT_FALSE(view->IsSelected(a4));
    EXPECT_TRUE(view->IsSelected(p3));

    // Unchecking the root clears the selection.
    ClickCheck(Root());
    // The root lost its check when QD-100-01 was unchecked, so the click before this one checks
    // everything again, and this one takes the checks away.
    ClickCheck(Root());
    EXPECT_EQ(view->calls.last(), QStringLiteral("clear"));
    EXPECT_TRUE(doc->m_cSelection.empty());

    // A group: its windows leave the selection and come back when checked, the properties are
    // refreshed once, and the tree drives the selection meanwhile.
    view->calls.clear();
    ClickCheck(Item(QStringLiteral("ISO A3")));
    // The selection is empty at this point, yet each window is deselected before it is selected.
    // The calls follow the sorted order of the group, and the single refresh comes after the last
    // window.
    EXPECT_EQ(view->calls, (QStringList{QStringLiteral("deselect QD-100-00"), QStringLiteral("select QD-100-00"),
                                        QStringLiteral("deselect qd-100-02"), QStringLiteral("select qd-100-02"),
                                        QStringLiteral("refresh")}));
    EXPECT_FALSE(view->treeDriven);
    EXPECT_TRUE(CViewTree::IsChecked(Item(QStringLiteral("qd-100-02"))));
}

TEST_F(DrawingListTest, CheckingAFileSelectsTheWindowsCutFromIt)
{
    Fill(CDrawingView::ID_LIST_BY_FILE);
    ClickCheck(Item(QStringLiteral("parts.dwg")));
    // The item shows the bare file name, but the view is given the full path with its folder.
    EXPECT_EQ(view->calls, QStringList{QStringLiteral("select drawing C:\\drawings\\parts.dwg")});
    EXPECT_EQ(doc->m_cSelection, (std::vector<CDrawingWindow*>{p3, p2, unnamed}));
    // The sheet view's own selection shows in the file's check box.
    doc->m_cSelection.clear();
    // A file item stands for several windows, so in this list the flag passed in does not decide
    // the check. With nothing selected, true still leaves the box unchecked; with p3 selected,
    // false still leaves it checked.
    pane.CheckDrawingWindow(true, p3);
    EXPECT_FALSE(CViewTree::IsChecked(Item(QStringLiteral("parts.dwg"))));
    doc->m_cSelection = {p3};
    pane.CheckDrawingWindow(false, p3);
    EXPECT_TRUE(CViewTree::IsChecked(Item(QStringLiteral("parts.dwg"))));
}

TEST_F(DrawingListTest, ProgramChecksChangeOnlyCheckBoxes)
{
    Fill(CDrawingView::ID_LIST_BY_PAGE);
    QTreeWidgetItem* item = Item(QStringLiteral("QD-100-03"));
    pane.Tree()->CheckItemAndSelect(item, true);
    EXPECT_TRUE(CViewTree::IsChecked(item));
    EXPECT_TRUE(view->calls.isEmpty());
    // An item for a single window takes the flag as given, unlike a file item. The document's
    // selection is not consulted, and the view receives no call that could come back to the tree.
    pane.CheckDrawingWindow(false, p3);
    EXPECT_FALSE(CViewTree::IsChecked(item));
    pane.CheckDrawingWindow(true, a3);
    EXPECT_TRUE(CViewTree::IsChecked(Item(QStringLiteral("QD-100-00"))));
    EXPECT_TRUE(view->calls.isEmpty());
    // Without an active sheet view the tree's own operation does nothing at all.
    host.printView = nullptr;
    pane.Tree()->CheckItemAndSelect(item, true);
    // The item was unchecked a few steps above, so a check here would show that the operation had
    // gone ahead without a view.
    EXPECT_FALSE(CViewTree::IsChecked(item));
}

TEST_F(DrawingListTest, DoubleClicksScrollToWindowsOnly)
{
    // A QRect built from two points includes both corners, so this one is 539 - 120 + 1 = 420 wide
    // and 336 - 40 + 1 = 297 high, the size of the A3 window.
    a3->SetLogRectOnScreen(QRect(QPoint(120, 40), QPoint(539, 336)));
    Fill(CDrawingView::ID_LIST_BY_FORMAT);
    // A group expands or collapses and scrolls nothing.
    QTreeWidgetItem* group = Item(QStringLiteral("ISO A3"));
    ASSERT_TRUE(group->isExpanded());
    DoubleClickText(group);
    EXPECT_FALSE(group->isExpanded());
    EXPECT_TRUE(view->scrolls.empty());
    // The group has to be open again, because the window clicked next is its child and has no
    // visible row while the group is collapsed.
    group->setExpanded(true);
    // A window scrolls the sheet view to its upper-left corner.
    DoubleClickText(Item(QStringLiteral("QD-100-00")));
    ASSERT_EQ(view->scrolls.size(), 1u);
    EXPECT_EQ(view->scrolls[0], QPoint(120, 40));

    // In the paper mode a page item (which has an object of its own) is no window.
    doc->GetProject().m_pPrintSettingConfig->PrinterOption = 1;
    CCandidatePaper paper;
    paper.Name = QStringLiteral("A3");
    doc->GetProject().m_pCandidatePaperList->Papers() = {paper};
    Fill(CDrawingView::ID_LIST_BY_PAGE);
    // In the paper mode the root's first child is the paper, and that item's first child is the
    // page to be clicked.
    DoubleClickText(Root()->child(0)->child(0));
    EXPECT_EQ(view->scrolls.size(), 1u);
}

TEST_F(DrawingListTest, DoubleClickOnACheckBoxTogglesItOnceMore)
{
    Fill(CDrawingView::ID_LIST_BY_FORMAT);
    QTreeWidgetItem* item = Item(QStringLiteral("QD-100-03"));
    DoubleClick(pane.Tree()->CheckBoxRect(item).center());
    // The first click checks, the second unchecks: the selection follows both.
    EXPECT_FALSE(CViewTree::IsChecked(item));
    // Both presses count as toggles, so the view hears of each one. A window item needs just one
    // call per toggle, with no refresh after it, unlike a group.
    EXPECT_EQ(view->calls, (QStringList{QStringLiteral("select QD-100-03"), QStringLiteral("deselect QD-100-03")}));
    // The item is a window, and a double click on its text would have scrolled; on the check box
    // it must not.
    EXPECT_TRUE(view->scrolls.empty());
}

TEST_F(DrawingListTest, KeysSpaceIsSwallowedEscapeClearsEverything)
{
    Fill(CDrawingView::ID_LIST_BY_FORMAT);
    CViewTree& tree = *pane.Tree();
    tree.setFocus();
    tree.setCurrentItem(Item(QStringLiteral("QD-100-01")));
    // Qt's item views normally toggle a checkable current item on Space. Here the key must change
    // neither the check box nor the selection.
    QTest::keyClick(&tree, Qt::Key_Space);
    EXPECT_FALSE(CViewTree::IsChecked(Item(QStringLiteral("QD-100-01"))));
    EXPECT_TRUE(view->calls.isEmpty());

    ClickCheck(Root());
    view->calls.clear();
    QTest::keyClick(&tree, Qt::Key_Escape);
    // Only the first call is compared, so the view may receive further calls while the check boxes
    // are being cleared.
    EXPECT_EQ(view->calls.first(), QStringLiteral("clear"));
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        EXPECT_FALSE(CViewTree::IsChecked(*it)) << (*it)->text(0).toStdString();
    EXPECT_TRUE(doc->m_cSelection.empty());
}

TEST_F(DrawingListTest, RemoveAndFindGoThroughTheSheetView)
{
    p2->SetLogRectOnScreen(QRect(10, 20, 300, 200));
    Fill(CDrawingView::ID_LIST_BY_FORMAT);
    pane.Tree()->setCurrentItem(Item(QStringLiteral("qd-100-02")));
    pane.OnCommand(CDrawingView::ID_FIND);
    ASSERT_EQ(view->scrolls.size(), 1u);
    // This QRect is given as position and size, so its upper-left corner is (10, 20), the point
    // the view must scroll to.
    EXPECT_EQ(view->scrolls[0], QPoint(10, 20));
    // Find needs a window item.
    pane.Tree()->setCurrentItem(Item(QStringLiteral("ISO A3")));
    pane.OnCommand(CDrawingView::ID_FIND);
    EXPECT_EQ(view->scrolls.size(), 1u);

    doc->m_cSelection = {p2};
    // Removing works on the selection and not on the current item: the current item is still the
    // ISO A3 group, but only p2 leaves the sheet list and a3 stays.
    pane.OnCommand(CDrawingView::ID_REMOVE);
    EXPECT_EQ(view->removes, 1);
    EXPECT_EQ(doc->arranges, 1);
    EXPECT_EQ(Item(QStringLiteral("qd-100-02")), nullptr);
    EXPECT_EQ(doc->m_cSheetList.size(), 4u);
}

TEST_F(DrawingListTest, ContextMenuSelectsTheItemUnderTheMouse)
{
    Fill(CDrawingView::ID_LIST_BY_FORMAT);
    CViewTree& tree = *pane.Tree();
    QTreeWidgetItem* item = Item(QStringLiteral("QD-100-03"));
    const QPoint point = tree.visualItemRect(item).center();
    // The event carries the position twice, in viewport coordinates to find the item and in screen
    // coordinates for placing the menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, tree.viewport()->mapToGlobal(point));
    QCoreApplication::sendEvent(tree.viewport(), &event);
    EXPECT_EQ(tree.currentItem(), item);
    // sendEvent has returned with the menu still open, so showing it must not block; a menu that
    // ran its own loop would hang the test here.
    ASSERT_TRUE(pane.ContextMenu()->isVisible());
    QStringList texts;
    for (QAction* action : pane.ContextMenu()->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("移除(&R)"), QStringLiteral("不打印(&D)"), QStringLiteral("允许打印(E)"),
                                  QStringLiteral("仅不打印(&O)"), QStringLiteral("仅允许打印(&P)"), QStringLiteral("查找(&F)")}));
    // An open popup takes mouse and keyboard input, so it is closed before the next test starts.
    pane.ContextMenu()->hide();
}

} // namespace
