#pragma once
// The BLOCK record that opens a block's entities in the BLOCKS section; its values end up in the
// BlockRecord.
#include "kit/db/Entity.h"

namespace kit {

class DxfBlockBegin : public Entity {
public:
    DxfBlockBegin() : Entity(QStringLiteral("BLOCK")) {}
    QString name;
    int flags = 0;
    Point3 basePoint;
    QString xrefPath;
    QString description;
};

} // namespace kit
