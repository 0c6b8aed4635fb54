#include "core/extraction/CBOMFilter.h"
#include "core/extraction/CScriptObject.h"
#include "core/extraction/CTablePrototype.h"
#include "core/extraction/CTableRecord.h"
#include "core/extraction/CUserClassifyDefine.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "host/CDelvanContex.h"
#include "platform/StringTable.h"
#include "platform/tests/VariantPrinter.h"

#include <gtest/gtest.h>

using platform::Variant;

namespace {

CTablePrototype OneField(const QString& name = QStringLiteral("代号"))
{
    CTablePrototype prototype;
    prototype.push_back(CDrawingInfoField(name, QString(), platform::VT_BSTR, 0));
    return prototype;
}

CTableRecord OneValue(const Variant& value)
{
    CTableRecord record;
    record.push_back(value);
    return record;
}

CConditionalStatement Condition(int type, const QString& operand, std::uint16_t option = 2,
                                 const QString& field = QStringLiteral("[代号]"))
{
    CConditionalStatement condition;
    condition.FieldName = field;
    condition.JudgeType = type;
    condition.Operand = operand;
    condition.JudgeOption = option;
    return condition;
}

struct ConditionCase {
    const char* what;
    int type;
    QString operand;
    std::uint16_t option;
    Variant value;
    int expected;
};

std::unique_ptr<CDelvanContex> ContextWithReport()
{
    auto contex = std::make_unique<CDelvanContex>();
    contex->SetReport(std::make_unique<CReport>());
    return contex;
}

} // namespace

TEST(BomCondition, TestsOfTheConditionTable)
{
    const QString aTwoBlanksB = QStringLiteral("A  B");
    const ConditionCase cases[] = {
        {"greater beyond the tolerance", JUDGE_GREATER, "10", 2, Variant("10.0000000002"), 1},
        {"greater rejects the equal value", JUDGE_GREATER, "10", 2, Variant("10"), 0},
        {"greater within the tolerance", JUDGE_GREATER, "10", 2, Variant(10.00000000001), 0},
        {"greater or equal within the tolerance", JUDGE_GREATER_EQUAL, "10", 2, Variant("9.99999999995"), 1},
        {"greater or equal below", JUDGE_GREATER_EQUAL, "10", 2, Variant(9.9), 0},
        {"less", JUDGE_LESS, "10", 2, Variant(9.9999), 1},
        {"less rejects the equal value", JUDGE_LESS, "10", 2, Variant(10), 0},
        {"less or equal within the tolerance", JUDGE_LESS_EQUAL, "10", 2, Variant("10.00000000005"), 1},
        {"less or equal above", JUDGE_LESS_EQUAL, "10", 2, Variant(10.1), 0},
        {"number test with an operand that is no number", JUDGE_GREATER, "abc", 2, Variant(100), 0},
        {"number test on a text that is no number", JUDGE_GREATER, "1", 2, Variant("abc"), 0},
        {"number equality on a text that is no number", JUDGE_EQUAL, "5", 2, Variant("five"), 0},
        {"empty operand is the number 0", JUDGE_EQUAL, "", 2, Variant("0.0"), 1},
        {"empty operand against a nonzero number", JUDGE_EQUAL, "", 2, Variant("1"), 0},
        {"empty operand against an empty cell", JUDGE_EQUAL, "", 2, Variant(), 1},
        {"numeric equality within the tolerance", JUDGE_EQUAL, "2.5", 2, Variant("2.50000000000001"), 1},
        {"wildcard ignores case by default", JUDGE_WILDCARD, "GB*", 2, Variant("gb/t 5783"), 1},
        {"wildcard upper case", JUDGE_WILDCARD, "GB*", 2, Variant("GB5783"), 1},
        {"wildcard with exact case rejects lower case", JUDGE_WILDCARD, "GB*", 3, Variant("gb/t 5783"), 0},
        {"wildcard with exact case", JUDGE_WILDCARD, "GB*", 3, Variant("GB5783"), 1},
        {"wildcard on a number value", JUDGE_WILDCARD, "1#", 2, Variant(12), 1},
        {"equal by meaning", JUDGE_EQUAL, aTwoBlanksB, 2, Variant(" A B "), 1},
        {"equal respects case with option 2", JUDGE_EQUAL, aTwoBlanksB, 2, Variant("a b"), 0},
        {"equal ignores case with option 3", JUDGE_EQUAL, aTwoBlanksB, 3, Variant("a b"), 1},
        {"regex whole match", JUDGE_REGEX, "(.+\\.)+.+", 2, Variant("A.B"), 1},
        {"regex whole match without a point", JUDGE_REGEX, "(.+\\.)+.+", 2, Variant("AB"), 0},
        {"regex whole match with a point at the end", JUDGE_REGEX, "(.+\\.)+.+", 2, Variant("AB."), 0},
        {"regex search finds a point anywhere", JUDGE_REGEX, "\\.", 0, Variant("GB/T 5783.1"), 1},
        {"regex whole match of one point fails", JUDGE_REGEX, "\\.", 2, Variant("GB/T 5783.1"), 0},
        {"regex is case-sensitive", JUDGE_REGEX, "^gb", 0, Variant("GB5783"), 0},
        {"regex over wide characters", JUDGE_REGEX, "螺.", 2, Variant("螺栓"), 1},
        {"invalid regex is false", JUDGE_REGEX, "([a-", 2, Variant("([a-"), 0},
        {"regex on a value too long to match safely", JUDGE_REGEX, "(.+\\.)+.+", 2,
         Variant(QString(100000, u'a') + QStringLiteral(".b")), 0},
        {"regex on a long value within the limit", JUDGE_REGEX, "(.+\\.)+.+", 2,
         Variant(QString(1990, u'a') + QStringLiteral(".b")), 1},
        {"unknown test", 7, "x", 2, Variant("x"), 0},
        {"negative test", -1, "x", 2, Variant("x"), 0},
    };
    const CTablePrototype prototype = OneField();
    for (const ConditionCase& c : cases) {
        const CConditionalStatement condition = Condition(c.type, c.operand, c.option);
        const CTableRecord record = OneValue(c.value);
        EXPECT_EQ(condition.Judge(&prototype, &record), c.expected) << c.what;
    }
}

TEST(BomCondition, DeeplyNestedRegexIsInvalidInsteadOfExhaustingTheStack)
{
    const auto nested = [](int depth) {
        return QString(depth, u'(') + QStringLiteral("a") + QString(depth, u')');
    };
    const CTablePrototype prototype = OneField();
    const CTableRecord record = OneValue(Variant("a"));
    EXPECT_EQ(Condition(JUDGE_REGEX, nested(CConditionalStatement::kMaxRegexNesting)).Judge(&prototype, &record), 1);
    // Escaped parentheses open no group.
    const CTableRecord parentheses = OneValue(Variant(QString(1000, u'(') + QStringLiteral("a")));
    EXPECT_EQ(Condition(JUDGE_REGEX, QStringLiteral("\\(").repeated(1000) + QStringLiteral("a")).Judge(&prototype, &parentheses), 1);
    const CConditionalStatement deep = Condition(JUDGE_REGEX, nested(100000));
    EXPECT_EQ(deep.Judge(&prototype, &record), 0);
    EXPECT_EQ(deep.Judge(&prototype, &record), 0);
}

TEST(BomCondition, FieldNamesWithOrWithoutBracketsAndUnknownFields)
{
    const CTablePrototype prototype = OneField(QStringLiteral("代号"));
    const CTableRecord record = OneValue(Variant("GB5783"));
    for (const char* field : {"代号", "[代号]", " [[代号]] ", "[代号"})
        EXPECT_EQ(Condition(JUDGE_WILDCARD, "GB*", 2, QString::fromUtf8(field)).Judge(&prototype, &record), 1) << field;
    EXPECT_EQ(Condition(JUDGE_WILDCARD, "*", 2, "[名称]").Judge(&prototype, &record), 0);
    // A record shorter than the prototype has no value for the field.
    const CTableRecord empty;
    EXPECT_EQ(Condition(JUDGE_WILDCARD, "*", 2).Judge(&prototype, &empty), 0);
    EXPECT_EQ(Condition(JUDGE_WILDCARD, "*", 2).Judge(nullptr, &record), 0);
}

TEST(BomCondition, CompareAndSystemFields)
{
    const CConditionalStatement a = Condition(JUDGE_WILDCARD, "GB*", 2, "[-FormSize-]");
    EXPECT_EQ(a.Compare(a), 0u);
    EXPECT_EQ(a.Compare(Condition(JUDGE_REGEX, "gb*", 3, "[代号]")), 0xFu);

    std::vector<CDrawingInfoField> fields;
    a.GetReferedSysFields(fields);
    a.GetReferedSysFields(fields);
    Condition(JUDGE_WILDCARD, "", 2, "[代号]").GetReferedSysFields(fields);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].Name, QStringLiteral("-FormSize-"));
    EXPECT_EQ(fields[0].Type, platform::VT_BSTR);
    EXPECT_EQ(fields[0].Flag, FIELD_SYSTEM);
    EXPECT_FALSE(fields[0].Label.isEmpty());
}

TEST(BomDecision, GeneratedTextIsTheDocumentedOne)
{
    CBOMFilter filter;
    filter.DecisionStates = {Condition(0, "a"), Condition(0, "b")};
    filter.Decision = QStringLiteral("条件1 And Not 条件2");
    EXPECT_EQ(filter.BuildScript(QStringLiteral("FilterJudge4")),
              QStringLiteral("Function FilterJudge4(varStatement1,varStatement2):FilterJudge4 = varStatement1 And Not "
                             "varStatement2: End Function"));
}

TEST(BomDecision, OrNotAndConditionTwelve)
{
    const CTablePrototype prototype = OneField();
    const CTableRecord record = OneValue(Variant("GB5783"));
    const CConditionalStatement holds = Condition(JUDGE_WILDCARD, "GB*");
    const CConditionalStatement fails = Condition(JUDGE_WILDCARD, "T*");

    struct DecisionCase {
        std::vector<CConditionalStatement> conditions;
        QString decision;
        int accepted;
    };
    std::vector<CConditionalStatement> twelve(12, fails);
    twelve[11] = holds; // only condition 12 holds
    const DecisionCase cases[] = {
        {{fails, holds}, QStringLiteral("条件1 Or 条件2"), 1},
        {{holds}, QStringLiteral("Not 条件1"), 0},
        {{holds, fails}, QStringLiteral("条件1 And (条件2 Or Not 条件2)"), 1},
        {twelve, QStringLiteral("条件12"), 1},
        {twelve, QStringLiteral("条件1"), 0},
    };
    for (const DecisionCase& c : cases) {
        CBOMFilter filter;
        filter.DecisionStates = c.conditions;
        filter.Decision = c.decision;
        auto contex = ContextWithReport();
        EXPECT_EQ(filter.Judge(&prototype, &record, contex.get()) != 0, c.accepted != 0) << c.decision.toStdString();
        EXPECT_EQ(contex->GetReport()->nRecords(), 0u) << c.decision.toStdString();
    }
}

TEST(BomDecision, EmptyDecisionAcceptsWithoutAFunction)
{
    CScriptObject* script = CSharedGlobals::GetScriptObject();
    const int before = script->GetMethodsCount();
    CUserClassifyDefine userClass(QStringLiteral("螺栓"));
    userClass.DecisionStates = {Condition(JUDGE_WILDCARD, "nothing matches this")};
    const CTablePrototype prototype = OneField();
    const CTableRecord record = OneValue(Variant("GB5783"));
    EXPECT_NE(userClass.Judge(&prototype, &record, nullptr), 0);
    EXPECT_EQ(userClass.GetFunctionName(), QString());
    EXPECT_EQ(script->GetMethodsCount(), before);
}

TEST(BomDecision, DefinitionsGetDifferentFunctionNumbersAcrossResets)
{
    CBOMFilter first;
    first.DecisionStates = {Condition(0, "*")};
    first.Decision = QStringLiteral("条件1");
    CUserClassifyDefine second(QStringLiteral("x"));
    second.DecisionStates = {Condition(0, "*")};
    second.Decision = QStringLiteral("Not 条件1");
    ASSERT_EQ(first.InitialScript(), 1);
    ASSERT_EQ(second.InitialScript(), 1);
    EXPECT_TRUE(first.GetFunctionName().startsWith(QStringLiteral("FilterJudge")));
    EXPECT_TRUE(second.GetFunctionName().startsWith(QStringLiteral("ClassifyJudge")));
    const int n1 = first.GetFunctionName().mid(11).toInt();
    const int n2 = second.GetFunctionName().mid(13).toInt();
    EXPECT_NE(n1, n2);

    // Clear resets the shared engine; a new function never takes an old number.
    first.Clear();
    EXPECT_EQ(first.IsInitialised(), 0);
    EXPECT_EQ(CSharedGlobals::GetScriptObject()->GetMethodsCount(), 0);
    CBOMFilter third;
    third.DecisionStates = {Condition(0, "*")};
    third.Decision = QStringLiteral("条件1");
    ASSERT_EQ(third.InitialScript(), 1);
    const int n3 = third.GetFunctionName().mid(11).toInt();
    EXPECT_GT(n3, std::max(n1, n2));

    // The second's function went with the reset: judging it is a reported failure, not a guess.
    const CTablePrototype prototype = OneField();
    const CTableRecord record = OneValue(Variant("x"));
    auto contex = ContextWithReport();
    EXPECT_EQ(second.Judge(&prototype, &record, contex.get()), 0);
    ASSERT_EQ(contex->GetReport()->nRecords(), 1u);
    EXPECT_EQ(contex->GetReport()->recordUserMessage1(0), QStringLiteral("分类“x”的判定表达式 Not 条件1"));
    EXPECT_EQ(contex->GetReport()->recordUserMessage2(0),
              QStringLiteral("代号 x：类型不匹配 (Type mismatch, 13): '%1'").arg(second.GetFunctionName()));
}

TEST(BomDecision, FailuresAreScriptErrorRecords)
{
    const CTablePrototype prototype = OneField();
    const CTableRecord record = OneValue(Variant("GB5783"));
    struct FailureCase {
        QString decision;
        int initialised;
        QString message; // after the row's drawing number
    };
    const FailureCase cases[] = {
        // does not compile
        {QStringLiteral("条件1 And"), 0,
         QStringLiteral("缺少表达式 (Expected expression, 1023); 函数 FilterJudge%1, 第 1 行, 在 ':' 处")},
        // fails at run time
        {QStringLiteral("1 / 0"), 1, QStringLiteral("被零除 (Division by zero, 11); 函数 FilterJudge%1, 第 1 行, 在 '/' 处")},
        // no Boolean: CBool cannot read it
        {QStringLiteral("\"maybe\""), 1, QStringLiteral("判定结果不是布尔值：maybe")},
        {QStringLiteral("Null"), 1, QStringLiteral("判定结果不是布尔值：")},
    };
    for (const FailureCase& c : cases) {
        CBOMFilter filter;
        filter.DecisionStates = {Condition(JUDGE_WILDCARD, "GB*")};
        filter.Decision = c.decision;
        CSharedGlobals::SetLastErrorCode(0);
        auto contex = ContextWithReport();
        contex->SetStatus(DELV_SUCCESS);
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(filter.Judge(&prototype, &record, contex.get()), 0) << c.decision.toStdString();
        EXPECT_EQ(filter.IsInitialised(), c.initialised) << c.decision.toStdString();
        EXPECT_EQ(CSharedGlobals::GetLastErrorCode(), WARNCODE_SCRIPT_ERROR);
        EXPECT_EQ(contex->GetStatus(), DELV_INITIAL);
        // One record per row judged.
        ASSERT_EQ(contex->GetReport()->nRecords(), 2u) << c.decision.toStdString();
        EXPECT_EQ(contex->GetReport()->recordCode(0), WARNCODE_SCRIPT_ERROR);
        EXPECT_FALSE(contex->GetReport()->recordDesc(0).isEmpty());
        // The record says which decision failed, for which row, and what the script engine said.
        EXPECT_EQ(contex->GetReport()->recordUserMessage1(0), QStringLiteral("过滤判定表达式 ") + c.decision);
        const QString message = c.message.contains(QStringLiteral("%1"))
            ? c.message.arg(filter.GetFunctionName().mid(11))
            : c.message;
        // (the last row's: a decision that does not compile is tried again under a new number)
        EXPECT_EQ(contex->GetReport()->recordUserMessage2(1), QStringLiteral("代号 GB5783：") + message);
    }
}

TEST(BomDecision, ResultsReadAsVBScriptBooleans)
{
    const CTablePrototype prototype = OneField();
    const CTableRecord record = OneValue(Variant("GB5783"));
    // Numbers and Boolean texts are read as CBool reads them, not from the bits of the value.
    const std::pair<const char*, bool> cases[] = {
        {"2", true}, {"0", false}, {"256", true}, {"\"True\"", true}, {"\"false\"", false}, {"Empty", false},
    };
    for (const auto& [decision, accepted] : cases) {
        CBOMFilter filter;
        filter.Decision = QString::fromUtf8(decision);
        auto contex = ContextWithReport();
        EXPECT_EQ(filter.Judge(&prototype, &record, contex.get()) != 0, accepted) << decision;
        EXPECT_EQ(contex->GetReport()->nRecords(), 0u) << decision;
    }
}

TEST(BomDecision, CompareAndClear)
{
    CBOMFilter a;
    a.Declare = QStringLiteral("d");
    a.DecisionStates = {Condition(0, "a")};
    a.Decision = QStringLiteral("条件1");
    CBOMFilter b = a;
    EXPECT_EQ(a.Compare(b), 0u);
    b.Declare = QStringLiteral("e");
    EXPECT_EQ(a.Compare(b), 1u);
    b.DecisionStates.push_back(Condition(0, "b"));
    EXPECT_EQ(a.Compare(b), 3u);
    b.DecisionStates.pop_back();
    b.DecisionStates[0].Operand = QStringLiteral("z");
    b.Decision = QStringLiteral("Not 条件1");
    EXPECT_EQ(a.Compare(b), 0xDu);

    a.Clear();
    EXPECT_EQ(a.Declare, QStringLiteral("d"));
    EXPECT_TRUE(a.DecisionStates.empty());
    EXPECT_TRUE(a.Decision.isEmpty());
    CUserClassifyDefine userClass(QStringLiteral("n"));
    userClass.Decision = QStringLiteral("True");
    userClass.Clear();
    EXPECT_TRUE(userClass.Name.isEmpty());
    EXPECT_TRUE(userClass.Decision.isEmpty());
}

TEST(BomDecision, BuiltInConditionWordWorksUnderAnotherLanguage)
{
    platform::StringTable table;
    table.LoadText(QByteArrayLiteral("161\tCondition\n"));
    ASSERT_TRUE(table.Contains(161)) << "string table line format";
    CSharedGlobals::SetResourceInstance(&table);
    CBOMFilter filter;
    filter.DecisionStates = {Condition(0, "a"), Condition(0, "b")};
    filter.Decision = QStringLiteral("Condition1 Or 条件2");
    const QString script = filter.BuildScript(QStringLiteral("FilterJudge1"));
    CSharedGlobals::SetResourceInstance(nullptr);
    EXPECT_EQ(script, QStringLiteral("Function FilterJudge1(varStatement1,varStatement2):FilterJudge1 = varStatement1 Or "
                                     "varStatement2: End Function"));
}
