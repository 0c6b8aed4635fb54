// The recognition and DWG page read and written through its controls: spaces, recognition mode,
// sheet sizes and binding margins per unit, minimum frame sizes, plot styles, fonts, proxies and
// support folders; the support-folder dialog; the page as the DWG module's own dialog, which saves
// into the current set.
#include "app/settings/CBomAllSettingDlg.h"
#include "app/settings/CDWGSearchPathDlg.h"
#include "app/settings/CDWGSetDlg.h"
#include "app/settings/CShowDWGSetDlg.h"
#include "app/settings/FrameSizeTable.h"
#include "app/settings/tests/SettingsTestSupport.h"
#include "app/testing/RecordedDesktop.h"
#include "dwg/DwgModuleServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace settingstest;

namespace {

// Fixture with a program folder of its own, so the font list depends on the files made here and
// not on an installation. Tests set controls, accept the dialog and then load the set from disk to
// see what was saved.
class DwgPage : public SettingsTest {
protected:
    ScriptedPrompts prompts;

    void SetUp() override
    {
        SettingsTest::SetUp();
        // Process-wide, so it is remembered before anything below can fail. TearDown runs even
        // after a failed SetUp and then still has the right folder to put back.
        m_savedProgramFolder = DwgModuleServices::ProgramFolder();
        // The program folder with its fonts: only these exact endings count.
        const QDir fonts(QDir(program.path()).filePath("DWGFILETYPE/Fonts"));
        ASSERT_TRUE(fonts.mkpath("."));
        // "simplex.SHX" counts, but the mixed case of "romans.Shx" does not, and neither does
        // "readme.txt".
        for (const char* name : {"txt.shx", "gbcbig.shx", "simplex.SHX", "arial.ttf", "romans.Shx", "readme.txt"})
            ASSERT_TRUE(WriteAll(fonts.filePath(name), "font"));
        // A folder whose name ends like a font must not be offered as one.
        ASSERT_TRUE(fonts.mkpath("folder.shx"));
        DwgModuleServices::SetProgramFolder(program.path());
    }
    void TearDown() override
    {
        // Put back before the base class cleans up, in the reverse order of SetUp, and while the
        // temporary folder still exists.
        DwgModuleServices::SetProgramFolder(m_savedProgramFolder);
        SettingsTest::TearDown();
    }

    static FrameSizeTable* Sizes(CShowDWGSetDlg& page) { return Get<FrameSizeTable>(page, CShowDWGSetDlg::IDC_FRAME_SIZES); }
        // Checks and radio buttons are hit on their box, not in the empty width a layout gave them.
    static void ClickBox(QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    // The list's cells, row by row.
    static QStringList Cells(CShowDWGSetDlg& page)
    {
        // Each row holds two pairs of sheet name and margin. A cell without an item adds an empty
        // text, so the position in the list still tells row and column.
        QStringList cells;
        FrameSizeTable* table = Sizes(page);
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < 4; ++column)
                cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
        return cells;
    }
    static void EditMargin(CShowDWGSetDlg& page, int row, int column, const QString& text)
    {
        FrameSizeTable* table = Sizes(page);
        const QPoint cell = table->visualItemRect(table->item(row, column)).center();
        // A plain click on the cell comes first, as with a user's mouse, and the double click then
        // opens the editor.
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
        // The editor exists only while the cell is being edited, so it has to be fetched after the
        // double click.
        auto* editor = qobject_cast<QComboBox*>(table->OpenEditorWidget());
        ASSERT_TRUE(editor);
        editor->setEditText(text);
        // Return ends the editing and hands the text to the cell.
        QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    }

    // Lives as long as the fixture object, so the files are still there when TearDown switches the
    // program folder back.
    QTemporaryDir program;

private:
    QString m_savedProgramFolder;
};

TEST_F(DwgPage, ShowsTheSetsSettingsAndSavesWhatTheControlsHold)
{
    QTemporaryDir styles;
    const QString kept = QDir(styles.path()).filePath("mono.ctb");
    ASSERT_TRUE(WriteAll(kept, "ctb"));
    CDwgSettingConfig stored;
    stored.SpaceToPrint = 0;              // neither space: model space is shown and saved
    stored.CharacterizeMode = 2;
    stored.UsingCurPageSetting = 0;
    stored.UsePlotStyle = 1;
    stored.PlotStyleName = kept;
    stored.UsePlotStyleForPDF = 1;
    // No such file is made. The page must keep the name but cannot offer the table for
    // modification.
    stored.PlotStyleNameForPDF = QDir(styles.path()).filePath("deleted.ctb");
    stored.UseDefaultFont = 1;
    // Stored without an ending on purpose: the page has to find "gbcbig.shx" for it.
    stored.DefaultFont = "gbcbig";
    stored.ExplodeProxyEnt = 1;
    // The second and fourth places are used and the others left alone, to see whether the gaps
    // survive a save.
    stored.SupportFilePath2 = "/srv/support";
    stored.SupportFilePath4 = "/srv/more";
    ASSERT_EQ(stored.Save("Mechanical"), 1);

    CBomAllSettingDlg dialog("Mechanical");
    dialog.show();
    CShowDWGSetDlg& page = *dialog.DwgPage();
    EXPECT_TRUE(Get<QCheckBox>(page, CShowDWGSetDlg::IDC_PRINT_MODEL)->isChecked());
    EXPECT_FALSE(Get<QCheckBox>(page, CShowDWGSetDlg::IDC_PRINT_PAPER)->isChecked());
    // This choice comes from the stored mode 2; frame recognition is mode 1, as the saved value
    // shows at the end.
    EXPECT_TRUE(Get<QRadioButton>(page, CShowDWGSetDlg::IDC_USE_PAGE_SETUPS)->isChecked());
    // Page setups: the sheet sizes, units and minimum size rest; the page-setup choice is open.
    for (int id : {CShowDWGSetDlg::IDC_METRIC, CShowDWGSetDlg::IDC_INCH, CShowDWGSetDlg::IDC_FRAME_SIZES,
                   CShowDWGSetDlg::IDC_MIN_SIZE, CShowDWGSetDlg::IDC_MIN_SIZE_LABEL, CShowDWGSetDlg::IDC_UNITS_LABEL})
        EXPECT_FALSE(Get<QWidget>(page, id)->isEnabled()) << id;
    EXPECT_TRUE(Get<QRadioButton>(page, CShowDWGSetDlg::IDC_ALL_PAGE_SETUPS)->isEnabled());
    EXPECT_TRUE(Get<QRadioButton>(page, CShowDWGSetDlg::IDC_ALL_PAGE_SETUPS)->isChecked());
    EXPECT_EQ(Get<QLineEdit>(page, CShowDWGSetDlg::IDC_PLOT_STYLE)->text(), kept);
    EXPECT_TRUE(Get<QPushButton>(page, CShowDWGSetDlg::IDC_EDIT_PLOT_STYLE)->isEnabled());
    // The PDF table's file is gone: nothing to modify.
    EXPECT_TRUE(Get<QPushButton>(page, CShowDWGSetDlg::IDC_CHOOSE_PDF_PLOT_STYLE)->isEnabled());
    EXPECT_FALSE(Get<QPushButton>(page, CShowDWGSetDlg::IDC_EDIT_PDF_PLOT_STYLE)->isEnabled());
    auto* fonts = Get<QComboBox>(page, CShowDWGSetDlg::IDC_FONTS);
    QStringList fontNames;
    for (int i = 0; i < fonts->count(); ++i)
        fontNames << fonts->itemText(i);
    // Sorted by name and with the endings as they are on disk. The mixed-case font, the text file
    // and the folder are missing.
    EXPECT_EQ(fontNames, (QStringList{"arial.ttf", "gbcbig.shx", "simplex.SHX", "txt.shx"}));
    EXPECT_EQ(fonts->currentText(), "gbcbig.shx");
    EXPECT_TRUE(fonts->isEnabled());
    EXPECT_TRUE(Get<QCheckBox>(page, CShowDWGSetDlg::IDC_EXPLODE_PROXIES)->isChecked());
    auto* folders = Get<QComboBox>(page, CShowDWGSetDlg::IDC_SUPPORT_FOLDERS);
    // The list leaves out the unused places, so two folders show although they are stored as the
    // second and the fourth.
    ASSERT_EQ(folders->count(), 2);
    EXPECT_EQ(folders->currentText(), "/srv/support");

    // The modify button hands the table to the desktop; a desktop that opens nothing is said.
    RecordedDesktop desktop;
    QTest::mouseClick(Get<QPushButton>(page, CShowDWGSetDlg::IDC_EDIT_PLOT_STYLE), Qt::LeftButton);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.front(), kept);
    EXPECT_TRUE(prompts.messages.empty());
    // From here on the recorded desktop opens nothing, which is how a machine without a program
    // for such tables behaves.
    desktop.launcher = false;
    QTest::mouseClick(Get<QPushButton>(page, CShowDWGSetDlg::IDC_EDIT_PLOT_STYLE), Qt::LeftButton);
    // Still one: the refused request was not recorded as opened, and the page reports it in a
    // message.
    EXPECT_EQ(desktop.opened.size(), 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages.front().text, QStringLiteral("没有可以修改打印样式表的程序，未能打开“%1”。").arg(kept));
    prompts.messages.clear();

    // Choosing a table for PDF output enables its modify button.
    prompts.fileAnswers.push_back({kept});
    QTest::mouseClick(Get<QPushButton>(page, CShowDWGSetDlg::IDC_CHOOSE_PDF_PLOT_STYLE), Qt::LeftButton);
    // The file dialog starts in the folder of the stored table, even though the table itself is
    // gone.
    EXPECT_EQ(prompts.fileDialogDirs.back(), styles.path());
    EXPECT_EQ(Get<QLineEdit>(page, CShowDWGSetDlg::IDC_PDF_PLOT_STYLE)->text(), kept);
    EXPECT_TRUE(Get<QPushButton>(page, CShowDWGSetDlg::IDC_EDIT_PDF_PLOT_STYLE)->isEnabled());

    // Back to recognised frames, paper space too, no default font, no proxy explosion.
    ClickBox(Get<QRadioButton>(page, CShowDWGSetDlg::IDC_RECOGNISE_FRAMES));
    EXPECT_TRUE(Sizes(page)->isEnabled());
    // The two groups exclude each other: with frames recognised, the sheet sizes open up and the
    // page-setup choices rest.
    EXPECT_FALSE(Get<QRadioButton>(page, CShowDWGSetDlg::IDC_CURRENT_PAGE_SETUP)->isEnabled());
    ClickBox(Get<QCheckBox>(page, CShowDWGSetDlg::IDC_PRINT_PAPER));
    ClickBox(Get<QCheckBox>(page, CShowDWGSetDlg::IDC_USE_DEFAULT_FONT));
    // The list is only disabled and keeps its text, which is why the font name is still saved
    // below.
    EXPECT_FALSE(fonts->isEnabled());
    ClickBox(Get<QCheckBox>(page, CShowDWGSetDlg::IDC_EXPLODE_PROXIES));
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);

    CDwgSettingConfig saved;
    ASSERT_EQ(saved.Load("Mechanical"), 1);
    // Model and paper space together give 3. The stored 0 was shown as model space, and the click
    // added paper space.
    EXPECT_EQ(saved.SpaceToPrint, 3);
    EXPECT_EQ(saved.CharacterizeMode, 1);
    EXPECT_EQ(saved.UsingCurPageSetting, 0);
    EXPECT_EQ(saved.PlotStyleNameForPDF, kept);
    EXPECT_EQ(saved.UseDefaultFont, 0);
    // The font is saved under its full file name, although the set held it without an ending and
    // the default font is now off.
    EXPECT_EQ(saved.DefaultFont, "gbcbig.shx");
    EXPECT_EQ(saved.ExplodeProxyEnt, 0);
    // The folders change only through their dialog.
    EXPECT_EQ(saved.SupportFilePath2, "/srv/support");
    EXPECT_EQ(saved.SupportFilePath4, "/srv/more");
}

TEST_F(DwgPage, MarginsAndMinimumSizesPerUnit)
{
    CBomAllSettingDlg dialog("Mechanical");
    dialog.show();
    CShowDWGSetDlg& page = *dialog.DwgPage();
    EXPECT_EQ(page.UnitsShown(), CShowDWGSetDlg::kMetric);
    // Three rows, read from left to right: A4 and A3, then A2 and A1, then A0 and the entry for
    // unknown sizes. The margin of A3 is thus row 0, column 3.
    EXPECT_EQ(Cells(page), (QStringList{"ISO A4", "25", "ISO A3", "25", "ISO A2", "25", "ISO A1", "25", "ISO A0", "25",
                                        "未知幅面", "25"}));
    EXPECT_EQ(Sizes(page)->horizontalHeaderItem(1)->text(), QStringLiteral("装订边宽度(mm)"));
    auto* minSize = Get<QComboBox>(page, CShowDWGSetDlg::IDC_MIN_SIZE);
    EXPECT_EQ(minSize->currentText(), "50");
    // Only margin cells beside a sheet name open the editor.
    EXPECT_FALSE(Sizes(page)->OpenEditor(0, 0));
    // The table has rows 0 to 2, so this asks for a row that does not exist and must be turned
    // down.
    EXPECT_FALSE(Sizes(page)->OpenEditor(3, 1));

    EditMargin(page, 0, 3, "15");          // ISO A3, in millimetres
    EditMargin(page, 2, 3, "20");          // unknown sheet sizes, metric
    // Typed but not confirmed with Return. The page has to take the text over by itself when the
    // unit changes.
    minSize->setEditText("29.6");

    ClickBox(Get<QRadioButton>(page, CShowDWGSetDlg::IDC_INCH));
    EXPECT_EQ(Cells(page), (QStringList{"ANSI A", "0.38", "ANSI B", "0.62", "ANSI C", "0.75", "ANSI D", "1", "ANSI E", "1",
                                        "未知幅面", "0.62"}));
    EXPECT_EQ(Sizes(page)->horizontalHeaderItem(3)->text(), QStringLiteral("装订边宽度(inch)"));
    // The smallest frame size is kept separately for each unit: 2 is the inch value, not the typed
    // 29.6 converted.
    EXPECT_EQ(minSize->currentText(), "2");
    EditMargin(page, 0, 3, "0.5");          // ANSI B, in inches
    EditMargin(page, 2, 3, "0.75");         // unknown sheet sizes: typed in inches, kept in millimetres
    minSize->setEditText("1");

    ClickBox(Get<QRadioButton>(page, CShowDWGSetDlg::IDC_METRIC));
    // Going to inches and back loses nothing that was typed, and the inch values do not show up
    // here.
    EXPECT_EQ(Cells(page), (QStringList{"ISO A4", "25", "ISO A3", "15", "ISO A2", "25", "ISO A1", "25", "ISO A0", "25",
                                        "未知幅面", "20"}));
    EXPECT_EQ(minSize->currentText(), "29.6");
    dialog.accept();

    CDwgSettingConfig saved;
    ASSERT_EQ(saved.Load("Mechanical"), 1);
    EXPECT_EQ(saved.IsoGutterMargin, "20");
    // The typed 0.75 inch times 25.4 gives 19.05 mm.
    EXPECT_EQ(saved.AnsiGutterMargin, "19.05");
    EXPECT_EQ(saved.IsoFrameSideLimite, "29.6");
    // Unlike the margin for unknown sizes, this one is saved in inches just as it was typed.
    EXPECT_EQ(saved.AnsiFrameSideLimite, "1");
    CPredefineDrawingFormList forms;
    ASSERT_EQ(forms.Load("Mechanical"), 1);
    // The list holds the five ISO sheets from A4 to A0 at 0 to 4 and the ANSI sheets from A at 5
    // on, so A3 is 1 and ANSI B is 6.
    EXPECT_EQ(forms.Forms()[1].StaplingMargin, 15);    // ISO A3
    EXPECT_EQ(forms.Forms()[6].StaplingMargin, 0.5);   // ANSI B
}

TEST_F(DwgPage, TheSupportFolderDialogKeepsFiveFoldersAndCancelKeepsThemAll)
{
    CDwgSettingConfig settings;
    settings.SupportFilePath1 = "/a";
    settings.SupportFilePath3 = "/b";
    {
        CDWGSearchPathDlg dialog(&settings);
        dialog.show();
        QListWidget* list = dialog.Folders();
        EXPECT_EQ(list->count(), 2);
        // Six different folders end up in the list. Adding does not stop at five; the cut comes
        // only when the dialog is accepted.
        for (const char* folder : {"/c", "/d", "/a", "/e", "/f"}) {
            prompts.directoryAnswers.push_back(folder);
            QTest::mouseClick(Control<QPushButton>(dialog, CDWGSearchPathDlg::IDC_ADD), Qt::LeftButton);
        }
        EXPECT_EQ(list->count(), 6);    // "/a" was listed already
        // The last one up by one, then the first one down by one.
        list->clearSelection();
        // Moving the last entry up turns a, b, c, d, e, f into a, b, c, d, f, e.
        list->item(5)->setSelected(true);
        QTest::mouseClick(Control<QPushButton>(dialog, CDWGSearchPathDlg::IDC_UP), Qt::LeftButton);
        // The moved entry is still selected. It has to be cleared, or the next move would act on
        // it as well.
        list->clearSelection();
        list->item(0)->setSelected(true);
        // The first entry has nowhere to go up to, so the button rests.
        EXPECT_FALSE(Control<QPushButton>(dialog, CDWGSearchPathDlg::IDC_UP)->isEnabled());
        QTest::mouseClick(Control<QPushButton>(dialog, CDWGSearchPathDlg::IDC_DOWN), Qt::LeftButton);
        dialog.accept();
    }
    // After the second move the order is b, a, c, d, f, e. The first five fill the places from 1
    // on without gaps, and "/e" in sixth place is dropped.
    EXPECT_EQ((QStringList{settings.SupportFilePath1, settings.SupportFilePath2, settings.SupportFilePath3,
                           settings.SupportFilePath4, settings.SupportFilePath5}),
              (QStringList{"/b", "/a", "/c", "/d", "/f"}));

    const CDwgSettingConfig before = settings;
    CDWGSearchPathDlg dialog(&settings);
    dialog.Folders()->item(0)->setSelected(true);
    QTest::mouseClick(Control<QPushButton>(dialog, CDWGSearchPathDlg::IDC_DELETE), Qt::LeftButton);
    EXPECT_EQ(dialog.Folders()->count(), 4);
    dialog.reject();
    // Deleting took the entry out of the dialog's own list only. The settings are written on
    // accept, so after a cancel all five are still there.
    EXPECT_EQ(settings.Compare(before), 0u);
}

TEST_F(DwgPage, TheModulesOwnDialogSavesIntoTheCurrentSet)
{
    // Registers the dialog with the DWG module, so that ChangeSetting below opens it without
    // knowing its type.
    CDWGSetDlg::Install();
    // Both objects are process-wide, and the checks below need a known start: proxies not exploded
    // and the initial margins.
    DWGUserPreference::m_cDwgSettingConfig = CDwgSettingConfig();
    MainUserPreference::m_cPredefineDrawingFormList.Initial();
    prompts.dialogAnswers.push_back([](QDialog& dialog) {
        auto& settings = dynamic_cast<CDWGSetDlg&>(dialog);
        EXPECT_EQ(settings.Page()->EditedSet(), "Mechanical");
        Control<QCheckBox>(*settings.Page(), CShowDWGSetDlg::IDC_EXPLODE_PROXIES)->setChecked(true);
        FrameSizeTable* table = Control<FrameSizeTable>(*settings.Page(), CShowDWGSetDlg::IDC_FRAME_SIZES);
        table->OpenEditor(0, 1);
        // The editor is left open on purpose. Accepting the dialog has to take over the unfinished
        // 5 as the margin of the first sheet.
        qobject_cast<QComboBox*>(table->OpenEditorWidget())->setEditText("5");
        settings.accept();
        return settings.result();
    });
    EXPECT_EQ(DWGUserPreference::ChangeSetting(), 1);
    // Takes the registration back, so that no later test opens this dialog through the module.
    DWGUserPreference::SetSettingsDialog(nullptr);
    // OK changes the objects in use as well as the files of the current set, so the new values
    // count without loading the set again.
    EXPECT_EQ(DWGUserPreference::m_cDwgSettingConfig.ExplodeProxyEnt, 1);
    EXPECT_EQ(MainUserPreference::m_cPredefineDrawingFormList.Forms()[0].StaplingMargin, 5);
    CDwgSettingConfig saved;
    ASSERT_EQ(saved.Load("Mechanical"), 1);
    EXPECT_EQ(saved.ExplodeProxyEnt, 1);
    EXPECT_TRUE(QFileInfo(QDir(SetFolder("Mechanical")).filePath("PredefineDrawingFormList.xml")).isFile());
    // Nothing lies loose in the configuration folder.
    EXPECT_EQ(QDir(Root()).entryList(QDir::Files), QStringList());

    // Cancel changes nothing.
    CDwgSettingConfig settings;
    // Works on a local object this time. After reject its value must still be the 0 it started
    // with, although the box was checked.
    CDWGSetDlg dialog(settings);
    Control<QCheckBox>(*dialog.Page(), CShowDWGSetDlg::IDC_EXPLODE_PROXIES)->setChecked(true);
    dialog.reject();
    EXPECT_EQ(settings.ExplodeProxyEnt, 0);
}

} // namespace
