// The summary-BOM views over the GB sample project: a materials list summed over the checked
// rows of the product-structure view, summed again in place, sorted with its dictionary; and the
// dictionary comparison itself.
#include "app/views/tests/structure/TableViewTestSupport.h"

#include "app/views/CTableOutputDlg.h"
#include "core/extraction/CBOMConfig.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CBomDefine.h"
#include "core/extraction/CDrawingInfoField.h"
#include "core/extraction/CSubtotal.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace tableviewtest;

namespace {

class GbBomViewTest : public GbTableViewTest {
protected:
    void SetUp() override
    {
        GbTableViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CBOMConfig& boms = doc->GetProject().m_cBomConfig;
        boms.AddBomDefine(MaterialsDefinition());
        definition = boms.GetBomDefineAt(boms.GetBomDefineCount() - 1);
    }

    // Opens the materials list as the main frame's BOM command does; the view shown.
    CUserBomView* OpenMaterials()
    {
        sheet->NewBomView(definition);
        return dynamic_cast<CUserBomView*>(sheet->Tabs()->currentWidget());
    }

    CBomDefine* definition = nullptr;
};

QStringList Row(const CTreeGridCtrl& grid, int row)
{
    QStringList cells;
    for (int col = 0; col < grid.GetColumnCount(); ++col)
        cells << grid.GetItemText(row, col);
    return cells;
}

} // namespace

TEST_F(GbBomViewTest, MaterialsListOverTheCheckedRowsWithItsSums)
{
    ClickAt(Tree(), CheckCentre(Tree(), RowOf(Tree(), 1, "QD-100-00")));
    const std::size_t tables = doc->GetProject().m_cBomTables.size();
    CUserBomView* bom = OpenMaterials();
    ASSERT_TRUE(bom);
    EXPECT_EQ(sheet->ActiveTabLabel(), "材料汇总");
    ASSERT_EQ(doc->GetProject().m_cBomTables.size(), tables + 1);
    EXPECT_EQ(bom->BomTable(), doc->GetProject().m_cBomTables.back().get());
    EXPECT_EQ(bom->BomTableName(), "材料汇总");

    // One row per material of the assembly's detail list (the bearing names none), sorted by the
    // default sort field; "-Sum1-" sums the quantities, a column the bills disagree on shows "/".
    const CTreeGridCtrl& grid = *bom->Grid();
    EXPECT_EQ(Row(grid, 0), (QStringList{"", "材料", "数量合计", "代号"}));
    ASSERT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(Row(grid, 1), (QStringList{"1", "45", "1", "QD-100-03"}));
    EXPECT_EQ(Row(grid, 2), (QStringList{"2", "HT200", "2", "/"}));
    EXPECT_EQ(Row(grid, 3), (QStringList{"3", "Q235", "6", "GB/T 5782-2000"}));
    EXPECT_EQ(bom->SortColumn(), 1);
    EXPECT_TRUE(bom->IsAscending());
    EXPECT_EQ(bom->BomTable()->GetSubtotalCount(), 3);
    SavePicture(*host, "summary_bom_view.png");

    // Selecting a row shows the subtotal's bills in the information pane.
    ClickAt(*bom->Grid(), CellCentre(grid, 2, 2));
    ASSERT_TRUE(bom->CurrentSubtotal());
    EXPECT_EQ(bom->CurrentSubtotal()->Name, "HT200");
    EXPECT_EQ(bom->SubtotalTable().Records.size(), 2u);
    ASSERT_EQ(panes.information->Tables().size(), 1u);
    EXPECT_EQ(panes.information->Tables().front().Records.size(), 2u);
    EXPECT_EQ(panes.information->Tables().front().Name, "小计凭证清单");
    panes.information->resize(520, 240);
    SavePicture(*panes.information, "summary_bom_information_pane.png");

    // Header clicks sort by the sums, numerically, and reverse on the second click.
    QTest::mouseClick(bom->Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, 0, 2));
    EXPECT_EQ(Column(grid, 2), (QStringList{"1", "2", "6"}));
    QTest::mouseClick(bom->Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, 0, 2));
    EXPECT_EQ(Column(grid, 2), (QStringList{"6", "2", "1"}));
    EXPECT_EQ(Column(grid, 0), (QStringList{"1", "2", "3"}));
}

TEST_F(GbBomViewTest, WithoutCheckedRowsTheWholeStructureIsSummed)
{
    CUserBomView* bom = OpenMaterials();
    ASSERT_TRUE(bom);
    // The fixture's detail list joins: its clamp screw of material 35, and more pieces of 45 and HT200.
    EXPECT_EQ(Column(*bom->Grid(), 1), (QStringList{"35", "45", "HT200", "Q235"}));
}

TEST_F(GbBomViewTest, ColumnsAreAsWideAsTheirHeadersAndSums)
{
    CUserBomView* bom = OpenMaterials();
    ASSERT_TRUE(bom);
    const CTreeGridCtrl& grid = *bom->Grid();
    const QFontMetrics metrics(grid.font());
    for (int col = 1; col < grid.GetColumnCount(); ++col)
        for (int row = 0; row < grid.GetRowCount(); ++row)
            EXPECT_GE(grid.GetColumnWidth(col), grid.GetCell(row, col)->CellExtent(metrics).width())
                << grid.GetItemText(row, col).toStdString();
}

TEST_F(GbBomViewTest, SummingAgainReplacesTheTableItMadeBefore)
{
    ClickAt(Tree(), CheckCentre(Tree(), RowOf(Tree(), 1, "QD-100-00")));
    CUserBomView* bom = OpenMaterials();
    ASSERT_TRUE(bom);
    ASSERT_EQ(bom->Grid()->GetRowCount(), 4);
    CBOMTable* table = bom->BomTable();
    const std::size_t tables = doc->GetProject().m_cBomTables.size();
    const int tabs = sheet->Tabs()->count();

    // Nothing checked now: summed again, twice, over the whole structure.
    Tree().SetAllChecks(false);
    ClickAt(*bom->Grid(), CellCentre(*bom->Grid(), 1, 2));
    ASSERT_TRUE(bom->CurrentSubtotal());
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(bom->OnCommand(CUserBomView::ID_RESUMMARISE));
    EXPECT_EQ(doc->GetProject().m_cBomTables.size(), tables);
    EXPECT_EQ(sheet->Tabs()->count(), tabs);
    EXPECT_EQ(bom->BomTable(), table);
    EXPECT_EQ(table->GetSubtotalCount(), 4);
    EXPECT_EQ(Column(*bom->Grid(), 1), (QStringList{"35", "45", "HT200", "Q235"}));
    EXPECT_EQ(bom->CurrentSubtotal(), nullptr);
}

TEST_F(GbTableViewTest, ATotalRecordShorterThanItsFieldsShowsEmptyCells)
{
    CBOMTable table;
    CTablePrototype& fields = *table.GetSummarizePrototype();
    for (const char* name : {"材料", "数量", "单重", "总重"})
        fields.emplace_back(QString::fromUtf8(name), QString(), platform::VT_BSTR, 0);
    fields.emplace_back(QStringLiteral("内部"), QString(), platform::VT_BSTR, FIELD_HIDDEN);
    CSubtotal* shortOne = table.GetSubtotal(QStringLiteral("Q235"));
    shortOne->TotalResult.emplace_back(QStringLiteral("Q235"));
    CSubtotal* full = table.GetSubtotal(QStringLiteral("45"));
    for (const char* text : {"45", "3", "1.5", "4.5", "x"})
        full->TotalResult.emplace_back(QString::fromUtf8(text));

    CUserBomView view(*doc);
    doc->AddView(&view);
    view.SetBomTable(&table);
    view.OnUpdate();
    const CTreeGridCtrl& grid = *view.Grid();
    // The hidden field gets no column.
    ASSERT_EQ(grid.GetColumnCount(), 5);
    EXPECT_EQ(Row(grid, 1), (QStringList{"1", "Q235", "", "", ""}));
    EXPECT_EQ(Row(grid, 2), (QStringList{"2", "45", "3", "1.5", "4.5"}));
    doc->RemoveView(&view);
}

TEST(BomDictionaryCompare, RanksByTheDictionaryThenByNumberAndNaturalOrder)
{
    const QStringList dictionary{"GB", "GB/T", "JB"};
    struct Case {
        const char* a;
        const char* b;
        bool ascending;
        int expected;
    } const cases[] = {
        // GB/T 5782 ranks 1 (the longer entry), GB 93 ranks 0: GB 93 first in both directions.
        {"GB/T 5782", "GB 93", true, 1},
        {"GB/T 5782", "GB 93", false, -1},
        {"GB 93", "GB/T 5782", false, 1},
        // No entry: after every text that has one.
        {"M10", "JB 1", true, 1},
        {"M10", "JB 1", false, -1},
        // Equal ranks: numbers by value, then natural order; the grid applies the direction.
        {"10", "9.5", true, 1},
        {"10", "9.5", false, 1},
        {"M8", "M10", true, -1},
        {"GB/T 70", "GB/T 5782", true, -1},
        {"x07", "x7", true, 0},
        {"  Q235", "Q235", true, 0},
        {"", "GB 93", true, -1},
        {"", "", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUserBomView::DictionaryCompare(QString::fromUtf8(c.a), QString::fromUtf8(c.b), dictionary, c.ascending),
                  c.expected)
            << c.a << " / " << c.b << (c.ascending ? " ascending" : " descending");
}

TEST(BomDictionaryCompare, IsAStrictWeakOrderInEitherDirection)
{
    const QStringList dictionary{"GB", "GB/T"};
    const QStringList texts{"GB/T 5782", "GB 93", "GB/T 70", "M8", "M10", "10", "9.5", "10.0", "", " ", "x07", "x7",
                            "GB 93 ", "Q235", "q235"};
    for (bool ascending : {true, false}) {
        const auto compare = [&](const QString& a, const QString& b) {
            return CUserBomView::DictionaryCompare(a, b, dictionary, ascending);
        };
        for (const QString& a : texts) {
            EXPECT_EQ(compare(a, a), 0) << a.toStdString();
            for (const QString& b : texts) {
                EXPECT_EQ(compare(a, b), -compare(b, a)) << a.toStdString() << " / " << b.toStdString();
                for (const QString& c : texts) {
                    if (compare(a, b) < 0 && compare(b, c) < 0) {
                        EXPECT_LT(compare(a, c), 0) << a.toStdString() << " < " << b.toStdString() << " < "
                                                    << c.toStdString();
                    } else if (compare(a, b) == 0 && compare(b, c) == 0) {
                        EXPECT_EQ(compare(a, c), 0) << a.toStdString() << " = " << b.toStdString() << " = "
                                                    << c.toStdString();
                    }
                }
            }
        }
    }
}

TEST_F(GbBomViewTest, TheReportCommandsOfBothViewsCheckTheirOwnTableFirst)
{
    ASSERT_TRUE(OpenMaterials());
    auto* bom = dynamic_cast<CUserBomView*>(sheet->Tabs()->currentWidget());
    QStringList offered;
    QStringList checked;
    const auto answer = [&](QDialog& dialog) {
        auto* report = dynamic_cast<CTableOutputDlg*>(&dialog);
        if (!report)
            return static_cast<int>(QDialog::Rejected);
        offered.clear();
        for (int row = 0; row < report->TableList()->rowCount(); ++row)
            offered << report->TableList()->item(row, 0)->text();
        checked = report->CheckedTables();
        return static_cast<int>(QDialog::Rejected);
    };
    prompts.dialogAnswers.push_back(answer);
    ASSERT_TRUE(bom->OnCommand(CUserBomView::ID_REPORT_OUTPUT));
    EXPECT_EQ(offered, (QStringList{"产品结构树", "材料汇总"}));
    EXPECT_EQ(checked, QStringList{"材料汇总"});

    sheet->Tabs()->setCurrentIndex(0);
    prompts.dialogAnswers.push_back(answer);
    ASSERT_TRUE(structure->OnCommand(CProductStructureView::ID_REPORT_OUTPUT));
    EXPECT_EQ(checked, QStringList{"产品结构树"});
}

namespace {

// A right click on a grid's viewport, as the window system delivers it: the view's menu for the cell.
QMenu* RightClick(CTreeGridCtrl& grid, const QPoint& point)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, grid.viewport()->mapToGlobal(point));
    QApplication::sendEvent(grid.viewport(), &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

} // namespace

TEST_F(GbBomViewTest, ARightClickOnEitherViewOpensItsMenuForTheCell)
{
    CUserBomView* bom = OpenMaterials();
    ASSERT_TRUE(bom);
    sheet->Tabs()->setCurrentWidget(structure);
    const struct {
        QWidget* view;
        CTreeGridCtrl* grid;
        QString rowMenu;
    } views[] = {{structure, structure->Grid(), "树状结构控制"}, {bom, bom->Grid(), "汇总清单控制"}};
    for (const auto& v : views) {
        sheet->Tabs()->setCurrentWidget(v.view);
        ASSERT_TRUE(v.view->isVisible());
        QMenu* menu = RightClick(*v.grid, CellCentre(*v.grid, 2, 1));
        ASSERT_TRUE(menu) << v.rowMenu.toStdString();
        EXPECT_EQ(menu->title(), v.rowMenu);
        menu->close();
        menu = RightClick(*v.grid, CellCentre(*v.grid, 0, 1));
        ASSERT_TRUE(menu) << v.rowMenu.toStdString();
        EXPECT_EQ(menu->title(), "全选");
        menu->close();
        // The number column gets no menu.
        EXPECT_EQ(RightClick(*v.grid, CellCentre(*v.grid, 2, 0)), nullptr);
    }
}
