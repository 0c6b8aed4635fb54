#include "platform/vbscript/Engine.h"
#include "platform/tests/VariantPrinter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using platform::Variant;
using platform::vbscript::Engine;
using namespace platform;

namespace {

constexpr int kNoError = 0;

struct ExpressionCase {
    const char* expression;
    Variant expected; // ignored when an error is expected
    int error;
};

ExpressionCase Value(const char* expression, Variant expected) { return {expression, std::move(expected), kNoError}; }
ExpressionCase Error(const char* expression, int error) { return {expression, Variant(), error}; }

std::string Describe(const Variant& v)
{
    return "type " + std::to_string(int(v.Type())) + " \"" + v.ToString(QStringLiteral("<no text>")).toStdString() + "\"";
}

// Evaluates the expression as the body of a function and compares type and value, or the error.
void CheckExpressions(const std::vector<ExpressionCase>& cases)
{
    for (const ExpressionCase& c : cases) {
        Engine engine;
        const QString code = QStringLiteral("Function E()\nE = %1\nEnd Function").arg(QString::fromUtf8(c.expression));
        ASSERT_TRUE(engine.AddCode(code)) << c.expression << ": " << engine.Error().description.toStdString();
        Variant result;
        const bool ok = engine.Run(QStringLiteral("E"), {}, result);
        if (c.error == kNoError) {
            ASSERT_TRUE(ok) << c.expression << ": " << engine.Error().description.toStdString();
            EXPECT_TRUE(result == c.expected)
                << c.expression << " gave " << Describe(result) << ", expected " << Describe(c.expected);
        } else {
            ASSERT_FALSE(ok) << c.expression << " gave " << Describe(result);
            EXPECT_EQ(engine.Error().number, c.error) << c.expression << ": " << engine.Error().description.toStdString();
            EXPECT_EQ(engine.Error().line, 2) << c.expression;
        }
    }
}

TEST(VbScriptEngineTest, CoercionsOfTheOperators)
{
    CheckExpressions({
        Value("1 + 2", Variant::FromI2(3)),
        Value(R"("1" + "2")", Variant("12")),
        Value(R"(1 + "2")", Variant(3.0)),
        Value(R"("3" * "4")", Variant(12.0)),
        Value(R"("10" - "4")", Variant(6.0)),
        Value(R"("2" ^ "3")", Variant(8.0)),
        Value("7 / 2", Variant(3.5)),
        Value("6 / 3", Variant(2.0)),
        Value("7 \\ 2", Variant::FromI2(3)),
        Value("7.5 \\ 2", Variant::FromI4(4)), // 7.5 rounds to 8 first
        Value("6.5 \\ 1", Variant::FromI4(6)), // half to even
        Value("-7 Mod 3", Variant::FromI2(-1)),
        Value("7.6 Mod 3", Variant::FromI4(2)),
        Value("32767 + 1", Variant::FromI4(32768)),
        Value("-32768 - 1", Variant::FromI4(-32769)),
        Value("2147483647 + 1", Variant(2147483648.0)),
        Value("200 * 200", Variant::FromI4(40000)),
        Value("1.5 + 1", Variant(2.5)),
        Value("&HFF", Variant::FromI2(255)),
        Value("&HFFFF", Variant::FromI2(-1)),
        Value("&HFFFF&", Variant::FromI4(65535)),
        Value("&H10000", Variant::FromI4(65536)),
        Value("1.5E3", Variant(1500.0)),
        Value("2.5e-3", Variant(0.0025)),
        Value("40000", Variant::FromI4(40000)),
        Value("3000000000", Variant(3000000000.0)),
        Value(R"("a""b")", Variant("a\"b")),
        Error(R"("a" + 1)", 13),
        Error(R"("" + 1)", 13),
        Error(R"("a" * 2)", 13),
        Error(R"(-"x")", 13),
    });
}

TEST(VbScriptEngineTest, Precedence)
{
    CheckExpressions({
        Value("1 + 2 * 3", Variant::FromI2(7)),
        Value("(1 + 2) * 3", Variant::FromI2(9)),
        Value("10 - 2 - 3", Variant::FromI2(5)),
        Value("2 * 3 Mod 4", Variant::FromI2(2)),
        Value("7 Mod 4 \\ 2", Variant::FromI2(1)),   // "\" binds tighter than Mod
        Value("9 \\ 2 * 2", Variant::FromI2(2)),     // "*" binds tighter than "\": 9 \ 4
        Value("1 + 7 Mod 4", Variant::FromI2(4)),    // Mod binds tighter than "+"
        Value("-2 ^ 2", Variant(-4.0)),              // "^" binds tighter than negation
        Value("2 ^ -1", Variant(0.5)),
        Value("2 ^ 3 ^ 2", Variant(64.0)),           // left to right
        Value("-3 * -2", Variant::FromI2(6)),
        Value("1 + 2 & 3", Variant("33")),
        Value("1 & 2 + 3", Variant("15")),
        Value("1 < 2 = True", Variant(true)),
        Value("Not 1 = 2", Variant(true)),
        Value("Not True And False", Variant(false)),
        Value("True Or False And False", Variant(true)),
        Value("True Xor True Or True", Variant(false)),  // Or binds tighter than Xor
        Value("False Imp False Eqv False", Variant(true)), // Eqv binds tighter than Imp
        Value("4 - 2 = 2 And 3 > 1", Variant(true)),
    });
}

TEST(VbScriptEngineTest, BooleanAndBitwiseLogic)
{
    CheckExpressions({
        Value("True", Variant(true)),
        Value("True = -1", Variant(true)),
        Value("CInt(True)", Variant::FromI2(-1)),
        Value("True + True", Variant::FromI2(-2)),
        Value("True And False", Variant(false)),
        Value("True Or False", Variant(true)),
        Value("True Xor True", Variant(false)),
        Value("True Eqv False", Variant(false)),
        Value("False Imp False", Variant(true)),
        Value("True Imp False", Variant(false)),
        Value("Not False", Variant(true)),
        Value("12 And 10", Variant::FromI2(8)),
        Value("12 Or 3", Variant::FromI2(15)),
        Value("12 Xor 10", Variant::FromI2(6)),
        Value("Not 0", Variant::FromI2(-1)),
        Value("Not 70000", Variant::FromI4(-70001)),
        Value("True And 1", Variant::FromI2(1)),
        Value("5 Eqv 3", Variant::FromI2(~(5 ^ 3))),
        Value(R"("True" And True)", Variant(true)),
        Value("2.5 And 3", Variant::FromI4(2)),
        Error(R"("x" And True)", 13),
        Error("1E+10 Or 1", 6),
    });
}

TEST(VbScriptEngineTest, EmptyAndNull)
{
    CheckExpressions({
        Value("Empty", Variant()),
        Value("undeclaredName", Variant()),
        Value("Empty + 1", Variant::FromI2(1)),
        Value("Empty + Empty", Variant::FromI2(0)),
        Value(R"(Empty + "a")", Variant("a")),
        Value(R"(Empty & "a")", Variant("a")),
        Value("Empty = 0", Variant(true)),
        Value(R"(Empty = "")", Variant(true)),
        Value("IsEmpty(undeclaredName)", Variant(true)),
        Value("Null + 1", Variant::Null()),
        Value("-Null", Variant::Null()),
        Value(R"(Null & "a")", Variant("a")),
        Value("Null & Null", Variant::Null()),
        Value("Null = Null", Variant::Null()),
        Value("Null And False", Variant(false)),
        Value("Null And True", Variant::Null()),
        Value("Null Or True", Variant(true)),
        Value("Null Or False", Variant::Null()),
        Value("Not Null", Variant::Null()),
        Value("False Imp Null", Variant(true)),
        Value("IsNull(Null = 1)", Variant(true)),
        Value("Len(Null)", Variant::Null()),
        Value("IsNumeric(Null)", Variant(false)),
        Error("CStr(Null)", 94),
        Error("CLng(Null)", 94),
    });
}

TEST(VbScriptEngineTest, DivisionOverflowAndMismatch)
{
    CheckExpressions({
        Error("1 / 0", 11),
        Error("0 / 0", 6),
        Error("7 \\ 0", 11),
        Error("7 Mod 0", 11),
        Error("7 Mod 0.4", 11), // 0.4 rounds to 0
        Error("1E+308 * 10", 6),
        Error("10 ^ 400", 6),
        Error("(-8) ^ (1 / 3)", 5),
        Error("0 ^ -1", 5),
        Error("CInt(32768)", 6),
        Error("CLng(1E+10)", 6),
        Error("CInt(\"abc\")", 13),
        Error("CBool(\"x\")", 13),
    });
}

TEST(VbScriptEngineTest, NumbersPrintAsCStr)
{
    CheckExpressions({
        Value("CStr(0.1 + 0.2)", Variant("0.3")),
        Value("CStr(1 / 3)", Variant("0.333333333333333")),
        Value("CStr(2 / 4)", Variant("0.5")),
        Value("CStr(1E+20)", Variant("1E+20")),
        Value("CStr(2.5E-6)", Variant("2.5E-06")),
        Value("CStr(-1.5)", Variant("-1.5")),
        Value("CStr(100000 * 100000)", Variant("10000000000")),
        Value("1.5 & \"\"", Variant("1.5")),
        Value("CStr(True)", Variant("True")),
        Value("CStr(Empty)", Variant("")),
    });
}

TEST(VbScriptEngineTest, BuiltInFunctions)
{
    CheckExpressions({
        Value("CBool(\"true\")", Variant(true)),
        Value("CBool(0)", Variant(false)),
        Value("CDbl(\"1.5\")", Variant(1.5)),
        Value("CInt(2.5)", Variant::FromI2(2)),
        Value("CInt(3.5)", Variant::FromI2(4)),
        Value("CLng(\"12\")", Variant::FromI4(12)),
        Value("Abs(-3)", Variant::FromI2(3)),
        Value("Abs(\"-2.5\")", Variant(2.5)),
        Value("Int(-2.5)", Variant(-3.0)),
        Value("Fix(-2.5)", Variant(-2.0)),
        Value("Int(7)", Variant::FromI2(7)),
        Value("Round(2.5)", Variant(2.0)),
        Value("Round(3.5)", Variant(4.0)),
        Value("Round(1.2345, 3)", Variant(1.234)),
        Value("Round(1.2355, 3)", Variant(1.236)),
        Value("Round(-2.567, 2)", Variant(-2.57)),
        Value("Sqr(16)", Variant(4.0)),
        Value("Len(\"abc\")", Variant::FromI4(3)),
        Value("Len(123)", Variant::FromI4(3)),
        Value("Left(\"abcdef\", 2)", Variant("ab")),
        Value("Right(\"abcdef\", 2)", Variant("ef")),
        Value("Left(\"ab\", 5)", Variant("ab")),
        Value("Mid(\"abcdef\", 2, 3)", Variant("bcd")),
        Value("Mid(\"abcdef\", 4)", Variant("def")),
        Value("Mid(\"abc\", 5)", Variant("")),
        Value("Trim(\"  a b  \")", Variant("a b")),
        Value("LTrim(\" a \")", Variant("a ")),
        Value("RTrim(\" a \")", Variant(" a")),
        Value("UCase(\"gb/t 5783\")", Variant("GB/T 5783")),
        Value("LCase(\"AbC\")", Variant("abc")),
        Value("InStr(\"abcabc\", \"c\")", Variant::FromI4(3)),
        Value("InStr(4, \"abcabc\", \"c\")", Variant::FromI4(6)),
        Value("InStr(1, \"ABC\", \"b\", 1)", Variant::FromI4(2)),
        Value("InStr(\"ABC\", \"b\")", Variant::FromI4(0)),
        Value("InStr(\"abc\", \"\")", Variant::FromI4(1)),
        Value("Replace(\"a-b-c\", \"-\", \"+\")", Variant("a+b+c")),
        Value("Replace(\"a-b-c\", \"-\", \"\", 1, 1)", Variant("ab-c")),
        Value("Replace(\"aXbx\", \"x\", \"_\", 1, -1, 1)", Variant("a_b_")),
        Value("Replace(\"a-b-c\", \"-\", \"+\", 3)", Variant("b+c")),
        Value("IsNumeric(\"1.5\")", Variant(true)),
        Value("IsNumeric(\" -2 \")", Variant(true)),
        Value("IsNumeric(\"abc\")", Variant(false)),
        Value("IsNumeric(Empty)", Variant(true)),
        Value("isnumeric(3)", Variant(true)), // names ignore letter case
        Error("Sqr(-1)", 5),
        Error("Mid(\"abc\", 0)", 5),
        Error("Left(\"abc\", -1)", 5),
        Error("InStr(0, \"abc\", \"a\")", 5),
        Error("Left(\"abc\")", 450),
        Error("Len(\"a\", \"b\")", 450),
        Error("Len", 450),
        Error("Foo(1)", 13),
        Error("CreateObject(\"WScript.Shell\")", 429),
        Error("GetObject(\"winmgmts:\")", 429),
        Error("MsgBox(\"x\")", 13),
    });
}

TEST(VbScriptEngineTest, ComparisonsOfTextAndNumbers)
{
    CheckExpressions({
        Value("\"abc\" < \"abd\"", Variant(true)),
        Value("\"B\" < \"a\"", Variant(true)), // binary comparison
        Value("\"a\" = \"A\"", Variant(false)),
        Value("1 < \"a\"", Variant(true)), // a number is less than any text
        Value("2 >= 2.0", Variant(true)),
        Value("2 <> 3", Variant(true)),
        Value("3 =< 2", Variant(false)),
    });
}

Variant RunOrFail(Engine& engine, const char* name, const std::vector<Variant>& arguments = {})
{
    Variant result;
    EXPECT_TRUE(engine.Run(QString::fromUtf8(name), arguments, result)) << engine.Error().description.toStdString();
    return result;
}

TEST(VbScriptEngineTest, ProgramForms)
{
    Engine engine;
    ASSERT_TRUE(engine.AddCode(QStringLiteral(
        "' helpers\r\n"
        "Function Two()\r\n"
        "  Two = 2 ' the result\r\n"
        "End Function\r\n"
        "Function Four()\n"
        "  four = Two * TWO()\n"
        "End Function\n"
        "Function Twice(ByVal aB)\n"
        "  tmp = AB _\n"
        "     * 2: Twice = tmp\n"
        "End Function\n"
        "Function Nothing1()\n"
        "End Function\n"
        "Rem a remark\n"
        "Sub Store(v)\n"
        "  stored = v\n"
        "End Sub\n")))
        << engine.Error().description.toStdString();
    EXPECT_EQ(engine.ProcedureNames(),
              QStringList({QStringLiteral("Two"), QStringLiteral("Four"), QStringLiteral("Twice"),
                           QStringLiteral("Nothing1"), QStringLiteral("Store")}));
    EXPECT_EQ(RunOrFail(engine, "Four"), Variant::FromI2(4));
    EXPECT_EQ(RunOrFail(engine, "twice", {Variant(21)}), Variant::FromI4(42));
    EXPECT_EQ(RunOrFail(engine, "Nothing1"), Variant()); // the result defaults to Empty
    EXPECT_EQ(RunOrFail(engine, "Store", {Variant(1)}), Variant());

    // Globals: statements outside procedures set them, procedures read them.
    ASSERT_TRUE(engine.ExecuteStatement(QStringLiteral("rate = 3")));
    ASSERT_TRUE(engine.AddCode(QStringLiteral("Function Scaled(x):Scaled = x * Rate: End Function")));
    EXPECT_EQ(RunOrFail(engine, "Scaled", {Variant(2)}), Variant::FromI4(6));
    ASSERT_TRUE(engine.AddCode(QStringLiteral("Sub SetRate(r)\nrate = r\nEnd Sub\nCall SetRate(5)\nSetRate 4")));
    EXPECT_EQ(RunOrFail(engine, "Scaled", {Variant(2)}), Variant::FromI4(8));
}

TEST(VbScriptEngineTest, RunTimeErrorsOfCalls)
{
    Engine engine;
    ASSERT_TRUE(engine.AddCode(QStringLiteral(
        "Function Loop1(n): Loop1 = Loop1(n + 1): End Function")));
    ASSERT_TRUE(engine.AddCode(QStringLiteral(
        "Function Pair(a, b): Pair = a & b: End Function")));
    ASSERT_TRUE(engine.AddCode(QStringLiteral(
        "Function UsesPair()\nx = 1\nUsesPair = Pair(x)\nEnd Function")));
    ASSERT_TRUE(engine.AddCode(QStringLiteral(
        "Function Ping(n): Ping = Pong(n): End Function")));
    ASSERT_TRUE(engine.AddCode(QStringLiteral(
        "Function Pong(n): Pong = Ping(n) + 1: End Function")));
    // Each call nests 190 operators deep before calling again: the evaluation depth, not the
    // call depth, runs out first.
    ASSERT_TRUE(engine.AddCode(QStringLiteral("Function Deep(n): Deep = Deep(n)%1: End Function")
                                   .arg(QStringLiteral("+1").repeated(190))));

    struct Case {
        const char* name;
        std::vector<Variant> arguments;
        int error;
        int line;
    };
    const Case cases[] = {
        {"Loop1", {Variant(1)}, 28, 1},
        {"Ping", {Variant(1)}, 28, 1},
        {"Deep", {Variant(1)}, 28, 1},
        {"UsesPair", {}, 450, 3},
        {"Pair", {Variant(1)}, 450, 0},
        {"Pair", {Variant(1), Variant(2), Variant(3)}, 450, 0},
        {"NoSuchFunction", {}, 13, 0},
    };
    for (const Case& c : cases) {
        Variant result;
        EXPECT_FALSE(engine.Run(QString::fromUtf8(c.name), c.arguments, result)) << c.name;
        EXPECT_EQ(engine.Error().number, c.error) << c.name;
        EXPECT_EQ(engine.Error().line, c.line) << c.name;
    }
    EXPECT_EQ(engine.Error().description, QStringLiteral("Type mismatch: 'NoSuchFunction'"));
    // The engine is usable after the stack ran out.
    EXPECT_EQ(RunOrFail(engine, "Pair", {Variant(1), Variant("x")}), Variant("1x"));
}

TEST(VbScriptEngineTest, TextsThatKeepGrowingEndWithAnError)
{
    Engine engine;
    QString code = QStringLiteral("Function D0(s)\nD0 = s\nEnd Function\n");
    for (int k = 1; k <= 30; ++k)
        code += QStringLiteral("Function D%1(s)\nt = D%2(s)\nD%1 = t & t\nEnd Function\n").arg(k).arg(k - 1);
    QString nested = QStringLiteral("\"a\"");
    for (int k = 0; k < 8; ++k)
        nested = QStringLiteral("Replace(%1, \"a\", \"aaaaaaaaaa\")").arg(nested);
    code += QStringLiteral("Function R()\nR = %1\nEnd Function\n").arg(nested);
    ASSERT_TRUE(engine.AddCode(code)) << engine.Error().description.toStdString();

    Variant result;
    EXPECT_FALSE(engine.Run(QStringLiteral("D30"), {Variant("x")}, result));
    EXPECT_EQ(engine.Error().number, 14);
    EXPECT_FALSE(engine.Run(QStringLiteral("R"), {}, result));
    EXPECT_EQ(engine.Error().number, 14);
    ASSERT_TRUE(engine.Run(QStringLiteral("D10"), {Variant("x")}, result));
    EXPECT_EQ(result.String().size(), 1024);
}

TEST(VbScriptEngineTest, GarbageNeverCrashes)
{
    // Random sequences of fragments: whatever parses is run with every argument count.
    const char* fragments[] = {
        "Function ", "Sub ", "End ", "Function", "F", "G", "(", ")", ",", ":", "\n", " = ", "+", "-", "*",
        "/", "\\", "^", "&", " Mod ", " And ", " Not ", " Or ", "1", "0", "2.5", "\"s\"", "Null", "Empty",
        "True", "Len(", "Mid(", "'", " _\n", "&H", "F(", "G(", "x", "Call ", "<", ">=", "1e308", "\"",
    };
    std::uint32_t seed = 12345;
    auto next = [&seed]() { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7fff; };
    int parsed = 0;
    for (int round = 0; round < 3000; ++round) {
        Engine engine;
        QString code;
        const int length = 1 + int(next() % 25);
        for (int i = 0; i < length; ++i)
            code += QString::fromUtf8(fragments[next() % std::size(fragments)]);
        code.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        if (!engine.AddCode(code)) {
            EXPECT_NE(engine.Error().number, 0) << code.toStdString();
            continue;
        }
        ++parsed;
        for (const QString& name : engine.ProcedureNames()) {
            for (int count = 0; count < 3; ++count) {
                Variant result;
                if (!engine.Run(name, std::vector<Variant>(size_t(count), Variant("3")), result)) {
                    EXPECT_NE(engine.Error().number, 0) << code.toStdString();
                }
            }
        }
    }
    EXPECT_GT(parsed, 0) << "the fragments should make some programs that parse";
}

TEST(VbScriptEngineTest, RandomExpressionsEvaluateOrFailCleanly)
{
    // Random well-formed expressions over awkward values: each must parse, and evaluate to a
    // value or a run-time error (the sanitizer build checks the arithmetic on the way).
    const char* operands[] = {"1", "-1", "0", "0.5", "32767", "-32768", "2147483647", "1E+308", "&HFFFF",
                              "\"3\"", "\"abc\"", "\"\"", "\"-2.5\"", "True", "False", "Null", "Empty", "a", "b"};
    const char* binary[] = {"+", "-", "*", "/", "\\", "Mod", "^", "&", "=", "<>", "<", ">=", "And", "Or", "Xor", "Eqv", "Imp"};
    const char* functions[] = {"CBool", "CDbl", "CInt", "CLng", "CStr", "Abs", "Int", "Fix", "Round", "Sqr",
                               "Len", "Trim", "UCase", "IsNumeric", "IsNull", "IsEmpty"};
    std::uint32_t seed = 4242;
    auto next = [&seed](size_t n) { seed = seed * 1103515245u + 12345u; return size_t((seed >> 16) & 0x7fff) % n; };
    std::function<QString(int)> expression = [&](int depth) -> QString {
        const size_t choice = depth == 0 ? 0 : next(5);
        if (choice == 0)
            return QString::fromUtf8(operands[next(std::size(operands))]);
        if (choice == 1)
            return QStringLiteral("%1(%2)").arg(QString::fromUtf8(functions[next(std::size(functions))]), expression(depth - 1));
        if (choice == 2)
            return QStringLiteral("(%1 %2)").arg(next(2) ? QStringLiteral("Not") : QStringLiteral("-"), expression(depth - 1));
        return QStringLiteral("(%1 %2 %3)").arg(expression(depth - 1), QString::fromUtf8(binary[next(std::size(binary))]),
                                                expression(depth - 1));
    };
    const std::vector<Variant> argumentSets[] = {
        {Variant(2), Variant("7")}, {Variant::Null(), Variant()}, {Variant(1e300), Variant(-0.0)},
        {Variant::FromUI8(UINT64_MAX), Variant::FromI8(INT64_MIN)}, {Variant::FromDate(45000.5), Variant::FromCurrencyUnits(-5)}};
    int succeeded = 0, failed = 0;
    for (int round = 0; round < 4000; ++round) {
        Engine engine;
        const QString text = expression(4);
        ASSERT_TRUE(engine.AddCode(QStringLiteral("Function E(a, b)\nE = %1\nEnd Function").arg(text)))
            << text.toStdString() << ": " << engine.Error().description.toStdString();
        for (const std::vector<Variant>& arguments : argumentSets) {
            Variant result;
            if (engine.Run(QStringLiteral("E"), arguments, result)) {
                ++succeeded;
            } else {
                ++failed;
                EXPECT_NE(engine.Error().number, 0);
            }
        }
    }
    EXPECT_GT(succeeded, 0);
    EXPECT_GT(failed, 0);
}

struct SyntaxCase {
    const char* code;
    int error;
    int line;
};

TEST(VbScriptEngineTest, CodeThatDoesNotParseAddsNothing)
{
    const QString deep = QString(150, QLatin1Char('(')) + QLatin1Char('1') + QString(150, QLatin1Char(')'));
    QString longSum = QStringLiteral("1");
    for (int i = 0; i < 300; ++i)
        longSum += QStringLiteral("+1");
    const std::string deepCode = ("Function D(): D = " + deep + ": End Function").toStdString();
    const std::string longCode = ("Function L()\nL = " + longSum + "\nEnd Function").toStdString();
    const SyntaxCase cases[] = {
        {"Function F(\nF = 1\nEnd Function", 1010, 1},
        {"Function F()\nF = 1 +\nEnd Function", 1023, 2},
        {"Function F()\nF = 1\n", 1014, 3},
        {"Function F()\nF = 1\nEnd Sub", 1015, 3},
        {"Sub S()\nx = 1\nEnd Function", 1016, 3},
        {"x = \"abc\nFunction G(): G = 1: End Function", 1033, 1},
        {"Function F()\nFor i = 1 To 10\nEnd Function", 1020, 3},
        {"Function F()\nDo While True\nEnd Function", 1019, 3},
        {"Function F()\nF = obj.Run(\"cmd\")\nEnd Function", 1025, 2},
        {"Set x = CreateObject(\"Scripting.FileSystemObject\")", 1024, 1},
        {"Function F()\nF = New Thing\nEnd Function", 1023, 2},
        {"Function F()\nExecute \"F = 1\"\nEnd Function\nFunction F()\nEnd Function", 1041, 4},
        {"Function A()\nEnd Function\nFunction a()\nEnd Function", 1041, 3},
        {"Function Len(x): Len = 1: End Function", 1041, 1},
        {"Function F(a, A): F = 1: End Function", 1041, 1},
        {"Function F()\nF = 1 2\nEnd Function", 1025, 2},
        {"Function F()\nF = (1 + 2\nEnd Function", 1006, 2},
        {"Function F()\nF = Left(\"a\",, 1)\nEnd Function", 1023, 2},
        {"\n\nFunction F()\nF = 1.2.3\nEnd Function", 1025, 4},
        {"Function F()\nF = 1e\nEnd Function", 1031, 2},
        {deepCode.c_str(), 1100, 1},
        {longCode.c_str(), 1100, 2},
        // One-line procedures take exactly one statement and close their code block.
        {"Function F(): x = 1: F = x: End Function", 1002, 1},
        {"Function F(a):F = a: End Function : Function X(): X = 1: End Function", 1025, 1},
        {"Function F(a):F = a: End Function\nFunction X()\nX = 1: End Function", 1025, 2},
        {"Function F(a):F = a ' : End Function", 1014, 1},
        {"Function F(a):F = a\nEnd Function", 1014, 1},
    };
    for (const SyntaxCase& c : cases) {
        Engine engine;
        ASSERT_TRUE(engine.AddCode(QStringLiteral("Function Kept(): Kept = 1: End Function")));
        EXPECT_FALSE(engine.AddCode(QString::fromUtf8(c.code))) << c.code;
        EXPECT_EQ(engine.Error().number, c.error) << c.code << ": " << engine.Error().description.toStdString();
        EXPECT_EQ(engine.Error().line, c.line) << c.code;
        EXPECT_EQ(engine.ProcedureNames(), QStringList(QStringLiteral("Kept"))) << c.code;
        Variant result;
        EXPECT_TRUE(engine.Run(QStringLiteral("Kept"), {}, result));
    }
}

TEST(VbScriptEngineTest, SyntaxErrorCarriesTheSourceLine)
{
    Engine engine;
    EXPECT_FALSE(engine.AddCode(QStringLiteral("Function F()\r\n  F = 1 +* 2\r\nEnd Function")));
    EXPECT_EQ(engine.Error().description, QStringLiteral("Expected expression"));
    EXPECT_EQ(engine.Error().text, QStringLiteral("  F = 1 +* 2"));
    EXPECT_EQ(engine.Error().line, 2);
}

TEST(VbScriptEngineTest, ResetDropsCodeButNumberingGoesOn)
{
    Engine engine;
    ASSERT_TRUE(engine.AddCode(QStringLiteral("Function A(): A = 1: End Function")));
    ASSERT_TRUE(engine.ExecuteStatement(QStringLiteral("g = 7")));
    EXPECT_EQ(engine.NextSerial(engine.ProcedureCount() + 1), 2);
    engine.Reset();
    EXPECT_EQ(engine.ProcedureCount(), 0);
    Variant result;
    EXPECT_FALSE(engine.Run(QStringLiteral("A"), {}, result));
    EXPECT_EQ(engine.NextSerial(engine.ProcedureCount() + 1), 3);
    ASSERT_TRUE(engine.AddCode(QStringLiteral("Function G(): G = g: End Function")));
    EXPECT_EQ(RunOrFail(engine, "G"), Variant()); // globals went with the reset
}

TEST(VbScriptEngineTest, OtherLanguagesAreRefused)
{
    Engine engine;
    engine.SetLanguage(QStringLiteral("JScript"));
    EXPECT_FALSE(engine.AddCode(QStringLiteral("Function A(): A = 1: End Function")));
    EXPECT_EQ(engine.Error().number, 1101);
    engine.SetLanguage(QStringLiteral("vbscript"));
    EXPECT_TRUE(engine.AddCode(QStringLiteral("Function A(): A = 1: End Function")));
}

} // namespace
