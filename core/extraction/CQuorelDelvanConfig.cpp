#include "core/extraction/CQuorelDelvanConfig.h"

#include "core/config/ConfigFolder.h"

QD_IMPLEMENT_RUNTIME_CLASS(CQuorelDelvanConfig, CQuorelObject)

int CQuorelDelvanConfig::Load(const QString& industry)
{
    return CheckConfigFile(industry, QStringLiteral("QuorelDelvanConfig.xml"));
}
