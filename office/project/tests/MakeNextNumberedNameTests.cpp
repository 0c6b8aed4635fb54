#include "office/project/MakeNextNumberedName.h"

#include <gtest/gtest.h>

TEST(MakeNextNumberedName, IncreasesTheTrailingNumberOrAppendsOne)
{
    const struct {
        const char* name;
        const char* next;
    } cases[] = {
        {"Rep", "Rep1"},     {"Rep1", "Rep2"},   {"A9", "A10"},       {"A10", "A11"},
        {"007", "8"},        {"", "1"},          {"配置", "配置1"},   {"Mechanical1", "Mechanical2"},
        {"a0", "a1"},        {"x-99", "x-100"},  {"v1.9", "v1.10"},   {"000", "1"},
        // Longer than any integer type: counted on the digits.
        {"s99999999999999999999", "s100000000000000000000"},
        {"n00000000000000000000000009", "n10"},
        {"9", "10"},         {"x099", "x100"},
        {"Rep 1.", "Rep 1.1"},  // the number must end the name
        {"v2a", "v2a1"},     {"报表3", "报表4"},
        {"a٣", "a٣1"},       // only the digits '0' to '9' count
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeNextNumberedName(QString::fromUtf8(c.name)).toStdString(), std::string(c.next)) << c.name;
}
