#pragma once
// The sheet view's part of the main frame: every new project window gets a CQuorelDelvanView (its
// zoom read from the print toolbar's combo), the browser pane is told of windows its project
// deletes, and the print-mode panes are reachable by the views.
#include "app/views/SheetViewPages.h"

class CMainFrame;

namespace sheet_view_module {

// The product-structure view and the summary-BOM views as the sheet view's pages.
SheetViewPages TableViewPages();

void Register(CMainFrame& frame);

} // namespace sheet_view_module
