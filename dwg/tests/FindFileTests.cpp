/*
 * Checks how a file name taken from a drawing is turned into a path on this machine, and what is
 * reported when that fails. Each test works on a temporary program folder, and findFile runs
 * without a context until the test passes one to SetContex. The context supplies the project's
 * settings, which name the substitute font, the report that takes the warnings, and the progress
 * meter. Support folders come from the module-wide settings instead. Those settings and the
 * program folder are shared by the whole process, so they are put back after each test.
 */
#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "dwg/DwgModuleServices.h"
#include "host/CDelvanContex.h"
#include "host/CHostAppProgressMeter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

// The parent folders are made first because opening a file does not create them. A failed ASSERT
// leaves this function but not the test that called it. The content is a single letter, since the
// lookups are judged by name and place.
void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// A temporary program folder with fonts and plot styles; its support folder is spelt in another
// case than the module's own name for it.
class FindFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DWGFileDelvanInitialize(), 1);
        // Registers the warning texts, which a later test compares with the description of a
        // record.
        CSharedGlobals::RegisterErrorWarningCodes();
        ASSERT_TRUE(program.isValid());
        root = program.path();
        fonts = root + QStringLiteral("/DWGFileType/Fonts");
        // Upper case on purpose: the tests ask for "romans" and expect the spelling on the disk
        // back.
        Touch(fonts + QStringLiteral("/ROMANS.SHX"));
        Touch(fonts + QStringLiteral("/gbcbig.shx"));
        Touch(fonts + QStringLiteral("/acad.pat"));
        Touch(root + QStringLiteral("/DWGFileType/Print Styles/monochrome.ctb"));
        Touch(root + QStringLiteral("/secret.shx"));
        QDir().mkpath(fonts + QStringLiteral("/folder.shx"));
        DwgModuleServices::SetProgramFolder(root);
        // Saved before any test changes the module-wide settings, so that TearDown can restore
        // them.
        savedSettings = DWGUserPreference::m_cDwgSettingConfig;

        auto own = std::make_unique<CDwgSettingConfig>();
        // The pointer is taken before ownership moves to the project. Tests change the project's
        // settings through it, and it is valid as long as the project keeps the configuration.
        projectSettings = own.get();
        project.AddCustomConfig(std::move(own));
        // The context is made ready but not handed to the services; tests that need substitutes or
        // records do that themselves, the others run without one.
        contex.SetProject(&project);
        contex.SetReport(std::make_unique<CReport>());
    }
    void TearDown() override
    {
        // The context is detached while it still exists. The program folder is set through a
        // static call and would otherwise carry over, pointing at a folder that is about to be
        // deleted.
        services.SetContex(nullptr);
        DwgModuleServices::SetProgramFolder(QString());
        DWGUserPreference::m_cDwgSettingConfig = savedSettings;
    }

    // Changes the project's copy of the settings, not the module-wide one. It takes effect in
    // lookups once the context has been given to the services.
    void UseDefaultFont(const QString& name)
    {
        projectSettings->UseDefaultFont = 1;
        projectSettings->DefaultFont = name;
    }
    const CReport& Report() const { return *contex.GetReport(); }

    QTemporaryDir program;
    QString root;
    QString fonts;
    CDwgSettingConfig savedSettings;
    CQuorelProject project;
    // Not owned; the project holds the object.
    CDwgSettingConfig* projectSettings = nullptr;
    CDelvanContex contex;
    // Declared after the context, so it is destroyed before the context it may point to.
    DwgModuleServices services;
};

TEST_F(FindFileTest, FontsAreFoundUnderTheirBareNameIgnoringCase)
{
    struct Case {
        const char* name;
        int hint;
        const char* expected;   // file name under Fonts, or "" for not found
    };
    // A name is cut to its last part, with backslashes counted as separators too, and a font
    // without an extension gets ".shx". "C:\Program Files\CAD\Fonts\romans.shx" becomes
    // "romans.shx" and matches ROMANS.SHX.
    const Case cases[] = {
        {"romans", DwgModuleServices::kCompiledShapeFile, "ROMANS.SHX"},
        {"Romans.shx", DwgModuleServices::kFontFile, "ROMANS.SHX"},
        {"C:\\Program Files\\CAD\\Fonts\\romans.shx", DwgModuleServices::kFontFile, "ROMANS.SHX"},
        {"/usr/share/cad/fonts/romans", DwgModuleServices::kFontFile, "ROMANS.SHX"},
        {"acad.pat", DwgModuleServices::kPatternFile, "acad.pat"},
        {"gbcbig", DwgModuleServices::kFontMapFile, "gbcbig.shx"},
        {"textures/gbcbig.shx", DwgModuleServices::kTextureMapFile, "gbcbig.shx"},
        // A name from a drawing never leads out of the font folder.
        {"..\\secret.shx", DwgModuleServices::kFontFile, ""},
        {"../secret", DwgModuleServices::kFontFile, ""},
        {"..", DwgModuleServices::kFontFile, ""},
        // A folder is no font.
        {"folder", DwgModuleServices::kFontFile, ""},
        // A missing texture is not found: no path that does not exist is handed back.
        {"wood.jpg", DwgModuleServices::kTextureMapFile, ""},
        {"simsun.ttf", DwgModuleServices::kTrueTypeFontFile, ""},
        {"simsun.ttc", DwgModuleServices::kFontFile, ""},
    };
    for (const Case& c : cases) {
        // No context is set here, so a miss stays a miss: there is no project to name a
        // substitute.
        const QString found = services.findFile(QString::fromUtf8(c.name), nullptr, c.hint);
        if (*c.expected) {
            EXPECT_EQ(QFileInfo(found).fileName(), QString::fromUtf8(c.expected)) << c.name;
        } else {
            EXPECT_TRUE(found.isEmpty()) << c.name << " gave " << found.toStdString();
        }
        // Existence alone would not do, because the fixture also holds a folder with a font's
        // extension.
        EXPECT_TRUE(found.isEmpty() || QFileInfo(found).isFile()) << c.name;
    }
}

TEST_F(FindFileTest, MissingFontIsReplacedByTheProjectsDefaultFontWithOneRecord)
{
    UseDefaultFont(QStringLiteral("gbcbig.shx"));
    services.SetContex(&contex);
    const QString found = services.findFile(QStringLiteral("hztxt"), nullptr, DwgModuleServices::kFontFile);
    EXPECT_EQ(found, fonts + QStringLiteral("/gbcbig.shx"));
    // The same font asked again, in another case, adds nothing.
    EXPECT_EQ(services.findFile(QStringLiteral("HZTXT.SHX"), nullptr, DwgModuleServices::kFontFile), found);

    // ASSERT, because reading record 0 makes no sense when there is none. Two lookups leave one
    // record since "hztxt" and "HZTXT.SHX" come down to the same name.
    ASSERT_EQ(Report().nRecords(), 1u);
    EXPECT_EQ(Report().recordCode(0), WARNCODE_FONT_MISSING);
    EXPECT_EQ(Report().recordDesc(0), CSharedGlobals::ErrorWarningText(WARNCODE_FONT_MISSING));
    // The first message is the name asked for, in lower case with its extension added; the second
    // says that it was replaced by the substitute.
    EXPECT_EQ(Report().recordUserMessage1(0), "hztxt.shx");
    EXPECT_EQ(Report().recordUserMessage2(0), QStringLiteral("被替换为gbcbig.shx"));
}

TEST_F(FindFileTest, MissingSubstituteGivesRecords607Then603AndNothing)
{
    UseDefaultFont(QStringLiteral("nofont.shx"));
    services.SetContex(&contex);
    EXPECT_TRUE(services.findFile(QStringLiteral("hztxt"), nullptr, DwgModuleServices::kFontFile).isEmpty());
    EXPECT_TRUE(services.findFile(QStringLiteral("other"), nullptr, DwgModuleServices::kFontFile).isEmpty());

    // Two missing fonts give three records, not four: the missing substitute is recorded once,
    // ahead of the first font, and then each font once. The second message of a font record stays
    // empty when nothing replaced the font.
    ASSERT_EQ(Report().nRecords(), 3u);
    EXPECT_EQ(Report().recordCode(0), WARNCODE_SUBSTITUTE_FONT_MISSING);
    EXPECT_EQ(Report().recordUserMessage1(0), "nofont.shx");
    EXPECT_EQ(Report().recordCode(1), WARNCODE_FONT_MISSING);
    EXPECT_EQ(Report().recordUserMessage1(1), "hztxt.shx");
    EXPECT_TRUE(Report().recordUserMessage2(1).isEmpty());
    EXPECT_EQ(Report().recordCode(2), WARNCODE_FONT_MISSING);
    EXPECT_EQ(Report().recordUserMessage1(2), "other.shx");
}

TEST_F(FindFileTest, NoSubstituteWithoutTheProjectsSettings)
{
    // The module-wide settings are not consulted for the substitute.
    DWGUserPreference::m_cDwgSettingConfig.UseDefaultFont = 1;
    // This font exists in the font folder, so the lookup would succeed if the module-wide settings
    // were used.
    DWGUserPreference::m_cDwgSettingConfig.DefaultFont = QStringLiteral("gbcbig.shx");
    // A context with a report but no project: the warning can be written, but there are no project
    // settings to read.
    CDelvanContex bare;
    bare.SetReport(std::make_unique<CReport>());
    services.SetContex(&bare);
    EXPECT_TRUE(services.findFile(QStringLiteral("hztxt"), nullptr, DwgModuleServices::kFontFile).isEmpty());
    ASSERT_EQ(bare.GetReport()->nRecords(), 1u);
    EXPECT_EQ(bare.GetReport()->recordCode(0), WARNCODE_FONT_MISSING);

    // The default font switched off in the project's copy: no substitute either.
    projectSettings->UseDefaultFont = 0;
    projectSettings->DefaultFont = QStringLiteral("gbcbig.shx");
    // This also takes the services off the local context. The same font is recorded once more
    // here, so a record made for one context does not silence the next.
    services.SetContex(&contex);
    EXPECT_TRUE(services.findFile(QStringLiteral("hztxt"), nullptr, DwgModuleServices::kFontFile).isEmpty());
    EXPECT_EQ(Report().nRecords(), 1u);
}

TEST_F(FindFileTest, TrueTypeAndContextlessLookupsWriteNoRecords)
{
    UseDefaultFont(QStringLiteral("gbcbig.shx"));
    services.SetContex(&contex);
    // Here the extension marks a TrueType font although the hint is the general one; in the next
    // line the hint does it for a name without an extension. Neither takes the substitute, though
    // it is set and exists.
    EXPECT_TRUE(services.findFile(QStringLiteral("simsun.ttf"), nullptr, DwgModuleServices::kFontFile).isEmpty());
    EXPECT_TRUE(services.findFile(QStringLiteral("arial"), nullptr, DwgModuleServices::kTrueTypeFontFile).isEmpty());
    EXPECT_EQ(Report().nRecords(), 0u);

    // Without a context neither the project's default font nor a report can be reached, so the
    // lookup ends empty and the old report stays as it was.
    services.SetContex(nullptr);
    EXPECT_TRUE(services.findFile(QStringLiteral("hztxt"), nullptr, DwgModuleServices::kFontFile).isEmpty());
    EXPECT_EQ(Report().nRecords(), 0u);
}

TEST_F(FindFileTest, LookupsOnAnotherThreadNeverWriteIntoTheReadersReport)
{
    UseDefaultFont(QStringLiteral("nofont.shx"));
    services.SetContex(&contex);
    // Starts as a non-empty text, so that an empty result proves the thread has stored its answer.
    QString found = QStringLiteral("unset");
    std::thread drawing(
        [&] { found = services.findFile(QStringLiteral("hztxt"), nullptr, DwgModuleServices::kFontFile); });
    // The join comes before the result and the report are read, so there is no race. On the
    // reader's own thread the same lookup would have written two records, for the substitute and
    // for the font.
    drawing.join();
    EXPECT_TRUE(found.isEmpty());
    EXPECT_EQ(Report().nRecords(), 0u);
}

TEST_F(FindFileTest, PlotStylesOnlyFromThePrintStylesFolder)
{
    // The working folder belongs to the whole process. It is restored right after the two lookups,
    // before the temporary folder is removed; the EXPECTs in between do not leave the test.
    const QString current = QDir::currentPath();
    QTemporaryDir work;
    Touch(work.path() + QStringLiteral("/local.ctb"));
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    EXPECT_TRUE(services.findFile(QStringLiteral("local.ctb")).isEmpty());
    // Even the full path of an existing plot style is refused, unlike the external drawing in the
    // support folder test.
    EXPECT_TRUE(services.findFile(work.path() + QStringLiteral("/local.ctb")).isEmpty());
    QDir::setCurrent(current);

    const QString expected = root + QStringLiteral("/DWGFileType/Print Styles/monochrome.ctb");
    EXPECT_EQ(services.findFile(QStringLiteral("monochrome.ctb")), expected);
    EXPECT_EQ(services.findFile(QStringLiteral("C:\\Styles\\MONOCHROME.CTB")), expected);
    EXPECT_TRUE(services.findFile(QStringLiteral("../Fonts/monochrome.stb")).isEmpty());
}

TEST_F(FindFileTest, PrinterFilesAreNeverFound)
{
    // One file lies among the plot styles and the other in a support folder, both places that are
    // searched for other files, so it is the extension that rules them out.
    Touch(root + QStringLiteral("/DWGFileType/Print Styles/plotter.pc3"));
    Touch(root + QStringLiteral("/plotter.pmp"));
    DWGUserPreference::m_cDwgSettingConfig.SupportFilePath1 = root;
    EXPECT_TRUE(services.findFile(QStringLiteral("plotter.pc3")).isEmpty());
    EXPECT_TRUE(services.findFile(QStringLiteral("plotter.PMP")).isEmpty());
}

TEST_F(FindFileTest, SupportFoldersAreTriedInOrderIgnoringCase)
{
    QTemporaryDir a, b, c;
    Touch(b.path() + QStringLiteral("/HATCH.LIN"));
    Touch(c.path() + QStringLiteral("/hatch.lin"));
    Touch(a.path() + QStringLiteral("/only-a.lin"));
    CDwgSettingConfig& settings = DWGUserPreference::m_cDwgSettingConfig;
    // The empty first entry must be passed over. The next folder lacks hatch.lin, so the search
    // goes on to b, whose HATCH.LIN wins over the file in c behind it.
    settings.SupportFilePath1.clear();
    settings.SupportFilePath2 = a.path();
    settings.SupportFilePath3 = b.path();
    settings.SupportFilePath4 = c.path();
    settings.SupportFilePath5 = a.path();

    EXPECT_EQ(services.findFile(QStringLiteral("hatch.lin")), b.path() + QStringLiteral("/HATCH.LIN"));
    EXPECT_EQ(services.findFile(QStringLiteral("D:\\cad\\support\\only-a.lin")), a.path() + QStringLiteral("/only-a.lin"));
    // The project's copy plays no part in the support folders.
    projectSettings->SupportFilePath1 = c.path();
    // Were the project's first folder consulted, the answer would come from c instead of b.
    services.SetContex(&contex);
    EXPECT_EQ(services.findFile(QStringLiteral("hatch.lin")), b.path() + QStringLiteral("/HATCH.LIN"));
    // A name that would climb out of a support folder is looked up under its bare name.
    EXPECT_TRUE(services.findFile(QStringLiteral("../") + QFileInfo(c.path()).fileName() + QStringLiteral("/x.lin"))
                    .isEmpty());
    // Not in any folder: an absolute path of an existing file stands as it is; anything else
    // is not found.
    EXPECT_EQ(services.findFile(root + QStringLiteral("/secret.shx"), nullptr, DwgModuleServices::kXRefDrawing),
              root + QStringLiteral("/secret.shx"));
    EXPECT_TRUE(services.findFile(QStringLiteral("missing.dwg"), nullptr, DwgModuleServices::kXRefDrawing).isEmpty());
    EXPECT_TRUE(services.findFile(QString()).isEmpty());
}

// Records the calls it gets, in order.
class RecordingMeter : public CHostAppProgressMeter {
public:
    // The list is borrowed and must be alive whenever the meter is called. It lies outside the
    // meter because the context takes ownership of the meter.
    explicit RecordingMeter(std::vector<std::string>& calls) : m_calls(calls) {}
    void start(const wchar_t* text) override { m_calls.push_back("start " + QString::fromWCharArray(text).toStdString()); }
    void stop() override { m_calls.push_back("stop"); }
    void meterProgress() override { m_calls.push_back("step"); }
    void setLimit(int steps) override { m_calls.push_back("limit " + std::to_string(steps)); }
    void setPrefix(const wchar_t*) override {}

private:
    std::vector<std::string>& m_calls;
};

TEST_F(FindFileTest, ProgressGoesToTheMeterOfTheReadsContext)
{
    std::vector<std::string> calls;
    contex.SetProgressMeter(std::make_unique<RecordingMeter>(calls));
    // The context has its meter already, but the services do not know the context yet, so this
    // call goes nowhere.
    services.start(QStringLiteral("nobody"));
    EXPECT_TRUE(calls.empty());

    services.SetContex(&contex);
    services.start(QStringLiteral("Reading"));
    services.setLimit(12);
    services.meterProgress();
    services.stop();
    // A step from another thread is dropped, which is why the expected list holds one "step" and
    // not two.
    std::thread other([&] { services.meterProgress(); });
    other.join();
    const std::vector<std::string> expected = {"start Reading", "limit 12", "step", "stop"};
    EXPECT_EQ(calls, expected);
}

} // namespace
