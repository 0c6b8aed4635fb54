#pragma once
// The detail filter of a BOM definition: the rows its decision accepts enter the BOM.
#include "core/extraction/CDecisionDefine.h"

class CBOMFilter : public CDecisionDefine {
public:
    CBOMFilter() : CDecisionDefine("FilterJudge") {}

    // 0 when equal, else the DECISION_DIFF_* bits (Declare counts as the text).
    unsigned long Compare(const CBOMFilter& other) const;
    // Empties the conditions and the decision; Declare stays.
    void Clear() { ClearDecision(); }

    QString Declare;
};
