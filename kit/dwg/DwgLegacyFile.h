#pragma once
// DWG files before R13 (R1.4 to R12, "AC1.40" to "AC1009"): byte-aligned records in three
// entity sections (entities, block entities, and extra entities that others jump to), tables
// of fixed-size entries, and header variables at fixed places. The reader turns them into the
// header record and the objects an R13 file would give, so that one builder makes the database:
// table entries and their control objects, block headers (also of model and paper space), and
// entities owned as the R13 objects are (vertices and attributes by their polyline or insert).
// Handles are given in reading order where the file has none. R1.4 files have one entity section,
// no tables and no record sizes.
#include "kit/dwg/DwgFieldDef.h"
#include "kit/dwg/DwgObject.h"
#include "kit/dwg/DwgRecord.h"
#include "kit/text/CodePage.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <set>
#include <span>
#include <vector>

namespace kit {

class DwgLegacyFile {
public:
    // Reads the file whose version bits are `versionMask`. False, with the reason in `error`,
    // when its structure cannot be read; objects that cannot be read leave warnings.
    bool parse(std::span<const std::uint8_t> bytes, std::uint16_t versionMask, QString& error);

    const DwgRecord& header() const { return m_header; }
    const CodePage& codePage() const { return m_codePage; }
    std::vector<DwgObject>& objects() { return m_objects; }
    // Warnings with the handle of the object concerned (0 for the file).
    const std::vector<std::pair<std::uint64_t, QString>>& warnings() const { return m_warnings; }

private:
    struct Table {
        DwgTable table = DwgTable::None;
        std::uint16_t entrySize = 0;
        std::uint16_t count = 0;
        std::uint32_t address = 0;
        std::uint64_t controlHandle = 0;
        std::uint64_t firstHandle = 0;
    };
    struct Section {
        std::size_t start = 0;
        std::size_t end = 0;
        bool contains(std::size_t pos) const { return pos >= start && pos < end; }
    };
    // The common part of an entity record.
    struct EntityHead {
        int code = 0;
        int flags = 0;
        std::size_t size = 0;
    };

    // R1.4 keeps no tables: its layers, text style, linetype and blocks are made up from what
    // its header variables and entities say.
    bool parseFirstRelease(QString& error);
    void readFirstReleaseEntities(std::vector<std::pair<std::size_t, int>>& layers);
    void addFirstReleaseLayers(const std::vector<std::pair<std::size_t, int>>& layers);
    void addFirstReleaseStyleAndLinetype();
    void addFirstReleaseBlocks();
    // Adds the entries of `table` (their handles follow one another, as the index needs).
    void addEntries(DwgTable table, std::vector<DwgObject> entries);
    bool readFileHeader(QString& error);
    void readTableLocators();
    bool readHeaderVariables(QString& error);
    void assignHandles();
    std::uint64_t handleOfIndex(DwgTable table, std::int64_t index) const;
    void readTables();
    void readTableEntries(const Table& table);
    void addControlObjects();
    void addLayoutBlocks();
    void readEntitySection(const Section& section, bool blocks);
    // Reads the entity at `pos`; its end in `next`. False when no record can be read there.
    bool readEntity(std::size_t pos, const Section& section, bool inBlocks, std::size_t& next, bool& isJump,
                    std::uint32_t& jumpAddress);
    void readCommonEntityData(DwgBitReader& reader, DwgObject& out, int flags);
    void giveLegacyTypeName(DwgObject& object) const;
    bool resolveJump(std::uint32_t address, std::size_t& target, const Section*& section) const;
    void ownSequences();
    void ownBlockEntities();
    void warn(std::uint64_t handle, const QString& message) { m_warnings.emplace_back(handle, message); }
    std::uint64_t newHandle() { return m_nextHandle++; }

    std::span<const std::uint8_t> m_bytes;
    std::uint16_t m_version = 0;
    CodePage m_codePage;
    int m_headerVariables = 0;
    Section m_entities;
    Section m_blocks;
    Section m_extras;
    std::vector<Table> m_tables;
    DwgRecord m_header;
    std::vector<DwgObject> m_objects;
    // Objects read from the entity sections, in the order they belong to their owners.
    std::vector<std::size_t> m_modelOrder;
    std::vector<std::size_t> m_blockOrder;
    std::set<std::size_t> m_readEntities;   // file offsets of entities read (against loops)
    std::uint64_t m_nextHandle = 1;
    std::uint64_t m_modelSpace = 0;
    std::uint64_t m_paperSpace = 0;
    std::vector<std::pair<std::uint64_t, QString>> m_warnings;
};

} // namespace kit
