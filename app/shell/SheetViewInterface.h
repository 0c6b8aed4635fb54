#pragma once
// What the project document needs of its sheet view, the first view of every project document.
#include "app/shell/DocumentView.h"

#include <QString>

class CBOMTable;
class CBomDefine;

class SheetViewInterface : public DocumentView {
public:
    // True while the view shows the print mode (sheets laid out for output).
    virtual bool IsInPrintMode() const = 0;
    // Leaves the print mode, as the view's close command (360) does.
    virtual void ExitPrintMode() = 0;
    // Adds a summary-BOM view of the table, under the definition, as a tab named name.
    virtual void AddUserBomView(const QString& name, CBomDefine* definition, CBOMTable* table) = 0;
};
