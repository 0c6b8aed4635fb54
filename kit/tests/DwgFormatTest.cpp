// The DWG format layer: bit encodings, check values, code pages, file structure and object
// decoding on the sample drawings.
#include "kit/dwg/DwgBitReader.h"
#include "kit/dwg/DwgCrc.h"
#include "kit/dwg/DwgFile.h"
#include "kit/dwg/DwgRecord.h"
#include "kit/tests/DwgFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using kit::DwgBitReader;

using dwgtest::BitWriter;

TEST(DwgBitReader, DecodesTheCompressedEncodings)
{
    // One stream with every encoding, each starting off a byte boundary (a leading bit).
    BitWriter w;
    w.bits(1, 1);                    // B
    w.bits(0, 2); w.le(0x1234, 2);   // BS as RS
    w.bits(1, 2); w.byte(200);       // BS as RC
    w.bits(2, 2);                    // BS 0
    w.bits(3, 2);                    // BS 256
    w.bits(0, 2); w.le(0x12345678, 4); // BL as RL
    w.bits(1, 2); w.byte(7);         // BL as RC
    w.bits(0, 2); w.rd(-2.5);        // BD as RD
    w.bits(1, 2);                    // BD 1.0
    w.bits(2, 2);                    // BD 0.0
    w.bits(0, 2);                    // DD: the default
    w.bits(3, 2); w.rd(42.25);       // DD: a full double
    w.bits(1, 2);                    // DD: the low four bytes replaced
    {
        double base = 3.0;
        double replaced = 3.0000000001;
        std::uint8_t a[8], b[8];
        std::memcpy(a, &base, 8);
        std::memcpy(b, &replaced, 8);
        ASSERT_EQ(0, std::memcmp(a + 4, b + 4, 4)) << "test value must share the high bytes";
        for (int i = 0; i < 4; ++i)
            w.byte(b[i]);
    }
    w.bits(1, 1);                    // BT (R2000): zero thickness
    w.bits(1, 1);                    // BE (R2000): 0,0,1
    w.byte(0x42); w.byte(0x01); w.byte(0x0A); // H: code 4, two bytes 0x010A
    w.bits(1, 2); w.byte(3); w.byte('a'); w.byte('b'); w.byte('c'); // TV "abc"

    DwgBitReader r(w.data().data(), w.data().size());
    EXPECT_EQ(1u, r.B());
    EXPECT_EQ(0x1234, r.BS());
    EXPECT_EQ(200, r.BS());
    EXPECT_EQ(0, r.BS());
    EXPECT_EQ(256, r.BS());
    EXPECT_EQ(0x12345678, r.BL());
    EXPECT_EQ(7, r.BL());
    EXPECT_EQ(-2.5, r.BD());
    EXPECT_EQ(1.0, r.BD());
    EXPECT_EQ(0.0, r.BD());
    EXPECT_EQ(5.5, r.DD(5.5));
    EXPECT_EQ(42.25, r.DD(5.5));
    EXPECT_EQ(3.0000000001, r.DD(3.0));
    EXPECT_EQ(0.0, r.BT(true));
    const kit::DwgPoint e = r.BE(true);
    EXPECT_EQ(1.0, e.z);
    const kit::DwgHandleRef h = r.H();
    EXPECT_EQ(4, h.code);
    EXPECT_EQ(0x010Au, h.value);
    EXPECT_EQ("abc", r.TV());
    EXPECT_TRUE(r.ok());
}

TEST(DwgBitReader, ModularNumbers)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::int64_t mc;
        std::uint64_t umc;
    };
    const Case cases[] = {
        {{0x05}, 5, 5},
        {{0x45}, -5, 0x45},
        {{0x82, 0x01}, 130, 130},         // two bytes, positive
        {{0x82, 0x41}, -130, 0x2082},     // two bytes, sign in the last byte
        {{0xE9, 0x97, 0x06}, 101353, 101353},
    };
    for (const auto& c : cases) {
        DwgBitReader a(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(c.mc, a.MC());
        DwgBitReader b(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(c.umc, b.UMC());
        EXPECT_TRUE(a.ok() && b.ok());
    }
    const std::uint8_t ms[] = {0x31, 0xF4, 0x02, 0x00};   // 0x7431 + (2 << 15)
    DwgBitReader r(ms, sizeof ms);
    EXPECT_EQ(0x7431u + (2u << 15), r.MS());
}

TEST(DwgBitReader, ReadsPastTheEndFailAndStayFailed)
{
    const std::uint8_t data[] = {0xFF, 0x00};
    DwgBitReader r(data, sizeof data);
    EXPECT_EQ(0.0, r.RD());
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(0u, r.RC());   // stays failed, yields zero
    EXPECT_FALSE(r.ok());

    // A text whose length runs past the data.
    const std::uint8_t text[] = {0x40 | 0x3F, 0xC0, 0x41};   // BS code 1, RC 0xFF, then 'A'
    DwgBitReader t(text, sizeof text);
    EXPECT_TRUE(t.TV().empty());
    EXPECT_FALSE(t.ok());

    // Modular numbers that never end.
    const std::uint8_t endless[] = {0x80, 0x80, 0x80};
    DwgBitReader m(endless, sizeof endless);
    m.MC();
    EXPECT_FALSE(m.ok());

    // A handle whose counter asks for more than eight bytes.
    const std::uint8_t badHandle[] = {0x4F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    DwgBitReader h(badHandle, sizeof badHandle);
    h.H();
    EXPECT_FALSE(h.ok());
}

TEST(DwgBitReader, ByteRunsOffTheByteBoundary)
{
    // One bit, then the bytes 0xAB 0xCD, then seven zero bits: three stored bytes.
    const std::uint8_t data[] = {0x55, 0xE6, 0x80};
    DwgBitReader r(data, sizeof data);
    EXPECT_EQ(0u, r.B());
    std::uint8_t out[2] = {};
    r.RBytes(out, 2);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(0xAB, out[0]);
    EXPECT_EQ(0xCD, out[1]);
    // Seven bits are left: no whole byte.
    r.RBytes(out, 1);
    EXPECT_FALSE(r.ok());
    // Empty runs into no buffer (an empty vector's data), on a failed reader and on a good one
    // at either alignment: nothing is touched (the sanitizer build checks the null pointer).
    r.RBytes(nullptr, 0);
    EXPECT_FALSE(r.ok());
    DwgBitReader good(data, sizeof data);
    good.RBytes(nullptr, 0);
    good.B();
    good.RBytes(nullptr, 0);
    EXPECT_TRUE(good.ok());
    EXPECT_EQ(1u, good.bitPos());
}

TEST(DwgCrc, MatchesTheStandardCheckValue)
{
    const char* text = "123456789";
    EXPECT_EQ(0xBB3D, kit::DwgCrc16(0, reinterpret_cast<const std::uint8_t*>(text), 9));
    // Continuing a check value over a split equals one pass.
    const std::uint16_t half = kit::DwgCrc16(0xC0C1, reinterpret_cast<const std::uint8_t*>(text), 4);
    EXPECT_EQ(kit::DwgCrc16(0xC0C1, reinterpret_cast<const std::uint8_t*>(text), 9),
              kit::DwgCrc16(half, reinterpret_cast<const std::uint8_t*>(text) + 4, 5));
}

TEST(DwgFile, RejectsWhatIsNoReadableDwg)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty", "", "not a DWG file"},
        {"text", "0\r\nSECTION\r\n", "not a DWG file"},
        {"2004 cut in its file header", "AC1018" + std::string(200, '\0'), "file header truncated"},
        {"2004 without its file header", "AC1018" + std::string(600, '\0'), "does not decrypt"},
        {"unknown version", "AC1040" + std::string(200, '\0'), "unsupported DWG version AC1040"},
        {"R1.4 cut in its header", "AC1.40" + std::string(200, '\0'), "file header truncated"},
        {"R1.4 whose drawing ends in its header", "AC1.40" + std::string(0x300, '\0'),
         "the entities section lies outside the file"},
        {"R12 without its sections", "AC1009" + std::string(200, '\0'), "the entities section lies outside the file"},
        {"R12 cut in its header", "AC1009" + std::string(20, '\0'), "file header truncated"},
        {"cut after magic", "AC1015\0\0", "file header truncated"},
    };
    for (const auto& c : cases) {
        kit::DwgFile file;
        EXPECT_FALSE(file.parse(std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end()))) << c.what;
        ASSERT_FALSE(file.issues().empty()) << c.what;
        EXPECT_TRUE(file.issues().back().message.contains(QLatin1String(c.message)))
            << c.what << ": " << file.issues().back().message.toStdString();
    }
}

TEST(DwgRecord, RealsNoIntegerCanHoldReadAsAbsent)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double real;
        std::int64_t expected;
    } cases[] = {{2.9, 2}, {-7.5, -7}, {1e300, 42}, {-1e19, 42}, {nan, 42}, {inf, 42}};
    for (const auto& c : cases) {
        kit::DwgRecord record;
        kit::DwgValue value;
        value.kind = kit::DwgValue::Kind::Real;
        value.point.x = c.real;
        record.add("flags", value);
        EXPECT_EQ(c.expected, record.integer("flags", 42)) << c.real;
    }
}

} // namespace
