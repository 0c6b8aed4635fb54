// The statements of the language, error trapping, the bounds on what one call may take, and the
// error texts that say what failed.
#include "platform/vbscript/Engine.h"
#include "platform/tests/VariantPrinter.h"

#include <gtest/gtest.h>

#include <vector>

using platform::Variant;
using platform::vbscript::Engine;

namespace {

// Each row must stand alone, since it runs in an engine that holds nothing from the rows before
// it.
struct Program {
    const char* code; // defines Function Main() (and what it needs)
    Variant expected;
};

// Gives the type number beside the text, because a 16-bit 5 and the string "5" would otherwise
// read alike in a failure message.
std::string Describe(const Variant& v)
{
    return "type " + std::to_string(int(v.Type())) + " \"" + v.ToString(QStringLiteral("<no text>")).toStdString() + "\"";
}

// Compiles and runs each program in turn. The ASSERT returns from this function alone, so a
// program that doesn't compile ends the table while the calling test goes on with what follows. A
// wrong result is only recorded, and the next row still runs.
void CheckPrograms(const std::vector<Program>& programs)
{
    for (const Program& p : programs) {
        // A new engine for each row keeps globals and procedures apart; nearly all the rows define
        // a Main of their own.
        Engine engine;
        ASSERT_TRUE(engine.AddCode(QString::fromUtf8(p.code))) << p.code << "\n" << engine.Error().Message().toStdString();
        Variant result;
        EXPECT_TRUE(engine.Run(QStringLiteral("Main"), {}, result)) << p.code << "\n" << engine.Error().Message().toStdString();
        EXPECT_TRUE(result == p.expected) << p.code << "\ngave " << Describe(result) << ", expected " << Describe(p.expected);
    }
}

// Reads the literal as UTF-8, the encoding CheckPrograms also uses for the program text.
Variant T(const char* text) { return Variant(QString::fromUtf8(text)); }
// For results that stay in VBScript's 16-bit Integer. The cast cuts off anything past 32767, so
// larger results, and those made Long by UBound or Err.Number, are written with Variant::FromI4
// instead.
Variant I(int v) { return Variant::FromI2(std::int16_t(v)); }

// Grade(80) fails the test for 90 and passes the one for 75, which gives the B of "ABC". A Null
// condition is not an error: it takes the Else branch.
TEST(VbScriptStatementsTest, Conditions)
{
    // In the one-line If, both statements between Then and Else belong to the Then branch, so y =
    // 2 and z = 3 give "23". Pick(Null) equals none of the listed values and ends in Case Else, as
    // 7 does, hence "other" twice at the end.
    CheckPrograms({
        {"Function Grade(n)\n"
         "  If n >= 90 Then\n    Grade = \"A\"\n  ElseIf n >= 75 Then\n    Grade = \"B\"\n  Else\n    Grade = \"C\"\n  End If\n"
         "End Function\n"
         "Function Main(): Main = Grade(95) & Grade(80) & Grade(10): End Function",
         T("ABC")},
        {"Function Main()\n  If Null Then Main = \"null is true\" Else Main = \"null is false\"\nEnd Function", T("null is false")},
        {"Function Main()\n  x = 1: If x = 1 Then y = 2: z = 3 Else y = 9\n  Main = y & z\nEnd Function", T("23")},
        {"Function Pick(v)\n  Select Case v\n    Case 1, 2\n      Pick = \"low\"\n    Case \"x\"\n      Pick = \"text\"\n"
         "    Case Else\n      Pick = \"other\"\n  End Select\nEnd Function\n"
         "Function Main(): Main = Pick(2) & Pick(\"x\") & Pick(7) & Pick(Null): End Function",
         T("lowtextotherother")},
    });
}

// A For variable keeps the first value past its limit: 10, 7, 4, 1 are the turns and -2 is left
// after them. The step of 0.25 is exact in binary, so the turn at 1 isn't lost to rounding and
// five are counted. With 1 To 0 the body doesn't run at all, and n stays Empty.
TEST(VbScriptStatementsTest, Loops)
{
    // Counters start as Empty, which adds as 0. A test at the foot lets the body run once even if
    // it is false from the start, which gives the 1 in "13". Exit For leaves the inner loop alone,
    // so each i still adds its j = 1: "11 21 31 ". Exit Function returns the 7 already assigned to
    // Main, and the -1 below the loop is not reached.
    CheckPrograms({
        {"Function Main()\n  For i = 10 To 1 Step -3\n    s = s & i & \",\"\n  Next\n  Main = s & i\nEnd Function", T("10,7,4,1,-2")},
        {"Function Main()\n  For x = 0 To 1 Step 0.25\n    n = n + 1\n  Next\n  Main = n\nEnd Function", I(5)},
        {"Function Main()\n  For i = 1 To 0\n    n = 1\n  Next\n  Main = IsEmpty(n)\nEnd Function", Variant(true)},
        {"Function Main()\n  For Each v In Array(1, 2, 3)\n    t = t + v\n  Next\n  Main = t\nEnd Function", I(6)},
        {"Function Main()\n  Do While n < 5\n    n = n + 1\n  Loop\n  Do\n    m = m + 1\n  Loop Until m >= 3\n"
         "  Do Until False\n    k = k + 1\n    If k = 4 Then Exit Do\n  Loop\n  Main = n & m & k\nEnd Function",
         T("534")},
        {"Function Main()\n  Do\n    n = n + 1\n  Loop While n < 0\n  While w < 3\n    w = w + 1\n  Wend\n  Main = n & w\nEnd Function",
         T("13")},
        {"Function Main()\n  For i = 1 To 3\n    For j = 1 To 3\n      If j = 2 Then Exit For\n      s = s & i & j & \" \"\n"
         "    Next\n  Next\n  Main = s\nEnd Function",
         T("11 21 31 ")},
        {"Function Main()\n  For i = 1 To 100\n    If i = 7 Then\n      Main = i\n      Exit Function\n    End If\n  Next\n"
         "  Main = -1\nEnd Function",
         I(7)},
    });
}

// In the first program p becomes 2 through ByRef while q stays 1 through ByVal. Twice r gives 10.
// Twice (s) doubles a temporary and leaves s at 5, whereas the parentheses in Call Twice(s) only
// enclose the argument list, so s becomes 10. Joined, that is "211010".
TEST(VbScriptStatementsTest, ProceduresArraysAndConstants)
{
    // Assigning an array copies it, so b(0) = 9 leaves a(0) at 1. Erase empties the elements of a
    // fixed array but keeps its bounds, and an erased dynamic array still counts as an array.
    // Fact(10) passes the 16-bit range at 8! = 40320 and has to go on as a Long. Execute and Eval
    // work on the variables of the running procedure, while ExecuteGlobal sets the global x to 5
    // and leaves the local one at 1, hence "15".
    CheckPrograms({
        // Arguments go by reference unless ByVal, or written in parentheses.
        {"Sub Bump(ByRef a, ByVal b)\n  a = a + 1: b = b + 1\nEnd Sub\n"
         "Sub Twice(x)\n  x = x * 2\nEnd Sub\n"
         "Function Main()\n  p = 1: q = 1: r = 5: s = 5\n  Bump p, q\n  Twice r\n  Twice (s)\n  Call Twice(s)\n"
         "  Main = p & q & r & s\nEnd Function",
         T("211010")},
        {"Function Main()\n  Dim a(3), b()\n  a(0) = \"x\": a(3) = \"y\"\n  ReDim b(1)\n  b(1) = 5\n  ReDim Preserve b(4)\n"
         "  b(4) = 6\n  Main = UBound(a) & a(0) & a(3) & UBound(b) & b(1) & b(4) & IsEmpty(b(2))\nEnd Function",
         T("3xy456True")},
        {"Function Main()\n  Dim m(2, 3)\n  m(2, 3) = 9: m(1, 0) = 4\n  ReDim Preserve m2(1)\n  Main = m(2, 3) + m(1, 0) + UBound(m, 2)\nEnd Function",
         Variant::FromI4(16)},
        {"Function Squares(n)\n  Dim r()\n  ReDim r(n - 1)\n  For i = 0 To n - 1\n    r(i) = i * i\n  Next\n  Squares = r\nEnd Function\n"
         "Function Main(): Main = Squares(4)(3) + UBound(Squares(2)): End Function",
         Variant::FromI4(10)},
        {"Function Main()\n  a = Array(1, 2)\n  b = a\n  b(0) = 9\n  Main = a(0) & b(0)\nEnd Function", T("19")},
        // A Dim declares its variable for the whole procedure, above it too.
        {"x = \"global\"\nFunction Main()\n  x = \"local\"\n  Dim x, y(2)\n  Main = x & UBound(y) & Other()\nEnd Function\n"
         "Function Other(): Other = x: End Function",
         T("local2global")},
        {"Function Main()\n  Dim f(1)\n  f(0) = 1\n  Erase f\n  g = Array(1)\n  Erase g\n  Main = IsEmpty(f(0)) & UBound(f) & IsArray(g)\nEnd Function",
         T("True1True")},
        {"Const Rate = 0.5, Label = \"mm\"\nFunction Main()\n  Const Local = -2\n  Main = Rate * Local & Label\nEnd Function",
         T("-1mm")},
        {"Function Fact(n)\n  If n <= 1 Then\n    Fact = 1\n  Else\n    Fact = n * Fact(n - 1)\n  End If\nEnd Function\n"
         "Function Main(): Main = Fact(10): End Function",
         Variant::FromI4(3628800)},
        {"Function Main()\n  x = 3\n  Execute \"y = x * 2\"\n  Main = Eval(\"x + y\") & vbTab & Len(vbCrLf)\nEnd Function", T("9\t2")},
        {"Function Main()\n  Dim x\n  x = 1\n  ExecuteGlobal \"x = 5\"\n  Main = x & Other()\nEnd Function\n"
         "Function Other(): Other = x: End Function",
         T("15")},
    });
}

// Under Resume Next a failed statement is given up as a whole: after 1 / 0 the variable x is still
// Empty, so nothing follows the last colon. An error inside Bad ends Bad and execution goes on
// after the caller's statement, which leaves v unassigned.
TEST(VbScriptStatementsTest, ErrorTrapping)
{
    // On Error GoTo 0 clears Err as well as ending the trap, so the number read after it is 0 and
    // not the 13 of the failed CInt.
    CheckPrograms({
        {"Function Main()\n  On Error Resume Next\n  x = 1 / 0\n  n = Err.Number\n  d = Err.Description\n  Err.Clear\n"
         "  Main = n & \":\" & d & \":\" & Err.Number & \":\" & x\nEnd Function",
         T("11:Division by zero:0:")},
        {"Function Main()\n  On Error Resume Next\n  Err.Raise 1000, \"here\", \"custom\"\n  Main = Err.Number & Err.Description\nEnd Function",
         T("1000custom")},
        // An error in a called procedure without its own trap is trapped by the caller's.
        {"Function Bad()\n  Bad = CInt(\"x\")\nEnd Function\n"
         "Function Main()\n  On Error Resume Next\n  v = Bad()\n  Main = Err.Number & IsEmpty(v)\nEnd Function",
         T("13True")},
        {"Function Main()\n  On Error Resume Next\n  x = CInt(\"x\")\n  On Error GoTo 0\n  Main = Err.Number\nEnd Function", Variant::FromI4(0)},
    });

    // This program has to fail, so it can't be a row of the table. Once the trap is off, the error
    // of CLng must reach the host.
    Engine engine;
    ASSERT_TRUE(engine.AddCode(QStringLiteral(
        "Function Main()\n  On Error Resume Next\n  x = 1 / 0\n  On Error GoTo 0\n  Main = CLng(\"y\")\nEnd Function")));
    Variant result;
    EXPECT_FALSE(engine.Run(QStringLiteral("Main"), {}, result));
    EXPECT_EQ(engine.Error().number, 13);
    EXPECT_EQ(engine.Error().line, 5);
}

// Three bounds are tried, each with its own number: 1102 for too many steps, 28 for calls nested
// too deep and 7 for arrays too large. On Error Resume Next must not trap 1102, or the loop that
// sets it would outlive its limit.
TEST(VbScriptStatementsTest, RunawayScriptsEndWithAnError)
{
    struct Case {
        const char* code;
        int error;
    };
    // Where Main traps errors and calls itself twice, each level survives the 28 from below and
    // calls again, so the calls multiply and the step limit has to end them. Recursion through
    // Eval counts towards the same depth. ReDim a(1000, 1000, 10) asks for 1001 * 1001 * 11 =
    // 11022011 elements although no single dimension is large, and Split would make 1500001 from
    // its commas.
    const Case cases[] = {
        {"Function Main()\n  Do\n    n = n + 1\n  Loop\nEnd Function", 1102},
        {"Function Main()\n  While True\n  Wend\nEnd Function", 1102},
        {"Function Main()\n  On Error Resume Next\n  Do\n  Loop\n  Main = 1\nEnd Function", 1102},
        {"Function Main()\n  For i = 1 To 2\n    i = 1\n  Next\nEnd Function", 1102},
        {"Function Main(): Main = Main(): End Function", 28},
        {"Function A()\n  A = B()\nEnd Function\nFunction B()\n  B = A()\nEnd Function\nFunction Main(): Main = A(): End Function", 28},
        {"Function Main()\n  On Error Resume Next\n  Main = Main()\n  Main = Main()\nEnd Function", 1102},
        {"Function Main(): Main = Eval(\"Main()\"): End Function", 28},
        // Arrays beyond a million elements would take the machine's memory.
        {"Function Main()\n  Dim a(2000000)\nEnd Function", 7},
        {"Function Main()\n  ReDim a(1000, 1000, 10)\nEnd Function", 7},
        {"Function Main()\n  Main = UBound(Split(String(1500000, \",\"), \",\"))\nEnd Function", 7},
    };
    for (const Case& c : cases) {
        Engine engine;
        // The recursive rows that expect 28 depend on this value too: the depth bound must be met
        // before 100000 steps are used up, or they would end with 1102.
        engine.SetStepLimit(100000);
        ASSERT_TRUE(engine.AddCode(QString::fromUtf8(c.code))) << c.code;
        Variant result;
        // Run has to come back with false even for the program that traps its errors and would
        // otherwise reach Main = 1.
        EXPECT_FALSE(engine.Run(QStringLiteral("Main"), {}, result)) << c.code;
        EXPECT_EQ(engine.Error().number, c.error) << c.code << ": " << engine.Error().Message().toStdString();
        // The engine stays usable.
        ASSERT_TRUE(engine.AddCode(QStringLiteral("Function Ok(): Ok = 1: End Function")));
        // Steps must be counted anew for each Run. If those spent by an endless loop carried over,
        // this short call would fail with 1102 as well.
        EXPECT_TRUE(engine.Run(QStringLiteral("Ok"), {}, result));
    }
}

TEST(VbScriptStatementsTest, ALoopThatGrowsATextEndsAtTheTimeLimit)
{
    // Each turn copies a longer text: the turns stay few while the time runs out.
    Engine engine;
    // The step limit is left as the engine sets it, so that the clock is what stops the loop. Both
    // limits report 1102.
    engine.SetTimeLimit(std::chrono::milliseconds(50));
    ASSERT_TRUE(engine.AddCode(QStringLiteral("Function Main()\n  Do\n    s = s & String(1000, \"x\")\n  Loop\nEnd Function")));
    Variant result;
    EXPECT_FALSE(engine.Run(QStringLiteral("Main"), {}, result));
    EXPECT_EQ(engine.Error().number, 1102) << engine.Error().Message().toStdString();
    // Bounds start at 0, so a(999999) has exactly a million elements, the largest array still
    // allowed. It also shows that the time spent by the run before isn't held against this one.
    ASSERT_TRUE(engine.AddCode(QStringLiteral("Function Fine()\n  Dim a(999999)\n  Fine = UBound(a)\nEnd Function")));
    ASSERT_TRUE(engine.Run(QStringLiteral("Fine"), {}, result)) << engine.Error().Message().toStdString();
    // UBound gives a Long, and 999999 wouldn't fit the 16-bit helper.
    EXPECT_EQ(result, Variant::FromI4(999999));
}

TEST(VbScriptStatementsTest, StatementsThatDoNotParse)
{
    struct Case {
        const char* code;
        int error;
        // Counted from 1 within the text handed to AddCode.
        int line;
    };
    // While...Wend is not a Do loop, so an Exit Do inside it is refused. A parameter counts as
    // declared, which makes Dim p in F(p) a duplicate just as Dim a, a is. A Const takes no
    // expression with a variable in it. Assigning to the built-in Len gives the same 501 as
    // assigning to a constant.
    const Case cases[] = {
        {"Function F()\n  If x Then\n    y = 1\nEnd Function", 1012, 4},
        {"Function F()\n  If x\n  End If\nEnd Function", 1017, 2},
        {"Function F()\n  Select Case x\n    Case Else\n    Case 1\n  End Select\nEnd Function", 1014, 4},
        {"Function F()\n  For i = 1 2\n  Next\nEnd Function", 1013, 2},
        {"Function F()\n  For Each v Array(1)\n  Next\nEnd Function", 1046, 2},
        {"Function F()\n  While True\n  Loop\nEnd Function", 1018, 3},
        {"Function F()\n  Exit Do\nEnd Function", 1039, 2},
        {"Sub S()\n  Exit Function\nEnd Sub", 1039, 2},
        {"Function F()\n  While x\n    Exit Do\n  Wend\nEnd Function", 1039, 3},
        {"Function F()\n  Dim a, a\nEnd Function", 1041, 2},
        {"Function F(p)\n  Dim p\nEnd Function", 1041, 2},
        {"Const C = 1\nC = 2", 501, 2},
        {"Function F()\n  Const K = x + 1\nEnd Function", 1045, 2},
        {"Function F()\n  ReDim a\nEnd Function", 1005, 2},
        {"Function F()\n  On Error GoTo Somewhere\nEnd Function", 1002, 2},
        {"Function F()\n  Len = 3\nEnd Function", 501, 2},
        {"x = #2024-13-45#", 1002, 1},
    };
    for (const Case& c : cases) {
        Engine engine;
        EXPECT_FALSE(engine.AddCode(QString::fromUtf8(c.code))) << c.code;
        EXPECT_EQ(engine.Error().number, c.error) << c.code << ": " << engine.Error().Message().toStdString();
        EXPECT_EQ(engine.Error().line, c.line) << c.code;
        // AddCode takes a text whole or not at all: the function whose body failed must not stay
        // behind half compiled.
        EXPECT_EQ(engine.ProcedureCount(), 0) << c.code;
    }
}

// A message is built from the error's text and number, then the procedure, the line and the token.
// These parts are compared exactly, since a user reads them as they stand.
TEST(VbScriptStatementsTest, ErrorsSayWhatFailedWhereAndAtWhichToken)
{
    Engine engine;
    ASSERT_TRUE(engine.AddCode(QStringLiteral("Function SumExp5(fieldVar0,fieldVar1):SumExp5 = CSng(fieldVar0)*fieldVar1: End Function")));
    // Lines start at 1 again for each text added, so Helper's failing line is 3 whatever was added
    // before it.
    ASSERT_TRUE(engine.AddCode(QStringLiteral("Function Helper(x)\n  y = 1\n  Helper = Sgn(x) * y\nEnd Function\n"
                                              "Function Outer(x): Outer = Helper(x) + 1: End Function")));
    Variant result;
    // "abc" fails in the conversion, before the multiplication is reached, so the token is the
    // function's name.
    ASSERT_FALSE(engine.Run(QStringLiteral("SumExp5"), {Variant("abc"), Variant("2")}, result));
    EXPECT_EQ(engine.Error().number, 13);
    EXPECT_EQ(engine.Error().procedure, QStringLiteral("SumExp5"));
    EXPECT_EQ(engine.Error().token, QStringLiteral("CSng"));
    EXPECT_EQ(engine.Error().Message(), QStringLiteral("类型不匹配 (Type mismatch, 13); 函数 SumExp5, 第 1 行, 在 'CSng' 处"));

    // The innermost procedure and line are named, not the caller's.
    ASSERT_FALSE(engine.Run(QStringLiteral("Outer"), {Variant::Null()}, result));
    EXPECT_EQ(engine.Error().Message(), QStringLiteral("无效使用 Null (Invalid use of Null, 94); 函数 Helper, 第 3 行, 在 'Sgn' 处"));

    // Here CSng(1) succeeds and "x" fails as a factor, so the token moves on to the operator.
    // Number, line and procedure alone couldn't tell these two failures apart.
    ASSERT_FALSE(engine.Run(QStringLiteral("SumExp5"), {Variant(1), Variant("x")}, result));
    EXPECT_EQ(engine.Error().token, QStringLiteral("*"));

    // The request for an object is an ordinary error with number 429, and the class asked for
    // stands between the number and the place.
    ASSERT_TRUE(engine.AddCode(QStringLiteral("Function Shell(): Shell = CreateObject(\"WScript.Shell\"): End Function")));
    ASSERT_FALSE(engine.Run(QStringLiteral("Shell"), {}, result));
    EXPECT_EQ(engine.Error().Message(),
              QStringLiteral("ActiveX 部件不能创建对象 (ActiveX component can't create object, 429): 'WScript.Shell'; "
                             "函数 Shell, 第 1 行, 在 'CreateObject' 处"));

    // A compile error names the token it stopped at.
    EXPECT_FALSE(engine.AddCode(QStringLiteral("Function Bad(x): Bad = x ** 2: End Function")));
    // The first '*' is a valid operator. The second stands where an operand must begin, so that is
    // the one named.
    EXPECT_EQ(engine.Error().Message(), QStringLiteral("缺少表达式 (Expected expression, 1023); 函数 Bad, 第 1 行, 在 '*' 处"));
}

// Check resolves names against what the engine already holds, which is why a procedure and a
// global are put there first.
TEST(VbScriptStatementsTest, CheckCompilesWithoutAddingOrRunning)
{
    Engine engine;
    ASSERT_TRUE(engine.AddCode(QStringLiteral("Function Known(x): Known = x: End Function")));
    // Makes table a global array, so that table(1) in the first row is an element and not a call
    // to an unknown function.
    ASSERT_TRUE(engine.ExecuteStatement(QStringLiteral("Dim table(2)")));
    struct Case {
        const char* code;
        int error;
        // Left empty where no name is compared.
        const char* name;
    };
    // A may call B although B comes later in the same text, so names are resolved after the whole
    // text is read. Left with one argument is known but wrongly called, 450, unlike the unknown
    // Sgnn, 35. Known is refused with 1041 because the engine already has it.
    const Case cases[] = {
        {"Function SumExp9(fieldVar0):SumExp9 = CSng(fieldVar0) * Known(2) + table(1): End Function", 0, ""},
        {"Function SumExp9(fieldVar0):SumExp9 = Sgnn(fieldVar0): End Function", 35, "Sgnn"},
        {"Function SumExp9(fieldVar0):SumExp9 = Left(fieldVar0): End Function", 450, "Left"},
        {"Function SumExp9(fieldVar0):SumExp9 = fieldVar0 *: End Function", 1023, ""},
        {"Function Known(): Known = 1: End Function", 1041, "Known"},
        {"Function A()\n  A = B(1)\nEnd Function\nFunction B(x): B = x: End Function", 0, ""},
        {"Function A()\n  Dim r(1)\n  A = r(0) + Loop1()\nEnd Function", 35, "Loop1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine.Check(QString::fromUtf8(c.code)), c.error == 0) << c.code;
        if (c.error) {
            EXPECT_EQ(engine.Error().number, c.error) << c.code;
            if (*c.name) {
                EXPECT_EQ(engine.Error().name, QString::fromUtf8(c.name)) << c.code;
            }
        }
        // Holds after the rows that succeed too: a text that passes Check is still not added.
        EXPECT_EQ(engine.ProcedureNames(), QStringList(QStringLiteral("Known"))) << c.code;
    }
    EXPECT_FALSE(engine.Check(QStringLiteral("Function S(x): S = Nope(x): End Function")));
    // The missing name appears twice, first as the subject of the error and then as the token
    // where it was met.
    EXPECT_EQ(engine.Error().Message(),
              QStringLiteral("子程序或函数未定义 (Sub or Function not defined, 35): 'Nope'; 函数 S, 第 1 行, 在 'Nope' 处"));
}

} // namespace
