/*
 * Looks a picture up by the name the drawing gives, and on a miss finds its path, loads it and
 * stores the result under that name, null included.
 */
#include "kit/render/PictureProvider.h"

#include <QFileInfo>

namespace kit {

std::shared_ptr<PictureProvider> PictureProvider::defaultProvider()
{
    static const std::shared_ptr<PictureProvider> provider = std::make_shared<PictureProvider>();
    return provider;
}

QString PictureProvider::locatePicture(const QString&)
{
    return {};
}

QImage PictureProvider::picture(const QString& fileName)
{
    if (fileName.trimmed().isEmpty())
        return {};
    // Held through the search and the load, so an override of locatePicture must not call picture
    // or clear: std::mutex is not recursive.
    std::lock_guard lock(m_mutex);
    const auto found = m_pictures.constFind(fileName);
    if (found != m_pictures.constEnd())
        return found.value();
    const QFileInfo info(fileName);
    const QString path = info.isAbsolute() && info.isFile() ? fileName : locatePicture(fileName);
    const QImage image = path.isEmpty() ? QImage() : m_services.loadImage(path);
    m_pictures.insert(fileName, image);
    return image;
}

void PictureProvider::clear()
{
    std::lock_guard lock(m_mutex);
    m_pictures.clear();
}

} // namespace kit
