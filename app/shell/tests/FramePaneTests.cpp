// The panes in the real main frame: each dock place holds its pane, the frame's preview shows a
// sample sheet in the browser, the busy test and the stop command stop the renderer, a project
// that closes takes its windows out of the preview, and the print mode shows the drawing list.
#include "app/shell/CBrowserView.h"
#include "app/shell/CDrawingBrowserBar.h"
#include "app/shell/CDrawingView.h"
#include "app/shell/CGeneralProperViewBar.h"
#include "app/shell/CPropertiesWnd.h"
#include "app/shell/CQuorelTableViewBar.h"
#include "app/shell/CViewTree.h"
#include "app/shell/CommandIds.h"
#include "app/shell/DockPane.h"
#include "app/shell/tests/FrameTestSupport.h"
#include "app/testing/SampleDrawings.h"
#include "office/testing/SyntheticProject.h"
#include "app/shell/CDrawingPropGridCtrl.h"
#include "app/shell/PropertyGrid.h"
#include "office/output/CPrintSheet.h"
#include "app/views/CQuorelDelvanView.h"
#include "app/views/SheetCanvas.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/model/CDrawingWindow.h"
#include "platform/testing/TestSupport.h"

#include <QLineEdit>
#include <QTest>

using namespace frametest;

namespace {

class FramePaneTest : public FrameTest {
protected:
    CDrawingWindow* AddAssembly()
    {
        QString error;
        const QString path = SampleDrawings::Gb(platform::testing::SharedDataDir()).first();
        EXPECT_TRUE(SampleDrawings::AddTo(*Doc(), path, &error)) << error.toStdString();
        const auto& windows = Doc()->GetProject().m_cDrawingWindows;
        return windows.empty() ? nullptr : windows.front().get();
    }
    CDrawingPreviewRenderer& Renderer() { return Frame().BrowserPane()->View()->Renderer(); }
};

TEST_F(FramePaneTest, EveryDockPlaceHoldsItsPane)
{
    Start();
    CMainFrame& frame = Frame();
    EXPECT_TRUE(frame.BrowserPane());
    EXPECT_TRUE(frame.NodePropertiesPane());
    EXPECT_TRUE(frame.InformationPane());
    EXPECT_TRUE(frame.DrawingListPane());
    EXPECT_TRUE(frame.DrawingPropertiesPane());
    EXPECT_EQ(frame.Pane(CMainFrame::PANE_BROWSER)->Control(), frame.BrowserPane());
    // The drawing list starts with the root of its page list.
    EXPECT_EQ(frame.DrawingListPane()->Tree()->topLevelItem(0)->text(0), QStringLiteral("页面清单"));
}

TEST_F(FramePaneTest, TheFramesPreviewShowsASheetAndLetsGoWhenBusyOrClosed)
{
    QD_REQUIRE_SHARED_DATA();
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CDrawingWindow* window = AddAssembly();
    ASSERT_TRUE(window);

    ASSERT_TRUE(frame.PreviewDrawingWindow(window));
    ASSERT_TRUE(RunUntil([this] { return Renderer().IsReady(); }, 10000));
    EXPECT_EQ(Renderer().CurrentWindow(), window);
    SaveScreenshot(frame, QStringLiteral("main-frame-preview.png"));

    // The busy test before a command that changes the project stops the preview.
    EXPECT_TRUE(frame.CheckNotBusy());
    EXPECT_EQ(Renderer().CurrentWindow(), nullptr);
    EXPECT_TRUE(Renderer().IsIdle());

    // So does the stop command, and closing the project takes its windows out of the preview.
    frame.PreviewDrawingWindow(window);
    EXPECT_EQ(Renderer().CurrentWindow(), window);
    Action(ID_STOP_PREVIEW)->trigger();
    EXPECT_EQ(Renderer().CurrentWindow(), nullptr);
    frame.PreviewDrawingWindow(window);
    prompts.buttonAnswers.push_back(QMessageBox::No);
    ASSERT_TRUE(m_app->Documents()->CloseDocument(Doc()));
    EXPECT_EQ(Renderer().CurrentWindow(), nullptr);
    EXPECT_TRUE(RunUntil([this] { return Renderer().IsIdle(); }, 10000));

    // A hidden browser pane previews nothing.
    frame.Pane(CMainFrame::PANE_BROWSER)->hide();
    EXPECT_FALSE(frame.PreviewDrawingWindow(nullptr));
}

TEST_F(FramePaneTest, ThePrintModeShowsTheDrawingListAndProperties)
{
    QD_REQUIRE_SHARED_DATA();
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    CDrawingWindow* window = AddAssembly();
    ASSERT_TRUE(window);
    Action(ID_BATCH_PDF)->trigger();
    ASSERT_TRUE(frame.IsPrintModeShown());
    Doc()->m_cSheetList = {window};
    Doc()->m_cSelection = {window};
    frame.DrawingListPane()->OnCommand(CDrawingView::ID_LIST_BY_FORMAT);
    frame.DrawingListPane()->FillTree(Doc());
    EXPECT_TRUE(frame.DrawingListPane()->isVisible());
    EXPECT_TRUE(CViewTree::IsChecked(frame.DrawingListPane()->Tree()->topLevelItem(0)->child(0)->child(0)));
    EXPECT_TRUE(frame.DrawingPropertiesPane()->isVisible());
    SaveScreenshot(frame, QStringLiteral("main-frame-print-panes.png"));
    Doc()->m_cSheetList.clear();
    Doc()->m_cSelection.clear();
}

TEST_F(FramePaneTest, TheDrawingListAndTheSheetViewKeepOneSelection)
{
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CQuorelDelvanDoc* doc = Doc();
    auto* view = dynamic_cast<CQuorelDelvanView*>(frame.GetActivePrintView());
    ASSERT_TRUE(view);
    SyntheticProject project;
    project.drawings = 4;
    project.FillInto(doc->GetProject());
    CPrintSettingConfig& print = *doc->GetProject().m_pPrintSettingConfig;
    print.PrinterName.clear();
    print.PrinterOption = 0;
    print.MediaType = 1;
    print.PaperWidth = 5940;
    print.PaperLength = 8410;
    for (const auto& window : doc->GetProject().m_cDrawingWindows)
        doc->m_cSheetList.push_back(window.get());
    Action(ID_BATCH_PLT)->trigger();
    ASSERT_TRUE(frame.IsPrintModeShown());
    ASSERT_FALSE(doc->m_cSheets.empty());

    // The sheet view filled the drawing list with its pages.
    CDrawingView& list = *frame.DrawingListPane();
    CViewTree& tree = *list.Tree();
    QTreeWidgetItem* root = tree.topLevelItem(0);
    ASSERT_EQ(root->text(0), QStringLiteral("页面清单"));
    ASSERT_GT(root->childCount(), 0);
    QTreeWidgetItem* page = root->child(0);
    ASSERT_GT(page->childCount(), 0);
    QTreeWidgetItem* item = page->child(0);
    CDrawingWindow* window = list.WindowOf(item);
    ASSERT_TRUE(window);

    // A check in the tree selects the window in the sheet view, and its properties show.
    tree.scrollToItem(item);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.CheckBoxRect(item).center());
    EXPECT_EQ(doc->m_cSelection, std::vector<CDrawingWindow*>{window});
    CDrawingPropGridCtrl& grid = *frame.DrawingPropertiesPane()->Grid();
    EXPECT_EQ(grid.Value(CDrawingPropGridCtrl::PROP_FILE_NAME), window->GetFileName());
    EXPECT_TRUE(grid.IsItemEnabled(CDrawingPropGridCtrl::PROP_OUTPUT_SCALE));

    // An output scale typed into the pane reaches the window through the sheet view.
    ASSERT_TRUE(grid.BeginEdit(CDrawingPropGridCtrl::PROP_OUTPUT_SCALE));
    auto* edit = qobject_cast<QLineEdit*>(grid.Editor());
    ASSERT_TRUE(edit);
    edit->setText(QStringLiteral("0.5"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_NEAR(window->GetOutputScale(), 0.5, 1e-9);
    SaveScreenshot(frame, QStringLiteral("main-frame-print-selection.png"));

    // Escape in the tree clears the sheet view's selection and every check.
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_Escape);
    EXPECT_TRUE(doc->m_cSelection.empty());
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        EXPECT_FALSE(CViewTree::IsChecked(*it));
    EXPECT_EQ(grid.Value(CDrawingPropGridCtrl::PROP_FILE_NAME), QString());

    // A click on a window in the sheet view checks its item in the tree.
    CDrawingWindow* first = doc->m_cSheets.front()->Windows().front();
    QCoreApplication::processEvents();
    const QPoint at = view->Canvas()->ToDevice(first->GetLogRectOnScreen()).center();
    QTest::mouseClick(view->Canvas()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(doc->m_cSelection, std::vector<CDrawingWindow*>{first});
    int checked = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if (CViewTree::IsChecked(*it)) {
            ++checked;
            EXPECT_EQ(list.WindowOf(*it), first);
        }
    }
    EXPECT_EQ(checked, 1);
    Action(ID_CLOSE_PRINT_MODE)->trigger();
}

} // namespace
