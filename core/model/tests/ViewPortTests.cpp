#include "core/config/MainUserPreference.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CViewPort.h"
#include "platform/Xml.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Variant;

namespace {

// A title block with three key fields and a declaration field, and a detail list.
CQuorelDelvanConfig TitleBlockConfig()
{
    CQuorelDelvanConfig config;
    CQuorelTableConfig title("Title");
    title.Flag = TABLE_PROPERTY | TABLE_TITLE;
    for (const char* name : {"Std", "Mid", "Num"})
        title.Fields.emplace_back(name, "", platform::VT_BSTR, FIELD_KEY, ZPRect());
    title.Fields.emplace_back("Name", "", platform::VT_BSTR, FIELD_DECLARE, ZPRect());
    config.TableConfigs().push_back(title);
    CQuorelTableConfig list("Parts");
    list.Flag = TABLE_DETAIL_LIST;
    config.TableConfigs().push_back(list);
    return config;
}

std::unique_ptr<CQuorelTable> TitleTable(const QStringList& keys, const QString& name)
{
    auto table = std::make_unique<CQuorelTable>();
    table->Name = "TITLE"; // found without regard to case
    const char* fields[] = {"Std", "Mid", "Num"};
    for (int i = 0; i < 3; ++i)
        table->Add(fields[i], keys[i]);
    table->Add("Name", name);
    return table;
}

// Base paper ISO A4 and the built-in forms, as a configured installation has them.
class ViewPortForms : public ::testing::Test {
protected:
    void SetUp() override { MainUserPreference::m_cPredefineDrawingFormList.Initial(); }
};

QString SysText(const CViewPort& viewport, const char* name)
{
    Variant value("unset");
    EXPECT_EQ(viewport.GetSysProperty(name, value, nullptr), 0) << name;
    return value.ToString();
}

} // namespace

TEST(ViewPort, KeyJoinsNonEmptyKeyValuesWithOneBlank)
{
    const CQuorelDelvanConfig config = TitleBlockConfig();
    const struct {
        QStringList keys;
        const char* key;
    } cases[] = {
        {{"GB", "", "1234"}, "GB 1234"},
        {{"", "A", "B"}, "A B"},
        {{"", "", ""}, ""},
    };
    for (const auto& c : cases) {
        CViewPort viewport;
        viewport.AddQuorelTable(TitleTable(c.keys, "Shaft"));
        QString key = "old";
        EXPECT_EQ(viewport.GetDrawingKey(key, &config), 0);
        EXPECT_EQ(key, c.key);
        QString declare;
        EXPECT_EQ(viewport.GetDrawingDeclare(declare, &config), 0);
        EXPECT_EQ(declare, "Shaft");
    }
}

TEST(ViewPort, MissingTitleTableAnswersDifferForKeyAndDeclaration)
{
    const CQuorelDelvanConfig config = TitleBlockConfig();
    CViewPort viewport;
    auto other = std::make_unique<CQuorelTable>();
    other->Name = "Parts";
    viewport.AddQuorelTable(std::move(other));

    QString key = "K", declare = "previous";
    EXPECT_EQ(viewport.GetDrawingKey(key, &config), -1);
    EXPECT_EQ(viewport.GetDrawingDeclare(declare, &config), 0);
    EXPECT_EQ(declare, "previous");
    EXPECT_EQ(viewport.GetSubListTableIndex(&config), 0);

    // Without tables both give up.
    CViewPort empty;
    EXPECT_EQ(empty.GetDrawingKey(key, &config), -1);
    EXPECT_EQ(empty.GetDrawingDeclare(declare, &config), -1);
    EXPECT_EQ(empty.GetSubListTableIndex(&config), -1);
}

TEST(ViewPort, ShortRecordsAreNotIndexedPastTheirEnd)
{
    // A record read from a file may hold fewer values than its table has fields.
    const CQuorelDelvanConfig config = TitleBlockConfig();
    CViewPort viewport;
    auto table = std::make_unique<CQuorelTable>();
    table->Name = "Title";
    for (const char* field : {"Std", "Mid", "Num", "Name"})
        table->Prototype.push_back(CDrawingInfoField(field, "", platform::VT_BSTR, 0));
    CTableRecord record;
    record.push_back(Variant("GB"));
    table->Records.push_back(record);
    viewport.AddQuorelTable(std::move(table));

    QString key, declare = "x";
    EXPECT_EQ(viewport.GetDrawingKey(key, &config), 0);
    EXPECT_EQ(key, "GB");
    EXPECT_EQ(viewport.GetDrawingDeclare(declare, &config), 0);
    EXPECT_EQ(declare, "");

    CTablePrototype wanted;
    for (const char* field : {"NAME", "std", "Other"})
        wanted.push_back(CDrawingInfoField(field, "", platform::VT_BSTR, 0));
    std::vector<Variant> values;
    EXPECT_EQ(viewport.GetTableRecordAt(wanted, 0, 0, values), 0);
    EXPECT_EQ(values, (std::vector<Variant>{Variant(), Variant("GB"), Variant()}));
    for (const auto& [table, row] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-1, 0}}) {
        EXPECT_EQ(viewport.GetTableRecordAt(wanted, table, row, values), -1);
        EXPECT_EQ(values, std::vector<Variant>(3));
    }
    EXPECT_EQ(viewport.GetQuorelTableSize(0), 1);
    EXPECT_EQ(viewport.GetQuorelTableSize(1), 0);
    EXPECT_EQ(viewport.GetDrawingProperties(wanted, values, &config), 0);
    EXPECT_EQ(values, (std::vector<Variant>{Variant(), Variant("GB"), Variant()}));
    EXPECT_EQ(viewport.GetDrawingProperties(CTablePrototype(), values, &config), 0);
    EXPECT_EQ(values, (std::vector<Variant>{Variant("GB")}));
}

TEST_F(ViewPortForms, SystemFieldsOfANewViewport)
{
    CViewPort viewport;
    EXPECT_EQ(SysText(viewport, "-FormSize-"), "ISO A3");
    EXPECT_EQ(SysText(viewport, "-Proportion-"), "1:1");
    EXPECT_EQ(SysText(viewport, "-Signed-"), QString::fromUtf8("否"));
    // Without a document the file fields are not set.
    for (const char* name : {"-FileName-", "-FilePath-", "-FileDate-"})
        EXPECT_EQ(SysText(viewport, name), "unset") << name;
    Variant value("unset");
    EXPECT_EQ(viewport.GetSysProperty("-Author-", value, nullptr), -1);
    EXPECT_EQ(viewport.GetSysProperty("-formsize-", value, nullptr), -1);
    EXPECT_EQ(value.ToString(), "unset");

    viewport.SetFlage(VIEWPORT_SIGNED);
    EXPECT_EQ(SysText(viewport, "-Signed-"), QString::fromUtf8("是"));

    CTableRecord record;
    viewport.GetGeneralProperties(record, nullptr);
    ASSERT_EQ(record.GetSize(), 5);
    EXPECT_EQ(record[0].ToString(), "");
    EXPECT_EQ(record[1].ToString(), "ISO A3");
    EXPECT_EQ(record[2].ToString(), "420");
    EXPECT_EQ(record[3].ToString(), "297");
    EXPECT_EQ(record[4].ToString(), "1:1");
}

TEST_F(ViewPortForms, FileFieldsComeFromTheDocument)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("part.dwg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    CDrawingDoc doc;
    doc.SetFileName(path);
    CViewPort viewport;
    viewport.SetDrawingDoc(&doc);
    EXPECT_EQ(SysText(viewport, "-FileName-"), "part.dwg");
    EXPECT_EQ(SysText(viewport, "-FilePath-"), path);
    EXPECT_EQ(SysText(viewport, "-FileDate-").size(), 8); // yy.MM.dd

    doc.SetFileName("C:\\drawings\\old.dwg");
    EXPECT_EQ(SysText(viewport, "-FileName-"), "old.dwg");
    EXPECT_EQ(SysText(viewport, "-FileDate-"), "unset");
}

TEST_F(ViewPortForms, NormalFormSizeCountsBasePapersInEighths)
{
    const struct {
        double width, height;
        const char* text;
    } cases[] = {
        {297 * 1.3, 210, "1.25"},
        {297, 210, "1"},
        {841, 594, "8"},
        {420, 297, "2"},
    };
    for (const auto& c : cases) {
        CViewPort viewport;
        viewport.SetUpperRight(ZPPoint(c.width, c.height));
        EXPECT_EQ(SysText(viewport, "-NormalFormSize-"), c.text) << c.width;
    }
    // Without a base paper the form's name stands in.
    MainUserPreference::m_cPredefineDrawingFormList.BasePaperNameForSum.clear();
    EXPECT_EQ(SysText(CViewPort(), "-NormalFormSize-"), "ISO A3");
}

TEST(ViewPort, RecommendedWindowSizeFollowsScaleAndUnits)
{
    CViewPort viewport;
    viewport.SetUpperRight(ZPPoint(840, 594));
    viewport.SetProportion(CDrawingProportion("1:2", 1, 2));
    const ZPSize metric = viewport.GetRecomendDrawingWindowSize(1);
    EXPECT_DOUBLE_EQ(metric.cx, 420);
    EXPECT_DOUBLE_EQ(metric.cy, 297);
    const ZPSize inch = viewport.GetRecomendDrawingWindowSize(0);
    EXPECT_DOUBLE_EQ(inch.cx, 10668);
    EXPECT_DOUBLE_EQ(inch.cy, 7543.8);
    viewport.SetScaleDenominator(0);
    EXPECT_EQ(viewport.GetRecomendDrawingWindowSize(1), ZPSize(0, 0));
}

TEST(ViewPort, XmlRoundTripRestoresEverything)
{
    CViewPort viewport;
    viewport.SetLowerLeft(ZPPoint(10.5, -20.25));
    viewport.SetUpperRight(ZPPoint(850.5, 573.75));
    viewport.SetInnerLowerLeft(ZPPoint(35.5, -15.25));
    viewport.SetInnerUpperRight(ZPPoint(845.5, 568.75));
    viewport.SetProportion(CDrawingProportion("1:2", 0.5, 1));
    viewport.SetOrientation(ORIENTATION_1);
    viewport.SetFlage(VIEWPORT_SIGNED);
    viewport.AddQuorelTable(TitleTable({"GB", "", "1"}, "Shaft"));
    auto list = std::make_unique<CQuorelTable>();
    list->Name = "Parts";
    viewport.AddQuorelTable(std::move(list));

    // Numbers are written the same whatever the user's locale.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German));
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("ViewPort");
    ASSERT_EQ(viewport.SaveToXML(doc, element, 0), 1);
    QLocale::setDefault(previous);
    EXPECT_STREQ(element.child("LowerLeft").text().get(), "10.500000,-20.250000");
    EXPECT_STREQ(element.child("Proportion").child("Paper").text().get(), "0.5");
    EXPECT_STREQ(element.child("Proportion").child("Drawing").text().get(), "1");

    pugi::xml_document parsed;
    ASSERT_TRUE(platform::xml::LoadString(parsed, platform::xml::SaveToBytes(doc)));
    CViewPort back;
    back.AddQuorelTable(std::make_unique<CQuorelTable>());
    ASSERT_EQ(back.LoadFromXML(parsed.child("ViewPort"), nullptr, nullptr), 1);
    EXPECT_EQ(back.GetLowerLeft(), viewport.GetLowerLeft());
    EXPECT_EQ(back.GetUpperRight(), viewport.GetUpperRight());
    EXPECT_EQ(back.GetInnerLowerLeft(), viewport.GetInnerLowerLeft());
    EXPECT_EQ(back.GetInnerUpperRight(), viewport.GetInnerUpperRight());
    EXPECT_EQ(back.GetProportion().Compare(viewport.GetProportion()), 0u);
    EXPECT_EQ(back.GetOrientation(), ORIENTATION_1);
    EXPECT_EQ(back.GetFlage(), VIEWPORT_SIGNED);
    ASSERT_EQ(back.GetQuorelTableCount(), 2);
    EXPECT_EQ(back.GetQuorelTableAt(0)->Name, "TITLE");
    EXPECT_EQ(back.GetQuorelTableSize(0), 1);
    EXPECT_EQ(back.GetQuorelTableAt(0)->Records[0], viewport.GetQuorelTableAt(0)->Records[0]);
    EXPECT_EQ(back.GetQuorelTableAt(1)->Name, "Parts");
}

TEST(ViewPort, UnreadableCornersReadAsOrigin)
{
    pugi::xml_document doc;
    ASSERT_TRUE(platform::xml::LoadString(doc,
        "<V><LowerLeft>12.5</LowerLeft><UpperRight>3.5x,4abc</UpperRight><InnerLowerLeft>a,b</InnerLowerLeft></V>"));
    CViewPort viewport;
    viewport.SetLowerLeft(ZPPoint(1, 1));
    viewport.SetInnerLowerLeft(ZPPoint(1, 1));
    ASSERT_EQ(viewport.LoadFromXML(doc.child("V"), nullptr, nullptr), 1);
    EXPECT_EQ(viewport.GetLowerLeft(), ZPPoint(0, 0));
    EXPECT_EQ(viewport.GetUpperRight(), ZPPoint(3.5, 4));
    EXPECT_EQ(viewport.GetInnerLowerLeft(), ZPPoint(0, 0));
}

TEST(ViewPort, CopyLeavesTablesAndFlagBehind)
{
    CDrawingDoc doc;
    CViewPort viewport;
    viewport.SetDrawingDoc(&doc);
    viewport.SetUpperRight(ZPPoint(100, 50));
    viewport.SetFlage(VIEWPORT_SIGNED);
    viewport.AddQuorelTable(std::make_unique<CQuorelTable>());
    const CViewPort copy(viewport);
    EXPECT_EQ(copy.GetDrawingDoc(), &doc);
    EXPECT_EQ(copy.GetUpperRight(), ZPPoint(100, 50));
    EXPECT_EQ(copy.GetFlage(), 0u);
    EXPECT_EQ(copy.GetQuorelTableCount(), 0);
}
