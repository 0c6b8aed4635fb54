#pragma once
#include "kit/db/Entity.h"

namespace kit {

// ACAD_TABLE: kept by its anonymous block (which shows it) and placement.
class Table : public Entity {
public:
    Table() : Entity(QStringLiteral("ACAD_TABLE")) {}
    QString blockName;
    Point3 position;
    Point3 direction{1, 0, 0};
    int rows = 0;
    int columns = 0;
};

} // namespace kit
