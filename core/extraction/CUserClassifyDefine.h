#pragma once
// One user class of a BOM definition: the rows its decision accepts form the group of its name.
#include "core/extraction/CDecisionDefine.h"

class CUserClassifyDefine : public CDecisionDefine {
public:
    CUserClassifyDefine() : CDecisionDefine("ClassifyJudge") {}
    explicit CUserClassifyDefine(const QString& name) : CUserClassifyDefine() { Name = name; }

    // 0 when equal, else the DECISION_DIFF_* bits (Name counts as the text).
    unsigned long Compare(const CUserClassifyDefine& other) const;
    // Empties the name, the conditions and the decision.
    void Clear();
    // The definition, this class's name and its decision, for the records.
    QString Subject() const override;

    QString Name;
};
