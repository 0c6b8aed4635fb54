#pragma once
// The structure of a DWG file of R13 to 2018: file header and section locators (or the page
// container from 2004), header variables, classes, object map, and the decoding of single object
// records.
#include "kit/dwg/DwgClass.h"
#include "kit/dwg/DwgObject.h"
#include "kit/dwg/DwgRecord.h"
#include "kit/dwg/DwgSectionPages.h"
#include "kit/text/CodePage.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kit {

class DwgBitReader;
class DwgFieldDecoder;
struct DwgTypeDef;

struct DwgIssue {
    enum class Severity { Warning, Error };
    Severity severity = Severity::Warning;
    QString message;
    std::uint64_t handle = 0;   // the object concerned, 0 for the file as a whole
};

struct DwgObjectLocation {
    std::uint64_t handle = 0;
    std::uint64_t offset = 0;
};

// Where the type fields of a decoded object begin, so that they can be read when needed
// (DwgFile::decodeFields) instead of being kept for every object at once.
struct DwgFieldsCursor {
    const DwgTypeDef* type = nullptr;   // null: nothing left to read
    // The record, which its data, handle and text streams all read: where its data begins in
    // the objects section (its bytes are fetched again when the fields are read), its size,
    // and the streams' windows' ends and positions, in bits from its start.
    std::uint64_t recordAt = 0;
    std::uint32_t size = 0;
    std::uint32_t dataBit = 0;
    std::uint32_t dataEnd = 0;
    std::uint32_t handleBit = 0;
    std::uint32_t stringsBit = 0;
    std::uint32_t stringsEnd = 0;
};

struct DwgSectionLocator {
    int number = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

class DwgFile {
public:
    // Version of a file by its first six bytes ("AC1.50", "AC1009" ... "AC1032"), or empty when
    // the bytes are no DWG magic.
    static QString magicOf(std::span<const std::uint8_t> bytes);
    static bool isReadableVersion(const QString& magic);

    // Reads the file structure; false (and an Error issue) when the file cannot be read at all.
    bool parse(std::vector<std::uint8_t> bytes);
    // The same without a copy: `bytes` must outlive this object (objects are decoded in place).
    bool parseInPlace(std::span<const std::uint8_t> bytes);

    std::span<const std::uint8_t> bytes() const { return m_bytes; }
    const QString& version() const { return m_version; }
    std::uint16_t versionMask() const { return m_versionMask; }
    int maintenanceVersion() const { return m_maintenance; }
    const CodePage& codePage() const { return m_codePage; }
    const std::vector<DwgSectionLocator>& sections() const { return m_sections; }
    const DwgRecord& header() const { return m_header; }
    const std::vector<DwgClass>& classes() const { return m_classes; }
    const std::vector<DwgObjectLocation>& objectMap() const { return m_objectMap; }
    // Hands the object map over to the reader that walks it (the file keeps none after).
    std::vector<DwgObjectLocation> takeObjectMap() { return std::exchange(m_objectMap, {}); }
    const std::vector<DwgIssue>& issues() const { return m_issues; }
    // The preview picture: a device-independent bitmap without file header, else (2013 on) a PNG
    // picture; empty when the file has neither.
    const std::vector<std::uint8_t>& thumbnail() const { return m_thumbnail; }
    // $MEASUREMENT from the template section: 0 imperial, 1 metric; -1 when the file has none.
    int measurement() const { return m_measurement; }

    // Files before R13 are read whole by parse: their objects, as R13 objects (empty for later
    // versions, whose objects decodeObject reads one by one).
    bool isLegacy() const { return m_legacy; }
    const std::vector<DwgObject>& legacyObjects() const { return m_legacyObjects; }

    // Decodes the object record at `location`; false (with a reason) when the record is
    // unreadable. A record whose type-specific fields fail still yields its common data, with
    // `fieldsDecoded` false and a warning in `problem`.
    bool decodeObject(const DwgObjectLocation& location, DwgObject& out, QString& problem) const;
    // The same, except that an entity's type fields are left in the file: `later` tells
    // decodeFields where they are, and until they are read `fieldsDecoded` is false and
    // `fields` empty (`later.type` is null for every other object, decoded whole).
    bool decodeObject(const DwgObjectLocation& location, DwgObject& out, QString& problem,
                      DwgFieldsCursor& later) const;
    // Appends the type fields that `at` points to to `fields`. False, with the warning that
    // decodeObject would have given in `problem` and `fields` emptied, when they do not fit
    // the record.
    bool decodeFields(const DwgObject& object, const DwgFieldsCursor& at, DwgRecord& fields, QString& problem) const;

private:
    bool fail(const QString& message);
    void warn(const QString& message, std::uint64_t handle = 0);
    bool readFileHeader();
    bool readHeaderVariables();
    bool readClasses();
    bool readObjectMap();
    void readThumbnail();
    void readThumbnail(std::span<const std::uint8_t> bytes, std::size_t start);
    // Checks a sentinel-framed section and returns the bounds of its data.
    bool sectionData(std::span<const std::uint8_t> buffer, std::size_t start, const std::uint8_t* sentinel,
                     const char* what, std::size_t& dataStart, std::size_t& dataSize);
    // 2004 and later: the sections come out of the page container into buffers of their own,
    // the objects as pages read when they are needed.
    bool readPagedFile();
    bool readLegacyFile();
    // The objects: from 2004 in their section, before in the file itself.
    std::uint64_t objectsSize() const { return m_paged ? m_objects.size() : m_bytes.size(); }
    // `length` bytes of the objects from `offset` (fewer at their end), valid until the next call.
    std::span<const std::uint8_t> objectBytes(std::uint64_t offset, std::size_t length) const;
    const DwgClass* classOfType(int type) const;
    bool since(std::uint16_t version) const { return (m_versionMask & version) != 0; }

    // The steps of decodeObject, in the order of the record.
    struct RecordStreams;
    struct CommonFlags;
    bool frameRecord(const DwgObjectLocation& location, RecordStreams& record, QString& problem) const;
    bool readTypeAndHandle(const DwgObjectLocation& location, RecordStreams& record, DwgObject& out,
                           QString& problem) const;
    bool identifyType(DwgObject& out, const DwgTypeDef*& def, QString& problem) const;
    static void readExtendedData(DwgBitReader& reader, DwgObject& out);
    void readProxyGraphics(DwgBitReader& reader, DwgObject& out) const;
    bool openStreams(RecordStreams& record, const DwgObject& out, QString& problem) const;
    void readEntityData(DwgBitReader& reader, DwgObject& out, CommonFlags& flags) const;
    int readEntityColor(DwgBitReader& reader, CommonFlags& flags) const;
    void readObjectData(DwgBitReader& reader, CommonFlags& flags) const;
    void readCommonHandles(DwgFieldDecoder& decoder, const CommonFlags& flags, DwgObject& out) const;
    void readEntityHandles(DwgFieldDecoder& decoder, const CommonFlags& flags, DwgObject& out) const;
    bool decodeObject(const DwgObjectLocation& location, DwgObject& out, QString& problem,
                      DwgFieldsCursor* later) const;
    void readTypeFields(const DwgTypeDef& def, RecordStreams& record, DwgFieldDecoder& decoder, DwgObject& out,
                        QString& problem) const;
    static void keepOpaqueData(const RecordStreams& record, DwgObject& out);

    // The file: owned (parse) or the caller's (parseInPlace).
    std::vector<std::uint8_t> m_ownBytes;
    std::span<const std::uint8_t> m_bytes;
    QString m_version;
    std::uint16_t m_versionMask = 0;
    int m_maintenance = 0;
    CodePage m_codePage;
    std::vector<DwgSectionLocator> m_sections;
    DwgRecord m_header;
    std::vector<DwgClass> m_classes;
    QHash<int, std::size_t> m_classByNumber;
    // The field list of each class, by its place in m_classes (null: none).
    std::vector<const DwgTypeDef*> m_classTypes;
    std::vector<DwgObjectLocation> m_objectMap;
    std::vector<DwgIssue> m_issues;
    std::vector<std::uint8_t> m_thumbnail;
    std::uint32_t m_thumbnailAt = 0;
    int m_measurement = -1;
    bool m_paged = false;
    bool m_legacy = false;
    std::vector<DwgObject> m_legacyObjects;
    std::vector<std::uint8_t> m_headerData;
    std::vector<std::uint8_t> m_classesData;
    std::vector<std::uint8_t> m_mapData;
    // Read a page at a time by the decoding (const) functions: one DwgFile is read by one
    // thread at a time.
    mutable DwgSectionPages m_objects;
};

} // namespace kit
