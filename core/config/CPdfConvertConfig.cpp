#include "core/config/CPdfConvertConfig.h"

#include "core/config/ConfigFolder.h"

QD_IMPLEMENT_RUNTIME_CLASS(CPdfConvertConfig, CQuorelObject)

int CPdfConvertConfig::Load(const QString& industry)
{
    return CheckConfigFile(industry, QStringLiteral("PdfConvertConfig.xml"));
}
