// The file structure reader on small DWG files made here: hostile sizes, offsets and object
// maps give errors or warnings, never long work or large allocations.
#include "kit/dwg/DwgFile.h"
#include "kit/dwg/DwgReader.h"
#include "kit/tests/DwgFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace dwgtest;

const Bytes kClosing = {};   // a section of no entries: size 2, the end of the map

TEST(DwgFileFixture, MinimalFileParses)
{
    DwgFixture f;
    f.mapSections = {{0x01, 0x00}, kClosing};   // handle 1 at offset 0 (no record there)
    kit::DwgFile file;
    ASSERT_TRUE(file.parse(f.build()));
    ASSERT_EQ(1u, file.objectMap().size());
    EXPECT_EQ(1u, file.objectMap()[0].handle);
    // Only the short header variables section is reported: every check value matched.
    ASSERT_EQ(1u, file.issues().size());
    EXPECT_TRUE(file.issues()[0].message.contains(QLatin1String("header variables")));
}

TEST(DwgFileFixture, HostileStructuresGiveErrors)
{
    struct Case {
        const char* what;
        DwgFixture fixture;
        const char* message;
    };
    DwgFixture outside;
    outside.mapSections = {kClosing};
    outside.headerOffsetOverride = 0x7FFFFFF0;
    DwgFixture noEnd;
    noEnd.mapSections = {{0x01, 0x00}};
    DwgFixture tooLong;
    tooLong.mapSections = {Bytes(3000, 0x01), kClosing};
    DwgFixture mapPastEnd;
    mapPastEnd.mapSections = {kClosing};
    mapPastEnd.mapSizeOverride = 0x7FFFFFFF;
    const Case cases[] = {
        {"header outside the file", outside, "lies outside the file"},
        {"object map without its end", noEnd, "without its closing section"},
        {"object map section too long", tooLong, "impossible size"},
        {"object map past the end", mapPastEnd, "lies outside the file"},
    };
    for (const Case& c : cases) {
        kit::DwgFile file;
        EXPECT_FALSE(file.parse(c.fixture.build())) << c.what;
        ASSERT_FALSE(file.issues().empty()) << c.what;
        EXPECT_TRUE(file.issues().back().message.contains(QLatin1String(c.message)))
            << c.what << ": " << file.issues().back().message.toStdString();
        // Through the reader the same is a kit error with that description.
        const Bytes bytes = c.fixture.build();
        kit::Error error;
        EXPECT_FALSE(kit::DwgReader::readBytes(QByteArrayView(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), &error));
        EXPECT_EQ(kit::ErrorCode::DwgError, error.code) << c.what;
        EXPECT_TRUE(error.description.contains(QLatin1String(c.message))) << error.description.toStdString();
    }
}

TEST(DwgFileFixture, RepeatedMapEntriesCountOnce)
{
    // One handle listed two thousand times over several sections, all at one offset: one entry.
    Bytes entries = {0x05, 0x10};
    for (int i = 0; i < 1000; ++i) {
        entries.push_back(0x00);   // handle + 0
        entries.push_back(0x00);   // offset + 0
    }
    DwgFixture f;
    f.mapSections = {entries, entries, kClosing};
    kit::DwgFile file;
    ASSERT_TRUE(file.parse(f.build()));
    EXPECT_EQ(1u, file.objectMap().size());
    // And the record there is none: the reader warns and goes on.
    kit::DwgObject object;
    QString problem;
    EXPECT_FALSE(file.decodeObject(file.objectMap()[0], object, problem));
    EXPECT_FALSE(problem.isEmpty());
}

TEST(DwgFileFixture, MapDeltasThatOverflowAreRejectedEntries)
{
    // Two handle deltas of 2^63 - 1 each: the second sum passes every signed range.
    Bytes entries;
    for (int i = 0; i < 2; ++i) {
        entries.insert(entries.end(), 9, 0xFF);
        entries.push_back(0x00);   // closes the handle delta
        entries.push_back(0x00);   // offset + 0
    }
    DwgFixture f;
    f.mapSections = {entries, kClosing};
    kit::DwgFile file;
    ASSERT_TRUE(file.parse(f.build()));
    ASSERT_EQ(1u, file.objectMap().size());
    EXPECT_EQ(0x7FFFFFFFFFFFFFFFull, file.objectMap()[0].handle);
    EXPECT_TRUE(file.issues().back().message.contains(QLatin1String("points outside the file")))
        << file.issues().back().message.toStdString();
}

} // namespace
