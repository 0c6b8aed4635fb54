// The all-settings dialog: its seven tabs and the hidden signature page, the pages loaded on their
// first activation whichever way they are reached, the shared forms list handed between the
// recognition and sheet-size pages, and one commit: every page or none, Cancel writes nothing.
#include "app/settings/CAllsetTabCtrl.h"
#include "app/settings/CBomAllSettingDlg.h"
#include "app/settings/CBomTableSetDlg.h"
#include "app/settings/CCustomTabCtrl.h"
#include "app/settings/CDrawingSetDlg.h"
#include "app/settings/CFrameListEditDlg.h"
#include "app/settings/CPDFSetDlg.h"
#include "app/settings/CPltSetDlg.h"
#include "app/settings/CScaleListEditDlg.h"
#include "app/settings/CShowDWGSetDlg.h"
#include "app/settings/CSignatureDlg.h"
#include "app/settings/FrameSizeTable.h"
#include "app/settings/tests/SettingsTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTest>

using namespace settingstest;

namespace {

// Drives the whole all-settings dialog for a named set with tab clicks, key presses and cell
// edits, then accepts or rejects it and checks what changed. Results are read back from outside
// the dialog: from the set's folder, compared as a snapshot taken before the dialog opened, and
// from the process-wide preference objects. Message boxes end up in `prompts.messages`, where a
// test counts and reads them. Pages that load on first activation have to be visited before
// `accept()`, because an unvisited one takes no part in the save.
class AllSettings : public SettingsTest {
protected:
    // A new fixture object is made for each test, so messages recorded in one test never count in
    // the next.
    ScriptedPrompts prompts;

    // Sets the margin cell through its in-place editor, as the user types it.
    static void EditMargin(CShowDWGSetDlg& page, int row, int column, const QString& text)
    {
        // A failed ASSERT in this helper returns from the helper only; the calling test carries on
        // with its own checks.
        auto* table = Control<FrameSizeTable>(page, CShowDWGSetDlg::IDC_FRAME_SIZES);
        ASSERT_TRUE(table->OpenEditor(row, column));
        auto* editor = qobject_cast<QComboBox*>(table->OpenEditorWidget());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->objectName(), "1398");
        // Setting the text only fills the open editor. The Return key sent to its inner line edit
        // is what commits, after which the editor must be gone and the cell must show the text.
        editor->setEditText(text);
        QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
        EXPECT_FALSE(table->OpenEditorWidget());
        EXPECT_EQ(table->item(row, column)->text(), text);
    }
};

TEST_F(AllSettings, SevenTabsAndAHiddenSignaturePage)
{
    CBomAllSettingDlg dialog("Civil");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("图纸信息提取及汇总表设置"));
    EXPECT_EQ(Control<QLabel>(dialog, CBomAllSettingDlg::IDC_SET_NAME)->text(), QStringLiteral("配置名称\tCivil"));
    QStringList tabs;
    for (int i = 0; i < dialog.TabCtrl()->count(); ++i)
        tabs << dialog.TabCtrl()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"图纸识别", "图信息提取", "汇总表", "图纸打印/PLT", "PDF转换", "图纸幅面", "图纸比例"}));
    EXPECT_EQ(dialog.TabCtrl()->currentWidget(), dialog.DwgPage());
    // -1 means the widget is not among the tabs: the signature page exists and knows its dialog,
    // but the tab bar does not lead to it.
    EXPECT_EQ(dialog.TabCtrl()->indexOf(dialog.SignaturePage()), -1);
    EXPECT_FALSE(dialog.SignaturePage()->isVisible());
    EXPECT_EQ(dialog.SignaturePage()->AllSettingsDialog(), &dialog);
    // The pages that load on their first activation hold nothing yet.
    EXPECT_TRUE(dialog.DwgPage()->IsLoaded());
    EXPECT_TRUE(dialog.SheetSizePage()->IsLoaded());
    EXPECT_TRUE(dialog.ScalePage()->IsLoaded());
    for (SettingsPage* page : std::initializer_list<SettingsPage*>{dialog.ExtractionPage(), dialog.SummaryPage(),
                                                                    dialog.PrintPage(), dialog.PdfPage()})
        EXPECT_FALSE(page->IsLoaded()) << page->objectName().toStdString();
    // The forms list starts with the recognition page because that is the tab shown first.
    EXPECT_EQ(dialog.FormsListOwner(), CBomAllSettingDlg::kDwgPage);

    // The braces matter: with parentheses around `QString()` this line would declare a function
    // instead of a dialog.
    CBomAllSettingDlg unnamed{QString()};
    EXPECT_TRUE(Control<QLabel>(unnamed, CBomAllSettingDlg::IDC_SET_NAME)->text().isEmpty());
}

TEST_F(AllSettings, PagesLoadWhenTheyBecomeCurrentByMouseOrKeyboard)
{
    CBomAllSettingDlg dialog("Civil");
    dialog.show();
    // Keyboard focus needs an active window; without this the `setFocus()` calls below would not
    // take effect.
    QApplication::setActiveWindow(&dialog);
    ClickTab(dialog, 1);
    EXPECT_TRUE(dialog.ExtractionPage()->IsLoaded());
    EXPECT_EQ(dialog.ExtractionPage()->TabCtrl()->TableCount(), 2);   // the built-in tables

    // The arrow keys on the tab bar.
    QTabBar* bar = dialog.TabCtrl()->tabBar();
    bar->setFocus();
    // The click left tab 1 current, so Right moves to tab 2, the summary page.
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(dialog.TabCtrl()->currentWidget(), dialog.SummaryPage());
    EXPECT_TRUE(dialog.SummaryPage()->IsLoaded());
    // Ctrl+Tab from inside a page.
    dialog.SummaryPage()->TableList()->setFocus();
    // The key goes to a list inside tab 2, yet the tab control has to react to it and move on to
    // tab 3.
    QTest::keyClick(dialog.SummaryPage()->TableList(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dialog.TabCtrl()->currentWidget(), dialog.PrintPage());
    EXPECT_TRUE(dialog.PrintPage()->IsLoaded());
    EXPECT_FALSE(dialog.PdfPage()->IsLoaded());

    // OK saves the pages that were loaded, and only those.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QDir set(SetFolder("Civil"));
    // The print page saves its candidate papers with its settings.
    for (const char* file : {"QuorelDelvanConfig.xml", "BOMs", "PrintSettingConfig.xml", "CandidatePaperList.xml",
                             "DwgSettingConfig.xml", "PredefineDrawingFormList.xml", "ProportionList.xml"})
        EXPECT_TRUE(QFileInfo::exists(set.filePath(file))) << file;
    // The PDF page was never activated, so OK must not create its file, not even with default
    // values.
    EXPECT_FALSE(QFileInfo::exists(set.filePath("PdfConvertConfig.xml")));
}

TEST_F(AllSettings, TheFormsListFollowsTheUserBetweenTheRecognitionAndSheetSizePages)
{
    CBomAllSettingDlg dialog("Civil");
    dialog.show();
    // The recognition table puts several forms in one row: column 1 of row 0 is the margin of
    // `Forms()[0]` (ISO A4), column 3 that of `Forms()[1]` (ISO A3). The sheet-size page gives
    // each form its own row, hence row 1 there.
    EditMargin(*dialog.DwgPage(), 0, 3, "15");   // ISO A3
    ClickTab(dialog, 5);
    EXPECT_EQ(dialog.FormsListOwner(), CBomAllSettingDlg::kSheetSizePage);
    EXPECT_EQ(dialog.SheetSizePage()->FormTable()->item(1, 0)->text(), "ISO A3");
    ClickTab(dialog, 0);
    EXPECT_EQ(dialog.FormsListOwner(), CBomAllSettingDlg::kDwgPage);
    // The edited margin has made the round trip through the other page, so handing the list over
    // must not fall back to the stored values.
    EXPECT_EQ(Control<FrameSizeTable>(*dialog.DwgPage(), CShowDWGSetDlg::IDC_FRAME_SIZES)->item(0, 3)->text(), "15");
    dialog.accept();
    CPredefineDrawingFormList saved;
    ASSERT_EQ(saved.Load("Civil"), 1);
    EXPECT_EQ(saved.Forms()[1].Name, "ISO A3");
    EXPECT_EQ(saved.Forms()[1].StaplingMargin, 15);
}

TEST_F(AllSettings, APageThatRefusesLeavesEveryFileAsItWas)
{
    // A forms list with one name twice: the sheet-size page refuses it.
    CPredefineDrawingFormList forms;
    forms.Initial();
    // The first form is appended again, so the name that occurs twice, and that the message must
    // quote, is ISO A4.
    forms.Forms().push_back(forms.Forms().front());
    ASSERT_EQ(forms.Save("Mechanical"), 1);
    CDwgSettingConfig dwg;
    // Stored as 0 so that ticking the box later is a real change, which would show in the file if
    // anything were written.
    dwg.ExplodeProxyEnt = 0;
    ASSERT_EQ(dwg.Save("Mechanical"), 1);
    const auto before = TreeOf(SetFolder("Mechanical"));
    const CDwgSettingConfig moduleWide = DWGUserPreference::m_cDwgSettingConfig;

    CBomAllSettingDlg dialog("Mechanical");
    dialog.show();
    // Every page is visited so that all of them take part in the commit. Going back to tab 0
    // afterwards makes the later jump to the sheet-size page attributable to the refusal.
    for (int tab = 1; tab < dialog.TabCtrl()->count(); ++tab)
        ClickTab(dialog, tab);
    ClickTab(dialog, 0);
    Control<QCheckBox>(*dialog.DwgPage(), CShowDWGSetDlg::IDC_EXPLODE_PROXIES)->setChecked(true);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages.front().text, QStringLiteral("ISO A4为已存在的幅面.请重新输入不同的名称."));
    EXPECT_EQ(dialog.TabCtrl()->currentWidget(), dialog.SheetSizePage());
    EXPECT_EQ(TreeOf(SetFolder("Mechanical")), before);
    EXPECT_EQ(DWGUserPreference::m_cDwgSettingConfig.Compare(moduleWide), 0u);

    dialog.reject();
    EXPECT_EQ(TreeOf(SetFolder("Mechanical")), before);
}

TEST_F(AllSettings, AFileThatCannotBeWrittenPutsTheOthersBack)
{
    MakeSets({"Mechanical"});
    ASSERT_TRUE(WriteAll(QDir(SetFolder("Mechanical")).filePath("DwgSettingConfig.xml"),
                         "<?xml version=\"1.0\"?>\n<DwgSettingConfig><ExplodeProxyEnt>0</ExplodeProxyEnt></DwgSettingConfig>\n"));
    // The PDF settings file's place is taken by a folder.
    ASSERT_TRUE(QDir().mkpath(QDir(SetFolder("Mechanical")).filePath("PdfConvertConfig.xml")));
    const auto before = TreeOf(SetFolder("Mechanical"));

    CBomAllSettingDlg dialog("Mechanical");
    dialog.show();
    // Tabs 1 to 4 are the pages that load on activation, the PDF page being the last. The
    // sheet-size and scale pages are loaded from the start and need no click.
    for (int tab = 1; tab <= 4; ++tab)
        ClickTab(dialog, tab);
    Control<QCheckBox>(*dialog.DwgPage(), CShowDWGSetDlg::IDC_EXPLODE_PROXIES)->setChecked(true);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages.front().text.startsWith(QStringLiteral("文件保存错误\n")));
    EXPECT_TRUE(prompts.messages.front().text.endsWith("PdfConvertConfig.xml")) << prompts.messages.front().text.toStdString();
    // The folder must match the snapshot again, so a file created before the PDF settings failed
    // has to be gone and the DWG settings may not keep the new value.
    EXPECT_EQ(TreeOf(SetFolder("Mechanical")), before);
}

TEST_F(AllSettings, TheCurrentSetAlsoChangesTheProcessWideObjects)
{
    for (const char* set : {"mechanical", "Other"}) {
        SCOPED_TRACE(set);
        // Both process-wide objects are reset in each pass. Otherwise the 1 and the 5 left by the
        // first pass would still be there when "Other" is checked.
        DWGUserPreference::m_cDwgSettingConfig = CDwgSettingConfig();
        MainUserPreference::m_cPredefineDrawingFormList.Initial();
        CBomAllSettingDlg dialog(set);
        dialog.show();
        Control<QCheckBox>(*dialog.DwgPage(), CShowDWGSetDlg::IDC_EXPLODE_PROXIES)->setChecked(true);
        EditMargin(*dialog.DwgPage(), 0, 1, "5");   // ISO A4
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        // The set's name differs from the current one's only in case: it is the current set.
        const bool current = QString(set) == "mechanical";
        // For "mechanical" the edits arrive as 1 and 5; for "Other" the objects keep their initial
        // 0 and 25, although the dialog was accepted just the same.
        EXPECT_EQ(DWGUserPreference::m_cDwgSettingConfig.ExplodeProxyEnt, current ? 1 : 0);
        EXPECT_EQ(MainUserPreference::m_cPredefineDrawingFormList.Forms()[0].StaplingMargin, current ? 5 : 25);
    }
}

} // namespace
