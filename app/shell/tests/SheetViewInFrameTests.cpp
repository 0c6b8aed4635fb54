// The sheet view in the program's main frame: every project window gets it, the batch command
// shows the sheets in it, the print toolbar's zoom, alignment and close commands reach it, and the
// BOM-definition items open its summary-BOM tabs.
#include "app/shell/CommandIds.h"
#include "app/shell/DockPane.h"
#include "app/shell/DrawingPreviewPane.h"
#include "app/shell/tests/FrameTestSupport.h"
#include "app/views/CQuorelDelvanView.h"
#include "app/views/SheetCanvas.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/extraction/CBOMConfig.h"
#include "core/model/CDrawingWindow.h"
#include "office/output/CPrintSheet.h"
#include "office/testing/SyntheticProject.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTest>

#include <cmath>

using namespace frametest;

namespace {

// A browser pane's control that shows one drawing window.
class ShowingBrowser : public QWidget, public DrawingPreviewPane {
public:
    // Keeps a bare pointer and owns nothing, so the pointer would dangle once the window is gone
    // unless ForgetDrawingWindows clears it first.
    bool PreviewDrawingWindow(CDrawingWindow* window) override
    {
        shown = window;
        return true;
    }
    void StopPreview() override {}
    // Matches by address alone and never looks into a window. A list that lacks the shown window
    // leaves the preview as it is.
    void ForgetDrawingWindows(const std::vector<CDrawingWindow*>& windows) override
    {
        if (std::find(windows.begin(), windows.end(), shown) != windows.end())
            shown = nullptr;
    }
    CDrawingWindow* shown = nullptr;
};

} // namespace

// One continuous session: the selection made by the click is what the removal acts on, and the
// closing checks count what that removal left, so the steps cannot be reordered.
TEST_F(FrameTest, TheSheetViewShowsTheSheetsOfTheBatchAndTakesTheirCommands)
{
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    // The canvas needs its real on-screen size before positions in it can be clicked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CQuorelDelvanDoc* doc = Doc();
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CQuorelDelvanView*>(frame.GetActivePrintView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Tabs()->tabText(0), QStringLiteral("产品结构树"));

    SyntheticProject project;
    project.drawings = 5;
    project.FillInto(doc->GetProject());
    CPrintSettingConfig& print = *doc->GetProject().m_pPrintSettingConfig;
    // With no printer named and option 0, the sheets come from the paper set here, 594 x 841 mm in
    // tenths, and not from the candidate papers.
    print.PrinterName.clear();
    print.PrinterOption = 0;
    print.MediaType = 1;
    print.PaperWidth = 5940;
    print.PaperLength = 8410;
    // The arrangement reads the sheet list, not the project. The list only borrows the pointers;
    // the project keeps the windows.
    for (const auto& window : doc->GetProject().m_cDrawingWindows)
        doc->m_cSheetList.push_back(window.get());

    Action(ID_BATCH_PLT)->trigger();
    ASSERT_TRUE(frame.IsPrintModeShown());
    EXPECT_TRUE(view->IsInPrintMode());
    ASSERT_FALSE(doc->m_cSheets.empty());
    EXPECT_EQ(frame.GetActiveView(), view);

    // ID_ZOOM carries no value of its own, so the combo has to hold the percentage before the
    // command is routed: 30% becomes the factor 0.3.
    frame.ZoomCombo()->setCurrentIndex(frame.ZoomCombo()->findText(QStringLiteral("30%")));
    EXPECT_TRUE(frame.RouteCommand(ID_ZOOM));
    EXPECT_DOUBLE_EQ(view->GetZoom(), 0.3);
    EXPECT_TRUE(frame.RouteCommand(ID_ALIGN_CENTER));
    EXPECT_EQ(print.AlignMode, 4);
    EXPECT_TRUE(Action(ID_SHOW_ALL_PROPERTIES)->isEnabled());

    CDrawingWindow* first = doc->m_cSheets.front()->Windows().front();
    // Lets events still pending from the zoom and alignment run, so that the position read next is
    // the one on screen.
    QCoreApplication::processEvents();
    const QPoint at = view->Canvas()->ToDevice(first->GetLogRectOnScreen()).center();
    QTest::mouseClick(view->Canvas()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(doc->m_cSelection, std::vector<CDrawingWindow*>{first});
    SaveScreenshot(frame, QStringLiteral("sheet-view-print-mode.png"));

    // The browser shows the window; removing it from the toolbar makes the browser let go.
    auto* browser = new ShowingBrowser;
    frame.Pane(CMainFrame::PANE_BROWSER)->SetContent(browser);
    // (The frame shows previews only while the pane is visible, outside the print mode.)
    browser->PreviewDrawingWindow(first);
    // The answer must be queued before the trigger, because the dialog runs inside it. The result
    // 1 equals QDialog::Accepted.
    prompts.dialogAnswers.push_back([](QDialog& dialog) {
        dialog.done(1);
        return 1;
    });
    // The project no longer holds the window after this, so the pointer may be compared but not
    // dereferenced.
    Action(ID_REMOVE_DRAWING)->trigger();
    EXPECT_EQ(browser->shown, nullptr);
    EXPECT_EQ(doc->GetProject().m_cDrawingWindows.size(), 4u);
    EXPECT_EQ(doc->m_cSheetList.size(), 4u);

    Action(ID_CLOSE_PRINT_MODE)->trigger();
    EXPECT_FALSE(frame.IsPrintModeShown());
    EXPECT_FALSE(view->IsInPrintMode());
    EXPECT_TRUE(doc->m_cSheetList.empty());
    EXPECT_TRUE(doc->m_cSelection.empty());

    // The first BOM definition's item opens a summary-BOM tab named after it.
    ASSERT_GT(doc->GetProject().m_cBomConfig.GetBomDefineCount(), 0);
    // The item id runs one ahead of the index: first id plus 1 opens definition 0.
    EXPECT_TRUE(frame.RouteCommand(ID_BOM_DEFINITION_FIRST + 1));
    ASSERT_EQ(view->Tabs()->count(), 2);
    EXPECT_EQ(view->Tabs()->tabText(1), doc->GetProject().m_cBomConfig.GetBomDefineAt(0)->Name);
}

TEST_F(FrameTest, ThePrintModeOpensWithTheFirstSheetWholeInTheWindow)
{
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CQuorelDelvanDoc* doc = Doc();
    auto* view = dynamic_cast<CQuorelDelvanView*>(frame.GetActivePrintView());
    ASSERT_NE(view, nullptr);
    SyntheticProject project;
    project.drawings = 3;
    project.FillInto(doc->GetProject());
    CPrintSettingConfig& print = *doc->GetProject().m_pPrintSettingConfig;
    print.PrinterName.clear();
    print.PrinterOption = 0;
    struct Case {
        int paperWidth;    // tenths of a millimetre
        int paperLength;
        QSize window;
    };
    const Case cases[] = {{2970, 4200, {1280, 860}}, {8410, 11890, {1280, 860}}, {4200, 2970, {900, 700}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paperWidth << " x " << c.paperLength << " in " << c.window.width());
        print.PaperWidth = c.paperWidth;
        print.PaperLength = c.paperLength;
        // The size has to be set before the batch command, since the opening zoom is fitted to it.
        frame.resize(c.window);
        // Closing the print mode empties the sheet list, so each round fills it again.
        for (const auto& window : doc->GetProject().m_cDrawingWindows)
            doc->m_cSheetList.push_back(window.get());
        Action(ID_BATCH_PLT)->trigger();
        ASSERT_TRUE(view->IsInPrintMode());
        ASSERT_FALSE(doc->m_cSheets.empty());

        // A whole percentage, shown in the zoom combo.
        const double percent = view->GetZoom() * 100.0;
        // The factor is a binary fraction: 0.29 times 100 gives slightly less than 29, hence the
        // tolerance here and rounding instead of truncation for the text.
        EXPECT_NEAR(percent, std::round(percent), 1e-9);
        EXPECT_EQ(frame.ZoomCombo()->currentText(), QStringLiteral("%1%").arg(std::lround(percent)));
        // The first sheet lies whole in the window, and one percent more would not hold it.
        const CPrintSheet& sheet = *doc->m_cSheets.front();
        const QSize window = view->Canvas()->viewport()->size();
        const double s = view->PixelsPerMillimetre();
        // The sheet is centred across the canvas and starts 20 mm down. With a canvas 1000 pixels
        // wide, 2 pixels per millimetre and a 297 mm sheet, x is 203.
        const int x = static_cast<int>((view->Canvas()->TotalSize().width() - s * sheet.DisplayedWidth()) / 2);
        // ToDevice turns canvas coordinates into viewport ones, so a canvas scrolled away from the
        // sheet would fail too.
        const QRect shown = view->Canvas()->ToDevice(
            QRect(x, static_cast<int>(20 * s), static_cast<int>(sheet.DisplayedWidth() * s),
                  static_cast<int>(sheet.DisplayedHeight() * s)));
        EXPECT_TRUE(QRect(QPoint(0, 0), window).contains(shown)) << shown.x() << "," << shown.y() << " "
                                                                 << shown.width() << "x" << shown.height();
        // The 40 mm are 20 mm of border on either side. At 96 dpi, 50 percent is about 1.89 pixels
        // per millimetre, so a sheet 420 mm high needs about 869 pixels. Overflow in one direction
        // is enough, as the tighter one sets the zoom.
        const double larger = (percent + 1) / 100.0 * view->logicalDpiX() / 25.4;
        EXPECT_TRUE((sheet.DisplayedWidth() + 40) * larger > window.width()
                    || (sheet.DisplayedHeight() + 40) * larger > window.height());
        Action(ID_CLOSE_PRINT_MODE)->trigger();
    }
}
