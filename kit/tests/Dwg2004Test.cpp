// Files of the page container (2004 and later): decompression, the container's sections, every
// object record of the sample drawings, the notable entity of each small drawing against the
// authoring program's dump, and damaged copies.
#include "kit/dwg/DwgDecompressor.h"
#include "kit/dwg/DwgFile.h"
#include "kit/dwg/DwgPagedFile.h"
#include "kit/dwg/DwgReader.h"
#include "kit/tests/DwgSampleSupport.h"
#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace {

using namespace dwgtest;

// The versions in the page container that the reader takes, by their folder of small drawings.
const char* const kFolders[] = {"2004", "2007", "2018"};
const char* const kExamples[] = {"example_2004.dwg", "example_2007.dwg", "example_2018.dwg"};

TEST(DwgDecompressor, ExpandsLiteralsAndCopies)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> packed;
        std::size_t maxSize;
        bool ok;
        std::string expanded;
    };
    const Case cases[] = {
        // Literal run of 4 (0x01 + 3), then the end mark.
        {"literal run", {0x01, 'a', 'b', 'c', 'd', 0x11}, 64, true, "abcd"},
        // "abcd", then 5 bytes copied from 2 back (the copy overlaps what it writes) and one
        // literal in the opcode's low bits.
        {"overlapping copy", {0x01, 'a', 'b', 'c', 'd', 0x65, 0x00, 'z', 0x11}, 64, true, "abcdcdcdcz"},
        {"copy before the start", {0x01, 'a', 'b', 'c', 'd', 0x4C, 0xFF, 0x11}, 64, false, ""},
        {"literal past the input", {0x05, 'a', 'b'}, 64, false, ""},
        {"more than allowed", {0x01, 'a', 'b', 'c', 'd', 0x11}, 3, false, ""},
        {"long zero run", {0x00, 0x00, 0x00, 0x00}, 1 << 20, false, ""},
        {"empty", {}, 64, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> out;
        EXPECT_EQ(c.ok, kit::DwgDecompressor::expand(c.packed.data(), c.packed.size(), c.maxSize, out));
        EXPECT_LE(out.size(), c.maxSize);
        if (c.ok && !c.expanded.empty()) {
            EXPECT_EQ(c.expanded, std::string(out.begin(), out.end()));
        }
    }
}

TEST(DwgPagedFile, SectionsComeOutWhole)
{
    QD_REQUIRE_SHARED_DATA();
    struct Case {
        const char* file;
        std::map<std::string, std::uint64_t> sizes;
        bool bitmapPreview = true;   // the later files keep no bitmap preview
        bool container2007 = false;
    };
    const Case cases[] = {
        {"2004/Line.dwg", {{"AcDb:Header", 578}, {"AcDb:Classes", 1422}, {"AcDb:Handles", 674},
                           {"AcDb:AcDbObjects", 143613}, {"AcDb:Preview", 27311}}},
        {"example_2004.dwg", {{"AcDb:Header", 636}, {"AcDb:Classes", 2645}, {"AcDb:Handles", 2167},
                              {"AcDb:AcDbObjects", 364646}}},
        {"2018/Line.dwg", {{"AcDb:Header", 1529}, {"AcDb:Classes", 2366}, {"AcDb:Handles", 397},
                           {"AcDb:AcDbObjects", 32684}, {"AcDb:Preview", 126}}, false},
        {"example_2018.dwg", {{"AcDb:Header", 870}, {"AcDb:Classes", 4542}, {"AcDb:Handles", 1460},
                              {"AcDb:AcDbObjects", 238919}}, false},
        {"example_2007.dwg", {{"AcDb:Header", 852}, {"AcDb:Classes", 4538}, {"AcDb:Handles", 1739},
                              {"AcDb:AcDbObjects", 417109}, {"AcDb:Preview", 302255}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        kit::DwgPagedFile paged;
        QString error;
        std::vector<QString> warnings;
        const std::vector<std::uint8_t> bytes = ReadSample(QString::fromLatin1(c.file));
        ASSERT_TRUE(c.container2007 ? paged.parse2007(bytes, error, warnings) : paged.parse(bytes, error, warnings))
            << error.toStdString();
        EXPECT_TRUE(warnings.empty()) << warnings.front().toStdString();
        for (const auto& [name, size] : c.sizes) {
            const kit::DwgPagedSection* section = paged.section(name);
            ASSERT_NE(nullptr, section) << name;
            EXPECT_EQ(size, section->data.size()) << name;
        }
        // The sections keep the framing of the older files, whose check values DwgFile tests:
        // a file read without a single issue had every one of them right.
        kit::DwgFile file;
        ASSERT_TRUE(file.parse(ReadSample(QString::fromLatin1(c.file))));
        for (const auto& issue : file.issues())
            ADD_FAILURE() << issue.message.toStdString();
        EXPECT_EQ(c.bitmapPreview, !file.thumbnail().empty());
    }
}

TEST(DwgPagedFile, EveryObjectDecodesToTheEndOfItsData)
{
    QD_REQUIRE_SHARED_DATA();
    // Field lists that stop early on purpose, or opaque modeller data.
    // (2007 end marks of attributes and vertices carry one handle more than the others.)
    const std::set<QString> partly = {QStringLiteral("DIMSTYLE"), QStringLiteral("ACAD_TABLE"),
                                      QStringLiteral("REGION"), QStringLiteral("3DSOLID"), QStringLiteral("SEQEND")};
    QStringList files;
    for (const char* example : kExamples)
        files << QString::fromLatin1(example);
    for (const char* folder : kFolders)
        for (const QString& name : QDir(platform::testing::SharedDataDir() + QStringLiteral("/drawings/") + QLatin1String(folder))
                                       .entryList({QStringLiteral("*.dwg")}))
            files << QLatin1String(folder) + QLatin1Char('/') + name;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        kit::DwgFile file;
        ASSERT_TRUE(file.parse(ReadSample(name)));
        for (const auto& location : file.objectMap()) {
            kit::DwgObject object;
            QString problem;
            ASSERT_TRUE(file.decodeObject(location, object, problem)) << problem.toStdString();
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
            if (!object.fieldsDecoded || partly.count(object.typeName))
                continue;
            EXPECT_EQ(0u, object.unreadDataBits) << object.typeName.toStdString() << " " << object.handle;
            EXPECT_LT(object.unreadHandleBits, 8u) << object.typeName.toStdString() << " " << object.handle;
        }
    }
}

TEST(DwgPagedFile, NotableEntitiesMatchTheAuthoringProgramsDump)
{
    QD_REQUIRE_SHARED_DATA();
    auto pt = [](const char* field) {
        return [field](const kit::DwgObject& o) {
            const kit::DwgPoint p = o.fields.point(field);
            return std::vector<double>{p.x, p.y, p.z};
        };
    };
    auto real = [](const char* field) {
        return [field](const kit::DwgObject& o) { return std::vector<double>{o.fields.real(field)}; };
    };
    auto points = [](const char* field, int dims) {
        return [field, dims](const kit::DwgObject& o) { return Flatten(o.fields.find(field), dims); };
    };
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
    for (const char* folder : kFolders) {
        for (const auto& c : cases) {
            const QString base = QLatin1String(folder) + QLatin1Char('/') + QLatin1String(c.file);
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
            EXPECT_EQ(0x10u, object.layer);   // layer "0"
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
                    EXPECT_NEAR(want[i], got[i], 1e-5 * std::max(1.0, std::fabs(want[i]))) << i;
            }
        }
    }
}

TEST(DwgPagedFile, DamagedCopiesNeverCrashAndKeepWhatTheyCan)
{
    QD_REQUIRE_SHARED_DATA();
    for (const char* folder : kFolders) {
        const std::vector<std::uint8_t> original = ReadSample(QLatin1String(folder) + QStringLiteral("/Line.dwg"));
        ASSERT_FALSE(original.empty());
        std::mt19937 random(1234);
        auto readAll = [](const std::vector<std::uint8_t>& bytes) {
            kit::Error error;
            std::vector<kit::DwgWarning> warnings;
            const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
            auto db = kit::DwgReader::readBytes(data, &error, &warnings);
            if (!db) {
                EXPECT_FALSE(error.description.isEmpty());
            }
        };
        for (std::size_t cut = 0; cut < original.size(); cut += 1999)
            readAll(std::vector<std::uint8_t>(original.begin(), original.begin() + static_cast<long>(cut)));
        // Flips in the file header, the maps and the compressed pages.
        for (int round = 0; round < 200; ++round) {
            std::vector<std::uint8_t> bytes = original;
            for (int i = 0; i < 6; ++i)
                bytes[random() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            if (round % 4 == 0)
                bytes[0x80 + random() % 0x6C] ^= 0xFF;
            readAll(bytes);
        }
    }
}

} // namespace
