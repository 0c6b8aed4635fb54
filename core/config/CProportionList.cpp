#include "core/config/CProportionList.h"

#include "core/config/ConfigFolder.h"

QD_IMPLEMENT_RUNTIME_CLASS(CProportionList, CQuorelObject)

int CProportionList::Load(const QString& industry)
{
    return CheckConfigFile(industry, QStringLiteral("ProportionList.xml"));
}
