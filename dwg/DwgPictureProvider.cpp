#include "dwg/DwgPictureProvider.h"

#include "dwg/DWGFileModule.h"

std::shared_ptr<kit::PictureProvider> DwgPictureProvider::instance()
{
    static const std::shared_ptr<kit::PictureProvider> provider = std::make_shared<DwgPictureProvider>();
    return provider;
}

QString DwgPictureProvider::locatePicture(const QString& fileName)
{
    return g_cModuleServices.findFile(fileName, nullptr, DwgModuleServices::kEmbeddedImageFile);
}
