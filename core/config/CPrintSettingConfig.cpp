#include "core/config/CPrintSettingConfig.h"

#include "core/config/ConfigFolder.h"

QD_IMPLEMENT_RUNTIME_CLASS(CPrintSettingConfig, CQuorelObject)

int CPrintSettingConfig::Load(const QString& industry)
{
    return CheckConfigFile(industry, QStringLiteral("PrintSettingConfig.xml"));
}
