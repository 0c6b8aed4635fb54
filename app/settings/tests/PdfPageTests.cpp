// The PDF page driven through its controls: the PDF printers it offers, the sheet list and the
// round trip of a stored sheet size, margins and shrinking in both units, line widths; and
// pictures of the print and PDF pages.
#include "app/settings/CAllsetTabCtrl.h"
#include "app/settings/CBomAllSettingDlg.h"
#include "app/settings/CPDFSetDlg.h"
#include "app/settings/CPltOutputSetingsDlg.h"
#include "app/settings/CPltSetDlg.h"
#include "app/settings/tests/PrintSettingsTestSupport.h"
#include "platform/testing/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace settingstest;

namespace {

// Drives the PDF page inside the whole settings dialog, from stored settings to stored settings. A
// test writes the "Mechanical" set, opens the dialog with the PDF page current, works the
// controls, accepts, and reads the set back from storage. The order matters: the page takes its
// values when its tab is opened, so the set has to be stored before that. Lengths in the settings
// are tenths of a millimetre, whatever unit the page shows.
class PdfPage : public PrintSettingsTest {
protected:
    void SetUp() override
    {
        // The base fixture brings printers of its own, such as "Plotter A". They stay installed
        // beside the three added here, so the page has something to filter out. The three names
        // spell "PDF" in both cases.
        PrintSettingsTest::SetUp();
        printers.AddPrinter("PDFCreator");
        printers.AddPrinter("Adobe PDF");
        printers.AddPrinter("cups-pdf-writer");
    }
    std::unique_ptr<CBomAllSettingDlg> Open()
    {
        auto dialog = std::make_unique<CBomAllSettingDlg>(QStringLiteral("Mechanical"));
        dialog->show();
        // Switching to the tab is what loads the page; the check after it stops a test from
        // reading controls that hold no stored values.
        dialog->TabCtrl()->setCurrentWidget(dialog->PdfPage());
        EXPECT_TRUE(dialog->PdfPage()->IsLoaded());
        return dialog;
    }
    // The settings come by value, so saving works on a copy. A failed assertion leaves only this
    // helper, not the calling test.
    static void Store(CPdfConvertConfig settings) { ASSERT_EQ(settings.Save("Mechanical"), 1); }
    // A fresh object is loaded, so the checks cover what was written, not what the page holds. The
    // load uses EXPECT because ASSERT needs a function returning void.
    static CPdfConvertConfig Stored()
    {
        CPdfConvertConfig settings;
        EXPECT_EQ(settings.Load("Mechanical"), 1);
        return settings;
    }
    static QComboBox* Sheet(const QWidget& page) { return Get<QComboBox>(page, CPDFSetDlg::IDC_SHEET_SIZE); }
};

TEST_F(PdfPage, OnlyPdfPrintersAreOfferedAndPDFCreatorIsTheDefault)
{
    auto dialog = Open();
    auto* box = Get<QComboBox>(*dialog->PdfPage(), CPDFSetDlg::IDC_PDF_PRINTER);
    // In the printer system's order (the fake's is by name), unsorted by the box.
    EXPECT_EQ(ItemTexts(*box), (QStringList{"Adobe PDF", "PDFCreator", "cups-pdf-writer"}));
    EXPECT_EQ(box->currentText(), "PDFCreator");
    dialog->accept();
    EXPECT_EQ(Stored().VirtualPrinterName, "PDFCreator");

    // A stored name selects the printer it begins; none that matches leaves no selection and
    // saves an empty name.
    for (const auto& [stored, shown] : {std::pair<QString, QString>{"adobe", "Adobe PDF"}, {"Gone PDF", ""}}) {
        // "adobe" begins "Adobe PDF" when case is ignored, and the full name is saved back. "Gone
        // PDF" matches nothing, and PDFCreator does not step in for it.
        CPdfConvertConfig settings;
        settings.VirtualPrinterName = stored;
        Store(settings);
        auto again = Open();
        EXPECT_EQ(Get<QComboBox>(*again->PdfPage(), CPDFSetDlg::IDC_PDF_PRINTER)->currentText(), shown);
        again->accept();
        EXPECT_EQ(Stored().VirtualPrinterName, shown);
    }
}

TEST_F(PdfPage, TheSheetListHoldsItsThirtyNineSizesAndKeepsAnyOther)
{
    ASSERT_EQ(CPDFSetDlg::kSheetSizeCount, 39);
    const struct {
        const char* what;
        // Tenths of a millimetre: 2100 shows as 210.00 MM, and 2159 / 254 as 8.50 Inches.
        int width, length;
        QString shown;
        int savedWidth, savedLength;
    } cases[] = {
        {"A4 upright", 2100, 2970, "ISO A4 (210.00 x 297.00 MM)", 2100, 2970},
        {"A4 across", 2970, 2100, "ISO A4 (297.00 x 210.00 MM)", 2970, 2100},
        {"letter size: the last entry of it", 2159, 2794, "ANSI A (8.50 x 11.00 Inches)", 2159, 2794},
        {"B5 as the list has it", 1820, 2370, "ISO B5 (182.00 x 237.00 MM)", 1820, 2370},
        // A size of none of the entries is shown as itself and saved unchanged.
        {"a size of its own", 3000, 4500, "自定义 (300.00 x 450.00 MM)", 3000, 4500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPdfConvertConfig settings;
        settings.PaperWidth = c.width;
        settings.PaperLength = c.length;
        Store(settings);
        auto dialog = Open();
        CPDFSetDlg& page = *dialog->PdfPage();
        EXPECT_EQ(Sheet(page)->currentText(), c.shown);
        // Each drawing keeps its size: the list waits.
        EXPECT_TRUE(Get<QRadioButton>(page, CPDFSetDlg::IDC_OWN_SIZE)->isChecked());
        EXPECT_FALSE(Sheet(page)->isEnabled());
        // The sheet list is disabled here, yet accepting still saves the size it shows.
        dialog->accept();
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(Stored().PaperWidth, c.savedWidth);
        EXPECT_EQ(Stored().PaperLength, c.savedLength);
    }

    // Choosing Letter stores 2159 x 2794; the next load shows ANSI A, the last of that size.
    auto dialog = Open();
    CPDFSetDlg& page = *dialog->PdfPage();
    Get<QRadioButton>(page, CPDFSetDlg::IDC_FIXED_SIZE)->click();
    EXPECT_TRUE(Sheet(page)->isEnabled());
    Sheet(page)->setCurrentIndex(Sheet(page)->findText("Letter (8.50 x 11.00 Inches)"));
    dialog->accept();
    EXPECT_EQ(Stored().OutputFormSizeOption, 1);
    EXPECT_EQ(Stored().PaperWidth, 2159);
    EXPECT_EQ(Stored().PaperLength, 2794);
    auto again = Open();
    EXPECT_EQ(Sheet(*again->PdfPage())->currentText(), "ANSI A (8.50 x 11.00 Inches)");
    // A listed size adds no entry of its own, so the count stays at 39.
    EXPECT_EQ(Sheet(*again->PdfPage())->count(), 39);
}

TEST_F(PdfPage, MarginsAndShrinkingInBothUnits)
{
    CPdfConvertConfig settings;
    // The two switches start opposite to each other, so the enabled states below show that
    // shrinking and margins each govern their own edits.
    settings.Deflate = 1;
    settings.HaveMargin = 0;
    settings.TMargin = 254;
    settings.LeftDeflate = 25;
    // A negative factor means automatic line widths; its magnitude is kept for later use.
    settings.LineWithScale = -40;
    settings.PrintPrecision = 25;
    Store(settings);
    auto dialog = Open();
    CPDFSetDlg& page = *dialog->PdfPage();
    EXPECT_FALSE(Get<QLineEdit>(page, CPDFSetDlg::IDC_TOP_MARGIN)->isEnabled());
    EXPECT_TRUE(Get<QLineEdit>(page, CPDFSetDlg::IDC_LEFT_DEFLATE)->isEnabled());
    EXPECT_EQ(Get<QLineEdit>(page, CPDFSetDlg::IDC_LEFT_DEFLATE)->text(), "2.50");
    EXPECT_EQ(Get<QLineEdit>(page, CPDFSetDlg::IDC_TOP_MARGIN)->text(), "25.40");
    EXPECT_TRUE(Get<QRadioButton>(page, CPDFSetDlg::IDC_PRECISION_MEDIUM)->isChecked());
    // The step is one millimetre divided by the precision: 1 / 25 = 0.04.
    EXPECT_EQ(Get<QLabel>(page, CPDFSetDlg::IDC_PRECISION_STEP)->text(), "0.04MM");
    EXPECT_TRUE(Get<QRadioButton>(page, CPDFSetDlg::IDC_LINE_WIDTH_AUTO)->isChecked());

    // Units change only what is shown.
    Get<QRadioButton>(page, CPDFSetDlg::IDC_IMPERIAL)->click();
    EXPECT_EQ(Get<QLineEdit>(page, CPDFSetDlg::IDC_TOP_MARGIN)->text(), "1.00");
    // The unit label's id is the edit's id plus one, so the two ids have to stay neighbours.
    EXPECT_EQ(Get<QLabel>(page, CPDFSetDlg::IDC_TOP_MARGIN + 1)->text(), "inch");
    Get<QRadioButton>(page, CPDFSetDlg::IDC_METRIC)->click();
    EXPECT_EQ(Get<QLineEdit>(page, CPDFSetDlg::IDC_TOP_MARGIN)->text(), "25.40");

    // In inches, a shrink of 0.5 inch is 12 whole millimetres.
    Get<QRadioButton>(page, CPDFSetDlg::IDC_IMPERIAL)->click();
    auto* right = Get<QLineEdit>(page, CPDFSetDlg::IDC_RIGHT_DEFLATE);
    right->setFocus();
    // Selecting the text first makes the typed keys replace it. Typing alone ends without Enter or
    // a loss of focus, so the end of editing is signalled by hand.
    right->selectAll();
    QTest::keyClicks(right, "0.5");
    emit right->editingFinished();
    Get<QCheckBox>(page, CPDFSetDlg::IDC_MARGINS)->setChecked(true);
    EXPECT_TRUE(Get<QLineEdit>(page, CPDFSetDlg::IDC_TOP_MARGIN)->isEnabled());
    Get<QRadioButton>(page, CPDFSetDlg::IDC_COLOUR)->click();
    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    const CPdfConvertConfig saved = Stored();
    EXPECT_EQ(saved.UnitsSystem, 0);
    // 0.5 x 25.4 = 12.7 mm, cut to 12 mm and stored as 120 tenths.
    EXPECT_EQ(saved.RightDeflate, 120);
    // A length nobody typed keeps its value, although shown in inches rounded.
    EXPECT_EQ(saved.TMargin, 254);
    // This one shows why untouched edits must not be read back: 2.5 mm appears as 0.10 inch, which
    // would return as 2.54 mm, be cut to 2 mm and saved as 20.
    EXPECT_EQ(saved.LeftDeflate, 25);
    EXPECT_EQ(saved.HaveMargin, 1);
    EXPECT_EQ(saved.Deflate, 1);
    EXPECT_EQ(saved.ColorMode, 1);
    EXPECT_EQ(saved.LineWithScale, -40);
    EXPECT_EQ(saved.PrintPrecision, 25);
    // The current set: the process-wide settings follow.
    EXPECT_EQ(MainUserPreference::m_cPdfConvertConfig.RightDeflate, 120);
}

TEST_F(PdfPage, AUnitsValueNobodyChangedIsSavedAsItWas)
{
    CPdfConvertConfig settings;
    // Neither 0, which imperial saves, nor 1. It needs more than 16 bits, and cut to 16 it would
    // come back as 1, so the last check also catches a narrowed value.
    settings.UnitsSystem = 65537;
    Store(settings);
    auto dialog = Open();
    EXPECT_TRUE(Get<QRadioButton>(*dialog->PdfPage(), CPDFSetDlg::IDC_METRIC)->isChecked());
    dialog->accept();
    EXPECT_EQ(Stored().UnitsSystem, 65537);
}

TEST_F(PdfPage, TheNamingDialogOpensInPdfMode)
{
    auto dialog = Open();
    CPDFSetDlg& page = *dialog->PdfPage();
    QString title;
    // The answer has to be queued before the click, because the naming dialog opens within it. The
    // title is captured by reference and read after the click returns.
    prompts.dialogAnswers.push_back([&title](QDialog& d) {
        title = d.windowTitle();
        Control<QLineEdit>(d, CPltOutputSetingsDlg::IDC_RULE)->setText("[图号]_[名称]");
        d.accept();
        return d.result();
    });
    Get<QPushButton>(page, CPDFSetDlg::IDC_PDF_NAMING)->click();
    EXPECT_EQ(title, "PDF文件输出设置");
    dialog->accept();
    EXPECT_EQ(Stored().IndividualPDFFileName, "[图号]_[名称]");
}

TEST_F(PdfPage, PicturesOfThePrintAndPdfPages)
{
    CPrintSettingConfig print;
    // A stored printer fixes what the print page shows in its picture.
    print.PrinterName = "Plotter A";
    ASSERT_EQ(print.Save("Mechanical"), 1);
    CBomAllSettingDlg dialog("Mechanical");
    const auto grab = [&dialog](const char* name) { GrabPicture(dialog, QString::fromLatin1(name)); };
    dialog.TabCtrl()->setCurrentWidget(dialog.PrintPage());
    grab("print-page");
    // These two clicks bring up the paper table and inches for the second picture of the same
    // page.
    Control<QRadioButton>(*dialog.PrintPage(), CPltSetDlg::IDC_SEVERAL_PRINTERS)->click();
    Control<QRadioButton>(*dialog.PrintPage(), CPltSetDlg::IDC_IMPERIAL)->click();
    grab("print-page-several");
    dialog.TabCtrl()->setCurrentWidget(dialog.PdfPage());
    grab("pdf-page");
}

} // namespace
