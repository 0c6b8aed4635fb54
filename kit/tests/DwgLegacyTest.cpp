// Files before R13: what the reader makes of entity records of a type it does not know, of
// erased ones, and of R11 records whose check value does not match; the R1.4 sample against the
// entity listing of its time (the other samples are compared with their DXF twins in
// DwgDxfParityTest).
#include "kit/db/Entities.h"
#include "kit/dwg/DwgReader.h"
#include "kit/tests/DwgSampleSupport.h"
#include "platform/testing/TestSupport.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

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

// A record of the R1.4 listing: "TYPE,1", then its numbers (separated by commas) and texts.
struct ListedRecord {
    QString type;
    std::vector<double> numbers;
    QStringList texts;
};

std::vector<ListedRecord> ReadListing(const QString& relative)
{
    std::vector<ListedRecord> records;
    QFile file(platform::testing::SharedDataDir() + QStringLiteral("/drawings/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return records;
    static const QRegularExpression head(QStringLiteral("^([A-Z]+),1$"));
    for (const QString& raw : QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (const auto match = head.match(line); match.hasMatch()) {
            records.push_back({match.captured(1), {}, {}});
            continue;
        }
        if (records.empty() || line.isEmpty())
            continue;
        bool numbers = true;
        std::vector<double> values;
        for (const QString& part : line.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            values.push_back(part.toDouble(&ok));
            numbers = numbers && ok;
        }
        if (numbers)
            records.back().numbers.insert(records.back().numbers.end(), values.begin(), values.end());
        else
            records.back().texts << line;
    }
    return records;
}

double Degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// The values of an entity in the order the listing gives them; types kept without a class of
// the kit list none.
std::pair<std::vector<double>, QStringList> ListedValues(const kit::Entity& e)
{
    if (const auto* line = dynamic_cast<const kit::Line*>(&e))
        return {{line->start.x, line->start.y, line->end.x, line->end.y}, {}};
    if (const auto* point = dynamic_cast<const kit::Point*>(&e))
        return {{point->position.x, point->position.y}, {}};
    if (const auto* arc = dynamic_cast<const kit::Arc*>(&e))
        return {{arc->center.x, arc->center.y, arc->radius, Degrees(arc->startAngle), Degrees(arc->endAngle)}, {}};
    if (const auto* circle = dynamic_cast<const kit::Circle*>(&e))
        return {{circle->center.x, circle->center.y, circle->radius}, {}};
    if (const auto* text = dynamic_cast<const kit::Text*>(&e))
        return {{text->position.x, text->position.y, text->height, Degrees(text->rotation)}, {text->text}};
    if (const auto* solid = dynamic_cast<const kit::Solid*>(&e)) {
        std::vector<double> corners;
        for (const kit::Point3& corner : solid->corners)
            corners.insert(corners.end(), {corner.x, corner.y});
        return {corners, {}};
    }
    if (const auto* insert = dynamic_cast<const kit::BlockReference*>(&e))
        return {{insert->position.x, insert->position.y, insert->scale.x, insert->scale.y, Degrees(insert->rotation)},
                {insert->blockName}};
    if (const auto* unknown = dynamic_cast<const kit::UnknownEntity*>(&e)) {
        std::vector<double> numbers;   // the groups a DXF file would give it (ENDREP's)
        for (const kit::RawGroup& group : unknown->groups)
            numbers.push_back(group.value.toDouble());
        return {numbers, {}};
    }
    return {};
}

TEST(DwgLegacy, TheFirstReleaseReadsTheEntitiesOfItsListing)
{
    QD_REQUIRE_SHARED_DATA();
    const QString dwg = dwgtest::BroughtInSample(QStringLiteral("old/r1.4_entities.dwg"));
    const std::vector<ListedRecord> listing = ReadListing(dwg.chopped(4) + QStringLiteral(".dxf"));
    ASSERT_FALSE(listing.empty());
    kit::Error error;
    std::vector<kit::ReadWarning> warnings;
    const std::vector<std::uint8_t> bytes = dwgtest::ReadSample(dwg);
    const auto db = kit::DwgReader::readBytes(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<qsizetype>(bytes.size())), &error, &warnings);
    ASSERT_TRUE(db) << error.description.toStdString();
    EXPECT_TRUE(warnings.empty()) << warnings.front().message.toStdString();
    EXPECT_EQ(QStringLiteral("AC1.40"), db->header.version);

    // The header's extents and limits list x from and to, then y; the layer is the current one.
    const kit::DatabaseHeader& h = db->header;
    const std::map<QString, std::vector<double>> header = {
        {QStringLiteral("EXTENTS"), {h.extentsMin.x, h.extentsMax.x, h.extentsMin.y, h.extentsMax.y}},
        {QStringLiteral("LIMITS"), {h.limitsMin.x, h.limitsMax.x, h.limitsMin.y, h.limitsMax.y}},
        {QStringLiteral("BASE"), {h.insertionBase.x, h.insertionBase.y}},
        {QStringLiteral("TXTSIZE"), {h.textSize}},
        {QStringLiteral("LAYER"), {h.currentLayer.toDouble()}},
    };
    // The entities in the listing's order: a BLOCK's up to its ENDBLK belong to that block.
    std::map<QString, std::size_t> taken;
    QString owner = db->modelSpace()->name;
    int entities = 0;
    for (const ListedRecord& record : listing) {
        SCOPED_TRACE(record.type.toStdString());
        if (const auto value = header.find(record.type); value != header.end()) {
            ASSERT_GE(record.numbers.size(), value->second.size());
            for (std::size_t i = 0; i < value->second.size(); ++i)
                EXPECT_NEAR(record.numbers[i], value->second[i], 1e-5) << i;
            continue;
        }
        if (record.type == QLatin1String("BLOCK") || record.type == QLatin1String("ENDBLK")) {
            owner = record.type == QLatin1String("BLOCK") ? record.texts.value(0) : db->modelSpace()->name;
            const kit::BlockRecord* block = db->block(owner);
            ASSERT_TRUE(block) << owner.toStdString();
            if (record.type == QLatin1String("BLOCK")) {
                EXPECT_DOUBLE_EQ(record.numbers.at(0), block->basePoint.x);
                EXPECT_DOUBLE_EQ(record.numbers.at(1), block->basePoint.y);
            }
            continue;
        }
        // Settings the database keeps no place for.
        static const QStringList kSettings = {QStringLiteral("DWGVIEW"), QStringLiteral("MODERES"),
                                              QStringLiteral("MODEGRID"), QStringLiteral("MODEORTHO"),
                                              QStringLiteral("MODEFILL"), QStringLiteral("TRACEWID"),
                                              QStringLiteral("LAYERC")};
        if (kSettings.contains(record.type))
            continue;
        ++entities;
        const kit::BlockRecord* block = db->block(owner);
        ASSERT_TRUE(block);
        const std::size_t at = taken[owner]++;
        ASSERT_LT(at, block->entityCount());
        const kit::Entity& entity = *block->entityAt(at);
        EXPECT_EQ(record.type, entity.typeName());
        EXPECT_EQ(QStringLiteral("1"), entity.layer);
        const auto [numbers, texts] = ListedValues(entity);
        // The listing may add values of its own after them.
        ASSERT_LE(numbers.size(), record.numbers.size());
        for (std::size_t i = 0; i < numbers.size(); ++i)
            EXPECT_NEAR(record.numbers[i], numbers[i], 1e-5) << i;
        for (int i = 0; i < texts.size(); ++i)
            EXPECT_EQ(record.texts.value(i), texts[i]);
    }
    EXPECT_EQ(14, entities);
    std::size_t inBlocks = 0;
    for (const auto& block : db->blocks.records())
        inBlocks += block->entityCount();
    EXPECT_EQ(14u, inBlocks);   // and no more: the erased line is not among them
    // Its layer has the colour of the header's list; texts the style later releases name so.
    ASSERT_TRUE(db->layer(QStringLiteral("1")));
    EXPECT_EQ(15, db->layer(QStringLiteral("1"))->color.index);
    EXPECT_TRUE(db->textStyle(QStringLiteral("STANDARD")));
}

TEST(DwgLegacy, TheFirstReleaseKeepsWhatLiesBeforeDamage)
{
    QD_REQUIRE_SHARED_DATA();
    const std::vector<std::uint8_t> bytes = dwgtest::ReadSample(dwgtest::BroughtInSample(QStringLiteral("old/r1.4_entities.dwg")));
    ASSERT_FALSE(bytes.empty());
    const QByteArray intact(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    // The entities begin at 0x202 with the POINT (type 2, then its layer and two reals), the LINE
    // (type 1) follows at 0x216.
    constexpr qsizetype kLine = 0x216;
    ASSERT_EQ(1, intact[kLine]);
    const struct {
        const char* what;
        QByteArray data;
        int entities;          // in model space
        const char* warning;   // of the one warning
    } cases[] = {
        // An unknown type has no known size: nothing after it can be read.
        {"unknown type", QByteArray(intact).replace(kLine, 1, "\x3F"), 1, "has the unknown type 63"},
        // An erased entity keeps its place with its type negated.
        {"erased", QByteArray(intact).replace(kLine, 2, QByteArray("\xFF\xFF", 2)), 12, ""},
        {"cut inside the line", intact.left(kLine + 12), 1, "ends before its drawing does"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<kit::ReadWarning> warnings;
        const auto db = kit::DwgReader::readBytes(c.data, nullptr, &warnings);
        ASSERT_TRUE(db);
        EXPECT_EQ(std::size_t(c.entities), db->modelSpace()->entityCount());
        EXPECT_EQ(QStringLiteral("POINT"), db->modelSpace()->entityAt(0)->typeName());
        if (*c.warning) {
            ASSERT_FALSE(warnings.empty());
            EXPECT_TRUE(warnings.front().message.contains(QLatin1String(c.warning))) << warnings.front().message.toStdString();
        } else {
            EXPECT_TRUE(warnings.empty()) << warnings.front().message.toStdString();
        }
    }
}

} // namespace
