#pragma once
// Fills a Database from the decoded objects of a DWG file.
#include "kit/db/Database.h"
#include "kit/dwg/DwgFile.h"
#include "kit/dwg/DwgReader.h"

#include <QHash>

#include <memory>
#include <utility>
#include <vector>

namespace kit {

class BlockRecord;
class Entity;

class DwgDatabaseBuilder {
public:
    // Takes the file's object map over while it builds.
    DwgDatabaseBuilder(DwgFile& file, std::vector<ReadWarning>& warnings);

    std::unique_ptr<Database> build();

private:
    // What the builder keeps of each object of the map, in its order: enough to find owners,
    // blocks and chains. Objects other than entities (tables, blocks, dictionaries, ...) stay
    // decoded in m_kept; an entity is read again from the file when it is made (live).
    enum class FieldsState : std::uint8_t { Pending, Read, Failed };
    // Its next entity (files before 2004) is in m_links, the warnings before it in
    // m_warningMarks.
    struct Entry {
        std::uint64_t handle = 0;
        std::uint64_t owner = 0;
        // Where an entity's record lies in the objects (before R13: its place in
        // legacyObjects), another object's place in m_kept.
        std::uint32_t source = 0;
        std::uint16_t type = 0;         // its type name's place in m_typeNames
        std::int8_t entityMode = 0;
        bool isEntity : 1 = false;
        bool hasLinks : 1 = false;
        bool deferred : 1 = false;      // type fields left in the file
        std::uint8_t fieldsState : 2 = 0;
        // Taken into a block (only the block it belongs to can take it, once).
        bool taken : 1 = false;
        FieldsState fields() const { return static_cast<FieldsState>(fieldsState); }
        void setFields(FieldsState state) { fieldsState = static_cast<std::uint8_t>(state) & 3u; }
    };
    static_assert(sizeof(Entry) == 24);
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // An entity read again, while it (or the entity it belongs to) is made.
    struct Live : DwgObject {
        DwgFieldsCursor at;
        std::size_t entry = 0;
    };
    // The entity of an entry while it is read again (null when it is not).
    Live* findLive(std::size_t index) const;

    void decodeAll();
    void addDecoded(DwgObject object, const DwgFieldsCursor& fieldsAt, std::uint64_t source);
    // An entity's type fields are read when it is made (and dropped once it is): this reads
    // them into `o` when they are not there yet. Returns `o`.
    const DwgObject* withFields(const DwgObject* o);
    // The next entity an entry links to, when it has links.
    std::uint64_t nextOf(std::size_t index) const { return index < m_links.size() ? m_links[index] : 0; }
    // How many warnings there were when the entry was decoded.
    std::uint32_t warningSlotOf(std::size_t index) const;
    // Forgets the entities read again since the last call.
    void dropLoadedFields();
    // An entity whose fields do not fit its record: unknown from now on, and a warning.
    void fieldsFailed(std::size_t index, const QString& problem);
    // Tries the fields of the entities never made, and puts the warnings of fields read late
    // where reading each object whole would have put them.
    void finishWarnings();
    // Of the objects that the database does not take fields from, only the names stay.
    void shedUnusedFields();
    // Top-level entities by the block they belong to.
    void indexOwners();
    std::size_t entryOf(std::uint64_t handle) const;
    const QString& typeOf(const Entry& entry) const { return m_typeNames[entry.type]; }
    // The object of an entry: kept, or read again (valid until dropLoadedFields).
    const DwgObject* objectAt(std::size_t index) const;
    const DwgObject* object(std::uint64_t handle) const { return objectAt(entryOf(handle)); }
    QString nameOf(std::uint64_t handle) const;
    void readHeader();
    void readTables();
    Handle tableHandle(const char* control) const;
    // The records a table's control object lists (a warning when the drawing has no such control).
    std::vector<const DwgObject*> entriesOf(const char* control);
    void readLayers();
    void readLinetypes();
    void readTextStyles();
    void readViews();
    void readViewportRecords();
    void readNamedOnlyTables();
    void readCurrentLayerAndStyle();
    void readBlocks();
    void readObjects();
    void fillBlock(BlockRecord& block, const DwgObject& header);
    // Entries of the linked run from `first` to `last`.
    std::vector<std::size_t> chain(std::uint64_t first, std::uint64_t last) const;
    // Entries of the objects that `owner` lists as its own (2004 on), else of the linked run
    // from its `first` to its `last`.
    std::vector<std::size_t> members(const DwgObject& owner, const char* first, const char* last) const;
    std::unique_ptr<Entity> makeEntity(const DwgObject& source);
    void setCommon(Entity& entity, const DwgObject& source) const;
    std::uint64_t ownerOf(const Entry& entity) const;
    // Whether `owner` is an object other than a block (a dictionary owns some entities).
    bool isOwnedByObject(std::uint64_t owner) const;
    void warn(std::uint64_t handle, const QString& message);

    DwgFile& m_file;
    std::vector<ReadWarning>& m_warnings;
    std::unique_ptr<Database> m_db;
    std::vector<Entry> m_entries;
    // The next entity of each entry up to the last one with links (none from 2004 on).
    std::vector<std::uint64_t> m_links;
    // (first entry, warnings) where the count of warnings before an entry changes.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_warningMarks;
    std::vector<DwgObject> m_kept;
    // Entities read again: the first m_liveCount of m_live (kept for the next entities), and
    // by their entry once there are many (the vertices of a polyline).
    mutable std::vector<std::unique_ptr<Live>> m_live;
    // Kept between entities, and searched one by one (an insert with a few attributes).
    static constexpr std::size_t kLiveKept = 8;
    mutable std::size_t m_liveCount = 0;
    mutable QHash<std::size_t, Live*> m_liveByEntry;
    // The last name nameOf found of an object kept decoded.
    mutable std::uint64_t m_lastNameHandle = 0;
    mutable QString m_lastName;
    struct LateWarning {
        std::size_t slot;
        std::size_t object;
        ReadWarning warning;
    };
    std::vector<LateWarning> m_lateWarnings;
    std::vector<std::vector<DwgField>> m_spareFields;
    // Entries by handle while the map is read; then their places in handle order.
    QHash<std::uint64_t, std::size_t> m_index;
    std::vector<std::uint32_t> m_byHandle;
    std::vector<QString> m_typeNames;
    QHash<QString, std::uint16_t> m_typeNumbers;
    // "owned" handle lists of the objects kept decoded, by their handle.
    QHash<std::uint64_t, std::vector<std::uint64_t>> m_owned;
    QHash<std::uint64_t, std::vector<std::uint32_t>> m_byOwner;
    mutable std::size_t m_chainBudget = 0;
    QHash<std::uint64_t, QString> m_blockNames;
};

} // namespace kit
