// The file structure reader on small DWG files made here: hostile sizes, offsets and object
// maps give errors or warnings, never long work or large allocations.
#include "kit/dwg/DwgCrc.h"
#include "kit/dwg/DwgFile.h"
#include "kit/dwg/DwgReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutLE(Bytes& out, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void SetLE(Bytes& out, std::size_t at, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

constexpr std::uint8_t kFileSentinel[16] = {0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5,
                                            0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};
constexpr std::uint8_t kHeaderSentinel[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                              0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
constexpr std::uint8_t kClassesSentinel[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                               0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};

// A 2000 file with an empty header variables section, no classes and the given object map
// sections (each the entries' bytes; sizes and check values are added).
struct Fixture {
    std::vector<Bytes> mapSections;
    std::uint32_t mapSizeOverride = 0;
    std::uint32_t headerOffsetOverride = 0;

    Bytes build() const
    {
        Bytes out(0x19, 0);
        std::memcpy(out.data(), "AC1015", 6);
        SetLE(out, 0x13, 30, 2);
        SetLE(out, 0x15, 3, 4);
        const std::size_t locators = out.size();
        out.resize(locators + 3 * 9);
        const std::size_t crcAt = out.size();
        out.resize(crcAt + 2);
        out.insert(out.end(), kFileSentinel, kFileSentinel + 16);

        auto section = [&out](const std::uint8_t* sentinel, const Bytes& data) {
            const std::size_t start = out.size();
            out.insert(out.end(), sentinel, sentinel + 16);
            PutLE(out, data.size(), 4);
            out.insert(out.end(), data.begin(), data.end());
            PutLE(out, kit::DwgCrc16(0xC0C1, out.data() + start + 16, data.size() + 4), 2);
            out.insert(out.end(), 16, 0);
            return start;
        };
        const std::size_t header = section(kHeaderSentinel, Bytes(8, 0));
        const std::size_t classes = section(kClassesSentinel, Bytes());
        const std::size_t map = out.size();
        for (const Bytes& entries : mapSections) {
            const std::size_t start = out.size();
            const std::size_t size = entries.size() + 2;
            out.push_back(static_cast<std::uint8_t>(size >> 8));
            out.push_back(static_cast<std::uint8_t>(size));
            out.insert(out.end(), entries.begin(), entries.end());
            const std::uint16_t crc = kit::DwgCrc16(0xC0C1, out.data() + start, size);
            out.push_back(static_cast<std::uint8_t>(crc >> 8));
            out.push_back(static_cast<std::uint8_t>(crc));
        }
        const std::uint32_t mapSize = static_cast<std::uint32_t>(out.size() - map);
        const std::uint32_t locatorValues[3][3] = {
            {0, headerOffsetOverride ? headerOffsetOverride : std::uint32_t(header), 8 + 38},
            {1, std::uint32_t(classes), 38},
            {2, std::uint32_t(map), mapSizeOverride ? mapSizeOverride : mapSize},
        };
        for (int i = 0; i < 3; ++i) {
            out[locators + i * 9] = static_cast<std::uint8_t>(locatorValues[i][0]);
            SetLE(out, locators + i * 9 + 1, locatorValues[i][1], 4);
            SetLE(out, locators + i * 9 + 5, locatorValues[i][2], 4);
        }
        SetLE(out, crcAt, kit::DwgCrc16(0, out.data(), crcAt) ^ 0xA598, 2);
        return out;
    }
};

const Bytes kClosing = {};   // a section of no entries: size 2, the end of the map

TEST(DwgFileFixture, MinimalFileParses)
{
    Fixture f;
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
        Fixture fixture;
        const char* message;
    };
    Fixture outside;
    outside.mapSections = {kClosing};
    outside.headerOffsetOverride = 0x7FFFFFF0;
    Fixture noEnd;
    noEnd.mapSections = {{0x01, 0x00}};
    Fixture tooLong;
    tooLong.mapSections = {Bytes(3000, 0x01), kClosing};
    Fixture mapPastEnd;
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
    Fixture f;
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
    Fixture f;
    f.mapSections = {entries, kClosing};
    kit::DwgFile file;
    ASSERT_TRUE(file.parse(f.build()));
    ASSERT_EQ(1u, file.objectMap().size());
    EXPECT_EQ(0x7FFFFFFFFFFFFFFFull, file.objectMap()[0].handle);
    EXPECT_TRUE(file.issues().back().message.contains(QLatin1String("points outside the file")))
        << file.issues().back().message.toStdString();
}

} // namespace
