#pragma once
// Base of everything a drawing database holds: table records, dictionaries, layouts, entities.
// Objects the kit has no class for are kept as plain Objects with their DXF type name.
#include "kit/db/Handle.h"

#include <QString>

namespace kit {

class Object {
public:
    explicit Object(QString typeName) : m_typeName(std::move(typeName)) {}
    virtual ~Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;

    // The DXF name of the object's type ("LINE", "LAYER", "DICTIONARY", ...).
    const QString& typeName() const { return m_typeName; }

    // Set the handle before the object is added to a database; a null handle gets a fresh one.
    Handle handle;
    Handle ownerHandle;
    Handle extensionDictionary;
    bool erased = false;

private:
    QString m_typeName;
};

} // namespace kit
