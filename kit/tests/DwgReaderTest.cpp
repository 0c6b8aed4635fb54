// The DWG reader filling the drawing database: the example drawings against the DXF files saved
// beside them, the small drawings against the authoring program's dumps, bad input.
#include "kit/db/Entities.h"
#include "kit/dwg/DwgCrc.h"
#include "kit/dwg/DwgFile.h"
#include "kit/dwg/DwgReader.h"
#include "kit/render/CurveSampler.h"
#include "kit/tests/DwgSampleSupport.h"
#include "kit/thumbnail/Thumbnail.h"
#include "platform/testing/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Reads whole drawings into a kit::Database through kit::DwgReader and compares the result with
// independent references, then edits bits of intact drawings to see how damage is reported.
// Reference data comes from small text parsers written here, so a mistake in the kit's own readers
// cannot hide itself. The damage tests parse the intact bytes with DwgFile to find a record's
// offset by its handle, edit a copy in place without changing its length, renew check values where
// the edit must pass them, and then read. Entity pointers are borrowed from the database, so it
// has to outlive every lookup built on it.
QString Sample(const QString& relative)
{
    return platform::testing::SharedDataDir() + QStringLiteral("/drawings/") + relative;
}

// One entity as a DXF file states it: its type, handle, layer and first value of each group.
struct DxfEntity {
    QString type;
    QString handle;
    QString layer;
    std::map<int, QString> values;
    // A group the file does not state gives 0.0, and so does text that is not a number, so callers
    // that must tell a stated zero from an absent group look in `values` first, as the twin
    // comparison does.
    double number(int code) const
    {
        auto it = values.find(code);
        return it == values.end() ? 0.0 : it->second.toDouble();
    }
};

// The entities of a DXF file's BLOCKS and ENTITIES sections, read as plain group pairs, so that
// the check does not rest on the kit's own DXF reader.
std::vector<DxfEntity> ReadDxfEntities(const QString& path)
{
    std::vector<DxfEntity> result;
    QFile file(path);
    // A file that cannot be opened gives an empty list, not an error. The caller has to check the
    // size, or its comparison loop would pass without comparing anything.
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QList<QByteArray> lines = file.readAll().split('\n');
    QString section;
    bool inEntity = false;
    // A DXF file alternates a group code line with a value line, so the loop steps by two and `i +
    // 1` guards a lone last line. Splitting at the newline leaves a carriage return on each line
    // of a Windows file, which trimmed() takes off.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        const int code = lines[i].trimmed().toInt();
        const QString value = QString::fromLatin1(lines[i + 1]).trimmed();
        // Group 0 starts a new object and so ends the entity before it. Clearing `inEntity` first
        // keeps the groups of a BLOCK or ENDBLK from being added to the last real entity.
        if (code == 0) {
            inEntity = false;
            if (value == QLatin1String("SECTION") || value == QLatin1String("ENDSEC"))
                section.clear();
            // These names frame blocks, sections and the file and are not entities themselves.
            // SEQEND and VERTEX are not among them, so they do enter the list and the caller has
            // to pass over them.
            const bool ends = value == QLatin1String("BLOCK") || value == QLatin1String("ENDBLK")
                || value == QLatin1String("SECTION") || value == QLatin1String("ENDSEC") || value == QLatin1String("EOF");
            if ((section == QLatin1String("BLOCKS") || section == QLatin1String("ENTITIES")) && !ends) {
                result.push_back({value, {}, {}, {}});
                inEntity = true;
            }
            continue;
        }
        // The section's name is the group 2 right after "0 / SECTION". With the lines "0",
        // "SECTION", "2", "ENTITIES" the name pair is at i = 2 and lines[1] is "SECTION", so
        // `section` becomes "ENTITIES". A group 2 elsewhere, such as a block name, fails this test
        // and is kept as an ordinary value.
        if (code == 2 && section.isEmpty() && i >= 2 && lines[i - 1].trimmed() == "SECTION") {
            section = value;
            continue;
        }
        if (!inEntity)
            continue;
        // The reference holds for this pass of the loop alone, since a later push_back may move
        // the vector's storage.
        DxfEntity& e = result.back();
        if (code == 5)
            e.handle = value;
        else if (code == 8 && e.layer.isEmpty())
            e.layer = value;
        else
            e.values.emplace(code, value);
    }
    return result;
}

// The tolerance is relative above 1 and absolute below it: an expected 5000 may be off by 5e-6, an
// expected 0.001 by 1e-9. Without the lower bound of 1.0 an expected zero would demand an exact
// zero.
bool Near(double expected, double actual)
{
    return std::fabs(expected - actual) <= 1e-9 * std::max(1.0, std::fabs(expected));
}

// Maps handle text to entities in all blocks, not just model space. Attributes hang on their block
// reference and vertices on their polyline, so both are added by hand, a vertex handle leading to
// the polyline that owns it. The map stores plain pointers into `db`, and the database has to stay
// alive while it is used.
void CollectEntities(const kit::Database& db, QHash<QString, const kit::Entity*>& byHandle)
{
    for (const auto& block : db.blocks.records())
        for (const auto& entity : block->entities()) {
            byHandle.insert(entity->handle.toString(), entity.get());
            if (auto* reference = dynamic_cast<const kit::BlockReference*>(entity.get()))
                for (const auto& attribute : reference->attributes)
                    byHandle.insert(attribute->handle.toString(), attribute.get());
            if (auto* polyline = dynamic_cast<const kit::Polyline*>(entity.get()))
                for (const auto& vertex : polyline->vertices)
                    byHandle.insert(vertex.handle.toString(), entity.get());
        }
}

// Key values of one entity type: the DXF group code and the database's value.
struct KeyField {
    // The DXF type name. Several rows may share a type, and a row is applied to an entity when
    // this name equals the type that both the DXF file and the database give.
    const char* type;
    int code;
    // A plain function pointer, which the lambdas of the table convert to because they capture
    // nothing. It expects an entity of the row's type.
    double (*value)(const kit::Entity&);
};

// A cast to a reference throws std::bad_cast on the wrong class, where a pointer cast would give
// null. A type mix-up therefore fails the test instead of reading through a null pointer.
template <class T>
const T& As(const kit::Entity& e) { return dynamic_cast<const T&>(e); }

// Each row pairs a DXF group with the field it must equal. ATTRIB and ATTDEF are read through
// kit::Text and 3DFACE through kit::Solid, the base or shared class that holds the field. DXF
// states an INSERT's rotation in degrees and the database keeps radians, so that row converts: pi
// / 2 becomes 90. Counts such as groups 90 and 91 are turned into double to fit the common
// signature.
const KeyField kKeyFields[] = {
    {"LINE", 10, [](const kit::Entity& e) { return As<kit::Line>(e).start.x; }},
    {"LINE", 20, [](const kit::Entity& e) { return As<kit::Line>(e).start.y; }},
    {"LINE", 11, [](const kit::Entity& e) { return As<kit::Line>(e).end.x; }},
    {"LINE", 21, [](const kit::Entity& e) { return As<kit::Line>(e).end.y; }},
    {"LINE", 31, [](const kit::Entity& e) { return As<kit::Line>(e).end.z; }},
    {"CIRCLE", 10, [](const kit::Entity& e) { return As<kit::Circle>(e).center.x; }},
    {"CIRCLE", 40, [](const kit::Entity& e) { return As<kit::Circle>(e).radius; }},
    {"ARC", 20, [](const kit::Entity& e) { return As<kit::Arc>(e).center.y; }},
    {"ARC", 40, [](const kit::Entity& e) { return As<kit::Arc>(e).radius; }},
    {"POINT", 10, [](const kit::Entity& e) { return As<kit::Point>(e).position.x; }},
    {"POINT", 20, [](const kit::Entity& e) { return As<kit::Point>(e).position.y; }},
    {"TEXT", 10, [](const kit::Entity& e) { return As<kit::Text>(e).position.x; }},
    {"TEXT", 40, [](const kit::Entity& e) { return As<kit::Text>(e).height; }},
    {"TEXT", 11, [](const kit::Entity& e) { return As<kit::Text>(e).alignmentPoint.x; }},
    {"ATTRIB", 20, [](const kit::Entity& e) { return As<kit::Text>(e).position.y; }},
    {"ATTDEF", 40, [](const kit::Entity& e) { return As<kit::Text>(e).height; }},
    {"MTEXT", 10, [](const kit::Entity& e) { return As<kit::MText>(e).location.x; }},
    {"MTEXT", 40, [](const kit::Entity& e) { return As<kit::MText>(e).height; }},
    {"MTEXT", 41, [](const kit::Entity& e) { return As<kit::MText>(e).width; }},
    {"INSERT", 10, [](const kit::Entity& e) { return As<kit::BlockReference>(e).position.x; }},
    {"INSERT", 41, [](const kit::Entity& e) { return As<kit::BlockReference>(e).scale.x; }},
    {"INSERT", 50, [](const kit::Entity& e) { return As<kit::BlockReference>(e).rotation * 180.0 / M_PI; }},
    {"ELLIPSE", 11, [](const kit::Entity& e) { return As<kit::Ellipse>(e).majorAxis.x; }},
    {"ELLIPSE", 40, [](const kit::Entity& e) { return As<kit::Ellipse>(e).ratio; }},
    {"LWPOLYLINE", 10, [](const kit::Entity& e) { return As<kit::LwPolyline>(e).vertices.at(0).x; }},
    {"LWPOLYLINE", 90, [](const kit::Entity& e) { return double(As<kit::LwPolyline>(e).vertices.size()); }},
    {"SOLID", 12, [](const kit::Entity& e) { return As<kit::Solid>(e).corners[2].x; }},
    {"3DFACE", 32, [](const kit::Entity& e) { return As<kit::Solid>(e).corners[2].z; }},
    {"SPLINE", 71, [](const kit::Entity& e) { return double(As<kit::Spline>(e).degree); }},
    {"DIMENSION", 13, [](const kit::Entity& e) { return As<kit::Dimension>(e).defPoint2.x; }},
    {"DIMENSION", 11, [](const kit::Entity& e) { return As<kit::Dimension>(e).textMidpoint.x; }},
    {"VIEWPORT", 40, [](const kit::Entity& e) { return As<kit::Viewport>(e).width; }},
    {"HATCH", 91, [](const kit::Entity& e) { return double(As<kit::Hatch>(e).loops.size()); }},
};

// Matches entities by handle, so the order in either file does not matter. Entities missing from
// the database are counted and compared with an exact number, and differing types are allowed up
// to a small limit, while layers and key values must agree for the ones whose types match.
TEST(DwgReader, ExamplesHoldTheEntitiesOfTheirDxfTwins)
{
    QD_REQUIRE_SHARED_DATA();
    struct Case {
        const char* name;
        int extraInDxf;   // entities the saving program made up for the DXF file
    };
    // The R14 twin was written by a later program that drew a few newer entities (an arc
    // dimension, a multileader) as new plain entities under new handles.
    for (const Case& c : {Case{"example_2000", 0}, Case{"example_r14", 11}}) {
        const char* name = c.name;
        SCOPED_TRACE(name);
        kit::Error error;
        std::vector<kit::ReadWarning> warnings;
        auto db = kit::DwgReader::readFile(Sample(QLatin1String(name) + QStringLiteral(".dwg")), &error, &warnings);
        ASSERT_TRUE(db) << error.description.toStdString();
        EXPECT_TRUE(error.isOk());
        // A sound drawing has to read without any warning, so each one becomes a failure of its
        // own, with its handle and message in the output.
        for (const auto& w : warnings)
            ADD_FAILURE() << w.handle.toString().toStdString() << ": " << w.message.toStdString();
        QHash<QString, const kit::Entity*> byHandle;
        CollectEntities(*db, byHandle);

        const std::vector<DxfEntity> dxf = ReadDxfEntities(Sample(QLatin1String(name) + QStringLiteral(".dxf")));
        // Guards the loop below: a twin that is absent or not understood gives an empty list, and
        // then nothing would be compared.
        ASSERT_GT(dxf.size(), 100u);
        int compared = 0;
        int missing = 0;
        int sameType = 0;
        for (const DxfEntity& e : dxf) {
            // SEQEND closes a run of attributes or vertices and has no counterpart in the map. A
            // VERTEX handle leads to its polyline, whose type and values are not those of the
            // vertex.
            if (e.type == QLatin1String("SEQEND") || e.type == QLatin1String("VERTEX"))
                continue;
            SCOPED_TRACE((e.type + QLatin1Char(' ') + e.handle).toStdString());
            const kit::Entity* entity = byHandle.value(e.handle);
            if (!entity) {
                ++missing;
                continue;
            }
            ++compared;
            // A differing type is no failure here. It shows up as the gap between `compared` and
            // `sameType`, which may be four at most. Going on to the key values would make As<>
            // throw, because the object is of another class.
            if (entity->typeName() != e.type)
                continue;
            ++sameType;
            EXPECT_EQ(e.layer, entity->layer);
            for (const KeyField& key : kKeyFields) {
                // DXF writers leave out groups that hold their default value. An absent group says
                // nothing about the field, and number() would turn it into a misleading zero, so
                // the row is skipped.
                if (e.type != QLatin1String(key.type) || !e.values.count(key.code))
                    continue;
                EXPECT_TRUE(Near(e.number(key.code), key.value(*entity)))
                    << "group " << key.code << ": " << e.number(key.code) << " vs " << key.value(*entity);
            }
            if (e.type == QLatin1String("TEXT") || e.type == QLatin1String("ATTRIB")) {
                EXPECT_EQ(e.values.at(1), dynamic_cast<const kit::Text&>(*entity).text);
            }
            if (e.type == QLatin1String("INSERT")) {
                // Block names do not distinguish upper and lower case, so both sides are raised to
                // upper case and a mere difference in spelling does not count.
                EXPECT_EQ(e.values.at(2).toUpper(), dynamic_cast<const kit::BlockReference&>(*entity).blockName.toUpper());
            }
        }
        // Every entity of the DXF twin is found under its handle, nearly all with their type
        // (the R14 twin has proxies and blocks for entities that R14 has no type for).
        EXPECT_EQ(c.extraInDxf, missing);
        EXPECT_GT(compared, 200);
        EXPECT_GE(sameType, compared - 4);
    }
}

// A broad sweep over the sample folders and the named extra samples. It asks little of each
// drawing: no warnings, at least one layout, a model space and at least one entity somewhere. It
// catches a version or object kind that the detailed tests do not touch.
TEST(DwgReader, ReadsEverySampleDrawingWithoutWarnings)
{
    QD_REQUIRE_SHARED_DATA();
    QStringList files;
    for (const char* folder : {"/drawings", "/pending"}) {
        QDirIterator it(platform::testing::SharedDataDir() + QLatin1String(folder), {QStringLiteral("*.dwg")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    for (const char* name : dwgtest::kBroughtInSamples)
        files << Sample(dwgtest::BroughtInSample(QLatin1String(name)));
    // A sample can be found by the folder walk and be named in the list as well. Equal paths are
    // merged so that it is read and reported once.
    files.removeDuplicates();
    // Without this an empty or misplaced data folder would let the test pass with no drawing read.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        kit::Error error;
        std::vector<kit::ReadWarning> warnings;
        const auto db = kit::DwgReader::readFile(file, &error, &warnings);
        ASSERT_TRUE(db) << error.description.toStdString();
        for (const auto& w : warnings)
            ADD_FAILURE() << w.handle.toString().toStdString() << ": " << w.message.toStdString();
        EXPECT_FALSE(db->layouts().empty());
        ASSERT_NE(db->modelSpace(), nullptr);
        // Entities are summed over all blocks, so a drawing whose content sits in paper space or
        // in a block definition passes with an empty model space.
        std::size_t entities = 0;
        for (const auto& block : db->blocks.records())
            entities += block->entityCount();
        EXPECT_GT(entities, 0u);
    }
}

// Pins down exact values of one known drawing: header, layer flags, block sizes, layouts,
// dictionaries and preview. The numbers belong to that sample file, so replacing the sample means
// replacing them too.
TEST(DwgReader, TablesAndLayoutsOfTheExample)
{
    QD_REQUIRE_SHARED_DATA();
    kit::Error error;
    auto db = kit::DwgReader::readFile(Sample(QStringLiteral("example_2000.dwg")), &error);
    ASSERT_TRUE(db) << error.description.toStdString();
    EXPECT_EQ(QStringLiteral("AC1015"), db->header.version);
    EXPECT_EQ(QStringLiteral("ANSI_1252"), db->header.codePage);
    EXPECT_EQ(5u, db->layers.size());
    const kit::LayerRecord* lights = db->layer(QStringLiteral("ADSK_SYSTEM_LIGHTS"));
    ASSERT_TRUE(lights);
    EXPECT_TRUE(lights->isFrozen());
    EXPECT_TRUE(lights->isLocked());
    EXPECT_EQ(2, db->layer(QStringLiteral("Tavolo 2"))->color.index);
    EXPECT_FALSE(db->layer(QStringLiteral("Defpoints"))->plottable);
    EXPECT_TRUE(db->linetype(QStringLiteral("Continuous")));
    EXPECT_TRUE(db->textStyle(QStringLiteral("Standard")));
    ASSERT_TRUE(db->modelSpace());
    EXPECT_EQ(kit::Handle(0x1F), db->modelSpace()->handle);
    EXPECT_TRUE(db->block(QStringLiteral("*Paper_Space0")));
    EXPECT_EQ(13u, db->block(QStringLiteral("CIRKLO_PUNKTOJ"))->entityCount());
    const auto layouts = db->layouts();
    ASSERT_EQ(3u, layouts.size());
    // A layout and its block each say for themselves whether they are the model one. Comparing the
    // two answers catches a layout linked to the wrong block, which a mere count of three would
    // let through.
    for (const kit::Layout* layout : layouts) {
        const kit::BlockRecord* block = db->blockOfLayout(*layout);
        ASSERT_TRUE(block) << layout->layoutName.toStdString();
        EXPECT_EQ(layout->isModelLayout(), block->isModelSpace());
    }
    EXPECT_TRUE(db->namedObjects());
    EXPECT_TRUE(db->plotSettingsDictionary());
    // The preview: a bitmap info header (40 bytes) and its pixels, as stored.
    ASSERT_GT(db->thumbnail.size(), 40);
    // The bitmap header begins with its own size as a little-endian number, so 40 is the value of
    // its lowest byte. The cast to unsigned char matters for bytes above 127, since plain char may
    // be signed.
    EXPECT_EQ(40, static_cast<unsigned char>(db->thumbnail[0]));
    EXPECT_EQ(1, static_cast<unsigned char>(db->thumbnail[12]));   // one colour plane
}

// The authoring program's dump beside each small drawing: "Name = value" lines.
std::map<QString, QString> ReadDump(const QString& path)
{
    // A dump that cannot be opened gives an empty map, which the caller asserts against. If a
    // property occurs twice, the later line replaces the earlier one.
    std::map<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    // Group 1 is the property name and group 3 the value. The optional read-only mark in between
    // is group 2, which is why the value is not captured(2). From ";   Radius = 2.5" come "Radius"
    // and "2.5", and lines of any other shape are passed over.
    static const QRegularExpression line(QStringLiteral("^;\\s+(\\w+)( \\(RO\\))? = (.*)$"));
    for (const QString& text : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const auto match = line.match(text.trimmed());
        if (match.hasMatch())
            values[match.captured(1)] = match.captured(3).trimmed();
    }
    return values;
}

// Turns a dumped scalar or point list into numbers. Brackets go, and so does the "..." that marks
// a list cut short: "(1.5 2.0 ...)" becomes 1.5 and 2.0. A word that is not a number would come
// out as 0.0.
std::vector<double> NumbersOf(QString text)
{
    std::vector<double> numbers;
    text.remove(QLatin1Char('(')).remove(QLatin1Char(')')).remove(QStringLiteral("..."));
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        numbers.push_back(part.toDouble());
    return numbers;
}

// Flattens a point in the order the dump prints it, so that points and single values go through
// the same list comparison.
std::vector<double> XYZ(const kit::Point3& p) { return {p.x, p.y, p.z}; }

// One property of the dump and how to get the same numbers from the entity. The result is a list
// even for a scalar, which keeps one comparison loop for radii, points and vertex lists alike.
struct DumpCheck {
    const char* property;
    std::function<std::vector<double>(const kit::Entity&)> numbers;
};

// One small drawing, the type its notable entity must have and the properties to compare. `file`
// names both the .dwg and the .txt beside it. An empty `checks` still has the type, layer and
// owner compared.
struct NotableCase {
    const char* file;
    const char* type;
    std::vector<DumpCheck> checks;
};

// The dump names its entity by handle, and that handle picks the object to compare from the
// database. This also tests the lookup by handle, the layer name and the owner link for each type
// in the table.
TEST(DwgReader, NotableEntitiesOfTheSmallDrawingsMatchTheirDumps)
{
    QD_REQUIRE_SHARED_DATA();
    // Vertices are flattened to x, y, x, y without a z, the way the dump lists the coordinates of
    // a lightweight polyline. A z per vertex would shift every number after the first pair.
    auto lw = [](const kit::Entity& e) {
        std::vector<double> out;
        for (const auto& v : As<kit::LwPolyline>(e).vertices)
            out.insert(out.end(), {v.x, v.y});
        return out;
    };
    // The numbers have to take the dump's form. A closed polyline is printed as -1 and an open one
    // as 0, so the `Closed` rows return those values and not 1. The attachment and the degree are
    // whole numbers turned into double for the same list type.
    const std::vector<NotableCase> cases = {
        {"Line", "LINE", {{"StartPoint", [](const kit::Entity& e) { return XYZ(As<kit::Line>(e).start); }},
                          {"EndPoint", [](const kit::Entity& e) { return XYZ(As<kit::Line>(e).end); }}}},
        {"Arc", "ARC", {{"Center", [](const kit::Entity& e) { return XYZ(As<kit::Arc>(e).center); }},
                        {"Radius", [](const kit::Entity& e) { return std::vector{As<kit::Arc>(e).radius}; }},
                        {"StartAngle", [](const kit::Entity& e) { return std::vector{As<kit::Arc>(e).startAngle}; }},
                        {"EndAngle", [](const kit::Entity& e) { return std::vector{As<kit::Arc>(e).endAngle}; }}}},
        {"circle", "CIRCLE", {{"Center", [](const kit::Entity& e) { return XYZ(As<kit::Circle>(e).center); }},
                              {"Radius", [](const kit::Entity& e) { return std::vector{As<kit::Circle>(e).radius}; }}}},
        {"Ellipse", "ELLIPSE", {{"Center", [](const kit::Entity& e) { return XYZ(As<kit::Ellipse>(e).center); }},
                                {"MajorAxis", [](const kit::Entity& e) { return XYZ(As<kit::Ellipse>(e).majorAxis); }},
                                {"RadiusRatio", [](const kit::Entity& e) { return std::vector{As<kit::Ellipse>(e).ratio}; }},
                                {"EndAngle", [](const kit::Entity& e) { return std::vector{As<kit::Ellipse>(e).endParam}; }}}},
        {"Point", "POINT", {{"Coordinates", [](const kit::Entity& e) { return XYZ(As<kit::Point>(e).position); }}}},
        {"Text", "MTEXT", {{"InsertionPoint", [](const kit::Entity& e) { return XYZ(As<kit::MText>(e).location); }},
                           {"Height", [](const kit::Entity& e) { return std::vector{As<kit::MText>(e).height}; }},
                           {"Width", [](const kit::Entity& e) { return std::vector{As<kit::MText>(e).width}; }},
                           {"AttachmentPoint", [](const kit::Entity& e) { return std::vector{double(As<kit::MText>(e).attachment)}; }}}},
        {"Polyline", "LWPOLYLINE", {{"Coordinates", lw},
                                    {"Closed", [](const kit::Entity& e) { return std::vector{As<kit::LwPolyline>(e).closed ? -1.0 : 0.0}; }}}},
        {"Polygon", "LWPOLYLINE", {{"Coordinates", lw},
                                   {"Closed", [](const kit::Entity& e) { return std::vector{As<kit::LwPolyline>(e).closed ? -1.0 : 0.0}; }}}},
        {"Donut", "LWPOLYLINE", {{"Coordinates", lw},
                                 {"ConstantWidth", [](const kit::Entity& e) { return std::vector{As<kit::LwPolyline>(e).constantWidth}; }}}},
        {"Spline", "SPLINE", {{"Degree", [](const kit::Entity& e) { return std::vector{double(As<kit::Spline>(e).degree)}; }},
                              {"FitPoints", [](const kit::Entity& e) {
                                   std::vector<double> out;
                                   for (const auto& p : As<kit::Spline>(e).fitPoints)
                                       out.insert(out.end(), {p.x, p.y, p.z});
                                   return out;
                               }}}},
        // No class of the kit holds these: they stay plain entities with their common data.
        {"RAY", "RAY", {}},
        {"ConstructionLine", "XLINE", {}},
        {"Multiline", "MLINE", {}},
    };
    for (const NotableCase& c : cases) {
        SCOPED_TRACE(c.file);
        const auto dump = ReadDump(Sample(QStringLiteral("2000/%1.txt").arg(QLatin1String(c.file))));
        // ReadDump gives an empty map for a file it cannot open. Stopping here names the cause,
        // where the at() calls below would throw.
        ASSERT_FALSE(dump.empty());
        kit::Error error;
        std::vector<kit::ReadWarning> warnings;
        auto db = kit::DwgReader::readFile(Sample(QStringLiteral("2000/%1.dwg").arg(QLatin1String(c.file))), &error, &warnings);
        ASSERT_TRUE(db) << error.description.toStdString();
        EXPECT_TRUE(warnings.empty());
        // The dump prints the handle as quoted text. The quotes have to go before
        // Handle::fromString reads the digits.
        const QString handle = QString(dump.at(QStringLiteral("Handle"))).remove(QLatin1Char('"'));
        // The lookup returns any kind of database object. The cast narrows it to an entity and
        // gives null for a table record or a dictionary, which the next assertion catches.
        const auto* entity = dynamic_cast<const kit::Entity*>(db->objectByHandle(kit::Handle::fromString(handle)));
        ASSERT_TRUE(entity) << handle.toStdString();
        EXPECT_EQ(QLatin1String(c.type), entity->typeName());
        EXPECT_EQ(QString(dump.at(QStringLiteral("Layer"))).remove(QLatin1Char('"')), entity->layer);
        EXPECT_EQ(db->modelSpace()->handle, entity->ownerHandle);
        for (const DumpCheck& check : c.checks) {
            SCOPED_TRACE(check.property);
            const QString text = dump.at(QString::fromLatin1(check.property));
            const std::vector<double> want = NumbersOf(text);
            const std::vector<double> got = check.numbers(*entity);
            // An empty reference list would make the comparison loop pass without comparing a
            // number.
            ASSERT_FALSE(want.empty());
            // The database may hold more numbers than the dump, which cuts long lists short, but
            // not fewer. The loop runs over the dump's count, so this also keeps got[i] in range.
            ASSERT_GE(got.size(), want.size());
            for (std::size_t i = 0; i < want.size(); ++i)   // the dump prints six digits
                EXPECT_LE(std::fabs(want[i] - got[i]), 1e-5 * std::max(1.0, std::fabs(want[i]))) << i;
        }
        // Comparing two const char pointers would compare addresses, so one side is made a
        // std::string to compare the characters.
        if (c.type == std::string("MTEXT")) {
            const QString text = dump.at(QStringLiteral("TextString"));
            // Takes off just the outer quotes: a value of 10 characters gives the 8 from position
            // 1. Removing every quote, as is done for the handle, would also delete quotes that
            // belong to the text.
            EXPECT_EQ(text.mid(1, text.size() - 2), As<kit::MText>(*entity).contents);
        }
    }
}

// Bit position of `pattern` anywhere in `data`, at any bit offset; -1 when absent.
std::int64_t FindBits(const QByteArray& data, const QByteArray& pattern)
{
    // Bits are counted from the most significant bit of the first byte, the order in which DWG
    // streams are read. Bit 10 is in byte 1 at shift 7 - 2 = 5. PutBits counts the same way, so a
    // position found here can be handed to it directly.
    auto bit = [](const QByteArray& bytes, std::int64_t i) { return (static_cast<unsigned char>(bytes[qsizetype(i / 8)]) >> (7 - i % 8)) & 1; };
    const std::int64_t n = std::int64_t(data.size()) * 8;
    const std::int64_t m = std::int64_t(pattern.size()) * 8;
    // Values in a DWG record follow each other without byte alignment, so text may start at any of
    // the eight bit offsets and a byte search could miss it. Each start is tried and the first
    // match wins. A pattern longer than the data never enters the loop.
    for (std::int64_t start = 0; start + m <= n; ++start) {
        std::int64_t i = 0;
        while (i < m && bit(data, start + i) == bit(pattern, i))
            ++i;
        if (i == m)
            return start;
    }
    return -1;
}

// Overwrites bits from position `at` and leaves the neighbouring bits as they were. Writing one
// byte at bit 10 changes the last six bits of byte 1 and the first two of byte 2. Nothing grows or
// moves, so the caller must keep `at` plus the written bits within the data.
void PutBits(QByteArray& data, std::int64_t at, const QByteArray& bytes)
{
    for (std::int64_t i = 0; i < std::int64_t(bytes.size()) * 8; ++i) {
        const int value = (static_cast<unsigned char>(bytes[qsizetype(i / 8)]) >> (7 - i % 8)) & 1;
        const std::int64_t pos = at + i;
        char& target = data[qsizetype(pos / 8)];
        // The mask selects one bit of the target byte: for position 10 it is 0x80 >> 2 = 0x20.
        // Or-ing sets that bit and and-ing with the complement clears it, which keeps the other
        // seven.
        const char mask = static_cast<char>(0x80 >> (pos % 8));
        target = static_cast<char>(value ? (target | mask) : (target & ~mask));
    }
}

// Builds its own input, so no Chinese sample is needed. The edits go from the header inwards: code
// page, header check value, text, then the check value of the text's record, which has to be
// computed last because it covers the changed text.
TEST(DwgReader, ChineseTextsOfAnAnsi936DrawingDecode)
{
    QD_REQUIRE_SHARED_DATA();
    // Text.dwg turned into a Simplified Chinese drawing: code page ANSI_936 in the file header
    // and the first word of its MTEXT replaced by GBK bytes of the same length, with the check
    // values of the header and of the object made right again.
    QFile file(Sample(QStringLiteral("2000/Text.dwg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    // The code page is a two-byte number with the low byte first. 39 is the one that has to come
    // back as ANSI_936 at the end.
    data[0x13] = 39;
    data[0x14] = 0;
    // 0x19 + 6 * 9 is 79. The check value covers the first 79 bytes, the code page just changed
    // among them, and is stored in the two bytes right after, low byte first. It must therefore be
    // computed after the code page edit.
    const int crcAt = 0x19 + 6 * 9;
    const std::uint16_t headerCrc = kit::DwgCrc16(0, reinterpret_cast<const std::uint8_t*>(data.constData()), crcAt) ^ 0x8461;
    data[crcAt] = static_cast<char>(headerCrc & 0xff);
    data[crcAt + 1] = static_cast<char>(headerCrc >> 8);

    // The words are searched as raw single-byte text at any bit offset. Failing here means the
    // sample no longer stores them that way, and writing at -1 would go outside the data.
    const std::int64_t at = FindBits(data, QByteArrayLiteral("This a multiline"));
    ASSERT_GE(at, 0);
    // Four bytes replace the four letters of "This" with two characters of two bytes each. The
    // text's stored byte count stays right and each later field of the record keeps its bit
    // position.
    PutBits(data, at, QByteArrayLiteral("\xD6\xD0\xCE\xC4"));   // 中文 in GBK
    kit::DwgFile parsed;
    // The parser works on its own copy of the bytes, so `data` can be changed while its object map
    // is walked. The offsets stay valid for `data` because no edit changes a length.
    ASSERT_TRUE(parsed.parse(std::vector<std::uint8_t>(data.begin(), data.end())));
    for (const auto& location : parsed.objectMap()) {
        if (location.handle != 0x1C0)
            continue;
        // A record begins with its size as a modular short, one or two 16-bit words, so four bytes
        // are enough to read it. After MS() bytePos() is the length of that size field.
        kit::DwgBitReader sizeReader(reinterpret_cast<const std::uint8_t*>(data.constData()) + location.offset, 4);
        const std::uint32_t size = sizeReader.MS();
        // The check value covers the size field and the data. With a two-byte size field holding
        // 100 it runs over 102 bytes and is stored at offset + 102 and offset + 103, low byte
        // first.
        const std::size_t covered = sizeReader.bytePos() + size;
        const std::uint16_t crc = kit::DwgCrc16(0xC0C1, reinterpret_cast<const std::uint8_t*>(data.constData()) + location.offset, covered);
        data[qsizetype(location.offset + covered)] = static_cast<char>(crc & 0xff);
        data[qsizetype(location.offset + covered + 1)] = static_cast<char>(crc >> 8);
    }

    kit::Error error;
    std::vector<kit::ReadWarning> warnings;
    auto db = kit::DwgReader::readBytes(data, &error, &warnings);
    ASSERT_TRUE(db) << error.description.toStdString();
    for (const auto& w : warnings)
        ADD_FAILURE() << w.message.toStdString();
    EXPECT_EQ(QStringLiteral("ANSI_936"), db->header.codePage);
    const auto* mtext = dynamic_cast<const kit::MText*>(db->objectByHandle(kit::Handle(0x1C0)));
    ASSERT_TRUE(mtext);
    // The start shows that the two-byte characters decode, the words after them that the decoder
    // consumed exactly four bytes and went on in step.
    EXPECT_TRUE(mtext->contents.startsWith(QStringLiteral("中文 a multiline text"))) << mtext->contents.toStdString();
}

// Inputs that must be refused as a whole: no database, a fitting error code and a description. The
// magic picks the branch, an unknown one giving UnsupportedVersion and a known one without usable
// content DwgError. The bytes are made here, so no sample data is needed.
TEST(DwgReader, BadInputGivesAnErrorOrWarnings)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        kit::ErrorCode code;
    };
    // Six characters of magic followed by filler. The filler takes the input past a bare magic, so
    // the known versions have something to read and have to fail on its content.
    QByteArray unknown("AC1040");
    unknown.append(QByteArray(300, '\0'));
    QByteArray r14("AC1.40");
    r14.append(QByteArray(300, '\0'));
    QByteArray r12("AC1009");
    r12.append(QByteArray(300, '\0'));
    QByteArray paged("AC1018");
    paged.append(QByteArray(600, '\0'));
    QByteArray broken("AC1015");
    broken.append(QByteArray(300, '\x7f'));
    const Case cases[] = {
        {"empty", QByteArray(), kit::ErrorCode::NotADrawing},
        {"dxf", QByteArray("  0\r\nSECTION\r\n"), kit::ErrorCode::NotADrawing},
        {"unknown version", unknown, kit::ErrorCode::UnsupportedVersion},
        {"R1.4 cut in its header", r14, kit::ErrorCode::DwgError},
        {"R12 without its sections", r12, kit::ErrorCode::DwgError},
        {"2004 without its file header", paged, kit::ErrorCode::DwgError},
        {"garbage after magic", broken, kit::ErrorCode::DwgError},
    };
    for (const Case& c : cases) {
        // A fresh error for each case, so that a code or description left by the case before
        // cannot satisfy the checks.
        kit::Error error;
        EXPECT_FALSE(kit::DwgReader::readBytes(c.bytes, &error)) << c.what;
        EXPECT_EQ(c.code, error.code) << c.what;
        EXPECT_FALSE(error.description.isEmpty()) << c.what;
    }
    kit::Error error;
    // A missing file has a code of its own, so that callers can tell it from a file that exists
    // but is no drawing.
    EXPECT_FALSE(kit::DwgReader::readFile(QStringLiteral("/nonexistent/x.dwg"), &error));
    EXPECT_EQ(kit::ErrorCode::FileNotFound, error.code);
}

// Damage to one record costs that record and nothing more: the drawing still opens, exactly one
// warning names the handle, and layers and layouts remain. The intact file is parsed once, and its
// offsets serve each damaged copy because the damage keeps every byte in its place.
TEST(DwgReader, AnObjectThatCannotBeDecodedIsLeftOutWithAWarning)
{
    QD_REQUIRE_SHARED_DATA();
    QFile file(Sample(QStringLiteral("2000/Line.dwg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    kit::DwgFile parsed;
    ASSERT_TRUE(parsed.parse(std::vector<std::uint8_t>(data.begin(), data.end())));
    struct Case {
        const char* what;
        std::uint64_t handle;
        // Gets the copy to spoil and the offset of the record in it. It may overwrite bytes but
        // not insert or remove any, or the offsets of the other records would no longer hold.
        std::function<void(QByteArray&, std::size_t)> damage;
    };
    const Case cases[] = {
        // The record's data overwritten: its handle no longer matches the map.
        {"line garbled", 0x1CA, [](QByteArray& d, std::size_t at) {
             // Starts at 2 to leave the two-byte size field alone. The record keeps its extent and
             // just its content is spoiled, which separates this case from the one with the wrong
             // size.
             for (int i = 2; i < 20; ++i)
                 d[qsizetype(at + i)] = '\xFF';
         }},
        // The record's size made larger than the file (two words of the modular size).
        {"line size", 0x1CA, [](QByteArray& d, std::size_t at) {
             // In a modular short the top bit of a word says that another follows. 0xFFFF gives 15
             // one-bits and goes on, 0x7FFF gives 15 more and ends, so the size reads as 2^30 - 1
             // = 1073741823, far beyond the file.
             d[qsizetype(at)] = '\xFF';
             d[qsizetype(at + 1)] = '\xFF';
             d[qsizetype(at + 2)] = '\xFF';
             d[qsizetype(at + 3)] = '\x7F';
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray damaged = data;
        for (const auto& location : parsed.objectMap())
            if (location.handle == c.handle)
                c.damage(damaged, location.offset);
        kit::Error error;
        std::vector<kit::ReadWarning> warnings;
        auto db = kit::DwgReader::readBytes(damaged, &error, &warnings);
        ASSERT_TRUE(db) << error.description.toStdString();
        // Exactly one: the reader must not add further warnings for whatever referred to the lost
        // object.
        ASSERT_EQ(1u, warnings.size());
        EXPECT_EQ(kit::Handle(c.handle), warnings[0].handle);
        EXPECT_FALSE(warnings[0].message.isEmpty());
        EXPECT_FALSE(db->objectByHandle(kit::Handle(c.handle)));
        // Everything else is there.
        EXPECT_TRUE(db->layer(QStringLiteral("0")));
        EXPECT_EQ(3u, db->layouts().size());
    }
}

// The middle ground between a good and a lost record. When the frame and the common entity data
// can be read but the type's own fields cannot, the entity stays in its block as a
// kit::UnknownEntity with type name, layer and owner, next to one warning.
TEST(DwgReader, AnEntityWhoseFieldsDoNotFitIsKeptAsAnUnknownEntityWithAWarning)
{
    QD_REQUIRE_SHARED_DATA();
    QFile file(Sample(QStringLiteral("2000/Line.dwg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    kit::DwgFile parsed;
    ASSERT_TRUE(parsed.parse(std::vector<std::uint8_t>(data.begin(), data.end())));
    const std::uint64_t line = 0x1CA;
    std::size_t offset = 0;
    for (const auto& location : parsed.objectMap())
        if (location.handle == line)
            offset = location.offset;
    // Zero doubles as "not found". No record can be there, since the file starts with its version
    // magic.
    ASSERT_NE(0u, offset);
    kit::DwgBitReader sizeReader(reinterpret_cast<const std::uint8_t*>(data.constData()) + offset, 4);
    // Called for its side effect: it moves the reader past the size field, so that bytePos() gives
    // where the record's type begins. With a record at 1000 and a two-byte size the type starts at
    // bit 1002 * 8 = 8016, and its value byte at 8018.
    sizeReader.MS();
    // The line's type (a BS of one byte after its two bits) made that of an MTEXT: the frame
    // and common data still read, the line's values do not make the text's.
    PutBits(data, std::int64_t(offset + sizeReader.bytePos()) * 8 + 2, QByteArrayLiteral("\x2C"));
    kit::Error error;
    std::vector<kit::ReadWarning> warnings;
    auto db = kit::DwgReader::readBytes(data, &error, &warnings);
    ASSERT_TRUE(db) << error.description.toStdString();
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ(kit::Handle(line), warnings[0].handle);
    const auto* entity = db->objectAs<kit::UnknownEntity>(kit::Handle(line));
    ASSERT_TRUE(entity) << warnings[0].message.toStdString();
    // The name follows the type number in the record, now MTEXT, and not the LINE the data was
    // written as.
    EXPECT_EQ(QStringLiteral("MTEXT"), entity->typeName());
    EXPECT_EQ(QStringLiteral("0"), entity->layer);
    EXPECT_EQ(db->modelSpace()->handle, entity->ownerHandle);
}

// Sets the check value of the object record at `offset` to what its bytes give.
void FixCheckValue(QByteArray& data, std::size_t offset)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    // Assumes that the size field itself is intact, because it decides how far the sum runs and
    // where the result goes. Call it after the last edit to the record, since any later change
    // makes the stored value wrong again.
    kit::DwgBitReader sizeReader(bytes + offset, 4);
    const std::uint32_t size = sizeReader.MS();
    const std::size_t end = offset + sizeReader.bytePos() + size;
    // The sum is finished before the first write. Writing through a QByteArray that shares its
    // bytes makes it take a buffer of its own, and `bytes` would then still point at the old one.
    const std::uint16_t crc = kit::DwgCrc16(0xC0C1, bytes + offset, end - offset);
    data[qsizetype(end)] = char(crc & 0xFF);
    data[qsizetype(end + 1)] = char(crc >> 8);
}

// An entity's fields are read when the entity is made, not with the rest of its record: one whose
// fields do not fit still becomes an unknown entity, and the warnings come in the order of the
// object map, as when every record is read whole.
TEST(DwgReader, FieldsReadLateWarnInTheOrderOfTheObjectMap)
{
    QD_REQUIRE_SHARED_DATA();
    QFile file(Sample(QStringLiteral("2000/Line.dwg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    kit::DwgFile parsed;
    ASSERT_TRUE(parsed.parse(std::vector<std::uint8_t>(original.begin(), original.end())));
    const std::uint64_t line = 0x1CA;
    std::size_t lineAt = 0;
    // Kept in map order, so that front, middle and back stand for damage early, midway and late in
    // the reading.
    std::vector<std::size_t> others;   // the other objects, by their place in the map
    for (const auto& location : parsed.objectMap()) {
        if (location.handle == line)
            lineAt = location.offset;
        else
            others.push_back(location.offset);
    }
    ASSERT_NE(0u, lineAt);
    // With five or more others the three picks are distinct: for five they are the indexes 0, 2
    // and 4.
    ASSERT_GT(others.size(), 4u);
    // The line made an MTEXT with a right check value (its fields no longer fit), and besides it
    // the first, a middle or the last other object given a wrong check value.
    for (const std::size_t other : {others.front(), others[others.size() / 2], others.back()}) {
        SCOPED_TRACE(other);
        // Each round starts from the untouched bytes, so the damage of one round does not add to
        // the next and the count of two problems holds.
        QByteArray data = original;
        kit::DwgBitReader sizeReader(reinterpret_cast<const std::uint8_t*>(data.constData()) + lineAt, 4);
        sizeReader.MS();
        PutBits(data, std::int64_t(lineAt + sizeReader.bytePos()) * 8 + 2, QByteArrayLiteral("\x2C"));
        // Has to follow PutBits. With a stale check value the line's problem would be the check
        // value, and the case of fields that do not fit would go untested.
        FixCheckValue(data, lineAt);
        kit::DwgBitReader otherSize(reinterpret_cast<const std::uint8_t*>(data.constData()) + other, 4);
        const std::uint32_t size = otherSize.MS();
        const qsizetype crcAt = qsizetype(other + otherSize.bytePos() + size);
        // XOR with a value other than zero is sure to change the byte, whatever was stored.
        // Writing a fixed value might happen to hit the right one. The record's own content stays
        // as it was.
        data[crcAt] = char(data[crcAt] ^ 0x5A);
        // What reading every record whole says, in the order of the map.
        kit::DwgFile whole;
        ASSERT_TRUE(whole.parse(std::vector<std::uint8_t>(data.begin(), data.end())));
        std::vector<std::pair<kit::Handle, QString>> expected;
        for (const auto& location : whole.objectMap()) {
            kit::DwgObject object;
            QString problem;
            // The return value is left aside, because the problem text is what the reader's
            // warnings are compared with. It stays empty for a record without complaint.
            whole.decodeObject(location, object, problem);
            if (!problem.isEmpty())
                expected.emplace_back(kit::Handle(location.handle), problem);
        }
        // One for the retyped line and one for the spoiled check value. Another count would mean
        // that the setup did not do what this test relies on.
        ASSERT_EQ(2u, expected.size());
        kit::Error error;
        std::vector<kit::ReadWarning> warnings;
        auto db = kit::DwgReader::readBytes(data, &error, &warnings);
        ASSERT_TRUE(db) << error.description.toStdString();
        ASSERT_EQ(expected.size(), warnings.size());
        // Handles and messages are compared position by position, so the right two warnings in the
        // wrong order fail.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(expected[i].first, warnings[i].handle);
            EXPECT_EQ(expected[i].second, warnings[i].message);
        }
        const auto* entity = db->objectAs<kit::UnknownEntity>(kit::Handle(line));
        ASSERT_TRUE(entity);
        EXPECT_EQ(QStringLiteral("MTEXT"), entity->typeName());
        EXPECT_EQ(db->modelSpace()->handle, entity->ownerHandle);
    }
}

// A layout is reached through an entry of the layout dictionary. When the object behind the entry
// cannot serve as a layout, the entry has to go too, so that nothing finds a name leading nowhere,
// while the model space block keeps its entities. An intact read of the same file supplies the
// handle and the counts to compare with.
TEST(DwgReader, ALayoutEntryThatNamesNoLayoutIsLeftOutWithAWarning)
{
    QD_REQUIRE_SHARED_DATA();
    QFile file(Sample(QStringLiteral("2000/Line.dwg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const auto intact = kit::DwgReader::readBytes(data, nullptr);
    ASSERT_TRUE(intact);
    kit::Handle model;
    for (const kit::Layout* layout : intact->layouts())
        if (layout->layoutName == QLatin1String("Model"))
            model = layout->handle;
    ASSERT_FALSE(model.isNull());
    kit::DwgFile parsed;
    ASSERT_TRUE(parsed.parse(std::vector<std::uint8_t>(data.begin(), data.end())));
    std::size_t offset = 0;
    for (const auto& location : parsed.objectMap())
        if (location.handle == model.value())
            offset = location.offset;
    ASSERT_NE(0u, offset);
    kit::DwgBitReader sizeReader(reinterpret_cast<const std::uint8_t*>(data.constData()) + offset, 4);
    sizeReader.MS();
    // The position of the record's type in bits from the start of the file, past the size field.
    // PutBits counts in bits as well, so the class number edit can add its two bits directly.
    const std::int64_t typeBits = std::int64_t(offset + sizeReader.bytePos()) * 8;

    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
        // The tail of the expected message. The part before it, with the layout's name and handle,
        // is common to the cases and put together in the loop.
        const char* warning;
    };
    // The bytes F0 7F are a short with the low byte first, 0x7FF0 = 32752, which is the number in
    // the expected "CLASS32752". Both must change together. The second case keeps the two-byte
    // size field and spoils the 18 bytes after it.
    const Case cases[] = {
        // The class number (a full short after the two bits of its kind) of a class the file
        // does not have: the record reads as an object of an unknown class.
        {"class number", [&](QByteArray& d) { PutBits(d, typeBits + 2, QByteArrayLiteral("\xF0\x7F")); },
         "is a CLASS32752, no layout"},
        // The record's data overwritten: it is left out, and the entry names no object.
        {"record garbled", [&](QByteArray& d) {
             for (int i = 2; i < 20; ++i)
                 d[qsizetype(offset + i)] = '\xFF';
         }, "is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray damaged = data;
        c.damage(damaged);
        kit::Error error;
        std::vector<kit::ReadWarning> warnings;
        auto db = kit::DwgReader::readBytes(damaged, &error, &warnings);
        ASSERT_TRUE(db) << error.description.toStdString();
        // The messages are joined and searched, not counted, because a damaged record may bring a
        // warning of its own besides the one about the dictionary entry.
        QStringList messages;
        for (const kit::ReadWarning& w : warnings)
            messages << w.message;
        EXPECT_TRUE(messages.join(QLatin1Char('\n')).contains(QStringLiteral("layout \"Model\" left out: its object %1 %2")
                                                                  .arg(model.toString(), QLatin1String(c.warning))))
            << messages.join(QLatin1Char('\n')).toStdString();
        // The entry is gone, the other layouts and the model space's entities are there.
        EXPECT_TRUE(db->layoutDictionary()->find(QStringLiteral("Model")).isNull());
        // One fewer than in the intact drawing, so exactly the damaged layout is gone and the
        // paper layouts are still there.
        EXPECT_EQ(intact->layouts().size() - 1, db->layouts().size());
        EXPECT_EQ(intact->modelSpace()->entities().size(), db->modelSpace()->entities().size());
    }
}

// Checks what must hold for any sound B-spline boundary, then compares the curve with the fit
// points stored beside it. A misread field in an edge shifts what follows it in the record, and
// that shows up as broken counts, gaps or a curve that misses its points.
TEST(DwgReader, HatchSplineEdgesKeepTheirWholeCurve)
{
    QD_REQUIRE_SHARED_DATA();
    // The hatches of this drawing run along splines, some drawn through fit points (2010 on).
    kit::Error error;
    std::vector<kit::ReadWarning> warnings;
    auto db = kit::DwgReader::readFile(Sample(QStringLiteral("real/reducer_2010.dwg")), &error, &warnings);
    ASSERT_TRUE(db) << error.description.toStdString();
    EXPECT_TRUE(warnings.empty()) << warnings.front().message.toStdString();
    const kit::CurveSampler sampler(1e-4);
    // Both counters are checked at the end, since a drawing in which no spline edge or no fitted
    // edge was found would pass the loops without testing anything.
    int splines = 0;
    int fitted = 0;
    for (const auto& block : db->blocks.records())
        for (const auto& entity : block->entities()) {
            const auto* hatch = dynamic_cast<const kit::Hatch*>(entity.get());
            if (!hatch)
                continue;
            for (const kit::Hatch::Loop& loop : hatch->loops)
                for (std::size_t i = 0; i < loop.edges.size(); ++i) {
                    const kit::Hatch::Edge& edge = loop.edges[i];
                    if (edge.type != kit::Hatch::Edge::kSpline)
                        continue;
                    SCOPED_TRACE(hatch->handle.toString().toStdString() + " edge " + std::to_string(i));
                    ++splines;
                    // A curve of degree n needs at least n + 1 control points, four for a cubic.
                    // It is an assertion because front() and back() below need a list that is not
                    // empty.
                    ASSERT_GE(edge.controlPoints.size(), std::size_t(edge.degree) + 1);
                    // Knots number control points plus degree plus one: a cubic with 7 control
                    // points has 11. They must not decrease, but equal neighbours are allowed, as
                    // at the ends of a clamped curve.
                    EXPECT_EQ(edge.controlPoints.size() + std::size_t(edge.degree) + 1, edge.knots.size());
                    EXPECT_TRUE(std::is_sorted(edge.knots.begin(), edge.knots.end()));
                    // An empty list stands for a curve without weights. Otherwise there is one
                    // weight to each control point.
                    EXPECT_TRUE(edge.weights.empty() || edge.weights.size() == edge.controlPoints.size());
                    EXPECT_EQ(edge.controlPoints.front(), edge.start);
                    EXPECT_EQ(edge.controlPoints.back(), edge.end);
                    // The boundary runs on: the edge starts where the one before it ends.
                    const kit::Hatch::Edge& before = loop.edges[(i + loop.edges.size() - 1) % loop.edges.size()];
                    // Just lines and splines have their end compared here. After another kind of
                    // edge the join is not checked.
                    if (before.type == kit::Hatch::Edge::kLine || before.type == kit::Hatch::Edge::kSpline) {
                        EXPECT_NEAR(before.end.x, edge.start.x, 1e-6);
                        EXPECT_NEAR(before.end.y, edge.start.y, 1e-6);
                    }
                    if (edge.fitPoints.empty())
                        continue;
                    // The curve passes through the points it was drawn through.
                    ++fitted;
                    // The sampler takes a kit::Spline, so the edge's degree, knots, control points
                    // and weights are carried over into one. The fit points stay out of it, which
                    // makes them an independent check on the curve.
                    kit::Spline curve;
                    curve.degree = edge.degree;
                    curve.knots = edge.knots;
                    curve.controlPoints = edge.controlPoints;
                    curve.weights = edge.weights;
                    const std::vector<QPointF> samples = sampler.spline(curve);
                    ASSERT_FALSE(samples.empty());
                    for (const kit::Point3& fit : edge.fitPoints) {
                        // Starts above any real distance so that the first sample replaces it. The
                        // distance is taken to the samples and not to the segments between them,
                        // which is why the limit of 0.05 is much wider than the sampler's 1e-4.
                        double nearest = 1e300;
                        for (const QPointF& p : samples)
                            nearest = std::min(nearest, std::hypot(p.x() - fit.x, p.y() - fit.y));
                        EXPECT_LT(nearest, 0.05) << fit.x << "," << fit.y;
                    }
                    EXPECT_NE(edge.startTangent, kit::Point3{});
                    EXPECT_NE(edge.endTangent, kit::Point3{});
                }
        }
    EXPECT_GT(splines, 20);
    EXPECT_GT(fitted, 0);
}

// Gathers record features of one drawing by handle: text embedded in attributes, extra shadow
// handles and colour book colours. In each case reading too few or too many bits would spoil the
// fields after it, so the checks look at those later fields, such as style, layer and coordinates.
TEST(DwgReader, MultiLineAttributesShadowHandlesAndColourBookColoursOf2018)
{
    QD_REQUIRE_SHARED_DATA();
    kit::Error error;
    std::vector<kit::ReadWarning> warnings;
    auto db = kit::DwgReader::readFile(Sample(dwgtest::BroughtInSample(QStringLiteral("2018/dynblock_r2018.dwg"))),
                                       &error, &warnings);
    ASSERT_TRUE(db) << error.description.toStdString();
    EXPECT_TRUE(warnings.empty()) << warnings.front().message.toStdString();

    // Multi-line attributes and their definitions embed their text; the attribute's own text
    // part is read as before.
    const auto* insert = db->objectAs<kit::BlockReference>(kit::Handle(0x1B2));
    ASSERT_TRUE(insert);
    // Attributes belong to their block reference, so this one is looked up in the insert's own
    // list, whereas the definition is an object of the drawing.
    const kit::Attribute* attribute = nullptr;
    for (const auto& a : insert->attributes)
        if (a->handle == kit::Handle(0xA46))
            attribute = a.get();
    const auto* definition = db->objectAs<kit::AttributeDefinition>(kit::Handle(0x1C0));
    ASSERT_TRUE(attribute && definition);
    // The escaped backslash leaves "\P" in the string, the paragraph break of MTEXT. It is
    // expected unconverted, in the attribute's own text as well as in the embedded one.
    const QString text = QStringLiteral("md-annoMATT\\P1:1 scale");
    for (const auto* t : std::initializer_list<const kit::Text*>{attribute, definition})
        EXPECT_EQ(text, t->text);
    EXPECT_EQ(QStringLiteral("MD-ANNOTAG"), attribute->tag);
    EXPECT_EQ(QStringLiteral("MD-ANNOTAG"), definition->tag);
    EXPECT_EQ(QStringLiteral("md-annoprompt"), definition->prompt);
    EXPECT_TRUE(Near(26.0, attribute->anchor().x) && Near(23.3, attribute->anchor().y));
    EXPECT_DOUBLE_EQ(0.07, attribute->height);
    // The embedded MTEXT is held by the attribute or the definition, and these are borrowed
    // pointers. The assertion comes first because each may be null.
    for (const kit::MText* m : {attribute->mtext.get(), definition->mtext.get()}) {
        ASSERT_TRUE(m);
        EXPECT_EQ(text, m->contents);
        EXPECT_EQ(QStringLiteral("md-annoStyle"), m->style);
        EXPECT_EQ(kit::MText::kTopLeft, m->attachment);
    }
    EXPECT_TRUE(Near(26.0, attribute->mtext->location.x) && Near(23.3, attribute->mtext->location.y));
    EXPECT_DOUBLE_EQ(0.07, attribute->mtext->height);
    // Half the attribute's height, so an embedded text read from or attached to the wrong owner
    // would be noticed.
    EXPECT_DOUBLE_EQ(0.035, definition->mtext->height);

    // Entities whose shadow adds a handle keep their text style: every text names a style of
    // the table.
    const auto* labels = db->objectAs<kit::Text>(kit::Handle(0x19));
    ASSERT_TRUE(labels);
    EXPECT_EQ(QStringLiteral("labels"), labels->style);
    // Counted so that the style check is known to have met a good number of texts. A style handle
    // read from the wrong place would leave a name that the style table does not have.
    int texts = 0;
    for (const auto& block : db->blocks.records())
        for (const auto& entity : block->entities())
            if (const auto* t = dynamic_cast<const kit::Text*>(entity.get())) {
                ++texts;
                EXPECT_TRUE(db->textStyle(t->style)) << t->handle.toString().toStdString() << " " << t->style.toStdString();
            }
    EXPECT_GT(texts, 128);

    // Colours of a colour book keep their index, and the entity its fields.
    const auto* polyline = db->objectAs<kit::LwPolyline>(kit::Handle(0x153));
    ASSERT_TRUE(polyline);
    EXPECT_EQ(42, polyline->color.index);
    EXPECT_EQ(QStringLiteral("MAKEDWG-postR13objects"), polyline->layer);
    ASSERT_EQ(3u, polyline->vertices.size());
    EXPECT_TRUE(Near(31.7, polyline->vertices[2].x) && Near(17.76, polyline->vertices[2].y));
    EXPECT_EQ(125, db->objectAs<kit::LwPolyline>(kit::Handle(0x15E))->color.index);
    // Checked for geometry alone: a colour read with the wrong length would move the centre and
    // the radius that follow it.
    for (const std::uint64_t handle : {0x156, 0x160}) {
        const auto* circle = db->objectAs<kit::Circle>(kit::Handle(handle));
        ASSERT_TRUE(circle) << handle;
        EXPECT_TRUE(Near(32.2, circle->center.x));
        EXPECT_DOUBLE_EQ(0.2, circle->radius);
    }
    for (const std::uint64_t handle : {0x157, 0x161}) {
        const auto* spline = db->objectAs<kit::Spline>(kit::Handle(handle));
        ASSERT_TRUE(spline) << handle;
        EXPECT_EQ(4u, spline->fitPoints.size());
    }
    for (const std::uint64_t handle : {0x677, 0x67C}) {
        const auto* reference = db->objectAs<kit::BlockReference>(kit::Handle(handle));
        ASSERT_TRUE(reference) << handle;
        // Names starting with "*U" are those of anonymous blocks, which a dynamic block's
        // references use for their current shape. Finding one shows that the reference's block
        // handle was resolved to a name.
        EXPECT_TRUE(reference->blockName.startsWith(QLatin1String("*U")));
    }
}

// Two separate paths lead to the same picture, the full read and kit::Thumbnail, which opens the
// file by itself. The bytes have to be identical, with no conversion between formats.
TEST(DwgReader, ThePreviewPictureIsTheOneTheFileCarries)
{
    QD_REQUIRE_SHARED_DATA();
    // A bitmap up to 2010, a PNG picture from 2013: the database keeps what the thumbnail reader
    // finds in the file.
    for (const char* name : {"example_2004.dwg", "example_2010.dwg", "example_2013.dwg", "example_2018.dwg",
                             "real/gearbox_assembly_2018.dwg"}) {
        SCOPED_TRACE(name);
        const QString path = Sample(QLatin1String(name));
        auto db = kit::DwgReader::readFile(path, nullptr);
        ASSERT_TRUE(db);
        const kit::Thumbnail thumbnail = kit::Thumbnail::fromFile(path);
        ASSERT_FALSE(thumbnail.isEmpty());
        // A thumbnail carries its picture as a bitmap or as PNG data, and the one that is not
        // empty is the one to compare.
        EXPECT_EQ(thumbnail.bitmap.isEmpty() ? thumbnail.png : thumbnail.bitmap, db->thumbnail);
    }
}

// Compares both ways: every listed polyline must be found with the same owner block, closed flag
// and points, and the final count shows that the database has no polyline the listing lacks.
TEST(DwgReader, LightweightPolylinesWithVertexIdsMatchAnIndependentReader)
{
    QD_REQUIRE_SHARED_DATA();
    const QString folder = platform::testing::SharedDataDir() + QStringLiteral("/pending/2018/");
    kit::Error error;
    std::vector<kit::ReadWarning> warnings;
    auto db = kit::DwgReader::readFile(folder + QStringLiteral("Dynblocks.dwg"), &error, &warnings);
    ASSERT_TRUE(db) << error.description.toStdString();
    EXPECT_TRUE(warnings.empty()) << warnings.front().message.toStdString();
    // Keyed by the handle's text, the form in which the listing gives it. The block is kept beside
    // the polyline so that the owner's name can be compared without another search.
    QHash<QString, std::pair<const kit::BlockRecord*, const kit::LwPolyline*>> polylines;
    for (const auto& block : db->blocks.records())
        for (const auto& entity : block->entities())
            if (const auto* polyline = dynamic_cast<const kit::LwPolyline*>(entity.get()))
                polylines.insert(polyline->handle.toString(), {block.get(), polyline});

    // One line per polyline: handle, owner block, closed, points as [x, y, bulge].
    QFile listing(folder + QStringLiteral("Dynblocks.lwpolylines.jsonl"));
    ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
    int listed = 0;
    while (!listing.atEnd()) {
        const QByteArray line = listing.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const QJsonObject want = QJsonDocument::fromJson(line).object();
        const QString handle = want.value(QStringLiteral("handle")).toString();
        SCOPED_TRACE(handle.toStdString());
        ++listed;
        // value() gives a pair of null pointers for an unknown handle. A line that is not valid
        // JSON ends the same way, since it yields an empty handle, and the assertion stops both
        // before the pair is used.
        const auto found = polylines.value(handle);
        ASSERT_TRUE(found.second);
        EXPECT_EQ(want.value(QStringLiteral("owner")).toString(), found.first->name);
        EXPECT_EQ(want.value(QStringLiteral("closed")).toBool(), found.second->closed);
        const QJsonArray points = want.value(QStringLiteral("points")).toArray();
        // The counts must agree before the loop, which uses the index of the listing for the
        // vertices of the database.
        ASSERT_EQ(std::size_t(points.size()), found.second->vertices.size());
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QJsonArray p = points[i].toArray();
            const auto& v = found.second->vertices[std::size_t(i)];
            // The listing keeps nine decimals.
            EXPECT_NEAR(p[0].toDouble(), v.x, 1e-8 * std::max(1.0, std::fabs(v.x))) << i;
            EXPECT_NEAR(p[1].toDouble(), v.y, 1e-8 * std::max(1.0, std::fabs(v.y))) << i;
            // A bulge is a ratio and not a coordinate, so its tolerance does not grow with the
            // value as it does for x and y.
            EXPECT_NEAR(p[2].toDouble(), v.bulge, 1e-8) << i;
        }
    }
    EXPECT_EQ(listed, polylines.size());
}

// Everything except the magic is a valid drawing here, so the refusal has to come from the version
// and not from content that fails to parse. The message must name the version it met.
TEST(DwgReader, LaterVersionsAreRefusedByName)
{
    QD_REQUIRE_SHARED_DATA();
    // A version after the last one known: the newest sample under a newer magic.
    QFile file(Sample(QStringLiteral("example_2018.dwg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // Six characters replace six, so each offset in the file still holds.
    bytes.replace(0, 6, "AC1040");
    kit::Error error;
    EXPECT_FALSE(kit::DwgReader::readBytes(bytes, &error));
    EXPECT_EQ(kit::ErrorCode::UnsupportedVersion, error.code);
    EXPECT_TRUE(error.description.contains(QLatin1String("AC1040"))) << error.description.toStdString();
}

} // namespace
