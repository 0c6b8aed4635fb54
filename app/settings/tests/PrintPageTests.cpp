// The print and PLT page driven through its controls against a fake printer system (papers,
// extents, margins, no print server) and against the private CUPS queue of the tests: how stored
// settings load, every check and message of saving, units, spacing, line widths, the printer's
// own paper sheet, and the hidden save of the batch PLT output.
#include "app/settings/CAllsetTabCtrl.h"
#include "app/settings/CBomAllSettingDlg.h"
#include "app/settings/CPltOutputSetingsDlg.h"
#include "app/settings/CPltSetDlg.h"
#include "app/settings/CSetPageSizeDlg.h"
#include "app/settings/CWaterMarkSetDlg.h"
#include "app/settings/tests/PrintSettingsTestSupport.h"
#include "app/shell/QtPrinterSystem.h"
#include "app/testing/PrivateCups.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace settingstest;

namespace {

// Runs the print page through a full round trip: a test stores a set, opens the all-settings
// dialog with this page current, works the controls, accepts, and loads the set again to compare.
// Message boxes and inner dialogs go through the fixture's prompts, which record messages and play
// queued answers, so an answer is queued before the click that needs it. Paper sizes and margins
// are tenths of a millimetre, spacing is whole millimetres, and paper code 256 stands for a
// user-defined size. The last test swaps the fake printers for the machine's own.
class PrintPage : public PrintSettingsTest {
protected:
    // The all-settings dialog on the set, with the print page made current (and so loaded).
    std::unique_ptr<CBomAllSettingDlg> Open(const QString& set = QStringLiteral("Mechanical"))
    {
        auto dialog = std::make_unique<CBomAllSettingDlg>(set);
        dialog->show();
        // This switch triggers the load, so anything a test stores after it does not reach the
        // page's controls.
        dialog->TabCtrl()->setCurrentWidget(dialog->PrintPage());
        EXPECT_TRUE(dialog->PrintPage()->IsLoaded());
        return dialog;
    }
    static void Store(const CPrintSettingConfig& settings, const QString& set = QStringLiteral("Mechanical"))
    {
        // Save is called on a copy so that callers can pass const settings. If the assertion
        // fails, only this helper returns and the test goes on.
        CPrintSettingConfig copy = settings;
        ASSERT_EQ(copy.Save(set), 1);
    }
    // Stores print settings of the class defaults with this printer, paper and units.
    static void StorePaper(const QString& printer, int paperSize, int width, int length, int units)
    {
        CPrintSettingConfig settings;
        settings.PrinterName = printer;
        settings.PaperSize = static_cast<std::uint16_t>(paperSize);
        settings.PaperWidth = width;
        settings.PaperLength = length;
        settings.UnitsSystem = static_cast<std::uint16_t>(units);
        Store(settings);
    }
    static CPrintSettingConfig Stored(const QString& set = QStringLiteral("Mechanical"))
    {
        // Loading into a new object means a field left out by the save shows its loaded or default
        // value, not one left over from the test.
        CPrintSettingConfig settings;
        EXPECT_EQ(settings.Load(set), 1);
        return settings;
    }
    static QComboBox* Box(const QWidget& page, int id) { return Get<QComboBox>(page, id); }
    static QLineEdit* Line(const QWidget& page, int id) { return Get<QLineEdit>(page, id); }
    static QStringList Items(QComboBox* box) { return ItemTexts(*box); }
    // Replaces the text of an edit as the user types it, and leaves the edit.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        // Deleting with a key, instead of clearing the edit in code, sends the change down the
        // same path as a user's. It also makes an empty replacement text work, since the old text
        // is gone before typing starts.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        // The simulated keys end without Enter or a change of focus, so the signal that closes an
        // edit is sent by hand.
        emit edit->editingFinished();
    }
    static void Choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        // A missing entry gives -1, which would deselect the box; the assertion returns before
        // that. It leaves only this helper, so the calling test continues with the old selection.
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // Qt sends activated for a user's choice but not for setCurrentIndex, so a choice made in
        // code has to send it itself.
        emit box->activated(index);
    }
};

TEST_F(PrintPage, LoadingTakesAnInstalledPrinterAndAPaperOfIt)
{
    struct Case {
        const char* what;
        QString printer;
        // The stored paper code and size, which may contradict each other or the printer. In the
        // cases below 9 is A4, 8 is A3, 1 is Letter and 256 a user-defined size.
        int paperSize, width, length;
        // 1 is metric, 0 imperial. It decides both the texts and which paper stands in when no
        // size is stored.
        int units;
        // What the page shows and will save.
        QString shownPrinter;
        QString shownPaper;
        int id, savedWidth, savedLength;
        QString widthText, lengthText;
    };
    const QString custom = QStringLiteral("最大自定义纸张");
    // In the fifth case code 66 is not among Plotter A's papers A4, A3 and Letter. 4150 x 5900
    // lies nearest to A3, and the page then takes A3's own 2970 x 4200 rather than the stored
    // measures. In the last case the size is of no listed paper, but code 256 says that this is
    // meant, so no nearest paper is sought.
    const Case cases[] = {
        {"a printer no longer installed gives way to the default printer", "Gone", 9, 2100, 2970, 1, "Plotter A", "A4", 9,
         2100, 2970, "210.0", "297.0"},
        {"a stored width above the length is swapped", "Plotter B", 8, 4200, 2970, 1, "Plotter B", "A3", 8, 2970, 4200,
         "297.0", "420.0"},
        {"no size: A4 in metric, the printer's default paper selected", "Plotter A", 256, 0, 0, 1, "Plotter A", "A4", 9,
         2100, 2970, "210.0", "297.0"},
        {"no size: Letter in imperial, the nearest paper selected", "Plotter B", 256, 0, 0, 0, "Plotter B", "Letter", 1,
         2159, 2794, "8.50", "11.00"},
        {"a paper code the printer lacks gives way to the paper nearest in size", "Plotter A", 66, 4150, 5900, 1,
         "Plotter A", "A3", 8, 2970, 4200, "297.0", "420.0"},
        {"a user-defined size is kept", "Plotter A", 256, 3000, 9000, 1, "Plotter A", custom, 256, 3000, 9000, "300.0",
         "900.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StorePaper(c.printer, c.paperSize, c.width, c.length, c.units);

        auto dialog = Open();
        CPltSetDlg& page = *dialog->PrintPage();
        EXPECT_EQ(Box(page, CPltSetDlg::IDC_PRINTER)->currentText(), c.shownPrinter);
        EXPECT_EQ(Box(page, CPltSetDlg::IDC_PAPER)->currentText(), c.shownPaper);
        EXPECT_EQ(page.PaperId(), c.id);
        EXPECT_EQ(Line(page, CPltSetDlg::IDC_WIDTH)->text(), c.widthText);
        EXPECT_EQ(Line(page, CPltSetDlg::IDC_LENGTH)->text(), c.lengthText);
        // The size can be typed only for the user-defined paper.
        EXPECT_EQ(Line(page, CPltSetDlg::IDC_WIDTH)->isEnabled(), c.id == 256);

        // No control was touched, so what is saved is the corrected state after loading: a
        // printer, code and size that agree with each other.
        dialog->accept();
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        const CPrintSettingConfig saved = Stored();
        EXPECT_EQ(saved.PrinterName, c.shownPrinter);
        EXPECT_EQ(saved.PaperSize, c.id);
        EXPECT_EQ(saved.PaperWidth, c.savedWidth);
        EXPECT_EQ(saved.PaperLength, c.savedLength);
        EXPECT_EQ(saved.MediaType, 1);
    }
    // The printer box lists every printer, sorted; the paper box the printer's papers and the
    // largest user-defined paper.
    auto dialog = Open();
    EXPECT_EQ(Items(Box(*dialog->PrintPage(), CPltSetDlg::IDC_PRINTER)), (QStringList{"Plotter A", "Plotter B", "Roll"}));
    // Papers keep the printer's order, A4 before A3, with the user-defined entry last; the printer
    // box sorts its names instead.
    EXPECT_EQ(Items(Box(*dialog->PrintPage(), CPltSetDlg::IDC_PAPER)), (QStringList{"A4", "A3", "Letter", custom}));
}

TEST_F(PrintPage, SettingsThePageDoesNotKnowAreKeptAsTheyAre)
{
    CPrintSettingConfig settings;
    settings.PrinterName = "Plotter A";
    settings.PaperSize = 9;
    settings.PaperWidth = 2100;
    settings.PaperLength = 2970;
    settings.PrintPrecision = 20;
    settings.ColorMode = 7;
    // The sign says that widths follow the output scale, the magnitude is the factor in steps of
    // 0.02: 30 x 0.02 gives the 0.60 shown below.
    settings.LineWithScale = -30;
    settings.PrintQuility = 5;
    settings.HGap = 80;
    settings.Deflate = 1;
    settings.ArrangeMode = 2;
    settings.IndividualPLTFileName = "[图号]";
    Store(settings);

    auto dialog = Open();
    CPltSetDlg& page = *dialog->PrintPage();
    // Precision 20 shows "中" and a step of 0.05 mm, and stays 20.
    EXPECT_TRUE(Get<QRadioButton>(page, CPltSetDlg::IDC_PRECISION_MEDIUM)->isChecked());
    EXPECT_EQ(Get<QLabel>(page, CPltSetDlg::IDC_PRECISION_STEP)->text(), "0.05MM");
    // Colour mode 7 shows black and white.
    EXPECT_TRUE(Get<QRadioButton>(page, CPltSetDlg::IDC_BLACK_WHITE)->isChecked());
    // Line widths follow the output scale; the factor is kept for when they do not.
    EXPECT_TRUE(Get<QRadioButton>(page, CPltSetDlg::IDC_LINE_WIDTH_AUTO)->isChecked());
    EXPECT_FALSE(Line(page, CPltSetDlg::IDC_LINE_WIDTH)->isEnabled());
    EXPECT_EQ(Line(page, CPltSetDlg::IDC_LINE_WIDTH)->text(), "0.60");
    // Quality is treated differently from the colour mode: the stored 5 falls back to the first
    // entry, and the save writes that 0 in place of the 5.
    EXPECT_EQ(Box(page, CPltSetDlg::IDC_QUALITY)->currentIndex(), 0);
    EXPECT_EQ(Line(page, CPltSetDlg::IDC_HGAP)->text(), "80");
    // An empty candidate list gains the single printer's paper.
    ASSERT_EQ(page.PaperList()->Papers().size(), 1u);
    EXPECT_EQ(page.PaperList()->Papers()[0].Printer, "Plotter A");
    EXPECT_EQ(page.PaperList()->Papers()[0].SizeId, 9);
    EXPECT_EQ(page.PaperTable()->item(0, 0)->checkState(), Qt::Checked);
    // The table shows whole millimetres here, "210", where the width edit would show "210.0" for
    // the same 2100 tenths.
    EXPECT_EQ(page.PaperTable()->item(0, 3)->text(), "210");

    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    const CPrintSettingConfig saved = Stored();
    EXPECT_EQ(saved.PrintPrecision, 20);
    EXPECT_EQ(saved.ColorMode, 7);
    EXPECT_EQ(saved.LineWithScale, -30);
    EXPECT_EQ(saved.PrintQuility, 0);
    EXPECT_EQ(saved.HGap, 80);
    EXPECT_EQ(saved.Deflate, 1);
    EXPECT_EQ(saved.ArrangeMode, 2);
    EXPECT_EQ(saved.IndividualPLTFileName, "[图号]");
    // The candidate papers are loaded separately from the print settings, so this shows that
    // accepting also wrote the paper which loading had added.
    CCandidatePaperList papers;
    ASSERT_EQ(papers.Load("Mechanical"), 1);
    EXPECT_EQ(papers.Papers().size(), 1u);
}

TEST_F(PrintPage, ControlsChangeWhatIsSaved)
{
    CPrintSettingConfig settings;
    settings.PrinterName = "Plotter A";
    settings.PaperSize = 9;
    settings.PaperWidth = 2100;
    settings.PaperLength = 2970;
    settings.LineWithScale = -30;
    Store(settings);
    auto dialog = Open();
    CPltSetDlg& page = *dialog->PrintPage();

    // Line widths: back to a factor, which keeps its magnitude; then a typed factor.
    Get<QRadioButton>(page, CPltSetDlg::IDC_LINE_WIDTH_SCALE)->click();
    // Only the sign turns: -30 becomes 30 and, with the next click, -30 again. The user's factor
    // thus survives switching to automatic and back.
    EXPECT_EQ(page.LineWidthScale(), 30);
    Get<QRadioButton>(page, CPltSetDlg::IDC_LINE_WIDTH_AUTO)->click();
    EXPECT_EQ(page.LineWidthScale(), -30);
    Get<QRadioButton>(page, CPltSetDlg::IDC_LINE_WIDTH_SCALE)->click();
    Type(Line(page, CPltSetDlg::IDC_LINE_WIDTH), "1.5");
    // 1.5 / 0.02 = 75. The edit, the bar and the scale hold one value, so typing moves the bar,
    // and moving the bar to 40 rewrites the edit as 40 x 0.02 = 0.80.
    EXPECT_EQ(page.LineWidthScale(), 75);
    EXPECT_EQ(Get<QSlider>(page, CPltSetDlg::IDC_LINE_WIDTH_BAR)->value(), 75);
    Get<QSlider>(page, CPltSetDlg::IDC_LINE_WIDTH_BAR)->setValue(40);
    EXPECT_EQ(Line(page, CPltSetDlg::IDC_LINE_WIDTH)->text(), "0.80");

    Get<QRadioButton>(page, CPltSetDlg::IDC_PRECISION_HIGH)->click();
    // High precision is saved as 32 below, and 1 / 32 = 0.031 mm is shown as 0.03.
    EXPECT_EQ(Get<QLabel>(page, CPltSetDlg::IDC_PRECISION_STEP)->text(), "0.03MM");
    Get<QRadioButton>(page, CPltSetDlg::IDC_GREY)->click();
    // The index is set and then announced through activated, as in Choose; setting it alone would
    // not count as a user's choice.
    Box(page, CPltSetDlg::IDC_QUALITY)->setCurrentIndex(2);
    emit Box(page, CPltSetDlg::IDC_QUALITY)->activated(2);
    Get<QCheckBox>(page, CPltSetDlg::IDC_PLT_OUTPUT)->setChecked(true);
    Get<QCheckBox>(page, CPltSetDlg::IDC_AUTO_FIT)->setChecked(false);
    Get<QCheckBox>(page, CPltSetDlg::IDC_ADDITIONAL_MARGIN)->setChecked(true);
    // The box has to be checked before the margin is typed, because a disabled edit takes no keys.
    EXPECT_TRUE(Line(page, CPltSetDlg::IDC_TOP_MARGIN)->isEnabled());
    // 2.55 mm is 25.5 tenths and is saved as 25: the part below a tenth is cut off, not rounded
    // up.
    Type(Line(page, CPltSetDlg::IDC_TOP_MARGIN), "2.55");
    Type(Line(page, CPltSetDlg::IDC_VGAP), "12");
    Choose(Box(page, CPltSetDlg::IDC_PAPER), "A3");
    // A paper from the printer's list brings its own size, so the width follows without being
    // typed.
    EXPECT_EQ(Line(page, CPltSetDlg::IDC_WIDTH)->text(), "297.0");

    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    const CPrintSettingConfig saved = Stored();
    EXPECT_EQ(saved.LineWithScale, 40);
    EXPECT_EQ(saved.PrintPrecision, 32);
    EXPECT_EQ(saved.ColorMode, 2);
    EXPECT_EQ(saved.PrintQuility, 2);
    EXPECT_EQ(saved.PrintToPltFile, 1);
    EXPECT_EQ(saved.AutoFit, 0);
    EXPECT_EQ(saved.AdditionalMargin, 1);
    EXPECT_EQ(saved.ATMargin, 25);
    EXPECT_EQ(saved.VGap, 12);
    EXPECT_EQ(saved.PaperSize, 8);
    EXPECT_EQ(saved.PaperWidth, 2970);
    EXPECT_EQ(saved.PaperLength, 4200);
    // The set is the current one: the process-wide settings and papers follow.
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.PrintPrecision, 32);
    // The one paper is the entry that an empty candidate list gains on loading.
    EXPECT_EQ(MainUserPreference::m_cCandidatePaperList.Papers().size(), 1u);
}

TEST_F(PrintPage, UnitsChangeOnlyWhatIsShown)
{
    CPrintSettingConfig settings;
    settings.PrinterName = "Plotter A";
    settings.PaperSize = 256;
    settings.PaperWidth = 2540;
    settings.PaperLength = 5080;
    // Spacing counts whole millimetres while the sizes and margins around it count tenths. 80 mm
    // is 3.15 inch after division by 25.4, but a width of 2540 is 10.00 inch after division by
    // 254.
    settings.HGap = 80;
    settings.VGap = 2;
    settings.ATMargin = 254;
    Store(settings);
    auto dialog = Open();
    CPltSetDlg& page = *dialog->PrintPage();

    Get<QRadioButton>(page, CPltSetDlg::IDC_IMPERIAL)->click();
    EXPECT_EQ(Line(page, CPltSetDlg::IDC_HGAP)->text(), "3.15");
    EXPECT_EQ(Line(page, CPltSetDlg::IDC_WIDTH)->text(), "10.00");
    EXPECT_EQ(Line(page, CPltSetDlg::IDC_LENGTH)->text(), "20.00");
    EXPECT_EQ(Line(page, CPltSetDlg::IDC_TOP_MARGIN)->text(), "1.00");
    EXPECT_EQ(Get<QLabel>(page, CPltSetDlg::IDC_SIZE_UNIT)->text(), "inch");
    EXPECT_EQ(Get<QLabel>(page, CPltSetDlg::IDC_PRECISION_STEP)->text(), "0.002inch");
    EXPECT_EQ(page.PaperTable()->horizontalHeaderItem(3)->text(), "宽(inch)");
    Get<QRadioButton>(page, CPltSetDlg::IDC_METRIC)->click();
    EXPECT_EQ(Line(page, CPltSetDlg::IDC_HGAP)->text(), "80");
    EXPECT_EQ(Line(page, CPltSetDlg::IDC_WIDTH)->text(), "254.0");
    EXPECT_EQ(page.PaperTable()->horizontalHeaderItem(3)->text(), "宽(mm)");

    // Spinning in inches moves by 0.01 inch within 0 to 3.15; the spacing is the truncated
    // millimetre value.
    Get<QRadioButton>(page, CPltSetDlg::IDC_IMPERIAL)->click();
    auto* up = Get<QWidget>(page, CPltSetDlg::IDC_HGAP_SPIN)->findChild<QToolButton*>("up");
    up->click();
    EXPECT_EQ(Line(page, CPltSetDlg::IDC_HGAP)->text(), "3.15");
    // The spacing stood at its upper limit already, so the click changes nothing. Read back, 3.15
    // x 25.4 = 80.01 mm is cut to the same 80.
    EXPECT_EQ(page.HGap(), 80);
    auto* down = Get<QWidget>(page, CPltSetDlg::IDC_VGAP_SPIN)->findChild<QToolButton*>("down");
    // The stored 2 mm shows as 0.08 inch. Eight clicks reach zero and the ninth must stop there
    // instead of going negative.
    for (int i = 0; i < 9; ++i)
        down->click();
    EXPECT_EQ(Line(page, CPltSetDlg::IDC_VGAP)->text(), "0.00");
    EXPECT_EQ(page.VGap(), 0);
    // Steps have to build on the inches shown, not on the millimetre value. After one step 0.01
    // inch is 0.254 mm, cut to 0; starting again from that 0 would keep the text at 0.01 for good.
    for (int i = 0; i < 5; ++i)
        page.SpinSpacing(CPltSetDlg::IDC_VGAP_SPIN, 1);
    EXPECT_EQ(Line(page, CPltSetDlg::IDC_VGAP)->text(), "0.05");
    EXPECT_EQ(page.VGap(), 1);   // 1.27 mm
    // A margin typed in inches counts in whole millimetres.
    Get<QCheckBox>(page, CPltSetDlg::IDC_ADDITIONAL_MARGIN)->setChecked(true);
    // 0.5 inch is 12.7 mm. Whole millimetres leave 12, stored as 120 tenths, where converting
    // straight to tenths would give 127.
    Type(Line(page, CPltSetDlg::IDC_BOTTOM_MARGIN), "0.5");

    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    const CPrintSettingConfig saved = Stored();
    EXPECT_EQ(saved.UnitsSystem, 0);
    EXPECT_EQ(saved.HGap, 80);
    EXPECT_EQ(saved.VGap, 1);
    EXPECT_EQ(saved.PaperWidth, 2540);
    EXPECT_EQ(saved.PaperLength, 5080);
    EXPECT_EQ(saved.ABMargin, 120);   // 12.7 mm
    // A length nobody typed keeps its value, although shown in inches rounded.
    EXPECT_EQ(saved.ATMargin, 254);
    // Nothing in this test sets the left margin, so switching units and saving must leave the
    // value it was loaded with.
    EXPECT_EQ(saved.ALMargin, 10);
}

TEST_F(PrintPage, EachCheckStopsTheSaveWithItsMessage)
{
    const QString custom = QStringLiteral("最大自定义纸张");
    struct Case {
        const char* what;
        QString paper;          // chosen in the paper box
        QString width, length;  // typed, for the user-defined paper
        QString message;
    };
    // Plotter A takes user-defined papers up to 330 x 1000 mm.
    const Case cases[] = {
        {"width above the printer's", custom, "331", "500", "填入纸张的宽度太大，打印机无法支持，请重新输入宽度！"},
        {"length above the printer's", custom, "300", "1000.1", "填入纸张的长度太大，打印机无法支持，请重新输入长度！"},
        {"width zero", custom, "0", "500", "纸张的宽度不能为零，请重新输入！"},
        {"length zero", custom, "200", "0", "纸张的长度不能为零，请重新输入！"},
        {"width above length", custom, "300", "250", "纸张的宽度大于长度，请重新输入！"},
    };
    CPrintSettingConfig settings;
    settings.PrinterName = "Plotter A";
    Store(settings);
    // A picture of the set's whole folder, taken after the settings are stored. Comparing it after
    // each refusal shows that no file of the set was written, not merely that the print settings
    // stayed the same.
    const auto before = TreeOf(SetFolder("Mechanical"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that the count of one below belongs to this case alone.
        prompts.messages.clear();
        auto dialog = Open();
        CPltSetDlg& page = *dialog->PrintPage();
        // The user-defined paper has to be chosen first; for a paper from the list the size edits
        // are disabled and typing would have no effect.
        Choose(Box(page, CPltSetDlg::IDC_PAPER), c.paper);
        Type(Line(page, CPltSetDlg::IDC_WIDTH), c.width);
        Type(Line(page, CPltSetDlg::IDC_LENGTH), c.length);
        dialog->accept();
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->TabCtrl()->currentWidget(), &page);
        // Exactly one message: the first check that fails ends the save, and the later ones do not
        // add theirs.
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, c.message);
        EXPECT_EQ(TreeOf(SetFolder("Mechanical")), before);
    }
}

TEST_F(PrintPage, TypedSizesAreCheckedAsTheyAreTyped)
{
    CPrintSettingConfig settings;
    settings.PrinterName = "Plotter A";
    Store(settings);
    auto dialog = Open();
    CPltSetDlg& page = *dialog->PrintPage();
    Choose(Box(page, CPltSetDlg::IDC_PAPER), QStringLiteral("最大自定义纸张"));
    const struct {
        int edit;
        const char* text;
        bool passes;
    } cases[] = {{CPltSetDlg::IDC_WIDTH, "1.2.", false}, {CPltSetDlg::IDC_WIDTH, "1-", false},
                 {CPltSetDlg::IDC_WIDTH, "2a", false},   {CPltSetDlg::IDC_WIDTH, "-12.5", true},
                 {CPltSetDlg::IDC_WIDTH, "+3", true},    {CPltSetDlg::IDC_LENGTH, "4x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QLineEdit* edit = Line(page, c.edit);
        edit->clear();
        // Cleared after the edit is emptied, so that only the keys typed next can leave a message.
        prompts.messages.clear();
        // The text is checked as it grows, so unfinished numbers have to pass. "-12.5" begins as a
        // lone "-", and "1.2." is acceptable up to its second dot. A sign counts only in front,
        // which is why "1-" fails. Whether the number makes sense as a width is left to the checks
        // of saving, so a negative one passes here.
        QTest::keyClicks(edit, c.text);
        if (c.passes) {
            EXPECT_TRUE(prompts.messages.empty());
        } else {
            ASSERT_FALSE(prompts.messages.empty());
            // The last message is compared, since a text may draw a message at more than one key.
            EXPECT_EQ(prompts.messages.back().text, c.edit == CPltSetDlg::IDC_WIDTH ? QStringLiteral("请输入合理的宽度值！")
                                                                                    : QStringLiteral("请输入合理的长度值！"));
        }
        // The text stays as typed.
        EXPECT_EQ(edit->text(), c.text);
    }
    // An empty text passes.
    prompts.messages.clear();
    QLineEdit* width = Line(page, CPltSetDlg::IDC_WIDTH);
    width->setFocus();
    width->selectAll();
    // A key press, because clearing the edit in code would not count as typing.
    QTest::keyClick(width, Qt::Key_Delete);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(PrintPage, NoPrinterAtAllKeepsTheStoredPaperAndSaves)
{
    // The printers have to go before the dialog opens, since the page fills its boxes on loading.
    printers.RemovePrinter("Plotter A");
    printers.RemovePrinter("Plotter B");
    printers.RemovePrinter("Roll");
    struct Case {
        const char* what;
        QString printer;
        int paperSize, width, length, units;
        // With a stored size, code and size come through untouched. Without one, the units decide:
        // metric gives A4, and imperial gives Letter, whose code 1 replaces the stored 256 so that
        // code and size agree.
        int savedId, savedWidth, savedLength;
        QString widthText, lengthText;
    };
    const Case cases[] = {
        {"a paper chosen on a machine with printers stays", "Gone", 8, 2970, 4200, 1, 8, 2970, 4200, "297.0", "420.0"},
        {"a user-defined size stays", "Gone", 256, 3000, 9000, 1, 256, 3000, 9000, "300.0", "900.0"},
        {"no size: A4 in metric", "", 9, 0, 0, 1, 9, 2100, 2970, "210.0", "297.0"},
        {"no size: Letter in imperial", "", 256, 0, 0, 0, 1, 2159, 2794, "8.50", "11.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.messages.clear();
        StorePaper(c.printer, c.paperSize, c.width, c.length, c.units);

        auto dialog = Open();
        CPltSetDlg& page = *dialog->PrintPage();
        EXPECT_EQ(Items(Box(page, CPltSetDlg::IDC_PRINTER)), QStringList{"<无>"});
        EXPECT_EQ(Items(Box(page, CPltSetDlg::IDC_PAPER)), QStringList{"<无>"});
        EXPECT_EQ(Line(page, CPltSetDlg::IDC_WIDTH)->text(), c.widthText);
        EXPECT_EQ(Line(page, CPltSetDlg::IDC_LENGTH)->text(), c.lengthText);
        EXPECT_FALSE(Line(page, CPltSetDlg::IDC_WIDTH)->isEnabled()) << "no printer: nothing to choose";
        // Choosing "<无>" again changes nothing; PLT output can be switched on.
        Choose(Box(page, CPltSetDlg::IDC_PAPER), "<无>");
        Get<QCheckBox>(page, CPltSetDlg::IDC_PLT_OUTPUT)->setChecked(true);

        dialog->accept();
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        // With no printer there are no limits to compare the size with, so saving has nothing to
        // report.
        EXPECT_TRUE(prompts.messages.empty());
        const CPrintSettingConfig saved = Stored();
        // The placeholder in the box must not be saved as if it were a printer's name; the stored
        // "Gone" is dropped as well.
        EXPECT_EQ(saved.PrinterName, QString());
        EXPECT_EQ(saved.PaperSize, c.savedId);
        EXPECT_EQ(saved.PaperWidth, c.savedWidth);
        EXPECT_EQ(saved.PaperLength, c.savedLength);
        EXPECT_EQ(saved.PrintToPltFile, 1);
    }
}

TEST_F(PrintPage, AnotherPrinterBringsItsOwnPapers)
{
    CPrintSettingConfig settings;
    settings.PrinterName = "Plotter A";
    settings.PaperSize = 256;
    settings.PaperWidth = 3000;
    settings.PaperLength = 5000;
    Store(settings);
    auto dialog = Open();
    CPltSetDlg& page = *dialog->PrintPage();
    // The user-defined paper on another printer becomes that printer's largest.
    Choose(Box(page, CPltSetDlg::IDC_PRINTER), "Roll");
    EXPECT_EQ(Items(Box(page, CPltSetDlg::IDC_PAPER)), (QStringList{"Roll 914", "最大自定义纸张"}));
    EXPECT_EQ(Box(page, CPltSetDlg::IDC_PAPER)->currentText(), "最大自定义纸张");
    // The roll's largest extent is wider than long: the width is the smaller side.
    EXPECT_EQ(page.PaperWidth(), 12000);
    // The typed 3000 x 5000 is not carried over, although it is smaller than the roll's largest
    // paper on both sides.
    EXPECT_EQ(page.PaperLength(), 15000);
    // A printer's paper on a printer without that code: the nearest in size.
    Choose(Box(page, CPltSetDlg::IDC_PRINTER), "Plotter B");
    Choose(Box(page, CPltSetDlg::IDC_PAPER), "A3");
    Choose(Box(page, CPltSetDlg::IDC_PRINTER), "Roll");
    // A3's code 8 is unknown to the roll, whose only listed paper is 2001. The page moves to that
    // paper and not to the user-defined one, because the earlier choice was a paper from a list.
    EXPECT_EQ(page.PaperId(), 2001);
    EXPECT_EQ(Box(page, CPltSetDlg::IDC_PAPER)->currentText(), "Roll 914");
    // A printer of user-defined papers only: its largest one.
    printers.AddPrinter("Sizes only").description.papers.clear();
    // Going by way of Plotter B and A3 makes the earlier choice a listed paper again. The
    // user-defined paper chosen below therefore comes from the empty paper list and is not simply
    // kept from before.
    Choose(Box(page, CPltSetDlg::IDC_PRINTER), "Plotter B");
    Choose(Box(page, CPltSetDlg::IDC_PAPER), "A3");
    // The box was filled when the page loaded and does not know the printer added since. Without
    // this entry Choose would not find the name.
    Box(page, CPltSetDlg::IDC_PRINTER)->addItem("Sizes only");
    Choose(Box(page, CPltSetDlg::IDC_PRINTER), "Sizes only");
    EXPECT_EQ(Box(page, CPltSetDlg::IDC_PAPER)->currentText(), "最大自定义纸张");
    EXPECT_EQ(page.PaperId(), 256);
    EXPECT_EQ(page.PaperWidth(), 3300);
    EXPECT_EQ(page.PaperLength(), 10000);
    EXPECT_TRUE(Line(page, CPltSetDlg::IDC_WIDTH)->isEnabled());
}

TEST_F(PrintPage, NoCheckedPaperAsksWhetherToCloseUnlessSavedQuietly)
{
    CPrintSettingConfig settings;
    settings.PrinterName = "Plotter A";
    settings.PaperSize = 9;
    settings.PaperWidth = 2100;
    settings.PaperLength = 2970;
    Store(settings);
    const QString question = QStringLiteral("没有选择任何打印机，确定要关闭设置窗口吗？");
    for (QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
        SCOPED_TRACE(answer == QMessageBox::Ok ? "OK" : "Cancel");
        prompts.messages.clear();
        // Replaces the answers, so that each round has just its own one waiting when the question
        // appears.
        prompts.buttonAnswers = {answer};
        auto dialog = Open();
        CPltSetDlg& page = *dialog->PrintPage();
        // The table's only row, so unchecking it leaves no paper chosen and the question is due.
        page.PaperTable()->item(0, 0)->setCheckState(Qt::Unchecked);
        // A marker: this change differs from the stored 0, so the 0 read back below shows that
        // even OK left the page unsaved.
        Get<QCheckBox>(page, CPltSetDlg::IDC_PLT_OUTPUT)->setChecked(true);
        dialog->accept();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, question);
        // OK closes the window without saving the page; Cancel keeps it open.
        EXPECT_EQ(dialog->result() == QDialog::Accepted, answer == QMessageBox::Ok);
        EXPECT_EQ(Stored().PrintToPltFile, 0);
    }

    // The batch PLT output's hidden page saves anyway, into the current set and the process.
    MainUserPreference::m_cPrintSettingConfig = settings;
    // The empty name makes the hidden page choose a printer itself, which shows up as the default
    // printer in both the process-wide and the stored settings.
    MainUserPreference::m_cPrintSettingConfig.PrinterName.clear();
    // An empty list would gain a checked paper on loading. The list is therefore given one
    // unchecked paper, which brings about the same state that raised the question in the dialog.
    MainUserPreference::m_cCandidatePaperList.Papers().clear();
    CCandidatePaper unchecked;
    unchecked.Available = 0;
    unchecked.Printer = "Plotter B";
    MainUserPreference::m_cCandidatePaperList.Papers().push_back(unchecked);
    prompts.messages.clear();
    // The page stands alone, with no dialog around it and no set named; it works from the
    // process-wide settings prepared above.
    CPltSetDlg hidden;
    hidden.LoadSettings();
    // With false the save asks nothing and goes ahead although no paper is checked.
    EXPECT_TRUE(hidden.SaveSettings(false));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.PrinterName, "Plotter A");   // the default printer
    EXPECT_EQ(Stored("Mechanical").PrinterName, "Plotter A");
    CCandidatePaperList papers;
    ASSERT_EQ(papers.Load("Mechanical"), 1);
    ASSERT_EQ(papers.Papers().size(), 1u);
    // The paper from memory has replaced the Plotter A entry in the stored list, and its being
    // unchecked did not drop it.
    EXPECT_EQ(papers.Papers()[0].Printer, "Plotter B");
}

TEST_F(PrintPage, APageActivatedTwiceLoadsOnce)
{
    CPrintSettingConfig settings;
    settings.PrinterName = "Plotter B";
    Store(settings);
    auto dialog = Open();
    CPltSetDlg& page = *dialog->PrintPage();
    // Grey is not saved yet. If coming back to the tab loaded the page again, the stored colour
    // mode would overwrite it.
    Get<QRadioButton>(page, CPltSetDlg::IDC_GREY)->click();
    dialog->TabCtrl()->setCurrentIndex(0);
    dialog->TabCtrl()->setCurrentWidget(&page);
    EXPECT_TRUE(Get<QRadioButton>(page, CPltSetDlg::IDC_GREY)->isChecked());
    EXPECT_EQ(page.ColorMode(), 2);
}

TEST_F(PrintPage, SeveralPrintersShowTheirPapersAndCheckTheirSizes)
{
    CPrintSettingConfig settings;
    settings.PrinterName = "Plotter A";
    settings.PaperSize = 9;
    settings.PaperWidth = 2100;
    settings.PaperLength = 2970;
    // 1 selects several printers, so the candidate table takes the place of the printer and paper
    // boxes.
    settings.PrinterOption = 1;
    Store(settings);
    CCandidatePaperList papers;
    CCandidatePaper a3;
    a3.Printer = "Plotter B";
    a3.Name = "A3";
    a3.SizeId = 8;
    a3.Width = 2970;
    a3.Length = 4200;
    // Copied from the A3 entry, so it starts out checked and on the same printer. Only its 5000 x
    // 4000, wider than long, can then be the ground for refusing it.
    CCandidatePaper wide = a3;
    wide.Name = "wide";
    wide.SizeId = 256;
    wide.Width = 5000;
    wide.Length = 4000;
    papers.Papers() = {a3, wide};
    ASSERT_EQ(papers.Save("Mechanical"), 1);

    auto dialog = Open();
    CPltSetDlg& page = *dialog->PrintPage();
    // isVisibleTo asks whether the table would show if the page did, so the answer does not hang
    // on the state of the window.
    EXPECT_TRUE(page.PaperTable()->isVisibleTo(&page));
    EXPECT_FALSE(Box(page, CPltSetDlg::IDC_PRINTER)->isVisibleTo(&page));
    EXPECT_FALSE(Get<QCheckBox>(page, CPltSetDlg::IDC_ADDITIONAL_MARGIN)->isEnabled());
    ASSERT_EQ(page.PaperTable()->rowCount(), 2);
    EXPECT_EQ(page.PaperTable()->item(1, 2)->text(), "wide");
    EXPECT_EQ(page.PaperTable()->item(1, 3)->text(), "500");

    // A chosen candidate paper wider than long is refused.
    dialog->accept();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "纸张的宽度大于长度，请重新输入！");
    // The refused row is selected, so the user can see which of the papers the message is about.
    EXPECT_TRUE(page.PaperTable()->item(1, 0)->isSelected());
    // Not chosen, it passes.
    page.PaperTable()->item(1, 0)->setCheckState(Qt::Unchecked);
    // A refused save leaves the dialog usable: the same one is accepted again after the
    // correction.
    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    CCandidatePaperList saved;
    ASSERT_EQ(saved.Load("Mechanical"), 1);
    ASSERT_EQ(saved.Papers().size(), 2u);
    EXPECT_EQ(saved.Papers()[0].Available, 1);
    // An unchecked paper stays in the list and is saved with Available 0, so it can be checked
    // again later.
    EXPECT_EQ(saved.Papers()[1].Available, 0);

    // Back to one printer.
    auto again = Open();
    Get<QRadioButton>(*again->PrintPage(), CPltSetDlg::IDC_SINGLE_PRINTER)->click();
    EXPECT_FALSE(again->PrintPage()->PaperTable()->isVisibleTo(again->PrintPage()));
    EXPECT_TRUE(Box(*again->PrintPage(), CPltSetDlg::IDC_PRINTER)->isVisibleTo(again->PrintPage()));
    again->accept();
    EXPECT_EQ(Stored().PrinterOption, 0);
}

TEST_F(PrintPage, ThePrintersPaperSheetChangesOnlyThePagesSettings)
{
    CPrintSettingConfig settings;
    settings.PrinterName = "Plotter A";
    settings.PaperSize = 9;
    settings.PaperWidth = 2100;
    settings.PaperLength = 2970;
    Store(settings);
    // A copy of the description, not a reference to it. A later change to the printer would show
    // in a reference too, and the comparison at the end would then find nothing.
    const PrinterDescription before = *printers.Describe("Plotter A");
    const struct {
        const char* what;
        QPageSize size;
        int id, width, length;
    } cases[] = {
        {"a paper of the printer's list", QPageSize(QPageSize::A3), 8, 2970, 4200},
        // A size the printer's list does not hold is kept as a user-defined paper, never 0 x 0.
        {"a user-defined paper", QPageSize(QSizeF(250, 600), QPageSize::Millimeter), 256, 2500, 6000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto dialog = Open();
        CPltSetDlg& page = *dialog->PrintPage();
        const QPageSize size = c.size;
        prompts.dialogAnswers.push_back([size](QDialog& sheet) {
            // The cast to a reference throws if some other dialog was opened, so the button is
            // also shown to bring up the page setup.
            auto& setup = dynamic_cast<QPageSetupDialog&>(sheet);
            // The size is set on the printer object that belongs to the sheet. The page has to
            // read its paper back from there once the answer is Accepted.
            setup.printer()->setPageSize(size);
            return int(QDialog::Accepted);
        });
        Get<QPushButton>(page, CPltSetDlg::IDC_PRINTER_PROPERTIES)->click();
        EXPECT_EQ(page.PaperId(), c.id);
        EXPECT_EQ(page.PaperWidth(), c.width);
        EXPECT_EQ(page.PaperLength(), c.length);
        // The saved paper is where the next round starts, so the second case moves from A3 to 250
        // x 600 mm.
        dialog->accept();
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(Stored().PaperSize, c.id);
        EXPECT_EQ(Stored().PaperWidth, c.width);
    }
    // A cancelled sheet changes nothing.
    auto dialog = Open();
    prompts.dialogAnswers.push_back(Reject());
    Get<QPushButton>(*dialog->PrintPage(), CPltSetDlg::IDC_PRINTER_PROPERTIES)->click();
    // 2500 is the width saved by the last case above.
    EXPECT_EQ(dialog->PrintPage()->PaperWidth(), 2500);
    // The printer itself was never told anything.
    EXPECT_EQ(printers.Describe("Plotter A")->defaultPaperId, before.defaultPaperId);
}

TEST_F(PrintPage, TheNamingAndPaperListDialogsWorkOnThePagesCopies)
{
    CPrintSettingConfig settings;
    settings.PrinterName = "Plotter A";
    settings.PaperSize = 9;
    settings.PaperWidth = 2100;
    settings.PaperLength = 2970;
    Store(settings);
    auto dialog = Open();
    CPltSetDlg& page = *dialog->PrintPage();
    prompts.dialogAnswers.push_back([](QDialog& d) {
        Control<QRadioButton>(d, CPltOutputSetingsDlg::IDC_WHOLE_TASK)->click();
        Control<QComboBox>(d, CPltOutputSetingsDlg::IDC_FILE_NAME)->setEditText("总图");
        d.accept();
        return d.result();
    });
    Get<QPushButton>(page, CPltSetDlg::IDC_PLT_NAMING)->click();
    // The naming dialog's result is already in the page's working copy, while the outer dialog is
    // still open and has not been accepted.
    EXPECT_EQ(page.WorkingCopy().TaskToPLTOption, 1);
    EXPECT_EQ(page.WorkingCopy().WholeTaskPLTFileName, "总图");

    // The paper list: a paper added and measured on OK.
    prompts.dialogAnswers.push_back([](QDialog& d) {
        auto& list = dynamic_cast<CSetPageSizeDlg&>(d);
        // Stands for the dialog's add button; the new row then appears in the page's table.
        list.OnAdd();
        d.accept();
        return d.result();
    });
    Get<QRadioButton>(page, CPltSetDlg::IDC_SEVERAL_PRINTERS)->click();
    // Unchecked beforehand to see that the inner dialog hands the mark back: the first row must
    // still be unchecked after the table is filled again.
    page.PaperTable()->item(0, 0)->setCheckState(Qt::Unchecked);
    // The table has only just become visible. Handling the waiting events lets its layout settle,
    // so that the cell position read next is the real one.
    QApplication::processEvents();
    // Column 1, because a click in column 0 could change the row's check mark.
    const QPoint cell = page.PaperTable()->visualItemRect(page.PaperTable()->item(0, 1)).center();
    // The view accepts a double click only on the cell it last saw pressed, so a press and release
    // come first. Without them the double click would count as a plain press and open nothing.
    QTest::mousePress(page.PaperTable()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(page.PaperTable()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(page.PaperTable()->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_EQ(page.PaperTable()->rowCount(), 2);
    EXPECT_EQ(page.PaperTable()->item(0, 0)->checkState(), Qt::Unchecked);
    // The added row starts from the page's own printer and paper, Plotter A with A4.
    EXPECT_EQ(page.PaperTable()->item(1, 1)->text(), "Plotter A");
    EXPECT_EQ(page.PaperTable()->item(1, 2)->text(), "A4");

    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Stored().WholeTaskPLTFileName, "总图");
    EXPECT_EQ(Stored().PrinterOption, 1);
    CCandidatePaperList saved;
    ASSERT_EQ(saved.Load("Mechanical"), 1);
    ASSERT_EQ(saved.Papers().size(), 2u);
    // Plotter A's 5 mm margins, with an eighth of their 10 mm sum added.
    EXPECT_NEAR(saved.Papers()[1].Margins[CCandidatePaper::Left][CCandidatePaper::Portrait], 6.25, 0.05);
}

TEST_F(PrintPage, TheWatermarkButtonEditsTheWorkingWatermark)
{
    CPrintSettingConfig settings;
    settings.PrinterName = "Plotter A";
    settings.PaperSize = 9;
    settings.PaperWidth = 2100;
    settings.PaperLength = 2970;
    // Imperial is set to see that the page's units reach the watermark dialog, whose label must
    // read "inch".
    settings.UnitsSystem = 0;
    Store(settings);
    // Filled by the queued answer and read after the click, so it is declared outside the answer
    // and captured by reference.
    QString unitShown;
    prompts.dialogAnswers.push_back([&unitShown](QDialog& dialog) {
        unitShown = Get<QLabel>(dialog, CWaterMarkSetDlg::IDC_UNIT)->text();
        Get<QRadioButton>(dialog, CWaterMarkSetDlg::IDC_TEXT)->click();
        auto* text = Get<QComboBox>(dialog, CWaterMarkSetDlg::IDC_TEXT_VALUE);
        text->setEditText(QStringLiteral("受控"));
        dialog.accept();
        return static_cast<int>(QDialog::Accepted);
    });
    auto dialog = Open();
    Get<QPushButton>(*dialog->PrintPage(), CPltSetDlg::IDC_WATERMARK)->click();
    EXPECT_EQ(unitShown, "inch");
    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // Type 2 is the text watermark chosen in the inner dialog. It is looked up in storage, so it
    // has travelled from that dialog through the page into the saved set.
    EXPECT_EQ(Stored().WaterMarkConfig.WaterMarkType, 2);
    EXPECT_EQ(Stored().WaterMarkConfig.WaterMarkText, "受控");
}

TEST_F(PrintPage, ThePrivateCupsQueueGivesItsPapersAndLimits)
{
    // Stands first because everything below needs the queue.
    QD_REQUIRE_CUPS();
    PrinterSystem::Install(nullptr);   // the machine's printers, through Qt
    const QString queue = PrivateCups::QueueName();
    const auto lpoptions = [&queue] {
        QProcess process;
        process.start(QStringLiteral("lpoptions"), {QStringLiteral("-p"), queue});
        process.waitForFinished(10000);
        // The queue's state and its change times move whenever another test prints.
        static const QRegularExpression state(QStringLiteral("(printer-state[-a-z]*|marker-[-a-z]*)=\\S*"));
        return QString::fromUtf8(process.readAllStandardOutput()).remove(state);
    };
    const QString optionsBefore = lpoptions();
    // Read through Qt, as a second view of the queue beside the text of lpoptions.
    const QPageSize defaultBefore = QPrinterInfo::printerInfo(queue).defaultPageSize();

    CPrintSettingConfig settings;
    settings.PrinterName = queue;
    // A user-defined size within the queue's limits, so loading keeps 500 x 900 mm as it is.
    settings.PaperSize = 256;
    settings.PaperWidth = 5000;
    settings.PaperLength = 9000;
    Store(settings);
    auto dialog = Open();
    CPltSetDlg& page = *dialog->PrintPage();
    EXPECT_EQ(Box(page, CPltSetDlg::IDC_PRINTER)->currentText(), queue);
    // Only the first entry is compared; the rest of the list is left open.
    EXPECT_EQ(Items(Box(page, CPltSetDlg::IDC_PAPER)).mid(0, 1), QStringList{"A4"});
    EXPECT_EQ(Box(page, CPltSetDlg::IDC_PAPER)->currentText(), "最大自定义纸张");
    EXPECT_EQ(page.PaperWidth(), 5000);

    // The queue takes user-defined papers up to 914 x 2000 mm.
    Type(Line(page, CPltSetDlg::IDC_WIDTH), "915");
    // 915 mm is one millimetre over the limit. The message here comes from the limits that the
    // queue reports, not from those of a fake printer.
    dialog->accept();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "填入纸张的宽度太大，打印机无法支持，请重新输入宽度！");
    // Brings the size back within the limits, though it is not saved: the paper sheet opened next
    // replaces it with A2.
    Type(Line(page, CPltSetDlg::IDC_WIDTH), "900");
    Type(Line(page, CPltSetDlg::IDC_LENGTH), "1999");

    // The queue's own paper sheet, accepted with A2.
    prompts.dialogAnswers.push_back([](QDialog& sheet) {
        dynamic_cast<QPageSetupDialog&>(sheet).printer()->setPageSize(QPageSize(QPageSize::A2));
        return int(QDialog::Accepted);
    });
    Get<QPushButton>(page, CPltSetDlg::IDC_PRINTER_PROPERTIES)->click();
    // The sheet's A2 is found in the queue's list as code 66, so it does not become a user-defined
    // paper of 420 x 594 mm.
    EXPECT_EQ(page.PaperId(), 66);
    EXPECT_EQ(Box(page, CPltSetDlg::IDC_PAPER)->currentText(), "A2");
    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Stored().PaperSize, 66);
    EXPECT_EQ(Stored().PaperWidth, 4200);
    EXPECT_EQ(Stored().PaperLength, 5940);
    // Neither the queue's options nor its default paper changed.
    EXPECT_EQ(lpoptions(), optionsBefore);
    // isEquivalentTo compares the size and leaves the paper's name aside, so a different name for
    // the same default paper does not count as a change.
    EXPECT_TRUE(QPrinterInfo::printerInfo(queue).defaultPageSize().isEquivalentTo(defaultBefore));
}

} // namespace
