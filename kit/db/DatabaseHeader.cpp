#include "kit/db/DatabaseHeader.h"

#include <iterator>

namespace kit {

namespace {
struct VersionRelease {
    const char* name;
    int release;
};
constexpr VersionRelease kReleases[] = {
    {"AC1.50", 2}, {"AC2.10", 2}, {"AC1001", 2}, {"AC1002", 2}, {"AC1003", 2}, {"AC1004", 9},
    {"AC1006", 10}, {"AC1009", 12}, {"AC1012", 13}, {"AC1014", 14}, {"AC1015", 2000},
    {"AC1018", 2004}, {"AC1021", 2007}, {"AC1024", 2010}, {"AC1027", 2013}, {"AC1032", 2018},
};
} // namespace

int DatabaseHeader::release() const
{
    for (const VersionRelease& v : kReleases)
        if (version == QLatin1String(v.name))
            return v.release;
    return 0;
}

} // namespace kit
