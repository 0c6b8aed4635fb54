// The DWG reader on the sample drawings of every version folder: every object record, the
// notable entity of each small drawing against the authoring program's dump, and damaged copies;
// and the file structure of the files before the page container (R13 to 2000).
#include "kit/dwg/DwgFieldDef.h"
#include "kit/dwg/DwgFile.h"
#include "kit/dwg/DwgReader.h"
#include "kit/tests/DwgSampleSupport.h"
#include "platform/testing/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>

namespace {

using namespace dwgtest;

bool Near(double expected, double actual, double relative)
{
    return std::fabs(expected - actual) <= relative * std::max(1.0, std::fabs(expected));
}

// The versions the reader takes from R13 on: the folder of small drawings (none for R14), whether
// they come with the authoring program's dumps, the one that damaged copies are made of, and the
// example drawing saved in that version.
struct VersionSamples {
    const char* folder;
    bool dumps;
    const char* damaged;
    const char* example;
};
const VersionSamples kVersions[] = {
    {nullptr, false, nullptr, "example_r14.dwg"},
    {"2000", true, "Line.dwg", "example_2000.dwg"},
    {"2004", true, "Line.dwg", "example_2004.dwg"},
    {"2007", true, "Line.dwg", "example_2007.dwg"},
    {"2010", false, "Leader.dwg", "example_2010.dwg"},
    {"2013", false, "Leader.dwg", "example_2013.dwg"},
    {"2018", true, "Line.dwg", "example_2018.dwg"},
};

// Folders of drawings beside the version folders: drawings from practice, and those the readers
// are still being brought to (relative to the drawings folder).
const char* const kOtherFolders[] = {"real", "../pending/2018"};

// Types whose field lists stop before the end of their data on purpose: table records of which
// only the name is kept, and opaque modeller data.
const std::set<QString> kPartlyDescribed = {
    QStringLiteral("DIMSTYLE"), QStringLiteral("UCS"), QStringLiteral("VP_ENT_HDR"),
    QStringLiteral("REGION"), QStringLiteral("3DSOLID"), QStringLiteral("BODY"),
};

QStringList FolderDrawings(const char* folder)
{
    QStringList files;
    const QDir dir(platform::testing::SharedDataDir() + QStringLiteral("/drawings/") + QLatin1String(folder));
    for (const QString& name : dir.entryList({QStringLiteral("*.dwg")}))
        files << QLatin1String(folder) + QLatin1Char('/') + name;
    return files;
}

// Every sample of R13 and later: the examples, the version folders, the other folders and the
// brought-in ones of these versions.
QStringList LaterSamples()
{
    QStringList files;
    for (const VersionSamples& version : kVersions) {
        files << QString::fromLatin1(version.example);
        if (version.folder)
            files << FolderDrawings(version.folder);
    }
    for (const char* folder : kOtherFolders)
        files << FolderDrawings(folder);
    files << BroughtInSample(QStringLiteral("2018/dynblock_r2018.dwg"));
    files.removeDuplicates();
    return files;
}

TEST(DwgSample, FileStructureOfTheExamples)
{
    QD_REQUIRE_SHARED_DATA();
    struct Case {
        const char* file;
        const char* version;
        const char* codePage;
        std::size_t objects;
        double extMinX;
        double limMaxX;
    };
    const Case cases[] = {
        {"example_r14.dwg", "AC1014", "ANSI_1252", 832, -2680430.068109198, 420.0},
        {"example_2000.dwg", "AC1015", "ANSI_1252", 750, -2680430.068109198, 420.0},
        {"2000/Line.dwg", "AC1015", "ANSI_1252", 222, 0.0, 0.0},
        {"2000/PolyLine2D.dwg", "AC1015", "ANSI_1251", 276, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        kit::DwgFile file;
        ASSERT_TRUE(file.parse(ReadSample(QString::fromLatin1(c.file))));
        EXPECT_EQ(QLatin1String(c.version), file.version());
        EXPECT_EQ(QLatin1String(c.codePage), file.codePage().name());
        EXPECT_EQ(c.objects, file.objectMap().size());
        // Every check value matched: no issue at all.
        for (const auto& issue : file.issues())
            ADD_FAILURE() << issue.message.toStdString();
        if (c.limMaxX != 0.0) {
            EXPECT_TRUE(Near(c.extMinX, file.header().point("$EXTMIN").x, 1e-9));
            EXPECT_DOUBLE_EQ(c.limMaxX, file.header().point("$LIMMAX").x);
            EXPECT_DOUBLE_EQ(2.5, file.header().real("$DIMTXT"));
            EXPECT_DOUBLE_EQ(0.625, file.header().real("$DIMGAP"));
            EXPECT_EQ(2454762, file.header().integer("$TDCREATE.day"));
        }
        // The tail of the header, read last, points at the tables' owners.
        EXPECT_EQ(0x1Fu, file.header().handle("modelspaceblock"));
        EXPECT_NE(0u, file.header().handle("continuouslinetype"));
        EXPECT_EQ(1u, file.header().handle("blockcontrol"));
    }
}

TEST(DwgSample, EveryObjectDecodesToTheEndOfItsData)
{
    QD_REQUIRE_SHARED_DATA();
    const QStringList files = LaterSamples();
    {
        for (const QString& name : files) {
            SCOPED_TRACE(name.toStdString());
            kit::DwgFile file;
            ASSERT_TRUE(file.parse(ReadSample(name)));
            std::map<QString, int> decoded;
            for (const auto& location : file.objectMap()) {
                kit::DwgObject object;
                QString problem;
                ASSERT_TRUE(file.decodeObject(location, object, problem)) << problem.toStdString();
                EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
                EXPECT_EQ(location.handle, object.handle);
                if (!object.fieldsDecoded || kPartlyDescribed.count(object.typeName))
                    continue;
                ++decoded[object.typeName];
                // A field list that is right for its type ends where the handles begin, and reads
                // all handles but the padding of the last byte (from 2007 also the shadow's).
                EXPECT_EQ(0u, object.unreadDataBits) << object.typeName.toStdString() << " " << object.handle;
                EXPECT_LT(object.unreadHandleBits, 8u) << object.typeName.toStdString() << " " << object.handle;
            }
            EXPECT_GT(decoded.size(), 10u);
        }
    }
}

bool SameRecord(const kit::DwgRecord& a, const kit::DwgRecord& b);

bool SameValue(const kit::DwgValue& a, const kit::DwgValue& b)
{
    const auto samePoint = [](const kit::DwgPoint& p, const kit::DwgPoint& q) {
        // Bit for bit: a value read twice from the same bits is the same value.
        return std::memcmp(&p, &q, sizeof p) == 0;
    };
    if (a.kind != b.kind || a.integer != b.integer || a.handle != b.handle || !samePoint(a.point, b.point)
        || a.text() != b.text() || a.bytes() != b.bytes() || a.array().size() != b.array().size()
        || a.items().size() != b.items().size())
        return false;
    for (std::size_t i = 0; i < a.array().size(); ++i)
        if (!SameValue(a.array()[i], b.array()[i]))
            return false;
    for (std::size_t i = 0; i < a.items().size(); ++i)
        if (!SameRecord(a.items()[i], b.items()[i]))
            return false;
    return true;
}

bool SameRecord(const kit::DwgRecord& a, const kit::DwgRecord& b)
{
    if (a.fields.size() != b.fields.size())
        return false;
    for (std::size_t i = 0; i < a.fields.size(); ++i)
        if (std::strcmp(a.fields[i].name, b.fields[i].name) != 0 || !SameValue(a.fields[i].value, b.fields[i].value))
            return false;
    return true;
}

// The reader keeps an entity's fields in the file and reads them when it makes the entity: what
// it reads then is what decoding the whole record gives, and everything else comes out alike.
TEST(DwgSample, EntityFieldsReadLaterAreThoseOfTheWholeRecord)
{
    QD_REQUIRE_SHARED_DATA();
    for (const QString& name : LaterSamples()) {
        SCOPED_TRACE(name.toStdString());
        const std::vector<std::uint8_t> bytes = ReadSample(name);
        kit::DwgFile file;
        ASSERT_TRUE(file.parseInPlace(bytes));
        int entities = 0;
        for (const auto& location : file.objectMap()) {
            kit::DwgObject whole;
            kit::DwgObject common;
            kit::DwgFieldsCursor later;
            QString wholeProblem;
            QString commonProblem;
            ASSERT_EQ(file.decodeObject(location, whole, wholeProblem),
                      file.decodeObject(location, common, commonProblem, later));
            EXPECT_EQ(whole.typeName, common.typeName);
            EXPECT_EQ(whole.layer, common.layer);
            EXPECT_EQ(whole.owner, common.owner);
            EXPECT_EQ(whole.color, common.color);
            if (!later.type) {
                // Read whole: not an entity, or one that the kit has no field list for.
                EXPECT_TRUE(!whole.isEntity || !whole.fieldsDecoded) << whole.typeName.toStdString();
                EXPECT_EQ(wholeProblem, commonProblem);
                EXPECT_EQ(whole.fieldsDecoded, common.fieldsDecoded);
                EXPECT_TRUE(SameRecord(whole.fields, common.fields)) << whole.typeName.toStdString();
                continue;
            }
            ++entities;
            EXPECT_TRUE(common.isEntity);
            EXPECT_FALSE(common.fieldsDecoded);
            EXPECT_TRUE(common.fields.fields.empty()) << whole.typeName.toStdString();
            QString fieldsProblem;
            EXPECT_EQ(whole.fieldsDecoded, file.decodeFields(common, later, common.fields, fieldsProblem))
                << whole.typeName.toStdString();
            EXPECT_EQ(wholeProblem, fieldsProblem);
            EXPECT_TRUE(SameRecord(whole.fields, common.fields)) << whole.typeName.toStdString() << " " << whole.handle;
        }
        EXPECT_GT(entities, 0);
    }
}

std::vector<double> Coords(const kit::DwgPoint& p) { return {p.x, p.y, p.z}; }

// The notable entity of each small drawing and the properties of the dump that it is checked by.
std::vector<DumpCase> NotableEntities()
{
    auto pt = [](const char* field) {
        return [field](const kit::DwgObject& o) { return Coords(o.fields.point(field)); };
    };
    auto real = [](const char* field) {
        return [field](const kit::DwgObject& o) { return std::vector<double>{o.fields.real(field)}; };
    };
    auto points = [](const char* field, int dims) {
        return [field, dims](const kit::DwgObject& o) { return Flatten(o.fields.find(field), dims); };
    };
    return {
        {"Line", "LINE", {{"StartPoint", pt("start"), {}}, {"EndPoint", pt("end"), {}}}},
        {"Arc", "ARC", {{"Center", pt("center"), {}}, {"Radius", real("radius"), {}},
                        {"StartAngle", real("startangle"), {}}, {"EndAngle", real("endangle"), {}}}},
        {"circle", "CIRCLE", {{"Center", pt("center"), {}}, {"Radius", real("radius"), {}}}},
        {"Ellipse", "ELLIPSE", {{"Center", pt("center"), {}}, {"MajorAxis", pt("majoraxis"), {}},
                                {"RadiusRatio", real("axisratio"), {}}, {"StartAngle", real("startangle"), {}},
                                {"EndAngle", real("endangle"), {}}}},
        {"Point", "POINT", {{"Coordinates", [](const kit::DwgObject& o) {
                                 return std::vector<double>{o.fields.real("x"), o.fields.real("y"), o.fields.real("z")};
                             }, {}}}},
        {"RAY", "RAY", {{"BasePoint", pt("point"), {}}, {"DirectionVector", pt("vector"), {}}}},
        {"ConstructionLine", "XLINE", {{"BasePoint", pt("point"), {}}, {"DirectionVector", pt("vector"), {}}}},
        {"Text", "MTEXT", {{"InsertionPoint", pt("insertion"), {}}, {"Height", real("height"), {}},
                           {"Width", real("rectwidth"), {}}, {"AttachmentPoint", real("attachment"), {}},
                           {"DrawingDirection", real("drawingdir"), {}},
                           {"TextString", {}, [](const kit::DwgObject& o) { return o.fields.text("text"); }}}},
        {"Polyline", "LWPOLYLINE", {{"Coordinates", points("points", 2), {}}}},
        {"Polygon", "LWPOLYLINE", {{"Coordinates", points("points", 2), {}},
                                   {"Closed", [](const kit::DwgObject& o) { return std::vector<double>{(o.fields.integer("flag") & 512) ? -1.0 : 0.0}; }, {}}}},
        {"Donut", "LWPOLYLINE", {{"Coordinates", points("points", 2), {}}, {"ConstantWidth", real("constwidth"), {}}}},
        {"Spline", "SPLINE", {{"FitPoints", points("fitpts", 3), {}}, {"Degree", real("degree"), {}},
                              {"NumberOfFitPoints", real("numfitpts"), {}}}},
        {"Multiline", "MLINE", {{"Coordinates", [](const kit::DwgObject& o) {
                                     std::vector<double> out;
                                     for (const auto& v : o.fields.list("vertices")) {
                                         const auto p = v.point("point");
                                         out.insert(out.end(), {p.x, p.y, p.z});
                                     }
                                     return out;
                                 }, {}}}},
    };
}

// The drawing `base`.dwg has the entity of `c` with the values its dump `base`.txt gives.
void ExpectEntityAsDumped(const QString& base, const DumpCase& c)
{
    SCOPED_TRACE(base.toStdString());
    const auto dump = ReadDump(base + QStringLiteral(".txt"));
    ASSERT_FALSE(dump.empty());
    kit::DwgFile file;
    ASSERT_TRUE(file.parse(ReadSample(base + QStringLiteral(".dwg"))));
    const std::uint64_t handle = QString(dump.at(QStringLiteral("Handle"))).remove(QLatin1Char('"')).toULongLong(nullptr, 16);
    const kit::DwgObjectLocation* location = nullptr;
    for (const auto& l : file.objectMap())
        if (l.handle == handle)
            location = &l;
    ASSERT_NE(nullptr, location) << "handle " << handle;
    kit::DwgObject object;
    QString problem;
    ASSERT_TRUE(file.decodeObject(*location, object, problem)) << problem.toStdString();
    EXPECT_EQ(QLatin1String(c.typeName), object.typeName);
    // All notable entities are on layer "0", whose handle is 0x10 in these drawings.
    EXPECT_EQ(0x10u, object.layer);
    for (const Check& check : c.checks) {
        SCOPED_TRACE(check.property);
        const QString expected = dump.at(QString::fromLatin1(check.property));
        if (check.text) {
            EXPECT_EQ(expected.mid(1, expected.size() - 2), check.text(object));
            continue;
        }
        const std::vector<double> want = Numbers(expected);
        const std::vector<double> got = check.numbers(object);
        ASSERT_FALSE(want.empty());
        // The dump may cut long lists ("..."): compare what it shows.
        ASSERT_GE(got.size(), want.size());
        if (!expected.contains(QStringLiteral("..."))) {
            EXPECT_EQ(want.size(), got.size());
        }
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_TRUE(Near(want[i], got[i], 1e-5)) << i << ": " << want[i] << " vs " << got[i];
    }
}

TEST(DwgSample, NotableEntitiesMatchTheAuthoringProgramsDump)
{
    QD_REQUIRE_SHARED_DATA();
    const std::vector<DumpCase> cases = NotableEntities();
    for (const VersionSamples& version : kVersions)
        if (version.dumps)
            for (const DumpCase& c : cases)
                ExpectEntityAsDumped(QLatin1String(version.folder) + QLatin1Char('/') + QLatin1String(c.file), c);
}

// Reads a damaged drawing as far as it goes. A failure says why, and so does every warning
// about what was left out.
void ReadDamaged(const std::vector<std::uint8_t>& bytes)
{
    kit::Error error;
    std::vector<kit::ReadWarning> warnings;
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    if (!kit::DwgReader::readBytes(data, &error, &warnings)) {
        EXPECT_FALSE(error.description.isEmpty());
    }
    for (const kit::ReadWarning& warning : warnings)
        EXPECT_FALSE(warning.message.isEmpty());
}

TEST(DwgSample, DamagedCopiesNeverCrashAndKeepWhatTheyCan)
{
    QD_REQUIRE_SHARED_DATA();
    // A small drawing of each version, and every drawing before R13.
    QStringList samples;
    for (const VersionSamples& version : kVersions)
        if (version.damaged)
            samples << QLatin1String(version.folder) + QLatin1Char('/') + QLatin1String(version.damaged);
    samples << FolderDrawings("../pending/old");
    for (const char* name : {"old/r1.4_entities.dwg", "old/r2.10_entities.dwg"})
        samples << BroughtInSample(QLatin1String(name));
    for (const QString& sample : samples) {
        SCOPED_TRACE(sample.toStdString());
        const std::vector<std::uint8_t> original = ReadSample(sample);
        ASSERT_FALSE(original.empty());
        kit::DwgFile intact;
        ASSERT_TRUE(intact.parse(original));
        const bool paged = (intact.versionMask() & kit::kDwgR2004) != 0;
        std::mt19937 random(1234);
        // Cut at many places, including inside each section.
        const std::size_t step = std::min<std::size_t>(1499, original.size() / 64 + 1);
        for (std::size_t cut = 0; cut < original.size(); cut += step)
            ReadDamaged(std::vector<std::uint8_t>(original.begin(), original.begin() + static_cast<long>(cut)));
        // Flip bits anywhere, a few at a time; in the page container also whole bytes of its
        // encrypted file header, the maps and the compressed pages.
        for (int round = 0; round < 200; ++round) {
            std::vector<std::uint8_t> bytes = original;
            for (int i = 0; i < 8; ++i)
                bytes[random() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            if (paged && round % 4 == 0)
                bytes[0x80 + random() % 0x6C] ^= 0xFF;
            ReadDamaged(bytes);
        }
    }
}

} // namespace
