#pragma once
// Where the display gets the pictures of raster images from: the picture file an image definition
// names, found and read once and kept (a file that cannot be found or read is remembered as such,
// and the image is drawn as its frame). A name that is the full path of a readable file is that
// file; finding other names is left to derived providers (the drawing module looks in its support
// folders); the base finds none.
//
// One provider may serve several drawings; its calls are serialised by an internal lock.
#include "kit/raster/RasterServices.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <memory>
#include <mutex>

namespace kit {

class PictureProvider {
public:
    PictureProvider() = default;
    virtual ~PictureProvider() = default;
    PictureProvider(const PictureProvider&) = delete;
    PictureProvider& operator=(const PictureProvider&) = delete;

    // The picture of the file a drawing names; null when it cannot be found or read.
    QImage picture(const QString& fileName);
    // Forgets what was read, so that changed files are read again.
    void clear();

    // The provider every context starts with.
    static std::shared_ptr<PictureProvider> defaultProvider();

protected:
    // The full path of a picture file the drawing names; empty when there is none.
    virtual QString locatePicture(const QString& fileName);

private:
    std::mutex m_mutex;
    RasterServices m_services;
    QHash<QString, QImage> m_pictures;   // by the name the drawing gives; null: unreadable
};

} // namespace kit
