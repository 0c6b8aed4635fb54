#pragma once
// What the project document and the main frame need of the product-structure view.
#include "app/shell/DocumentView.h"

#include <vector>

class CDrawingWindow;

class ProductStructureViewInterface : public DocumentView {
public:
    // Empties the tree grid and resets its selection and sort state; the structure it showed is
    // about to be rebuilt.
    virtual void ResetTree() = 0;
    // Shows the project's product structure again.
    virtual void UpdateStructure() = 0;
    // The design drawing windows of the rows whose check cell is checked, in row order (what the
    // print mode puts on the sheet list).
    virtual std::vector<CDrawingWindow*> CheckedDesignWindows() const { return {}; }
    // The design drawing window of the selected row (what the browser pane shows); null when the
    // row has none.
    virtual CDrawingWindow* GetSelectedDrawingWindow() const { return nullptr; }
};
