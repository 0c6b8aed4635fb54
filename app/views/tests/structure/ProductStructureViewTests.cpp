// The product-structure view over the GB sample project, driven through its real tree grid: the
// tree with the title-block columns, sorting, check marks, the context menus, deleting parts and
// assemblies, the panes it feeds, and a project saved and opened again.
#include "app/views/tests/structure/TableViewTestSupport.h"

#include "app/shell/PaneKey.h"
#include "app/shell/PropertyGrid.h"
#include "app/shell/ShownFields.h"
#include "app/views/CTreeGridCellCheck.h"
#include "app/shell/SheetViewModule.h"
#include "core/extraction/CDrawingInfoField.h"
#include "core/extraction/CTableRecord.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductStructureNode.h"
#include "core/model/CProductUnit.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QUrl>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>

using namespace tableviewtest;

namespace {

// The tree as the first rebuild shows it: sorted by the drawing number, descending.
const QStringList kGbTree = {
    "QD-200-00",       "  QD-200-03",      "  QD-200-02", "  QD-200-01", "  GB/T 70.1-2008", "QD-100-04",
    "QD-100-00",       "  QD-100-03",      "  QD-100-02", "  QD-100-01", "  GB/T 5782-2000", "  GB/T 276-1994",
};

QAction* FindAction(QMenu& menu, int id)
{
    for (QAction* action : menu.actions()) {
        if (action->data().toInt() == id && !action->menu())
            return action;
        if (QMenu* sub = action->menu())
            if (QAction* found = FindAction(*sub, id))
                return found;
    }
    return nullptr;
}

QStringList Numbers(int count)
{
    QStringList numbers;
    for (int i = 1; i <= count; ++i)
        numbers << QString::number(i);
    return numbers;
}

} // namespace

TEST_F(GbTableViewTest, ShowsTheAssembliesWithTheirPartsAndTheTitleBlockColumns)
{
    const CTreeGridCtrl& grid = Tree();
    // Column 0 numbers the rows; the tree column sits under the first visible field, 代号.
    ASSERT_GE(grid.GetColumnCount(), 6);
    EXPECT_EQ(grid.GetItemText(0, 1), "代号");
    EXPECT_EQ(grid.GetItemText(0, 2), "名称");
    EXPECT_EQ(grid.GetItemText(0, 3), "材料");
    EXPECT_EQ(grid.GetItemText(0, 4), "重量");
    EXPECT_EQ(grid.GetItemText(0, 5), "比例");
    EXPECT_EQ(Outline(grid, 1), kGbTree);
    EXPECT_EQ(Column(grid, 0), Numbers(12));
    EXPECT_EQ(structure->RowCounter(), 12);

    const int assembly = RowOf(grid, 1, "QD-100-00");
    ASSERT_GT(assembly, 0);
    EXPECT_EQ(grid.GetRowTreeNode(assembly)->ChildCount(), 5);
    EXPECT_EQ(grid.GetRowTreeNode(RowOf(grid, 1, "QD-200-00"))->ChildCount(), 4);
    EXPECT_EQ(grid.GetItemText(assembly, 2), "减速器");
    EXPECT_EQ(grid.GetItemText(assembly, 4), "45.6");
    const int shaft = RowOf(grid, 1, "QD-100-03");
    EXPECT_EQ(grid.GetItemText(shaft, 2), "输入轴");
    EXPECT_EQ(grid.GetItemText(shaft, 3), "45");
    EXPECT_EQ(grid.GetItemText(shaft, 5), "1:1");
    EXPECT_EQ(grid.GetItemText(RowOf(grid, 1, "QD-100-02"), 5), "1:2");

    // Images: top-level assembly 0, part with its drawing 5, part of a detail list only 6.
    EXPECT_EQ(grid.GetItemImage(assembly, 1), 0);
    EXPECT_EQ(grid.GetItemImage(shaft, 1), 5);
    EXPECT_EQ(grid.GetItemImage(RowOf(grid, 1, "GB/T 276-1994"), 1), 6);
    // Every row carries its structure node, whose drawing the browser gets.
    const auto* node = grid.GetRowTreeNode(shaft)->ItemData<CProductStructureNode>();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->m_pUnit->m_strKey, "QD-100-03");
    SavePicture(*host, "product_structure_view.png");
}

TEST_F(GbTableViewTest, SortsTextsAndNumbersLevelByLevel)
{
    CTreeGridCtrl& grid = Tree();
    const int code = ColumnOf(grid, "代号");
    const int weight = ColumnOf(grid, "重量");
    // By drawing number from the menu, ascending: natural order, each level on its own.
    ASSERT_TRUE(structure->OnCommand(CProductStructureView::ID_SORT_ASCENDING));
    EXPECT_EQ(Outline(grid, 1), (QStringList{"QD-100-00", "  GB/T 276-1994", "  GB/T 5782-2000", "  QD-100-01",
                                             "  QD-100-02", "  QD-100-03", "QD-100-04", "QD-200-00",
                                             "  GB/T 70.1-2008", "  QD-200-01", "  QD-200-02", "  QD-200-03"}));
    EXPECT_EQ(Column(grid, 0), Numbers(12));
    EXPECT_EQ(grid.GetSortColumn(), code);
    EXPECT_TRUE(grid.GetSortAscending());

    // By weight (numbers; empty texts first), from the sort-field items of the menu.
    ASSERT_TRUE(structure->OnCommand(CProductStructureView::ID_SORT_FIELD + weight));
    EXPECT_EQ(structure->SortColumn(), weight);
    QStringList top;
    for (int row = 1; row < grid.GetRowCount(); ++row)
        if (grid.GetRowTreeNode(row)->Level() == 0)
            top << grid.GetItemText(row, weight);
    EXPECT_EQ(top, (QStringList{"", "28.0", "45.6"}));
    // Parts without a weight keep their order (equal texts compare equal); the one with 2.1 last.
    EXPECT_EQ(Outline(grid, 1), (QStringList{"QD-100-04", "QD-200-00", "  GB/T 70.1-2008", "  QD-200-01",
                                             "  QD-200-02", "  QD-200-03", "QD-100-00", "  GB/T 276-1994",
                                             "  GB/T 5782-2000", "  QD-100-01", "  QD-100-02", "  QD-100-03"}));

    // A header click sorts by its column; a second click on it reverses the order.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, 0, code));
    EXPECT_EQ(Outline(grid, 1).first(), "QD-100-00");
    EXPECT_EQ(structure->SortColumn(), code);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, 0, code));
    EXPECT_EQ(Outline(grid, 1), kGbTree);
    EXPECT_EQ(structure->SortDirection(), 0);
    EXPECT_EQ(Column(grid, 0), Numbers(12));
    // The sort survives a rebuild.
    structure->OnUpdate();
    EXPECT_EQ(Outline(grid, 1), kGbTree);
}

TEST_F(GbTableViewTest, ChecksReachTheClickedSubtreeAndSurviveOrdinaryKeys)
{
    CTreeGridCtrl& grid = Tree();
    const int assembly = RowOf(grid, 1, "QD-100-00");
    ClickAt(grid, CheckCentre(grid, assembly));
    const QStringList assemblyRows{"QD-100-00", "QD-100-03", "QD-100-02", "QD-100-01", "GB/T 5782-2000",
                                   "GB/T 276-1994"};
    EXPECT_EQ(CheckedTexts(grid, 1), assemblyRows);

    // Arrows, Tab and Escape leave the checks alone.
    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Tab, Qt::Key_Escape})
        QTest::keyClick(grid.viewport(), static_cast<Qt::Key>(key));
    if (grid.IsEditing())
        grid.EndEditing(false);
    EXPECT_EQ(CheckedTexts(grid, 1), assemblyRows);

    // A part's own check: that part only.
    const int part = RowOf(grid, 1, "QD-100-02");
    ClickAt(grid, CheckCentre(grid, part));
    EXPECT_FALSE(IsChecked(grid, part));
    EXPECT_EQ(CheckedTexts(grid, 1).size(), 5);

    // The nodes handed to the BOM views: the checked rows, top row first.
    QStringList keys;
    for (const CProductStructureNode* node : structure->GetCheckedNodes())
        keys << node->m_pUnit->m_strKey;
    EXPECT_EQ(keys, (QStringList{"QD-100-00", "QD-100-03", "QD-100-01", "GB/T 5782-2000", "GB/T 276-1994"}));
    EXPECT_EQ(structure->CheckedDesignWindows().size(), 3u);

    // Ctrl+A checks every row; the header menu clears them again.
    grid.setFocus();
    QTest::keyClick(grid.viewport(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(CheckedTexts(grid, 1).size(), 12);
    QMenu* header = structure->ContextMenuAt(CellCentre(grid, 0, 2));
    ASSERT_TRUE(header);
    QAction* none = FindAction(*header, CProductStructureView::ID_SELECT_NONE);
    ASSERT_TRUE(none);
    none->trigger();
    EXPECT_TRUE(CheckedTexts(grid, 1).isEmpty());
    ASSERT_TRUE(structure->OnCommand(CProductStructureView::ID_SELECT_ALL));
    EXPECT_EQ(CheckedTexts(grid, 1).size(), 12);
}

TEST_F(GbTableViewTest, ContextMenusOfTheRowsTheHeaderAndTheNumberColumn)
{
    CTreeGridCtrl& grid = Tree();
    EXPECT_EQ(structure->ContextMenuAt(CellCentre(grid, 3, 0)), nullptr);
    QMenu* menu = structure->ContextMenuAt(CellCentre(grid, 3, 2));
    ASSERT_TRUE(menu);
    EXPECT_EQ(grid.GetFocusCell(), (GridCellId{3, 2}));
    // One sort item per column, headed as the column, the current sort field checked.
    QMenu* order = menu->actions().front()->menu();
    ASSERT_TRUE(order);
    QStringList items;
    for (QAction* action : order->actions())
        if (!action->isSeparator())
            items << action->text();
    EXPECT_EQ(items.mid(0, 3), (QStringList{"代号", "名称", "材料"}));
    EXPECT_TRUE(FindAction(*menu, CProductStructureView::ID_SORT_FIELD + 1)->isChecked());
    EXPECT_TRUE(FindAction(*menu, CProductStructureView::ID_SORT_DESCENDING)->isChecked());
    // Sorting by the name column from the menu.
    FindAction(*menu, CProductStructureView::ID_SORT_FIELD + 2)->trigger();
    EXPECT_EQ(structure->SortColumn(), 2);
    // The batch commands go to the main frame.
    FindAction(*menu, CProductStructureView::ID_OUTPUT_PDF)->trigger();
    FindAction(*menu, CProductStructureView::ID_OUTPUT_PLT)->trigger();
    EXPECT_EQ(panes.pdfBatches, 1);
    EXPECT_EQ(panes.pltBatches, 1);
}

TEST_F(GbTableViewTest, SortItemsBeyondTheHandledColumnsAreDisabled)
{
    // A structure of 25 visible fields: columns past id 20050 cannot be sorted from the menu.
    CProductStructure& tree = *doc->GetProject().m_pProductStructure;
    const int fields = tree.m_cPrototype.GetSize();
    for (int i = fields; i < 25; ++i)
        tree.m_cPrototype.emplace_back(QStringLiteral("F%1").arg(i), QString(), platform::VT_BSTR, 0);
    structure->OnUpdate();
    CTreeGridCtrl& grid = Tree();
    ASSERT_EQ(grid.GetColumnCount(), 26);
    QMenu* menu = structure->ContextMenuAt(CellCentre(grid, 2, 1));
    ASSERT_TRUE(menu);
    for (int col = 1; col < grid.GetColumnCount(); ++col) {
        QAction* item = FindAction(*menu, CProductStructureView::ID_SORT_FIELD + col);
        ASSERT_TRUE(item) << col;
        EXPECT_EQ(item->isEnabled(), CProductStructureView::ID_SORT_FIELD + col <= CProductStructureView::ID_SORT_FIELD_LAST)
            << col;
    }
}

TEST_F(GbTableViewTest, SelectingARowFeedsTheBrowserAndThePanes)
{
    CTreeGridCtrl& grid = Tree();
    const int shaft = RowOf(grid, 1, "QD-100-03");
    ClickAt(grid, CellCentre(grid, shaft, 2));
    ASSERT_FALSE(panes.previews.empty());
    CDrawingWindow* window = panes.previews.back();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetKey(), "QD-100-03");
    EXPECT_EQ(structure->GetSelectedDrawingWindow(), window);
    panes.properties->resize(320, 420);
    SavePicture(*panes.properties, "product_structure_node_properties.png");
    // The same row again changes nothing.
    const std::size_t shown = panes.previews.size();
    structure->OnSelectionUpdate(shaft);
    EXPECT_EQ(panes.previews.size(), shown);
    // A part without a drawing: the browser is emptied.
    ClickAt(grid, CellCentre(grid, RowOf(grid, 1, "GB/T 276-1994"), 2));
    EXPECT_EQ(panes.previews.back(), nullptr);
    EXPECT_EQ(structure->GetSelectedDrawingWindow(), nullptr);
}

TEST_F(GbTableViewTest, DeletingAPartLeavesNoTraceInTheProjectOrTheViews)
{
    CTreeGridCtrl& grid = Tree();
    CInfoDelvanProject& project = doc->GetProject();
    CProductStructure& tree = *project.m_pProductStructure;
    const int row = RowOf(grid, 1, "QD-100-02");
    ClickAt(grid, CellCentre(grid, row, 2));
    auto* node = grid.GetRowTreeNode(row)->ItemData<CProductStructureNode>();
    CProductUnit* unit = node->m_pUnit;
    CDrawingWindow* window = node->GetDesignArchive();
    ASSERT_TRUE(window);
    ASSERT_EQ(panes.previews.back(), window);
    const std::uint64_t handles[] = {node->RetHandle().Value(), unit->RetHandle().Value(), window->RetHandle().Value()};
    const std::size_t windows = project.m_cDrawingWindows.size();
    const std::size_t units = tree.m_cUnits.size();

    // From the row's context menu, confirmed.
    QMenu* menu = structure->ContextMenuAt(CellCentre(grid, row, 2));
    ASSERT_TRUE(menu);
    prompts.buttonAnswers.push_back(QMessageBox::Ok);
    FindAction(*menu, CProductStructureView::ID_DELETE)->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);

    EXPECT_EQ(RowOf(grid, 1, "QD-100-02"), -1);
    EXPECT_EQ(grid.GetRowCount(), 12);
    EXPECT_EQ(grid.GetRowTreeNode(RowOf(grid, 1, "QD-100-00"))->ChildCount(), 4);
    EXPECT_EQ(project.m_cDrawingWindows.size(), windows - 1);
    EXPECT_EQ(tree.m_cUnits.size(), units - 1);
    EXPECT_EQ(tree.FindProductUnit("QD-100-02", 0), nullptr);
    for (const auto& other : tree.m_cUnits)
        for (const CProductUnit* sub : other->m_cSubUnits)
            EXPECT_NE(sub, unit);
    for (std::uint64_t handle : handles)
        EXPECT_EQ(project.FromHandle(handle), nullptr) << handle;
    // The browser let go of the window; nothing selected points at it.
    EXPECT_EQ(panes.previews.back(), nullptr);
    EXPECT_EQ(std::count(doc->m_cSelection.begin(), doc->m_cSelection.end(), window), 0);
    EXPECT_EQ(structure->GetSelectedDrawingWindow(), nullptr);
    // The project still saves.
    QTemporaryDir folder;
    EXPECT_TRUE(doc->WriteProjectFile(folder.filePath("after-delete.bom")));
}

TEST_F(GbTableViewTest, DeletingACheckedAssemblyMovesItsPartsUpInOrder)
{
    CTreeGridCtrl& grid = Tree();
    const int fixture = RowOf(grid, 1, "QD-200-00");
    ClickAt(grid, CellCentre(grid, fixture, 2));
    // Only the assembly's own row is checked, not its parts.
    ASSERT_TRUE(grid.GetRowCheckCell(fixture));
    grid.GetRowCheckCell(fixture)->SetCheck(true);
    // Cancel deletes nothing.
    prompts.buttonAnswers.push_back(QMessageBox::Cancel);
    ASSERT_TRUE(structure->OnCommand(CProductStructureView::ID_DELETE));
    EXPECT_EQ(RowOf(grid, 1, "QD-200-00"), fixture);

    prompts.buttonAnswers.push_back(QMessageBox::Ok);
    ASSERT_TRUE(structure->OnCommand(CProductStructureView::ID_DELETE));
    EXPECT_EQ(RowOf(grid, 1, "QD-200-00"), -1);
    // Its parts stand at the top level now, sorted with the others.
    EXPECT_EQ(Outline(grid, 1), (QStringList{"QD-200-03", "QD-200-02", "QD-200-01", "QD-100-04", "QD-100-00",
                                             "  QD-100-03", "  QD-100-02", "  QD-100-01", "  GB/T 5782-2000",
                                             "  GB/T 276-1994", "GB/T 70.1-2008"}));
    EXPECT_EQ(doc->GetProject().m_cDrawingWindows.size(), 5u);
}

TEST_F(GbTableViewTest, AssembliesStayAssembliesAfterTheProjectIsOpenedAgain)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("gb.bom");
    ASSERT_TRUE(doc->WriteProjectFile(path));
    CQuorelDelvanDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new CQuorelDelvanView(reopened, sheet_view_module::TableViewPages(), &window);
    layout->addWidget(view);
    window.resize(900, 400);
    window.show();
    QCoreApplication::processEvents();
    auto* page = dynamic_cast<CProductStructureView*>(view->StructurePage());
    ASSERT_TRUE(page);
    const CTreeGridCtrl& grid = *page->Grid();
    EXPECT_EQ(Outline(grid, 1), kGbTree);
    for (const char* key : {"QD-100-00", "QD-200-00"}) {
        const int row = RowOf(grid, 1, key);
        EXPECT_EQ(grid.GetItemImage(row, 1), 0) << key;
        EXPECT_TRUE(grid.GetRowTreeNode(row)->ItemData<CProductStructureNode>()->IsAssembly()) << key;
    }
    EXPECT_EQ(grid.GetItemImage(RowOf(grid, 1, "QD-100-03"), 1), 5);
}

TEST_F(GbTableViewTest, DrawingsDroppedOnTheTreeGoWhereTheMainWindowSendsDroppedFiles)
{
    CTreeGridCtrl& grid = Tree();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/work/drawings/new_part.dxf"), QUrl("https://example.com/x.dwg")});
    const QPoint point = CellCentre(grid, 2, 2);
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Local files only; the tree is left as it was.
    EXPECT_EQ(panes.dropped, QStringList{"/work/drawings/new_part.dxf"});
    EXPECT_EQ(Outline(grid, 1), kGbTree);
}

TEST_F(GbTableViewTest, TheTreeColumnShowsTheFirstVisibleFieldUnderItsHeader)
{
    // The drawing number hidden: the tree column shows the names, headed 名称.
    CProductStructure& tree = *doc->GetProject().m_pProductStructure;
    ASSERT_EQ(tree.m_cPrototype.GetAt(0).Name, "代号");
    tree.m_cPrototype.GetAt(0).Flag |= FIELD_HIDDEN;
    structure->OnUpdate();
    const CTreeGridCtrl& grid = Tree();
    EXPECT_EQ(grid.GetItemText(0, 1), "名称");
    EXPECT_EQ(grid.GetItemText(0, 2), "材料");
    const int assembly = RowOf(grid, 1, "减速器");
    ASSERT_GT(assembly, 0);
    EXPECT_EQ(grid.GetRowTreeNode(assembly)->ItemData<CProductStructureNode>()->m_pUnit->m_strKey, "QD-100-00");
    EXPECT_EQ(grid.GetItemText(RowOf(grid, 1, "输入轴"), 2), "45");
    EXPECT_EQ(ColumnOf(grid, "代号"), -1);
}

TEST_F(GbTableViewTest, SigningIsNotOfferedByTheView)
{
    QMenu* menu = structure->ContextMenuAt(CellCentre(Tree(), 2, 2));
    ASSERT_TRUE(menu);
    QAction* sign = FindAction(*menu, CProductStructureView::ID_SIGN);
    ASSERT_TRUE(sign);
    EXPECT_FALSE(sign->isEnabled());
    CommandState state;
    EXPECT_FALSE(structure->UpdateCommandUI(CProductStructureView::ID_SIGN, state));
    EXPECT_TRUE(FindAction(*menu, CProductStructureView::ID_DELETE)->isEnabled());
}

TEST_F(GbTableViewTest, DeletingEveryCheckedRowEmptiesTheStructure)
{
    CTreeGridCtrl& grid = Tree();
    grid.setFocus();
    QTest::keyClick(grid.viewport(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(CheckedTexts(grid, 1).size(), 12);
    prompts.buttonAnswers.push_back(QMessageBox::Ok);
    ASSERT_TRUE(structure->OnCommand(CProductStructureView::ID_DELETE));
    CInfoDelvanProject& project = doc->GetProject();
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_TRUE(project.m_cDrawingWindows.empty());
    EXPECT_TRUE(project.m_pProductStructure->m_cUnits.empty());
    EXPECT_EQ(project.m_pProductStructure->m_cRootNode.m_pFirstChild, nullptr);
    // The drawings lost their last windows: their viewports and documents went too.
    EXPECT_TRUE(project.m_cDrawingDocs.empty());
    QTemporaryDir folder;
    EXPECT_TRUE(doc->WriteProjectFile(folder.filePath("empty.bom")));
}

TEST_F(GbTableViewTest, TheDocumentsUpdateRebuildsTheRows)
{
    // As at the end of a batch of drawings: the structure changed, the document updates its views.
    CProductUnit* unit = doc->GetProject().m_pProductStructure->FindProductUnit("QD-100-03", 0);
    ASSERT_TRUE(unit);
    const int name = doc->GetProject().m_pProductStructure->m_cPrototype.GetFieldIndex("名称");
    ASSERT_GE(name, 0);
    unit->m_cProperties.GetAt(name) = platform::Variant(QStringLiteral("输出轴"));
    doc->UpdateAllViews(nullptr, 0);
    EXPECT_EQ(Tree().GetItemText(RowOf(Tree(), 1, "QD-100-03"), 2), "输出轴");
}

TEST_F(GbTableViewTest, ColumnsFitTheirTextsAndKeepAWidthTheUserDragged)
{
    CTreeGridCtrl& grid = Tree();
    const QFontMetrics metrics(grid.font());
    const auto widest = [&](int col) {
        int width = 0;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            width = std::max(width, grid.GetCell(row, col)->CellExtent(metrics).width());
        return width;
    };
    for (int col = 1; col < grid.GetColumnCount(); ++col)
        EXPECT_GE(grid.GetColumnWidth(col), widest(col)) << grid.GetItemText(0, col).toStdString();

    // The user drags the right border of the name column's header to 40 pixels.
    const int name = ColumnOf(grid, "名称");
    ASSERT_GT(name, 1);
    QRect header;
    grid.GetCellRect(0, name, header);
    const QPoint border(header.left() + header.width(), header.center().y());
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, border);
    QTest::mouseMove(grid.viewport(), QPoint(header.left() + 40, header.center().y()));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, QPoint(header.left() + 40, header.center().y()));
    ASSERT_EQ(grid.GetColumnWidth(name), 40);

    // Rows built again (the end of a batch) keep that width; the other columns fit their texts.
    doc->UpdateAllViews(nullptr, 0);
    EXPECT_EQ(grid.GetColumnWidth(ColumnOf(grid, "名称")), 40);
    for (int col = 1; col < grid.GetColumnCount(); ++col) {
        if (col != ColumnOf(grid, "名称")) {
            EXPECT_GE(grid.GetColumnWidth(col), widest(col)) << grid.GetItemText(0, col).toStdString();
        }
    }
}

TEST_F(GbTableViewTest, ATableOfTooManyFieldsShowsTheBoundOfThemAndSaysSo)
{
    // A damaged or hostile file: the product structure and the title block name 1,500 fields.
    CProductStructure& tree = *doc->GetProject().m_pProductStructure;
    while (tree.m_cPrototype.GetSize() < 1500)
        tree.m_cPrototype.emplace_back(QStringLiteral("F%1").arg(tree.m_cPrototype.GetSize()), QString(), 8, 0);
    structure->OnUpdate();
    const CTreeGridCtrl& grid = Tree();
    ASSERT_EQ(grid.GetColumnCount(), 1 + kMaxShownFields);
    EXPECT_EQ(grid.GetItemText(0, 1), "代号");
    EXPECT_EQ(grid.GetItemText(0, kMaxShownFields), QStringLiteral("F%1").arg(kMaxShownFields - 1));
    EXPECT_EQ(grid.GetItemText(RowOf(grid, 1, "QD-100-00"), ColumnOf(grid, "名称")), "减速器")
        << "the named fields keep their values";
    ASSERT_FALSE(frame.output.empty());
    EXPECT_EQ(frame.output.back().code, -1);
    EXPECT_EQ(frame.output.back().description, "表格“产品结构树”有 1500 个字段，多于 1000 个，只显示前 1000 个");

    CTablePrototype title;
    for (int i = 0; i < 1200; ++i)
        title.emplace_back(QStringLiteral("T%1").arg(i), QString(), 8, 0);
    panes.properties->ShowTitleProperties(&title, PaneKey::Of(doc.get(), 1));
    EXPECT_EQ(panes.properties->Grid()->Children(CGeneralProperViewBar::GROUP_TITLE).size(),
              static_cast<std::size_t>(kMaxShownFields));
    EXPECT_EQ(frame.output.back().description, "表格“标题属性”有 1200 个字段，多于 1000 个，只显示前 1000 个");
    // Nothing of the project is lost: the fields not shown are still there.
    EXPECT_EQ(tree.m_cPrototype.GetSize(), 1500);
}
