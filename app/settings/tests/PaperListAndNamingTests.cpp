// The printer paper list (in-place editors, add, move, delete, reset, the additional-margin
// dialog, the checks and margin measuring of OK, Cancel) and the output file naming dialog in PLT
// and PDF mode, driven through their controls against the fake printers.
#include "app/settings/CAddMarginDlg.h"
#include "app/settings/CPltOutputSetingsDlg.h"
#include "app/settings/CSetPageSizeDlg.h"
#include "app/settings/tests/PrintSettingsTestSupport.h"
#include "app/testing/PrivateCups.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"
#include "office/output/OutputFileNaming.h"
#include "platform/testing/TestSupport.h"

#include <QApplication>
#include <QDateTime>
#include <QMap>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

using namespace settingstest;

namespace {

// Fixture with two papers and a dialog that works on them through a pointer. Sizes are in tenths
// of a millimetre, so 2100 by 2970 is shown as 210 by 297. A test may change papers before calling
// Open, and sees the dialog's edits there after an accepted OK; until then they are read through
// EditedList.
class PaperList : public PrintSettingsTest {
protected:
    // Declared before the dialog so that it is destroyed after it: the dialog is given the address
    // of this list.
    CCandidatePaperList papers;
    std::unique_ptr<CSetPageSizeDlg> dialog;

    void SetUp() override
    {
        // The override replaces the base's SetUp, so the base part has to be called explicitly,
        // before this fixture adds its own data.
        PrintSettingsTest::SetUp();
        CCandidatePaper a4;
        a4.Printer = "Plotter A";
        a4.Name = "A4";
        // The id is the key under which a fake printer keeps a paper's margins; the margin test
        // fills paperMargins[9] for this paper.
        a4.SizeId = 9;
        a4.Width = 2100;
        a4.Length = 2970;
        // Starts as a copy, so any field not set below has the same value as in the A4 entry.
        CCandidatePaper custom = a4;
        custom.Printer = "Plotter B";
        custom.Name = QStringLiteral("最大自定义纸张");
        custom.SizeId = 256;
        custom.Width = 3000;
        custom.Length = 8000;
        // Shown as the unchecked box in column 0. OK does not apply its width check to such a
        // paper, but still measures its margins.
        custom.Available = 0;
        papers.Papers() = {a4, custom};
    }
    // The list is handed over before the window is shown, and pending events are processed so that
    // the table is laid out. Cell positions taken earlier could be wrong, and the simulated clicks
    // would miss.
    CSetPageSizeDlg& Open()
    {
        dialog = std::make_unique<CSetPageSizeDlg>();
        dialog->SetPaperList(&papers);
        dialog->show();
        QApplication::processEvents();
        return *dialog;
    }
    QTableWidget* Table() const { return dialog->List(); }
    QPushButton* Button(int id) const { return Control<QPushButton>(*dialog, id); }
    // The item must exist, as its pointer is not checked. The point is in viewport coordinates,
    // which is why Click sends the mouse event to the viewport and not to the table.
    QPoint Cell(int row, int column) const { return Table()->visualItemRect(Table()->item(row, column)).center(); }
    void Click(int row, int column) const
    {
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, {}, Cell(row, column));
    }
    // Reads printer, paper name, width and length. Column 0 holds only the check box and column 5
    // the margins button text, so both are left out.
    QStringList Row(int row) const
    {
        QStringList cells;
        for (int column = 1; column <= 4; ++column)
            cells << Table()->item(row, column)->text();
        return cells;
    }
    // The order is Up, Down, Delete; the expected triples in the tests depend on it.
    std::vector<bool> Buttons() const
    {
        return {Button(CSetPageSizeDlg::IDC_UP)->isEnabled(), Button(CSetPageSizeDlg::IDC_DOWN)->isEnabled(),
                Button(CSetPageSizeDlg::IDC_DELETE)->isEnabled()};
    }
};

TEST_F(PaperList, RowsShowThePapersAndOpenTheirEditorsOnASecondClick)
{
    Open();
    ASSERT_EQ(Table()->rowCount(), 2);
    EXPECT_EQ(Row(0), (QStringList{"Plotter A", "A4", "210", "297"}));
    EXPECT_EQ(Table()->item(1, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Table()->item(1, 5)->text(), "...");
    // Nothing is selected yet, so there is no row to move or delete.
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(dialog->DefaultPrinter(), "Plotter A");

    // The first click on another row only selects it.
    Click(1, 1);
    EXPECT_EQ(dialog->OpenEditor(), nullptr);
    // Row 1 is the last of two: it can go up or be deleted, but not down.
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, true}));
    // The second opens the printer box; choosing a printer gives the row its default paper.
    Click(1, 1);
    auto* printerBox = Control<QComboBox>(*dialog, CSetPageSizeDlg::IDC_PRINTER_BOX);
    ASSERT_EQ(dialog->OpenEditor(), printerBox);
    EXPECT_EQ(printerBox->currentText(), "Plotter B");
    printerBox->setCurrentIndex(printerBox->findText("Roll"));
    // Qt emits activated only for a choice made by the user. Setting the index from code changes
    // the box but would not make the dialog take the printer over, so the signal is sent by hand.
    emit printerBox->activated(printerBox->currentIndex());
    EXPECT_EQ(dialog->OpenEditor(), nullptr);
    // The whole paper changes with the printer: name, width and length all come from the new
    // printer, and nothing of the 3000 by 8000 entry is left.
    EXPECT_EQ(Row(1), (QStringList{"Roll", "Roll 914", "914", "1200"}));

    // A printer's paper never opens the size edit.
    Click(1, 3);
    // Row 1 is still selected, so this click counts as a second one. That no editor opens is due
    // to the kind of paper, not to the selection.
    EXPECT_EQ(dialog->OpenEditor(), nullptr);
    // The paper box: the printer's papers and its largest user-defined paper, whose width is
    // the smaller side even where the roll's largest extent is wider than long.
    Click(1, 2);
    auto* paperBox = Control<QComboBox>(*dialog, CSetPageSizeDlg::IDC_PAPER_BOX);
    ASSERT_EQ(dialog->OpenEditor(), paperBox);
    ASSERT_EQ(paperBox->count(), 2);
    paperBox->setCurrentIndex(1);
    emit paperBox->activated(1);
    EXPECT_EQ(Row(1), (QStringList{"Roll", "最大自定义纸张", "1200", "1500"}));

    // Now the size edit opens; Enter commits it and keeps the dialog open.
    Click(1, 3);
    auto* size = Control<QLineEdit>(*dialog, CSetPageSizeDlg::IDC_SIZE_EDIT);
    ASSERT_EQ(dialog->OpenEditor(), size);
    // The old value is selected when the edit opens, so that typing replaces it.
    EXPECT_EQ(size->selectedText(), "1200");
    size->setText("1000.5");
    // In a QDialog an unhandled Return can press the default button. The visibility check below
    // makes sure that the key ends with the editor and does not also close the dialog.
    QTest::keyClick(size, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->OpenEditor(), nullptr);
    EXPECT_EQ(Table()->item(1, 3)->text(), "1000");
    // The list keeps tenths: 1000.5 mm is stored as 10005, while the cell shows only the whole
    // millimetres, 1000.
    EXPECT_EQ(dialog->EditedList().Papers()[1].Width, 10005);

    // A size of no positive number is refused; the cell keeps its value.
    for (const char* text : {"0", "abc"}) {
        // Emptied in each round so that the count of one below covers this text alone.
        prompts.messages.clear();
        Click(1, 4);
        ASSERT_EQ(dialog->OpenEditor(), size);
        size->setText(text);
        QTest::keyClick(size, Qt::Key_Return);
        ASSERT_EQ(prompts.messages.size(), 1u) << text;
        EXPECT_EQ(prompts.messages[0].text, "纸张的长度不能为零，请重新输入！");
        // Still the 1500 mm taken from the roll's largest paper, in tenths.
        EXPECT_EQ(dialog->EditedList().Papers()[1].Length, 15000);
    }

    // Nothing reaches the caller before OK.
    EXPECT_EQ(papers.Papers()[1].Printer, "Plotter B");
}

TEST_F(PaperList, AddMoveDeleteAndResetFollowTheSelection)
{
    Open();
    // A new row goes to the end, checked, with the default printer and that printer's default
    // paper, whatever the other rows hold.
    dialog->OnAdd();
    ASSERT_EQ(Table()->rowCount(), 3);
    EXPECT_EQ(Row(2), (QStringList{"Plotter A", "A4", "210", "297"}));
    EXPECT_EQ(Table()->item(2, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog->EditedList().Papers()[2].MediaType, 0);

    // Up on the first row and Down on the last do nothing.
    Table()->selectRow(0);
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, true}));
    // Called directly because click() on a disabled button does nothing; this way the handler's
    // own guard for the first row is tested. OnDown is called the same way for the last row.
    dialog->OnUp();
    EXPECT_EQ(Row(0)[0], "Plotter A");
    Table()->selectRow(1);
    Button(CSetPageSizeDlg::IDC_UP)->click();
    EXPECT_EQ(Row(0)[0], "Plotter B");
    EXPECT_EQ(Table()->item(0, 0)->checkState(), Qt::Unchecked);   // the check moves with its row
    EXPECT_EQ(dialog->EditedList().Papers()[0].Printer, "Plotter B");
    // The selection has moved to row 0 together with the paper. Had it stayed on row 1, Up would
    // still be enabled.
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, true}));
    // Two steps take Plotter B from row 0 to row 2. The second one moves the same paper only
    // because the selection follows it after the first.
    Button(CSetPageSizeDlg::IDC_DOWN)->click();
    Button(CSetPageSizeDlg::IDC_DOWN)->click();
    EXPECT_EQ(Row(2)[0], "Plotter B");
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, true}));
    dialog->OnDown();
    EXPECT_EQ(Row(2)[0], "Plotter B");

    // Delete the last row: the new last row is selected.
    Button(CSetPageSizeDlg::IDC_DELETE)->click();
    ASSERT_EQ(Table()->rowCount(), 2);
    // The order was A, A, B; deleting B leaves two rows. Up enabled and Down disabled shows that
    // row 1 is now the selected one.
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, true}));
    Table()->selectRow(0);
    Button(CSetPageSizeDlg::IDC_DELETE)->click();
    ASSERT_EQ(Table()->rowCount(), 1);
    // The only row: neither up nor down.
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, true}));

    // Reset asks; No leaves everything, Yes empties the list.
    prompts.buttonAnswers = {QMessageBox::No, QMessageBox::Yes};
    Button(CSetPageSizeDlg::IDC_RESET)->click();
    EXPECT_EQ(Table()->rowCount(), 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "此操作将恢复默认打印机设置,自定义的设置将被移除.确认恢复吗?");
    Button(CSetPageSizeDlg::IDC_RESET)->click();
    EXPECT_EQ(Table()->rowCount(), 0);
    EXPECT_TRUE(dialog->EditedList().Papers().empty());
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false}));

    // Cancel after all that leaves the caller's list exactly as it was.
    const CCandidatePaperList before = papers;
    // Closes the dialog while its own list is empty and the caller's still holds papers, so a
    // write on Cancel would show up in the comparison.
    dialog->reject();
    EXPECT_EQ(papers.Compare(before), 0u);
}

TEST_F(PaperList, OkChecksTheChosenPapersAndMeasuresTheirMargins)
{
    // QMarginsF takes left, top, right, bottom, so this is 8 mm at the top and 16 mm at the
    // bottom. The key 9 is the SizeId of the fixture's A4 paper.
    printers.AddPrinter("Plotter A").paperMargins[9] = QMarginsF(4, 8, 4, 16);
    Open();
    // A chosen paper wider than long is refused, its row selected.
    Table()->item(1, 0)->setCheckState(Qt::Checked);
    // Opens the editor for the cell directly, without the two clicks a user needs.
    dialog->EditCell(1, 3);
    auto* size = Control<QLineEdit>(*dialog, CSetPageSizeDlg::IDC_SIZE_EDIT);
    // 900 mm becomes 9000, more than the paper's length of 8000, which is what OK has to refuse.
    size->setText("900");
    QTest::keyClick(size, Qt::Key_Return);
    dialog->accept();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "纸张的宽度大于长度，请重新输入！");
    EXPECT_TRUE(Table()->item(1, 0)->isSelected());
    // The refusal comes before anything is written back: the caller still has the old width
    // although the dialog's row already holds 9000.
    EXPECT_EQ(papers.Papers()[1].Width, 3000);

    // Not chosen, it passes; every paper's margins are measured.
    Table()->item(1, 0)->setCheckState(Qt::Unchecked);
    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    using P = CCandidatePaper;
    // The width above the length is stored all the same, because only checked rows have to pass
    // that test.
    EXPECT_EQ(papers.Papers()[1].Width, 9000);
    EXPECT_EQ(papers.Papers()[1].Available, 0);
    // Top 8 and bottom 16 mm, each with an eighth of their sum added.
    EXPECT_NEAR(papers.Papers()[0].Margins[P::Top][P::Portrait], 8 + 3, 0.05);
    EXPECT_NEAR(papers.Papers()[0].Margins[P::Bottom][P::Portrait], 16 + 3, 0.05);
    // The same rule across the width: 5 mm on each side sum to 10, so the left margin becomes
    // 6.25.
    EXPECT_NEAR(papers.Papers()[1].Margins[P::Left][P::Portrait], 5 + 10 / 8.0, 0.05);
}

TEST_F(PaperList, AdditionalMarginsAreEditedBesideThePrintersOwn)
{
    // Set before Open so that the dialog is given it with the list. The bottom margin is not
    // touched; the 10.00 in the label below is the value the paper already had.
    papers.Papers()[0].Margins[CCandidatePaper::Top][CCandidatePaper::Portrait] = 6.25;
    Open();
    int shown = 0;
    QString label;
    const auto answer = [&](const char* top) {
        // The text pointer is captured by value because this function runs after answer has
        // returned, when a reference to its parameter would dangle. The counter and the label
        // belong to the test and outlive the call, so references to them are fine.
        return [&, top](QDialog& d) {
            ++shown;
            auto* edit = Control<QLineEdit>(d, CAddMarginDlg::IDC_TOP);
            label = Control<QLabel>(d, CAddMarginDlg::IDC_PRINTER_MARGINS)->text();
            if (shown == 2) {
                EXPECT_EQ(edit->text(), "2.50");
            }
            edit->setText(top);
            d.accept();
            return d.result();
        };
    };
    // The answers are taken in order, one for each opening of the margins dialog: first 2.5, then
    // 1x.
    prompts.dialogAnswers.push_back(answer("2.5"));
    prompts.dialogAnswers.push_back(answer("1x"));
    dialog->EditCell(0, CSetPageSizeDlg::kMargins);
    EXPECT_TRUE(label.startsWith(QStringLiteral("竖放时页边距\t\t上:6.25 mm\t\t下:10.00 mm")));
    EXPECT_EQ(dialog->EditedList().Papers()[0].AdditionalMargins[CCandidatePaper::Top], 2.5);
    // The next opening shows 2.50; a text with a leading number reads as that number.
    dialog->EditCell(0, CSetPageSizeDlg::kMargins);
    // Proves that both answers really ran; otherwise the check on the text inside the second one
    // could be passed over unnoticed.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(dialog->EditedList().Papers()[0].AdditionalMargins[CCandidatePaper::Top], 1.0);
}

TEST_F(PaperList, TheCupsQueuesPapersAreOfferedAndMeasured)
{
    QD_REQUIRE_CUPS();
    PrinterSystem::Install(nullptr);   // the machine's printers, through Qt
    const QString queue = PrivateCups::QueueName();
    // Drops the fixture's papers, whose printers are fakes, so that the added row is the only one.
    papers.Papers().clear();
    Open();
    // The queue is the user's default printer; its default paper is A4.
    EXPECT_EQ(dialog->DefaultPrinter(), queue);
    dialog->OnAdd();
    ASSERT_EQ(Table()->rowCount(), 1);
    EXPECT_EQ(Row(0), (QStringList{queue, "A4", "210", "297"}));

    dialog->EditCell(0, CSetPageSizeDlg::kName);
    auto* paperBox = Control<QComboBox>(*dialog, CSetPageSizeDlg::IDC_PAPER_BOX);
    ASSERT_EQ(dialog->OpenEditor(), paperBox);
    QStringList offered;
    for (int i = 0; i < paperBox->count(); ++i)
        offered << paperBox->itemText(i);
    // Five entries, so the user-defined paper, which comes last, has index 4 as used below.
    EXPECT_EQ(offered.size(), 5);
    EXPECT_EQ(offered.last(), "最大自定义纸张");
    // The queue takes user-defined papers up to 914 x 2000 mm.
    paperBox->setCurrentIndex(4);
    emit paperBox->activated(4);
    // The extent is in tenths of a millimetre and may be off by one from rounding. The expected
    // length is therefore calculated from it with the same whole division: 19999 would show as
    // 1999, not 2000.
    const QSize largest = PrinterSystem::Current().Describe(queue)->maxExtent;
    EXPECT_NEAR(largest.height(), 20000, 1);
    EXPECT_EQ(Row(0), (QStringList{queue, "最大自定义纸张", "914", QString::number(largest.height() / 10)}));

    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(papers.Papers().size(), 1u);
    // 5 mm at the top and 10 mm at the bottom, each with an eighth of their sum added.
    using P = CCandidatePaper;
    // The margins sum to 15 mm and an eighth is 1.875, so 6.875 is expected at the top and 11.875
    // at the bottom.
    EXPECT_NEAR(papers.Papers()[0].Margins[P::Top][P::Portrait], 5 + 15 / 8.0, 0.05);
    EXPECT_NEAR(papers.Papers()[0].Margins[P::Bottom][P::Portrait], 10 + 15 / 8.0, 0.05);
    EXPECT_EQ(papers.Papers()[0].CanBeLandscape, 1);
}

// Adds nothing to the base, but gives the naming tests a suite of their own: GoogleTest requires
// all tests of one suite to share one fixture class.
class Naming : public PrintSettingsTest {
protected:
};

TEST_F(Naming, EmptySettingsShowTheDefaultsAndOkStoresThem)
{
    const QString documents = QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    for (int mode : {CPltOutputSetingsDlg::kPlt, CPltOutputSetingsDlg::kPdf}) {
        SCOPED_TRACE(mode);
        // The names are emptied so that the defaults seen below must come from the dialog and not
        // from the configuration's constructor.
        CPrintSettingConfig plt;
        plt.SubDirectoryName.clear();
        plt.PLTFilePath.clear();
        plt.PLTFilePathOption = 0;
        plt.UseSubDirectory = 1;
        CPdfConvertConfig pdf;
        CPltOutputSetingsDlg d;
        // The setter that is called decides the mode; there is no separate switch for it. The
        // dialog writes to this same object on OK.
        if (mode == CPltOutputSetingsDlg::kPlt)
            d.SetPrintSettings(&plt);
        else
            d.SetPdfSettings(&pdf);
        // Needed for the visibility checks: a child widget of a window that was never shown does
        // not count as visible.
        d.show();
        const bool isPdf = mode == CPltOutputSetingsDlg::kPdf;
        EXPECT_EQ(d.windowTitle(), isPdf ? "PDF文件输出设置" : "PLT文件输出设置");
        EXPECT_EQ(Get<QRadioButton>(d, CPltOutputSetingsDlg::IDC_PER_DRAWING)->text(),
                  isPdf ? "为每张图纸单独输出PDF文件" : "为每张图纸单独输出PLT文件");
        EXPECT_EQ(Get<QRadioButton>(d, CPltOutputSetingsDlg::IDC_WHOLE_TASK)->text(),
                  isPdf ? "整个打印任务输出为PDF" : "整个打印任务输出为PLT");
        EXPECT_EQ(Get<QLineEdit>(d, CPltOutputSetingsDlg::IDC_RULE)->text(), "[项目号]-[文件号]-[版次]-[工程名称]");
        EXPECT_EQ(Get<QComboBox>(d, CPltOutputSetingsDlg::IDC_FILE_NAME)->currentText(), "与项目名相同");
        EXPECT_EQ(Get<QLineEdit>(d, CPltOutputSetingsDlg::IDC_SUBFOLDER)->text(), isPdf ? "PDF" : "PLT");
        // The folder is filled in even while its edit is hidden, and OK stores it as well.
        EXPECT_EQ(Get<QLineEdit>(d, CPltOutputSetingsDlg::IDC_FOLDER)->text(), documents);
        // One file per drawing into a subfolder: the subfolder's name shows, the folder does not.
        EXPECT_EQ(Get<QComboBox>(d, CPltOutputSetingsDlg::IDC_LOCATION)->currentIndex(), 1);
        EXPECT_TRUE(Get<QLineEdit>(d, CPltOutputSetingsDlg::IDC_SUBFOLDER)->isVisible());
        EXPECT_FALSE(Get<QLineEdit>(d, CPltOutputSetingsDlg::IDC_FOLDER)->isVisible());
        EXPECT_FALSE(Get<QComboBox>(d, CPltOutputSetingsDlg::IDC_FILE_NAME)->isEnabled());
        d.accept();
        if (isPdf) {
            EXPECT_EQ(pdf.IndividualPDFFileName, "[项目号]-[文件号]-[版次]-[工程名称]");
            EXPECT_EQ(pdf.SubDirectoryName, "PDF");
            EXPECT_EQ(pdf.PDFFilePath, documents);
            // The entry meaning "same as the project name" is stored as an empty name, not as its
            // text. Composing the output name later turns an empty name into the project's title.
            EXPECT_EQ(pdf.WholeTaskPDFFileName, "");
            EXPECT_EQ(pdf.UseSubDirectory, 1);
        } else {
            EXPECT_EQ(plt.IndividualPLTFileName, "[项目号]-[文件号]-[版次]-[工程名称]");
            EXPECT_EQ(plt.SubDirectoryName, "PLT");
            EXPECT_EQ(plt.PLTFilePath, documents);
            EXPECT_EQ(plt.WholeTaskPLTFileName, "");
        }
    }
}

TEST_F(Naming, TheControlsFollowTheModeAndTheLocation)
{
    CPrintSettingConfig plt;
    plt.PLTFilePathOption = 1;
    plt.UseSubDirectory = 1;   // both set: the chosen folder wins
    plt.PLTFilePath = "/srv/plots";
    plt.AppendTimeToPLTName = 1;
    plt.AutoOpenPLTFilePath = 0;
    CPltOutputSetingsDlg d;
    d.SetPrintSettings(&plt);
    d.show();
    auto* location = Get<QComboBox>(d, CPltOutputSetingsDlg::IDC_LOCATION);
    EXPECT_EQ(location->currentIndex(), 2);
    EXPECT_TRUE(Get<QLineEdit>(d, CPltOutputSetingsDlg::IDC_FOLDER)->isVisible());
    EXPECT_FALSE(Get<QLineEdit>(d, CPltOutputSetingsDlg::IDC_SUBFOLDER)->isVisible());
    EXPECT_TRUE(Get<QCheckBox>(d, CPltOutputSetingsDlg::IDC_APPEND_TIME)->isChecked());
    EXPECT_FALSE(Get<QCheckBox>(d, CPltOutputSetingsDlg::IDC_OPEN_FOLDER)->isChecked());

    // The folder chooser: a cancelled choice changes nothing.
    prompts.directoryAnswers = {QString(), QStringLiteral("/srv/other")};
    Get<QPushButton>(d, CPltOutputSetingsDlg::IDC_CHOOSE_FOLDER)->click();
    EXPECT_EQ(Get<QLineEdit>(d, CPltOutputSetingsDlg::IDC_FOLDER)->text(), "/srv/plots");
    Get<QPushButton>(d, CPltOutputSetingsDlg::IDC_CHOOSE_FOLDER)->click();
    EXPECT_EQ(Get<QLineEdit>(d, CPltOutputSetingsDlg::IDC_FOLDER)->text(), "/srv/other");

    // Beside the drawing: no folder controls.
    location->setCurrentIndex(0);
    EXPECT_FALSE(Get<QLineEdit>(d, CPltOutputSetingsDlg::IDC_FOLDER)->isVisible());
    EXPECT_FALSE(Get<QLineEdit>(d, CPltOutputSetingsDlg::IDC_SUBFOLDER)->isVisible());
    // The whole task: the file name, the folder; no rule, no list.
    Get<QRadioButton>(d, CPltOutputSetingsDlg::IDC_WHOLE_TASK)->click();
    EXPECT_FALSE(location->isEnabled());
    EXPECT_TRUE(Get<QComboBox>(d, CPltOutputSetingsDlg::IDC_FILE_NAME)->isEnabled());
    // A whole task goes to the chosen folder whatever the location list says; it still stands at
    // entry 0, which had hidden this edit a moment ago.
    EXPECT_TRUE(Get<QLineEdit>(d, CPltOutputSetingsDlg::IDC_FOLDER)->isVisible());
    EXPECT_FALSE(Get<QLineEdit>(d, CPltOutputSetingsDlg::IDC_RULE)->isVisible());
    Get<QComboBox>(d, CPltOutputSetingsDlg::IDC_FILE_NAME)->setEditText("全部图纸");

    // Cancel changes nothing.
    const CPrintSettingConfig before = plt;
    d.reject();
    EXPECT_EQ(plt.Compare(before), 0u);

    // OK stores the list's entry as the two flags.
    d.accept();
    EXPECT_EQ(plt.TaskToPLTOption, 1);
    // Entry 0 of the list, beside the drawing, is stored as both flags at 0.
    EXPECT_EQ(plt.PLTFilePathOption, 0);
    EXPECT_EQ(plt.UseSubDirectory, 0);
    EXPECT_EQ(plt.WholeTaskPLTFileName, "全部图纸");
    // The folder is kept even though the stored location does not use it, since whole-task output
    // does.
    EXPECT_EQ(plt.PLTFilePath, "/srv/other");

    // Reopened: both flags set again open with the chosen folder, and OK clears the subfolder flag.
    plt.PLTFilePathOption = 1;
    plt.UseSubDirectory = 1;
    CPltOutputSetingsDlg again;
    again.SetPrintSettings(&plt);
    // The previous OK stored the whole-task choice, so the dialog opens with it; this goes back to
    // one file per drawing.
    Get<QRadioButton>(again, CPltOutputSetingsDlg::IDC_PER_DRAWING)->click();
    again.accept();
    EXPECT_EQ(plt.TaskToPLTOption, 0);
    EXPECT_EQ(plt.PLTFilePathOption, 1);
    EXPECT_EQ(plt.UseSubDirectory, 0);

    // Without settings the dialog shows the defaults and OK changes nothing.
    CPltOutputSetingsDlg none;
    EXPECT_EQ(Get<QLineEdit>(none, CPltOutputSetingsDlg::IDC_RULE)->text(), CPltOutputSetingsDlg::DefaultRule());
    none.accept();
}

TEST_F(Naming, TheDialogsSettingsNameTheOutputFilesAsTheOutputJobsDo)
{
    const QString documents = QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    OutputNameInput input;
    input.documentTitle = QStringLiteral("Gearbox");
    input.drawingFile = QStringLiteral("/work/drawings/GB-1001.dwg");
    // The second value contains a slash and a colon, which cannot stay in a file name; the
    // expected name has a hyphen for each.
    const QMap<QString, QString> values{{QStringLiteral("代号"), QStringLiteral("QD-1")},
                                        {QStringLiteral("名称"), QStringLiteral("齿轮/轴:装配")}};
    // A field that is not in the map gives an empty string. The cases expect such a field to stay
    // in the result as written, brackets included.
    input.field = [values](const QString& field) { return values.value(field); };
    input.documentsFolder = documents;
    // A fixed time keeps the expected name stable: 5 March 2024, 09:07 is appended as
    // 2024_03050907.
    input.now = QDateTime(QDate(2024, 3, 5), QTime(9, 7));

    using D = CPltOutputSetingsDlg;
    // One way of filling in the dialog and the name it must lead to. The work function runs
    // between showing the dialog and pressing OK, so it acts on the controls as a user would.
    struct Case {
        const char* what;
        int mode;
        std::function<void(QDialog&)> work;
        QString folder, baseName, extension;
    };
    const Case cases[] = {
        {"each drawing into the offered PDF subfolder, no rule", D::kPdf,
         [](QDialog& d) {
             Control<QComboBox>(d, D::IDC_LOCATION)->setCurrentIndex(D::kSubfolder);
             // With an empty rule the drawing's own name without its extension is used:
             // GB-1001.dwg gives GB-1001.
             Control<QLineEdit>(d, D::IDC_RULE)->clear();
         },
         "/work/drawings/PDF/", "GB-1001", ".pdf"},
        {"each drawing beside its file, named by the rule with the time", D::kPdf,
         [](QDialog& d) {
             Control<QComboBox>(d, D::IDC_LOCATION)->setCurrentIndex(D::kBesideDrawing);
             // Becomes QD-1, then 齿轮-轴-装配, then [空] unchanged, joined by the rule's underscores.
             // The time follows directly, without a separator of its own.
             Control<QLineEdit>(d, D::IDC_RULE)->setText("[代号]_[名称]_[空]");
             Control<QCheckBox>(d, D::IDC_APPEND_TIME)->setChecked(true);
         },
         "/work/drawings/", "QD-1_齿轮-轴-装配_[空]2024_03050907", ".pdf"},
        {"each drawing into a chosen folder named by fields", D::kPlt,
         [](QDialog& d) {
             Control<QComboBox>(d, D::IDC_LOCATION)->setCurrentIndex(D::kChosenFolder);
             // Fields work in the folder too: the first part becomes QD-1, the unknown one stays,
             // and a closing slash is added.
             Control<QLineEdit>(d, D::IDC_FOLDER)->setText("/out/[代号]/[缺少]");
             Control<QLineEdit>(d, D::IDC_RULE)->setText("[代号]");
         },
         "/out/QD-1/[缺少]/", "QD-1", ".plt"},
        {"the whole task under its own name, whatever rule the dialog stored", D::kPdf,
         [](QDialog& d) {
             Control<QRadioButton>(d, D::IDC_WHOLE_TASK)->click();
             Control<QComboBox>(d, D::IDC_FILE_NAME)->setEditText("全部图纸");
             Control<QLineEdit>(d, D::IDC_FOLDER)->setText("/srv/pdf");
         },
         "/srv/pdf/", "全部图纸", ".pdf"},
        {"the whole task without a name takes the project's title", D::kPlt,
         [](QDialog& d) {
             Control<QRadioButton>(d, D::IDC_WHOLE_TASK)->click();
             Control<QComboBox>(d, D::IDC_FILE_NAME)->setEditText("");
             Control<QLineEdit>(d, D::IDC_FOLDER)->setText("/srv/plt");
         },
         "/srv/plt/", "Gearbox", ".plt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh configurations for each case, so that nothing stored by one can reach the next.
        CPrintSettingConfig plt;
        CPdfConvertConfig pdf;
        CPltOutputSetingsDlg d;
        if (c.mode == D::kPlt)
            d.SetPrintSettings(&plt);
        else
            d.SetPdfSettings(&pdf);
        d.show();
        c.work(d);
        d.accept();
        // The naming settings are built from the stored configuration, not from the dialog, so a
        // value that OK fails to store leads to a wrong name here.
        const OutputNamingSettings settings =
            c.mode == D::kPlt ? OutputNamingSettings::ForPlt(plt) : OutputNamingSettings::ForPdf(pdf);
        const OutputName name = output_naming::Compose(settings, input);
        EXPECT_EQ(name.folder, c.folder);
        EXPECT_EQ(name.baseName, c.baseName);
        EXPECT_EQ(name.extension, c.extension);
    }
}

TEST_F(PaperList, PicturesOfTheDialogs)
{
    Open();
    const auto grab = [](QWidget& widget, const char* name) {
        return GrabPicture(widget, QString::fromLatin1(name));
    };
    // Taken before any click, as the picture to compare the editing state with.
    const QImage list = grab(*dialog, "paper-list");
    Click(1, 1);
    Click(1, 1);
    const QImage editing = grab(*dialog, "paper-list-editing");
    // The edited cell shows its editor, drawn in the picture where the cell was; above the list the
    // dialog looks as it did.
    const QRect cellInList = Table()->visualItemRect(Table()->item(1, 1));
    // childAt finds only child widgets, not the cells the table paints itself, so a result here
    // means that an editor lies over the cell.
    EXPECT_TRUE(Table()->viewport()->childAt(cellInList.center())) << "no editor in the cell";
    const qreal ratio = editing.devicePixelRatio();
    // Moves the cell from viewport to dialog coordinates, as the pictures are of the whole dialog.
    const QRect cell = cellInList.translated(Table()->viewport()->mapTo(dialog.get(), QPoint()));
    // Pictures are measured in device pixels and widgets in logical ones. With a ratio of 2, a
    // cell at (10, 20) is found at (20, 40) and is twice as large.
    const QRect cellPixels(cell.topLeft() * ratio, cell.size() * ratio);
    EXPECT_NE(editing.copy(cellPixels), list.copy(cellPixels));
    const int listTop = Table()->mapTo(dialog.get(), QPoint()).y();
    const QRect abovePixels(QPoint(0, 0), QSize(editing.width(), static_cast<int>(listTop * ratio)));
    EXPECT_EQ(editing.copy(abovePixels), list.copy(abovePixels));
    CAddMarginDlg margins;
    // Called by hand because this dialog is only drawn here and never executed.
    margins.OnInitDialog();
    grab(margins, "additional-margins");
    CPrintSettingConfig plt;
    CPltOutputSetingsDlg naming;
    naming.SetPrintSettings(&plt);
    const QImage pltNaming = grab(naming, "plt-naming");
    CPdfConvertConfig pdf;
    pdf.TaskToPDFOption = 1;
    CPltOutputSetingsDlg pdfNaming;
    pdfNaming.SetPdfSettings(&pdf);
    // The same dialog names PDF files with other choices than plot files.
    EXPECT_NE(grab(pdfNaming, "pdf-naming"), pltNaming);
}

} // namespace
