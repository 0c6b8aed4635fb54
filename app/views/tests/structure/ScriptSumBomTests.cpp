// A summary BOM of the GB sample project whose sums are VBScript as users write it
// (CSng([重量])*[数量], Round(CDbl([重量])*[数量], 2)), opened in the real summary-BOM view: its sums
// equal the test's own arithmetic over the same detail rows, and a row the script cannot compute
// (CInt([名称]) of a name) is reported with the definition, the expression as written and the
// row's drawing number.
#include "app/views/tests/structure/TableViewTestSupport.h"

#include "core/extraction/CBOMConfig.h"
#include "core/extraction/CBomDefine.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelTable.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductStructureNode.h"
#include "core/model/CProductUnit.h"
#include "core/model/CQuorelProject.h"

#include <QTabWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace tableviewtest;

namespace {

// The sums of one material, as the test computes them.
struct Sums {
    double single = 0; // CSng(weight) * quantity
    double rounded = 0; // weight * quantity to 2 decimals, half to even
};

double HalfEven(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale; // the default rounding mode rounds ties to even
}

class GbScriptSumTest : public GbTableViewTest {
protected:
    // The detail lists extract their weight column, as a user adds it in the settings.
    void PrepareDocument(CQuorelDelvanDoc& document) override
    {
        CQuorelTableConfig* details =
            document.GetProject().m_pQuorelDelvanConfig->GetQuorelTableConfig(QStringLiteral("明细表"));
        ASSERT_TRUE(details);
        details->Fields.emplace_back(QStringLiteral("重量"), QString(), platform::VT_BSTR, 0, ZPRect(-42, 14, -20, 0));
    }

    static std::unique_ptr<CBomDefine> WeightDefinition()
    {
        auto definition = std::make_unique<CBomDefine>(QStringLiteral("重量汇总"));
        definition->DetailSourceName = QStringLiteral("明细表");
        definition->ClassifyField = QStringLiteral("[材料]");
        definition->SumExpressionDefines.emplace_back(QStringLiteral("CSng([重量])*[数量]"));
        definition->SumExpressionDefines.emplace_back(QStringLiteral("Round(CDbl([重量])*[数量], 2)"));
        definition->SumExpressionDefines.emplace_back(QStringLiteral("CInt([名称])"));
        definition->TableFields = QStringLiteral("[材料/材料],[单精度/-Sum1-],[两位/-Sum2-],[名称值/-Sum3-]");
        definition->DefaultSortField = QStringLiteral("材料");
        definition->AscendSort = 1;
        definition->InitialSummarizePrototype();
        return definition;
    }

    // Every detail row of the structure, as the BOM takes them (the whole tree, nothing checked),
    // summed per material; the drawing numbers of the rows of a group, and of those whose weight
    // or quantity is no number.
    void Compute(const CProductStructureNode* node, std::map<QString, Sums>& sums, QStringList& grouped,
                 QStringList& failed) const
    {
        const CDrawingWindow* window = node->m_pUnit ? node->m_pUnit->GetDesignArchive() : nullptr;
        const CQuorelTable* table = window ? window->GetQuorelTableFromName(QStringLiteral("明细表")) : nullptr;
        if (table) {
            const auto text = [table](const CTableRecord& row, const char* field) {
                const platform::Variant* value = row.ValueAt(table->Prototype.GetFieldIndex(QString::fromUtf8(field)));
                return value ? value->ToString() : QString();
            };
            for (const CTableRecord& row : table->Records) {
                if (text(row, "材料").isEmpty())
                    continue; // a row of no group is summed by nothing
                grouped << text(row, "代号").trimmed();
                bool weightOk = false, quantityOk = false;
                const double weight = text(row, "重量").trimmed().toDouble(&weightOk);
                const double quantity = text(row, "数量").trimmed().toDouble(&quantityOk);
                if (!weightOk || !quantityOk) {
                    failed << grouped.back();
                    continue;
                }
                Sums& s = sums[text(row, "材料")];
                s.single += double(float(weight)) * quantity;
                s.rounded += HalfEven(weight * quantity, 2);
            }
        }
        for (const CProductStructureNode* child = node->m_pFirstChild; child; child = child->m_pNextCousin)
            Compute(child, sums, grouped, failed);
    }
};

} // namespace

TEST_F(GbScriptSumTest, SumsOfVBScriptExpressionsEqualTheTestsOwnArithmetic)
{
    CBOMConfig& boms = doc->GetProject().m_cBomConfig;
    boms.AddBomDefine(WeightDefinition());
    sheet->NewBomView(boms.GetBomDefineAt(boms.GetBomDefineCount() - 1));
    auto* bom = dynamic_cast<CUserBomView*>(sheet->Tabs()->currentWidget());
    ASSERT_TRUE(bom);
    const CTreeGridCtrl& grid = *bom->Grid();
    ASSERT_EQ(grid.GetItemText(0, 2), QStringLiteral("单精度"));

    std::map<QString, Sums> expected;
    QStringList grouped, failed;
    Compute(&doc->GetProject().m_pProductStructure->m_cRootNode, expected, grouped, failed);
    ASSERT_GE(expected.size(), 3u) << "the samples' detail lists carry weights of several materials";

    QStringList materials;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
        const QString material = grid.GetItemText(row, 1);
        materials << material;
        ASSERT_TRUE(expected.count(material)) << material.toStdString();
        const Sums& sums = expected.at(material);
        const double single = grid.GetItemText(row, 2).toDouble();
        const double rounded = grid.GetItemText(row, 3).toDouble();
        EXPECT_NEAR(single, sums.single, 1e-9 * std::max(1.0, std::fabs(sums.single))) << material.toStdString();
        EXPECT_NEAR(rounded, sums.rounded, 1e-9 * std::max(1.0, std::fabs(sums.rounded))) << material.toStdString();
        EXPECT_EQ(grid.GetItemText(row, 4), QStringLiteral("0")) << "no row's name is a number";
    }
    EXPECT_EQ(std::size_t(materials.size()), expected.size()) << materials.join(u',').toStdString();

    // Each row the script could not compute gave one record per expression that failed, saying
    // which definition and expression failed (as written), for which drawing number, and why.
    QStringList reported;
    for (const ReportRecord& record : frame.output) {
        if (record.code != 901)
            continue;
        EXPECT_FALSE(record.userMessage1.contains(QStringLiteral("::"))) << record.userMessage1.toStdString();
        EXPECT_FALSE(record.userMessage2.contains(QStringLiteral("fieldVar"))) << record.userMessage2.toStdString();
        reported << record.userMessage1 + u'|' + record.userMessage2.section(QStringLiteral("："), 0, 0);
        if (record.userMessage1.endsWith(QStringLiteral("CInt([名称])"))) {
            EXPECT_TRUE(record.userMessage2.contains(QStringLiteral("：类型不匹配 (Type mismatch, 13); 函数 SumExp")))
                << record.userMessage2.toStdString();
            EXPECT_TRUE(record.userMessage2.endsWith(QStringLiteral(", 第 1 行, 在 'CInt' 处"))) << record.userMessage2.toStdString();
        }
    }
    const QString subject = QStringLiteral("汇总表“重量汇总”的汇总表达式 ");
    QStringList expectedReports;
    for (const QString& number : grouped)
        expectedReports << subject + QStringLiteral("CInt([名称])|代号 ") + number;
    for (const QString& number : failed)
        expectedReports << subject + QStringLiteral("CSng([重量])*[数量]|代号 ") + number
                        << subject + QStringLiteral("Round(CDbl([重量])*[数量], 2)|代号 ") + number;
    reported.sort();
    expectedReports.sort();
    EXPECT_EQ(reported, expectedReports);
    EXPECT_GE(grouped.size(), 8);
}
