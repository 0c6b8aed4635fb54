// The built-in functions against the results the language documents for them: values with their
// subtypes, Null and Empty arguments, and the error numbers of wrong arguments.
#include "platform/vbscript/Engine.h"
#include "platform/tests/VariantPrinter.h"

#include <gtest/gtest.h>

#include <QDate>

#include <vector>

using platform::Variant;
using platform::vbscript::Engine;

namespace {

// One table row for Check: a VBScript expression plus either the value it must give or the error
// number it must raise. Is and Fails fill it positionally, so the member order here matters to
// both.
struct Case {
    // Pasted unchanged into VBScript source and decoded as UTF-8, so it must be a single
    // expression on one line, with its string quotes escaped for C++.
    const char* expression;
    Variant expected; // ignored when an error is expected
    // Zero selects the value check in Check, so 0 can't serve as an expected error number.
    int error = 0;
};

Case Is(const char* expression, Variant expected) { return {expression, std::move(expected), 0}; }
// The numbers used below are VBScript's own: 5 invalid procedure call or argument, 6 overflow, 9
// subscript out of range, 13 type mismatch, 94 invalid use of Null. The empty Variant only fills
// the slot and is never compared.
Case Fails(const char* expression, int error) { return {expression, Variant(), error}; }

// VBScript Integer, 16 bits wide. The cast would wrap anything outside -32768 to 32767 (40000
// becomes -25536), so larger expectations need L.
Variant I(int v) { return Variant::FromI2(std::int16_t(v)); }
Variant L(int v) { return Variant::FromI4(v); }
Variant S(float v) { return Variant::FromR4(v); }
Variant D(double v) { return Variant(v); }
// Decoded as UTF-8 because some expected texts are Chinese or contain the yen sign.
Variant T(const char* v) { return Variant(QString::fromUtf8(v)); }
Variant B(bool v) { return Variant(v); }
// A date without a time, as the number of days since 1899-12-30. Day(1900, 1, 1) is 2, which is
// why CDate(2) is expected to equal it. Tests that need a time add a fraction of a day, such as
// 0.5 for noon.
Variant Day(int year, int month, int day)
{
    return Variant::FromDate(double(QDate(1899, 12, 30).daysTo(QDate(year, month, day))));
}

// Text for failure messages. The type number goes first because a mismatch may lie in the subtype
// alone, as between I(1) and L(1), where the text gives no clue.
std::string Describe(const Variant& v)
{
    return "type " + std::to_string(int(v.Type())) + " \"" + v.ToString(QStringLiteral("<no text>")).toStdString() + "\"";
}

// Each expression is the body of a function of its own engine; its value must have the expected
// type and value, or the call must fail with the expected error.
void Check(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // A new engine for each row keeps random number state, definitions and errors of one row
        // from reaching the next, so rows can be reordered or removed freely.
        Engine engine;
        // Assigning to the function's own name sets its return value, so the row "CInt(2.5)" runs
        // as E = CInt(2.5).
        const QString code = QStringLiteral("Function E()\nE = %1\nEnd Function").arg(QString::fromUtf8(c.expression));
        // Loading must succeed even for rows that expect an error: the error has to come from the
        // call, not from AddCode. ASSERT_TRUE returns from Check only, so the remaining rows of
        // the table are skipped while the calling test goes on.
        ASSERT_TRUE(engine.AddCode(code)) << c.expression << ": " << engine.Error().Message().toStdString();
        Variant result;
        const bool ok = engine.Run(QStringLiteral("E"), {}, result);
        if (c.error == 0) {
            EXPECT_TRUE(ok) << c.expression << ": " << engine.Error().Message().toStdString();
            // Requiring ok as well keeps a failed call from passing because the untouched result
            // happens to equal the expected value.
            EXPECT_TRUE(ok && result == c.expected)
                << c.expression << " gave " << Describe(result) << ", expected " << Describe(c.expected);
        } else {
            EXPECT_FALSE(ok) << c.expression << " gave " << Describe(result);
            // Checked as well as the failure itself, so a call that fails for another reason, say
            // 13 instead of 94, does not pass.
            EXPECT_EQ(engine.Error().number, c.error) << c.expression << ": " << engine.Error().Message().toStdString();
        }
    }
}

TEST(VbScriptLibraryTest, Conversions)
{
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4. Range is checked after
    // rounding to the target type, with error 6 beyond it. Empty converts as 0, False or "", while
    // Null raises 94. Currency counts ten-thousandths: 543.214588 * 2 = 1086.429176 rounds to
    // 1086.4292, or 10864292 units. A time is a fraction of a day, so 14:30 adds 14.5 / 24 to day
    // 45306.
    Check({
        Is("CBool(5 = 5)", B(true)), Is("CBool(0)", B(false)), Is("CBool(\"False\")", B(false)),
        Is("CBool(Empty)", B(false)), Fails("CBool(\"yes\")", 13), Fails("CBool(Null)", 94),
        Is("CByte(125.5678)", Variant::FromUI1(126)), Fails("CByte(-1)", 6), Fails("CByte(256)", 6),
        Is("CCur(543.214588 * 2)", Variant::FromCurrencyUnits(10864292)),
        Is("CDbl(CCur(234.456784) * 8.2 * 0.01)", D(19.2254576)),
        Is("CDate(\"2024-01-15 14:30\")", Variant::FromDate(45306.0 + 14.5 / 24.0)), Is("CDate(2)", Day(1900, 1, 1)),
        Fails("CDate(\"not a date\")", 13), Fails("CDate(Null)", 94),
        Is("CInt(2345.5678)", I(2346)), Is("CInt(2.5)", I(2)), Is("CInt(3.5)", I(4)), Is("CInt(-2.5)", I(-2)),
        Fails("CInt(40000)", 6), Fails("CInt(\"abc\")", 13), Fails("CInt(Null)", 94), Is("CInt(Empty)", I(0)),
        Is("CLng(25427.45)", L(25427)), Is("CLng(25427.55)", L(25428)), Fails("CLng(3000000000)", 6),
        Is("CStr(CSng(75.3421115))", T("75.34211")), Is("CStr(CSng(75.3421555))", T("75.34216")), Is("CSng(\"3\")", S(3.0f)),
        Fails("CSng(1E+300)", 6), Fails("CSng(\"x\")", 13),
        Is("CStr(437.324)", T("437.324")), Is("CStr(True)", T("True")), Is("CStr(Empty)", T("")),
        Is("CStr(CSng(1 / 3))", T("0.3333333")), Is("CSng(0.5)", S(0.5f)), Is("CStr(#2024-01-15#)", T("2024-01-15")), Fails("CStr(Null)", 94),
        Fails("CStr(Array(1))", 13),
    });
}

TEST(VbScriptLibraryTest, Arithmetic)
{
    // Int goes down and Fix goes toward zero, so -99.8 gives -100 and -99. Abs(-32768) widens to
    // Long because 32768 does not fit an Integer. Hex and Oct follow the argument's width: -1 is
    // an Integer and gives FFFF, -32769 needs a Long and gives FFFF7FFF. RGB caps each part at 255
    // and puts blue in the third byte, so 300 gives 0xff0000. Null passes through Abs, Int, Hex
    // and Round, but Sgn and Sin raise 94. Round trims long fractions to the digits of the
    // expected literal.
    Check({
        Is("Abs(-50.3)", D(50.3)), Is("Abs(-1)", I(1)), Is("Abs(CSng(-2))", S(2.0f)), Is("Abs(Null)", Variant::Null()),
        Is("Abs(Empty)", I(0)), Is("Abs(-32768)", L(32768)),
        Is("Round(4 * Atn(1), 5)", D(3.14159)), Is("Round(1 / Cos(1.3), 4)", D(3.7383)),
        Is("Round(1 / Sin(1.3), 4)", D(1.0378)), Is("Round(1 / Tan(1.3), 4)", D(0.2776)),
        Is("Round((Exp(1.3) - Exp(-1 * 1.3)) / 2, 4)", D(1.6984)), Fails("Exp(1000)", 6), Fails("Atn(\"a\")", 13),
        Is("Log(10) / Log(10)", D(1.0)), Fails("Log(0)", 5), Fails("Log(-1)", 5), Fails("Sin(Null)", 94),
        Is("Fix(99.8)", D(99.0)), Is("Int(99.8)", D(99.0)), Is("Fix(-99.8)", D(-99.0)), Is("Int(-99.8)", D(-100.0)),
        Is("Int(-99.2)", D(-100.0)), Is("Fix(-99.2)", D(-99.0)), Is("Int(7)", I(7)), Is("Int(Null)", Variant::Null()),
        Is("Int(CSng(2.5))", S(2.0f)), Is("Fix(\"3.7\")", D(3.0)),
        Is("Hex(5)", T("5")), Is("Hex(10)", T("A")), Is("Hex(459)", T("1CB")), Is("Hex(-1)", T("FFFF")),
        Is("Hex(-32769)", T("FFFF7FFF")), Is("Hex(Null)", Variant::Null()), Is("Hex(Empty)", T("0")),
        Is("Hex(2.5)", T("2")), Fails("Hex(5000000000)", 6),
        Is("Oct(4)", T("4")), Is("Oct(8)", T("10")), Is("Oct(459)", T("713")), Is("Oct(-1)", T("177777")),
        Is("Round(3.14159, 2)", D(3.14)), Is("Round(2.5)", D(2.0)), Is("Round(3.5)", D(4.0)), Is("Round(-2.5)", D(-2.0)),
        Is("Round(0.125, 2)", D(0.12)), Is("Round(7)", I(7)), Is("Round(Null)", Variant::Null()),
        Fails("Round(1.5, -1)", 5),
        Is("Sgn(12)", I(1)), Is("Sgn(-2.4)", I(-1)), Is("Sgn(0)", I(0)), Is("Sgn(Empty)", I(0)), Fails("Sgn(Null)", 94),
        Is("Sgn(\"-3\") * 3", I(-3)),
        Is("Sqr(4)", D(2.0)), Is("Sqr(0)", D(0.0)), Is("Round(Sqr(23), 10)", D(4.7958315233)), Fails("Sqr(-4)", 5),
        Is("RGB(255, 0, 0)", L(255)), Is("RGB(0, 0, 300)", L(0xff0000)),
    });
}

TEST(VbScriptLibraryTest, RandomNumbers)
{
    // A negative argument reseeds the generator, so equal arguments give equal numbers within one
    // expression. In the fourth row Rnd(0) is called but multiplied by 0, so it cannot change the
    // sum. The fifth row draws two separate numbers, one for each bound.
    Check({
        Is("TypeName(Rnd)", T("Single")),
        Is("Rnd(-1) = Rnd(-1)", B(true)),
        Is("Rnd(-7) <> Rnd(-8)", B(true)),
        Is("Rnd(-3) + Rnd(0) * 0 = Rnd(-3)", B(true)),
        Is("(Rnd >= 0) And (Rnd < 1)", B(true)),
    });
    // The same seed gives the same sequence; Randomize with a number seeds it too.
    Engine engine;
    // Rnd with a negative argument must come right before Randomize: in VBScript, Randomize with a
    // number alone does not restart an earlier sequence. The space after each number keeps
    // neighbouring draws distinct, so 1 then 23 can't read the same as 12 then 3.
    ASSERT_TRUE(engine.AddCode(QStringLiteral(
        "Function Seq(seed)\nDim i, s\nRnd -1\nRandomize seed\nFor i = 1 To 5\ns = s & Int(Rnd * 1000) & \" \"\nNext\nSeq = s\nEnd Function")));
    Variant first, second, other;
    // All three runs share one engine on purpose: the second starts after the first has already
    // drawn numbers, so equality shows that the seeding really restarts the sequence.
    ASSERT_TRUE(engine.Run(QStringLiteral("Seq"), {Variant(10)}, first));
    ASSERT_TRUE(engine.Run(QStringLiteral("Seq"), {Variant(10)}, second));
    ASSERT_TRUE(engine.Run(QStringLiteral("Seq"), {Variant(11)}, other));
    EXPECT_EQ(first, second);
    // Five draws from 0 to 999 make an accidental match between two seeds very unlikely.
    EXPECT_NE(first, other);
}

TEST(VbScriptLibraryTest, Texts)
{
    // Compare mode 0 respects case and 1 ignores it: from position 4 of "XXpXXpXXPXXP", "P" is
    // found at 6 with mode 1 and at 9 with mode 0. InStrRev searches backwards but still counts
    // from the left. Replace with a start returns only the text from there on, so start 3 drops
    // the leading "XX". Split keeps empty pieces: "a b  c" yields "a", "b", "" and "c", putting
    // "c" at index 3. String takes a code modulo 256, so 298 becomes 42, the asterisk.
    Check({
        Is("Asc(\"A\")", I(65)), Is("Asc(\"Apple\")", I(65)), Is("AscW(\"中\")", I(20013)), Fails("Asc(\"\")", 5),
        Fails("Asc(Null)", 94),
        Is("Chr(65)", T("A")), Is("Chr(37)", T("%")), Fails("Chr(300)", 5), Fails("Chr(Null)", 94),
        Is("ChrW(20013)", T("中")), Is("ChrW(-1) = ChrW(65535)", B(true)), Fails("ChrW(70000)", 5),
        Is("InStr(4, \"XXpXXpXXPXXP\", \"P\", 1)", L(6)), Is("InStr(1, \"XXpXXpXXPXXP\", \"P\", 0)", L(9)),
        Is("InStr(\"XXpXXpXXPXXP\", \"P\")", L(9)), Is("InStr(1, \"XXpXXpXXPXXP\", \"W\")", L(0)),
        Is("InStr(\"abc\", \"\")", L(1)), Is("InStr(Null, \"a\")", Variant::Null()), Fails("InStr(0, \"a\", \"a\")", 5),
        Is("InStrRev(\"XXpXXpXXPXXP\", \"P\", 10, 0)", L(9)), Is("InStrRev(\"XXpXXpXXPXXP\", \"P\", -1, 1)", L(12)),
        Is("InStrRev(\"XXpXXpXXPXXP\", \"P\", 8)", L(0)), Is("InStrRev(\"abc\", \"\")", L(3)),
        Fails("InStrRev(\"abc\", \"a\", 0)", 5),
        Is("Join(Array(\"Mr.\", \"John \", \"Doe \", \"III\"))", T("Mr. John  Doe  III")),
        Is("Join(Array(1, 2, 3), \"-\")", T("1-2-3")), Is("Join(Array(), \",\")", T("")), Fails("Join(\"abc\")", 13),
        Is("LCase(\"Hello World\")", T("hello world")), Is("UCase(\"Hello World\")", T("HELLO WORLD")),
        Is("LCase(Null)", Variant::Null()),
        Is("Left(\"VBSCript Functions\", 3)", T("VBS")), Is("Left(Null, 3)", Variant::Null()), Fails("Left(\"a\", -1)", 5),
        Is("Right(\"Hello World\", 6)", T(" World")), Is("Right(\"Hello World\", 20)", T("Hello World")),
        Is("Len(\"VBSCRIPT\")", L(8)), Is("Len(123.5)", L(5)), Is("Len(Null)", Variant::Null()), Is("Len(Empty)", L(0)),
        Is("LTrim(\"  vbscript \")", T("vbscript ")), Is("RTrim(\" vbscript  \")", T(" vbscript")),
        Is("Trim(\"  vbscript  \")", T("vbscript")),
        Is("Mid(\"VBScript is fun!\", 13, 3)", T("fun")), Is("Mid(\"abc\", 5)", T("")), Fails("Mid(\"abc\", 0)", 5),
        Is("Replace(\"XXpXXPXXp\", \"p\", \"Y\")", T("XXYXXPXXY")),
        Is("Replace(\"XXpXXPXXp\", \"p\", \"Y\", 3, -1, 1)", T("YXXYXXY")), Fails("Replace(Null, \"a\", \"b\")", 94),
        Is("Space(3) & \"|\"", T("   |")), Fails("Space(-1)", 5),
        Is("Join(Split(\"VBScriptXisXfun!\", \"x\", -1, 1), \"|\")", T("VBScript|is|fun!")),
        Is("Split(\"a b  c\")(3)", T("c")), Is("UBound(Split(\"\"))", L(-1)), Is("UBound(Split(\"a,b,c\", \",\", 2))", L(1)),
        Is("Split(\"a,b,c\", \",\", 2)(1)", T("b,c")), Fails("Split(\"a\", \",\", -2)", 5),
        Is("StrComp(\"ABCD\", \"abcd\", 1)", I(0)), Is("StrComp(\"ABCD\", \"abcd\", 0)", I(-1)),
        Is("StrComp(\"abcd\", \"ABCD\")", I(1)), Is("StrComp(Null, \"a\")", Variant::Null()),
        Fails("StrComp(\"a\", \"b\", 2)", 5),
        Is("String(5, \"*\")", T("*****")), Is("String(5, 42)", T("*****")), Is("String(10, \"ABC\")", T("AAAAAAAAAA")),
        Is("String(2, 298)", T("**")), Fails("String(-1, \"a\")", 5),
        Is("StrReverse(\"VBScript\")", T("tpircSBV")), Fails("StrReverse(Null)", 94),
        Is("Join(Filter(Array(\"Sunday\", \"Monday\", \"Tuesday\"), \"Mon\"))", T("Monday")),
        Is("Join(Filter(Array(\"Sunday\", \"Monday\", \"Tuesday\"), \"mon\", False, 1), \",\")", T("Sunday,Tuesday")),
        Is("UBound(Filter(Array(\"a\"), \"z\"))", L(-1)),
    });
}

TEST(VbScriptLibraryTest, Formatting)
{
    // Halves round away from zero here, unlike in Round: 0.125 gives 0.13, not 0.12. After the
    // digit count come three switches, -1 for on and 0 for off: leading zero, parentheses for
    // negatives, digit grouping. Rounding precedes grouping and the sign, so 999.999 gains a
    // separator as 1,000.00 and -0.001 loses its minus. The currency and long date texts are fixed
    // to Chinese forms.
    Check({
        Is("FormatNumber(1 / Cos(1.3), 4)", T("3.7383")), Is("FormatNumber(1234567.891)", T("1,234,567.89")),
        Is("FormatNumber(0.125, 2)", T("0.13")), Is("FormatNumber(2.5, 0)", T("3")), Is("FormatNumber(-2.5, 0)", T("-3")),
        Is("FormatNumber(0.5, 1, 0)", T(".5")), Is("FormatNumber(-1234.5, 1, -1, -1)", T("(1,234.5)")),
        Is("FormatNumber(1234.5, 1, -1, 0, 0)", T("1234.5")), Is("FormatNumber(-0.001, 2)", T("0.00")),
        Is("FormatNumber(999.999, 2)", T("1,000.00")), Is("FormatNumber(Empty)", T("0.00")),
        Is("FormatNumber(\"12\", 1)", T("12.0")), Fails("FormatNumber(\"x\")", 13), Fails("FormatNumber(Null)", 94),
        Fails("FormatNumber(1, -2)", 5),
        Is("FormatPercent(2 / 32)", T("6.25%")), Is("FormatPercent(0.5, 0)", T("50%")),
        Is("FormatCurrency(1000)", T("¥1,000.00")), Is("FormatCurrency(-5, 1)", T("-¥5.0")),
        Is("FormatDateTime(#2024-01-15 14:30:05#)", T("2024-01-15 14:30:05")),
        Is("FormatDateTime(#2024-01-15#, vbLongDate)", T("2024年1月15日")),
        Is("FormatDateTime(#2024-01-15#, 2)", T("2024-01-15")),
        Is("FormatDateTime(TimeSerial(12 - 6, -15, 0), vbLongTime)", T("05:45:00")),
        Is("FormatDateTime(#14:30:05#, vbShortTime)", T("14:30")), Fails("FormatDateTime(#2024-01-15#, 5)", 5),
    });
}

TEST(VbScriptLibraryTest, InspectionAndArrays)
{
    // VarType of an array is 8192 plus the element type, and 12 for Variant gives 8204. A literal
    // above 32767 is a Long, hence 40000. IsEmpty(x) relies on x being undeclared and unassigned.
    // IsDate refuses the number 45000 although CDate accepts numbers. A bad index or dimension
    // raises 9, whereas asking for the bounds of something that is no array raises 13.
    Check({
        Is("TypeName(CSng(\"3\"))", T("Single")), Is("TypeName(4)", T("Integer")), Is("TypeName(40000)", T("Long")),
        Is("TypeName(-1.1)", T("Double")), Is("TypeName(\"VBScript\")", T("String")), Is("TypeName(Null)", T("Null")),
        Is("TypeName(Empty)", T("Empty")), Is("TypeName(True)", T("Boolean")), Is("TypeName(CCur(1))", T("Currency")),
        Is("TypeName(CByte(1))", T("Byte")), Is("TypeName(Date)", T("Date")), Is("TypeName(Array(1))", T("Variant()")),
        Is("VarType(Date)", I(7)), Is("VarType(\"a\")", I(8)), Is("VarType(Empty)", I(0)), Is("VarType(Null)", I(1)),
        Is("VarType(1)", I(2)), Is("VarType(1.5)", I(5)), Is("VarType(Array())", I(8204)), Is("VarType(True)", I(11)),
        Is("IsArray(Array(1, 2))", B(true)), Is("IsArray(1)", B(false)),
        Is("IsDate(\"2024-01-15\")", B(true)), Is("IsDate(Now)", B(true)), Is("IsDate(\"hello\")", B(false)),
        Is("IsDate(45000)", B(false)),
        Is("IsEmpty(x)", B(true)), Is("IsEmpty(Null)", B(false)), Is("IsNull(Null)", B(true)), Is("IsNull(Empty)", B(false)),
        Is("IsNumeric(53)", B(true)), Is("IsNumeric(\"459.95\")", B(true)), Is("IsNumeric(\"45 Help\")", B(false)),
        Is("IsNumeric(Null)", B(false)), Is("IsNumeric(Date)", B(false)), Is("IsObject(Array())", B(false)),
        Is("UBound(Array(\"a\", \"b\", \"c\"))", L(2)), Is("LBound(Array(\"a\"))", L(0)), Is("UBound(Array())", L(-1)),
        Is("Array(10, 20, 30)(1)", I(20)), Fails("Array(1, 2)(5)", 9), Fails("UBound(1)", 13),
        Fails("UBound(Array(1), 2)", 9), Fails("LBound(\"a\")", 13),
    });
}

TEST(VbScriptLibraryTest, Dates)
{
    // Out-of-range parts carry over: month 6, day 0 of 1980 is May 31. DateAdd clamps to the
    // month's end, so January 31 plus a month is February 28. DateDiff counts boundaries crossed,
    // so 10:59 to 11:01 is one hour; "ww" counts Saturday to Sunday as a new week, "w" needs seven
    // full days. With vbFirstFourDays and Monday first, 2021-01-01 is a Friday whose week has just
    // three days in 2021, so it belongs to week 53. Before day 0 the fraction still runs forward:
    // -1.25 is 06:00 on 1899-12-29.
    Check({
        Is("DateSerial(1990 - 10, 8 - 2, 1 - 1)", Day(1980, 5, 31)), Is("DateSerial(2024, 13, 1)", Day(2025, 1, 1)),
        Is("DateSerial(99, 1, 1)", Day(1999, 1, 1)), Is("DateSerial(5, 1, 1)", Day(2005, 1, 1)),
        Fails("DateSerial(10000, 1, 1)", 5),
        Is("TimeSerial(12 - 6, -15, 0)", Variant::FromDate(5.75 / 24.0)),
        Is("Year(DateSerial(1962, 10, 19))", I(1962)), Is("Month(#1962-10-19#)", I(10)), Is("Day(#1962-10-19#)", I(19)),
        Is("Weekday(#1962-10-19#)", I(6)), Is("Weekday(#1962-10-19#, vbMonday)", I(5)),
        Is("Hour(#2024-01-15 14:30:05#)", I(14)), Is("Minute(#14:30:05#)", I(30)), Is("Second(\"14:30:05\")", I(5)),
        Is("Year(Null)", Variant::Null()), Fails("Year(\"no date\")", 13), Fails("Weekday(Date, 8)", 5),
        Is("WeekdayName(2)", T("星期一")), Is("WeekdayName(1, True, vbMonday)", T("周一")), Fails("WeekdayName(8)", 5),
        Is("MonthName(10)", T("十月")), Is("MonthName(10, True)", T("10月")), Fails("MonthName(13)", 5),
        Is("DateAdd(\"m\", 1, #1995-01-31#)", Day(1995, 2, 28)), Is("DateAdd(\"yyyy\", 1, #2024-02-29#)", Day(2025, 2, 28)),
        Is("DateAdd(\"d\", -1, #2024-03-01#)", Day(2024, 2, 29)), Is("DateAdd(\"ww\", 2, #2024-01-01#)", Day(2024, 1, 15)),
        Is("DateAdd(\"h\", 36, #2024-01-01#)", Variant::FromDate(Day(2024, 1, 2).Double() + 0.5)),
        Is("DateAdd(\"q\", 1, \"2024-01-31\")", Day(2024, 4, 30)), Fails("DateAdd(\"x\", 1, Date)", 5),
        Fails("DateAdd(\"yyyy\", 9000, #2024-01-01#)", 5),
        Is("DateDiff(\"d\", #2024-01-01#, #2024-03-01#)", L(60)), Is("DateDiff(\"yyyy\", #2023-12-31#, #2024-01-01#)", L(1)),
        Is("DateDiff(\"m\", #2024-03-31#, #2024-01-01#)", L(-2)), Is("DateDiff(\"q\", #2024-03-31#, #2024-04-01#)", L(1)),
        Is("DateDiff(\"ww\", #2024-01-06#, #2024-01-07#)", L(1)), Is("DateDiff(\"w\", #2024-01-06#, #2024-01-07#)", L(0)),
        Is("DateDiff(\"h\", #2024-01-01 10:59#, #2024-01-01 11:01#)", L(1)),
        Is("DateDiff(\"n\", #10:00#, #10:02:59#)", L(2)), Is("DateDiff(\"s\", #10:00#, #10:02:59#)", L(179)),
        Is("DateDiff(\"d\", Null, Date)", Variant::Null()),
        Is("DatePart(\"q\", #2024-05-01#)", I(2)), Is("DatePart(\"y\", #2024-02-01#)", I(32)),
        Is("DatePart(\"ww\", #2024-01-01#)", I(1)), Is("DatePart(\"ww\", #2024-12-31#)", I(53)),
        Is("DatePart(\"ww\", #2021-01-01#, vbMonday, vbFirstFourDays)", I(53)),
        Is("DatePart(\"ww\", #2021-01-04#, vbMonday, vbFirstFourDays)", I(1)),
        Is("DatePart(\"w\", #1962-10-19#)", I(6)), Is("DatePart(\"n\", #14:30:05#)", I(30)),
        Is("DateValue(\"2024-01-15 14:30\")", Day(2024, 1, 15)), Is("TimeValue(\"2024-01-15 12:00\")", Variant::FromDate(0.5)),
        Is("VarType(Date)", I(7)), Is("Date = Int(Now)", B(true)), Is("Time < 1", B(true)), Is("Year(Now) > 2000", B(true)),
        Is("Timer >= 0", B(true)), Is("CDbl(#1899-12-29 06:00#)", D(-1.25)), Is("Hour(CDate(-1.25))", I(6)),
    });
}

} // namespace
