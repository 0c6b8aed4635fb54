#include "core/model/CQuorelProject.h"
#include "dwg/CDwgSettingConfig.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class DwgSettingConfigTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DWGFileDelvanInitialize(), 1); }
};

// An instance whose every setting differs from the defaults.
CDwgSettingConfig Changed()
{
    CDwgSettingConfig c;
    c.CharacterizeMode = 2;
    c.SpaceToPrint = 3;
    c.UsingCurPageSetting = 0;
    c.IsoGutterMargin = QStringLiteral("20");
    c.AnsiGutterMargin = QStringLiteral("10");
    c.IsoFrameSideLimite = QStringLiteral("40");
    c.AnsiFrameSideLimite = QStringLiteral("1.5");
    c.UsePlotStyle = 1;
    c.PlotStyleName = QStringLiteral("/opt/styles/mono.ctb");
    c.UsePlotStyleForPDF = 1;
    c.PlotStyleNameForPDF = QStringLiteral("pdf.ctb");
    c.UseDefaultFont = 1;
    c.DefaultFont = QStringLiteral("gbcbig.shx");
    c.ExplodeProxyEnt = 1;
    c.SupportFilePath1 = QStringLiteral("/a");
    c.SupportFilePath2 = QStringLiteral("/b");
    c.SupportFilePath3 = QStringLiteral("/c");
    c.SupportFilePath4 = QStringLiteral("/d");
    c.SupportFilePath5 = QStringLiteral("/e");
    return c;
}

QString SetFile(const QString& industry)
{
    return QDir::homePath() + QStringLiteral("/.local/share/Kestrin/Information Delvan/1.0/Config/") + industry
         + QStringLiteral("/DwgSettingConfig.xml");
}

void WriteSetFile(const QString& industry, const QByteArray& content)
{
    const QString path = SetFile(industry);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST_F(DwgSettingConfigTest, DefaultsAreTheDocumentedOnes)
{
    const CDwgSettingConfig c;
    EXPECT_EQ(c.CharacterizeMode, 1);
    EXPECT_EQ(c.SpaceToPrint, 1);
    EXPECT_EQ(c.UsingCurPageSetting, 1);
    EXPECT_EQ(c.IsoGutterMargin, "25");
    EXPECT_EQ(c.AnsiGutterMargin, "15.748");
    EXPECT_EQ(c.IsoFrameSideLimite, "50");
    EXPECT_EQ(c.AnsiFrameSideLimite, "2");
    EXPECT_EQ(c.UsePlotStyle, 0);
    EXPECT_TRUE(c.PlotStyleName.isEmpty());
    EXPECT_TRUE(c.DefaultFont.isEmpty());
    EXPECT_TRUE(c.SupportFilePath5.isEmpty());
    EXPECT_EQ(c.RetHandle().Value(), 0u);
}

TEST_F(DwgSettingConfigTest, CompareGivesOneCodeByTheGroupOfTheFirstDifference)
{
    struct Case {
        const char* what;
        void (*change)(CDwgSettingConfig&);
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"nothing", [](CDwgSettingConfig&) {}, 0},
        {"mode", [](CDwgSettingConfig& c) { c.CharacterizeMode = 2; }, 4},
        {"spaces", [](CDwgSettingConfig& c) { c.SpaceToPrint = 3; }, 4},
        {"page setting", [](CDwgSettingConfig& c) { c.UsingCurPageSetting = 0; }, 4},
        {"same number, other text", [](CDwgSettingConfig& c) { c.AnsiGutterMargin = QStringLiteral("15.7480"); }, 4},
        {"frame side", [](CDwgSettingConfig& c) { c.AnsiFrameSideLimite = QStringLiteral("2.0"); }, 4},
        {"plot style and mode",
         [](CDwgSettingConfig& c) {
             c.PlotStyleName = QStringLiteral("x.ctb");
             c.CharacterizeMode = 2;
         },
         4},
        {"plot style", [](CDwgSettingConfig& c) { c.PlotStyleName = QStringLiteral("x.ctb"); }, 2},
        {"pdf style use", [](CDwgSettingConfig& c) { c.UsePlotStyleForPDF = 1; }, 2},
        {"font case", [](CDwgSettingConfig& c) { c.DefaultFont = QStringLiteral("A.SHX"); }, 2},
        {"proxies", [](CDwgSettingConfig& c) { c.ExplodeProxyEnt = 1; }, 2},
        {"fifth support folder", [](CDwgSettingConfig& c) { c.SupportFilePath5 = QStringLiteral("/s"); }, 2},
    };
    for (const Case& c : cases) {
        CDwgSettingConfig changed;
        changed.DefaultFont = QStringLiteral("a.shx");
        CDwgSettingConfig base(changed);
        c.change(changed);
        EXPECT_EQ(base.Compare(changed), c.expected) << c.what;
        EXPECT_EQ(changed.Compare(base), c.expected) << c.what;
    }
}

TEST_F(DwgSettingConfigTest, CopiesCarryEverySettingButNotTheHandle)
{
    CDwgSettingConfig source = Changed();
    CQuorelProject project;
    source.AssignHandle(&project, 1);
    ASSERT_NE(source.RetHandle().Value(), 0u);

    const CDwgSettingConfig copy(source);
    EXPECT_EQ(copy.Compare(source), 0u);
    EXPECT_EQ(copy.RetHandle().Value(), 0u);

    CDwgSettingConfig target;
    target.AssignHandle(&project, 1);
    const auto handle = target.RetHandle().Value();
    target = source;
    EXPECT_EQ(target.Compare(source), 0u);
    EXPECT_EQ(target.RetHandle().Value(), handle);
}

TEST_F(DwgSettingConfigTest, SaveThenLoadRestoresTheDefaultsEmptyTextsIncluded)
{
    CDwgSettingConfig defaults;
    ASSERT_EQ(defaults.Save(QStringLiteral("Mech")), 1);
    CDwgSettingConfig loaded = Changed();
    ASSERT_EQ(loaded.Load(QStringLiteral("Mech")), 1);
    EXPECT_EQ(loaded.Compare(defaults), 0u);

    CDwgSettingConfig changed = Changed();
    ASSERT_EQ(changed.Save(QStringLiteral("Other")), 1);
    CDwgSettingConfig back;
    ASSERT_EQ(back.Load(QStringLiteral("Other")), 1);
    EXPECT_EQ(back.Compare(changed), 0u);
}

TEST_F(DwgSettingConfigTest, WritesEveryElementInMemberOrder)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("DwgSettingConfig");
    CDwgSettingConfig c;
    ASSERT_EQ(c.SaveToXML(doc, root, 0), 1);
    std::vector<std::string> names;
    for (pugi::xml_node child : root.children())
        if (child.type() == pugi::node_element)
            names.emplace_back(child.name());
    const std::vector<std::string> expected = {
        "CQuorelObject", "CharacterizeMode", "SpaceToPrint", "UsingCurPageSetting", "IsoGutterMargin",
        "AnsiGutterMargin", "IsoFrameSideLimite", "AnsiFrameSideLimite", "UsePlotStyle", "PlotStyleName",
        "UsePlotStyleForPDF", "PlotStyleNameForPDF", "UseDefaultFont", "DefaultFont", "ExplodeProxyEnt",
        "SupportFilePath1", "SupportFilePath2", "SupportFilePath3", "SupportFilePath4", "SupportFilePath5"};
    EXPECT_EQ(names, expected);
    for (pugi::xml_node child : root.children())
        EXPECT_FALSE(child.attribute("xml:space")) << child.name();
}

TEST_F(DwgSettingConfigTest, LoadingAFileChangesOnlyWhatItHolds)
{
    struct Case {
        const char* what;
        const char* body;
        void (*expect)(const CDwgSettingConfig& loaded, const CDwgSettingConfig& before);
    };
    const Case cases[] = {
        {"mode alone", "<CharacterizeMode>2</CharacterizeMode>",
         [](const CDwgSettingConfig& l, const CDwgSettingConfig& b) {
             EXPECT_EQ(l.CharacterizeMode, 2);
             CDwgSettingConfig rest(l);
             rest.CharacterizeMode = b.CharacterizeMode;
             EXPECT_EQ(rest.Compare(b), 0u);
         }},
        {"both spaces", "<SpaceToPrint>3</SpaceToPrint>",
         [](const CDwgSettingConfig& l, const CDwgSettingConfig&) { EXPECT_EQ(l.SpaceToPrint, 3); }},
        {"no space", "<SpaceToPrint>0</SpaceToPrint>",
         [](const CDwgSettingConfig& l, const CDwgSettingConfig&) { EXPECT_EQ(l.SpaceToPrint, 0); }},
        {"not a number", "<UsePlotStyle>yes</UsePlotStyle><CharacterizeMode> 7x</CharacterizeMode>",
         [](const CDwgSettingConfig& l, const CDwgSettingConfig&) {
             EXPECT_EQ(l.UsePlotStyle, 0);
             EXPECT_EQ(l.CharacterizeMode, 7);
         }},
        {"last one wins", "<DefaultFont>a.shx</DefaultFont><DefaultFont>b.shx</DefaultFont>",
         [](const CDwgSettingConfig& l, const CDwgSettingConfig&) { EXPECT_EQ(l.DefaultFont, "b.shx"); }},
        {"unknown elements skipped", "<Nothing>1</Nothing><SupportFilePath3>/fonts</SupportFilePath3>",
         [](const CDwgSettingConfig& l, const CDwgSettingConfig&) { EXPECT_EQ(l.SupportFilePath3, "/fonts"); }},
        {"empty text", "<PlotStyleName></PlotStyleName>",
         [](const CDwgSettingConfig& l, const CDwgSettingConfig&) { EXPECT_TRUE(l.PlotStyleName.isEmpty()); }},
    };
    for (const Case& c : cases) {
        WriteSetFile(QStringLiteral("Cases"),
                     QByteArray("<?xml version=\"1.0\"?>\n<DwgSettingConfig>") + c.body + "</DwgSettingConfig>\n");
        const CDwgSettingConfig before = Changed();
        CDwgSettingConfig loaded(before);
        EXPECT_EQ(loaded.Load(QStringLiteral("Cases")), 1) << c.what;
        c.expect(loaded, before);
    }
}

TEST_F(DwgSettingConfigTest, MissingFileKeepsAndBrokenFileFails)
{
    const CDwgSettingConfig before = Changed();
    CDwgSettingConfig loaded(before);
    EXPECT_EQ(loaded.Load(QStringLiteral("NoSuchSet")), 1);
    EXPECT_EQ(loaded.Compare(before), 0u);

    WriteSetFile(QStringLiteral("Broken"), "<DwgSettingConfig><CharacterizeMode>2</Char");
    EXPECT_EQ(loaded.Load(QStringLiteral("Broken")), 0);
    EXPECT_EQ(loaded.Compare(before), 0u);
}

TEST_F(DwgSettingConfigTest, EffectiveSettingsAreTheProjectsCopyElseTheModuleWideOnes)
{
    CQuorelProject project;
    EXPECT_EQ(&CDwgSettingConfig::Effective(&project), &DWGUserPreference::m_cDwgSettingConfig);
    EXPECT_EQ(&CDwgSettingConfig::Effective(static_cast<const CQuorelProject*>(nullptr)),
              &DWGUserPreference::m_cDwgSettingConfig);

    auto own = std::make_unique<CDwgSettingConfig>();
    const CDwgSettingConfig* ownPtr = own.get();
    project.AddCustomConfig(std::move(own));
    project.AddCustomConfig(std::make_unique<CDwgSettingConfig>());
    EXPECT_EQ(&CDwgSettingConfig::Effective(&project), ownPtr);
    EXPECT_EQ(CDwgSettingConfig::OfProject(&project), ownPtr);
}

TEST_F(DwgSettingConfigTest, ReadFromRegistryLoadsTheCurrentSetAndChangeSettingNeedsAPage)
{
    const CDwgSettingConfig saved(DWGUserPreference::m_cDwgSettingConfig);
    WriteSetFile(QStringLiteral("Mechanical"),
                 "<?xml version=\"1.0\"?>\n<DwgSettingConfig><ExplodeProxyEnt>1</ExplodeProxyEnt></DwgSettingConfig>");
    DWGUserPreference::readFromRegistry();
    EXPECT_EQ(DWGUserPreference::m_cDwgSettingConfig.ExplodeProxyEnt, 1);
    EXPECT_EQ(DWGUserPreference::ChangeSetting(), 0);

    DWGUserPreference::SetSettingsDialog([](CDwgSettingConfig& settings) {
        settings.SupportFilePath1 = QStringLiteral("/support");
        return 1;
    });
    EXPECT_EQ(DWGUserPreference::ChangeSetting(), 1);
    EXPECT_EQ(DWGUserPreference::m_cDwgSettingConfig.SupportFilePath1, "/support");
    DWGUserPreference::SetSettingsDialog(nullptr);
    DWGUserPreference::m_cDwgSettingConfig = saved;
}

} // namespace
