#pragma once
#include "kit/db/Entity.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace kit {

class Database;

// ACAD_PROXY_ENTITY: an entity of an application the kit does not know, kept as its opaque data.
class ProxyEntity : public Entity {
public:
    ProxyEntity() : Entity(QStringLiteral("ACAD_PROXY_ENTITY")) {}
    int classId = 498;
    int applicationClassId = 0;
    QByteArray graphicsData;   // 310 chunks
    QByteArray entityData;     // 310 chunks after group 93

    // The entities its graphics draw (lines, polylines, circles, arcs, texts), starting with the
    // proxy's own layer, colour and linetype; the database gives the tables the graphics refer
    // to by index. Nothing when the proxy carries no graphics the kit can decode.
    std::vector<std::unique_ptr<Entity>> explode(const Database* database = nullptr) const;
};

} // namespace kit
