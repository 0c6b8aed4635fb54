/*
 * Checks a summary-table definition from parsing its column text to being prepared for use. Most
 * tests start from one materials definition and change a single thing, so a result can be traced
 * to that change. Preparing needs a context whose project has an extraction configuration: the
 * definition looks up its source table there, builds the list of source fields, then creates
 * script functions for its filter and sums. Loading from XML undoes that preparation, so
 * InitialScript has to run again afterwards. Failures show up as a 0 return and, where the context
 * has a report, as a record in it.
 */
#include "core/extraction/CBomDefine.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "host/CDelvanContex.h"
#include "platform/Xml.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Sets just the three parts that the definitions here need. JudgeOption keeps its default, and the
// XML test sets it separately.
CConditionalStatement Condition(const QString& field, int type, const QString& operand)
{
    CConditionalStatement condition;
    condition.FieldName = field;
    condition.JudgeType = type;
    condition.Operand = operand;
    return condition;
}

// A project whose extraction configuration has a detail list with weights.
std::unique_ptr<CQuorelProject> ProjectWithDetailList()
{
    // Tests hand the context a plain pointer to this project, so the returned unique_ptr has to
    // stay alive as long as that context is used.
    auto project = std::make_unique<CQuorelProject>();
    project->m_pQuorelDelvanConfig = std::make_unique<CQuorelDelvanConfig>();
    project->m_pQuorelDelvanConfig->Initial(1);
    CQuorelTableConfig* list = project->m_pQuorelDelvanConfig->GetQuorelTableConfig(QStringLiteral("明细表"));
    // The weight column goes in after the fields that Initial(1) has put in the list, which makes
    // it the seventh, at index 6. The preparing test relies on that position, and the sum
    // expression cannot be prepared without this field.
    list->Fields.emplace_back(QStringLiteral("重量"), QString(), platform::VT_BSTR, 0, ZPRect(-42, 14, -20, 0));
    return project;
}

// The common baseline: one filter condition, one sum and four table columns. Other tests count on
// these numbers, for instance a summary prototype of size 4, so a column added here changes their
// expected values.
CBomDefine Materials()
{
    CBomDefine definition(QStringLiteral("材料清单"));
    definition.Declare = QStringLiteral("统计");
    definition.DetailSourceName = QStringLiteral("明细表");
    // The pattern wants at least one dot with text on both sides. "QD.1" matches, with "QD." taken
    // by the group and "1" by the rest, while "GB/T 5783" has no dot and fails. The decision
    // refers to this condition by its position, as 条件1.
    definition.Filter.DecisionStates = {Condition(QStringLiteral("[代号]"), JUDGE_REGEX, QStringLiteral("(.+\\.)+.+"))};
    definition.Filter.Decision = QStringLiteral("条件1");
    definition.ClassifyField = QStringLiteral("[材料]");
    definition.SumExpressionDefines.emplace_back(QStringLiteral("[重量]*[数量]"));
    // Four kinds of column: a source field under a spaced-out label, a computed sum, a label with
    // an empty name, and a system field. Only the last one has to be added to the source's fields
    // when the definition is prepared.
    definition.TableFields = QStringLiteral("[材    料/材料],[总 质 量/-Sum1-],[备  注/],[日期/-FileDate-]");
    definition.DefaultSortField = QStringLiteral("[材    料/材料]");
    return definition;
}

} // namespace

TEST(BomDefine, TableFieldsItems)
{
    struct ItemsCase {
        const char* text;
        std::vector<std::pair<const char*, const char*>> items; // label, name
    };
    // The first slash after at least one character splits label from name, so "a/b/c" gives "a"
    // and "b/c", while in "/x" the slash leads and stays part of the name. Commas inside brackets
    // belong to the item, text between brackets is skipped, and a bracket that is not closed
    // yields no item.
    const ItemsCase cases[] = {
        {"[代    号/代号],[名    称/名称],[折A4幅面/-NormalFormSize-],[备 注/]",
         {{"代    号", "代号"}, {"名    称", "名称"}, {"折A4幅面", "-NormalFormSize-"}, {"备 注", ""}}},
        {"[/x],[y/]", {{"", "/x"}, {"y", ""}}},
        {"[a/b/c] between [plain]", {{"a", "b/c"}, {"", "plain"}}},
        {"[A/a],[B/b", {{"A", "a"}}},
        {"[-Type-,材料]", {{"", "-Type-,材料"}}},
        {"", {}},
    };
    for (const ItemsCase& c : cases) {
        const std::vector<BomTableItem> items = CBomDefine::ParseTableFields(QString::fromUtf8(c.text));
        // The loop below indexes both lists with the same i, so a difference in size has to end
        // the test here.
        ASSERT_EQ(items.size(), c.items.size()) << c.text;
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].label, QString::fromUtf8(c.items[i].first)) << c.text;
            EXPECT_EQ(items[i].name, QString::fromUtf8(c.items[i].second)) << c.text;
        }
    }
}

TEST(BomDefine, SummaryPrototypeAndDefaultSort)
{
    CBomDefine definition;
    // The bill prototype is filled before the summary is built because the summary takes its
    // column types from it. 代号 is given as VT_I4 here and comes out as VT_I4, while names not
    // found in the bill become VT_BSTR.
    definition.GetBillPrototype()->push_back(CDrawingInfoField(QStringLiteral("代号"), QString(), platform::VT_I4, 0));
    definition.TableFields = QStringLiteral("[代    号/代号],[-Type-],[-type-],[-Sum1-],[-Sum-],[x/-Type-,材料]");
    definition.InitialSummarizePrototype();
    const CTablePrototype& summary = *definition.GetSummarizePrototype();
    ASSERT_EQ(summary.size(), 6u);
    // The system flag needs an exact name. "-Type-" and "-Sum-" get it, but "-type-" in lower
    // case, the numbered "-Sum1-" and the compound "-Type-,材料" do not.
    const std::tuple<const char*, const char*, int, int> expected[] = {
        {"代    号", "代号", platform::VT_I4, 0},  {"", "-Type-", platform::VT_BSTR, FIELD_SYSTEM},
        {"", "-type-", platform::VT_BSTR, 0},     {"", "-Sum1-", platform::VT_BSTR, 0},
        {"", "-Sum-", platform::VT_BSTR, FIELD_SYSTEM}, {"x", "-Type-,材料", platform::VT_BSTR, 0},
    };
    for (std::size_t i = 0; i < summary.size(); ++i) {
        const auto& [label, name, type, flag] = expected[i];
        EXPECT_EQ(summary[i].Label, QString::fromUtf8(label)) << i;
        EXPECT_EQ(summary[i].Name, QString::fromUtf8(name)) << i;
        EXPECT_EQ(summary[i].Type, type) << i;
        EXPECT_EQ(summary[i].Flag, flag) << i;
    }

    // Here names are compared without regard to case and the first match wins: "[x/-type-]" gives
    // 1, the index of "-Type-", although "-type-" itself stands at 2. The label plays no part.
    // "[/-TYPE-]" finds nothing, because its leading slash belongs to the name. An empty sort
    // field gives -1.
    const std::pair<const char*, int> sorts[] = {
        {"[代    号/代号]", 0}, {"代号", 0}, {"", -1}, {"[]", -1}, {"[名称]", -1}, {"[/-TYPE-]", -1}, {"[x/-type-]", 1},
    };
    for (const auto& [sort, index] : sorts) {
        definition.DefaultSortField = QString::fromUtf8(sort);
        EXPECT_EQ(definition.GetDefaultSortFieldIndex(), index) << sort;
    }
}

TEST(BomDefine, CompareBits)
{
    const CBomDefine base = Materials();
    struct CompareCase {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*change)(CBomDefine&);
        unsigned long bits;
    };
    // Each case makes one change and expects one bit. The three sum and class cases show the
    // dependencies: clearing the sums reports the count (0x80) without also reporting a changed
    // text (0x100), and an added user class gives just 0x1 while the mode does not group by
    // classes.
    const CompareCase cases[] = {
        {"name", [](CBomDefine& d) { d.Name = "x"; }, 0x1},
        {"filter declare", [](CBomDefine& d) { d.Filter.Declare = "x"; }, 0x1},
        {"source", [](CBomDefine& d) { d.DetailSourceName = "x"; }, 0x2},
        {"filter decision", [](CBomDefine& d) { d.Filter.Decision = "Not 条件1"; }, 0x4},
        {"mode", [](CBomDefine& d) { d.SubClassifyMode = 1; }, 0x8},
        {"classify field", [](CBomDefine& d) { d.ClassifyField = "[代号]"; }, 0x10},
        {"classes while grouping by fields", [](CBomDefine& d) { d.UserClassifyDefines.emplace_back("c"); }, 0x1},
        {"sum count", [](CBomDefine& d) { d.SumExpressionDefines.clear(); }, 0x80},
        {"sum text", [](CBomDefine& d) { d.SumExpressionDefines[0].SumExp = "[数量]"; }, 0x100},
        {"table fields", [](CBomDefine& d) { d.TableFields.clear(); }, 0x200},
        {"add no", [](CBomDefine& d) { d.AddNoToAhead = 0; }, 0x400},
        {"individual", [](CBomDefine& d) { d.CountForIndividual = 0; }, 0x800},
        {"sort field", [](CBomDefine& d) { d.DefaultSortField.clear(); }, 0x1000},
        {"ascend", [](CBomDefine& d) { d.AscendSort = 1; }, 0x2000},
        {"sort dict", [](CBomDefine& d) { d.SortDict << "Q235"; }, 0x4000},
        {"separator", [](CBomDefine& d) { d.SumTableMergeSeparator = ","; }, 0x8000},
    };
    for (const CompareCase& c : cases) {
        // A fresh copy for each case keeps the bits of earlier changes out of the result.
        CBomDefine changed = base;
        c.change(changed);
        EXPECT_EQ(base.Compare(changed), c.bits) << c.what;
    }

    // Under user classes, the classes count; the classify field is cosmetic.
    CBomDefine classes = base;
    classes.SubClassifyMode = 1;
    classes.UserClassifyDefines.emplace_back(QStringLiteral("a"));
    classes.UserClassifyDefines.emplace_back(QStringLiteral("b"));
    CBomDefine other = classes;
    // Two differences, the cleared classify field and the renamed class, fall on the same bit, so
    // the result is 0x1 and not two bits.
    other.ClassifyField.clear();
    other.UserClassifyDefines[0].Name = QStringLiteral("renamed");
    EXPECT_EQ(classes.Compare(other), 0x1u);
    // A changed decision adds 0x40 to the 0x1 that is still there, giving 0x41.
    other.UserClassifyDefines[0].Decision = QStringLiteral("True");
    EXPECT_EQ(classes.Compare(other), 0x41u);
    // With two classes against one, the count bit 0x20 takes the place of 0x40: 0x20 + 0x1 = 0x21.
    // Classes are compared one by one only when their numbers agree.
    other.UserClassifyDefines.pop_back();
    EXPECT_EQ(classes.Compare(other), 0x21u);
}

TEST(BomDefine, XmlRoundTripAndDefaultsOfAbsentElements)
{
    CBomDefine definition = Materials();
    definition.SubClassifyMode = 1;
    CUserClassifyDefine userClass(QStringLiteral("螺栓"));
    userClass.DecisionStates = {Condition(QStringLiteral("[名称]"), JUDGE_EQUAL, QStringLiteral("螺栓"))};
    userClass.DecisionStates[0].JudgeOption = 3;
    userClass.Decision = QStringLiteral("条件1");
    definition.UserClassifyDefines.push_back(userClass);
    definition.SortDict = QStringList{QStringLiteral("Q235"), QStringLiteral("45")};
    definition.AddNoToAhead = 0;
    definition.AscendSort = 1;

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("BomDefine");
    ASSERT_EQ(definition.SaveToXML(doc, root, 0), 1);
    const QByteArray bytes = platform::xml::SaveToBytes(doc);
    // The separator is a single space. An XML reader may drop text made of white space alone, so
    // the element has to carry xml:space for the value to survive.
    EXPECT_TRUE(bytes.contains("<SumTableMergeSeparator xml:space=\"preserve\"> </SumTableMergeSeparator>")) << bytes.constData();

    pugi::xml_document reread;
    ASSERT_TRUE(platform::xml::LoadString(reread, bytes));
    // Starting from another name makes the comparison below meaningful: if the name were not read,
    // Compare would return 0x1.
    CBomDefine back(QStringLiteral("other"));
    ASSERT_EQ(back.LoadFromXML(reread.child("BomDefine"), nullptr, nullptr), 1);
    EXPECT_EQ(back.Compare(definition), 0u);
    EXPECT_EQ(back.SumTableMergeSeparator, QStringLiteral(" "));
    EXPECT_EQ(back.UserClassifyDefines[0].DecisionStates[0].JudgeOption, 3);
    // Loading also rebuilds the summary prototype from the table fields that were read, so no
    // separate call to InitialSummarizePrototype is needed.
    EXPECT_EQ(back.GetSummarizePrototype()->size(), 4u);

    // A file without the switches reads them as 0, while a new definition has 1.
    pugi::xml_document bare;
    // The mode 2 in this text is not kept: it is read as 0. The missing separator element still
    // gives a single space and not an empty text.
    ASSERT_TRUE(platform::xml::LoadString(bare, "<BomDefine><Name>n</Name><SubClassifyMode>2</SubClassifyMode></BomDefine>"));
    CBomDefine fresh;
    EXPECT_EQ(fresh.AddNoToAhead, 1);
    EXPECT_EQ(fresh.CountForIndividual, 1);
    ASSERT_EQ(fresh.LoadFromXML(bare.child("BomDefine"), nullptr, nullptr), 1);
    EXPECT_EQ(fresh.Name, QStringLiteral("n"));
    EXPECT_EQ(fresh.AddNoToAhead, 0);
    EXPECT_EQ(fresh.CountForIndividual, 0);
    EXPECT_EQ(fresh.SubClassifyMode, 0);
    EXPECT_EQ(fresh.SumTableMergeSeparator, QStringLiteral(" "));
}

TEST(BomDefine, PreparingBuildsPrototypesAndReadingUnprepares)
{
    auto project = ProjectWithDetailList();
    CDelvanContex contex;
    contex.SetProject(project.get());
    CBomDefine definition = Materials();
    // Without a context there is no configuration to find the source in, so preparing fails. The
    // failed try does no lasting harm, as the next line succeeds on the same object.
    EXPECT_EQ(definition.InitialScript(nullptr), 0);
    ASSERT_EQ(definition.InitialScript(&contex), 1);
    EXPECT_EQ(definition.IsScriptsInitialised(), 1);

    // The source's fields, then the system field the summary names, with its label.
    const CTablePrototype& bill = *definition.GetBillPrototype();
    // Eight is the seven fields of the detail list plus -FileDate-. The -Sum1- column is not among
    // them, because it is computed from the bills and is no system field.
    ASSERT_EQ(bill.size(), 8u);
    EXPECT_EQ(bill[6].Name, QStringLiteral("重量"));
    EXPECT_EQ(bill[7].Name, QStringLiteral("-FileDate-"));
    EXPECT_EQ(bill[7].Label, QStringLiteral("日期"));
    EXPECT_EQ(bill[7].Flag, FIELD_SYSTEM);
    EXPECT_EQ(definition.GetSummarizePrototype()->size(), 4u);
    // The expression multiplies two fields, so it needs a script function, and a name that is not
    // empty shows that one was made.
    EXPECT_FALSE(definition.SumExpressionDefines[0].GetFunctionName().isEmpty());
    EXPECT_FALSE(definition.Filter.GetFunctionName().isEmpty());

    // A copy is prepared and uses the same functions.
    const CBomDefine copy = definition;
    EXPECT_EQ(copy.IsScriptsInitialised(), 1);
    EXPECT_EQ(copy.Filter.GetFunctionName(), definition.Filter.GetFunctionName());

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("BomDefine");
    ASSERT_EQ(definition.SaveToXML(doc, root, 0), 1);
    // Reading into a definition that is already prepared replaces its expressions. The functions
    // made before no longer count, and the sum stays unusable until InitialScript has run once
    // more.
    ASSERT_EQ(definition.LoadFromXML(root, nullptr, nullptr), 1);
    EXPECT_EQ(definition.IsScriptsInitialised(), 0);
    EXPECT_EQ(definition.SumExpressionDefines[0].IsInitialised(), 0);
    ASSERT_EQ(definition.InitialScript(&contex), 1);
    EXPECT_EQ(definition.SumExpressionDefines[0].IsInitialised(), 1);
}

TEST(BomDefine, SourceThatNamesNoTableIsAnError)
{
    auto project = ProjectWithDetailList();
    CDelvanContex contex;
    // The report has to be in place before the failing call, since the message about the missing
    // source is written there.
    contex.SetReport(std::make_unique<CReport>());
    contex.SetProject(project.get());
    CBomDefine definition = Materials();
    definition.DetailSourceName = QStringLiteral("零件表");
    EXPECT_EQ(definition.InitialScript(&contex), 0);
    EXPECT_EQ(definition.IsScriptsInitialised(), 0);
    EXPECT_TRUE(definition.GetBillPrototype()->empty());
    // The count is asserted first because the lines below read record 0.
    ASSERT_EQ(contex.GetReport()->nRecords(), 1u);
    EXPECT_EQ(contex.GetReport()->recordUserMessage1(0), QStringLiteral("汇总表“材料清单”的信息来源"));
    EXPECT_EQ(contex.GetReport()->recordUserMessage2(0), QStringLiteral("零件表"));

    // The look-up ignores letter case, as the configuration's does.
    project->m_pQuorelDelvanConfig->GetQuorelTableConfig(QStringLiteral("明细表"))->Name = QStringLiteral("Parts List");
    definition.DetailSourceName = QStringLiteral("PARTS list");
    EXPECT_EQ(definition.InitialScript(&contex), 1);
    EXPECT_EQ(contex.GetReport()->nRecords(), 1u);

    // A sum over a field the source lacks cannot be prepared.
    CBomDefine missing = Materials();
    missing.DetailSourceName = QStringLiteral("Parts List");
    // Here the source is found but 密度 is not one of its fields. The first message names the
    // definition and the expression as written, the second names the field.
    missing.SumExpressionDefines[0].SumExp = QStringLiteral("[密度]*[数量]");
    EXPECT_EQ(missing.InitialScript(&contex), 0);
    ASSERT_EQ(contex.GetReport()->nRecords(), 2u);
    EXPECT_EQ(contex.GetReport()->recordUserMessage1(1), QStringLiteral("汇总表“材料清单”的汇总表达式 [密度]*[数量]"));
    EXPECT_EQ(contex.GetReport()->recordUserMessage2(1), QStringLiteral("字段“密度”不是信息来源中的字段"));
}

TEST(BomDefine, ClearKeepsNameAndFilterDeclare)
{
    CBomDefine definition = Materials();
    definition.Filter.Declare = QStringLiteral("keep");
    definition.SumTableMergeSeparator = QStringLiteral(",");
    // Clear does not return to the state of a new definition: both switches become 0, whereas a
    // new one starts with 1. The separator does go back to its usual single space.
    definition.Clear();
    EXPECT_EQ(definition.Name, QStringLiteral("材料清单"));
    EXPECT_EQ(definition.Filter.Declare, QStringLiteral("keep"));
    EXPECT_TRUE(definition.Declare.isEmpty());
    EXPECT_TRUE(definition.Filter.DecisionStates.empty());
    EXPECT_TRUE(definition.SumExpressionDefines.empty());
    EXPECT_EQ(definition.SumTableMergeSeparator, QStringLiteral(" "));
    EXPECT_EQ(definition.AddNoToAhead, 0);
    EXPECT_EQ(definition.CountForIndividual, 0);
}

TEST(BomDefine, TwoDefinitionsGetTheirOwnFunctions)
{
    auto project = ProjectWithDetailList();
    CDelvanContex contex;
    contex.SetProject(project.get());
    CBomDefine first = Materials();
    CBomDefine second = Materials();
    // Apart from the name the two definitions are equal, so different function names cannot come
    // from different texts.
    second.Name = QStringLiteral("second");
    ASSERT_EQ(first.InitialScript(&contex), 1);
    ASSERT_EQ(second.InitialScript(&contex), 1);
    EXPECT_NE(first.Filter.GetFunctionName(), second.Filter.GetFunctionName());
    EXPECT_NE(first.SumExpressionDefines[0].GetFunctionName(), second.SumExpressionDefines[0].GetFunctionName());
    const QString names[] = {first.Filter.GetFunctionName(), first.SumExpressionDefines[0].GetFunctionName(),
                             second.Filter.GetFunctionName(), second.SumExpressionDefines[0].GetFunctionName()};
    // Cuts each name at its first digit. For "SumExp5" the digit is at index 6 of 7 characters, so
    // the last one, "5", is kept.
    QStringList numbers;
    for (const QString& name : names)
        numbers << name.right(name.size() - name.indexOf(QRegularExpression(QStringLiteral("[0-9]"))));
    numbers.removeDuplicates();
    // Four different numbers mean that filters and sums do not merely differ in their prefix: no
    // number is used twice, even across the two kinds.
    EXPECT_EQ(numbers.size(), 4) << numbers.join(u',').toStdString();
}
