#pragma once
// The BLOCK record that opens a block's entities in the BLOCKS section; its values end up in the
// BlockRecord.
#include "kit/db/Entity.h"

namespace kit {

class DxfBlockBegin : public Entity {
public:
    DxfBlockBegin() : Entity(QStringLiteral("BLOCK")) {}
    QString name;
    // The name once more (group 3); old writers may put another name there (a dimension's
    // block "*D2" named "*D"): group 2 holds.
    QString repeatedName;
    int flags = 0;
    Point3 basePoint;
    QString xrefPath;
    QString description;
    bool unloaded = false;   // group 71: an external reference the user unloaded
};

} // namespace kit
