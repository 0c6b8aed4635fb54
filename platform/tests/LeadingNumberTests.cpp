/*
 * Pins down how a number is read from the start of a text: leading white space is skipped, one
 * sign at most is accepted, and what follows the number is ignored. Text without a number gives 0.
 */
#include "platform/LeadingNumber.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

using platform::LeadingDouble;
using platform::LeadingInt;
using platform::LeadingInt64;
using platform::LeadingUInt32;

TEST(LeadingNumber, Integers)
{
    const struct {
        const char* text;
        int value;
    } ints[] = {
        {"12", 12},   {" -7x", -7}, {"+3", 3},   {"abc", 0},   {"", 0},
        {"+-5", 0},   {"++5", 0},   {"--5", 0},  {"-+5", 0},   {"\v\f 8", 8},
        {"99999999999", std::numeric_limits<int>::max()},
        {"-99999999999", std::numeric_limits<int>::min()},
        {"4２", 4}, // a digit outside ASCII ends the number
    };
    for (const auto& c : ints)
        EXPECT_EQ(LeadingInt(QString::fromUtf8(c.text)), c.value) << c.text;

    // The first text is exactly the minimum; the longer ones stop at the limits instead of
    // wrapping round.
    EXPECT_EQ(LeadingInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(LeadingInt64("99999999999999999999999"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(LeadingInt64("-99999999999999999999999"), std::numeric_limits<std::int64_t>::min());
    // Unsigned members read the integer as it is cast: flags written as unsigned come back.
    EXPECT_EQ(LeadingUInt32("-1"), 0xFFFFFFFFu);
    // This exceeds the largest int, 2147483647, so stopping there would lose the upper half of the
    // unsigned range.
    EXPECT_EQ(LeadingUInt32("4294967295"), 0xFFFFFFFFu);
    EXPECT_EQ(LeadingUInt32("2147483648"), 0x80000000u);
}

TEST(LeadingNumber, Doubles)
{
    // The count includes leading blanks: " 2.5mm" uses 4 characters. "1e999" overflows to 0 but
    // still uses 5, unlike "x", which uses none.
    const struct {
        const char* text;
        double value;
        int consumed;
    } doubles[] = {
        {" 2.5mm", 2.5, 4}, {"+3", 3, 2},    {"-1e2", -100, 4}, {"x", 0, 0},        {"", 0, 0},
        {"--5", 0, 0},      {"+-5", 0, 0},   {"-+5", 0, 0},     {"++2.5", 0, 0},    {"2.5,3", 2.5, 3},
        {"1e999", 0, 5},    {"\t.5 7", 0.5, 3},
    };
    for (const auto& c : doubles) {
        int consumed = -1;
        EXPECT_EQ(LeadingDouble(c.text, &consumed), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
}
