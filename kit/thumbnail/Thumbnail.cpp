#include "kit/thumbnail/Thumbnail.h"

#include "kit/dwg/DwgReader.h"
#include "kit/dxf/DxfReader.h"

#include <QFile>

#include <cstring>
#include <new>

namespace kit {

namespace {

// Where the header of every DWG version keeps the address of the picture directory.
constexpr qsizetype kDirectoryAddress = 0x0D;
constexpr unsigned char kSentinel[16] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                         0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};
// Kinds of the directory's entries.
enum : std::uint8_t { kHeaderBlock = 1, kBitmap = 2, kMetafile = 3, kPng = 6 };
// A directory never has more entries than this.
constexpr int kMaxEntries = 16;

std::uint32_t LE32(QByteArrayView d, qsizetype at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(d[at + i]);
    return v;
}

// The bytes from at, when all of them lie within the file.
bool Slice(QByteArrayView file, std::uint64_t at, std::uint64_t size, QByteArray& into)
{
    if (at > static_cast<std::uint64_t>(file.size()) || size > static_cast<std::uint64_t>(file.size()) - at)
        return false;
    into = file.sliced(static_cast<qsizetype>(at), static_cast<qsizetype>(size)).toByteArray();
    return true;
}

} // namespace

Thumbnail Thumbnail::fromDwg(QByteArrayView file)
{
    Thumbnail thumbnail;
    try {
        if (!DwgReader::looksLikeDwg(file) || file.size() < kDirectoryAddress + 4)
            return thumbnail;
        // Sentinel, overall size, number of entries, then per entry its kind, address and size.
        const std::uint64_t at = LE32(file, kDirectoryAddress);
        if (at < static_cast<std::uint64_t>(kDirectoryAddress) + 4 || at > static_cast<std::uint64_t>(file.size())
            || static_cast<std::uint64_t>(file.size()) - at < sizeof kSentinel + 5
            || std::memcmp(file.data() + at, kSentinel, sizeof kSentinel) != 0)
            return thumbnail;
        const qsizetype directory = static_cast<qsizetype>(at) + static_cast<qsizetype>(sizeof kSentinel);
        const int entries = static_cast<std::uint8_t>(file[directory + 4]);
        for (int i = 0; i < entries && i < kMaxEntries; ++i) {
            const qsizetype entry = directory + 5 + i * 9;
            if (entry + 9 > file.size())
                break;
            const std::uint8_t kind = static_cast<std::uint8_t>(file[entry]);
            const std::uint32_t start = LE32(file, entry + 1);
            const std::uint32_t size = LE32(file, entry + 5);
            QByteArray* into = kind == kHeaderBlock ? &thumbnail.header
                : kind == kBitmap                   ? &thumbnail.bitmap
                : kind == kMetafile                 ? &thumbnail.metafile
                : kind == kPng                      ? &thumbnail.png
                                                    : nullptr;
            if (into && into->isEmpty())
                Slice(file, start, size, *into);
        }
    } catch (const std::bad_alloc&) {
        thumbnail.clear();
    }
    return thumbnail;
}

Thumbnail Thumbnail::fromDxf(QByteArrayView file)
{
    Thumbnail thumbnail;
    try {
        if (DxfReader::looksLikeDxf(file))
            thumbnail.bitmap = DxfReader::readThumbnail(file);
    } catch (const std::bad_alloc&) {
        thumbnail.clear();
    }
    return thumbnail;
}

Thumbnail Thumbnail::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0 || file.size() > kMaxFileSize)
        return {};
    // Mapped where the system allows it: only the few pages the directory and pictures take are
    // read.
    QByteArray copy;
    QByteArrayView bytes;
    if (uchar* mapped = file.map(0, file.size()))
        bytes = QByteArrayView(reinterpret_cast<const char*>(mapped), file.size());
    else {
        try {
            copy = file.readAll();
        } catch (const std::bad_alloc&) {
            return {};
        }
        bytes = copy;
    }
    return DwgReader::looksLikeDwg(bytes) ? fromDwg(bytes) : fromDxf(bytes);
}

} // namespace kit
