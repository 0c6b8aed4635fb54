/*
 * Checks bitmaps, PNG pictures and metafiles in memory before anything uses them. LayoutOf
 * validates a bitmap header for both bitmapSize and bitmapImage, and pngSize does the same for
 * pngImage; decoding is left to Qt, and its result must have the size stated by the header.
 * metafileOf decodes nothing: it locates the metafile proper and reports the size and box of a
 * placeable header.
 */
#include "kit/thumbnail/ThumbnailPicture.h"

#include <QByteArray>

#include <cstdlib>
#include <new>

namespace kit {

namespace {

// The byte readers do not check their range; callers make sure the bytes exist.
std::uint16_t LE16(QByteArrayView d, qsizetype at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(d[at]) | (static_cast<std::uint8_t>(d[at + 1]) << 8));
}

std::uint32_t LE32(QByteArrayView d, qsizetype at)
{
    return static_cast<std::uint32_t>(LE16(d, at)) | (static_cast<std::uint32_t>(LE16(d, at + 2)) << 16);
}

std::uint32_t BE32(QByteArrayView d, qsizetype at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<std::uint8_t>(d[at + i]);
    return v;
}

// How a bitmap lays itself out, as its information header states it.
struct BitmapLayout {
    int width = 0, height = 0;
    qsizetype bitsAt = 0;   // where the pixel bits begin
};

// Compressions of a bitmap: plain, run-length 8 and 4 bits, bit fields.
enum : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };
constexpr std::uint32_t kCoreHeader = 12;
constexpr std::uint32_t kInfoHeader = 40;

// Nothing comes back unless the header, the colour table and, for uncompressed pixels, all rows
// fit the bytes.
std::optional<BitmapLayout> LayoutOf(QByteArrayView d)
{
    if (d.size() < static_cast<qsizetype>(kCoreHeader))
        return std::nullopt;
    const std::uint32_t headerSize = LE32(d, 0);
    qint64 width = 0, height = 0;
    int bits = 0;
    std::uint32_t compression = kRgb, colorsUsed = 0, sizeImage = 0;
    qsizetype entrySize = 4;
    // The 12-byte header has unsigned 16-bit sides and colour entries of 3 bytes instead of 4.
    if (headerSize == kCoreHeader) {
        width = LE16(d, 4);
        height = LE16(d, 6);
        bits = LE16(d, 10);
        entrySize = 3;
    } else if (headerSize >= kInfoHeader && headerSize <= static_cast<std::uint64_t>(d.size())) {
        width = static_cast<std::int32_t>(LE32(d, 4));
        height = static_cast<std::int32_t>(LE32(d, 8));
        bits = LE16(d, 14);
        compression = LE32(d, 16);
        sizeImage = LE32(d, 20);
        colorsUsed = LE32(d, 32);
    } else {
        return std::nullopt;
    }
    // The height is already 64 bits wide, so even the lowest 32-bit value can be negated.
    height = std::llabs(height);   // a negative height: rows from the top down
    // Bounding both sides here also keeps the stride and size products below small.
    if (width <= 0 || height <= 0 || width > ThumbnailPicture::kMaxSide || height > ThumbnailPicture::kMaxSide)
        return std::nullopt;
    // Each compression is tied to its depths: run-length 8 with 4-bit pixels, for example, is
    // refused.
    const bool known = (compression == kRgb && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
        || (compression == kRle8 && bits == 8) || (compression == kRle4 && bits == 4)
        || (compression == kBitFields && (bits == 16 || bits == 32));
    if (!known)
        return std::nullopt;
    qint64 colors = 0;
    if (bits <= 8)
        colors = colorsUsed >= 1 && colorsUsed <= (1u << bits) ? colorsUsed : (1u << bits);
    // With a 40-byte header the three 4-byte masks follow it; a longer header is taken to include
    // them.
    const qint64 masks = compression == kBitFields && headerSize == kInfoHeader ? 12 : 0;
    // An 8-bit bitmap with a 40-byte header and a full table has its pixels at 40 + 256 * 4 =
    // 1064.
    const qint64 bitsAt = qint64(headerSize) + masks + colors * entrySize;
    if (bitsAt > d.size())
        return std::nullopt;
    const qint64 left = d.size() - bitsAt;
    if (compression == kRle8 || compression == kRle4) {
        // The length of run-length data does not follow from width and height, so the stated size
        // is checked instead; 0 passes if there are bytes left.
        if (left == 0 || sizeImage > left)
            return std::nullopt;
    } else {
        // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, giving 32 bytes.
        const qint64 stride = ((width * bits + 31) / 32) * 4;
        if (stride * height > left)
            return std::nullopt;
    }
    return BitmapLayout{static_cast<int>(width), static_cast<int>(height), static_cast<qsizetype>(bitsAt)};
}

constexpr QByteArrayView kPngSignature("\x89PNG\r\n\x1A\n", 8);
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr qsizetype kPlaceableSize = 22;
constexpr qsizetype kMetafileHeader = 18;

} // namespace

QSize ThumbnailPicture::bitmapSize(QByteArrayView bitmap)
{
    const auto layout = LayoutOf(bitmap);
    return layout ? QSize(layout->width, layout->height) : QSize();
}

QImage ThumbnailPicture::bitmapImage(QByteArrayView bitmap)
{
    const auto layout = LayoutOf(bitmap);
    if (!layout)
        return {};
    try {
        // The bitmap becomes a bitmap file: its file header says where the pixel bits begin.
        QByteArray file("BM");
        // The file header takes 14 bytes: "BM" and the three 4-byte values written below, low byte
        // first.
        const std::uint32_t fileSize = static_cast<std::uint32_t>(14 + bitmap.size());
        const std::uint32_t bitsAt = static_cast<std::uint32_t>(14 + layout->bitsAt);
        for (std::uint32_t v : {fileSize, 0u, bitsAt})
            for (int i = 0; i < 4; ++i)
                file.append(static_cast<char>((v >> (8 * i)) & 0xFF));
        file.append(bitmap.data(), bitmap.size());
        QImage image = QImage::fromData(file, "BMP");
        // A failed decode gives a null image, whose size differs too, so this covers both cases.
        if (image.size() != QSize(layout->width, layout->height))
            return {};
        return image;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

QSize ThumbnailPicture::pngSize(QByteArrayView png)
{
    // The signature, then the header chunk: its length (13), "IHDR", width and height.
    if (png.size() < 33 || !png.startsWith(kPngSignature) || BE32(png, 8) != 13 || png.sliced(12, 4) != "IHDR")
        return {};
    // The sides are compared while unsigned, so a huge value cannot turn negative in the cast to
    // int.
    const std::uint32_t width = BE32(png, 16), height = BE32(png, 20);
    if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(kMaxSide) || height > static_cast<std::uint32_t>(kMaxSide))
        return {};
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

QImage ThumbnailPicture::pngImage(QByteArrayView png)
{
    // Checking the stated size first keeps Qt from decoding a picture with oversized sides.
    const QSize stated = pngSize(png);
    if (stated.isEmpty())
        return {};
    try {
        QImage image = QImage::fromData(png, "PNG");
        return image.size() == stated ? image : QImage();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::optional<ThumbnailPicture::Metafile> ThumbnailPicture::metafileOf(QByteArrayView d)
{
    Metafile m;
    if (d.size() >= 4 && LE32(d, 0) == kPlaceableKey) {
        // Key, handle, bounding box (left, top, right, bottom), units per inch, reserved, checksum.
        if (d.size() < kPlaceableSize)
            return std::nullopt;
        // The box is signed, as its origin may lie left of or above 0.
        const int left = static_cast<std::int16_t>(LE16(d, 6));
        const int top = static_cast<std::int16_t>(LE16(d, 8));
        const int right = static_cast<std::int16_t>(LE16(d, 10));
        const int bottom = static_cast<std::int16_t>(LE16(d, 12));
        const int unitsPerInch = LE16(d, 14);
        if (unitsPerInch == 0)
            return std::nullopt;
        // An inch is 254 tenths of a millimetre: 1000 units at 500 per inch give 508. The product
        // fits an int, as the difference is at most 65535.
        const int width = (right - left) * 254 / unitsPerInch;
        const int height = (bottom - top) * 254 / unitsPerInch;
        if (width <= 0 || height <= 0)
            return std::nullopt;
        m.placeable = true;
        m.start = kPlaceableSize;
        m.pictureSize = QSize(width, height);
        // QRect includes its bottom right corner, so 1 is taken off: a box from 0 to 1000 gets
        // width 1000.
        m.bounds = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
    // The metafile's own header: type (1 memory, 2 disk), header words, version, size in words.
    if (d.size() - m.start < kMetafileHeader)
        return std::nullopt;
    const int type = LE16(d, m.start);
    // The size is stated in words and counts from the metafile's own header, not from the
    // placeable one.
    const qint64 bytes = qint64(LE32(d, m.start + 6)) * 2;
    if ((type != 1 && type != 2) || bytes < kMetafileHeader || bytes > d.size() - m.start)
        return std::nullopt;
    // Bytes after the stated size are left out.
    m.size = static_cast<qsizetype>(bytes);
    return m;
}

} // namespace kit
