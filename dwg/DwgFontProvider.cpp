#include "dwg/DwgFontProvider.h"

#include "dwg/DWGFileModule.h"

std::shared_ptr<kit::FontProvider> DwgFontProvider::instance()
{
    static const std::shared_ptr<kit::FontProvider> provider = std::make_shared<DwgFontProvider>();
    return provider;
}

QString DwgFontProvider::locateFontFile(const QString& fontFile)
{
    return g_cModuleServices.findFile(fontFile, nullptr, DwgModuleServices::kTrueTypeFontFile);
}

QString DwgFontProvider::locateShapeFile(const QString& fontFile)
{
    return g_cModuleServices.findFile(fontFile, nullptr, DwgModuleServices::kCompiledShapeFile);
}
