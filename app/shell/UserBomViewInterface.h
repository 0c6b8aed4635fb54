#pragma once
// What the project document and the sheet view need of a summary-BOM view: the name of the BOM
// table it shows; the definition and the table it is given once, before it sums.
#include "app/shell/DocumentView.h"

#include <QString>

class CBOMTable;
class CBomDefine;

class UserBomViewInterface : public DocumentView {
public:
    virtual QString BomTableName() const = 0;
    // The definition to sum under and the table to fill (owned by the project).
    virtual void SetBomDefine(CBomDefine* definition) { static_cast<void>(definition); }
    virtual void SetBomTable(CBOMTable* table) { static_cast<void>(table); }
    // Sums the table under the definition and shows it: 1, or 0 when the sum failed.
    virtual int Summarise() { return 1; }
    // Sums the table it shows again, in place ("重新汇总").
    virtual void Resummarise() {}
};
