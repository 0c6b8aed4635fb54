/*
 * Runs summary tables over a small product made of two drawings. The fixture builds documents with
 * title blocks and detail lists, wraps each in a window and adds it to the product structure,
 * whose nodes the tables then walk. A table is used in a fixed order: BeginSum with a definition,
 * AddDetail for a node, EndSum, then reading the subtotals. The expected numbers follow from the
 * rows in SmallProduct, so changing a row means working them out again.
 */
#include "core/config/MainUserPreference.h"
#include "core/extraction/CBOMConfig.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "core/model/CViewPort.h"
#include "core/model/DelvanRoot.h"
#include "host/CDelvanContex.h"

#include <gtest/gtest.h>

using platform::Variant;

namespace {

// One row of a detail list in UTF-8. Quantity and weight are texts too, as they would be when read
// from a drawing, and become numbers only when a sum multiplies them.
struct DetailRow {
    const char* code;
    const char* name;
    const char* quantity;
    const char* material;
    const char* weight;
};

// Drawings with a title block and a detail list as the built-in extraction configuration reads
// them (the detail list with a weight column), and the product structure they make.
class BomProductTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DelvanRootInitialize();
        MainUserPreference::m_cPredefineDrawingFormList.Initial();
        m_project.m_pQuorelDelvanConfig = std::make_unique<CQuorelDelvanConfig>();
        m_project.m_pQuorelDelvanConfig->Initial(1);
        m_project.m_pQuorelDelvanConfig->GetQuorelTableConfig(QStringLiteral("明细表"))
            ->Fields.emplace_back(QStringLiteral("重量"), QString(), platform::VT_BSTR, 0, ZPRect(-42, 14, -20, 0));
        m_contex.SetProject(&m_project);
        m_contex.SetReport(std::make_unique<CReport>());
        // The structure is set up from the configuration, so the weight column is added before
        // this point.
        m_structure.InitUsingConfig(m_project.m_pQuorelDelvanConfig.get());
        m_structure.AssignHandle(&m_project, 0);
        m_definitions.Initial(1);
    }
    // Emptying the structure needs the project, which is why it is done here while the fixture's
    // members are all still alive.
    void TearDown() override { m_structure.Clear(1, &m_project); }

    // An ASSERT in this helper leaves only the helper and not the test that called it. With no
    // rows the drawing gets a title block but no detail list.
    void Drawing(const QString& key, std::initializer_list<DetailRow> rows)
    {
        auto doc = std::make_unique<CDrawingDoc>();
        doc->SetFileName(QStringLiteral("/drawings/") + key + QStringLiteral(".dwg"));
        auto viewport = std::make_unique<CViewPort>();
        viewport->SetDrawingDoc(doc.get());
        auto title = std::make_unique<CQuorelTable>();
        title->Name = QStringLiteral("标题栏");
        title->Add(QStringLiteral("代号"), key);
        title->Add(QStringLiteral("名称"), QStringLiteral("名称") + key);
        viewport->AddQuorelTable(std::move(title));
        if (rows.size()) {
            auto list = std::make_unique<CQuorelTable>();
            list->Name = QStringLiteral("明细表");
            int index = 0;
            for (const DetailRow& row : rows) {
                // Every row adds the same seven fields in the same order, so A with three rows
                // holds 21 entries. The number 序号 starts at 1 because index is raised before use,
                // and the remark is added even though it is empty.
                const std::pair<const char*, QString> values[] = {
                    {"序号", QString::number(++index)},       {"代号", QString::fromUtf8(row.code)},
                    {"名称", QString::fromUtf8(row.name)},     {"数量", QString::fromUtf8(row.quantity)},
                    {"材料", QString::fromUtf8(row.material)}, {"备注", QString()},
                    {"重量", QString::fromUtf8(row.weight)},
                };
                for (const auto& [field, value] : values)
                    list->Add(QString::fromUtf8(field), value);
            }
            viewport->AddQuorelTable(std::move(list));
        }
        // The plain pointer is taken first, because the unique_ptr is empty after the move into
        // the document, and the window still needs the viewport.
        CViewPort* shown = viewport.get();
        doc->AddViewPort(std::move(viewport), 0);
        doc->AssignHandle(&m_project, 0);
        auto window = std::make_unique<CDrawingWindow>();
        window->SetViewPort(shown);
        window->UpdateKey(m_project.m_pQuorelDelvanConfig.get());
        window->UpdateDeclare(m_project.m_pQuorelDelvanConfig.get());
        window->AssignHandle(&m_project, 0);
        ASSERT_GT(m_structure.AddArchive(CEngineerArchive(window.get(), ARCHIVE_DESIGN), nullptr, &m_contex), 0);
        // The window points into the document's viewport, and the archive was made from a plain
        // pointer to the window, so both are kept for the whole test. Moving a unique_ptr into the
        // vector leaves the object itself where it is.
        m_docs.push_back(std::move(doc));
        m_windows.push_back(std::move(window));
    }

    // A lists the sub-assembly QD.1, the part QD.2 and a standard bolt; QD.1 lists two parts.
    void SmallProduct()
    {
        // Both materials occur in both drawings, so a correct sum has to cross drawings. The bolt
        // is of Q235 as well: if the filter let it through, it would add 8 x 0.01 = 0.08 to that
        // material.
        Drawing(QStringLiteral("A"), {{"QD.1", "轴组件", "2", "45", "1.5"},
                                      {"QD.2", "套", "3", "Q235", "0.25"},
                                      {"GB/T 5783", "螺栓", "8", "Q235", "0.01"}});
        Drawing(QStringLiteral("QD.1"), {{"QD.1.1", "轴", "1", "45", "2"}, {"QD.1.2", "垫", "4", "Q235", "0.5"}});
        // SetUp assigned handles while no drawing had been added yet. The nodes made since then
        // need theirs, because bills refer to nodes by handle.
        m_structure.AssignHandle(&m_project, 0);
    }

    CProductStructureNode* Node(const char* key)
    {
        return m_structure.FindNode(&m_structure.m_cRootNode, QString::fromUtf8(key), 0, 1);
    }

    // Turns the computed columns into texts, in the order of the definition's table fields, so a
    // whole row can be compared at once.
    static QStringList Summary(const CSubtotal& subtotal)
    {
        QStringList texts;
        for (const Variant& value : subtotal.TotalResult)
            texts << value.ToString();
        return texts;
    }

    // Members are destroyed in reverse order, so the structure goes before the windows, the
    // windows before their documents, and the project last.
    CQuorelProject m_project;
    CDelvanContex m_contex;
    std::vector<std::unique_ptr<CDrawingDoc>> m_docs;
    std::vector<std::unique_ptr<CDrawingWindow>> m_windows;
    CProductStructure m_structure;
    CBOMConfig m_definitions;
};

} // namespace

TEST_F(BomProductTest, MaterialsOfTheWholeProduct)
{
    SmallProduct();
    // A copy, so the column added on the next line stays out of the fixture's definitions.
    CBomDefine materials = *m_definitions.GetBomDefineFromName(QStringLiteral("材料清单"));
    // The fourth column repeats a field whose values differ between the rows of one material,
    // which shows what the summary does when they cannot be merged.
    materials.TableFields += QStringLiteral(",[名称/名称]");
    CBOMTable table;
    table.SetName(QStringLiteral("材料"));
    ASSERT_EQ(table.BeginSum(&materials, &m_contex), 1);
    // The 1 includes the nodes below the given one, so starting at the root reaches both A and
    // QD.1.
    ASSERT_EQ(table.AddDetail(&m_structure.m_cRootNode, 1, &m_contex), 1);
    ASSERT_EQ(table.EndSum(&m_contex), 1);
    EXPECT_EQ(m_contex.GetReport()->nRecords(), 0u);

    // The standard bolt is filtered out; A's rows come before QD.1's.
    ASSERT_EQ(table.GetSubtotalCount(), 2);
    const CSubtotal& steel = *table.GetSubtotalAt(0);
    const CSubtotal& plate = *table.GetSubtotalAt(1);
    EXPECT_EQ(steel.Name, QStringLiteral("45"));
    EXPECT_EQ(plate.Name, QStringLiteral("Q235"));
    // -Sum1- is weight x quantity: 2 x 1.5 + 1 x 2 and 3 x 0.25 + 4 x 0.5; the names disagree.
    EXPECT_EQ(Summary(steel), (QStringList{"45", "5", "", "/"}));
    EXPECT_EQ(Summary(plate), (QStringList{"Q235", "2.75", "", "/"}));

    // Each bill names the node whose drawing supplied it.
    const CProductStructureNode* a = Node("A");
    const CProductStructureNode* sub = Node("QD.1");
    ASSERT_TRUE(a && sub);
    // Without this check the comparison below could succeed on two null handles.
    EXPECT_FALSE(a->RetHandle().IsNull());
    // Two bills, since 45 occurs once in each list: QD.1 in A's and QD.1.1 in QD.1's.
    ASSERT_EQ(steel.Bills.size(), 2u);
    EXPECT_EQ(steel.Bills[0].GetRefObject(), a->RetHandle());
    EXPECT_EQ(steel.Bills[1].GetRefObject(), sub->RetHandle());
}

TEST_F(BomProductTest, ChosenNodeWithoutItsChildren)
{
    SmallProduct();
    CBomDefine materials = *m_definitions.GetBomDefineFromName(QStringLiteral("材料清单"));
    CBOMTable table;
    ASSERT_EQ(table.BeginSum(&materials, &m_contex), 1);
    // With 0 only A's own list counts: 2 x 1.5 = 3 for 45 and 3 x 0.25 = 0.75 for Q235. The rows
    // of QD.1, worth 2 each, are left out.
    ASSERT_EQ(table.AddDetail(Node("A"), 0, &m_contex), 1);
    ASSERT_EQ(table.EndSum(&m_contex), 1);
    ASSERT_EQ(table.GetSubtotalCount(), 2);
    EXPECT_EQ(Summary(*table.GetSubtotalAt(0))[1], QStringLiteral("3"));
    EXPECT_EQ(Summary(*table.GetSubtotalAt(1))[1], QStringLiteral("0.75"));

    // A node without a design drawing contributes nothing.
    CBOMTable part;
    ASSERT_EQ(part.BeginSum(&materials, &m_contex), 1);
    // QD.2 appears only as a row in A's list. AddDetail still returns 1, so finding nothing to add
    // is not a failure.
    ASSERT_EQ(part.AddDetail(Node("QD.2"), 1, &m_contex), 1);
    EXPECT_EQ(part.GetSubtotalCount(), 0);
}

TEST_F(BomProductTest, DrawingListTakesOneTitleBlockPerDrawing)
{
    SmallProduct();
    CBomDefine drawings = *m_definitions.GetBomDefineFromName(QStringLiteral("图纸清单"));
    CBOMTable table;
    ASSERT_EQ(table.BeginSum(&drawings, &m_contex), 1);
    // The system fields the definition names follow the title block's own fields.
    const CTablePrototype& bill = *table.GetBillPrototype();
    // The size is checked before 2 is taken from it, as a negative index would turn into a huge
    // one in the cast to size_t.
    ASSERT_GE(bill.GetSize(), 2);
    EXPECT_EQ(bill[std::size_t(bill.GetSize() - 2)].Name, QStringLiteral("-FormSize-"));
    EXPECT_EQ(bill[std::size_t(bill.GetSize() - 1)].Name, QStringLiteral("-NormalFormSize-"));
    EXPECT_EQ(bill[std::size_t(bill.GetSize() - 1)].Label, QStringLiteral("折A4幅面"));

    ASSERT_EQ(table.AddDetail(&m_structure.m_cRootNode, 1, &m_contex), 1);
    ASSERT_EQ(table.EndSum(&m_contex), 1);
    ASSERT_EQ(table.GetSubtotalCount(), 2);
    // The subtotal's name joins the drawing's code and name with a space, so each drawing forms a
    // group of its own.
    EXPECT_EQ(table.GetSubtotalAt(0)->Name, QStringLiteral("A 名称A"));
    EXPECT_EQ(table.GetSubtotalAt(1)->Name, QStringLiteral("QD.1 名称QD.1"));
    const QStringList summary = Summary(*table.GetSubtotalAt(0));
    ASSERT_EQ(summary.size(), 4);
    EXPECT_EQ(summary[0], QStringLiteral("A"));
    EXPECT_FALSE(summary[2].isEmpty());
    // A bill's values stand in the same order as the bill prototype, so the position of -FormSize-
    // found above also finds its value here. The value is only checked for being present.
    const CTableRecord& values = table.GetSubtotalAt(0)->Bills[0].GetBillRecord();
    ASSERT_EQ(values.GetSize(), bill.GetSize());
    EXPECT_FALSE(values.GetAt(bill.GetSize() - 2).ToString().isEmpty());
}
