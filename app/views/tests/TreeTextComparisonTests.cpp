#include "app/views/TreeTextComparison.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

struct Case {
    const char16_t* a;
    const char16_t* b;
    int expected;
};

} // namespace

TEST(TreeTextComparisonTest, OrdersTextsNumbersAndEmptyTexts)
{
    const Case cases[] = {
        {u"a2", u"a10", -1},          // digit runs by value
        {u"x07", u"x7", 0},           // leading zeros do not count
        {u"x7", u"x7b", -1},          // a text that ends first comes first
        {u"", u"x", -1},              // empty first
        {u"  ", u"", 0},              // blanks are trimmed away
        {u"1.5", u"10", -1},          // numbers by value, not by text
        {u"1e3", u"999", 1},
        {u"10", u"10.0", 0},          // equal numbers are equal
        {u"-2", u"-10", 1},
        {u"0", u"-0", 0},
        {u" 42 ", u"42", 0},
        {u"M8", u"M10", -1},
        {u"2a", u"10", -1},           // a number meets a text by its value
        {u"1.5", u"2a", -1},
        {u"1e3", u"2x", 1},
        {u"9007199254740993", u"9007199254740992", 1},   // exact beyond double precision
        {u"x9007199254740993", u"x9007199254740992", 1},
        {u"1e999", u"1e998", 1},      // no overflow to infinity
        {u"inf", u"nan", -1},         // not numbers: plain texts
        {u"abc", u"abd", -1},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        EXPECT_EQ(Sign(TreeTextComparison::Compare(a, b)), c.expected) << a.toStdString() << " vs " << b.toStdString();
        EXPECT_EQ(Sign(TreeTextComparison::Compare(b, a)), -c.expected) << b.toStdString() << " vs " << a.toStdString();
    }
}

// A sort may only rely on a strict weak order: x < x never holds, and both the order and the
// equivalence (neither x < y nor y < x) are transitive. Checked over texts that mix numbers, digit
// runs, signs and punctuation, where a per-pair rule easily goes round in a circle.
TEST(TreeTextComparisonTest, IsAStrictWeakOrder)
{
    const QStringList texts = {"", " ", "0", "00", "-0", "1", "01", "1.0", "1.5", "1.50", "2", "2a", "2x", "9", "9.5",
                               "10", "10a", "999", "1e3", "1000", "-5", "-1a", "-x", "a", "a-", "a1", "a01", "a2",
                               "a10", "ab", "x7", "x07", "x7b", "M8", "M10", "GB 93", "GB/T 5782", "_", "~", "1 000",
                               "1.2a", "1.10", "1.2", "A", "b"};
    const int n = static_cast<int>(texts.size());
    auto less = [&](int i, int j) { return TreeTextComparison::Compare(texts[i], texts[j]) < 0; };
    auto equivalent = [&](int i, int j) { return !less(i, j) && !less(j, i); };
    for (int i = 0; i < n; ++i) {
        EXPECT_FALSE(less(i, i)) << texts[i].toStdString();
        for (int j = 0; j < n; ++j) {
            EXPECT_EQ(Sign(TreeTextComparison::Compare(texts[i], texts[j])),
                      -Sign(TreeTextComparison::Compare(texts[j], texts[i])));
            for (int k = 0; k < n; ++k) {
                if (less(i, j) && less(j, k)) {
                    EXPECT_TRUE(less(i, k)) << texts[i].toStdString() << " < " << texts[j].toStdString() << " < "
                                            << texts[k].toStdString();
                }
                if (equivalent(i, j) && equivalent(j, k)) {
                    EXPECT_TRUE(equivalent(i, k)) << texts[i].toStdString() << " ~ " << texts[j].toStdString()
                                                  << " ~ " << texts[k].toStdString();
                }
            }
        }
    }
}

TEST(TreeTextComparisonTest, CompareValuesKeepsBlanksForCallersThatTrimThemselves)
{
    EXPECT_LT(TreeTextComparison::CompareValues(u"5782", u"5782-2000"), 0);
    EXPECT_EQ(TreeTextComparison::CompareValues(u"7", u"07"), 0);
    EXPECT_GT(TreeTextComparison::CompareValues(u"10", u"9.5"), 0);
}
