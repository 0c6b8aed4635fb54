/*
 * Tests how a sum expression such as [A]*[B] is turned into a script function and evaluated.
 * InitialScript looks up each bracketed field in a prototype, keeps its index and registers a
 * function, and Calculate then picks the values from a record by those indexes. A single field
 * needs no function and is handed through. The functions live in one script object shared by the
 * whole process, so the tests also check that names differ and that failures leave nothing behind.
 */
#include "core/extraction/CScriptObject.h"
#include "core/extraction/CSumExpressionDefine.h"
#include "core/extraction/CTablePrototype.h"
#include "core/extraction/CTableRecord.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "host/CDelvanContex.h"
#include "platform/tests/VariantPrinter.h"

#include <gtest/gtest.h>

using platform::Variant;

namespace {

// The position of a name is the index that the expressions store, and the fields are all texts so
// that conversion is left to the script.
CTablePrototype Fields(std::initializer_list<const char*> names)
{
    CTablePrototype prototype;
    for (const char* name : names)
        prototype.push_back(CDrawingInfoField(QString::fromUtf8(name), QString(), platform::VT_BSTR, 0));
    return prototype;
}

// Values line up with the names given to Fields by position. Giving fewer values than names makes
// the short record that one test needs.
CTableRecord Values(std::initializer_list<Variant> values)
{
    CTableRecord record;
    for (const Variant& value : values)
        record.push_back(value);
    return record;
}

std::unique_ptr<CDelvanContex> ContextWithReport()
{
    // No project is set: an expression is prepared from the prototype alone and uses the context
    // for status and reporting.
    auto contex = std::make_unique<CDelvanContex>();
    contex->SetReport(std::make_unique<CReport>());
    return contex;
}

} // namespace

TEST(BomSumExpression, GeneratedTextIsTheDocumentedOne)
{
    const CTablePrototype prototype = Fields({"重量", "数量"});
    CSumExpressionDefine expression(QStringLiteral("[重量]*[数量]"));
    ASSERT_EQ(expression.InitialScript(&prototype), 1);
    // The text is built under a name chosen here, because the one InitialScript picks ends in a
    // running number. For that name only the start is checked.
    EXPECT_EQ(expression.BuildScript(QStringLiteral("SumExp5"), prototype),
              QStringLiteral("Function SumExp5(fieldVar0,fieldVar1):SumExp5 = fieldVar0*fieldVar1: End Function"));
    EXPECT_TRUE(expression.GetFunctionName().startsWith(QStringLiteral("SumExp")));
}

TEST(BomSumExpression, ValuesOfTheCasesThatMatter)
{
    struct SumCase {
        const char* expression;
        std::vector<int> indexes; // the parameters, in order of first appearance
        // False for a bare field, with or without blanks around it, since its value is taken
        // straight from the record.
        bool function;
        CTableRecord record;
        Variant expected;
    };
    const CTablePrototype prototype = Fields({"A", "B", "数量", "重量"});
    // The indexes follow the expression and not the prototype. In [重量]*[数量] they are 3 and 2, so
    // the first parameter takes "3" from position 3 and the second "4" from position 2, giving 12.
    // A repeated field, as in [A]*[B]+[A], is passed once.
    const SumCase cases[] = {
        // A single field: its value as it is, text or number.
        {"[数量]", {2}, false, Values({"", "", "7", ""}), Variant("7")},
        {" [数量] ", {2}, false, Values({"", "", 2.5, ""}), Variant(2.5)},
        {"[数量]*2", {2}, true, Values({"", "", "3", ""}), Variant(6)},
        {"[A]*[B]+[A]", {0, 1}, true, Values({"2", "5", "", ""}), Variant(12)},
        // Texts stay texts: * converts them, + joins them.
        {"[重量]*[数量]", {3, 2}, true, Values({"", "", "4", "3"}), Variant(12)},
        {"[A]+[B]", {0, 1}, true, Values({"1", "2", "", ""}), Variant("12")},
        // References in another letter case are the same field, and an operator word next to one
        // stays a word of its own.
        {"[a]*[B]+[a]", {0, 1}, true, Values({"2", "5", "", ""}), Variant(12)},
        {"[A]Mod[B]", {0, 1}, true, Values({"7", "4", "", ""}), Variant(3)},
    };
    for (const SumCase& c : cases) {
        CSumExpressionDefine expression(QString::fromUtf8(c.expression));
        auto contex = ContextWithReport();
        ASSERT_EQ(expression.InitialScript(&prototype, contex.get()), 1) << c.expression;
        EXPECT_EQ(expression.GetFieldIndexes(), c.indexes) << c.expression;
        EXPECT_EQ(!expression.GetFunctionName().isEmpty(), c.function) << c.expression;
        Variant result;
        ASSERT_EQ(expression.Calculate(&c.record, contex.get(), result), 1) << c.expression;
        Variant expected = c.expected;
        // The script may return another numeric type than the literal in the table, so the
        // expected value is converted first. This is done only when both are numbers: the text
        // "12" from joining must not pass for the number 12.
        if (result.Type() != expected.Type() && result.IsNumeric() && expected.IsNumeric())
            expected.ChangeType(result.Type());
        EXPECT_EQ(result, expected) << c.expression;
        EXPECT_EQ(contex->GetReport()->nRecords(), 0u) << c.expression;
    }
}

TEST(BomSumExpression, ParametersFollowFirstAppearance)
{
    const CTablePrototype prototype = Fields({"A", "B"});
    CSumExpressionDefine expression(QStringLiteral("[A]*[B]+[A]"));
    ASSERT_EQ(expression.InitialScript(&prototype), 1);
    EXPECT_EQ(expression.BuildScript(QStringLiteral("F"), prototype),
              QStringLiteral("Function F(fieldVar0,fieldVar1):F = fieldVar0*fieldVar1+fieldVar0: End Function"));
    // The blanks around Mod have to be put in. Without them the replaced text would read
    // fieldVar0ModfieldVar1, which is a single identifier.
    CSumExpressionDefine words(QStringLiteral("[A]Mod[b]"));
    ASSERT_EQ(words.InitialScript(&prototype), 1);
    EXPECT_EQ(words.BuildScript(QStringLiteral("G"), prototype),
              QStringLiteral("Function G(fieldVar0,fieldVar1):G = fieldVar0 Mod fieldVar1: End Function"));
}

TEST(BomSumExpression, ExpressionsThatCannotBePreparedAreReported)
{
    const CTablePrototype prototype = Fields({"A"});
    CScriptObject* script = CSharedGlobals::GetScriptObject();
    // The first case fails in the look-up of the field, the other two when the script text is
    // compiled. Both kinds have to end in the same state: unprepared, no function added, one
    // record.
    const std::pair<const char*, const char*> cases[] = {
        {"[A]*[Missing]", "字段“Missing”不是信息来源中的字段"},
        {"[A] *", "缺少表达式 (Expected expression, 1023)"},
        {"[A] +* 2", "缺少表达式 (Expected expression, 1023)"},
    };
    for (const auto& [text, detail] : cases) {
        const int before = script->GetMethodsCount();
        CSumExpressionDefine expression(QString::fromUtf8(text));
        auto contex = ContextWithReport();
        // The error code is global and survives from one case to the next, so without this reset
        // an earlier failure could satisfy the check below.
        CSharedGlobals::SetLastErrorCode(0);
        EXPECT_EQ(expression.InitialScript(&prototype, contex.get()), 0) << text;
        EXPECT_EQ(expression.IsInitialised(), 0) << text;
        EXPECT_EQ(script->GetMethodsCount(), before) << text;
        EXPECT_EQ(CSharedGlobals::GetLastErrorCode(), WARNCODE_SCRIPT_ERROR) << text;
        ASSERT_EQ(contex->GetReport()->nRecords(), 1u) << text;
        EXPECT_EQ(contex->GetReport()->recordUserMessage1(0), QStringLiteral("汇总表达式 ") + QString::fromUtf8(text));
        // Only the start is compared, because a script message can go on with the place of the
        // error, as the division test shows.
        EXPECT_TRUE(contex->GetReport()->recordUserMessage2(0).startsWith(QString::fromUtf8(detail)))
            << contex->GetReport()->recordUserMessage2(0).toStdString();
        // Unprepared: nothing to compute, and no reading past anything.
        const CTableRecord record = Values({"1"});
        Variant result;
        EXPECT_EQ(expression.Calculate(&record, contex.get(), result), 0) << text;
    }
}

TEST(BomSumExpression, CalculateOnShortRecordsAndRunTimeErrors)
{
    const CTablePrototype prototype = Fields({"A", "B"});
    // [B] is at index 1, so a record with one value is too short for it, even though no function
    // is involved.
    CSumExpressionDefine single(QStringLiteral("[B]"));
    CSumExpressionDefine ratio(QStringLiteral("[A]/[B]"));
    ASSERT_EQ(single.InitialScript(&prototype), 1);
    ASSERT_EQ(ratio.InitialScript(&prototype), 1);

    const CTableRecord shortRecord = Values({"1"});
    // 42 is a marker: if it is still there after a call, the result was not touched.
    Variant result(42);
    // The context may be null. The failure is then told by the return value alone.
    EXPECT_EQ(single.Calculate(&shortRecord, nullptr, result), 0);
    EXPECT_EQ(ratio.Calculate(&shortRecord, nullptr, result), 0);
    EXPECT_EQ(result, Variant(42));
    // A null record or an empty expression leaves the result alone.
    EXPECT_EQ(ratio.Calculate(nullptr, nullptr, result), 1);
    // An expression with no text counts as done and returns 1 without having been prepared, unlike
    // a faulty text, which returns 0.
    EXPECT_EQ(CSumExpressionDefine().Calculate(&shortRecord, nullptr, result), 1);
    EXPECT_EQ(result, Variant(42));

    // The division is valid when prepared and fails only with these values, since "0" is converted
    // to a number at run time.
    const CTableRecord zero = Values({"1", "0"});
    auto contex = ContextWithReport();
    // The status is set to success first, so that its change to DELV_INITIAL can be seen.
    contex->SetStatus(DELV_SUCCESS);
    EXPECT_EQ(ratio.Calculate(&zero, contex.get(), result), 0);
    EXPECT_EQ(contex->GetStatus(), DELV_INITIAL);
    ASSERT_EQ(contex->GetReport()->nRecords(), 1u);
    EXPECT_EQ(contex->GetReport()->recordCode(0), WARNCODE_SCRIPT_ERROR);
    EXPECT_EQ(contex->GetReport()->recordUserMessage1(0), QStringLiteral("汇总表达式 [A]/[B]"));
    EXPECT_EQ(contex->GetReport()->recordUserMessage2(0),
              QStringLiteral("被零除 (Division by zero, 11); 函数 %1, 第 1 行, 在 '/' 处").arg(ratio.GetFunctionName()));
}

TEST(BomSumExpression, TwoExpressionsGetDifferentFunctions)
{
    const CTablePrototype prototype = Fields({"A", "B"});
    CSumExpressionDefine first(QStringLiteral("[A]*[B]"));
    CSumExpressionDefine second(QStringLiteral("[A]*[B]"));
    ASSERT_EQ(first.InitialScript(&prototype), 1);
    ASSERT_EQ(second.InitialScript(&prototype), 1);
    // Equal texts do not share a function: each preparation makes its own.
    EXPECT_NE(first.GetFunctionName(), second.GetFunctionName());
    // Compare looks at the definition and not at the generated name, so these two are equal.
    // Another text gives 2.
    EXPECT_EQ(first.Compare(second), 0u);
    EXPECT_EQ(first.Compare(CSumExpressionDefine(QStringLiteral("[A]"))), 2u);

    std::vector<CDrawingInfoField> fields;
    // This works on an expression that was never prepared, as it needs only the text. The ordinary
    // field [A] is passed over.
    CSumExpressionDefine(QStringLiteral("[-FileName-]&[A]")).GetReferedSysFields(fields);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].Name, QStringLiteral("-FileName-"));
}
