/*
 * Checks that a name's trailing digits count up by one and that a name without any gets a 1.
 */
#include "app/shell/MakeNextNumberedName.h"

#include <gtest/gtest.h>

TEST(MakeNextNumberedName, IncreasesTheTrailingNumberOrAppendsOne)
{
    // Leading zeros are lost, so 007 gives 8; only the last run of digits counts, so v1.9 gives
    // v1.10.
    const struct {
        const char* name;
        const char* next;
    } cases[] = {
        {"Rep", "Rep1"},     {"Rep1", "Rep2"},   {"A9", "A10"},       {"A10", "A11"},
        {"007", "8"},        {"", "1"},          {"配置", "配置1"},   {"Mechanical1", "Mechanical2"},
        {"a0", "a1"},        {"x-99", "x-100"},  {"v1.9", "v1.10"},   {"000", "1"},
        // Longer than any integer type: counted on the digits.
        {"s99999999999999999999", "s100000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeNextNumberedName(QString::fromUtf8(c.name)).toStdString(), std::string(c.next)) << c.name;
}
