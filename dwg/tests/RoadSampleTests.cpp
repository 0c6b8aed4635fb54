// The road from the sample drawings to their tables: frame recognition on both spaces and
// extraction with the built-in configuration, as the program runs them.
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelTable.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CReport.h"
#include "dwg/tests/DwgTestDrawing.h"
#include "dwg/CDWGFileAcceptHelper.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/tests/SheetTestDrawing.h"
#include "host/CDelvanContex.h"
#include "platform/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
    std::vector<const char16_t*> values;   // in the order of the fields asked for
};

struct SheetExpectation {
    const char16_t* form;
    const char16_t* scale;
    std::vector<std::pair<const char16_t*, const char16_t*>> titleBlock;   // field, value
    std::vector<Row> details;   // 序号, 代号, 名称, 数量 of every row, in order
};

struct DrawingExpectation {
    const char* file;
    std::vector<SheetExpectation> sheets;
};

QString Text(const char16_t* text)
{
    return QString::fromUtf16(text);
}

QString Field(const CQuorelTable& table, const CTableRecord& record, const QString& field)
{
    const platform::Variant* value = record.ValueAt(table.Prototype.GetFieldIndex(field));
    return value ? value->ToString() : QStringLiteral("<none>");
}

void ExpectSheet(const CViewPort& viewport, const SheetExpectation& sheet, const std::string& what)
{
    EXPECT_EQ(viewport.FormSizeText(nullptr), Text(sheet.form)) << what;
    EXPECT_EQ(viewport.GetScaleName(), Text(sheet.scale)) << what;
    const CQuorelTable* title = viewport.GetQuorelTableFromName(QStringLiteral("标题栏"));
    ASSERT_TRUE(title) << what;
    ASSERT_EQ(title->Records.size(), 1u) << what;
    for (const auto& [field, value] : sheet.titleBlock)
        EXPECT_EQ(Field(*title, title->Records[0], Text(field)), Text(value)) << what << " " << Text(field).toStdString();
    const CQuorelTable* details = viewport.GetQuorelTableFromName(QStringLiteral("明细表"));
    ASSERT_TRUE(details) << what;
    ASSERT_EQ(details->Records.size(), sheet.details.size()) << what;
    const char16_t* columns[] = {u"序号", u"代号", u"名称", u"数量"};
    for (std::size_t r = 0; r < sheet.details.size(); ++r)
        for (std::size_t c = 0; c < sheet.details[r].values.size(); ++c)
            EXPECT_EQ(Field(*details, details->Records[r], Text(columns[c])), Text(sheet.details[r].values[c]))
                << what << " row " << r;
}

SheetExpectation A3Sheet(const char16_t* number, const char16_t* name)
{
    return {u"ISO A3", u"1:1", {{u"代号", number}, {u"名称", name}}, {}};
}

TEST(RoadSamples, SampleDrawingsGiveTheirSheetsAndTables)
{
    QD_REQUIRE_SHARED_DATA();
    const std::vector<DrawingExpectation> drawings = {
        {"assembly_a3_r2000_gbk.dxf",
         {{u"ISO A3",
           u"1:1",
           {{u"代号", u"QD-100-00"}, {u"名称", u"减速器"}, {u"比例", u"1:1"}, {u"重量", u"45.6"}},
           {{{u"1", u"QD-100-01", u"箱体", u"1"}},
            {{u"2", u"QD-100-02", u"箱盖", u"1"}},
            {{u"3", u"GB/T 5782-2000", u"螺栓 M10×40", u"6"}},
            {{u"4", u"QD-100-03", u"输入轴", u"1"}},
            {{u"5", u"GB/T 276-1994", u"轴承 6208", u"2"}}}}}},
        {"part_a4_2018.dxf", {{u"ISO A4", u"1:1", {{u"代号", u"QD-100-03"}, {u"名称", u"输入轴"}}, {}}}},
        {"three_sheets_r2000_gbk.dxf",
         {A3Sheet(u"QD-100-01", u"箱体"),
          {u"ISO A2", u"1:2", {{u"代号", u"QD-100-02"}, {u"名称", u"箱盖"}}, {}},
          {u"ISO A4", u"1:1", {{u"代号", u"QD-100-04"}, {u"名称", u"端盖"}}, {}}}},
        {"fixture_blocks_2010.dxf",
         {{u"ISO A3",
           u"1:1",
           {{u"代号", u"QD-200-00"}, {u"名称", u"夹具"}},
           {{{u"1", u"QD-200-01", u"底座", u"1"}},
            {{u"2", u"QD-200-02", u"立柱", u"1"}},
            {{u"3", u"GB/T 70.1-2008", u"螺钉 M8×25", u"8"}},
            {{u"4", u"QD-200-03", u"压板", u"2"}}}}}},
    };
    sheettest::RoadSettings settings(3);
    CQuorelDelvanConfig config;
    config.Initial(1);
    CDWGFileAcceptHelper helper;
    for (const DrawingExpectation& drawing : drawings) {
        const QString path = platform::testing::SharedDataDir() + QStringLiteral("/drawings/gb/") + QString::fromLatin1(drawing.file);
        CDelvanContex contex;
        contex.SetReport(std::make_unique<CReport>());
        std::unique_ptr<CDrawingDoc> doc = helper.AcceptFile(path, &contex);
        ASSERT_TRUE(doc) << drawing.file;
        ASSERT_EQ(doc->DelvInformation(1, &config, &contex), 0) << drawing.file;
        EXPECT_EQ(dwgtest::RecordsBesideMissingFonts(*contex.GetReport()), 0u) << drawing.file;
        ASSERT_EQ(doc->GetViewPorts()->size(), drawing.sheets.size()) << drawing.file;
        std::size_t i = 0;
        for (const std::unique_ptr<CViewPort>& viewport : *doc->GetViewPorts()) {
            ExpectSheet(*viewport, drawing.sheets[i], std::string(drawing.file) + " sheet " + std::to_string(i));
            ++i;
        }
    }
}

// The sample drawing saved by each version gives the same sheets, without a report record, from
// the DXF files and from the DWG files of the versions the kit reads.
TEST(RoadSamples, ExampleDrawingsOfEveryVersionGiveTheSameSheets)
{
    QD_REQUIRE_SHARED_DATA();
    sheettest::RoadSettings settings(3);
    CQuorelDelvanConfig config;
    config.Initial(1);
    CDWGFileAcceptHelper helper;
    const QString folder = platform::testing::SharedDataDir() + QStringLiteral("/drawings/");
    std::vector<ZPPoint> first;
    for (const char* name : {"example_2000.dxf", "example_2004.dxf", "example_2007.dxf", "example_2018.dxf",
                             "example_r14.dxf", "example_2000.dwg", "example_r14.dwg"}) {
        CDelvanContex contex;
        contex.SetReport(std::make_unique<CReport>());
        std::unique_ptr<CDrawingDoc> doc = helper.AcceptFile(folder + QString::fromLatin1(name), &contex);
        ASSERT_TRUE(doc) << name;
        EXPECT_EQ(doc->DelvInformation(1, &config, &contex), 0) << name;
        EXPECT_EQ(dwgtest::RecordsBesideMissingFonts(*contex.GetReport()), 0u) << name;
        std::vector<ZPPoint> corners;
        for (const std::unique_ptr<CViewPort>& viewport : *doc->GetViewPorts()) {
            corners.push_back(viewport->GetLowerLeft());
            corners.push_back(viewport->GetUpperRight());
        }
        ASSERT_FALSE(corners.empty()) << name;
        if (first.empty())
            first = corners;
        ASSERT_EQ(corners.size(), first.size()) << name;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            EXPECT_NEAR(corners[i].x, first[i].x, 1e-6) << name;
            EXPECT_NEAR(corners[i].y, first[i].y, 1e-6) << name;
        }
    }
}

} // namespace
