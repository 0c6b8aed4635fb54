// The program's start: the string tables it cannot do without, the error table, the registry
// profile, the projects named on the command line, the configuration folder, and the printer
// routines of the application object as the batch print command uses them.
#include "app/shell/CommandIds.h"
#include "app/shell/PrinterChoice.h"
#include "app/shell/tests/FrameTestSupport.h"
#include "app/testing/FakePrinterSystem.h"
#include "app/testing/PrivateCups.h"
#include "core/config/CCandidatePaper.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/MainUserPreference.h"
#include "core/config/RegistryPaths.h"
#include "core/model/CSharedGlobals.h"

#include <QMdiArea>
#include <QTabBar>
#include <QTemporaryDir>

using namespace frametest;

// The language folder is empty, so zh_CN.txt cannot be found there and InitInstance returns false.
// Neither a main window nor a document manager exists at that point, and the user has seen exactly
// one critical message, which gives the full path of the table.
TEST_F(FrameTest, AMissingStringTableEndsTheProgramBeforeAnyWindow)
{
    QTemporaryDir empty;
    CQuorelDelvanApp::Options options;
    options.languageFolder = empty.path();
    CQuorelDelvanApp app(options);
    EXPECT_FALSE(app.InitInstance({QStringLiteral("QuorelDelvan")}));
    EXPECT_FALSE(app.MainFrame());
    EXPECT_FALSE(app.Documents());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].title, QStringLiteral("QuorelDelvan"));
    EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Can't load ") + QDir::toNativeSeparators(empty.path() + "/zh_CN.txt"));
}

TEST_F(FrameTest, TheStartRegistersTheTablesProfileAndFolders)
{
    // The key goes first, so that the default value found below must have been written by this
    // start and not left by an earlier one.
    platform::RegistryStore::User().DeleteKey(QStringLiteral("Software\\Kestrin\\Quorel Delvan 1.0 Talvex\\Profiles"));
    Start();
    // The text comes back as it stands in the table, its %s not yet filled in: putting in the file
    // name is left to the caller.
    EXPECT_EQ(CSharedGlobals::ErrorWarningText(WARNCODE_FILE_EXISTS), QStringLiteral("文件%s已经存在,忽略"));
    EXPECT_EQ(CSharedGlobals::ErrorWarningText(WARNCODE_NOT_ARRANGED),
              QStringLiteral("图纸排版警告-图纸没有被排版，可能是由于找不到合适的纸张排版该图纸"));
    QString profiles;
    getRegistryProfilesRoot(profiles, 2049);
    const auto stored = platform::RegistryStore::User().QueryValue(profiles, QString());
    ASSERT_TRUE(stored.has_value()) << "the profiles key gets its default value at every start";
    EXPECT_EQ(stored->text, QStringLiteral("Default"));

    const QString config = CQuorelDelvanApp::GetAppConfigFolder();
    EXPECT_TRUE(config.endsWith(u'/'));
    // Both sides go through QDir because the configuration folder ends in a slash and absolutePath
    // drops it; comparing the raw strings could fail for the same folder.
    EXPECT_EQ(QDir(config).absolutePath(), QDir(GetConfigRootFolder()).absolutePath());
    EXPECT_TRUE(QFileInfo(config).isDir());
    EXPECT_EQ(CQuorelDelvanApp::GetAppFolder(), QCoreApplication::applicationDirPath() + u'/');
    EXPECT_EQ(CQuorelDelvanApp::Current(), m_app.get());
}

TEST_F(FrameTest, ProjectsNamedOnTheCommandLineOpenAndOneThatCannotIsReported)
{
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("saved.bom"));
    {
        Start();
        ASSERT_TRUE(Doc()->WriteProjectFile(saved));
        // The first application ends before the second starts, so the project looked at below is
        // read from the file and is not the document that wrote it.
        m_app.reset();
    }
    const QString missing = folder.filePath(QStringLiteral("missing.bom"));
    // Three arguments follow the program name: the saved project gives the one document, the
    // missing one gives the one message, and the unknown switch gives neither.
    Start(nullptr, 2, {QStringLiteral("QuorelDelvan"), saved, missing, QStringLiteral("--unknown-switch")});
    ASSERT_EQ(m_app->Documents()->Documents().size(), 1u) << "no new project when projects are named";
    EXPECT_EQ(Doc()->GetPathName(), QDir::cleanPath(saved));
    // The project holds what its file holds: nothing to save.
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("saved.bom"));
    // The project's tab tells its file.
    const auto* tabs = Frame().MdiArea()->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabToolTip(0), QDir::toNativeSeparators(QDir::cleanPath(saved)));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("文件打开错误")));
}

TEST_F(FrameTest, BatchPrintMeasuresThePrinterIntoTheProjectAndReportsOneThatFails)
{
    // Set up ahead of Start, so that the printers are there whenever the application first asks
    // for them.
    FakePrinterSystem printers;
    FakePrinterSystem::Printer& plotter = printers.AddPrinter(QStringLiteral("Plotter"));
    // QMarginsF takes left, top, right, bottom: 4, 6, 4 and 12 mm. The index 9 has to match the
    // PaperSize set below, or other margins would be measured.
    plotter.paperMargins[9] = QMarginsF(4, 6, 4, 12);
    Start();
    CInfoDelvanProject& project = Doc()->GetProject();
    project.m_pPrintSettingConfig->PrinterName = QStringLiteral("Plotter");
    project.m_pPrintSettingConfig->PaperSize = 9;

    Action(ID_BATCH_PLT)->trigger();
    ASSERT_TRUE(Frame().IsPrintModeShown());
    EXPECT_EQ(m_app->Printers().PrinterName(), QStringLiteral("Plotter"));
    // Each value is the printer's margin plus a fixed share: 6 + 2.25 = 8.25 at the top, 12 + 2.25
    // = 14.25 at the bottom, 4 + 1 = 5 at the left. Unequal margins show up a mix-up of sides.
    EXPECT_NEAR(project.m_cLayoutValues[CCandidatePaper::Top].first, 6 + 18 / 8.0, 0.05);
    EXPECT_NEAR(project.m_cLayoutValues[CCandidatePaper::Bottom].first, 12 + 18 / 8.0, 0.05);
    EXPECT_NEAR(project.m_cLayoutValues[CCandidatePaper::Left].first, 4 + 8 / 8.0, 0.05);
    EXPECT_DOUBLE_EQ(project.m_cSheetSizes[0].cx, 330);
    EXPECT_DOUBLE_EQ(project.m_cSheetSizes[0].cy, 1000);
    EXPECT_DOUBLE_EQ(project.m_cSheetSizes[1].cx, 25.4);
    // Nothing about the printer; the project has no drawing checked, which is said.
    EXPECT_EQ(OutputLines(), QStringList{printer_choice::NothingCheckedText(false)});
    // The print mode is left here so that finding it shown after the second command proves that it
    // was entered again.
    Action(ID_CLOSE_PRINT_MODE)->trigger();

    // No printer of this name was added, so measuring it must fail.
    project.m_pPrintSettingConfig->PrinterName = QStringLiteral("Gone");
    Action(ID_BATCH_PLT)->trigger();
    EXPECT_TRUE(Frame().IsPrintModeShown()) << "the print mode is entered all the same";
    // One line stands from the first command and two come with the second, which puts the error at
    // index 1. The count is asserted first because the next line reads by that index.
    ASSERT_EQ(OutputLines().size(), 3);
    EXPECT_EQ(OutputLines()[1], QStringLiteral("E0:打印机“Gone”无法使用，未能读取它的纸张和页边距"));
}

TEST_F(FrameTest, BatchPrintWithoutAPrinterTakesTheDefaultPrinterIntoTheSetAndTheProject)
{
    FakePrinterSystem printers;
    printers.AddPrinter(QStringLiteral("Office"));
    printers.AddPrinter(QStringLiteral("Plotter"));
    // The default is the printer added second, so taking simply the first of the list would fail
    // the test.
    printers.defaultPrinter = QStringLiteral("Plotter");
    Start();
    CInfoDelvanProject& project = Doc()->GetProject();
    // An empty name is what makes the command fall back to the default printer.
    project.m_pPrintSettingConfig->PrinterName.clear();

    Action(ID_BATCH_PLT)->trigger();
    ASSERT_TRUE(Frame().IsPrintModeShown());
    EXPECT_EQ(project.m_pPrintSettingConfig->PrinterName, QStringLiteral("Plotter"));
    EXPECT_EQ(m_app->Printers().PrinterName(), QStringLiteral("Plotter"));
    EXPECT_EQ(OutputLines(), QStringList{printer_choice::NothingCheckedText(false)});
    // A fresh object loaded from the store shows that the choice was saved for the current
    // industry, not just set in the open project.
    CPrintSettingConfig saved;
    ASSERT_EQ(saved.Load(MainUserPreference::m_strCurrentIndustry), 1);
    EXPECT_EQ(saved.PrinterName, QStringLiteral("Plotter"));
}

TEST_F(FrameTest, TheApplicationMeasuresARealPrintersMarginsIntoTheProject)
{
    QD_REQUIRE_CUPS();
    Start();
    CInfoDelvanProject& project = Doc()->GetProject();
    project.m_pPrintSettingConfig->PrinterName = PrivateCups::QueueName();
    project.m_pPrintSettingConfig->PaperSize = 9;
    // Called directly, without the batch command, so the return value can be checked: 1 when the
    // printer was measured.
    ASSERT_EQ(m_app->QueryPrinterLimits(project), 1);
    // The queue's unprintable margins: 5 mm at the top, 10 mm at the bottom, portrait and landscape.
    EXPECT_NEAR(project.m_cLayoutValues[CCandidatePaper::Top].first, 5 + 15 / 8.0, 0.05);
    // 10 + 1.875 = 11.875 for the bottom in both orientations, and 5 + 1.875 = 6.875 for the top.
    EXPECT_NEAR(project.m_cLayoutValues[CCandidatePaper::Bottom].first, 10 + 15 / 8.0, 0.05);
    EXPECT_NEAR(project.m_cLayoutValues[CCandidatePaper::Bottom].second, 10 + 15 / 8.0, 0.05);
    EXPECT_NEAR(project.m_cSheetSizes[0].cx, 914.4, 0.1);
    EXPECT_EQ(m_app->SelectPrinterByName(PrivateCups::QueueName()), 1);
    // An unknown queue is answered with 0.
    EXPECT_EQ(m_app->SelectPrinterByName(QStringLiteral("No-Such-Queue")), 0);
}
