#pragma once
#include "kit/db/Entity.h"
#include "kit/db/SymbolRecord.h"

#include <memory>
#include <utility>
#include <vector>

namespace kit {

// BLOCK_RECORD with its block: base point and the entities in their stored order.
// Model space is "*Model_Space", paper spaces "*Paper_Space", "*Paper_Space0", ...
class BlockRecord : public SymbolRecord {
public:
    enum Flag : int {
        kAnonymous = 1, kHasAttributes = 2, kExternal = 4, kOverlay = 8, kDependent = 16, kResolved = 32
    };

    BlockRecord() : SymbolRecord(QStringLiteral("BLOCK_RECORD")) {}

    bool isModelSpace() const { return name.compare(QLatin1String("*Model_Space"), Qt::CaseInsensitive) == 0; }
    bool isPaperSpace() const { return name.startsWith(QLatin1String("*Paper_Space"), Qt::CaseInsensitive); }
    bool isLayout() const { return isModelSpace() || isPaperSpace(); }
    bool isAnonymous() const { return (flags & kAnonymous) != 0; }
    // An external reference: a block whose content is another drawing, named by xrefPath.
    bool isExternalReference() const { return (flags & (kExternal | kOverlay)) != 0; }
    bool isOverlay() const { return (flags & kOverlay) != 0; }

    // Entities by position. Appending never moves an entity, so positions and pointers taken
    // during a walk stay valid when the walk appends (see EntityIterator).
    std::size_t entityCount() const { return m_entities.size(); }
    Entity* entityAt(std::size_t index) const { return m_entities[index].get(); }
    const std::vector<std::unique_ptr<Entity>>& entities() const { return m_entities; }

    // Takes the entity; the caller gives it a handle and registers it (Database::appendEntity
    // does both).
    Entity* append(std::unique_ptr<Entity> entity)
    {
        entity->ownerHandle = handle;
        m_entities.push_back(std::move(entity));
        return m_entities.back().get();
    }

    // Takes every entity out of the block, for moving them into another drawing. Their database
    // still finds them by handle: it is to be dropped, not used any more.
    std::vector<std::unique_ptr<Entity>> takeEntities() { return std::exchange(m_entities, {}); }

    Point3 basePoint;
    QString description;
    QString xrefPath;
    Handle blockEntityHandle;    // the BLOCK entity
    Handle endBlockHandle;       // the ENDBLK entity
    Handle layout;               // layout of model or paper space; null otherwise
    bool xrefUnloaded = false;   // an external reference the user unloaded: it is not read
    int insertUnits = 0;

private:
    std::vector<std::unique_ptr<Entity>> m_entities;
};

} // namespace kit
