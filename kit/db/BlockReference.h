#pragma once
#include "kit/db/Attribute.h"
#include "kit/db/Entity.h"

#include <memory>
#include <vector>

namespace kit {

// INSERT: a reference to a named block with its own attributes. A reference with more than one
// row or column is an MInsertBlock.
class BlockReference : public Entity {
public:
    BlockReference() : Entity(QStringLiteral("INSERT")) {}

    QString blockName;
    Point3 position;               // in the entity's coordinate system
    Point3 scale{1, 1, 1};
    double rotation = 0.0;         // radians
    Point3 normal{0, 0, 1};
    std::vector<std::unique_ptr<Attribute>> attributes;
    Handle seqendHandle;

    Attribute* appendAttribute(std::unique_ptr<Attribute> attribute)
    {
        attributes.push_back(std::move(attribute));
        return attributes.back().get();
    }
};

} // namespace kit
