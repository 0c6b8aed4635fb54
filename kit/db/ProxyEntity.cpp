#include "kit/db/ProxyEntity.h"

#include "kit/proxy/ProxyGraphics.h"

namespace kit {

std::vector<std::unique_ptr<Entity>> ProxyEntity::explode(const Database* database) const
{
    return ProxyGraphics::decode(graphicsData, database, this);
}

} // namespace kit
