// The product-structure and summary-BOM views in the program's main frame with the GB sample
// project: the frame's BOM-definition item opens a materials list over the checked rows, summing
// again keeps one table, a selected row reaches the browser pane, and pictures of the frame.
#include "app/shell/CBrowserView.h"
#include "app/shell/CDrawingBrowserBar.h"
#include "app/shell/CommandIds.h"
#include "app/shell/tests/FrameTestSupport.h"
#include "app/testing/SampleDrawings.h"
#include "app/views/CProductStructureView.h"
#include "app/views/CQuorelDelvanView.h"
#include "app/views/CTreeGridCtrl.h"
#include "app/views/CUserBomView.h"
#include "app/views/tests/structure/TableViewTestSupport.h"
#include "core/extraction/CBOMConfig.h"
#include "core/extraction/CBomDefine.h"
#include "core/model/CDrawingWindow.h"
#include "platform/testing/TestSupport.h"

#include <QTabWidget>
#include <QTest>

using namespace frametest;

TEST_F(FrameTest, TableViewsOfTheGbProjectInTheMainFrame)
{
    QD_REQUIRE_SHARED_DATA();
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CQuorelDelvanDoc* doc = Doc();
    ASSERT_TRUE(doc);
    for (const QString& path : SampleDrawings::Gb(platform::testing::SharedDataDir())) {
        QString error;
        ASSERT_TRUE(SampleDrawings::AddTo(*doc, path, &error)) << error.toStdString();
    }
    auto* sheet = dynamic_cast<CQuorelDelvanView*>(frame.GetActivePrintView());
    ASSERT_TRUE(sheet);
    auto* structure = dynamic_cast<CProductStructureView*>(frame.GetActiveView());
    ASSERT_TRUE(structure);
    structure->UpdateStructure();
    CTreeGridCtrl& tree = *structure->Grid();
    ASSERT_EQ(tree.GetRowCount(), 13);

    // A selected row: the browser pane shows its drawing.
    const int shaft = tableviewtest::RowOf(tree, 1, "QD-100-03");
    tableviewtest::ClickAt(tree, tableviewtest::CellCentre(tree, shaft, 2));
    ASSERT_TRUE(frame.BrowserPane() && frame.BrowserPane()->View());
    const CDrawingWindow* shown = frame.BrowserPane()->View()->Renderer().CurrentWindow();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetKey(), "QD-100-03");
    QCoreApplication::processEvents();
    tableviewtest::GbTableViewTest::SavePictureOf(frame, "frame_product_structure.png");

    // The frame's item of the materials definition opens its list over the checked rows.
    CBOMConfig& boms = doc->GetProject().m_cBomConfig;
    boms.AddBomDefine(tableviewtest::MaterialsDefinition());
    const int item = ID_BOM_DEFINITION_FIRST + boms.GetBomDefineCount();
    tableviewtest::ClickAt(tree, tableviewtest::CheckCentre(tree, tableviewtest::RowOf(tree, 1, "QD-100-00")));
    const std::size_t tables = doc->GetProject().m_cBomTables.size();
    frame.UpdateCommandStates();
    ASSERT_TRUE(Action(item)->isEnabled());
    Action(item)->trigger();
    auto* bom = dynamic_cast<CUserBomView*>(frame.GetActiveView());
    ASSERT_TRUE(bom);
    EXPECT_EQ(sheet->ActiveTabLabel(), "材料汇总");
    EXPECT_EQ(tableviewtest::Column(*bom->Grid(), 1), (QStringList{"45", "HT200", "Q235"}));
    ASSERT_EQ(doc->GetProject().m_cBomTables.size(), tables + 1);

    // Summing again from the frame's route: the same table, the same tab.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(frame.RouteCommand(CUserBomView::ID_RESUMMARISE));
    EXPECT_EQ(doc->GetProject().m_cBomTables.size(), tables + 1);
    EXPECT_EQ(sheet->Tabs()->count(), 2);
    EXPECT_EQ(tableviewtest::Column(*bom->Grid(), 1), (QStringList{"45", "HT200", "Q235"}));
    QCoreApplication::processEvents();
    tableviewtest::GbTableViewTest::SavePictureOf(frame, "frame_summary_bom.png");
}
