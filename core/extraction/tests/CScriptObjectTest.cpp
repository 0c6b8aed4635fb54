#include "core/extraction/CScriptObject.h"
#include "platform/tests/VariantPrinter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using platform::Variant;

namespace {

const QString kIdentity = QStringLiteral("Function F1(a): F1 = a: End Function");

// The generated shapes of the filter, the classes and the sum expressions, as their generators
// write them.
const QString kFilter = QStringLiteral(
    "Function FilterJudge4(varStatement1,varStatement2):FilterJudge4 = varStatement1 And Not varStatement2: End Function");
const QString kClass = QStringLiteral(
    "Function ClassifyJudge5(varStatement1,varStatement2,varStatement3):ClassifyJudge5 = varStatement1 And "
    "(varStatement2 Or Not varStatement3): End Function");
const QString kNoConditions = QStringLiteral("Function FilterJudge6():FilterJudge6 = True: End Function");
const QString kProduct = QStringLiteral("Function SumExp7(fieldVar0,fieldVar1):SumExp7 = fieldVar0*fieldVar1: End Function");
const QString kSum = QStringLiteral("Function SumExp8(fieldVar0,fieldVar1):SumExp8 = fieldVar0+fieldVar1: End Function");
const QString kRepeated = QStringLiteral(
    "Function SumExp9(fieldVar0,fieldVar1):SumExp9 = fieldVar0*fieldVar1+fieldVar0: End Function");
const QString kRatio = QStringLiteral("Function SumExp10(fieldVar0,fieldVar1):SumExp10 = fieldVar0/fieldVar1: End Function");

TEST(CScriptObjectTest, NamesOutsideTheListAreEmpty)
{
    CScriptObject script;
    EXPECT_EQ(script.GetLanguage(), QStringLiteral("VBScript"));
    EXPECT_EQ(script.GetMethodsCount(), 0);
    EXPECT_EQ(script.GetNameAt(-1), QString());
    EXPECT_EQ(script.GetNameAt(0), QString());
    ASSERT_TRUE(script.AddScript(kIdentity));
    EXPECT_EQ(script.GetNameAt(-1), QString());
    EXPECT_EQ(script.GetNameAt(script.GetMethodsCount()), QString());
}

TEST(CScriptObjectTest, RunLooksNamesUpExactly)
{
    CScriptObject script;
    ASSERT_TRUE(script.AddScript(QStringLiteral("Function Other(): Other = 0: End Function")));
    const int before = script.GetMethodsCount();
    ASSERT_TRUE(script.AddScript(kIdentity));
    EXPECT_EQ(script.GetMethodsCount(), before + 1);
    EXPECT_EQ(script.GetNameAt(script.GetMethodsCount() - 1), QStringLiteral("F1"));

    Variant result;
    ASSERT_TRUE(script.RunProcedure(QStringLiteral("F1"), {Variant("value")}, result));
    EXPECT_EQ(result, Variant("value"));
    // The language ignores letter case, the host's list does not.
    EXPECT_FALSE(script.RunProcedure(QStringLiteral("f1"), {Variant("value")}, result));
}

struct GeneratedCase {
    const QString* code;
    const char* name;
    std::vector<Variant> arguments;
    Variant expected;
};

TEST(CScriptObjectTest, GeneratedShapesCompileAndRun)
{
    CScriptObject script;
    for (const QString* code : {&kFilter, &kClass, &kNoConditions, &kProduct, &kSum, &kRepeated, &kRatio})
        ASSERT_TRUE(script.AddScript(*code)) << code->toStdString() << ": " << script.GetErrorString().toStdString();
    const Variant yes(true), no(false);
    const GeneratedCase cases[] = {
        {&kFilter, "FilterJudge4", {yes, no}, yes},
        {&kFilter, "FilterJudge4", {yes, yes}, no},
        {&kFilter, "FilterJudge4", {no, no}, no},
        {&kClass, "ClassifyJudge5", {yes, no, no}, yes},
        {&kClass, "ClassifyJudge5", {yes, no, yes}, no},
        {&kClass, "ClassifyJudge5", {no, yes, yes}, no},
        {&kNoConditions, "FilterJudge6", {}, yes},
        // Row values keep their own types: texts are multiplied as numbers but joined by "+".
        {&kProduct, "SumExp7", {Variant("3"), Variant("4")}, Variant(12.0)},
        {&kProduct, "SumExp7", {Variant(2.5), Variant(4)}, Variant(10.0)},
        {&kProduct, "SumExp7", {Variant("1.5"), Variant::FromI2(2)}, Variant(3.0)},
        {&kSum, "SumExp8", {Variant("1"), Variant("2")}, Variant("12")},
        {&kSum, "SumExp8", {Variant("1"), Variant(2)}, Variant(3.0)},
        {&kRepeated, "SumExp9", {Variant(3), Variant(4)}, Variant::FromI4(15)},
        {&kRatio, "SumExp10", {Variant(1), Variant(4)}, Variant(0.25)},
    };
    for (const GeneratedCase& c : cases) {
        Variant result;
        ASSERT_TRUE(script.RunProcedure(QString::fromLatin1(c.name), c.arguments, result)) << c.name;
        EXPECT_EQ(result, c.expected) << c.name << " gave " << result.ToString().toStdString();
    }
    // The filter's result is a Boolean whose True reads as -1.
    Variant result;
    ASSERT_TRUE(script.RunProcedure(QStringLiteral("FilterJudge4"), {yes, no}, result));
    EXPECT_EQ(result.Type(), platform::VT_BOOL);
    EXPECT_EQ(result.Int64(), -1);
}

TEST(CScriptObjectTest, OperatorsOfferedForSumExpressions)
{
    // Field values arrive as texts; every operator of the expression menu works on them.
    struct Case {
        const char* op;
        Variant expected;
    };
    const Case cases[] = {
        {"+", Variant("72")}, // two texts join
        {"-", Variant(5.0)},
        {"*", Variant(14.0)},
        {"/", Variant(3.5)},
        {"\\", Variant::FromI4(3)},
        {" Mod ", Variant::FromI4(1)},
        {"^", Variant(49.0)},
    };
    CScriptObject script;
    for (const Case& c : cases) {
        const int number = script.NextFunctionNumber();
        const QString name = QStringLiteral("SumExp%1").arg(number);
        const QString code = QStringLiteral("Function %1(fieldVar0,fieldVar1):%1 = fieldVar0%2fieldVar1: End Function")
                                 .arg(name, QString::fromLatin1(c.op));
        ASSERT_TRUE(script.AddScript(code)) << code.toStdString();
        Variant result;
        ASSERT_TRUE(script.RunProcedure(name, {Variant("7"), Variant("2")}, result)) << c.op;
        EXPECT_EQ(result, c.expected) << c.op;
    }
}

TEST(CScriptObjectTest, RunTimeErrorsAreReportedAndCleared)
{
    CScriptObject script;
    ASSERT_TRUE(script.AddScript(kRatio));
    ASSERT_TRUE(script.AddScript(kProduct));
    struct Case {
        const char* name;
        std::vector<Variant> arguments;
        const char* error;
    };
    const Case cases[] = {
        {"SumExp10", {Variant(1), Variant(0)}, "Error: Division by zero, ; in line 1"},
        {"SumExp10", {Variant(0), Variant(0)}, "Error: Overflow, ; in line 1"},
        {"SumExp7", {Variant("abc"), Variant(2)}, "Error: Type mismatch, ; in line 1"},
        {"SumExp7", {Variant(1)}, "Error: Wrong number of arguments or invalid property assignment: 'SumExp7', ; in line 0"},
    };
    for (const Case& c : cases) {
        Variant result;
        EXPECT_FALSE(script.RunProcedure(QString::fromLatin1(c.name), c.arguments, result)) << c.name;
        EXPECT_EQ(script.GetErrorString(), QString::fromLatin1(c.error));
        EXPECT_EQ(script.GetErrorString(), QStringLiteral("Error: , ; in line 0")) << "the error was cleared";
    }
    // Null from a row value propagates instead of failing.
    Variant result;
    ASSERT_TRUE(script.RunProcedure(QStringLiteral("SumExp7"), {Variant::Null(), Variant(2)}, result));
    EXPECT_TRUE(result.IsNull());
}

TEST(CScriptObjectTest, CodeThatDoesNotParseAddsNothing)
{
    CScriptObject script;
    ASSERT_TRUE(script.AddScript(kIdentity));
    const int before = script.GetMethodsCount();
    EXPECT_FALSE(script.AddScript(QStringLiteral("Function Good()\n  Good = 1\nEnd Function\n"
                                                 "Function Bad()\n  Bad = (1 +\nEnd Function")));
    EXPECT_EQ(script.GetMethodsCount(), before);
    const QString error = script.GetErrorString();
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error: "))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("; in line 5"))) << error.toStdString();
    EXPECT_EQ(error, QStringLiteral("Error: Expected expression,   Bad = (1 +; in line 5"));
    Variant result;
    EXPECT_FALSE(script.RunProcedure(QStringLiteral("Good"), {}, result));
}

TEST(CScriptObjectTest, InjectedCodeInAUserExpressionIsASyntaxError)
{
    // What a generator makes of decisions that try to close the function and define another.
    const QString injected[] = {
        QStringLiteral("Function FilterJudge1(varStatement1):FilterJudge1 = varStatement1: End Function : "
                       "Function X(): X = 1: End Function"),
        QStringLiteral("Function FilterJudge1(varStatement1):FilterJudge1 = varStatement1: End Function\n"
                       "Function X()\nX = 1: End Function"),
        QStringLiteral("Function FilterJudge1(varStatement1):FilterJudge1 = varStatement1\nEnd Function\n"
                       "Function X()\nX = 1: End Function"),
        QStringLiteral("Function SumExp1(fieldVar0):SumExp1 = fieldVar0: x = CreateObject(\"WScript.Shell\"): End Function"),
    };
    for (const QString& code : injected) {
        CScriptObject script;
        EXPECT_FALSE(script.AddScript(code)) << code.toStdString();
        EXPECT_EQ(script.GetMethodsCount(), 0) << code.toStdString();
        const QString error = script.GetErrorString();
        EXPECT_TRUE(error.contains(QRegularExpression(QStringLiteral("; in line [12]$")))) << error.toStdString();
    }
}

TEST(CScriptObjectTest, ErrorTextIsCutAt256Characters)
{
    CScriptObject script;
    const QString longLine = QStringLiteral("Function F(): F = ") + QString(300, QLatin1Char('a')) + QStringLiteral(" b: End Function");
    EXPECT_FALSE(script.AddScript(longLine));
    const QString error = script.GetErrorString();
    EXPECT_EQ(error.size(), 256);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error: Expected end of statement, Function F(): F = aaa")));
}

TEST(CScriptObjectTest, ResetDropsEverythingAndNumbersStayUnique)
{
    CScriptObject script;
    for (const char* code : {"Function A1(): A1 = 1: End Function", "Function A2(): A2 = 2: End Function",
                             "Function A3(): A3 = 3: End Function"})
        ASSERT_TRUE(script.AddScript(QString::fromLatin1(code)));
    EXPECT_EQ(script.NextFunctionNumber(), 4);
    ASSERT_TRUE(script.AddScript(QStringLiteral("Function FilterJudge4(): FilterJudge4 = True: End Function")));

    script.Reset();
    EXPECT_EQ(script.GetMethodsCount(), 0);
    Variant result;
    EXPECT_FALSE(script.RunProcedure(QStringLiteral("A1"), {}, result));

    // A definition generated before the reset still holds "FilterJudge4": the next function must
    // get another name, or the stale definition would run it.
    const int next = script.NextFunctionNumber();
    EXPECT_GT(next, 4);
    EXPECT_GT(script.NextFunctionNumber(), next);

    // Copies share the engine and its numbering.
    CScriptObject copy(script);
    EXPECT_GT(copy.NextFunctionNumber(), next + 1);
}

TEST(CScriptObjectTest, CopiesShareTheEngine)
{
    CScriptObject script;
    ASSERT_TRUE(script.AddScript(kIdentity));
    CScriptObject copy(script);
    EXPECT_EQ(copy.GetMethodsCount(), 1);
    Variant result;
    ASSERT_TRUE(copy.RunProcedure(QStringLiteral("F1"), {Variant(5)}, result));
    EXPECT_EQ(result, Variant(5));
    ASSERT_TRUE(copy.AddScript(QStringLiteral("Function F2(): F2 = F1(2): End Function")));
    EXPECT_EQ(copy.GetMethodsCount(), 2);
    // The same engine refuses a second F2, whichever copy adds it.
    EXPECT_FALSE(script.AddScript(QStringLiteral("Function F2(): F2 = 0: End Function")));
    EXPECT_TRUE(script.GetErrorString().startsWith(QStringLiteral("Error: Name redefined")));
}

TEST(CScriptObjectTest, StatementsAndLanguages)
{
    CScriptObject script;
    ASSERT_TRUE(script.ExecuteStatement(QStringLiteral("factor = 3")));
    ASSERT_TRUE(script.AddScript(QStringLiteral("Function Scale(x): Scale = x * factor: End Function")));
    Variant result;
    ASSERT_TRUE(script.RunProcedure(QStringLiteral("Scale"), {Variant(2)}, result));
    EXPECT_EQ(result, Variant(6));
    EXPECT_FALSE(script.ExecuteStatement(QStringLiteral("Function G(): G = 1: End Function")));
    script.GetErrorString();

    script.SetLanguage(QStringLiteral("JScript"));
    EXPECT_EQ(script.GetLanguage(), QStringLiteral("JScript"));
    EXPECT_EQ(script.GetMethodsCount(), 0);
    EXPECT_FALSE(script.AddScript(kIdentity));
    EXPECT_EQ(script.GetErrorString(), QStringLiteral("Error: Script language not supported, ; in line 0"));
    script.SetLanguage(QString(50, QLatin1Char('x')));
    EXPECT_EQ(script.GetLanguage().size(), 40);
    script.SetLanguage(QStringLiteral("VBScript"));
    EXPECT_TRUE(script.AddScript(kIdentity));
}

TEST(CScriptObjectTest, LoadScriptAddsAFile)
{
    const QString path = QDir::temp().filePath(QStringLiteral("helpers.vbs"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xef\xbb\xbf' helpers\nFunction Half(x)\n  Half = x / 2\nEnd Function\n");
    file.close();

    CScriptObject script;
    ASSERT_TRUE(script.LoadScript(path));
    Variant result;
    ASSERT_TRUE(script.RunProcedure(QStringLiteral("Half"), {Variant(3)}, result));
    EXPECT_EQ(result, Variant(1.5));
    EXPECT_FALSE(script.LoadScript(QDir::temp().filePath(QStringLiteral("missing.vbs"))));
}

TEST(CScriptObjectTest, AProcedureThatRanAwayFailsAtOnceUntilReset)
{
    CScriptObject script;
    ASSERT_TRUE(script.ExecuteStatement(QStringLiteral("spins = 0")));
    ASSERT_TRUE(script.AddScript(QStringLiteral("Function Spin(x)\n  spins = spins + 1\n  Do\n  Loop\nEnd Function\n"
                                                "Function Runs()\n  Runs = spins\nEnd Function")));
    Variant result;
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(script.RunProcedure(QStringLiteral("Spin"), {Variant(row)}, result));
        script.GetErrorString();
        EXPECT_TRUE(script.GetErrorMessage().startsWith(QStringLiteral("脚本运行步数过多"))) << script.GetErrorMessage().toStdString();
    }
    ASSERT_TRUE(script.RunProcedure(QStringLiteral("Runs"), {}, result));
    EXPECT_EQ(result, Variant::FromI2(1)) << "run once, then refused";

    // Unknown names say so too.
    EXPECT_FALSE(script.RunProcedure(QStringLiteral("runs"), {}, result));
    EXPECT_EQ(script.GetErrorString(), QStringLiteral("Error: Type mismatch: 'runs', ; in line 0"));

    script.Reset();
    ASSERT_TRUE(script.AddScript(QStringLiteral("Function Spin(x)\n  Spin = x\nEnd Function")));
    ASSERT_TRUE(script.RunProcedure(QStringLiteral("Spin"), {Variant(4)}, result));
    EXPECT_EQ(result, Variant(4));
}

} // namespace
