#include "core/config/ConfigFolder.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QString kSet = QStringLiteral("ConfigTests");

QString ConfigPath()
{
    return GetConfigFilePath(kSet, QStringLiteral("QuorelDelvanConfig.xml"));
}

void WriteConfigFile(const QByteArray& bytes)
{
    const QString path = ConfigPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadConfigFile()
{
    QFile file(ConfigPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CQuorelDelvanConfig BuiltIn()
{
    CQuorelDelvanConfig config;
    config.Initial(1);
    return config;
}

CQuorelTableConfig OneFieldTable()
{
    CQuorelTableConfig table("T");
    table.Fields.emplace_back("A", "a", platform::VT_BSTR, 0, ZPRect(0, 10, 10, 0));
    table.Fields.emplace_back("B", "b", platform::VT_BSTR, 0, ZPRect(10, 10, 20, 0));
    return table;
}

} // namespace

TEST(DelvanConfig, InitialBuildsTheTwoBuiltInTables)
{
    CQuorelDelvanConfig config;
    EXPECT_EQ(config.Initial(0), 1);
    EXPECT_EQ(config.GetTableConfigsCount(), 0);
    EXPECT_EQ(config.Initial(1), 1);
    ASSERT_EQ(config.GetTableConfigsCount(), 2);

    const CQuorelTableConfig& title = config.GetTableConfigAt(0);
    EXPECT_EQ(title.Name, QString::fromUtf8("标题栏"));
    EXPECT_EQ(title.Flag, 6u);
    EXPECT_TRUE(title.IsActive() && title.IsTitle() && title.IsPropertyTable() && !title.IsDetailList());
    ASSERT_EQ(title.Fields.size(), 10u);
    EXPECT_EQ(title.Fields[0].Name, QString::fromUtf8("代号"));
    EXPECT_EQ(title.Fields[0].Flag, 5);
    EXPECT_EQ(title.Fields[0].Rect, ZPRect(-50, 18, 0, 0));
    EXPECT_EQ(title.Fields[9].Name, QString::fromUtf8("批准"));
    EXPECT_EQ(title.Fields[9].Rect, ZPRect(-128, 7, -116, 0));

    const CQuorelTableConfig& list = config.GetTableConfigAt(1);
    EXPECT_EQ(list.Name, QString::fromUtf8("明细表"));
    EXPECT_EQ(list.Flag, 72u);
    EXPECT_DOUBLE_EQ(list.YOffset, 56);
    EXPECT_DOUBLE_EQ(list.TitleHeight, 14);
    EXPECT_DOUBLE_EQ(list.ItemHeight, 7);
    ASSERT_EQ(list.Fields.size(), 6u);
    EXPECT_EQ(list.Fields[5].Name, QString::fromUtf8("备注"));
    EXPECT_EQ(list.Fields[5].Rect, ZPRect(-20, 14, 0, 0));
    for (const CQuorelTableConfig& table : config.TableConfigs()) {
        EXPECT_EQ(table.AlignMode, 0u);
        EXPECT_EQ(table.RotateAngle, 0);
        EXPECT_EQ(table.FixItemNum, -1);
        EXPECT_EQ(table.MergeSeparator, " ");
        for (const CQuorelField& field : table.Fields) {
            EXPECT_EQ(field.Type, platform::VT_BSTR);
            EXPECT_TRUE(field.Label.isEmpty());
        }
    }

    CTablePrototype prototype;
    prototype.push_back(CDrawingInfoField("old", "", platform::VT_BSTR, 0));
    list.GetTablePrototype(prototype);
    ASSERT_EQ(prototype.GetSize(), 6);
    EXPECT_EQ(prototype[1].Name, QString::fromUtf8("代号"));
    EXPECT_EQ(prototype[1].Flag, FIELD_KEY);
}

TEST(DelvanConfig, BuiltInTablesRoundTripThroughTheFile)
{
    CQuorelDelvanConfig saved = BuiltIn();
    saved.GetTableConfigAt(0).Fields[3].Label = QStringLiteral("Weight");
    saved.GetTableConfigAt(1).XOffset = 0.1;
    ASSERT_EQ(saved.Save(kSet), 1);
    const QByteArray text = ReadConfigFile();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\"?>")) << text.left(80).constData();
    EXPECT_TRUE(text.contains("<Fieldes>"));
    EXPECT_TRUE(text.contains("<MergeSeparator xml:space=\"preserve\"> </MergeSeparator>"));

    CQuorelDelvanConfig loaded;
    ASSERT_EQ(loaded.Load(kSet), 1);
    EXPECT_EQ(loaded.Compare(saved), 0u);
    ASSERT_EQ(loaded.GetTableConfigsCount(), 2);
    EXPECT_EQ(loaded.GetTableConfigAt(1).MergeSeparator, " ");
    EXPECT_EQ(loaded.GetTableConfigAt(1).XOffset, 0.1);
}

TEST(DelvanConfig, SeparatorsOfBlanksSurvive)
{
    for (const QString& separator : {QString(" "), QString("  "), QString(), QString("/")}) {
        CQuorelDelvanConfig saved;
        saved.TableConfigs().push_back(OneFieldTable());
        saved.GetTableConfigAt(0).MergeSeparator = separator;
        ASSERT_EQ(saved.Save(kSet), 1);
        CQuorelDelvanConfig loaded;
        ASSERT_EQ(loaded.Load(kSet), 1);
        ASSERT_EQ(loaded.GetTableConfigsCount(), 1);
        EXPECT_EQ(loaded.GetTableConfigAt(0).MergeSeparator, separator) << separator.size();
    }
}

TEST(DelvanConfig, LoadFallsBackToBuiltInsOnlyWhenEmpty)
{
    // Missing file: an empty configuration takes the built-ins, a filled one keeps its tables.
    QFile::remove(ConfigPath());
    CQuorelDelvanConfig empty;
    EXPECT_EQ(empty.Load(kSet), 1);
    EXPECT_EQ(empty.Compare(BuiltIn()), 0u);

    CQuorelDelvanConfig filled;
    filled.TableConfigs().push_back(OneFieldTable());
    EXPECT_EQ(filled.Load(kSet), 1);
    EXPECT_EQ(filled.GetTableConfigsCount(), 1);

    const struct {
        const char* xml;
        int tables; // -1: the built-ins
    } files[] = {
        {"<?xml version='1.0'?><QuorelTableConfigs><QuorelTableConfigs/></QuorelTableConfigs>", -1},
        {"<?xml version='1.0'?><QuorelTableConfigs/>", -1},
        // No root element: nothing is read, the filled configuration keeps its table.
        {"<?xml version='1.0'?><Other/>", 1},
        {"<QuorelTableConfigs><QuorelTableConfigs><X><Name>a</Name></X><Y/></QuorelTableConfigs></QuorelTableConfigs>", 2},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.xml);
        WriteConfigFile(f.xml);
        CQuorelDelvanConfig config;
        config.TableConfigs().push_back(OneFieldTable());
        EXPECT_EQ(config.Load(kSet), 1);
        if (f.tables < 0)
            EXPECT_EQ(config.Compare(BuiltIn()), 0u);
        else
            EXPECT_EQ(config.GetTableConfigsCount(), f.tables);
    }
}

TEST(DelvanConfig, UnparsableFileIsNeitherReplacedNorRead)
{
    const QByteArray broken = "<?xml version='1.0'?><QuorelTableConfigs><QuorelTableConfigs>";
    WriteConfigFile(broken);
    for (int tables : {0, 1}) {
        CQuorelDelvanConfig config;
        if (tables)
            config.TableConfigs().push_back(OneFieldTable());
        EXPECT_EQ(config.Load(kSet), 0);
        EXPECT_EQ(config.GetTableConfigsCount(), tables);
    }
    EXPECT_EQ(ReadConfigFile(), broken);
}

TEST(DelvanConfig, TableLookupFallsBackToFirstPropertyTable)
{
    CQuorelDelvanConfig config = BuiltIn();
    config.GetTableConfigAt(0).Flag |= TABLE_SWITCHED_OFF;
    EXPECT_EQ(config.GetQuorelTableConfig(QString::fromUtf8("明细表")), &config.GetTableConfigAt(1));
    EXPECT_EQ(config.GetQuorelTableConfig("nothing"), &config.GetTableConfigAt(0));
    config.GetTableConfigAt(0).Flag = 0;
    EXPECT_EQ(config.GetQuorelTableConfig("nothing"), nullptr);
}

TEST(DelvanConfig, TableCompareBits)
{
    const CQuorelTableConfig base = OneFieldTable();
    const struct {
        const char* what;
        void (*change)(CQuorelTableConfig&);
        unsigned long bits;
    } cases[] = {
        {"same", [](CQuorelTableConfig&) {}, 0},
        {"label", [](CQuorelTableConfig& t) { t.Fields[0].Label = "x"; }, 0x01},
        {"label, later rectangle",
         [](CQuorelTableConfig& t) {
             t.Fields[0].Label = "x";
             t.Fields[1].Rect.bottom = 1;
         },
         0x41},
        {"name", [](CQuorelTableConfig& t) { t.Name = "t"; }, 0x02},
        {"flag", [](CQuorelTableConfig& t) { t.Flag = 1; }, 0x04},
        {"xoffset within tolerance", [](CQuorelTableConfig& t) { t.XOffset = 1e-10; }, 0},
        {"yoffset", [](CQuorelTableConfig& t) { t.YOffset = 1e-9; }, 0x08},
        {"rotation", [](CQuorelTableConfig& t) { t.RotateAngle = 1; }, 0x08},
        {"item height", [](CQuorelTableConfig& t) { t.ItemHeight = 7.0000001; }, 0x10},
        {"fix item number", [](CQuorelTableConfig& t) { t.FixItemNum = 3; }, 0x10},
        {"field count", [](CQuorelTableConfig& t) { t.Fields.pop_back(); }, 0x20},
        {"field left by 1e-10", [](CQuorelTableConfig& t) { t.Fields[0].Rect.left = 1e-10; }, 0x40},
        {"field type then label",
         [](CQuorelTableConfig& t) {
             t.Fields[0].Type = platform::VT_I4;
             t.Fields[1].Label = "y";
         },
         0x40},
        {"separator", [](CQuorelTableConfig& t) { t.MergeSeparator = ""; }, 0x80},
    };
    for (const auto& c : cases) {
        CQuorelTableConfig other = base;
        c.change(other);
        EXPECT_EQ(base.Compare(other), c.bits) << c.what;
    }
}

TEST(DelvanConfig, ConfigCompareBits)
{
    const struct {
        const char* what;
        void (*change)(CQuorelTableConfig&);
        unsigned long bits;
    } cases[] = {
        {"label", [](CQuorelTableConfig& t) { t.Fields[0].Label = "x"; }, 0x01},
        {"name", [](CQuorelTableConfig& t) { t.Name = "U"; }, 0x02},
        {"name and label",
         [](CQuorelTableConfig& t) {
             t.Name = "U";
             t.Fields[0].Label = "x";
         },
         0x08},
        {"label, later rectangle",
         [](CQuorelTableConfig& t) {
             t.Fields[0].Label = "x";
             t.Fields[1].Rect.top = 0;
         },
         0x08},
    };
    for (const auto& c : cases) {
        CQuorelDelvanConfig a, b;
        a.TableConfigs().push_back(OneFieldTable());
        b.TableConfigs().push_back(OneFieldTable());
        c.change(b.GetTableConfigAt(0));
        EXPECT_EQ(a.Compare(b), c.bits) << c.what;
    }

    // Bits of earlier tables stay when a later one ends the comparison.
    CQuorelDelvanConfig a = BuiltIn(), b = BuiltIn();
    b.GetTableConfigAt(0).Name = "x";
    b.GetTableConfigAt(1).Flag = 0;
    EXPECT_EQ(a.Compare(b), 0x0Au);
    b.TableConfigs().pop_back();
    EXPECT_EQ(a.Compare(b), 0x04u);
}

TEST(DelvanConfig, StoredInAProjectWithItsHandle)
{
    CQuorelDelvanConfig config = BuiltIn();
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("Object");
    ASSERT_EQ(config.SaveToXML(doc, element, 1), 1);
    EXPECT_TRUE(element.child("CQuorelObject").child("ObjHandle"));
    // Indentation: a table's values sit three levels below the object's element.
    const pugi::xml_node name = element.child("QuorelTableConfigs").child("QuorelTableConfig").child("Name");
    ASSERT_TRUE(name);
    EXPECT_STREQ(name.previous_sibling().value(), "\n\t\t\t\t");

    CQuorelDelvanConfig back;
    back.TableConfigs().push_back(OneFieldTable());
    ASSERT_EQ(back.LoadFromXML(element, nullptr, nullptr), 1);
    EXPECT_EQ(back.Compare(config), 0u);
}
