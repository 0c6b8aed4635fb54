#include "kit/dwg/DwgFile.h"

#include "kit/dwg/DwgBitReader.h"
#include "kit/dwg/DwgCrc.h"
#include "kit/dwg/DwgFieldDecoder.h"
#include "kit/dwg/DwgHeaderVariables.h"
#include "kit/dwg/DwgLegacyFile.h"
#include "kit/dwg/DwgObjectTypes.h"
#include "kit/dwg/DwgPagedFile.h"
#include "kit/text/TextCodec.h"

#include <algorithm>
#include <cstring>

namespace kit {

namespace {

// Fixed object types are numbered below the classes, which start at 500.
constexpr int kFixedTypeNames = 500;

constexpr std::uint8_t kFileHeaderSentinel[16] = {0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5,
                                                  0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};
constexpr std::uint8_t kHeaderSentinel[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                              0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
constexpr std::uint8_t kThumbnailSentinel[16] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                                 0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};
constexpr std::uint8_t kClassesSentinel[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                               0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};

struct VersionEntry {
    const char* magic;
    std::uint16_t mask;
    bool paged;   // sections in the page container of 2004 and later
    bool legacy = false;   // the layout before R13
};

constexpr std::uint16_t kR9 = kDwgR2x | kDwgR9;
constexpr std::uint16_t kR10 = kR9 | kDwgR10;

constexpr VersionEntry kVersions[] = {
    {"AC1.40", kDwgR1, false, true},
    {"AC1.50", kDwgR2x, false, true},
    {"AC2.10", kDwgR2x, false, true},
    {"AC1001", kDwgR2x, false, true},
    {"AC1002", kDwgR2x, false, true},
    {"AC1003", kDwgR2x, false, true},
    {"AC1004", kR9, false, true},
    {"AC1006", kR10, false, true},
    {"AC1009", kR10 | kDwgR11, false, true},
    {"AC1012", kDwgR13, false},
    {"AC1014", kDwgR14, false},
    {"AC1015", kDwgR2000, false},
    {"AC1018", kDwgR2000 | kDwgR2004, true},
    {"AC1021", kDwgR2000 | kDwgR2004 | kDwgR2007, true},
    {"AC1024", kDwgR2000 | kDwgR2004 | kDwgR2007 | kDwgR2010, true},
    {"AC1027", kDwgR2000 | kDwgR2004 | kDwgR2007 | kDwgR2010 | kDwgR2013, true},
    {"AC1032", kDwgR2000 | kDwgR2004 | kDwgR2007 | kDwgR2010 | kDwgR2013 | kDwgR2018, true},
};

// The file header check value is XOR-ed with a constant chosen by the number of locators.
struct LocatorCrcEntry {
    std::uint32_t count;
    std::uint16_t mask;
};

constexpr LocatorCrcEntry kLocatorCrcMasks[] = {
    {3, 0xA598}, {4, 0x8101}, {5, 0x3CC4}, {6, 0x8461},
};

constexpr int kClassEntity = 0x1F2;
constexpr int kClassObject = 0x1F3;
constexpr std::uint32_t kMaxObjectMapSection = 2040;

std::uint16_t ReadLE16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint16_t ReadBE16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::uint32_t ReadLE32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// From 2007 the texts of a record sit in a stream at the end of its data: the last data bit
// says whether there is one, the 16 (or 31) bits before it give its size, and the stream
// lies before them. `dataEnd` is where the plain data ends.
bool LocateStrings(const std::uint8_t* data, std::size_t size, std::uint64_t endBit, DwgBitReader& strings,
                   std::uint64_t& dataEnd)
{
    dataEnd = endBit;
    if (endBit == 0 || endBit > static_cast<std::uint64_t>(size) * 8)
        return false;
    DwgBitReader bits(data, size);
    std::uint64_t pos = endBit - 1;
    bits.seekBit(pos);
    if (!bits.B()) {
        dataEnd = pos;
        strings = DwgBitReader(data, 0);
        return true;
    }
    if (pos < 16)
        return false;
    pos -= 16;
    bits.seekBit(pos);
    std::uint64_t length = bits.RS();
    if (length & 0x8000) {
        if (pos < 16)
            return false;
        pos -= 16;
        bits.seekBit(pos);
        length = (length & 0x7FFF) | (static_cast<std::uint64_t>(bits.RS()) << 15);
    }
    if (length > pos)
        return false;
    dataEnd = pos - length;
    strings = DwgBitReader(data, size);
    strings.seekBit(dataEnd);
    strings.limitBits(pos);
    return true;
}

// A section of 2007 and later starts with its size in bits: the data up to there (with the
// texts at its end), the handles after it.
bool SplitStreams(const std::uint8_t* data, std::size_t size, DwgBitReader& main, DwgBitReader& strings,
                  DwgBitReader& handles)
{
    main = DwgBitReader(data, size);
    const std::uint64_t endBit = main.RL();
    std::uint64_t dataEnd = 0;
    if (!main.ok() || !LocateStrings(data, size, endBit, strings, dataEnd) || dataEnd < main.bitPos())
        return false;
    main.limitBits(dataEnd);
    handles = DwgBitReader(data, size);
    handles.seekBit(endBit);
    return true;
}

QString Hex(std::uint64_t value);

// The warning for an object whose fields do not fit its record.
QString FieldsProblem(const DwgObject& object)
{
    return QStringLiteral("object %1 (%2): fields could not be decoded").arg(Hex(object.handle), object.typeName);
}

// A stream of a record: the bits of [record, record + size) up to `end`, read from `bit` on.
DwgBitReader StreamOf(const std::uint8_t* record, std::size_t size, std::uint64_t end, std::uint64_t bit)
{
    DwgBitReader reader(record, size);
    reader.limitBits(end);
    reader.seekBit(bit);
    return reader;
}

// The name of a fixed type that DwgObjectTypes knows, made once and shared by every object.
const QString& FixedTypeName(int type)
{
    static const std::vector<QString> names = [] {
        std::vector<QString> all(kFixedTypeNames);
        for (int t = 0; t < kFixedTypeNames; ++t)
            if (const DwgTypeDef* def = DwgObjectTypes::fixed(t))
                all[static_cast<std::size_t>(t)] = QString::fromLatin1(def->name);
        return all;
    }();
    static const QString none;
    return type >= 0 && type < kFixedTypeNames ? names[static_cast<std::size_t>(type)] : none;
}

QString Hex(std::uint64_t value)
{
    return QString::number(value, 16).toUpper();
}

// The template section: the template's description (its length in characters, then the
// characters: bytes up to 2004, UTF-16 from 2007), then $MEASUREMENT (0 imperial, 1 metric).
// -1 when the section is too short to hold it.
int MeasurementOfTemplate(const std::uint8_t* data, std::size_t size, bool unicode)
{
    if (size < 2)
        return -1;
    const std::size_t description = static_cast<std::size_t>(ReadLE16(data)) * (unicode ? 2 : 1);
    if (description > size - 2 || size - 2 - description < 2)
        return -1;
    return ReadLE16(data + 2 + description) ? 1 : 0;
}

} // namespace

QString DwgFile::magicOf(std::span<const std::uint8_t> bytes)
{
    // "AC" and four digits; the first releases had a point among them ("AC1.50", "AC2.10").
    if (bytes.size() < 6 || bytes[0] != 'A' || bytes[1] != 'C')
        return {};
    for (int i = 2; i < 6; ++i)
        if ((bytes[i] < '0' || bytes[i] > '9') && bytes[i] != '.')
            return {};
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), 6);
}

bool DwgFile::isReadableVersion(const QString& magic)
{
    for (const auto& entry : kVersions)
        if (magic == QLatin1String(entry.magic))
            return true;
    return false;
}

bool DwgFile::fail(const QString& message)
{
    m_issues.push_back({DwgIssue::Severity::Error, message, 0});
    return false;
}

void DwgFile::warn(const QString& message, std::uint64_t handle)
{
    m_issues.push_back({DwgIssue::Severity::Warning, message, handle});
}

bool DwgFile::parse(std::vector<std::uint8_t> bytes)
{
    m_ownBytes = std::move(bytes);
    return parseInPlace(m_ownBytes);
}

bool DwgFile::parseInPlace(std::span<const std::uint8_t> bytes)
{
    m_bytes = bytes;
    m_version = magicOf(m_bytes);
    if (m_version.isEmpty())
        return fail(QStringLiteral("not a DWG file (no version magic)"));
    for (const auto& entry : kVersions)
        if (m_version == QLatin1String(entry.magic)) {
            m_versionMask = entry.mask;
            m_paged = entry.paged;
            m_legacy = entry.legacy;
        }
    if (!m_versionMask)
        return fail(QStringLiteral("unsupported DWG version %1").arg(m_version));
    if (m_legacy)
        return readLegacyFile();
    const bool structure = m_paged ? readPagedFile() : readFileHeader();
    if (!(structure && readHeaderVariables() && readClasses() && readObjectMap()))
        return false;
    // Only the objects are read again (decodeObject): the other sections are done with.
    std::vector<std::uint8_t>().swap(m_headerData);
    std::vector<std::uint8_t>().swap(m_classesData);
    std::vector<std::uint8_t>().swap(m_mapData);
    readThumbnail();
    if (!m_paged)
        for (const auto& section : m_sections)
            if (section.number == 4 && section.offset <= m_bytes.size() && section.size <= m_bytes.size() - section.offset)
                m_measurement = MeasurementOfTemplate(m_bytes.data() + section.offset, section.size, false);
    return true;
}

bool DwgFile::readLegacyFile()
{
    DwgLegacyFile legacy;
    QString error;
    const bool ok = legacy.parse(m_bytes, m_versionMask, error);
    for (const auto& [handle, message] : legacy.warnings())
        warn(message, handle);
    if (!ok)
        return fail(error);
    m_codePage = legacy.codePage();
    m_header = legacy.header();
    m_legacyObjects = std::move(legacy.objects());
    return true;
}

bool DwgFile::readPagedFile()
{
    constexpr std::size_t kFixed = 0x80;
    if (m_bytes.size() < kFixed)
        return fail(QStringLiteral("file header truncated"));
    m_maintenance = m_bytes[0x0B];
    m_codePage = CodePage::ofNumber(ReadLE16(m_bytes.data() + 0x13));
    DwgPagedFile paged;
    // The objects stay in the file, read page by page as they are decoded.
    paged.keepInFile("AcDb:AcDbObjects");
    QString error;
    std::vector<QString> warnings;
    const bool r2007Container = (m_versionMask & kDwgR2007) && !(m_versionMask & kDwgR2010);
    const bool ok = r2007Container ? paged.parse2007(m_bytes, error, warnings) : paged.parse(m_bytes, error, warnings);
    for (const QString& warning : warnings)
        warn(warning);
    if (!ok)
        return fail(error);
    struct Wanted {
        const char* name;
        std::vector<std::uint8_t>* into;
    };
    const Wanted wanted[] = {
        {"AcDb:Header", &m_headerData},
        {"AcDb:Classes", &m_classesData},
        {"AcDb:Handles", &m_mapData},
    };
    for (const Wanted& w : wanted) {
        if (!paged.takeSection(w.name, *w.into))
            return fail(QStringLiteral("no %1 section").arg(QLatin1String(w.name)));
    }
    if (!paged.takePages("AcDb:AcDbObjects", m_objects))
        return fail(QStringLiteral("no AcDb:AcDbObjects section"));
    // The preview keeps the layout of the older files, its addresses counting from the start
    // of its section.
    if (const DwgPagedSection* preview = paged.section("AcDb:Preview"))
        readThumbnail(preview->data, 0);
    if (const DwgPagedSection* templ = paged.section("AcDb:Template"))
        m_measurement = MeasurementOfTemplate(templ->data.data(), templ->data.size(), since(kDwgR2007));
    // Locators as the older files have them, into the section buffers.
    m_sections = {{0, 0, static_cast<std::uint32_t>(m_headerData.size())},
                  {1, 0, static_cast<std::uint32_t>(m_classesData.size())},
                  {2, 0, static_cast<std::uint32_t>(m_mapData.size())}};
    return true;
}

void DwgFile::readThumbnail()
{
    if (!m_paged)
        readThumbnail(m_bytes, m_thumbnailAt);
}

void DwgFile::readThumbnail(std::span<const std::uint8_t> bytes, std::size_t start)
{
    // Sentinel, overall size, picture count, then per picture its kind, start and size.
    if (start == 0 && !m_paged)
        return;
    if (start + 16 + 5 > bytes.size() || std::memcmp(bytes.data() + start, kThumbnailSentinel, 16) != 0) {
        warn(QStringLiteral("preview picture section not found"));
        return;
    }
    const std::uint8_t count = bytes[start + 20];
    // In the page container the pictures' addresses are file addresses of the page that held
    // the section: the first picture follows the directory, which gives the base.
    std::uint64_t base = 0;
    if (m_paged && count > 0 && start + 21 + 9 <= bytes.size()) {
        const std::uint64_t first = ReadLE32(bytes.data() + start + 22);
        const std::uint64_t directoryEnd = start + 21 + 9u * count;
        if (first >= directoryEnd)
            base = first - directoryEnd;
    }
    // A bitmap is taken first; files from 2013 on have a PNG picture instead.
    constexpr std::uint8_t kBitmap = 2;
    constexpr std::uint8_t kPng = 6;
    for (const std::uint8_t kind : {kBitmap, kPng}) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t entry = start + 21 + i * 9;
            if (entry + 9 > bytes.size())
                break;
            const std::uint64_t stored = ReadLE32(bytes.data() + entry + 1);
            if (stored < base || bytes[entry] != kind)
                continue;
            const std::uint64_t at = stored - base;
            const std::uint32_t size = ReadLE32(bytes.data() + entry + 5);
            if (at + size > bytes.size()) {
                warn(QStringLiteral("preview picture lies outside the file"));
                return;
            }
            m_thumbnail.assign(bytes.begin() + at, bytes.begin() + at + size);
            return;
        }
    }
}

bool DwgFile::readFileHeader()
{
    // Fixed part: magic, zeros, maintenance version, preview address, versions, code page,
    // locator count; then 9 bytes per locator, the check value and the sentinel.
    constexpr std::size_t kFixed = 0x19;
    if (m_bytes.size() < kFixed)
        return fail(QStringLiteral("file header truncated"));
    const std::uint8_t* data = m_bytes.data();
    m_maintenance = data[0x0B];
    m_thumbnailAt = ReadLE32(data + 0x0D);
    m_codePage = CodePage::ofNumber(ReadLE16(data + 0x13));
    const std::uint32_t count = ReadLE32(data + 0x15);
    if (count == 0 || count > 16)
        return fail(QStringLiteral("file header names %1 sections").arg(count));
    const std::size_t crcAt = kFixed + count * 9;
    if (m_bytes.size() < crcAt + 2 + 16)
        return fail(QStringLiteral("file header truncated"));
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data + kFixed + i * 9;
        DwgSectionLocator locator{p[0], ReadLE32(p + 1), ReadLE32(p + 5)};
        if (static_cast<std::uint64_t>(locator.offset) + locator.size > m_bytes.size())
            return fail(QStringLiteral("section %1 lies outside the file").arg(locator.number));
        m_sections.push_back(locator);
    }
    std::uint16_t crc = DwgCrc16(0, data, crcAt);
    for (const auto& entry : kLocatorCrcMasks)
        if (entry.count == count)
            crc ^= entry.mask;
    if (crc != ReadLE16(data + crcAt))
        warn(QStringLiteral("file header check value does not match"));
    if (std::memcmp(data + crcAt + 2, kFileHeaderSentinel, 16) != 0)
        warn(QStringLiteral("file header sentinel missing"));
    return true;
}

bool DwgFile::sectionData(std::span<const std::uint8_t> buf, std::size_t start, const std::uint8_t* sentinel,
                          const char* what, std::size_t& dataStart, std::size_t& dataSize)
{
    if (buf.size() < start + 16 + 4 + 2)
        return fail(QStringLiteral("%1 section truncated").arg(QLatin1String(what)));
    if (std::memcmp(buf.data() + start, sentinel, 16) != 0)
        return fail(QStringLiteral("%1 section has no start sentinel").arg(QLatin1String(what)));
    const std::uint32_t size = ReadLE32(buf.data() + start + 16);
    // Later files follow the size with its high half.
    const bool highSize = (m_versionMask & kDwgR2013) || ((m_versionMask & kDwgR2010) && m_maintenance > 3);
    const std::size_t head = highSize ? 24 : 20;
    if (static_cast<std::uint64_t>(start) + head + size + 2 > buf.size())
        return fail(QStringLiteral("%1 section size %2 runs past the end of the file")
                        .arg(QLatin1String(what)).arg(size));
    dataStart = start + head;
    dataSize = size;
    const std::uint16_t crc = DwgCrc16(0xC0C1, buf.data() + start + 16, size + head - 16);
    if (crc != ReadLE16(buf.data() + dataStart + size))
        warn(QStringLiteral("%1 section check value does not match").arg(QLatin1String(what)));
    return true;
}

bool DwgFile::readHeaderVariables()
{
    const DwgSectionLocator* locator = nullptr;
    for (const auto& section : m_sections)
        if (section.number == 0)
            locator = &section;
    if (!locator)
        return fail(QStringLiteral("no header variables section"));
    std::size_t start = 0;
    std::size_t size = 0;
    const std::span<const std::uint8_t> buffer = m_paged ? std::span<const std::uint8_t>(m_headerData) : m_bytes;
    if (!sectionData(buffer, locator->offset, kHeaderSentinel, "header variables", start, size))
        return false;
    DwgBitReader reader(buffer.data() + start, size);
    DwgBitReader handles;
    DwgBitReader strings;
    // From 2007 data, texts and handles are three streams; before, handles are inline.
    const bool r2007 = (m_versionMask & kDwgR2007) != 0;
    if (r2007 && !SplitStreams(buffer.data() + start, size, reader, strings, handles))
        return fail(QStringLiteral("header variables section has damaged stream sizes"));
    DwgFieldDecoder decoder(reader, r2007 ? handles : reader, m_versionMask, m_codePage, 0);
    if (r2007)
        decoder.setStrings(&strings);
    if (!decoder.decode(DwgHeaderVariables::fields(), m_header))
        warn(QStringLiteral("header variables section ends early; later variables keep their defaults"));
    return true;
}

bool DwgFile::readClasses()
{
    const DwgSectionLocator* locator = nullptr;
    for (const auto& section : m_sections)
        if (section.number == 1)
            locator = &section;
    if (!locator)
        return fail(QStringLiteral("no classes section"));
    std::size_t start = 0;
    std::size_t size = 0;
    const std::span<const std::uint8_t> buffer = m_paged ? std::span<const std::uint8_t>(m_classesData) : m_bytes;
    if (!sectionData(buffer, locator->offset, kClassesSentinel, "classes", start, size))
        return false;
    DwgBitReader reader(buffer.data() + start, size);
    DwgBitReader strings;
    DwgBitReader handles;
    const bool r2007 = (m_versionMask & kDwgR2007) != 0;
    if (r2007 && !SplitStreams(buffer.data() + start, size, reader, strings, handles))
        return fail(QStringLiteral("classes section has damaged stream sizes"));
    TextCodec codec(m_codePage);
    auto text = [&]() {
        if (!r2007)
            return codec.decode(reader.TV());
        const std::u16string t = strings.TU();
        return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size()));
    };
    int maxClass = 0x7FFF;
    if (m_versionMask & kDwgR2004) {
        // From 2004 the records follow the highest class number and three flags.
        maxClass = reader.BS();
        reader.RC();
        reader.RC();
        reader.B();
    }
    // The smallest class record takes 13 bits; less than that left is padding.
    while (reader.bitsLeft() >= 13) {
        DwgClass cls;
        cls.number = reader.BS();
        cls.proxyFlags = reader.BS();
        cls.appName = text();
        cls.cppName = text();
        cls.dxfName = text();
        cls.wasZombie = reader.B();
        cls.itemClassId = reader.BS();
        if (m_versionMask & kDwgR2004) {
            // Instance count, the versions that introduced the class, two unknown values.
            for (int i = 0; i < 5; ++i)
                reader.BL();
        }
        if (!reader.ok() || !strings.ok()) {
            warn(QStringLiteral("classes section ends inside a class record"));
            break;
        }
        if (cls.number > maxClass)
            break;
        m_classByNumber.insert(cls.number, m_classes.size());
        m_classTypes.push_back(DwgObjectTypes::byClassName(cls.dxfName.toStdString()));
        m_classes.push_back(cls);
    }
    return true;
}

bool DwgFile::readObjectMap()
{
    const DwgSectionLocator* locator = nullptr;
    for (const auto& section : m_sections)
        if (section.number == 2)
            locator = &section;
    if (!locator)
        return fail(QStringLiteral("no object map section"));
    // A handle listed again points to its newer record: only the last entry counts, so that a
    // hostile map cannot have one large record decoded over and over.
    QHash<std::uint64_t, std::size_t> seen;
    const std::span<const std::uint8_t> buf = m_paged ? std::span<const std::uint8_t>(m_mapData) : m_bytes;
    const std::uint64_t objectsSize = this->objectsSize();
    std::size_t pos = locator->offset;
    const std::size_t end = static_cast<std::size_t>(locator->offset) + locator->size;
    while (true) {
        if (pos + 2 > end)
            return fail(QStringLiteral("object map ends without its closing section"));
        const std::uint16_t size = ReadBE16(buf.data() + pos);
        if (size == 2)
            break;
        if (size < 2 || size > kMaxObjectMapSection || pos + size + 2 > end)
            return fail(QStringLiteral("object map section at %1 has an impossible size %2").arg(pos).arg(size));
        const std::uint16_t crc = DwgCrc16(0xC0C1, buf.data() + pos, size);
        if (crc != ReadBE16(buf.data() + pos + size))
            warn(QStringLiteral("object map section at %1 has a wrong check value").arg(pos));
        DwgBitReader reader(buf.data() + pos + 2, size - 2u);
        // Entries are deltas; a hostile map can make their sums overflow, so they add up
        // modulo 2^64 and are read as signed values afterwards.
        std::uint64_t handleSum = 0;
        std::uint64_t offsetSum = 0;
        while (reader.bitsLeft() > 0) {
            handleSum += reader.UMC();
            offsetSum += static_cast<std::uint64_t>(reader.MC());
            const auto handle = static_cast<std::int64_t>(handleSum);
            const auto offset = static_cast<std::int64_t>(offsetSum);
            if (!reader.ok()) {
                warn(QStringLiteral("object map section at %1 ends inside an entry").arg(pos));
                break;
            }
            if (handle <= 0 || offset < 0 || static_cast<std::uint64_t>(offset) >= objectsSize) {
                warn(QStringLiteral("object map entry for handle %1 points outside the file")
                         .arg(Hex(static_cast<std::uint64_t>(handle))));
                continue;
            }
            const DwgObjectLocation location{static_cast<std::uint64_t>(handle), static_cast<std::uint64_t>(offset)};
            const auto known = seen.constFind(location.handle);
            if (known != seen.constEnd()) {
                m_objectMap[known.value()] = location;
                continue;
            }
            seen.insert(location.handle, m_objectMap.size());
            m_objectMap.push_back(location);
        }
        pos += size + 2u;
    }
    // Kept while the objects are read: no room to spare.
    m_objectMap.shrink_to_fit();
    return true;
}

std::span<const std::uint8_t> DwgFile::objectBytes(std::uint64_t offset, std::size_t length) const
{
    if (m_paged)
        return m_objects.read(offset, length);
    if (offset >= m_bytes.size())
        return {};
    return m_bytes.subspan(static_cast<std::size_t>(offset),
                           static_cast<std::size_t>(std::min<std::uint64_t>(length, m_bytes.size() - offset)));
}

const DwgClass* DwgFile::classOfType(int type) const
{
    const auto it = m_classByNumber.constFind(type);
    return it == m_classByNumber.constEnd() ? nullptr : &m_classes[it.value()];
}

// One object record while it is decoded: its data, the three streams over it, and the
// common data that says which handles follow.
struct DwgFile::RecordStreams {
    const std::uint8_t* bytes = nullptr;
    std::uint64_t at = 0;                  // where `bytes` lie in the objects
    std::uint32_t size = 0;                // bytes of data, without the size and check value
    std::uint64_t handleStreamBits = 0;    // 2010 and later: the size of the handle stream
    bool checkValueMatches = true;
    std::uint64_t handleStart = 0;         // bit where the handle stream begins
    DwgBitReader data;                     // the object's data up to its handles (or texts)
    DwgBitReader handles;
    DwgBitReader strings;                  // 2007 and later: the texts
};

// What the common data of an entity or object says about the handles that follow it.
struct DwgFile::CommonFlags {
    int reactors = 0;
    bool byLayerLinetype = false;
    bool noLinks = true;
    bool noXdictionary = false;
    int materialFlags = 0;
    int shadowFlags = 0;
    bool visualStyles[3] = {false, false, false};
    bool colorBook = false;   // the colour's object comes first in the handle stream
};

bool DwgFile::decodeObject(const DwgObjectLocation& location, DwgObject& out, QString& problem) const
{
    return decodeObject(location, out, problem, nullptr);
}

bool DwgFile::decodeObject(const DwgObjectLocation& location, DwgObject& out, QString& problem,
                           DwgFieldsCursor& later) const
{
    later = DwgFieldsCursor{};
    return decodeObject(location, out, problem, &later);
}

bool DwgFile::decodeFields(const DwgObject& object, const DwgFieldsCursor& at, DwgRecord& fields,
                           QString& problem) const
{
    if (!at.type)
        return false;
    // The record was framed when the object was decoded: the same bytes again.
    const std::span<const std::uint8_t> record = objectBytes(at.recordAt, at.size);
    if (record.size() != at.size) {
        problem = FieldsProblem(object);
        fields = DwgRecord{};
        return false;
    }
    DwgBitReader data = StreamOf(record.data(), at.size, at.dataEnd, at.dataBit);
    DwgBitReader handles = StreamOf(record.data(), at.size, static_cast<std::uint64_t>(at.size) * 8, at.handleBit);
    DwgBitReader strings = StreamOf(record.data(), at.size, at.stringsEnd, at.stringsBit);
    DwgFieldDecoder decoder(data, handles, m_versionMask, m_codePage, object.handle);
    if (since(kDwgR2007))
        decoder.setStrings(&strings);
    if (decoder.decode(at.type->common, fields) && decoder.decode(at.type->fields, fields))
        return true;
    problem = FieldsProblem(object);
    fields = DwgRecord{};
    return false;
}

bool DwgFile::decodeObject(const DwgObjectLocation& location, DwgObject& out, QString& problem,
                           DwgFieldsCursor* later) const
{
    out = DwgObject{};
    out.fileOffset = location.offset;
    RecordStreams record;
    const DwgTypeDef* def = nullptr;
    if (!frameRecord(location, record, problem) || !readTypeAndHandle(location, record, out, problem)
        || !identifyType(out, def, problem))
        return false;
    readExtendedData(record.data, out);
    if (out.isEntity)
        readProxyGraphics(record.data, out);
    if (!openStreams(record, out, problem))
        return false;
    DwgFieldDecoder decoder(record.data, record.handles, m_versionMask, m_codePage, out.handle);
    if (since(kDwgR2007))
        decoder.setStrings(&record.strings);
    CommonFlags flags;
    if (out.isEntity)
        readEntityData(record.data, out, flags);
    else
        readObjectData(record.data, flags);
    const bool reactorsFit = flags.reactors >= 0
        && static_cast<std::uint64_t>(flags.reactors) <= record.handles.bitsLeft() / 8;
    if (!record.data.ok() || !reactorsFit) {
        problem = QStringLiteral("object %1: common data is damaged").arg(Hex(out.handle));
        return false;
    }
    readCommonHandles(decoder, flags, out);
    if (!record.handles.ok()) {
        problem = QStringLiteral("object %1: handle references run past the record").arg(Hex(out.handle));
        return false;
    }
    // An entity's fields are left where they lie (records of up to 512 MB have their bit
    // positions in 32 bits). One with a wrong check value is read whole, so that a damaged
    // record says so once, as it always did.
    if (def && later && out.isEntity && record.checkValueMatches && record.size < (1u << 29)) {
        const auto bits = [](std::uint64_t value) { return static_cast<std::uint32_t>(value); };
        *later = DwgFieldsCursor{def, record.at, record.size,
                                 bits(record.data.bitPos()), bits(record.data.bitSize()),
                                 bits(record.handles.bitPos()),
                                 bits(record.strings.bitPos()), bits(record.strings.bitSize())};
    } else if (def)
        readTypeFields(*def, record, decoder, out, problem);
    else
        keepOpaqueData(record, out);
    if (!record.checkValueMatches && problem.isEmpty())
        problem = QStringLiteral("object %1 has a wrong check value").arg(Hex(out.handle));
    return true;
}

bool DwgFile::frameRecord(const DwgObjectLocation& location, RecordStreams& record, QString& problem) const
{
    const QString outside = QStringLiteral("object record lies outside the file");
    const std::uint64_t objectsEnd = objectsSize();
    if (location.offset + 2 > objectsEnd) {
        problem = outside;
        return false;
    }
    // The record's size (MS, at most 6 bytes) and from 2010 the size of its handle stream
    // (UMC, at most 10) come first.
    const std::span<const std::uint8_t> head = objectBytes(location.offset, 16);
    if (head.empty()) {
        problem = outside;
        return false;
    }
    DwgBitReader sizeReader(head.data(), head.size());
    record.size = sizeReader.MS();
    record.handleStreamBits = since(kDwgR2010) ? sizeReader.UMC() : 0;
    const std::size_t headSize = sizeReader.bytePos();
    const std::uint64_t dataStart = location.offset + headSize;
    if (!sizeReader.ok() || record.size == 0 || dataStart + record.size + 2 > objectsEnd) {
        problem = QStringLiteral("object record size runs past the end of the file");
        return false;
    }
    // Then its data and check value.
    const std::size_t framed = headSize + record.size + 2;
    const std::span<const std::uint8_t> bytes = objectBytes(location.offset, framed);
    if (bytes.size() != framed) {
        problem = outside;
        return false;
    }
    record.bytes = bytes.data() + headSize;
    record.at = dataStart;
    const std::uint16_t crc = DwgCrc16(0xC0C1, bytes.data(), headSize + record.size);
    record.checkValueMatches = crc == ReadLE16(record.bytes + record.size);
    return true;
}

bool DwgFile::readTypeAndHandle(const DwgObjectLocation& location, RecordStreams& record, DwgObject& out,
                                QString& problem) const
{
    record.data = DwgBitReader(record.bytes, record.size);
    DwgBitReader& reader = record.data;
    const std::uint64_t sizeBits = static_cast<std::uint64_t>(record.size) * 8;
    if (since(kDwgR2010)) {
        out.type = reader.OT();
        if (record.handleStreamBits > sizeBits) {
            problem = QStringLiteral("object record at %1 has a handle stream larger than itself").arg(location.offset);
            return false;
        }
        record.handleStart = sizeBits - record.handleStreamBits;
    } else {
        out.type = reader.BS();
        if (since(kDwgR2000))
            record.handleStart = reader.RL();
    }
    out.handle = reader.H().value;
    if (!reader.ok()) {
        problem = QStringLiteral("object record too short for its type and handle");
        return false;
    }
    if (out.handle != location.handle) {
        problem = QStringLiteral("object record at %1 carries handle %2, the map says %3")
                      .arg(location.offset).arg(Hex(out.handle), Hex(location.handle));
        return false;
    }
    return true;
}

bool DwgFile::identifyType(DwgObject& out, const DwgTypeDef*& def, QString& problem) const
{
    def = nullptr;
    if (out.type >= 500) {
        // A class of the classes section; one the kit has no field list for keeps its data.
        if (const DwgClass* cls = classOfType(out.type)) {
            out.typeName = cls->dxfName;
            out.isEntity = cls->itemClassId == kClassEntity;
            def = m_classTypes[static_cast<std::size_t>(cls - m_classes.data())];
        } else {
            out.typeName = QStringLiteral("CLASS%1").arg(out.type);
        }
    } else if (out.type == kClassEntity || out.type == kClassObject) {
        out.isEntity = out.type == kClassEntity;
        out.typeName = out.isEntity ? QStringLiteral("ACAD_PROXY_ENTITY") : QStringLiteral("ACAD_PROXY_OBJECT");
    } else {
        def = DwgObjectTypes::fixed(out.type);
        if (!def) {
            problem = QStringLiteral("object %1 has the unknown type %2").arg(Hex(out.handle)).arg(out.type);
            return false;
        }
        out.typeName = FixedTypeName(out.type);
    }
    if (def)
        out.isEntity = def->entity;
    return true;
}

void DwgFile::readExtendedData(DwgBitReader& reader, DwgObject& out)
{
    // Blocks of one application each, until a zero size.
    while (reader.ok()) {
        const auto size = static_cast<std::uint16_t>(reader.BS());
        if (size == 0)
            break;
        DwgExtendedData eed;
        eed.appHandle = reader.H().value;
        if (size > reader.bitsLeft() / 8) {
            reader.fail();
            break;
        }
        eed.data.resize(size);
        reader.RBytes(eed.data.data(), eed.data.size());
        out.stored().extendedData.push_back(std::move(eed));
    }
}

void DwgFile::readProxyGraphics(DwgBitReader& reader, DwgObject& out) const
{
    if (!reader.B())
        return;
    const std::uint64_t size = since(kDwgR2010) ? reader.BLL() : reader.RL();
    if (size > reader.bitsLeft() / 8) {
        reader.fail();
        return;
    }
    std::vector<std::uint8_t>& graphics = out.stored().graphics;
    graphics.resize(size);
    reader.RBytes(graphics.data(), graphics.size());
}

bool DwgFile::openStreams(RecordStreams& record, const DwgObject& out, QString& problem) const
{
    DwgBitReader& reader = record.data;
    // Before 2000 the start of the handle stream follows the common data read so far.
    if (!since(kDwgR2000))
        record.handleStart = reader.RL();
    if (!reader.ok() || record.handleStart > static_cast<std::uint64_t>(record.size) * 8) {
        problem = QStringLiteral("object %1: common data runs past the record").arg(Hex(out.handle));
        return false;
    }
    record.handles = DwgBitReader(record.bytes, record.size);
    record.handles.seekBit(record.handleStart);
    if (!since(kDwgR2007)) {
        reader.limitBits(record.handleStart);
        return true;
    }
    std::uint64_t dataEnd = 0;
    if (!LocateStrings(record.bytes, record.size, record.handleStart, record.strings, dataEnd)) {
        problem = QStringLiteral("object %1: its text stream runs past the record").arg(Hex(out.handle));
        return false;
    }
    reader.limitBits(dataEnd);
    return true;
}

void DwgFile::readEntityData(DwgBitReader& reader, DwgObject& out, CommonFlags& flags) const
{
    out.entityMode = reader.BB();
    flags.reactors = reader.BL();
    if (since(kDwgR2004))
        flags.noXdictionary = reader.B();
    if (since(kDwgR2013))
        reader.B();   // binary data of the object's data store
    if (!since(kDwgR2000))
        flags.byLayerLinetype = reader.B();
    if (!since(kDwgR2004))
        flags.noLinks = reader.B();
    out.color = readEntityColor(reader, flags);
    out.linetypeScale = reader.BD();
    if (since(kDwgR2000)) {
        out.linetypeFlags = reader.BB();
        out.plotStyleFlags = reader.BB();
    } else {
        out.linetypeFlags = flags.byLayerLinetype ? 0 : 3;
    }
    if (since(kDwgR2007)) {
        flags.materialFlags = reader.BB();
        flags.shadowFlags = reader.RC();
    }
    if (since(kDwgR2010))
        for (bool& style : flags.visualStyles)
            style = reader.B();
    out.invisible = reader.BS() & 1;
    if (since(kDwgR2000))
        out.lineweight = reader.RC();
}

int DwgFile::readEntityColor(DwgBitReader& reader, CommonFlags& flags) const
{
    if (!since(kDwgR2004))
        return reader.CMC();
    const DwgEntityColor color = DwgReadEntityColor(reader);
    flags.colorBook = color.fromColorBook;
    return color.index;
}

void DwgFile::readObjectData(DwgBitReader& reader, CommonFlags& flags) const
{
    flags.reactors = reader.BL();
    if (since(kDwgR2004))
        flags.noXdictionary = reader.B();
    if (since(kDwgR2013))
        reader.B();   // binary data of the object's data store
}

void DwgFile::readCommonHandles(DwgFieldDecoder& decoder, const CommonFlags& flags, DwgObject& out) const
{
    if (flags.colorBook)
        decoder.readHandle();   // the colour book's colour: the entity keeps its index
    if (!out.isEntity || out.entityMode == 0)
        out.owner = decoder.readHandle().handle;
    for (int i = 0; i < flags.reactors; ++i)
        decoder.readHandle();   // reactors: the database keeps none
    if (!flags.noXdictionary)
        out.xdictionary = decoder.readHandle().handle;
    if (out.isEntity)
        readEntityHandles(decoder, flags, out);
}

void DwgFile::readEntityHandles(DwgFieldDecoder& decoder, const CommonFlags& flags, DwgObject& out) const
{
    if (!since(kDwgR2000)) {
        out.layer = decoder.readHandle().handle;
        if (!flags.byLayerLinetype)
            out.linetype = decoder.readHandle().handle;
    }
    // From 2004 entities are no longer linked to their neighbours.
    out.hasLinks = !flags.noLinks && !since(kDwgR2004);
    if (out.hasLinks) {
        out.previousEntity = decoder.readHandle().handle;
        out.nextEntity = decoder.readHandle().handle;
    }
    if (!since(kDwgR2000))
        return;
    out.layer = decoder.readHandle().handle;
    if (out.linetypeFlags == 3)
        out.linetype = decoder.readHandle().handle;
    if (flags.materialFlags == 3)
        decoder.readHandle();
    if (flags.shadowFlags == 3)
        decoder.readHandle();
    if (out.plotStyleFlags == 3)
        out.plotStyle = decoder.readHandle().handle;
    for (bool style : flags.visualStyles)
        if (style)
            decoder.readHandle();
}

void DwgFile::readTypeFields(const DwgTypeDef& def, RecordStreams& record, DwgFieldDecoder& decoder, DwgObject& out,
                             QString& problem) const
{
    out.fieldsDecoded = decoder.decode(def.common, out.fields) && decoder.decode(def.fields, out.fields);
    if (!out.fieldsDecoded) {
        out.damaged = true;
        problem = FieldsProblem(out);
        out.fields = DwgRecord{};
    }
    out.unreadDataBits = record.data.bitsLeft();
    out.unreadHandleBits = record.handles.bitsLeft();
}

void DwgFile::keepOpaqueData(const RecordStreams& record, DwgObject& out)
{
    // The rest of the object data as stored, from the next whole byte.
    const std::size_t from = record.data.bytePos();
    const std::size_t to = static_cast<std::size_t>(record.handleStart / 8);
    if (from < to)
        out.stored().opaqueData.assign(record.bytes + from, record.bytes + to);
}

} // namespace kit
