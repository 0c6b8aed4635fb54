// Drawings drawn by people (offices, students): what the built-in extraction configuration reads of
// them, and what configurations written for their own layouts read. The built-in configuration
// describes the GB title block and detail list; where a drawing puts its cells elsewhere, only
// the fields that sit in GB places come back, and a configuration of its own reads the rest.
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelTable.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CReport.h"
#include "dwg/CDWGFileAcceptHelper.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/tests/DwgTestDrawing.h"
#include "dwg/tests/SheetTestDrawing.h"
#include "host/CDelvanContex.h"
#include "platform/testing/TestSupport.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Values = std::vector<const char16_t*>;

QString Text(const char16_t* text)
{
    return QString::fromUtf16(text);
}

QString RealDrawing(const char* name)
{
    return platform::testing::SharedDataDir() + QStringLiteral("/drawings/real/") + QString::fromLatin1(name);
}

// A configuration kept beside the tests, read as the program reads "QuorelDelvanConfig.xml".
bool LoadFixture(const char* drawing, CQuorelDelvanConfig& config)
{
    const QString path = QStringLiteral(QD_SOURCE_DIR "/dwg/tests/data/") + QString::fromLatin1(drawing)
        + QStringLiteral("/QuorelDelvanConfig.xml");
    pugi::xml_document doc;
    if (!doc.load_file(path.toLocal8Bit().constData()))
        return false;
    return config.LoadFromXML(doc.child("QuorelTableConfigs"), nullptr, nullptr) == 1
        && config.GetTableConfigsCount() > 0;
}

// Reads the drawing and extracts its sheets with the configuration; fails the test on the way.
std::unique_ptr<CDrawingDoc> Extract(const char* name, CQuorelDelvanConfig& config)
{
    CDWGFileAcceptHelper helper;
    CDelvanContex contex;
    contex.SetReport(std::make_unique<CReport>());
    std::unique_ptr<CDrawingDoc> doc = helper.AcceptFile(RealDrawing(name), &contex);
    EXPECT_TRUE(doc) << name;
    if (!doc)
        return doc;
    EXPECT_EQ(doc->DelvInformation(1, &config, &contex), 0) << name;
    EXPECT_EQ(dwgtest::RecordsBesideMissingFonts(*contex.GetReport()), 0u) << name;
    return doc;
}

QString Value(const CQuorelTable& table, const CTableRecord& record, const char16_t* field)
{
    const platform::Variant* value = record.ValueAt(table.Prototype.GetFieldIndex(Text(field)));
    return value ? value->ToString() : QStringLiteral("<no such field>");
}

// Every record of the table, the given fields of each in order.
void ExpectRecords(const CQuorelTable* table, const Values& fields, const std::vector<Values>& rows,
                   const std::string& what)
{
    ASSERT_TRUE(table) << what;
    ASSERT_EQ(table->Records.size(), rows.size()) << what;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t f = 0; f < fields.size(); ++f)
            EXPECT_EQ(Value(*table, table->Records[r], fields[f]), Text(rows[r][f]))
                << what << " row " << r + 1 << " " << Text(fields[f]).toStdString();
}

struct TitleField {
    const char16_t* field;
    const char16_t* value;
};

struct BuiltInReading {
    const char* file;
    const char16_t* form;
    const char16_t* scale;
    double outer[4];                       // left, bottom, right, top
    std::vector<TitleField> titleBlock;    // the fields that sit where the GB title block has them
    std::vector<const char16_t*> numbers;  // 序号 of every detail record, in order
};

const Values kVehicleFields = {u"序号", u"名称", u"数量", u"材料", u"备注"};
const std::vector<Values> kVehicleRows = {
    {u"1", u"前悬架", u"1", u"", u""},
    {u"2", u"发动机", u"1", u"", u""},
    {u"3", u"离合器", u"1", u"", u""},
    {u"4", u"机械耦合器", u"1", u"", u""},
    {u"5", u"变速器", u"1", u"", u""},
    {u"6", u"万向节", u"2", u"", u""},
    {u"7", u"油箱", u"1", u"", u""},
    {u"8", u"传动轴", u"1", u"", u""},
    {u"9", u"后悬架", u"1", u"", u""},
    {u"10", u"电动机", u"1", u"", u""},
    {u"11", u"蓄电池组", u"1", u"", u""},
    {u"12", u"驱动桥", u"1", u"", u""},
    {u"13", u"转向减震器", u"1", u"", u""},
    {u"14", u"转向拉杆", u"1", u"", u""},
    {u"15", u"横拉杆", u"1", u"", u""},
    {u"16", u"动力转向器", u"1", u"", u""},
    {u"17", u"转向盘", u"1", u"", u""},
    {u"18", u"车轮", u"4", u"", u""},
    {u"19", u"制动盘", u"1", u"", u""},
};

const Values kGearboxFields = {u"序号", u"名称", u"数量", u"材料", u"标准", u"备注"};
const std::vector<Values> kGearboxRows = {
    {u"1", u"箱座", u"1", u"HT150", u"", u""},
    {u"2", u"箱盖", u"1", u"HT150", u"", u""},
    {u"3", u"螺栓M16×130", u"8", u"8.8", u"GB/T5782-2016", u""},
    {u"4", u"螺母M16", u"8", u"8.8", u"GB/T6170-2016", u""},
    {u"5", u"螺母垫片φ16", u"8", u"8.8", u"GB/T93-1987", u""},
    {u"6", u"通气器", u"1", u"Q235A", u"", u""},
    {u"7", u"窥视孔盖", u"1", u"Q235A", u"", u""},
    {u"8", u"螺钉M6×16", u"8", u"8.8", u"GB/T5782-2016", u""},
    {u"9", u"垫片", u"1", u"橡胶纸", u"", u""},
    {u"10", u"螺母垫片φ10", u"2", u"8.8", u"GB/T93-1987", u""},
    {u"11", u"螺母M10", u"2", u"8.8", u"GB/T6170-2016", u""},
    {u"12", u"螺栓M10×34", u"2", u"8.8", u"GB/T5782-2016", u""},
    {u"13", u"杆式油标", u"1", u"Q235A", u"", u""},
    {u"14", u"油圈φ24", u"1", u"工业用革", u"ZB70-6", u""},
    {u"15", u"油塞M24", u"1", u"Q235A", u"JB/ZQ4450-2006", u""},
    {u"16", u"起盖螺钉M10×20", u"1", u"8.8", u"GB/T5782-2016", u""},
    {u"17", u"销A10x40", u"2", u"35", u"GB/T117-2000", u""},
    {u"18", u"轴承透盖", u"1", u"HT150", u"", u""},
    {u"19", u"毡圈油封", u"1", u"半粗羊毛毡", u"FJ145-1979", u""},
    {u"20", u"键10×8×70", u"1", u"45钢", u"GB1096-2003", u""},
    {u"21", u"调整垫片", u"1", u"HT150", u"", u""},
    {u"22", u"圆锥滚子轴承", u"1", u"", u"GB/T297-2015", u"30212"},
    {u"23", u"轴承端盖", u"2", u"HT150", u"", u""},
    {u"24", u"键20×12×40", u"1", u"45钢", u"GB1096-2003", u""},
    {u"25", u"低速小齿轮", u"1", u"40Cr", u"", u""},
    {u"26", u"圆锥滚子轴承", u"1", u"", u"GB/T297-2015", u"30215"},
    {u"27", u"低速轴", u"1", u"45", u"", u""},
    {u"28", u"轴承端盖", u"1", u"HT150", u"", u""},
    {u"29", u"挡油环", u"2", u"Q235A", u"", u""},
    {u"30", u"键22×14×70", u"1", u"45钢", u"GB1096-2003", u""},
    {u"31", u"低速大齿轮", u"1", u"45", u"", u""},
    {u"32", u"轴承透盖", u"1", u"HT150", u"", u""},
    {u"33", u"键18×11×125", u"1", u"45钢", u"GB1096-2003", u""},
    {u"34", u"毡圈油封", u"1", u"半粗羊毛毡", u"FJ145-1979", u""},
    {u"35", u"调整垫片", u"1", u"HT150", u"", u""},
    {u"36", u"挡油环", u"2", u"Q235A", u"", u""},
    {u"37", u"键20×12×125", u"1", u"45钢", u"GB1096-2003", u""},
    {u"38", u"调整垫片", u"1", u"HT150", u"", u""},
    {u"39", u"轴承端盖", u"1", u"HT150", u"", u""},
    {u"40", u"圆锥滚子轴承", u"1", u"", u"GB/T297-2015", u"30209"},
    {u"41", u"高速轴", u"1", u"40Cr", u"", u""},
};

std::vector<const char16_t*> NumbersFrom(int first, int last)
{
    static std::vector<std::u16string> texts;
    if (texts.empty())
        for (int i = 0; i <= 100; ++i)
            texts.push_back(QString::number(i).toStdU16String());
    std::vector<const char16_t*> numbers;
    for (int i = first; i <= last; ++i)
        numbers.push_back(texts[static_cast<std::size_t>(i)].c_str());
    return numbers;
}

} // namespace

// The built-in configuration over each drawing. assembly_2013 draws a GB title block and detail
// list whose texts stand on the cells' left lines: all 37 rows come back. vehicle_assembly_2013
// has a 7 mm header row where the configuration has 14 mm: item 1 lies inside the configured
// header and is not read, items 2 to 19 are, one record each although one ruling line is drawn
// twice. gearbox_assembly_2018 has no drawing number; its detail list is read with its columns
// out of place (a test below reads it with its own configuration). reducer_2010 draws its A1
// frame with a side in three pieces, which closes no frame: the sheet covers all its frame lines
// and has no standard form, so nothing is read.
TEST(RealDrawings, BuiltInConfigurationReadsWhatSitsInGbPlaces)
{
    QD_REQUIRE_SHARED_DATA();
    const std::vector<BuiltInReading> drawings = {
        {"assembly_2013.dwg", u"ISO A0", u"1:1", {4600, 1630, 5789, 2471},
         {{u"代号", u"BZDPMTBJ"}, {u"名称", u"总装配图"}}, NumbersFrom(1, 37)},
        {"vehicle_assembly_2013.dwg", u"ISO A0", u"1:1", {4451.853, 1904.739, 5640.853, 2745.739},
         {{u"代号", u"001"}, {u"名称", u"总体装配图"}, {u"比例", u"1:5"}}, NumbersFrom(2, 19)},
        {"gearbox_assembly_2018.dwg", u"ISO A0", u"1:1", {36.434, 31.472, 1225.434, 872.472},
         {{u"代号", u""}, {u"名称", u"装配图"}, {u"比例", u"1:1"}}, {}},
        {"reducer_2010.dwg", u"未知大小", u"1:1", {922.733, 256.294, 3256.426, 1468.587},
         {{u"代号", u""}, {u"名称", u""}, {u"比例", u""}}, {}},
    };
    sheettest::RoadSettings settings(3);
    CQuorelDelvanConfig config;
    config.Initial(1);
    for (const BuiltInReading& drawing : drawings) {
        std::unique_ptr<CDrawingDoc> doc = Extract(drawing.file, config);
        ASSERT_TRUE(doc) << drawing.file;
        ASSERT_EQ(doc->GetViewPorts()->size(), 1u) << drawing.file;
        const CViewPort& sheet = *doc->GetViewPorts()->front();
        EXPECT_EQ(sheet.FormSizeText(nullptr), Text(drawing.form)) << drawing.file;
        EXPECT_EQ(sheet.GetScaleName(), Text(drawing.scale)) << drawing.file;
        EXPECT_NEAR(sheet.GetLowerLeft().x, drawing.outer[0], 1e-3) << drawing.file;
        EXPECT_NEAR(sheet.GetLowerLeft().y, drawing.outer[1], 1e-3) << drawing.file;
        EXPECT_NEAR(sheet.GetUpperRight().x, drawing.outer[2], 1e-3) << drawing.file;
        EXPECT_NEAR(sheet.GetUpperRight().y, drawing.outer[3], 1e-3) << drawing.file;
        const CQuorelTable* title = sheet.GetQuorelTableFromName(QStringLiteral("标题栏"));
        ASSERT_TRUE(title && title->Records.size() == 1u) << drawing.file;
        for (const TitleField& field : drawing.titleBlock)
            EXPECT_EQ(Value(*title, title->Records[0], field.field), Text(field.value))
                << drawing.file << " " << Text(field.field).toStdString();
        if (drawing.numbers.empty())
            continue;
        std::vector<Values> numbers;
        for (const char16_t* number : drawing.numbers)
            numbers.push_back({number});
        ExpectRecords(sheet.GetQuorelTableFromName(QStringLiteral("明细表")), {u"序号"}, numbers, drawing.file);
    }
}

// The GB detail list of assembly_2013 with every column the built-in configuration reads.
TEST(RealDrawings, AssemblyDetailListIsReadWhole)
{
    QD_REQUIRE_SHARED_DATA();
    sheettest::RoadSettings settings(3);
    CQuorelDelvanConfig config;
    config.Initial(1);
    std::unique_ptr<CDrawingDoc> doc = Extract("assembly_2013.dwg", config);
    ASSERT_TRUE(doc && doc->GetViewPorts()->size() == 1u);
    const std::vector<Values> rows = {
        {u"1", u"BZDPMTBJ-1-2", u"供标外盘", u"1", u"HT200"},
        {u"2", u"BZDPMTBJ-1-1", u"供标辊", u"1", u"45"},
        {u"3", u"GB/T 5782", u"螺栓M4×20", u"7", u"Q235"},
        {u"4", u"BZDPMTBJ-1-5", u"供标内盘", u"1", u"HT200"},
        {u"5", u"GB/T 65-2008", u"螺钉M4×75", u"1", u"45"},
        {u"6", u"BZDPMTBJ-1-3", u"换向辊", u"6", u"45"},
        {u"7", u"BZDPMTBJ-1-13", u"套筒", u"1", u"20Cr"},
        {u"8", u"BZDPMTBJ-1-4", u"挡圈", u"12", u"HT200"},
        {u"9", u"GB/T 65-2008", u"螺钉M4×20", u"2", u"45"},
        {u"10", u"GB/T 5780", u"螺栓M8×45", u"4", u"45"},
        {u"11", u"GB/T 41", u"螺母M8", u"4", u"45"},
        {u"12", u"GB/T 848", u"垫圈", u"4", u"65Mn"},
        {u"13", u"BZDPMTBJ-1-6", u"位置移动块", u"2", u"Q235"},
        {u"14", u"BZDPMTBJ-1-7", u"位置固定块", u"2", u"Q235"},
        {u"15", u"GB/T 65-2008", u"螺钉M4×70", u"6", u"45"},
        {u"16", u"GB/T 5780", u"螺栓M8×45", u"4", u"45"},
        {u"17", u"BZDPMTBJ-1-15", u"轴", u"1", u"45"},
        {u"18", u"GB/T 119.1", u"销4m4×16", u"4", u"45"},
        {u"19", u"DC2GN10-24-18S", u"电机", u"1", u""},
        {u"20", u"GB/T 65-2008", u"螺钉M5×20", u"4", u"45"},
        {u"21", u"BZDPMTBJ-1-8", u"张紧辊", u"1", u"45"},
        {u"22", u"BZDPMTBJ-1-9", u"剥标板", u"1", u"HT200"},
        {u"23", u"BZDPMTBJ-1-10", u"抚标板", u"1", u"20Cr"},
        {u"24", u"BZDPMTBJ-2-1", u"真空吸标头", u"1", u"HT200"},
        {u"25", u"BZDPMTBJ-2-2", u"治具", u"1", u"Q235"},
        {u"26", u"GB/T 65-2008", u"螺钉M4×25", u"4", u"45"},
        {u"27", u"TN-20-200-S", u"气缸", u"1", u"HT200"},
        {u"28", u"BZDPMTBJ-2-3", u"气缸安装板", u"1", u"Q235"},
        {u"29", u"BZDPMTBJ-1-12", u"整体安装板", u"1", u"Q235"},
        {u"30", u"BZDPMTBJ-1-11", u"标签带", u"1", u""},
        {u"31", u"BZDPMTBJ-1-14", u"U形夹紧环", u"1", u"20Cr"},
        {u"32", u"2GN30K", u"减速器", u"1", u""},
        {u"33", u"B100MXL", u"同步带", u"1", u""},
        {u"34", u"25L050AF", u"带轮", u"2", u"45"},
        {u"35", u"GB/T 1096", u"键3×3×28", u"2", u"45"},
        {u"36", u"GB71-85", u"紧定螺钉M4×10", u"2", u"45"},
        {u"37", u"UCF206", u"轴承座", u"1", u""},
    };
    ExpectRecords(doc->GetViewPorts()->front()->GetQuorelTableFromName(QStringLiteral("明细表")),
                  {u"序号", u"代号", u"名称", u"数量", u"材料"}, rows, "assembly_2013.dwg");
}

// Configurations written for the drawings' own layouts read every detail row in order: the
// vehicle's five columns under a 7 mm header; the gearbox's six columns with 8 mm rows in two
// segments, the second continued left of the title block from the inner border's bottom.
TEST(RealDrawings, ConfigurationsOfTheirOwnReadEveryDetailRow)
{
    QD_REQUIRE_SHARED_DATA();
    const struct {
        const char* drawing;
        const Values& fields;
        const std::vector<Values>& rows;
        const char16_t* name;
    } cases[] = {
        {"vehicle_assembly_2013", kVehicleFields, kVehicleRows, u"总体装配图"},
        {"gearbox_assembly_2018", kGearboxFields, kGearboxRows, u"装配图"},
    };
    sheettest::RoadSettings settings(3);
    for (const auto& c : cases) {
        CQuorelDelvanConfig config;
        ASSERT_TRUE(LoadFixture(c.drawing, config)) << c.drawing;
        std::unique_ptr<CDrawingDoc> doc = Extract((std::string(c.drawing) + ".dwg").c_str(), config);
        ASSERT_TRUE(doc && doc->GetViewPorts()->size() == 1u) << c.drawing;
        const CViewPort& sheet = *doc->GetViewPorts()->front();
        ASSERT_EQ(sheet.GetQuorelTableCount(), 2) << c.drawing;
        const CQuorelTable* title = sheet.GetQuorelTableFromName(QStringLiteral("标题栏"));
        ASSERT_TRUE(title && title->Records.size() == 1u) << c.drawing;
        EXPECT_EQ(Value(*title, title->Records[0], u"名称"), Text(c.name)) << c.drawing;
        ExpectRecords(sheet.GetQuorelTableFromName(QStringLiteral("明细表")), c.fields, c.rows, c.drawing);
    }
}
