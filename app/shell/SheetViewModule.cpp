/*
 * Connects the sheet view to the main frame. Register creates the pane objects and gives the frame
 * a factory, which builds a view for a document with the pages from TableViewPages and links the
 * document's window deletions to the browser pane. The factory and the connection hold the frame
 * by reference, so it must outlive their use.
 */
#include "app/shell/SheetViewModule.h"

#include "app/shell/CMainFrame.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/DockPane.h"
#include "app/shell/DrawingPreviewPane.h"
#include "app/shell/FrameSheetViewPanes.h"
#include "app/shell/FrameTableViewPanes.h"
#include "app/views/CProductStructureView.h"
#include "app/views/CQuorelDelvanView.h"
#include "app/views/CUserBomView.h"

namespace sheet_view_module {

SheetViewPages TableViewPages()
{
    SheetViewPages pages;
    pages.structure = [](CQuorelDelvanDoc& document) -> QWidget* { return new CProductStructureView(document); };
    pages.userBom = [](CQuorelDelvanDoc& document) -> QWidget* { return new CUserBomView(document); };
    return pages;
}

void Register(CMainFrame& frame)
{
    new FrameSheetViewPanes(frame);
    new FrameTableViewPanes(frame);
    frame.SetSheetViewFactory([&frame](CQuorelDelvanDoc& document) -> QWidget* {
        auto* view = new CQuorelDelvanView(document, TableViewPages());
        view->SetZoomCombo(frame.ZoomCombo());
        // The browser pane lets go of windows the project deletes, as the views and panes do.
        QObject::connect(&document, &CQuorelDelvanDoc::drawingWindowsDeleting, &frame,
                         [&frame](const std::vector<CDrawingWindow*>& windows) {
                             // The pane is looked up at each signal, so a browser pane that is
                             // absent or holds another control is simply passed over.
                             const DockPane* pane = frame.Pane(CMainFrame::PANE_BROWSER);
                             if (auto* browser = pane ? dynamic_cast<DrawingPreviewPane*>(pane->Control()) : nullptr)
                                 browser->ForgetDrawingWindows(windows);
                         });
        return view;
    });
}

} // namespace sheet_view_module
