#pragma once
// What the project document and the main frame need of the sheet view, the first view of every
// project document: a tab view whose first page is the product-structure view, with an output
// mode in which it shows the sheets laid out for output (the print mode).
#include "app/shell/DocumentView.h"

#include <QString>
#include <QStringList>

class CBOMTable;
class CBomDefine;
class CTreeGridCtrl;

class SheetViewInterface : public DocumentView {
public:
    // True while the view shows the print mode (sheets laid out for output).
    virtual bool IsInPrintMode() const = 0;
    // Leaves the print mode, as the view's close command (360) does.
    virtual void ExitPrintMode() = 0;
    // Adds a summary-BOM view of the table, under the definition, as a tab named name.
    virtual void AddUserBomView(const QString& name, CBomDefine* definition, CBOMTable* table) = 0;

    // The main frame's batch commands set the output mode: 1 PDF output, 2 printer or PLT output
    // (0 is the normal mode, set again by the close command).
    virtual void SetOutputMode(int mode) { static_cast<void>(mode); }
    // The print mode's first look, once its sheets are laid out and its window has its size: the
    // whole first sheet in the window.
    virtual void ZoomToFirstSheet() {}
    // True from the start of an output until it ends: the main frame then refuses to switch
    // windows.
    virtual bool IsOutputRunning() const { return false; }
    // The view that has the user's attention: the page shown in the view's tab control in the
    // normal mode (the product-structure view, a summary-BOM view), the sheet view itself in the
    // print mode.
    virtual DocumentView* GetActiveView() { return this; }
    // Opens (or refreshes) a summary-BOM tab for the definition.
    virtual void NewBomView(CBomDefine* definition) { static_cast<void>(definition); }
    // The labels of the view's tabs in tab order, the active tab's label, and the tree grid of the
    // tab of that label (null when the tab shows none): what the report output writes.
    virtual QStringList TabLabels() const { return {}; }
    virtual QString ActiveTabLabel() const { return {}; }
    virtual const CTreeGridCtrl* TabGrid(const QString& label) const
    {
        static_cast<void>(label);
        return nullptr;
    }
};
