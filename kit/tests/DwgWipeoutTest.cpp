// Wipeouts read from a DWG file carry the same groups as their DXF twins.
#include "kit/db/Database.h"
#include "kit/db/UnknownEntity.h"
#include "kit/dwg/DwgReader.h"
#include "kit/dxf/DxfReader.h"
#include "platform/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Gives null both when the database has no such object and when the object's type is not WIPEOUT,
// so a caller needs just one check. The handle is hexadecimal text, as in "75A".
const kit::UnknownEntity* Wipeout(const kit::Database& db, const char* handle)
{
    auto* entity = db.objectAs<kit::UnknownEntity>(kit::Handle::fromString(QString::fromLatin1(handle)));
    return entity && entity->typeName() == QLatin1String("WIPEOUT") ? entity : nullptr;
}

TEST(DwgWipeoutTest, GroupsEqualThoseOfTheDxfTwin)
{
    QD_REQUIRE_SHARED_DATA();
    const QString folder = platform::testing::SharedDataDir() + QStringLiteral("/drawings/");
    kit::Error error;
    const auto dwg = kit::DwgReader::readFile(folder + QStringLiteral("example_2000.dwg"), &error);
    const auto dxf = kit::DxfReader::readFile(folder + QStringLiteral("example_2000.dxf"), &error);
    ASSERT_TRUE(dwg && dxf);
    for (const char* handle : {"258", "75A"}) {
        const kit::UnknownEntity* a = Wipeout(*dwg, handle);
        const kit::UnknownEntity* b = Wipeout(*dxf, handle);
        ASSERT_TRUE(a && b) << handle;
        // The DXF file also carries the entity's graphics before its own data.
        std::vector<kit::RawGroup> own(b->groups.begin(), b->groups.end());
        // Drops the leading groups up to the first one of code 100; later groups of that code
        // stay. Without a 100 the copy ends up empty and the size check fails, unless the DWG side
        // is empty too.
        while (!own.empty() && own.front().code != 100)
            own.erase(own.begin());
        // Must stop the test on a mismatch, because the loop below indexes both lists by the DWG's
        // length.
        ASSERT_EQ(a->groups.size(), own.size()) << handle;
        for (std::size_t i = 0; i < a->groups.size(); ++i) {
            EXPECT_EQ(a->groups[i].code, own[i].code) << handle << " group " << i;
            bool numeric = false;
            // Numbers are compared by value, since "1" and "1.0" are equal but differ as text. A
            // value such as "75A" does not parse and is compared as text.
            const double x = a->groups[i].value.toDouble(&numeric);
            if (numeric)
                EXPECT_NEAR(x, own[i].value.toDouble(), 1e-9) << handle << " code " << a->groups[i].code;
            else
                EXPECT_EQ(a->groups[i].value, own[i].value) << handle << " code " << a->groups[i].code;
        }
    }
}

} // namespace
