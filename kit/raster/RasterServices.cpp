/*
 * Loads a picture file into a QImage, trying Qt's reader first and FreeImage for what Qt cannot
 * read. Both ways compare the size the file reports with kMaxPixels before decoding the pixels,
 * where the format allows it. A failure gives a null image and, if the caller passed a string, a
 * short reason. FreeImage is used only under one process-wide lock, and its bitmaps are unloaded
 * here by hand.
 */
#include "kit/raster/RasterServices.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <FreeImage.h>

#include <cstring>
#include <mutex>
#include <new>

namespace kit {

namespace {

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// FreeImage keeps state of its own in its plugins: one read at a time.
std::mutex& FreeImageLock()
{
    static std::mutex lock;
    return lock;
}

// The sides are 64-bit so that the product does not overflow: 100000 by 100000 is 10000000000, too
// much for a 32-bit int.
bool FitsLimit(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width * height <= RasterServices::kMaxPixels;
}

QImage ReadWithFreeImage(const QString& path, QString* error)
{
    const std::lock_guard lock(FreeImageLock());
    // Kept in a variable because the calls below use pointers into it.
    const QByteArray name = QFile::encodeName(path);
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(name.constData(), 0);
    // The content decides the format; the file name is asked only when the content is not
    // recognised.
    if (format == FIF_UNKNOWN)
        format = FreeImage_GetFIFFromFilename(name.constData());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) {
        SetError(error, QStringLiteral("no reader knows the picture format"));
        return {};
    }
    // The header first: its size decides whether the pixels are read at all.
    if (FreeImage_FIFSupportsNoPixels(format)) {
        FIBITMAP* header = FreeImage_Load(format, name.constData(), FIF_LOAD_NOPIXELS);
        if (!header) {
            SetError(error, QStringLiteral("the picture cannot be read"));
            return {};
        }
        const bool fits = FitsLimit(FreeImage_GetWidth(header), FreeImage_GetHeight(header));
        // The size is taken before this, as the header is gone afterwards.
        FreeImage_Unload(header);
        if (!fits) {
            SetError(error, QStringLiteral("the picture is too large"));
            return {};
        }
    }
    FIBITMAP* loaded = FreeImage_Load(format, name.constData(), 0);
    if (!loaded) {
        SetError(error, QStringLiteral("the picture cannot be read"));
        return {};
    }
    // Checked again for formats that cannot give a header alone. The conversion makes a new
    // bitmap, so both have to be unloaded.
    FIBITMAP* bits = FitsLimit(FreeImage_GetWidth(loaded), FreeImage_GetHeight(loaded)) ? FreeImage_ConvertTo32Bits(loaded) : nullptr;
    FreeImage_Unload(loaded);
    if (!bits) {
        SetError(error, QStringLiteral("the picture cannot be converted"));
        return {};
    }
    const int width = static_cast<int>(FreeImage_GetWidth(bits));
    const int height = static_cast<int>(FreeImage_GetHeight(bits));
    QImage image(width, height, QImage::Format_ARGB32);
    if (!image.isNull()) {
        // FreeImage keeps its rows from the bottom up, in the byte order of QImage's ARGB32.
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(height - 1 - y), FreeImage_GetScanLine(bits, y), static_cast<std::size_t>(width) * 4);
    }
    FreeImage_Unload(bits);
    if (image.isNull())
        SetError(error, QStringLiteral("out of memory"));
    return image;
}

} // namespace

QImage RasterServices::loadImage(const QString& path, QString* error) const
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        SetError(error, QStringLiteral("the picture file cannot be opened"));
        return {};
    }
    try {
        QImageReader reader(path);
        // Turns the picture as its metadata asks, and must be set before read().
        reader.setAutoTransform(true);
        if (reader.canRead()) {
            const QSize size = reader.size();
            // Too large is final: FreeImage is not tried.
            if (size.isValid() && !FitsLimit(size.width(), size.height())) {
                SetError(error, QStringLiteral("the picture is too large"));
                return {};
            }
            QImage image = reader.read();
            if (!image.isNull())
                return image;
        }
        return ReadWithFreeImage(path, error);
    } catch (const std::bad_alloc&) {
        SetError(error, QStringLiteral("out of memory"));
        return {};
    }
}

} // namespace kit
