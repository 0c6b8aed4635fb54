#pragma once
#include "kit/db/BlockRecord.h"

namespace kit {

// Walks a block's entities in stored order, skipping erased ones. Entities appended to the block
// during the walk are met at its end.
class EntityIterator {
public:
    explicit EntityIterator(const BlockRecord& block) : m_block(&block) { skipErased(); }

    bool done() const { return m_index >= m_block->entityCount(); }
    Entity* entity() const { return m_block->entityAt(m_index); }
    void step() { ++m_index; skipErased(); }

private:
    void skipErased()
    {
        while (!done() && m_block->entityAt(m_index)->erased)
            ++m_index;
    }

    const BlockRecord* m_block;
    std::size_t m_index = 0;
};

} // namespace kit
