/*
 * Supplies blank pages for the sheet view's tabs, plain widgets that satisfy the document view
 * interfaces, through factories that make a new page on each call.
 */
#include "app/views/SheetViewPages.h"

#include "app/shell/ProductStructureViewInterface.h"
#include "app/shell/UserBomViewInterface.h"
#include "core/extraction/CBOMTable.h"

namespace {

class EmptyStructurePage : public QWidget, public ProductStructureViewInterface {
public:
    void ResetTree() override {}
    void UpdateStructure() override {}
};

class EmptyBomPage : public QWidget, public UserBomViewInterface {
public:
    QString BomTableName() const override { return m_pTable ? m_pTable->GetName() : QString(); }
    void SetBomTable(CBOMTable* table) override { m_pTable = table; }

private:
    // Not owned; BomTableName reads through it, so the table must stay alive while it is set.
    CBOMTable* m_pTable = nullptr;
};

} // namespace

SheetViewPages SheetViewPages::Placeholders()
{
    SheetViewPages pages;
    // The page is created without a parent, so the caller must take it over.
    pages.structure = [](CQuorelDelvanDoc&) -> QWidget* { return new EmptyStructurePage; };
    pages.userBom = [](CQuorelDelvanDoc&) -> QWidget* { return new EmptyBomPage; };
    return pages;
}
