#pragma once
#include "kit/db/Object.h"
#include "kit/db/RawGroup.h"

#include <vector>

namespace kit {

// A non-graphical object of a type the kit has no class for, kept with its own groups.
class UnknownObject : public Object {
public:
    explicit UnknownObject(QString typeName) : Object(std::move(typeName)) {}
    std::vector<RawGroup> groups; // after handle and owner, in file order
};

} // namespace kit
