#include "core/config/CCandidatePaperList.h"

#include "core/config/ConfigFolder.h"

QD_IMPLEMENT_RUNTIME_CLASS(CCandidatePaperList, CQuorelObject)

int CCandidatePaperList::Load(const QString& industry)
{
    return CheckConfigFile(industry, QStringLiteral("CandidatePaperList.xml"));
}
