#pragma once
// The pages of the sheet view's tabs in the normal mode: the product-structure view (the first tab)
// and the summary-BOM views. Each factory makes a page's widget, which is also its document view
// (a ProductStructureViewInterface, respectively a UserBomViewInterface); the sheet view adds it to
// the document, after itself.
#include <QWidget>

#include <functional>

class CQuorelDelvanDoc;

struct SheetViewPages {
    using PageFactory = std::function<QWidget*(CQuorelDelvanDoc& document)>;

    PageFactory structure;
    PageFactory userBom;

    // Pages that show nothing, for a sheet view made without the real ones.
    static SheetViewPages Placeholders();
};
