#pragma once
// What the project document needs of its product-structure view.
#include "app/shell/DocumentView.h"

class ProductStructureViewInterface : public DocumentView {
public:
    // Empties the tree grid and resets its selection and sort state; the structure it showed is
    // about to be rebuilt.
    virtual void ResetTree() = 0;
    // Shows the project's product structure again.
    virtual void UpdateStructure() = 0;
};
