#include "core/extraction/CBOMConfig.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "host/CDelvanContex.h"
#include "platform/Xml.h"
#include "platform/tests/VariantPrinter.h"

#include <gtest/gtest.h>

using platform::Variant;

namespace {

// The detail list of the built-in extraction configuration with a weight column:
// 序号 代号 名称 数量 材料 备注 重量.
class BomTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_project.m_pQuorelDelvanConfig = std::make_unique<CQuorelDelvanConfig>();
        m_project.m_pQuorelDelvanConfig->Initial(1);
        m_project.m_pQuorelDelvanConfig->GetQuorelTableConfig(QStringLiteral("明细表"))
            ->Fields.emplace_back(QStringLiteral("重量"), QString(), platform::VT_BSTR, 0, ZPRect(-42, 14, -20, 0));
        m_contex.SetProject(&m_project);
        m_contex.SetReport(std::make_unique<CReport>());
        m_builtIns.Initial(1);
    }

    static CTableRecord Row(const char* code, const char* name, const char* quantity, const char* material,
                            const char* weight)
    {
        CTableRecord record;
        for (const char* value : {"1", code, name, quantity, material, "", weight})
            record.push_back(Variant(QString::fromUtf8(value)));
        return record;
    }

    CBomDefine& BuiltIn(const char* name) { return *m_builtIns.GetBomDefineFromName(QString::fromUtf8(name)); }

    static QStringList Names(const CBOMTable& table)
    {
        QStringList names;
        for (int i = 0; i < table.GetSubtotalCount(); ++i)
            names << table.GetSubtotalAt(i)->Name;
        return names;
    }

    static QStringList Summary(const CSubtotal& subtotal)
    {
        QStringList texts;
        for (const Variant& value : subtotal.TotalResult) {
            EXPECT_EQ(value.Type(), platform::VT_BSTR);
            texts << value.ToString();
        }
        return texts;
    }

    CQuorelProject m_project;
    CDelvanContex m_contex;
    CBOMConfig m_builtIns;
};

} // namespace

TEST_F(BomTableTest, MaterialsListSumsWeightTimesQuantityPerMaterial)
{
    CBomDefine materials = BuiltIn("材料清单");
    // One more column: the group with the parts' names, which disagree within a material.
    materials.TableFields += QStringLiteral(",[名称/-Type-,名称]");
    CBOMTable table;
    table.SetName(QStringLiteral("materials"));
    ASSERT_EQ(table.BeginSum(&materials, &m_contex), 1);
    EXPECT_EQ(table.GetBomDefName(), QStringLiteral("材料清单"));

    const CTableRecord rows[] = {
        Row("QD.01.001", "轴", "2", "45", "1.5"),
        Row("QD.01.002", "套", "3", "Q235", "0.25"),
        Row("GB/T 5783", "螺栓", "8", "Q235", "0.01"), // a standard part: no point in its number
        Row("QD.01.003", "轴承座", "1", "Q235", "4"),
        Row("QD.01.004", "轴", "1", "45", "0.1"),
        Row(".01", "端盖", "1", "HT200", "1"), // the point is its first character
    };
    for (std::size_t i = 0; i < std::size(rows); ++i)
        ASSERT_EQ(table.AddDetail(&rows[i], CInfoHandle(std::int64_t(100 + i)), &m_contex), 1);
    ASSERT_EQ(table.EndSum(&m_contex), 1);
    EXPECT_EQ(m_contex.GetReport()->nRecords(), 0u);

    ASSERT_EQ(Names(table), (QStringList{"45", "Q235"}));
    const CSubtotal& steel = *table.GetSubtotalAt(0);
    ASSERT_EQ(steel.Bills.size(), 2u);
    EXPECT_EQ(steel.Bills[1].GetRefObject(), CInfoHandle(std::int64_t(104)));
    EXPECT_EQ(Summary(steel), (QStringList{"45", "3.1", "", "45 轴"}));
    // 3 x 0.25 + 1 x 4, and the names disagree.
    EXPECT_EQ(Summary(*table.GetSubtotalAt(1)), (QStringList{"Q235", "4.75", "", "Q235 /"}));
}

TEST_F(BomTableTest, GroupsByFieldValues)
{
    CBomDefine parts = BuiltIn("标准件清单");
    parts.Filter.Decision.clear(); // every row
    parts.ClassifyField = QStringLiteral("[代号],[名称],[缺少]");
    CBOMTable table;
    ASSERT_EQ(table.BeginSum(&parts, &m_contex), 1);
    const CTableRecord rows[] = {
        Row("GB/T 5783", "螺栓", "2", "", ""),
        Row("", "螺栓", "3", "", ""),
        Row("", "", "5", "", ""),         // no group: left out
        Row("GB/T  5783", "螺栓", "abc", "", ""), // one blank more: the same group
        Row("gb/t 5783", "螺栓", "1", "", ""),  // letter case counts
    };
    for (const CTableRecord& row : rows)
        ASSERT_EQ(table.AddDetail(&row, CInfoHandle(), &m_contex), 1);
    ASSERT_EQ(table.EndSum(&m_contex), 1);
    // The missing field contributes an empty text after a blank.
    ASSERT_EQ(Names(table), (QStringList{"GB/T 5783 螺栓 ", "螺栓 ", "gb/t 5783 螺栓 "}));
    EXPECT_EQ(table.FindSubtotal(QStringLiteral("GB/T 5783  螺栓")), table.GetSubtotalAt(0));
    EXPECT_EQ(table.FindSubtotal(QStringLiteral("nothing")), nullptr);
    EXPECT_EQ(table.GetSubtotalAt(3), nullptr);
    EXPECT_EQ(table.GetSubtotalAt(-1), nullptr);
    // Quantities as texts: 2 and a text without a number give 2; the differing numbers give "/".
    EXPECT_EQ(Summary(*table.GetSubtotalAt(0)), (QStringList{"/", "螺栓", "2"}));
    EXPECT_EQ(Summary(*table.GetSubtotalAt(1)), (QStringList{"", "螺栓", "3"}));
}

TEST_F(BomTableTest, SummaryItems)
{
    CBomDefine parts = BuiltIn("标准件清单");
    parts.TableFields = QStringLiteral("[-Type-,材料],[-Sum1-],[-Sum2-],[-Sum-],[-Sum1-,-Sum1-,],[a,,b],[数量]");
    parts.SumTableMergeSeparator = QStringLiteral("|");
    CBOMTable table;
    ASSERT_EQ(table.BeginSum(&parts, &m_contex), 1);
    const CTableRecord two = Row("GB 1", "垫圈", "2", "Q235", "");
    const CTableRecord three = Row("GB 1", "垫圈", "3", "Q235", "");
    ASSERT_EQ(table.AddDetail(&two, CInfoHandle(), &m_contex), 1);
    ASSERT_EQ(table.AddDetail(&three, CInfoHandle(), &m_contex), 1);
    ASSERT_EQ(table.EndSum(&m_contex), 1);
    ASSERT_EQ(table.GetSubtotalCount(), 1);
    EXPECT_EQ(Summary(*table.GetSubtotalAt(0)),
              (QStringList{"GB 1 垫圈|Q235", "5", "0", "", "5|5", "||", "/"}));

    // One bill: its own value.
    CBOMTable single;
    ASSERT_EQ(single.BeginSum(&parts, &m_contex), 1);
    ASSERT_EQ(single.AddDetail(&two, CInfoHandle(), &m_contex), 1);
    ASSERT_EQ(single.EndSum(&m_contex), 1);
    EXPECT_EQ(Summary(*single.GetSubtotalAt(0)).last(), QStringLiteral("2"));
}

TEST_F(BomTableTest, SumsUseTheCLocaleAndFifteenDigits)
{
    CBomDefine weights = BuiltIn("材料清单");
    weights.Filter.Decision.clear();
    weights.TableFields = QStringLiteral("[-Sum1-]");
    CBOMTable table;
    ASSERT_EQ(table.BeginSum(&weights, &m_contex), 1);
    const CTableRecord rows[] = {Row("a", "", "1", "M", "0.1"), Row("b", "", "1", "M", "0.2"),
                                 Row("c", "", "3", "M", "1000000")};
    for (const CTableRecord& row : rows)
        ASSERT_EQ(table.AddDetail(&row, CInfoHandle(), &m_contex), 1);
    ASSERT_EQ(table.EndSum(&m_contex), 1);
    EXPECT_EQ(Summary(*table.GetSubtotalAt(0)), QStringList{"3000000.3"});
}

TEST_F(BomTableTest, UserClassesFileARowIntoEveryClassThatAcceptsIt)
{
    CBomDefine classes = BuiltIn("标准件清单");
    classes.Filter.Decision.clear();
    classes.SubClassifyMode = 1;
    CConditionalStatement bolt;
    bolt.FieldName = QStringLiteral("[名称]");
    bolt.JudgeType = JUDGE_WILDCARD;
    bolt.Operand = QStringLiteral("*栓*");
    CConditionalStatement standard = bolt;
    standard.FieldName = QStringLiteral("[代号]");
    standard.Operand = QStringLiteral("GB*");
    classes.UserClassifyDefines.emplace_back(QStringLiteral("螺栓类"));
    classes.UserClassifyDefines.back().DecisionStates = {bolt};
    classes.UserClassifyDefines.back().Decision = QStringLiteral("条件1");
    classes.UserClassifyDefines.emplace_back(QStringLiteral("标准件"));
    classes.UserClassifyDefines.back().DecisionStates = {standard};
    classes.UserClassifyDefines.back().Decision = QStringLiteral("条件1");

    CBOMTable table;
    ASSERT_EQ(table.BeginSum(&classes, &m_contex), 1);
    const CTableRecord both = Row("GB/T 5783", "螺栓", "2", "", "");
    const CTableRecord none = Row("QD.1", "轴", "1", "", "");
    const CTableRecord standardOnly = Row("GB/T 97", "垫圈", "4", "", "");
    for (const CTableRecord* row : {&both, &none, &standardOnly})
        ASSERT_EQ(table.AddDetail(row, CInfoHandle(), &m_contex), 1);
    ASSERT_EQ(Names(table), (QStringList{"螺栓类", "标准件"}));
    EXPECT_EQ(table.GetSubtotalAt(0)->Bills.size(), 1u);
    EXPECT_EQ(table.GetSubtotalAt(1)->Bills.size(), 2u);
}

TEST_F(BomTableTest, DefinitionThatCannotBePreparedFailsBeginSum)
{
    CBomDefine drawings = BuiltIn("图纸清单");
    drawings.DetailSourceName = QStringLiteral("零件表");
    CBOMTable table;
    EXPECT_EQ(table.BeginSum(&drawings, &m_contex), 0);
    EXPECT_TRUE(table.GetBillPrototype()->empty());
    EXPECT_EQ(table.EndSum(&m_contex), 1);
    CBOMTable unbound;
    const CTableRecord row = Row("a", "b", "1", "", "");
    EXPECT_EQ(unbound.AddDetail(&row, CInfoHandle(), &m_contex), 0);
    EXPECT_EQ(unbound.EndSum(&m_contex), 0);
}

TEST_F(BomTableTest, XmlRoundTrip)
{
    CBomDefine materials = BuiltIn("材料清单");
    CBOMTable table;
    table.SetName(QStringLiteral("M"));
    ASSERT_EQ(table.BeginSum(&materials, &m_contex), 1);

    // Without subtotals: no "Subtotals" element.
    pugi::xml_document empty;
    pugi::xml_node emptyRoot = empty.append_child("BOMTable");
    ASSERT_EQ(table.SaveToXML(empty, emptyRoot, 0), 1);
    EXPECT_FALSE(emptyRoot.child("Subtotals"));
    CBOMTable emptyBack;
    ASSERT_EQ(emptyBack.LoadFromXML(emptyRoot, nullptr, nullptr), 1);
    EXPECT_EQ(emptyBack.GetSubtotalCount(), 0);
    EXPECT_EQ(emptyBack.GetBillPrototype()->size(), table.GetBillPrototype()->size());

    const CTableRecord rows[] = {Row("QD.1", "轴", "2", "45", "1.5"), Row("QD.2", "套", "1", "Q235", "2")};
    for (const CTableRecord& row : rows)
        ASSERT_EQ(table.AddDetail(&row, CInfoHandle(std::int64_t(0xABC)), &m_contex), 1);
    ASSERT_EQ(table.EndSum(&m_contex), 1);

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("BOMTable");
    ASSERT_EQ(table.SaveToXML(doc, root, 0), 1);
    pugi::xml_document reread;
    ASSERT_TRUE(platform::xml::LoadString(reread, platform::xml::SaveToBytes(doc)));
    CBOMTable back;
    ASSERT_EQ(back.LoadFromXML(reread.child("BOMTable"), nullptr, nullptr), 1);
    QString name;
    back.GetName(name);
    EXPECT_EQ(name, QStringLiteral("M"));
    EXPECT_EQ(back.GetBomDefName(), QStringLiteral("材料清单"));
    ASSERT_EQ(back.GetSubtotalCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const CSubtotal& a = *table.GetSubtotalAt(i);
        const CSubtotal& b = *back.GetSubtotalAt(i);
        EXPECT_EQ(b.Name, a.Name);
        ASSERT_EQ(b.Bills.size(), a.Bills.size());
        EXPECT_EQ(b.Bills[0].GetBillRecord(), a.Bills[0].GetBillRecord());
        EXPECT_EQ(b.Bills[0].GetRefObject(), CInfoHandle(std::int64_t(0xABC)));
        EXPECT_EQ(b.TotalResult, a.TotalResult);
    }
}
