/*
 * Builds drawings and output pages in memory for the pane tests and plays the sheet view's part in
 * selecting and removing windows. AddDrawing hands drawings and windows to the project and lists
 * the windows in the document; SetPages can then group them into pages. The fake view works on the
 * document's own selection and sheet list and logs these requests as text. Those lists and the
 * page bands hold bare pointers, so the project must outlive their use.
 */
#include "app/shell/tests/PaneTestSupport.h"

#include "app/views/CQuorelDelvanView.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CViewPort.h"
#include "office/output/CPrintSheet.h"
#include "office/output/CWindowRow.h"

#include <memory>

namespace panetest {

PaneTestDoc::PaneTestDoc()
{
    GetProject().m_strIndustryName = QStringLiteral("Mechanical");
    GetProject().EnsureUsable();
}

// Clearing comes before the membership test, so a window that was already selected is put back.
// Without the test, a repeated call would list it twice.
void FakeSheetView::SelectWindow(CDrawingWindow* window, bool clearOthers)
{
    calls << QStringLiteral("select %1%2").arg(window->GetKey(), clearOthers ? QStringLiteral(" only") : QString());
    if (clearOthers)
        m_doc.m_cSelection.clear();
    if (!IsSelected(window))
        m_doc.m_cSelection.push_back(window);
}

// A window that is not selected leaves the selection as it was, but the call is still logged.
void FakeSheetView::DeselectWindow(CDrawingWindow* window)
{
    calls << QStringLiteral("deselect %1").arg(window->GetKey());
    std::erase(m_doc.m_cSelection, window);
}

void FakeSheetView::SelectAll()
{
    calls << QStringLiteral("select all");
    m_doc.m_cSelection = m_doc.m_cSheetList;
}

void FakeSheetView::ClearSelection()
{
    calls << QStringLiteral("clear");
    m_doc.m_cSelection.clear();
}

// Only windows in the sheet list are considered, and those of other drawings keep their state. The
// loop runs over the sheet list while the selection changes, so erasing does not disturb it.
void FakeSheetView::SelectWindowsOfDrawing(CDrawingDoc* drawing, bool select)
{
    calls << QStringLiteral("%1 drawing %2").arg(select ? QStringLiteral("select") : QStringLiteral("deselect"),
                                                 drawing->GetFileName());
    for (CDrawingWindow* window : m_doc.m_cSheetList) {
        if (!window->GetViewPort() || window->GetViewPort()->GetDrawingDoc() != drawing)
            continue;
        if (select && !IsSelected(window))
            m_doc.m_cSelection.push_back(window);
        else if (!select)
            std::erase(m_doc.m_cSelection, window);
    }
}

void FakeSheetView::OnRemoveDrawing()
{
    ++removes;
    calls << QStringLiteral("remove");
    // Windows leave the sheet list only; the project still holds them. The selection drives this
    // loop and so is cleared after it.
    for (CDrawingWindow* window : m_doc.m_cSelection)
        std::erase(m_doc.m_cSheetList, window);
    m_doc.m_cSelection.clear();
}

bool FakeSheetView::IsSelected(const CDrawingWindow* window) const
{
    return std::find(m_doc.m_cSelection.begin(), m_doc.m_cSelection.end(), window) != m_doc.m_cSelection.end();
}

std::vector<CDrawingWindow*> AddDrawing(CQuorelDelvanDoc& doc, const QString& path, const std::vector<SheetSpec>& sheets)
{
    CInfoDelvanProject& project = doc.GetProject();
    auto drawing = std::make_unique<CDrawingDoc>();
    drawing->SetFileName(path);
    // The drawing takes over the viewports, so bare pointers are kept for making the windows in
    // the second loop.
    std::vector<CViewPort*> viewports;
    for (const SheetSpec& sheet : sheets) {
        auto viewport = std::make_unique<CViewPort>();
        // From the origin at 1:1, the upper right corner is simply the sheet's width and height.
        viewport->SetLowerLeft(ZPPoint(0.0, 0.0));
        viewport->SetUpperRight(ZPPoint(sheet.width, sheet.height));
        viewport->SetScaleName(QStringLiteral("1:1"));
        viewport->SetScaleNumerator(1.0);
        viewport->SetScaleDenominator(1.0);
        viewport->SetDrawingDoc(drawing.get());
        viewports.push_back(viewport.get());
        drawing->AddViewPort(std::move(viewport), 0);
    }
    drawing->AssignHandle(&project, 0);
    project.AppendQuorelObject(drawing.release());
    std::vector<CDrawingWindow*> windows;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        std::unique_ptr<CDrawingWindow> window(viewports[i]->CreateDefaultDrawingWindow(1));
        window->SetKey(sheets[i].key);
        window->AssignHandle(&project, 0);
        // The pointer is noted in both lists before release(), which leaves the unique_ptr null.
        windows.push_back(window.get());
        doc.m_cSheetList.push_back(window.get());
        project.AppendQuorelObject(window.release());
    }
    return windows;
}

// Replaces all earlier pages. The windows go straight into the band without a check that they fit,
// and a page without windows still gets its one empty band.
void SetPages(CQuorelDelvanDoc& doc, const std::vector<PageSpec>& pages)
{
    doc.m_cSheets.clear();
    for (const PageSpec& page : pages) {
        auto sheet = std::make_unique<CPrintSheet>(420.0, 297.0, 0.0, 0.0, 0.0, 0.0, 1);
        sheet->m_nPaperIndex = page.paperIndex;
        auto band = std::make_unique<CWindowRow>(0.0, 297.0, 0.0, 420.0, 0.0, &doc.GetProject());
        band->m_cWindows = page.windows;
        sheet->m_cRows.push_back(std::move(band));
        doc.m_cSheets.push_back(std::move(sheet));
    }
}

DrawingPropValues CommonProperties(CQuorelDelvanDoc& doc, const std::vector<CDrawingWindow*>& selection)
{
    // The view reads the selection from the document, so the wanted one is swapped in for the
    // query and the old one put back.
    const std::vector<CDrawingWindow*> before = doc.m_cSelection;
    doc.m_cSelection = selection;
    DrawingPropValues values;
    {
        // The inner block destroys the view before the old selection returns.
        CQuorelDelvanView view(doc);
        values = view.SelectionProperties();
    }
    doc.m_cSelection = before;
    return values;
}

void PaneTest::SetUp()
{
    projecttest::ProjectTest::SetUp();
    MainUserPreference::readFromRegistry();
}

} // namespace panetest
