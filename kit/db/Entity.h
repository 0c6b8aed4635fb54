#pragma once
// Properties every entity has. Layer and linetype are held by name, as the drawing stores them;
// the database resolves them (Database::layer, Database::linetype).
#include "kit/db/Color.h"
#include "kit/db/Object.h"
#include "kit/db/Point3.h"

namespace kit {

class Entity : public Object {
public:
    explicit Entity(QString typeName) : Object(std::move(typeName)) {}

    QString layer = QStringLiteral("0");
    QString linetype = QStringLiteral("ByLayer"); // "ByLayer", "ByBlock" or a linetype name
    Color color;
    int lineweight = kLineWeightByLayer;          // hundredths of a millimetre, or a LineWeight value
    double linetypeScale = 1.0;
    bool invisible = false;                       // visibility: true hides the entity
    bool inPaperSpace = false;                    // as DXF group 67 says; ownership decides the block

    bool isLinetypeByLayer() const { return linetype.compare(QLatin1String("ByLayer"), Qt::CaseInsensitive) == 0; }
    bool isLinetypeByBlock() const { return linetype.compare(QLatin1String("ByBlock"), Qt::CaseInsensitive) == 0; }
    void setVisibility(bool visible) { invisible = !visible; }
};

} // namespace kit
