#pragma once
#include "kit/db/Entity.h"
#include "kit/db/RawGroup.h"

#include <vector>

namespace kit {

// An entity of a type the kit has no class for, kept with its type name and its own groups.
class UnknownEntity : public Entity {
public:
    explicit UnknownEntity(QString typeName) : Entity(std::move(typeName)) {}
    std::vector<RawGroup> groups; // after the common entity values, in file order
};

} // namespace kit
