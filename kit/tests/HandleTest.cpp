#include "kit/db/Handle.h"

#include <gtest/gtest.h>

namespace {

TEST(Handle, PrintsUpperCaseHexWithoutLeadingZeros)
{
    EXPECT_EQ(kit::Handle(0x1C0).toString(), "1C0");
    EXPECT_EQ(kit::Handle(0).toString(), "0");
    EXPECT_EQ(kit::Handle(0xFFFFFFFFFFFFFFFFull).toString(), "FFFFFFFFFFFFFFFF");
}

TEST(Handle, ParsesHexOfEitherCase)
{
    struct Case {
        const char* text;
        std::uint64_t value;
    };
    const Case cases[] = {
        {"1c0", 0x1C0}, {"1C0", 0x1C0}, {" 00FF ", 0xFF}, {"", 0}, {"xyz", 0},
        {"12345678901234567", 0}, // more than 64 bits
        {"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::Handle::fromString(QString::fromLatin1(c.text)).value(), c.value) << c.text;
}

} // namespace
