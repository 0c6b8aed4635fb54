// Files before R13: what the reader makes of entity records of a type it does not know, of
// erased ones, and of R11 records whose check value does not match (the samples themselves are
// compared with their DXF twins in DwgDxfParityTest).
#include "kit/db/Entities.h"
#include "kit/dwg/DwgReader.h"
#include "platform/testing/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray OldSample(const char* name)
{
    QFile file(platform::testing::SharedDataDir() + QStringLiteral("/pending/old/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::uint32_t LE32(const QByteArray& d, qsizetype at)
{
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(d[at]))
        | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(d[at + 1])) << 8)
        | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(d[at + 2])) << 16)
        | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(d[at + 3])) << 24);
}

int CountOf(const kit::BlockRecord& block, const QString& type)
{
    int n = 0;
    for (const auto& entity : block.entities())
        n += entity->typeName() == type;
    return n;
}

TEST(DwgLegacy, EntityRecordsOfUnknownTypesErasedOnesAndWrongCheckValues)
{
    QD_REQUIRE_SHARED_DATA();
    struct Case {
        const char* what;
        const char* file;
        std::function<void(QByteArray&, qsizetype)> damage;   // given the first entity's offset
        const char* type;        // the first entity's type (a POINT) as read afterwards, or empty
        int points;              // POINTs left in model space
        const char* warning;     // what the one warning says, or empty
    };
    const Case cases[] = {
        {"intact", "r10_entities.dwg", [](QByteArray&, qsizetype) {}, "POINT", 1, ""},
        // Kept with its common data (layer, colour), without its own.
        {"unknown type", "r10_entities.dwg", [](QByteArray& d, qsizetype at) { d[at] = 60; }, "ENTITY60", 0,
         "has the unknown type 60"},
        // The top bit of the type marks an erased entity: it is not part of the drawing.
        {"erased", "r10_entities.dwg", [](QByteArray& d, qsizetype at) { d[at] = char(d[at] | 0x80); }, "", 0, ""},
        // From R11 each record ends with a check value: a wrong one is reported, the entity kept.
        {"check value", "r11_entities-2d.dwg", [](QByteArray& d, qsizetype at) {
             const qsizetype size = static_cast<std::uint8_t>(d[at + 2]) | (static_cast<std::uint8_t>(d[at + 3]) << 8);
             d[at + size - 1] = char(d[at + size - 1] ^ 0x5A);
         }, "POINT", 1, "wrong check value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray data = OldSample(c.file);
        ASSERT_FALSE(data.isEmpty());
        const qsizetype first = LE32(data, 0x14);
        ASSERT_EQ(2, data[first]);   // the first entity of both files is a POINT
        c.damage(data, first);
        kit::Error error;
        std::vector<kit::ReadWarning> warnings;
        const auto db = kit::DwgReader::readBytes(data, &error, &warnings);
        ASSERT_TRUE(db) << error.description.toStdString();
        if (*c.warning) {
            ASSERT_EQ(1u, warnings.size());
            EXPECT_TRUE(warnings[0].message.contains(QLatin1String(c.warning))) << warnings[0].message.toStdString();
        } else {
            EXPECT_TRUE(warnings.empty()) << warnings.front().message.toStdString();
        }
        const kit::BlockRecord& model = *db->modelSpace();
        EXPECT_EQ(c.points, CountOf(model, QStringLiteral("POINT")));
        if (*c.type) {
            ASSERT_GT(model.entityCount(), 0u);
            EXPECT_EQ(QLatin1String(c.type), model.entityAt(0)->typeName());
            EXPECT_EQ(QStringLiteral("0"), model.entityAt(0)->layer);
        } else {
            EXPECT_NE(QStringLiteral("POINT"), model.entityAt(0)->typeName());
        }
        // The rest of the drawing is there.
        const auto intact = kit::DwgReader::readBytes(OldSample(c.file), nullptr);
        ASSERT_TRUE(intact);
        EXPECT_EQ(intact->modelSpace()->entityCount() - (*c.type ? 0 : 1), model.entityCount());
        EXPECT_EQ(1, CountOf(model, QStringLiteral("DIMENSION")));
    }
}

} // namespace
