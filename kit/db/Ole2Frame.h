#pragma once
#include "kit/db/Entity.h"

#include <QByteArray>

namespace kit {

// OLE2FRAME: an embedded object placed by two corners.
class Ole2Frame : public Entity {
public:
    Ole2Frame() : Entity(QStringLiteral("OLE2FRAME")) {}
    int oleVersion = 2;
    QString sourceApplication;
    Point3 upperLeft;
    Point3 lowerRight;
    int objectType = 2;        // 1 link, 2 embedded, 3 static
    bool inPaperSpaceTile = false;
    QByteArray data;
};

} // namespace kit
