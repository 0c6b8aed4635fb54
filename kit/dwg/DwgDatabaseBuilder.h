#pragma once
// Fills a Database from the decoded objects of a DWG file.
#include "kit/db/Database.h"
#include "kit/dwg/DwgFile.h"
#include "kit/dwg/DwgReader.h"

#include <QHash>

#include <memory>
#include <vector>

namespace kit {

class BlockRecord;
class Entity;

class DwgDatabaseBuilder {
public:
    DwgDatabaseBuilder(const DwgFile& file, std::vector<ReadWarning>& warnings);

    std::unique_ptr<Database> build();

private:
    void decodeAll();
    void addDecoded(DwgObject object, const DwgFieldsCursor& fieldsAt = {});
    // An entity's type fields are read when it is made (and dropped once it is): this reads
    // them into `o` when they are not there yet. Returns `o`.
    const DwgObject* withFields(const DwgObject* o);
    void dropLoadedFields();
    // An entity whose fields do not fit its record: unknown from now on, and a warning.
    void fieldsFailed(std::size_t index, const QString& problem);
    // Tries the fields of the entities never made, and puts the warnings of fields read late
    // where reading each object whole would have put them.
    void finishWarnings();
    // Top-level entities by the block they belong to.
    void indexOwners();
    const DwgObject* object(std::uint64_t handle) const;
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
    std::vector<const DwgObject*> chain(std::uint64_t first, std::uint64_t last) const;
    // The objects that `owner` lists as its own (2004 on), else the linked run from its
    // `first` to its `last`.
    std::vector<const DwgObject*> members(const DwgObject& owner, const char* first, const char* last) const;
    // The "owned" handles of an object kept decoded (null when it has none).
    const std::vector<std::uint64_t>* ownedList(const DwgObject& o) const;
    std::unique_ptr<Entity> makeEntity(const DwgObject& source);
    void setCommon(Entity& entity, const DwgObject& source) const;
    std::uint64_t ownerOf(const DwgObject& entity) const;
    // Whether `owner` is an object other than a block (a dictionary owns some entities).
    bool isOwnedByObject(std::uint64_t owner) const;
    void warn(std::uint64_t handle, const QString& message);

    const DwgFile& m_file;
    std::vector<ReadWarning>& m_warnings;
    std::unique_ptr<Database> m_db;
    std::vector<DwgObject> m_objects;
    // Where the fields of each object (by its place in m_objects) are read when needed.
    std::vector<DwgFieldsCursor> m_fieldsAt;
    // How many warnings there were when each object was decoded.
    std::vector<std::uint32_t> m_warningSlot;
    struct LateWarning {
        std::size_t slot;
        std::size_t object;
        ReadWarning warning;
    };
    std::vector<LateWarning> m_lateWarnings;
    // Objects whose fields withFields read, to be dropped again.
    std::vector<std::size_t> m_loaded;
    std::vector<std::vector<DwgField>> m_spareFields;
    // fillBlock: which block (by its count) took each object.
    std::vector<std::uint32_t> m_takenBy;
    std::uint32_t m_takenStamp = 0;
    QHash<std::uint64_t, std::size_t> m_index;
    // "owned" handle lists of the objects kept decoded, by their place in m_objects.
    QHash<std::size_t, std::vector<std::uint64_t>> m_owned;
    QHash<std::uint64_t, std::vector<const DwgObject*>> m_byOwner;
    mutable std::size_t m_chainBudget = 0;
    QHash<std::uint64_t, QString> m_blockNames;
};

} // namespace kit
