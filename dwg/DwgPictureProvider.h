#pragma once
// The pictures of a document's raster images: a picture file a drawing names is found under its
// full path, or by its bare name in the module's support folders.
#include "kit/render/PictureProvider.h"

#include <memory>

class DwgPictureProvider : public kit::PictureProvider {
public:
    // The one provider of the module, shared by every document.
    static std::shared_ptr<kit::PictureProvider> instance();

protected:
    QString locatePicture(const QString& fileName) override;
};
