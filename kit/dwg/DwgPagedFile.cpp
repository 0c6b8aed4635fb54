#include "kit/dwg/DwgPagedFile.h"

#include "kit/dwg/DwgDecompressor.h"
#include "kit/dwg/DwgDecompressor2007.h"

#include <QHash>

#include <algorithm>
#include <cstring>

namespace kit {

namespace {

constexpr std::size_t kEncryptedHeaderAt = 0x80;
constexpr std::size_t kEncryptedHeaderSize = 0x6C;
constexpr std::uint64_t kPagesStart = 0x100;
constexpr std::uint32_t kPageMapType = 0x41630E3B;
constexpr std::uint32_t kSectionMapType = 0x4163003B;
constexpr std::uint32_t kDataPageType = 0x4163043B;
constexpr std::uint32_t kDataPageMask = 0x4164536B;
// No section of a drawing is near this large; a map claiming more is damaged and would only
// exhaust memory.
constexpr std::uint64_t kMaxSectionSize = std::uint64_t(1) << 30;
constexpr std::uint32_t kMaxPageSize = 0x100000;
constexpr std::uint32_t kMaxSections = 4096;
// Sections of real drawings expand to a few times the file's size.
constexpr std::uint64_t kMaxExpansion = 64;

std::uint32_t LE32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t LE64(const std::uint8_t* p)
{
    return LE32(p) | (static_cast<std::uint64_t>(LE32(p + 4)) << 32);
}

// A system page (page map or section map): a 20-byte header, then the compressed data.
bool ReadSystemPage(std::span<const std::uint8_t> file, std::uint64_t at, std::uint32_t type,
                    std::vector<std::uint8_t>& out, QString& error, const char* what)
{
    if (at > file.size() || file.size() - at < 20) {
        error = QStringLiteral("%1 lies outside the file").arg(QLatin1String(what));
        return false;
    }
    const std::uint8_t* p = file.data() + at;
    if (LE32(p) != type) {
        error = QStringLiteral("%1 has the wrong page type").arg(QLatin1String(what));
        return false;
    }
    const std::uint32_t expanded = LE32(p + 4);
    const std::uint32_t compressed = LE32(p + 8);
    const std::uint32_t compression = LE32(p + 12);
    if (expanded > kMaxPageSize || compressed > file.size() - at - 20) {
        error = QStringLiteral("%1 has an impossible size").arg(QLatin1String(what));
        return false;
    }
    out.clear();
    if (compression == 2) {
        if (!DwgDecompressor::expand(p + 20, compressed, expanded, out) || out.size() != expanded) {
            error = QStringLiteral("%1 cannot be decompressed").arg(QLatin1String(what));
            return false;
        }
    } else {
        if (compressed < expanded) {
            error = QStringLiteral("%1 is shorter than it says").arg(QLatin1String(what));
            return false;
        }
        out.assign(p + 20, p + 20 + expanded);
    }
    return true;
}

} // namespace

void DwgPagedFile::decryptHeader(std::uint8_t* data, std::size_t size)
{
    std::uint32_t seed = 1;
    for (std::size_t i = 0; i < size; ++i) {
        seed = seed * 0x343FD + 0x269EC3;
        data[i] ^= static_cast<std::uint8_t>(seed >> 16);
    }
}

const DwgPagedSection* DwgPagedFile::section(const std::string& name) const
{
    const auto it = m_sections.find(name);
    return it == m_sections.end() ? nullptr : &it->second;
}

bool DwgPagedFile::parse(std::span<const std::uint8_t> file, QString& error, std::vector<QString>& warnings)
{
    m_sections.clear();
    if (file.size() < kPagesStart) {
        error = QStringLiteral("file header truncated");
        return false;
    }
    std::uint8_t header[kEncryptedHeaderSize];
    std::memcpy(header, file.data() + kEncryptedHeaderAt, kEncryptedHeaderSize);
    decryptHeader(header, kEncryptedHeaderSize);
    if (std::memcmp(header, "AcFssFcAJMB", 11) != 0) {
        error = QStringLiteral("file header does not decrypt to its signature");
        return false;
    }
    const std::uint32_t sectionMapId = LE32(header + 0x5C);
    const std::uint64_t pageMapAt = LE64(header + 0x54) + kPagesStart;

    // Page map: page number and size pairs, pages lying one after the other from 0x100.
    std::vector<std::uint8_t> pageMap;
    if (!ReadSystemPage(file, pageMapAt, kPageMapType, pageMap, error, "page map"))
        return false;
    QHash<std::int32_t, std::uint64_t> pageAt;
    std::uint64_t address = kPagesStart;
    for (std::size_t pos = 0; pos + 8 <= pageMap.size();) {
        const auto number = static_cast<std::int32_t>(LE32(pageMap.data() + pos));
        const std::uint32_t size = LE32(pageMap.data() + pos + 4);
        pos += 8;
        if (number < 0)
            pos += 16;   // a gap: parent, left, right and a zero
        else
            pageAt.insert(number, address);
        address += size;
    }

    const auto mapAt = pageAt.constFind(static_cast<std::int32_t>(sectionMapId));
    if (mapAt == pageAt.constEnd()) {
        error = QStringLiteral("page map has no page for the section map");
        return false;
    }
    std::vector<std::uint8_t> sectionMap;
    if (!ReadSystemPage(file, mapAt.value(), kSectionMapType, sectionMap, error, "section map"))
        return false;
    if (sectionMap.size() < 20) {
        error = QStringLiteral("section map truncated");
        return false;
    }
    const std::uint32_t count = LE32(sectionMap.data());
    if (count > kMaxSections) {
        error = QStringLiteral("section map names %1 sections").arg(count);
        return false;
    }
    constexpr std::size_t kDescription = 8 + 4 * 6 + 64;
    std::uint64_t totalSize = 0;
    std::size_t pos = 20;
    for (std::uint32_t s = 0; s < count; ++s) {
        if (sectionMap.size() - pos < kDescription) {
            warnings.push_back(QStringLiteral("section map ends inside a section description"));
            break;
        }
        const std::uint8_t* d = sectionMap.data() + pos;
        DwgPagedSection section;
        section.size = LE64(d);
        const std::uint32_t pages = LE32(d + 8);
        const std::uint32_t maxPage = LE32(d + 12);
        const std::uint32_t compressed = LE32(d + 20);
        const std::uint32_t encrypted = LE32(d + 28);
        const char* name = reinterpret_cast<const char*>(d + 32);
        section.name.assign(name, strnlen(name, 64));
        pos += kDescription;
        if (pages > (sectionMap.size() - pos) / 16) {
            warnings.push_back(QStringLiteral("section map ends inside the pages of %1").arg(QString::fromStdString(section.name)));
            break;
        }
        const std::uint8_t* pageList = sectionMap.data() + pos;
        pos += static_cast<std::size_t>(pages) * 16;
        // A section is no larger than its pages can hold, and all sections together stay
        // within what a file of this size can expand to: a hostile map cannot make the reader
        // allocate more. Pages stored as they are (a large preview picture) are copied, not
        // expanded: the file bounds them.
        const std::uint64_t budget = static_cast<std::uint64_t>(file.size()) * kMaxExpansion + kMaxPageSize;
        const std::uint64_t pageLimit = compressed == 2 ? kMaxPageSize : std::max<std::uint64_t>(kMaxPageSize, file.size());
        if (section.size > kMaxSectionSize || maxPage > pageLimit
            || section.size > std::max<std::uint64_t>(pages, 1) * pageLimit || section.size > budget - totalSize) {
            warnings.push_back(QStringLiteral("section %1 claims an impossible size").arg(QString::fromStdString(section.name)));
            continue;
        }
        if (encrypted == 1) {
            warnings.push_back(QStringLiteral("section %1 is encrypted and was skipped").arg(QString::fromStdString(section.name)));
            continue;
        }
        // The section is laid out page by page at each page's start offset; a page that cannot
        // be read leaves zeros in its place. One kept in the file keeps where its pages lie.
        const bool inFile = m_keptInFile.count(section.name) != 0;
        section.inFile = inFile;
        if (inFile)
            section.pages = DwgSectionPages(file, section.size, maxPage, compressed == 2);
        else
            section.data.assign(static_cast<std::size_t>(section.size), 0);
        std::vector<std::uint8_t> out;
        for (std::uint32_t i = 0; i < pages; ++i) {
            const std::uint8_t* e = pageList + i * 16;
            const auto number = static_cast<std::int32_t>(LE32(e));
            const std::uint32_t dataSize = LE32(e + 4);
            const std::uint64_t start = LE64(e + 8);
            const QString where = QStringLiteral("page %1 of section %2").arg(number).arg(QString::fromStdString(section.name));
            const auto at = pageAt.constFind(number);
            if (at == pageAt.constEnd() || at.value() > file.size() || file.size() - at.value() < 32) {
                warnings.push_back(where + QStringLiteral(" is missing"));
                continue;
            }
            std::uint32_t head[8];
            for (int k = 0; k < 8; ++k)
                head[k] = LE32(file.data() + at.value() + 4 * k) ^ (kDataPageMask ^ static_cast<std::uint32_t>(at.value()));
            // Every page but the last expands to the section's page size.
            const std::uint32_t packed = head[2];
            if (head[0] != kDataPageType || packed != dataSize || packed > file.size() - at.value() - 32
                || start >= section.size) {
                warnings.push_back(where + QStringLiteral(" has a damaged page header"));
                continue;
            }
            const std::size_t expanded = static_cast<std::size_t>(std::min<std::uint64_t>(maxPage, section.size - start));
            const std::uint8_t* src = file.data() + at.value() + 32;
            out.clear();
            bool good = true;
            if (compressed == 2) {
                // Pages expand to the full page size; the section uses what it needs of it.
                out.reserve(maxPage);
                good = DwgDecompressor::expand(src, packed, maxPage, out) && out.size() >= expanded;
            } else {
                good = packed >= expanded;
                if (good && !inFile)
                    out.assign(src, src + expanded);
            }
            if (!good) {
                warnings.push_back(where + QStringLiteral(" cannot be decompressed"));
                continue;
            }
            if (inFile)
                section.pages.addPage(at.value() + 32, packed, start, static_cast<std::uint32_t>(expanded));
            else
                std::copy_n(out.data(), expanded, section.data.data() + start); // not memcpy: out has no storage for a page size of 0
        }
        totalSize += section.size;
        const std::string key = section.name;
        m_sections[key] = std::move(section);
    }
    return true;
}

namespace {

constexpr std::size_t kHeader2007At = 0x80;
constexpr std::uint64_t kPages2007Start = 0x480;

// Reed-Solomon coded data: `blocks` code words of 255 bytes, interleaved byte by byte, each
// holding `dataBytes` bytes of data before its parity. The data is taken as it stands.
std::vector<std::uint8_t> Deinterleave(const std::uint8_t* data, std::size_t blocks, std::size_t dataBytes)
{
    std::vector<std::uint8_t> out(blocks * dataBytes);
    for (std::size_t i = 0; i < blocks; ++i)
        for (std::size_t j = 0; j < dataBytes; ++j)
            out[i * dataBytes + j] = data[j * blocks + i];
    return out;
}

// The page map and the section map: coded with 239 data bytes a word, their compressed data
// repeated `factor` times.
bool ReadSystemPage2007(std::span<const std::uint8_t> file, std::uint64_t at, std::uint64_t packed,
                        std::uint64_t expanded, std::uint64_t factor, std::vector<std::uint8_t>& out)
{
    if (packed == 0 || packed > kMaxPageSize || expanded > kMaxPageSize || factor == 0 || factor > 64)
        return false;
    const std::uint64_t coded = ((packed + 7) & ~std::uint64_t(7)) * factor;
    const std::uint64_t blocks = (coded + 238) / 239;
    const std::uint64_t size = (blocks * 255 + 7) & ~std::uint64_t(7);
    if (at > file.size() || file.size() - at < size || blocks * 239 < packed)
        return false;
    const std::vector<std::uint8_t> data = Deinterleave(file.data() + at, blocks, 239);
    return DwgDecompressor2007::expand(data.data(), packed, expanded, out) && out.size() == expanded;
}

} // namespace

bool DwgPagedFile::parse2007(std::span<const std::uint8_t> file, QString& error, std::vector<QString>& warnings)
{
    m_sections.clear();
    if (file.size() < kPages2007Start) {
        error = QStringLiteral("file header truncated");
        return false;
    }
    // File header: three code words; check values, then the compressed header data.
    const std::vector<std::uint8_t> coded = Deinterleave(file.data() + kHeader2007At, 3, 239);
    const auto packed = static_cast<std::int32_t>(LE32(coded.data() + 24));
    constexpr std::size_t kHeaderData = 0x110;
    std::vector<std::uint8_t> header;
    if (packed < 0 && static_cast<std::size_t>(-static_cast<std::int64_t>(packed)) <= coded.size() - 32) {
        header.assign(coded.begin() + 32, coded.begin() + 32 + (-static_cast<std::int64_t>(packed)));
    } else if (packed <= 0 || static_cast<std::size_t>(packed) > coded.size() - 32
               || !DwgDecompressor2007::expand(coded.data() + 32, static_cast<std::size_t>(packed), kHeaderData, header)) {
        error = QStringLiteral("file header cannot be decompressed");
        return false;
    }
    if (header.size() < kHeaderData) {
        error = QStringLiteral("file header truncated");
        return false;
    }
    auto field = [&header](std::size_t index) { return LE64(header.data() + 8 * index); };
    const std::uint64_t pageMapAt = field(7) + kPages2007Start;
    const std::uint64_t pageMapPacked = field(10);
    const std::uint64_t pageMapSize = field(11);
    const std::uint64_t pageMapFactor = field(3);
    const std::uint64_t sectionMapPacked = field(22);
    const std::uint64_t sectionMapId = field(24);
    const std::uint64_t sectionMapSize = field(25);
    const std::uint64_t sectionMapFactor = field(27);

    std::vector<std::uint8_t> pageMap;
    if (!ReadSystemPage2007(file, pageMapAt, pageMapPacked, pageMapSize, pageMapFactor, pageMap)) {
        error = QStringLiteral("page map cannot be read");
        return false;
    }
    QHash<std::int64_t, std::uint64_t> pageAt;
    std::uint64_t address = kPages2007Start;
    for (std::size_t pos = 0; pos + 16 <= pageMap.size(); pos += 16) {
        const std::uint64_t size = LE64(pageMap.data() + pos);
        const auto id = static_cast<std::int64_t>(LE64(pageMap.data() + pos + 8));
        if (id >= 0)
            pageAt.insert(id, address);
        if (size > file.size())
            break;
        address += size;
    }
    const auto mapAt = pageAt.constFind(static_cast<std::int64_t>(sectionMapId));
    std::vector<std::uint8_t> sectionMap;
    if (mapAt == pageAt.constEnd()
        || !ReadSystemPage2007(file, mapAt.value(), sectionMapPacked, sectionMapSize, sectionMapFactor, sectionMap)) {
        error = QStringLiteral("section map cannot be read");
        return false;
    }

    std::uint64_t totalSize = 0;
    const std::uint64_t budget = static_cast<std::uint64_t>(file.size()) * kMaxExpansion + kMaxPageSize;
    std::size_t pos = 0;
    while (sectionMap.size() - pos >= 64) {
        const std::uint8_t* d = sectionMap.data() + pos;
        DwgPagedSection section;
        section.size = LE64(d);
        const std::uint64_t nameBytes = LE64(d + 32);
        const std::uint64_t encoding = LE64(d + 48);
        const std::uint64_t pages = LE64(d + 56);
        pos += 64;
        if (nameBytes > sectionMap.size() - pos || pages > (sectionMap.size() - pos - nameBytes) / 56) {
            warnings.push_back(QStringLiteral("section map ends inside a section description"));
            break;
        }
        // An odd name size earlier in the map leaves this name at an odd address: copied out
        // rather than read in place as UTF-16 units.
        std::u16string units(static_cast<std::size_t>(nameBytes / 2), u'\0');
        std::memcpy(units.data(), sectionMap.data() + pos, units.size() * 2);
        const QString name = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
        section.name = name.left(name.indexOf(QChar(0)) < 0 ? name.size() : name.indexOf(QChar(0))).toStdString();
        pos += nameBytes;
        const std::uint8_t* pageList = sectionMap.data() + pos;
        pos += static_cast<std::size_t>(pages) * 56;
        if (section.size > kMaxSectionSize || section.size > budget - totalSize) {
            warnings.push_back(QStringLiteral("section %1 claims an impossible size").arg(QString::fromStdString(section.name)));
            continue;
        }
        section.data.assign(static_cast<std::size_t>(section.size), 0);
        for (std::uint64_t i = 0; i < pages; ++i) {
            const std::uint8_t* e = pageList + i * 56;
            const std::uint64_t start = LE64(e);
            const auto id = static_cast<std::int64_t>(LE64(e + 16));
            const std::uint64_t expanded = LE64(e + 24);
            const std::uint64_t packedSize = LE64(e + 32);
            const QString where = QStringLiteral("page %1 of section %2").arg(id).arg(QString::fromStdString(section.name));
            const auto at = pageAt.constFind(id);
            if (at == pageAt.constEnd() || start > section.size || expanded > section.size - start
                || expanded > kMaxPageSize || packedSize > kMaxPageSize || packedSize == 0) {
                warnings.push_back(where + QStringLiteral(" is missing or damaged"));
                continue;
            }
            // Pages of coded sections hold code words of 251 data bytes.
            std::vector<std::uint8_t> raw;
            const std::uint8_t* src = nullptr;
            if (encoding == 4) {
                const std::uint64_t blocks = (((packedSize + 7) & ~std::uint64_t(7)) + 250) / 251;
                if (at.value() > file.size() || file.size() - at.value() < blocks * 255) {
                    warnings.push_back(where + QStringLiteral(" lies outside the file"));
                    continue;
                }
                raw = Deinterleave(file.data() + at.value(), blocks, 251);
                src = raw.data();
            } else {
                if (at.value() > file.size() || file.size() - at.value() < packedSize) {
                    warnings.push_back(where + QStringLiteral(" lies outside the file"));
                    continue;
                }
                src = file.data() + at.value();
            }
            std::vector<std::uint8_t> out;
            if (packedSize < expanded) {
                if (!DwgDecompressor2007::expand(src, packedSize, expanded, out) || out.size() != expanded) {
                    warnings.push_back(where + QStringLiteral(" cannot be decompressed"));
                    continue;
                }
            } else {
                out.assign(src, src + expanded);
            }
            std::memcpy(section.data.data() + start, out.data(), out.size());
        }
        totalSize += section.size;
        if (!section.name.empty()) {
            const std::string key = section.name;
            m_sections[key] = std::move(section);
        }
    }
    return true;
}

bool DwgPagedFile::takeSection(const std::string& name, std::vector<std::uint8_t>& into)
{
    auto it = m_sections.find(name);
    if (it == m_sections.end())
        return false;
    into = std::move(it->second.data);
    it->second.data = {};
    return true;
}

bool DwgPagedFile::takePages(const std::string& name, DwgSectionPages& into)
{
    auto it = m_sections.find(name);
    if (it == m_sections.end())
        return false;
    DwgPagedSection& section = it->second;
    into = section.inFile ? std::move(section.pages) : DwgSectionPages(std::move(section.data));
    section.data = {};
    section.pages = {};
    return true;
}

} // namespace kit
