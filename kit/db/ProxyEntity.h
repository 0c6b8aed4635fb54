#pragma once
#include "kit/db/Entity.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace kit {

// ACAD_PROXY_ENTITY: an entity of an application the kit does not know, kept as its opaque data.
class ProxyEntity : public Entity {
public:
    ProxyEntity() : Entity(QStringLiteral("ACAD_PROXY_ENTITY")) {}
    int classId = 498;
    int applicationClassId = 0;
    QByteArray graphicsData;   // 310 chunks
    QByteArray entityData;     // 310 chunks after group 93

    // The entities the proxy stands for. The kit keeps proxy graphics opaque for now, so a proxy
    // explodes into nothing and callers go on as for a failed explosion.
    std::vector<std::unique_ptr<Entity>> explode() const { return {}; }
};

} // namespace kit
