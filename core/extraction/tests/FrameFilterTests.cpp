#include "core/config/CPrintSettingConfig.h"
#include "core/extraction/CQuorelDelvan.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelFilter.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/CViewPort.h"
#include "host/CDelvanContex.h"

#include <gtest/gtest.h>

namespace {

const QString kDetailList = QString::fromUtf8("明细表");
const QString kTitleBlock = QString::fromUtf8("标题栏");

CText MakeText(double x, double y, const QString& contents)
{
    return CText(ZPPoint(x, y), contents, 0, 0);
}

CQuorelDelvanConfig BuiltIn()
{
    CQuorelDelvanConfig config;
    config.Initial(1);
    return config;
}

// Sets the units system of the current print settings for the life of the object.
class UnitsSystemScope {
public:
    explicit UnitsSystemScope(int units)
    {
        m_config.UnitsSystem = static_cast<std::uint16_t>(units);
        CSharedGlobals::SetCurrentPrintConfig(&m_config);
    }
    ~UnitsSystemScope() { CSharedGlobals::SetCurrentPrintConfig(nullptr); }

private:
    CPrintSettingConfig m_config;
};

class TestDelvan : public CQuorelDelvan {
public:
    int DelvViewPort(CViewPort*, int, CQuorelDelvanConfig*, std::vector<std::unique_ptr<CQuorelTable>>&,
                     CDelvanContex*) override
    {
        return 0;
    }
};

CQuorelTableConfig PropertyTable(const QString& name, int type)
{
    CQuorelTableConfig table(name);
    table.Flag = TABLE_PROPERTY;
    table.Fields.emplace_back("F", "", type, 0, ZPRect(-10, 10, 0, 0));
    return table;
}

} // namespace

TEST(FrameFilter, SwitchedOffTablesArePlacedNowhere)
{
    CQuorelDelvanConfig config;
    CQuorelTableConfig table = PropertyTable("T", platform::VT_BSTR);
    table.Flag |= TABLE_SWITCHED_OFF;
    config.TableConfigs().push_back(table);
    CQuorelFilter filter;
    EXPECT_EQ(filter.InitUsingConfig(ZPPoint(0, 0), ZPPoint(100, 100), 1.0, &config, 1), 0);
    EXPECT_EQ(filter.GetQuorelTableFilterArraySize(), 0);
    EXPECT_EQ(filter.Accept(ZPPoint(0, 1), ZPPoint(50, 1)), 0);
    EXPECT_EQ(filter.Accept(MakeText(-5, 5, "x"), 0), 0);
    std::vector<std::unique_ptr<CQuorelTable>> tables;
    EXPECT_EQ(filter.SortOut(tables, 0), 1);
    EXPECT_TRUE(tables.empty());
}

TEST(FrameFilter, BuiltInDetailListRepeatsAcrossTheFrame)
{
    UnitsSystemScope metric(1);
    const CQuorelDelvanConfig config = BuiltIn();
    CQuorelFilter filter;
    filter.InitUsingConfig(ZPPoint(10, 10), ZPPoint(831, 584), 1.0, &config, 1);
    ASSERT_EQ(filter.GetQuorelTableFilterArraySize(), 5);

    const CQuorelTableFilter& title = filter.GetQuorelTableFilterAt(0);
    EXPECT_EQ(title.GetName(), kTitleBlock);
    EXPECT_EQ(title.GetBox(), ZPRect(663, 66, 831, 10));

    const struct {
        double left, bottom;
    } segments[] = {{651, 80}, {471, 10}, {291, 10}, {111, 10}};
    for (int i = 0; i < 4; ++i) {
        CQuorelTableFilter& list = filter.GetQuorelTableFilterAt(i + 1);
        EXPECT_EQ(list.GetName(), kDetailList);
        EXPECT_DOUBLE_EQ(list.GetTableLineTolerance(), 1.5);
        EXPECT_DOUBLE_EQ(list.GetItemHeight(), 7);
        EXPECT_DOUBLE_EQ(list.GetTitleHeight(), 14);
        const ZPRect box = list.GetBox();
        EXPECT_DOUBLE_EQ(box.left, segments[i].left) << i;
        EXPECT_DOUBLE_EQ(box.right, segments[i].left + 180) << i;
        EXPECT_DOUBLE_EQ(box.bottom, segments[i].bottom) << i;
        EXPECT_GE(box.top, 1e37) << i;
        // The first column (序号, -180 to -172) of each segment.
        const ZPRect first = list.FieldFilters()[0].GetRect();
        EXPECT_DOUBLE_EQ(first.left, segments[i].left);
        EXPECT_DOUBLE_EQ(first.right, segments[i].left + 8);
        EXPECT_DOUBLE_EQ(first.bottom, segments[i].bottom);
    }
}

TEST(FrameFilter, SegmentsMergeIntoOneTableInSegmentOrder)
{
    UnitsSystemScope metric(1);
    const CQuorelDelvanConfig config = BuiltIn();
    CQuorelFilter filter;
    filter.InitUsingConfig(ZPPoint(10, 10), ZPPoint(831, 584), 1.0, &config, 1);
    // Rows of the first segment above the title block, and of the second on the frame's border.
    for (double y : {80.0, 87.0, 94.0})
        EXPECT_EQ(filter.Accept(ZPPoint(651, y), ZPPoint(831, y)), 1);
    EXPECT_EQ(filter.Accept(ZPPoint(471, 17), ZPPoint(651, 17)), 1);
    // Vertical lines rule no row of a horizontal table; the title block takes no lines.
    EXPECT_EQ(filter.Accept(ZPPoint(700, 20), ZPPoint(700, 60)), 0);
    EXPECT_EQ(filter.Accept(ZPPoint(651, 30), ZPPoint(831, 30)), 0);
    EXPECT_EQ(filter.AnalysisTableDefine(), 0);

    EXPECT_EQ(filter.Accept(MakeText(653, 82, "1"), 0), 1);
    EXPECT_EQ(filter.Accept(MakeText(653, 89, "2"), 0), 1);
    EXPECT_EQ(filter.Accept(MakeText(473, 12, "3"), 0), 1);
    EXPECT_EQ(filter.Accept(MakeText(640, 12, QString::fromUtf8("外购")), 0), 1);
    EXPECT_EQ(filter.Accept(MakeText(790, 15, "QD-100-00"), 0), 1); // the title block's 代号
    EXPECT_EQ(filter.Accept(MakeText(5, 5, "outside"), 0), 0);

    std::vector<std::unique_ptr<CQuorelTable>> tables;
    ASSERT_EQ(filter.SortOut(tables, 0), 1);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0]->Name, kTitleBlock);
    EXPECT_EQ(tables[0]->Records[0].GetAt(0).ToString(), "QD-100-00");
    const CQuorelTable& list = *tables[1];
    EXPECT_EQ(list.Name, kDetailList);
    ASSERT_EQ(list.Records.size(), 3u);
    EXPECT_EQ(list.Records[0].GetAt(0).ToString(), "1");
    EXPECT_EQ(list.Records[1].GetAt(0).ToString(), "2");
    EXPECT_EQ(list.Records[2].GetAt(0).ToString(), "3");
    EXPECT_EQ(list.Records[2].GetAt(5).ToString(), QString::fromUtf8("外购"));

    // Texts gone, table filters and their row lines kept.
    filter.Clear();
    std::vector<std::unique_ptr<CQuorelTable>> again;
    filter.SortOut(again, 0);
    ASSERT_EQ(again.size(), 2u);
    ASSERT_EQ(again[1]->Records.size(), 3u);
    EXPECT_TRUE(again[1]->Records[0].GetAt(0).ToString().isEmpty());
}

TEST(FrameFilter, InchDrawingsDivideConfiguredLengths)
{
    UnitsSystemScope inch(0);
    const CQuorelDelvanConfig config = BuiltIn();
    CQuorelFilter filter;
    filter.InitUsingConfig(ZPPoint(0, 0), ZPPoint(32.3, 22.6), 1.0, &config, 1);
    // 32.3 / (180 / 25.4) = 4.56: four segments.
    ASSERT_EQ(filter.GetQuorelTableFilterArraySize(), 5);
    const CQuorelTableFilter& title = filter.GetQuorelTableFilterAt(0);
    EXPECT_DOUBLE_EQ(title.GetBox().left, 32.3 - 168 / 25.4);
    EXPECT_DOUBLE_EQ(title.GetBox().top, 56 / 25.4);
    const CQuorelTableFilter& list = filter.GetQuorelTableFilterAt(1);
    EXPECT_DOUBLE_EQ(list.GetTableLineTolerance(), 1.5 / 25.4);
    EXPECT_DOUBLE_EQ(list.GetItemHeight(), 7 / 25.4);
    EXPECT_DOUBLE_EQ(list.GetTitleHeight(), 14 / 25.4);
    EXPECT_DOUBLE_EQ(list.GetBox().bottom, 70 / 25.4);
    EXPECT_DOUBLE_EQ(filter.GetQuorelTableFilterAt(2).GetBox().bottom, 0);
    EXPECT_DOUBLE_EQ(filter.GetQuorelTableFilterAt(2).GetBox().right, 32.3 - 180 / 25.4);

    // The scale multiplies what the units divide.
    CQuorelFilter doubled;
    doubled.InitUsingConfig(ZPPoint(0, 0), ZPPoint(64.6, 45.2), 2.0, &config, 1);
    EXPECT_DOUBLE_EQ(doubled.GetQuorelTableFilterAt(0).GetBox().top, 2 * 56 / 25.4);
    EXPECT_DOUBLE_EQ(doubled.GetQuorelTableFilterAt(1).GetTableLineTolerance(), 1.5 / 25.4);
}

TEST(FrameFilter, UprightPropertyFieldIsTurnedAboutItsBasePoint)
{
    UnitsSystemScope metric(1);
    CQuorelDelvanConfig config;
    CQuorelTableConfig table("upright");
    table.Flag = TABLE_PROPERTY;
    table.AlignMode = ALIGN_LOWER_LEFT;
    table.RotateAngle = 90;
    table.XOffset = 10;
    table.YOffset = 20;
    table.Fields.emplace_back("F", "", platform::VT_BSTR, 0, ZPRect(-20, 10, 0, 0));
    config.TableConfigs().push_back(table);
    CQuorelFilter filter;
    // Base point (90 + 10, 80 + 20) = (100, 100).
    filter.InitUsingConfig(ZPPoint(90, 80), ZPPoint(500, 400), 1.0, &config, 1);
    ASSERT_EQ(filter.GetQuorelTableFilterArraySize(), 1);
    EXPECT_EQ(filter.GetQuorelTableFilterAt(0).FieldFilters()[0].GetRect(), ZPRect(90, 100, 100, 80));
    const struct {
        double x, y;
        bool hit;
    } cases[] = {{90, 80, true}, {100, 100, true}, {95, 90, true}, {89, 90, false}, {95, 101, false}, {85, 95, false}};
    for (const auto& c : cases)
        EXPECT_EQ(filter.HitTest(ZPPoint(c.x, c.y)) != nullptr, c.hit) << c.x << "," << c.y;
}

TEST(FrameFilter, LinesGoOnlyToListTablesOfTheirOrientation)
{
    UnitsSystemScope metric(1);
    CQuorelDelvanConfig config;
    CQuorelTableConfig upright("up");
    upright.Flag = TABLE_DETAIL_LIST;
    upright.AlignMode = ALIGN_LOWER_RIGHT;
    upright.RotateAngle = 90;
    upright.Fields.emplace_back("F", "", platform::VT_BSTR, 0, ZPRect(-50, 0, 0, 0));
    config.TableConfigs().push_back(upright);
    CQuorelFilter filter;
    filter.InitUsingConfig(ZPPoint(0, 0), ZPPoint(100, 100), 1.0, &config, 1);
    // Turned about (100, 0): the column spans y -50 to 0 and grows leftward from x 100, its rows
    // ruled by vertical lines.
    const ZPRect box = filter.GetQuorelTableFilterAt(0).GetBox();
    EXPECT_DOUBLE_EQ(box.right, 100);
    EXPECT_DOUBLE_EQ(box.bottom, -50);
    EXPECT_DOUBLE_EQ(box.top, 0);
    EXPECT_EQ(filter.Accept(ZPPoint(50, -50), ZPPoint(50, 0)), 1);
    EXPECT_EQ(filter.Accept(ZPPoint(50, -20), ZPPoint(90, -20)), 0);
    EXPECT_EQ(filter.Accept(ZPPoint(50, -20), ZPPoint(50, -20)), 0); // a point
    EXPECT_EQ(filter.Accept(ZPPoint(50, -20), ZPPoint(60, -10)), 0); // slanted
}

TEST(FrameFilter, CollectModeKeepsLinesUntilCleared)
{
    const CQuorelDelvanConfig config = BuiltIn();
    CQuorelFilter filter;
    filter.InitUsingConfig(ZPPoint(10, 10), ZPPoint(831, 584), 1.0, &config, FILTER_MODE_COLLECT_LINES);
    EXPECT_EQ(filter.Accept(ZPPoint(700, 90), ZPPoint(800, 90)), 1);
    EXPECT_EQ(filter.Accept(ZPPoint(0, 0), ZPPoint(0, 1000)), 1);
    EXPECT_EQ(filter.GetHorizontalLines().Size(), 1);
    EXPECT_EQ(filter.GetVerticalLines().Size(), 1);
    EXPECT_EQ(filter.GetQuorelTableFilterAt(1).GetHorizontalLines().Size(), 0);
    EXPECT_EQ(filter.AnalysisTableDefine(), 0);
    filter.InitUsingConfig(ZPPoint(10, 10), ZPPoint(831, 584), 1.0, &config, FILTER_MODE_COLLECT_LINES);
    EXPECT_EQ(filter.GetHorizontalLines().Size(), 1);
    filter.Clear();
    EXPECT_EQ(filter.GetHorizontalLines().Size(), 0);
    EXPECT_EQ(filter.GetVerticalLines().Size(), 0);
}

TEST(FrameFilter, TablesMergeOnlyWithEqualColumns)
{
    CQuorelDelvanConfig config;
    config.TableConfigs().push_back(PropertyTable("T", platform::VT_BSTR));
    config.TableConfigs().push_back(PropertyTable("t", platform::VT_BSTR));
    config.TableConfigs().push_back(PropertyTable("T", platform::VT_I4));
    CQuorelFilter filter;
    filter.InitUsingConfig(ZPPoint(0, 0), ZPPoint(100, 100), 1.0, &config, 1);
    std::vector<std::unique_ptr<CQuorelTable>> tables;
    ASSERT_EQ(filter.SortOut(tables, 0), 1);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0]->Records.size(), 2u);
    EXPECT_EQ(tables[1]->Records.size(), 1u);
    // Tables already in the array take the new records too.
    filter.SortOut(tables, 0);
    EXPECT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0]->Records.size(), 4u);
}

TEST(FrameFilter, TinySegmentSpanIsCappedAndReported)
{
    CQuorelDelvanConfig config;
    CQuorelTableConfig table("thin");
    table.Flag = TABLE_DETAIL_LIST | TABLE_SEGMENTED;
    table.Fields.emplace_back("F", "", platform::VT_BSTR, 0, ZPRect(-0.001, 0, 0, 0));
    config.TableConfigs().push_back(table);
    CDelvanContex contex;
    contex.SetReport(std::make_unique<CReport>());
    CQuorelFilter filter;
    EXPECT_EQ(filter.InitUsingConfig(ZPPoint(0, 0), ZPPoint(841, 594), 1.0, &config, 1, &contex), 0);
    EXPECT_EQ(filter.GetQuorelTableFilterArraySize(), CQuorelFilter::kMaxSegments);
    ASSERT_EQ(contex.GetReport()->nRecords(), 1u);
    EXPECT_EQ(contex.GetReport()->recordCode(0), WARNCODE_EXTRACTION_FAILED);
    EXPECT_EQ(contex.GetReport()->recordUserMessage1(0), "thin");
}

TEST(FrameFilter, LabelModeOffersTextsToEveryField)
{
    const CQuorelDelvanConfig config = BuiltIn();
    CQuorelFilter filter;
    filter.InitUsingConfig(ZPPoint(10, 10), ZPPoint(831, 584), 1.0, &config, 1);
    // "代号" is a field of the title block and of every detail-list segment.
    EXPECT_EQ(filter.Accept(MakeText(0, 0, QString::fromUtf8("代号")), 1), 1);
    EXPECT_EQ(filter.Accept(MakeText(0, 0, QString::fromUtf8("号代")), 1), 0);
    for (int i = 0; i < filter.GetQuorelTableFilterArraySize(); ++i)
        EXPECT_EQ(filter.GetQuorelTableFilterAt(i).FieldFilters()[i == 0 ? 0 : 1].GetTextCount(), 1) << i;
}

TEST(FrameFilter, ResolveSysPropertyFillsKnownSystemFields)
{
    CDrawingDoc doc;
    doc.SetFileName("/drawings/gear.dxf");
    CViewPort viewPort;
    viewPort.SetDrawingDoc(&doc);

    CQuorelFilter filter;
    CQuorelTableFilter title;
    title.SetName("title");
    title.SetFlags(TABLE_PROPERTY);
    for (const char* name : {"-FileName-", "-NoSuchField-"}) {
        CQuorelFieldFilter field;
        field.SetName(name);
        field.SetFlag(FIELD_SYSTEM);
        title.AddFieldFilter(field);
    }
    filter.AddQuorelTableFilter(title);
    std::vector<std::unique_ptr<CQuorelTable>> tables;
    filter.SortOut(tables, 0);
    tables.push_back(nullptr);

    TestDelvan delvan;
    EXPECT_EQ(delvan.ResolveSysProperty(&viewPort, tables, nullptr), 0);
    const CTableRecord& record = tables[0]->Records[0];
    EXPECT_EQ(record.GetAt(0).ToString(), "gear.dxf");
    EXPECT_EQ(record.GetAt(1).Type(), platform::VT_BSTR);
    EXPECT_TRUE(record.GetAt(1).ToString().isEmpty());
}

TEST(FrameFilter, TableFilterArrayOperations)
{
    CQuorelFilter filter;
    CQuorelTableFilter table;
    table.SetName("a");
    EXPECT_EQ(filter.AddQuorelTableFilter(table), 0);
    table.SetName("b");
    EXPECT_EQ(filter.AddQuorelTableFilter(table), 1);
    filter.SetQuorelTableFilterAt(0, table);
    EXPECT_EQ(filter.GetQuorelTableFilterAt(0).GetName(), "b");
    EXPECT_THROW(filter.GetQuorelTableFilterAt(2), std::out_of_range);
    EXPECT_THROW(filter.RemoveQuorelTableFilterAt(1, 2), std::out_of_range);
    filter.RemoveQuorelTableFilterAt(0, 2);
    EXPECT_EQ(filter.GetQuorelTableFilterArraySize(), 0);
}

TEST(FrameFilter, UprightSegmentedTableRepeatsUpward)
{
    UnitsSystemScope metric(1);
    CQuorelDelvanConfig config;
    CQuorelTableConfig table("up");
    table.Flag = TABLE_DETAIL_LIST | TABLE_SEGMENTED;
    table.RotateAngle = 90;
    table.TitleHeight = 10;
    table.Fields.emplace_back("F", "", platform::VT_BSTR, 0, ZPRect(-40, 0, 0, 0));
    config.TableConfigs().push_back(table);
    CQuorelFilter filter;
    filter.InitUsingConfig(ZPPoint(0, 0), ZPPoint(300, 200), 1.0, &config, 1);
    // Turned about the lower right corner: y -40 to 0, header from x 290 to 300, rows leftward.
    ASSERT_EQ(filter.GetQuorelTableFilterArraySize(), 5);
    EXPECT_EQ(filter.GetQuorelTableFilterAt(0).GetBox(), ZPRect(-CQuorelTableFilter::kOpen, 0, 290, -40));
    for (int k = 1; k < 5; ++k) {
        // Each copy one span higher, its header side moved onto the anchor's x.
        const ZPRect box = filter.GetQuorelTableFilterAt(k).GetBox();
        EXPECT_DOUBLE_EQ(box.right, 300) << k;
        EXPECT_DOUBLE_EQ(box.bottom, -40 + 40 * k) << k;
        EXPECT_DOUBLE_EQ(box.top, 40 * k) << k;
    }
}
