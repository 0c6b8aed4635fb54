#include "core/config/CPredefineDrawingFormList.h"

#include "core/config/ConfigFolder.h"

QD_IMPLEMENT_RUNTIME_CLASS(CPredefineDrawingFormList, CQuorelObject)

int CPredefineDrawingFormList::Load(const QString& industry)
{
    return CheckConfigFile(industry, QStringLiteral("PredefineDrawingFormList.xml"));
}
