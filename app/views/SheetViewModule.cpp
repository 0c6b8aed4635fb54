/*
 * Connects the main frame with the sheet view by creating the pane adapter and giving the frame a
 * factory that builds a view per document.
 */
#include "app/views/SheetViewModule.h"

#include "app/shell/CMainFrame.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/views/CQuorelDelvanView.h"
#include "app/views/FrameSheetViewPanes.h"

namespace sheet_view_module {

void Register(CMainFrame& frame)
{
    new FrameSheetViewPanes(frame);
    // The frame is captured by reference, so the factory must not be called after the frame is
    // gone.
    frame.SetSheetViewFactory([&frame](CQuorelDelvanDoc& document) -> QWidget* {
        auto* view = new CQuorelDelvanView(document);
        view->SetZoomCombo(frame.ZoomCombo());
        return view;
    });
}

} // namespace sheet_view_module
