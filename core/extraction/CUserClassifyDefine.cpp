#include "core/extraction/CUserClassifyDefine.h"

#include "core/extraction/BomFailures.h"

unsigned long CUserClassifyDefine::Compare(const CUserClassifyDefine& other) const
{
    return CompareDecision(other) | (Name != other.Name ? static_cast<unsigned long>(DECISION_DIFF_TEXT) : 0UL);
}

void CUserClassifyDefine::Clear()
{
    Name.clear();
    ClearDecision();
}

QString CUserClassifyDefine::Subject() const { return ClassSubject(m_definition, Name, Decision); }
