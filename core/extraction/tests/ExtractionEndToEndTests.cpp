// A real sheet read with the drawing kit, its lines and texts handed to a frame filter the way
// the drawing module's walk hands them over.
#include "core/config/CPrintSettingConfig.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelFilter.h"
#include "core/model/CSharedGlobals.h"
#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/dxf/DxfReader.h"
#include "platform/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace {

QString Value(const CQuorelTable& table, const CTableRecord& record, const char* field)
{
    const int index = table.Prototype.GetFieldIndex(QString::fromUtf8(field));
    EXPECT_GE(index, 0) << field;
    const platform::Variant* value = record.ValueAt(index);
    return value ? value->ToString() : QStringLiteral("<missing>");
}

} // namespace

TEST(ExtractionEndToEnd, AssemblySheetGivesTitleBlockAndDetailRows)
{
    QD_REQUIRE_SHARED_DATA();
    const QString path = platform::testing::SharedDataDir() + "/drawings/gb/assembly_a3_r2000_gbk.dxf";
    kit::Error error;
    const std::unique_ptr<kit::Database> db = kit::DxfReader::readFile(path, &error);
    ASSERT_TRUE(db) << error.description.toStdString();

    CPrintSettingConfig metric;
    metric.UnitsSystem = 1;
    CSharedGlobals::SetCurrentPrintConfig(&metric);
    CQuorelDelvanConfig config;
    config.Initial(1);
    CQuorelFilter filter;
    // The sheet's inner border.
    filter.InitUsingConfig(ZPPoint(25, 5), ZPPoint(415, 292), 1.0, &config, FILTER_MODE_EXTRACT);
    CSharedGlobals::SetCurrentPrintConfig(nullptr);

    std::vector<const kit::Text*> texts;
    for (const auto& entity : db->modelSpace()->entities()) {
        if (const auto* line = dynamic_cast<const kit::Line*>(entity.get()))
            ASSERT_GE(filter.Accept(ZPPoint(line->start.x, line->start.y), ZPPoint(line->end.x, line->end.y)), 0);
        else if (const auto* text = dynamic_cast<const kit::Text*>(entity.get()))
            texts.push_back(text);
    }
    ASSERT_EQ(filter.AnalysisTableDefine(), 0);
    for (const kit::Text* text : texts)
        ASSERT_GE(filter.Accept(CText(ZPPoint(text->anchor().x, text->anchor().y), text->text, 0, 0), 0), 0);

    std::vector<std::unique_ptr<CQuorelTable>> tables;
    ASSERT_EQ(filter.SortOut(tables, 0), 1);
    ASSERT_EQ(tables.size(), 2u);

    const CQuorelTable& title = *tables[0];
    EXPECT_EQ(title.Name, QString::fromUtf8("标题栏"));
    ASSERT_EQ(title.Records.size(), 1u);
    const CTableRecord& block = title.Records[0];
    EXPECT_EQ(Value(title, block, "代号"), "QD-100-00");
    EXPECT_EQ(Value(title, block, "名称"), QString::fromUtf8("减速器"));
    EXPECT_EQ(Value(title, block, "比例"), "1:1");
    EXPECT_EQ(Value(title, block, "重量"), "45.6");
    EXPECT_EQ(Value(title, block, "设计"), QString::fromUtf8("李工"));
    EXPECT_EQ(Value(title, block, "材料"), "");

    const CQuorelTable& list = *tables[1];
    EXPECT_EQ(list.Name, QString::fromUtf8("明细表"));
    const struct {
        const char *index, *code, *name, *count, *material, *note;
    } rows[] = {
        {"1", "QD-100-01", "箱体", "1", "HT200", ""},
        {"2", "QD-100-02", "箱盖", "1", "HT200", ""},
        {"3", "GB/T 5782-2000", "螺栓 M10×40", "6", "Q235", "标准件"},
        {"4", "QD-100-03", "输入轴", "1", "45", "调质"},
        {"5", "GB/T 276-1994", "轴承 6208", "2", "", "外购"},
    };
    ASSERT_EQ(list.Records.size(), std::size(rows));
    for (std::size_t r = 0; r < std::size(rows); ++r) {
        const CTableRecord& record = list.Records[r];
        EXPECT_EQ(Value(list, record, "序号"), QString::fromUtf8(rows[r].index)) << r;
        EXPECT_EQ(Value(list, record, "代号"), QString::fromUtf8(rows[r].code)) << r;
        EXPECT_EQ(Value(list, record, "名称"), QString::fromUtf8(rows[r].name)) << r;
        EXPECT_EQ(Value(list, record, "数量"), QString::fromUtf8(rows[r].count)) << r;
        EXPECT_EQ(Value(list, record, "材料"), QString::fromUtf8(rows[r].material)) << r;
        EXPECT_EQ(Value(list, record, "备注"), QString::fromUtf8(rows[r].note)) << r;
    }
}
