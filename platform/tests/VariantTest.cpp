#include "platform/Variant.h"
#include "platform/tests/VariantPrinter.h"

#include <gtest/gtest.h>

#include <clocale>

using platform::ConversionError;
using platform::Variant;
using platform::VarType;
using namespace platform;

namespace {

struct ToTextCase {
    Variant value;
    const char* text;
};

TEST(VariantTest, TypeNumbersAreThoseStoredInFiles)
{
    const std::pair<VarType, int> numbers[] = {
        {VT_EMPTY, 0}, {VT_NULL, 1}, {VT_I2, 2}, {VT_I4, 3}, {VT_R4, 4}, {VT_R8, 5}, {VT_CY, 6},
        {VT_DATE, 7}, {VT_BSTR, 8}, {VT_BOOL, 11}, {VT_DECIMAL, 14}, {VT_I1, 16}, {VT_UI1, 17},
        {VT_UI2, 18}, {VT_UI4, 19}, {VT_I8, 20}, {VT_UI8, 21}, {VT_INT, 22}, {VT_UINT, 23}};
    for (const auto& [type, number] : numbers)
        EXPECT_EQ(int(type), number);
    EXPECT_EQ(Variant().Type(), VT_EMPTY);
    EXPECT_EQ(Variant(true).Int64(), -1);
    EXPECT_EQ(Variant("x").Type(), VT_BSTR); // a literal stays text, never a bool
    EXPECT_EQ(Variant(qint64(5)).Type(), VT_I8);
    EXPECT_EQ(Variant(std::int64_t(5)).Type(), VT_I8);
    EXPECT_EQ(Variant(5).Type(), VT_I4);
    EXPECT_EQ(Variant(5.0f).Type(), VT_R8);
}

TEST(VariantTest, ValuesToText)
{
    const ToTextCase cases[] = {
        {Variant(), ""},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant(-42), "-42"},
        {Variant::FromUI2(65535), "65535"},
        {Variant::FromUI8(18446744073709551615ull), "18446744073709551615"},
        {Variant::FromI8(INT64_MIN), "-9223372036854775808"},
        {Variant(2.5), "2.5"},
        {Variant(0.1 + 0.2), "0.3"},
        {Variant(1.0 / 3.0), "0.333333333333333"},
        {Variant(123456789012345.0), "123456789012345"},
        {Variant(1234567890123456.0), "1.23456789012346E+15"},
        {Variant(1e20), "1E+20"},
        {Variant(0.0001), "0.0001"},
        {Variant(0.00001), "1E-05"},
        {Variant(-1.5e-7), "-1.5E-07"},
        {Variant(-0.0), "0"},
        {Variant::FromR4(0.1f), "0.1"},
        {Variant::FromCurrencyUnits(12345), "1.2345"},
        {Variant::FromCurrencyUnits(-20000), "-2"},
        {Variant::FromCurrencyUnits(15000), "1.5"},
        {Variant::FromDate(45000.0), "2023-03-15"},
        {Variant::FromDate(45000.5), "2023-03-15 12:00:00"},
        {Variant::FromDate(0.25), "06:00:00"},
        {Variant::FromDate(-1.25), "1899-12-29 06:00:00"},
        {Variant::FromDecimal(12.75), "12.75"},
    };
    for (const ToTextCase& c : cases) {
        Variant v = c.value;
        ASSERT_TRUE(v.ChangeType(VT_BSTR)) << c.text;
        EXPECT_EQ(v.Type(), VT_BSTR);
        EXPECT_EQ(v.String(), QString::fromUtf8(c.text));
    }
}

struct FromTextCase {
    const char* text;
    VarType type;
    bool ok;
    ConversionError error;
    Variant expected;
};

TEST(VariantTest, TextToValues)
{
    const auto ok = ConversionError::None;
    const auto mismatch = ConversionError::TypeMismatch;
    const auto overflow = ConversionError::Overflow;
    const FromTextCase cases[] = {
        {"42", VT_I4, true, ok, Variant::FromI4(42)},
        {"  -7 ", VT_I2, true, ok, Variant::FromI2(-7)},
        {"+7", VT_I2, true, ok, Variant::FromI2(7)},
        {"2.5", VT_I4, true, ok, Variant::FromI4(2)},   // half to even
        {"3.5", VT_I4, true, ok, Variant::FromI4(4)},
        {"-2.5", VT_I2, true, ok, Variant::FromI2(-2)},
        {"1e3", VT_I4, true, ok, Variant::FromI4(1000)},
        {"&HFF", VT_I4, true, ok, Variant::FromI4(255)},
        {"&HFFFF", VT_I4, true, ok, Variant::FromI4(-1)},
        {"&O17", VT_I4, true, ok, Variant::FromI4(15)},
        {"32768", VT_I2, false, overflow, Variant()},
        {"-1", VT_UI1, false, overflow, Variant()},
        {"256", VT_UI1, false, overflow, Variant()},
        {"9223372036854775807", VT_I8, true, ok, Variant::FromI8(INT64_MAX)},
        {"18446744073709551615", VT_UI8, true, ok, Variant::FromUI8(UINT64_MAX)},
        {"18446744073709551616", VT_UI8, false, overflow, Variant()},
        {"4294967295", VT_UINT, true, ok, Variant::FromUInt(4294967295u)},
        {"4294967296", VT_UINT, false, overflow, Variant()},
        {"1.5", VT_R8, true, ok, Variant(1.5)},
        {".5", VT_R8, true, ok, Variant(0.5)},
        {"-1.25E-2", VT_R8, true, ok, Variant(-0.0125)},
        {"1e999", VT_R8, false, overflow, Variant()},
        {"1e-999", VT_R8, true, ok, Variant(0.0)},
        {"1,5", VT_R8, false, mismatch, Variant()},
        {"1.5.2", VT_R8, false, mismatch, Variant()},
        {"abc", VT_R8, false, mismatch, Variant()},
        {"", VT_I4, false, mismatch, Variant()},
        {"   ", VT_R8, false, mismatch, Variant()},
        {"inf", VT_R8, false, mismatch, Variant()},
        {"nan", VT_R8, false, mismatch, Variant()},
        {"0x10", VT_I4, false, mismatch, Variant()},
        {"+-1", VT_I4, false, mismatch, Variant()},
        {"1e", VT_R8, false, mismatch, Variant()},
        {"True", VT_BOOL, true, ok, Variant(true)},
        {" false ", VT_BOOL, true, ok, Variant(false)},
        {"-1", VT_BOOL, true, ok, Variant(true)},
        {"0", VT_BOOL, true, ok, Variant(false)},
        {"2.5", VT_BOOL, true, ok, Variant(true)},
        {"yes", VT_BOOL, false, mismatch, Variant()},
        {"1.2345", VT_CY, true, ok, Variant::FromCurrencyUnits(12345)},
        {"1.5", VT_R4, true, ok, Variant::FromR4(1.5f)},
        {"1e39", VT_R4, false, overflow, Variant()},
        {"2023-03-15", VT_DATE, true, ok, Variant::FromDate(45000.0)},
        {"2023/3/15 12:00", VT_DATE, true, ok, Variant::FromDate(45000.5)},
        {"3/15/2023 12:00:00", VT_DATE, true, ok, Variant::FromDate(45000.5)},
        {"06:00", VT_DATE, true, ok, Variant::FromDate(0.25)},
        {"1899-12-29 06:00:00", VT_DATE, true, ok, Variant::FromDate(-1.25)},
        {"2023-02-30", VT_DATE, false, mismatch, Variant()},
        {"25:00", VT_DATE, false, mismatch, Variant()},
    };
    for (const FromTextCase& c : cases) {
        Variant v(c.text);
        ConversionError error = ConversionError::None;
        EXPECT_EQ(v.ChangeType(c.type, &error), c.ok) << c.text << " to " << int(c.type);
        EXPECT_EQ(error, c.error) << c.text;
        if (c.ok)
            EXPECT_TRUE(v == c.expected) << c.text << " gave " << v.ToString().toStdString();
        else
            EXPECT_EQ(v, Variant(c.text)) << "a failed conversion leaves the value alone";
    }
}

TEST(VariantTest, NumbersAmongThemselves)
{
    struct Case {
        Variant from;
        VarType to;
        bool ok;
        Variant expected;
    };
    const Case cases[] = {
        {Variant(), VT_I4, true, Variant::FromI4(0)},
        {Variant(), VT_BOOL, true, Variant(false)},
        {Variant(true), VT_I2, true, Variant::FromI2(-1)},
        {Variant(true), VT_UI1, false, Variant()},
        {Variant(2.5), VT_I4, true, Variant::FromI4(2)},
        {Variant(-0.5), VT_I4, true, Variant::FromI4(0)},
        {Variant(1e10), VT_I4, false, Variant()},
        {Variant(9.3e18), VT_I8, false, Variant()},
        {Variant(std::nan("")), VT_I4, false, Variant()},
        {Variant(0.0), VT_BOOL, true, Variant(false)},
        {Variant(0.1), VT_BOOL, true, Variant(true)},
        {Variant::FromUI8(UINT64_MAX), VT_I8, false, Variant()},
        {Variant::FromI8(-1), VT_UI8, false, Variant()},
        {Variant(7), VT_R8, true, Variant(7.0)},
        {Variant(7), VT_CY, true, Variant::FromCurrencyUnits(70000)},
        {Variant::FromCurrencyUnits(25000), VT_I4, true, Variant::FromI4(2)},
        {Variant(1e300), VT_R4, false, Variant()},
        {Variant(1e300), VT_DATE, false, Variant()},
        {Variant(1e300), VT_CY, false, Variant()},
        {Variant(45000.5), VT_DATE, true, Variant::FromDate(45000.5)},
        {Variant::FromDate(45000.5), VT_R8, true, Variant(45000.5)},
        {Variant::FromDate(1e300), VT_BSTR, false, Variant()},
        {Variant::FromDate(std::nan("")), VT_BSTR, false, Variant()},
        {Variant::Null(), VT_I4, false, Variant()},
        {Variant::Null(), VT_BSTR, false, Variant()},
        {Variant::Null(), VT_EMPTY, true, Variant()},
        {Variant(), VT_NULL, true, Variant::Null()},
        {Variant(3), VT_NULL, false, Variant()},
        {Variant(3), VarType(9), false, Variant()}, // an object type has no stand-in
    };
    for (const Case& c : cases) {
        Variant v = c.from;
        EXPECT_EQ(v.ChangeType(c.to), c.ok) << int(c.from.Type()) << " to " << int(c.to);
        if (c.ok)
            EXPECT_EQ(v, c.expected) << int(c.from.Type()) << " to " << int(c.to);
        else
            EXPECT_EQ(v.Type(), c.from.Type());
    }
}

TEST(VariantTest, EqualityComparesTypeAndValue)
{
    EXPECT_EQ(Variant(1), Variant(1));
    EXPECT_NE(Variant(1), Variant::FromI2(1));
    EXPECT_NE(Variant("1"), Variant(1));
    EXPECT_NE(Variant("a"), Variant("A"));
    EXPECT_EQ(Variant::Null(), Variant::Null());
    EXPECT_NE(Variant::Null(), Variant());
}

TEST(VariantTest, ConversionsIgnoreTheUserLocale)
{
    // A locale with a decimal comma must change nothing; skip quietly when it is not installed.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    Variant real(1234.5);
    Variant text("2.75");
    const bool toText = real.ChangeType(VT_BSTR);
    const bool toReal = text.ChangeType(VT_R8);
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(toText);
    EXPECT_EQ(real.String(), QStringLiteral("1234.5"));
    ASSERT_TRUE(toReal);
    EXPECT_EQ(text.Double(), 2.75);
}

TEST(VariantTest, ConveniencesFallBack)
{
    EXPECT_EQ(Variant("12.5").ToDouble(), 12.5);
    EXPECT_EQ(Variant("x").ToDouble(-1), -1);
    EXPECT_EQ(Variant::Null().ToString(QStringLiteral("?")), QStringLiteral("?"));
    EXPECT_EQ(Variant(3.0).ToInt64(), 3);
    double d = 0;
    EXPECT_TRUE(Variant::ParseNumber(QStringLiteral(" 1e2 "), d));
    EXPECT_EQ(d, 100.0);
    EXPECT_FALSE(Variant::ParseNumber(QStringLiteral("1 2"), d));
}

// Arrays are values: a copy changed through MutableArray leaves the original alone, whatever way
// it was copied, moved or assigned; they convert to nothing else.
TEST(VariantTest, ArraysAreValuesThatConvertToNothingElse)
{
    Variant original = Variant::FromArray(VariantArray::FromValues({Variant(1), Variant("two")}));
    EXPECT_EQ(int(original.Type()), 0x200C);
    ASSERT_TRUE(original.IsArray());
    EXPECT_EQ(original.Array()->upper, std::vector<std::int32_t>{1});

    Variant copy(original);
    Variant assigned;
    assigned = original;
    Variant moved(std::move(copy));
    EXPECT_TRUE(copy.IsEmpty()) << "a moved-from array holds nothing";
    moved.MutableArray()->items[0] = Variant(9);
    assigned.MutableArray()->items[1] = Variant("changed");
    EXPECT_EQ(original.Array()->items[0], Variant(1));
    EXPECT_EQ(original.Array()->items[1], Variant("two"));
    EXPECT_EQ(moved.Array()->items[0], Variant(9));
    EXPECT_EQ(assigned.Array()->items[1], Variant("changed"));

    assigned = assigned; // self-assignment keeps the elements
    EXPECT_EQ(assigned.Array()->items.size(), 2u);
    Variant other = Variant::FromArray(VariantArray::WithBounds({2, 1}));
    EXPECT_EQ(other.Array()->items.size(), 6u);
    other = std::move(assigned); // the elements other held go
    EXPECT_EQ(other.Array()->items[1], Variant("changed"));
    other = Variant(3.5); // an array replaced by a number
    EXPECT_FALSE(other.IsArray());

    EXPECT_EQ(original, Variant::FromArray(VariantArray::FromValues({Variant(1), Variant("two")})));
    EXPECT_NE(original, Variant::FromArray(VariantArray::FromValues({Variant(1)})));
    Variant converted;
    ConversionError error = ConversionError::None;
    for (VarType type : {VT_BSTR, VT_R8, VT_I4, VT_BOOL, VT_DATE}) {
        EXPECT_FALSE(original.ConvertTo(type, converted, &error)) << int(type);
        EXPECT_EQ(error, ConversionError::TypeMismatch) << int(type);
    }
    EXPECT_EQ(original.ToString(QStringLiteral("?")), QStringLiteral("?"));
    EXPECT_EQ(Variant(2).Array(), nullptr);
    Variant number(2);
    EXPECT_EQ(number.MutableArray(), nullptr);
}

} // namespace
