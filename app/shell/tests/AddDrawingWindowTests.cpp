// Filing a drawing's windows into its project: one window per sheet, each with its key and
// declaration, entered into the product structure and taken by the project; when the structure
// cannot take them, none is left behind outside both (these tests also run under the sanitizers,
// whose leak check sees a window that nobody owns).
#include "app/shell/tests/ProjectTestSupport.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/CViewPort.h"

using namespace projecttest;

namespace {

class AddDrawingWindows : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // As the program's start does: codes find their texts.
        CSharedGlobals::RegisterErrorWarningCodes();
    }

    // A drawing of the given number of sheets, taken by the project.
    CDrawingDoc* TakeDrawing(CQuorelDelvanDoc& doc, int sheets)
    {
        auto drawing = std::make_unique<CDrawingDoc>();
        drawing->SetFileName(QStringLiteral("/d/sheets.dwg"));
        for (int i = 0; i < sheets; ++i)
            drawing->AddViewPort(std::make_unique<CViewPort>(), 0);
        CDrawingDoc* taken = drawing.get();
        EXPECT_EQ(doc.GetProject().AppendQuorelObject(drawing.release()), 0);
        return taken;
    }
};

} // namespace

TEST_F(AddDrawingWindows, EverySheetBecomesAWindowInTheStructureAndTheProject)
{
    FakeMainFrame frame;
    ScriptedPrompts prompts;
    CQuorelDelvanDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CDrawingDoc* drawing = TakeDrawing(doc, 3);
    doc.SetModifiedFlag(false);
    doc.AddDrawingWindowFromDrawingDoc(drawing);

    const CInfoDelvanProject& project = doc.GetProject();
    ASSERT_EQ(project.m_cDrawingWindows.size(), 3u);
    auto viewport = drawing->GetViewPorts()->begin();
    for (const auto& window : project.m_cDrawingWindows) {
        EXPECT_EQ(window->GetViewPort(), viewport++->get()) << "windows in sheet order";
        std::vector<CProductUnit*> units;
        EXPECT_EQ(project.m_pProductStructure->FindProductUnit(CEngineerArchive(window.get(), ARCHIVE_DESIGN), units), 1);
        EXPECT_TRUE(window->RetHandle().Value() != 0);
    }
    EXPECT_TRUE(doc.IsModified());
    // The sheets have no key: each gets record 802, and the windows are filed all the same.
    int emptyKeys = 0;
    for (const ReportRecord& record : frame.output)
        emptyKeys += record.code == 802 ? 1 : 0;
    EXPECT_EQ(emptyKeys, 3);
}

TEST_F(AddDrawingWindows, WindowsTheStructureCannotTakeAreNotLeftBehind)
{
    FakeMainFrame frame;
    ScriptedPrompts prompts;
    CQuorelDelvanDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CDrawingDoc* drawing = TakeDrawing(doc, 2);
    doc.GetProject().m_pProductStructure.reset();
    doc.AddDrawingWindowFromDrawingDoc(drawing);

    EXPECT_TRUE(doc.GetProject().m_cDrawingWindows.empty());
    ASSERT_EQ(frame.output.size(), 1u);
    EXPECT_EQ(frame.output[0].description, QStringLiteral("未知错误"));
    EXPECT_EQ(frame.output[0].userMessage1, QStringLiteral("CQuorelDelvanDoc::AddDrawingWindowFromDrawingDoc"));
    EXPECT_EQ(doc.GetProject().m_cDrawingDocs.size(), 1u);
}
