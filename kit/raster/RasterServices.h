#pragma once
// The kit's raster services: reading picture files for raster images in drawings and for
// signature pictures. Qt's image readers come first; FreeImage reads what they cannot (TIFF and
// the other formats of its codecs). Pictures larger than the limit are refused before their pixels
// are read, so that a damaged or hostile file cannot exhaust memory.
#include <QImage>
#include <QString>

namespace kit {

class RasterServices {
public:
    // Pictures with more pixels than this are not read (a quarter of a gigabyte at 32 bits).
    static constexpr qint64 kMaxPixels = qint64(64) * 1024 * 1024;

    // The picture in the file; null, with the reason, when it cannot be read.
    QImage loadImage(const QString& path, QString* error = nullptr) const;
};

} // namespace kit
