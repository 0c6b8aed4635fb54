// The DWG format layer on the sample drawings: file structure, header variables, every object
// record, and the notable entity of each small drawing against the authoring program's dump.
#include "kit/dwg/DwgFile.h"
#include "kit/tests/DwgSampleSupport.h"
#include "platform/testing/TestSupport.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>

namespace {

using namespace dwgtest;

bool Near(double expected, double actual, double relative)
{
    return std::fabs(expected - actual) <= relative * std::max(1.0, std::fabs(expected));
}

// Types whose field lists stop before the end of their data on purpose (the rest is kept
// out of the decoded fields), or whose data is an opaque modeller stream.
const std::set<QString> kPartlyDescribed = {
    QStringLiteral("DIMSTYLE"), QStringLiteral("UCS"), QStringLiteral("ACAD_TABLE"),
    QStringLiteral("VP_ENT_HDR"), QStringLiteral("REGION"), QStringLiteral("3DSOLID"), QStringLiteral("BODY"),
};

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
    const char* files[] = {"example_r14.dwg", "example_2000.dwg", "2000/Line.dwg", "2000/Multiline.dwg",
                           "2000/PolyLine2D.dwg", "2000/Spline.dwg", "2000/Text.dwg"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        kit::DwgFile file;
        ASSERT_TRUE(file.parse(ReadSample(QString::fromLatin1(name))));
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
            // all handles but the padding of the last byte.
            EXPECT_EQ(0u, object.unreadDataBits) << object.typeName.toStdString() << " " << object.handle;
            EXPECT_LT(object.unreadHandleBits, 8u) << object.typeName.toStdString() << " " << object.handle;
        }
        EXPECT_GT(decoded.size(), 10u);
    }
}

std::vector<double> Coords(const kit::DwgPoint& p) { return {p.x, p.y, p.z}; }

std::vector<double> Real(const kit::DwgObject& o, const char* name) { return {o.fields.real(name)}; }

TEST(DwgSample, NotableEntitiesMatchTheAuthoringProgramsDump)
{
    QD_REQUIRE_SHARED_DATA();
    auto pt = [](const char* field) {
        return [field](const kit::DwgObject& o) { return Coords(o.fields.point(field)); };
    };
    auto real = [](const char* field) { return [field](const kit::DwgObject& o) { return Real(o, field); }; };
    const std::vector<DumpCase> cases = {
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
        {"Polyline", "LWPOLYLINE", {{"Coordinates", [](const kit::DwgObject& o) { return Flatten(o.fields.find("points"), 2); }, {}}}},
        {"Polygon", "LWPOLYLINE", {{"Coordinates", [](const kit::DwgObject& o) { return Flatten(o.fields.find("points"), 2); }, {}},
                                   {"Closed", [](const kit::DwgObject& o) { return std::vector<double>{(o.fields.integer("flag") & 512) ? -1.0 : 0.0}; }, {}}}},
        {"Donut", "LWPOLYLINE", {{"Coordinates", [](const kit::DwgObject& o) { return Flatten(o.fields.find("points"), 2); }, {}},
                                 {"ConstantWidth", real("constwidth"), {}}}},
        {"Spline", "SPLINE", {{"FitPoints", [](const kit::DwgObject& o) { return Flatten(o.fields.find("fitpts"), 3); }, {}},
                              {"Degree", real("degree"), {}},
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto dump = ReadDump(QStringLiteral("2000/%1.txt").arg(QLatin1String(c.file)));
        ASSERT_FALSE(dump.empty());
        kit::DwgFile file;
        ASSERT_TRUE(file.parse(ReadSample(QStringLiteral("2000/%1.dwg").arg(QLatin1String(c.file)))));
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
}

TEST(DwgSample, DamagedCopiesNeverCrashAndKeepWhatTheyCan)
{
    QD_REQUIRE_SHARED_DATA();
    const std::vector<std::uint8_t> original = ReadSample(QStringLiteral("2000/Line.dwg"));
    ASSERT_FALSE(original.empty());
    std::mt19937 random(1234);
    auto decodeAll = [](const std::vector<std::uint8_t>& bytes) {
        kit::DwgFile file;
        if (!file.parse(bytes)) {
            EXPECT_FALSE(file.issues().empty());
            return;
        }
        for (const auto& location : file.objectMap()) {
            kit::DwgObject object;
            QString problem;
            if (!file.decodeObject(location, object, problem)) {
                EXPECT_FALSE(problem.isEmpty());
            }
        }
    };
    // Cut at many places, including inside each section.
    for (std::size_t cut = 0; cut < original.size(); cut += 997)
        decodeAll(std::vector<std::uint8_t>(original.begin(), original.begin() + static_cast<long>(cut)));
    // Flip bytes anywhere, a few at a time.
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> bytes = original;
        for (int i = 0; i < 8; ++i)
            bytes[random() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        decodeAll(bytes);
    }
}

} // namespace
