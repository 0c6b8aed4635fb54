// The program on the machine's own printers, through Qt's printing system and the real dialogs and
// commands. CTest runs this program three times: with no CUPS at all, with a CUPS that has no
// queue and with the private CUPS server of the tests (one queue). QD_PRINTER_MACHINE says which:
// "none" (no printer may be installed) or "queue" (the private queue must be there). Run by hand,
// the tests take the machine as it is.
#include "app/settings/CAllsetTabCtrl.h"
#include "app/settings/CCustomTabCtrl.h"
#include "app/settings/CBomAllSettingDlg.h"
#include "app/settings/CDrawingSetDlg.h"
#include "app/settings/CPltSetDlg.h"
#include "app/settings/CTableSetDlg.h"
#include "app/settings/tests/SettingsTestSupport.h"
#include "app/shell/CommandIds.h"
#include "app/shell/tests/FrameTestSupport.h"
#include "app/testing/PrivateCups.h"
#include "office/testing/SyntheticProject.h"
#include "app/views/CQuorelDelvanView.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "platform/testing/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// What the machine is said to have; false when the test should stop (it has failed or skipped).
bool CheckMachine(bool& noPrinter)
{
    const QByteArray machine = qgetenv("QD_PRINTER_MACHINE");
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    if (machine == "none") {
        EXPECT_TRUE(installed.isEmpty()) << installed.join(u' ').toStdString();
    } else if (machine == "queue") {
        if (!PrivateCups::Available()) {
            if (PrivateCups::Required())
                ADD_FAILURE() << "QD_REQUIRE_CUPS is set but no private CUPS server runs";
            return false;
        }
        EXPECT_TRUE(installed.contains(PrivateCups::QueueName()));
    }
    noPrinter = installed.isEmpty();
    return !::testing::Test::HasFailure();
}

#define QD_PRINTER_MACHINE(noPrinter)                                                            \
    do {                                                                                         \
        if (!CheckMachine(noPrinter)) {                                                          \
            if (::testing::Test::HasFailure())                                                   \
                return;                                                                          \
            GTEST_SKIP() << "no private CUPS server (run through tools/cups-test-server)";       \
        }                                                                                        \
    } while (0)

class MachineSettings : public settingstest::SettingsTest {
protected:
    ScriptedPrompts prompts;
};

// Every page opened, one field of the extraction page changed, "确定": the change is saved,
// whatever printers the machine has.
TEST_F(MachineSettings, TheAllSettingsDialogIsConfirmedWithTheMachinesPrinters)
{
    bool noPrinter = false;
    QD_PRINTER_MACHINE(noPrinter);
    CBomAllSettingDlg dialog(QStringLiteral("Mechanical"));
    dialog.resize(1100, 760);
    dialog.show();
    for (int tab = 0; tab < dialog.TabCtrl()->count(); ++tab)
        settingstest::ClickTab(dialog, tab);
    // Without a printer the stored paper stays (the settings' own: 297 x 420 mm).
    CPltSetDlg& print = *dialog.PrintPage();
    EXPECT_EQ(settingstest::Get<QComboBox>(print, CPltSetDlg::IDC_PRINTER)->currentText(),
              noPrinter ? QStringLiteral("<无>") : QPrinterInfo::defaultPrinterName());
    if (noPrinter) {
        EXPECT_EQ(settingstest::Get<QLineEdit>(print, CPltSetDlg::IDC_WIDTH)->text(), QStringLiteral("297.0"));
    }
    settingstest::Get<QCheckBox>(print, CPltSetDlg::IDC_PLT_OUTPUT)->setChecked(true);

    settingstest::ClickTab(dialog, 1);
    CTableSetDlg* table = dialog.ExtractionPage()->TabCtrl()->TablePage(0);
    ASSERT_TRUE(table);
    settingstest::Get<QLineEdit>(*table, CTableSetDlg::IDC_X_OFFSET)->setText(QStringLiteral("-2.25"));

    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
    CQuorelDelvanConfig extraction;
    ASSERT_EQ(extraction.Load(QStringLiteral("Mechanical")), 1);
    bool changed = false;
    for (const CQuorelTableConfig& saved : extraction.TableConfigs())
        changed = changed || saved.XOffset == -2.25;
    EXPECT_TRUE(changed);
    CPrintSettingConfig printSettings;
    ASSERT_EQ(printSettings.Load(QStringLiteral("Mechanical")), 1);
    EXPECT_EQ(printSettings.PrintToPltFile, 1);
    if (noPrinter) {
        EXPECT_EQ(printSettings.PaperWidth, 2970);
    }
}

class MachineOutput : public frametest::FrameTest {};

// hp2xx reads the plot file: it writes a picture of it.
bool Hp2xxReads(const QString& plot)
{
    const QString png = plot + QStringLiteral(".png");
    QProcess hp2xx;
    hp2xx.start(QStringLiteral("hp2xx"), {"-q", "-m", "png", "-d", "20", "-f", png, plot});
    if (!hp2xx.waitForFinished(60000) || hp2xx.exitCode() != 0)
        return false;
    return !QImage(png).isNull();
}

// The batch PLT command and "输出" on a project of three sheets: one plot file per sheet, each
// named in the output pane. Without a printer the print mode says so once and the files are
// written on each sheet's own paper.
TEST_F(MachineOutput, BatchPltWritesOnePlotFilePerSheet)
{
    bool noPrinter = false;
    QD_PRINTER_MACHINE(noPrinter);
    if (QStandardPaths::findExecutable(QStringLiteral("hp2xx")).isEmpty())
        GTEST_SKIP() << "hp2xx is not installed";
    Start();
    CQuorelDelvanDoc* doc = Doc();
    ASSERT_TRUE(doc);
    auto* view = dynamic_cast<CQuorelDelvanView*>(Frame().GetActivePrintView());
    ASSERT_TRUE(view);
    SyntheticProject project;
    project.drawings = 3;
    project.FillInto(doc->GetProject());
    const QString folder = platform::testing::TestHomeDir() + QStringLiteral("/plots");
    CPrintSettingConfig& print = *doc->GetProject().m_pPrintSettingConfig;
    print.PrinterName.clear();
    print.PrintToPltFile = 1;
    print.TaskToPLTOption = 0;
    print.MediaType = 0;
    print.PLTFilePathOption = 1;
    print.PLTFilePath = folder;
    print.AutoOpenPLTFilePath = 0;
    for (const auto& window : doc->GetProject().m_cDrawingWindows)
        doc->m_cSheetList.push_back(window.get());

    Action(ID_BATCH_PLT)->trigger();
    ASSERT_TRUE(view->IsInPrintMode());
    const QString noPrinterLine = QStringLiteral("没有安装打印机：PLT文件按每张图纸自己的纸张输出。");
    EXPECT_EQ(OutputLines(), noPrinter ? QStringList{noPrinterLine} : QStringList{});
    const std::size_t sheets = doc->m_cSheets.size();
    ASSERT_EQ(sheets, 3u);

    Frame().UpdateCommandStates();
    Action(ID_FILE_PRINT)->trigger();
    ASSERT_TRUE(frametest::RunUntil([view] { return !view->IsOutputRunning(); }));
    const QStringList written = OutputLines().filter(QStringLiteral("已输出PLT文件："));
    ASSERT_EQ(written.size(), static_cast<int>(sheets)) << OutputLines().join(u'\n').toStdString();
    for (const QString& line : written) {
        const QString path = line.section(QStringLiteral("已输出PLT文件："), 1);
        EXPECT_TRUE(path.startsWith(folder)) << path.toStdString();
        EXPECT_TRUE(Hp2xxReads(path)) << path.toStdString();
    }
    // Told once in the print mode, once more by "输出" (a message box), never per sheet.
    EXPECT_EQ(prompts.messages.size(), noPrinter ? 1u : 0u);
    if (noPrinter && !prompts.messages.empty()) {
        EXPECT_EQ(prompts.messages.front().text, noPrinterLine);
    }
}

} // namespace
