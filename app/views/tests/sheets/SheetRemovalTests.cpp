// Removing drawing windows from the sheets: the question before it and its "do not ask again",
// the window under the mouse when nothing is selected, and that a removed window is gone from the
// project, its product structure, the sheets, the panes and every view at once, so that nothing
// reaches it afterwards (these tests run under the address sanitizer too).
#include "app/views/tests/sheets/SheetViewTestSupport.h"

#include "app/shell/ProductStructureViewInterface.h"
#include "app/views/CRemoveFileDlg.h"
#include "app/views/SheetCanvas.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CEngineerArchive.h"
#include "core/model/CProductStructure.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/CViewPort.h"
#include "office/output/CPrintSheet.h"

#include <QBuffer>
#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace sheettest;

namespace {

using List = std::vector<CDrawingWindow*>;

// Answers the removal question: "是" or "否", with "不再提示" ticked or not.
std::function<int(QDialog&)> Answer(bool yes, bool notAgain = false)
{
    return [yes, notAgain](QDialog& dialog) {
        dialog.findChild<QCheckBox*>(QStringLiteral("notAgain"))->setChecked(notAgain);
        dialog.findChild<QPushButton*>(yes ? QStringLiteral("yes") : QStringLiteral("no"))->click();
        return dialog.result();
    };
}

// What a pane or view that shows drawing windows keeps of them: it lets go when told.
struct WindowKeeper {
    CDrawingWindow* shown = nullptr;
    int released = 0;
};

bool Holds(const CInfoDelvanProject& project, const CDrawingWindow* window)
{
    for (const auto& owned : project.m_cDrawingWindows)
        if (owned.get() == window)
            return true;
    return false;
}

bool ArchivedAnywhere(const CInfoDelvanProject& project, const CDrawingWindow* window)
{
    for (const auto& unit : project.m_pProductStructure->m_cUnits)
        for (const CEngineerArchive& archive : unit->m_cArchives)
            if (archive.m_pObject == window)
                return true;
    return false;
}

class SheetRemoval : public SheetViewTest {
protected:
    void SetUp() override
    {
        SheetViewTest::SetUp();
        Open(5);
        EnterPrintMode();
        view->SetZoom(0.3);
    }

    // Everything a removed window might still be reached through is used once more.
    void UseEverything()
    {
        view->RecalcExtents();
        static_cast<void>(Picture());
        Hover(CentreOf(Window(0)));
        Key(Qt::Key_A, Qt::ControlModifier);
        static_cast<void>(Picture());
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        EXPECT_TRUE(doc->WriteProjectFile(file));
        view->ClearSelection();
    }
};

TEST_F(SheetRemoval, DeleteAsksFirstAndNoKeepsEverything)
{
    CDrawingWindow* a = Window(0);
    Click(CentreOf(a));
    prompts.dialogAnswers.push_back(Answer(false));
    Key(Qt::Key_Delete);
    ASSERT_EQ(prompts.dialogTitles.size(), 1u);
    EXPECT_EQ(prompts.dialogTitles[0], QStringLiteral("BatchPrint"));
    EXPECT_TRUE(Holds(doc->GetProject(), a));
    EXPECT_EQ(Selection(), List{a});
    EXPECT_EQ(CSharedGlobals::GetNeedRemoveConfirm(), 1);

    // Asked again; "不再提示" with "是" removes, and no question comes any more.
    prompts.dialogAnswers.push_back(Answer(true, true));
    Key(Qt::Key_Delete);
    EXPECT_EQ(prompts.dialogTitles.size(), 2u);
    EXPECT_FALSE(Holds(doc->GetProject(), a));
    EXPECT_EQ(CSharedGlobals::GetNeedRemoveConfirm(), 0);
    Click(CentreOf(Window(0)));
    Key(Qt::Key_Delete);
    EXPECT_EQ(prompts.dialogTitles.size(), 2u);
    EXPECT_EQ(doc->GetProject().m_cDrawingWindows.size(), 3u);
}

TEST_F(SheetRemoval, RemovedWindowsAreGoneEverywhereAtOnce)
{
    CDrawingWindow* a = Window(1);
    CDrawingWindow* b = Window(3);
    CDrawingDoc* drawingOfA = a->GetViewPort()->GetDrawingDoc();
    WindowKeeper browser;
    browser.shown = a;
    QObject::connect(doc.get(), &CQuorelDelvanDoc::drawingWindowsDeleting, [&browser](const List& windows) {
        if (std::find(windows.begin(), windows.end(), browser.shown) != windows.end()) {
            browser.shown = nullptr;
            ++browser.released;
        }
    });
    Click(CentreOf(a));
    Click(CentreOf(b), Qt::ControlModifier);
    Hover(CentreOf(b));
    ASSERT_TRUE(ArchivedAnywhere(doc->GetProject(), a));
    const int fills = panes.fills;

    prompts.dialogAnswers.push_back(Answer(true));
    Key(Qt::Key_Delete);

    for (const CDrawingWindow* removed : {a, b}) {
        EXPECT_FALSE(Holds(doc->GetProject(), removed));
        EXPECT_FALSE(ArchivedAnywhere(doc->GetProject(), removed));
        EXPECT_EQ(std::count(doc->m_cSheetList.begin(), doc->m_cSheetList.end(), removed), 0);
        for (const auto& sheet : doc->m_cSheets) {
            const List onSheet = sheet->Windows();
            EXPECT_EQ(std::count(onSheet.begin(), onSheet.end(), removed), 0);
        }
    }
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(view->HoveredWindow(), nullptr);
    EXPECT_EQ(browser.released, 1);
    EXPECT_GT(panes.fills, fills);
    EXPECT_FALSE(panes.values.has_value());
    // The drawing lost its only sheet's window: its viewport and the drawing itself went too.
    const auto& drawings = doc->GetProject().m_cDrawingDocs;
    EXPECT_TRUE(std::none_of(drawings.begin(), drawings.end(), [&](const auto& d) { return d.get() == drawingOfA; }));
    EXPECT_EQ(doc->m_cSheetList.size(), 3u);
    EXPECT_TRUE(doc->IsModified());
    UseEverything();
}

TEST_F(SheetRemoval, DeleteWithNothingSelectedTakesTheWindowUnderTheMouseOffTheSheets)
{
    CDrawingWindow* a = Window(2);
    Hover(CentreOf(a));
    ASSERT_EQ(view->HoveredWindow(), a);
    Key(Qt::Key_Delete);
    EXPECT_TRUE(prompts.dialogTitles.empty());
    EXPECT_EQ(std::count(doc->m_cSheetList.begin(), doc->m_cSheetList.end(), a), 0);
    EXPECT_TRUE(Holds(doc->GetProject(), a));
    EXPECT_TRUE(ArchivedAnywhere(doc->GetProject(), a));
    EXPECT_EQ(view->HoveredWindow(), nullptr);
    EXPECT_EQ(doc->m_cSheetList.size(), 4u);

    // Over no window with nothing selected Delete does nothing.
    Hover(QPoint(1, 1));
    Key(Qt::Key_Delete);
    EXPECT_EQ(doc->m_cSheetList.size(), 4u);
}

// The product-structure view deletes drawings through the document too: the sheet view, its
// selection and the sheets let go of them at once.
TEST_F(SheetRemoval, WindowsDeletedElsewhereLeaveTheSheetViewAtOnce)
{
    CDrawingWindow* a = Window(0);
    Click(CentreOf(a));
    Hover(CentreOf(a));
    doc->DeleteDrawingWindows({a});
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(view->HoveredWindow(), nullptr);
    for (const auto& sheet : doc->m_cSheets) {
        const List onSheet = sheet->Windows();
        EXPECT_EQ(std::count(onSheet.begin(), onSheet.end(), a), 0);
    }
    // Painted before the sheets are laid out again.
    static_cast<void>(Picture());
    doc->RemoveUnusedViewPorts();
    doc->ArrangeDrawings(nullptr);
    UseEverything();
}

} // namespace
