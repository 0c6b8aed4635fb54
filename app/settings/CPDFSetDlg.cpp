/*
 * Edits one PDF output configuration through a working copy, m_cWorking. Load fills the copy from
 * the edited set or from the current preference and spreads it over members and controls; Validate
 * gathers them back through TakeControls, and SaveInto and Publish then pass on the copy, so they
 * rely on Validate having run. Lengths are held in millimetres in m_dLengths whatever unit is
 * shown, and stored as whole tenths. Switching units therefore converts just the texts, after
 * pending input has been read in the old unit. The naming dialog works on the same copy directly.
 */
#include "app/settings/CPDFSetDlg.h"

#include "app/settings/CPltOutputSetingsDlg.h"
#include "app/settings/OutputLookControls.h"
#include "app/settings/PageNumbers.h"
#include "app/settings/PrinterPaperQueries.h"
#include "app/settings/CWaterMarkSetDlg.h"
#include "app/shell/UserPrompts.h"
#include "core/config/ConfigFolder.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CResourceString.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using page_numbers::Fixed;
using page_numbers::LeadingNumber;

// Width, length and whether they are in inches; sizes are compared and stored in tenths of a
// millimetre. The order matters: Load selects the last row that fits, so a stored Letter sheet
// shows as ANSI A, which has the same 8.50 x 11.00 inches further down.
const CPDFSetDlg::SheetSize CPDFSetDlg::kSheetSizes[] = {
    {u"ISO A4 (210.00 x 297.00 MM)", 210, 297, false},    {u"ISO A4 (297.00 x 210.00 MM)", 297, 210, false},
    {u"ISO A3 (297.00 x 420.00 MM)", 297, 420, false},    {u"ISO A3 (420.00 x 297.00 MM)", 420, 297, false},
    {u"ISO A2 (420.00 x 594.00 MM)", 420, 594, false},    {u"ISO A2 (594.00 x 420.00 MM)", 594, 420, false},
    {u"ISO A1 (594.00 x 841.00 MM)", 594, 841, false},    {u"ISO A1 (841.00 x 594.00 MM)", 841, 594, false},
    {u"ISO A0 (841.00 x 1189.00 MM)", 841, 1189, false},  {u"ISO A0 (1189.00 x 841.00 MM)", 1189, 841, false},
    {u"ISO B5 (182.00 x 237.00 MM)", 182, 237, false},    {u"ISO B5 (237.00 x 182.00 MM)", 237, 182, false},
    {u"ISO B4 (250.00 x 354.00 MM)", 250, 354, false},    {u"ISO B4 (354.00 x 250.00 MM)", 354, 250, false},
    {u"ISO B2 (500.00 x 707.00 MM)", 500, 707, false},    {u"ISO B2 (707.00 x 500.00 MM)", 707, 500, false},
    {u"ISO B1 (707.00 x 1000.00 MM)", 707, 1000, false},  {u"ISO B1 (1000.00 x 707.00 MM)", 1000, 707, false},
    {u"ISO C5 (229.00 x 162.00 MM)", 229, 162, false},    {u"Letter (8.50 x 11.00 Inches)", 8.5, 11, true},
    {u"Legal (8.50 x 14.00 Inches)", 8.5, 14, true},      {u"ANSI A (8.50 x 11.00 Inches)", 8.5, 11, true},
    {u"ANSI A (11.00 x 8.50 Inches)", 11, 8.5, true},     {u"ANSI B (11.00 x 17.00 Inches)", 11, 17, true},
    {u"ANSI B (17.00 x 11.00 Inches)", 17, 11, true},     {u"ANSI C (17.00 x 22.00 Inches)", 17, 22, true},
    {u"ANSI C (22.00 x 17.00 Inches)", 22, 17, true},     {u"ANSI D (22.00 x 34.00 Inches)", 22, 34, true},
    {u"ANSI D (34.00 x 22.00 Inches)", 34, 22, true},     {u"ANSI E (34.00 x 44.00 Inches)", 34, 44, true},
    {u"ANSI E (44.00 x 34.00 Inches)", 44, 34, true},     {u"ARCH C (18.00 x 24.00 Inches)", 18, 24, true},
    {u"ARCH C (24.00 x 18.00 Inches)", 24, 18, true},     {u"ARCH D (24.00 x 36.00 Inches)", 24, 36, true},
    {u"ARCH D (36.00 x 24.00 Inches)", 36, 24, true},     {u"ARCH E (36.00 x 48.00 Inches)", 36, 48, true},
    {u"ARCH E (48.00 x 36.00 Inches)", 48, 36, true},     {u"ARCH E1 (30.00 x 42.00 Inches)", 30, 42, true},
    {u"ARCH E1 (42.00 x 30.00 Inches)", 42, 30, true},
};
// Must follow the table, whose number of rows is known only once its initializer has been seen; a
// new row is then counted by itself.
const int CPDFSetDlg::kSheetSizeCount = static_cast<int>(std::size(CPDFSetDlg::kSheetSizes));

namespace {

// Used here just to name the file in failure messages; loading and saving are given the set, not
// this name.
const QString kSettingsFile = QStringLiteral("PdfConvertConfig.xml");
constexpr double kMmPerInch = 25.4;

// Returns the widget with its own type, so it can be created, numbered and assigned in one
// expression. The object name is the decimal id, by which findChild can reach the control.
template <class T>
T* Named(T* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// The entry of a stored sheet size that the list does not hold: its size in tenths of a
// millimetre travels with it.
QString CustomSheetText(int width, int length)
{
    // Dividing by 10.0 and not by 10 keeps the tenth: 2105 gives 210.5, not 210.
    return QStringLiteral("自定义 (%1 x %2 MM)").arg(Fixed(width / 10.0, 2), Fixed(length / 10.0, 2));
}

} // namespace

CPDFSetDlg::CPDFSetDlg(QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QString::number(IDD));
    auto* page = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    page->addLayout(left, 1);
    page->addLayout(right, 1);

    // Units, naming, watermark.
    auto* top = new QHBoxLayout;
    m_pUnits = new QButtonGroup(this);
    auto* metric = Named(new QRadioButton(QStringLiteral("公制"), this), IDC_METRIC);
    auto* imperial = Named(new QRadioButton(QStringLiteral("英制"), this), IDC_IMPERIAL);
    // The button ids are the values of m_nMetric, so Load can pick the button by that member and
    // the click handler can store the id as it is.
    m_pUnits->addButton(metric, 1);
    m_pUnits->addButton(imperial, 0);
    top->addWidget(metric);
    top->addWidget(imperial);
    top->addStretch(1);
    left->addLayout(top);

    // Printer and sheet.
    auto* printerBox = new QGroupBox(this);
    auto* printerGrid = new QGridLayout(printerBox);
    m_pPrinter = Named(new QComboBox(printerBox), IDC_PDF_PRINTER);
    m_pPrinter->setMinimumWidth(200);
    printerGrid->addWidget(new QLabel(QStringLiteral("PDF打印机："), printerBox), 0, 0);
    printerGrid->addWidget(m_pPrinter, 0, 1);
    m_pSizeMode = new QButtonGroup(this);
    auto* fixed = Named(new QRadioButton(QStringLiteral("使用指定幅面"), printerBox), IDC_FIXED_SIZE);
    auto* own = Named(new QRadioButton(QStringLiteral("使用图纸原始幅面"), printerBox), IDC_OWN_SIZE);
    m_pSizeMode->addButton(fixed, 1);
    m_pSizeMode->addButton(own, 0);
    m_pSheetSize = Named(new QComboBox(printerBox), IDC_SHEET_SIZE);
    printerGrid->addWidget(fixed, 1, 0);
    printerGrid->addWidget(m_pSheetSize, 1, 1);
    printerGrid->addWidget(own, 2, 0, 1, 2);
    left->addWidget(printerBox);

    // Margins and shrinking.
    const struct {
        const char16_t* title;
        int check;
        int first;   // id of the first edit; the others follow three apart
        int offset;  // into m_pLengths
        QCheckBox** box;
        QList<QWidget*>* controls;
    } groups[] = {{u"页边距", IDC_MARGINS, IDC_TOP_MARGIN, 0, &m_pHaveMargin, &m_marginControls},
                  {u"图纸打印范围内缩", IDC_DEFLATE, IDC_TOP_DEFLATE, 4, &m_pDeflate, &m_deflateControls}};
    const char16_t* sides[] = {u"上:", u"下:", u"左:", u"右:"};
    for (const auto& g : groups) {
        auto* box = new QGroupBox(this);
        auto* grid = new QGridLayout(box);
        *g.box = Named(new QCheckBox(QString::fromUtf16(g.title), box), g.check);
        grid->addWidget(*g.box, 0, 0, 1, 6);
        for (int i = 0; i < 4; ++i) {
            // Label, edit and unit of one side have neighbouring ids around the edit's. For i = 2
            // (left) the edit is first + 6, its label first + 5 and its unit first + 7.
            const int id = g.first + 3 * i;
            auto* label = Named(new QLabel(QString::fromUtf16(sides[i]), box), id - 1);
            auto* edit = Named(new QLineEdit(box), id);
            edit->setFixedWidth(64);
            auto* unit = Named(new QLabel(QStringLiteral("mm"), box), id + 1);
            m_pLengths[g.offset + i] = edit;
            m_unitLabels << unit;
            *g.controls << label << edit << unit;
            // Two sides to a row, three grid columns each: i = 0 and 1 go to row 1 at columns 0
            // and 3, i = 2 and 3 to row 2. Row 0 holds the check box.
            const int r = 1 + i / 2, c = (i % 2) * 3;
            grid->addWidget(label, r, c);
            grid->addWidget(edit, r, c + 1);
            grid->addWidget(unit, r, c + 2);
            connect(edit, &QLineEdit::editingFinished, this, &CPDFSetDlg::ReadLengths);
        }
        left->addWidget(box);
    }
    left->addStretch(1);

    // Colour, quality, precision, line widths.
    const OutputLookIds lookIds{IDC_BLACK_WHITE,      IDC_COLOUR,          IDC_GREY,
                                IDC_QUALITY,          IDC_PRECISION_STEP,  IDC_PRECISION_HIGH,
                                IDC_PRECISION_MEDIUM, IDC_PRECISION_LOW,   IDC_LINE_WIDTH_AUTO,
                                IDC_LINE_WIDTH_SCALE, IDC_LINE_WIDTH,      IDC_LINE_WIDTH_BAR};
    right->addWidget(NewColourBox(this, lookIds, m_pColour));
    right->addWidget(NewQualityBox(this, lookIds, {QStringLiteral("最佳打印效果(增强)"), QStringLiteral("正常模式打印(终稿)"),
                                                    QStringLiteral("快速打印输出(草图)")}, m_pQuality, m_pPrecisionStep, m_pPrecisionButtons));
    LineWidthControls lineWidth{};
    right->addWidget(NewLineWidthBox(this, lookIds, lineWidth));
    m_pLineWidthMode = lineWidth.mode;
    m_pLineWidth = lineWidth.width;
    m_pLineWidthBar = lineWidth.bar;

    auto* buttons = new QHBoxLayout;
    auto* naming = Named(new QPushButton(QStringLiteral("PDF文件输出设置..."), this), IDC_PDF_NAMING);
    auto* watermark = Named(new QPushButton(QStringLiteral("打印底纹设置..."), this), IDC_WATERMARK);
    buttons->addStretch(1);
    buttons->addWidget(naming);
    buttons->addWidget(watermark);
    right->addLayout(buttons);
    right->addStretch(1);

    connect(m_pUnits, &QButtonGroup::idClicked, this, [this](int metricUnits) {
        if (!IsLoaded())
            return;
        // Pending input must be read before m_nMetric changes. With 1 typed in inches, a click on
        // metric stores 25.4 mm; read after the change, it would count as 1 mm.
        ReadLengths();
        m_nMetric = metricUnits;
        m_nUnitsSystem = metricUnits;
        ShowUnits();
    });
    // idClicked comes from the user's clicks only, not from setChecked, so Load sets the enabled
    // state itself.
    connect(m_pSizeMode, &QButtonGroup::idClicked, this, [this](int fixedSize) { m_pSheetSize->setEnabled(fixedSize != 0); });
    connect(m_pHaveMargin, &QCheckBox::toggled, this, &CPDFSetDlg::EnableGroups);
    connect(m_pDeflate, &QCheckBox::toggled, this, &CPDFSetDlg::EnableGroups);
    connect(m_pColour, &QButtonGroup::idClicked, this, [this](int mode) { m_nColorMode = mode; });
    connect(m_pQuality, &QComboBox::activated, this, [this](int index) { m_nQuality = index; });
    connect(m_pPrecisionButtons, &QButtonGroup::idClicked, this, [this](int precision) {
        m_nPrecision = precision;
        // The step text depends on the chosen precision and the unit, so it is renewed here as
        // well as in ShowUnits.
        ShowPrecision();
    });
    KeepLineWidthScale(this, {m_pLineWidthMode, m_pLineWidth, m_pLineWidthBar}, m_nLineWidthScale);
    connect(naming, &QPushButton::clicked, this, &CPDFSetDlg::OnPdfNaming);
    connect(watermark, &QPushButton::clicked, this, &CPDFSetDlg::OnWatermark);
}

void CPDFSetDlg::Load()
{
    // 2.
    if (AllSettingsDialog()) {
        // After a failed load the page is still filled, from whatever m_cWorking then holds.
        if (!m_cWorking.Load(EditedSet()))
            FileUnreadable(kSettingsFile);
    } else {
        m_cWorking = MainUserPreference::m_cPdfConvertConfig;
    }
    // 3.
    m_nUnitsSystem = m_cWorking.UnitsSystem;
    // The stored value is kept apart in m_nUnitsSystem, and m_nMetric is its 0 or 1 form, fit to
    // be a button id. Unless the user clicks a unit, TakeControls writes the stored value back
    // unchanged.
    m_nMetric = m_nUnitsSystem != 0 ? 1 : 0;
    m_nColorMode = m_cWorking.ColorMode;
    m_nLineWidthScale = m_cWorking.LineWithScale;
    m_nQuality = m_cWorking.PrintQuility;
    m_nPrecision = m_cWorking.PrintPrecision;
    // Same order as m_pLengths: top, bottom, left, right, first for the margins and then for the
    // shrinking.
    const int tenths[8] = {m_cWorking.TMargin,    m_cWorking.BMargin,       m_cWorking.LMargin,
                           m_cWorking.RMargin,    m_cWorking.TopDeflate,    m_cWorking.BottomDeflate,
                           m_cWorking.LeftDeflate, m_cWorking.RightDeflate};
    for (int i = 0; i < 8; ++i)
        m_dLengths[i] = tenths[i] / 10.0;

    // 4. The PDF printers, in the order the printer system names them.
    m_pPrinter->clear();
    for (const QString& name : PrinterPaperQueries::PrinterNames())
        if (name.toUpper().contains(QStringLiteral("PDF")))
            m_pPrinter->addItem(name);

    // 5. Colour, line widths, quality, precision, as the print page loads them.
    m_pColour->button(m_nColorMode >= 0 && m_nColorMode <= 2 ? m_nColorMode : 0)->setChecked(true);
    ShowLineWidthScale({m_pLineWidthMode, m_pLineWidth, m_pLineWidthBar}, m_nLineWidthScale);
    ShowQualityAndPrecision(m_pQuality, m_pPrecisionButtons, m_nQuality, m_nPrecision);

    // 6.
    m_pDeflate->setChecked(m_cWorking.Deflate != 0);
    m_pHaveMargin->setChecked(m_cWorking.HaveMargin != 0);
    // Called explicitly because toggled is not emitted when setChecked leaves a box as it was, and
    // the edits would then keep their old enabled state.
    EnableGroups();

    // 7.
    m_pSizeMode->button(m_cWorking.OutputFormSizeOption != 0 ? 1 : 0)->setChecked(true);
    m_pSheetSize->setEnabled(m_cWorking.OutputFormSizeOption != 0);

    // 8. The last entry of the stored size; a size of none of them keeps an entry of its own.
    m_pSheetSize->clear();
    int selection = -1;
    for (int i = 0; i < kSheetSizeCount; ++i) {
        const SheetSize& size = kSheetSizes[i];
        // The size travels as item data, so TakeControls needs no parsing of the label and treats
        // list entries and the custom one alike.
        m_pSheetSize->addItem(QString::fromUtf16(size.name), QSize(size.WidthTenths(), size.LengthTenths()));
        if (size.WidthTenths() == m_cWorking.PaperWidth && size.LengthTenths() == m_cWorking.PaperLength)
            selection = i;
    }
    // Without an entry of its own, an unlisted size would be replaced by a listed one on the next
    // save, though nobody chose it.
    if (selection < 0) {
        m_pSheetSize->addItem(CustomSheetText(m_cWorking.PaperWidth, m_cWorking.PaperLength),
                              QSize(m_cWorking.PaperWidth, m_cWorking.PaperLength));
        selection = m_pSheetSize->count() - 1;
    }
    m_pSheetSize->setCurrentIndex(selection);

    // 9.
    const QString wanted = m_cWorking.VirtualPrinterName.isEmpty() ? QStringLiteral("PDFCreator") : m_cWorking.VirtualPrinterName;
    // Matches the beginning of the name, ignoring case, so a longer printer name is found too. If
    // none fits, the index is -1 and no printer is selected.
    m_pPrinter->setCurrentIndex(m_pPrinter->findText(wanted, Qt::MatchStartsWith));

    // 10.
    m_pUnits->button(m_nMetric)->setChecked(true);
    // Comes after the lengths, unit and precision have been set, since it writes the texts from
    // all three.
    ShowUnits();
}

// Disabled edits keep their values, and TakeControls stores them even when the box is unchecked,
// so switching a group off does not lose its lengths.
void CPDFSetDlg::EnableGroups()
{
    for (QWidget* control : m_marginControls)
        control->setEnabled(m_pHaveMargin->isChecked());
    for (QWidget* control : m_deflateControls)
        control->setEnabled(m_pDeflate->isChecked());
}

void CPDFSetDlg::ShowUnits()
{
    for (QLabel* label : m_unitLabels)
        label->setText(m_nMetric ? QStringLiteral("mm") : QStringLiteral("inch"));
    for (int i = 0; i < 8; ++i)
        m_pLengths[i]->setText(Fixed(m_nMetric ? m_dLengths[i] : m_dLengths[i] / kMmPerInch, 2));
    ShowPrecision();
}

void CPDFSetDlg::ShowPrecision()
{
    m_pPrecisionStep->setText(PrecisionStepText(m_nPrecision, m_nMetric != 0));
}

// Runs when an edit is finished, before a unit switch and from TakeControls, the last for input
// whose editingFinished has not come yet.
void CPDFSetDlg::ReadLengths()
{
    if (!IsLoaded())
        return;
    // Only a text the user changed counts: a shown value (rounded in inches) read back would
    // change a length nobody touched.
    for (int i = 0; i < 8; ++i) {
        if (!m_pLengths[i]->isModified())
            continue;
        const double value = LeadingNumber(m_pLengths[i]->text());
        m_dLengths[i] = m_nMetric ? value : value * kMmPerInch;
        // Remembers the unit of the typing for TakeControls, which treats a length typed in inches
        // differently while inches are still shown.
        m_bInInches[i] = m_nMetric == 0;
        // Marks the text as read; otherwise the next call would take the same text again.
        m_pLengths[i]->setModified(false);
    }
}

void CPDFSetDlg::OnPdfNaming()
{
    CPltOutputSetingsDlg dialog(this);
    // The dialog gets a pointer to the page's own copy, which outlives it. TakeControls later
    // writes only the fields this page shows, so it does not overwrite naming settings.
    dialog.SetPdfSettings(&m_cWorking);
    UserPrompts::Current().RunDialog(dialog);
}

void CPDFSetDlg::OnWatermark()
{
    // Passes the unit and precision as now chosen on the page, which m_cWorking does not hold
    // until TakeControls runs.
    CWaterMarkSetDlg::Run(m_cWorking.WaterMarkConfig, m_nMetric, this, m_nPrecision);
}

void CPDFSetDlg::TakeControls()
{
    // 1.
    m_cWorking.ColorMode = m_nColorMode;
    m_cWorking.UnitsSystem = m_nUnitsSystem;
    m_cWorking.OutputFormSizeOption = m_pSizeMode->checkedId() == 1 ? 1 : 0;
    // 2.
    const int entry = std::max(0, m_pSheetSize->currentIndex());
    const QSize size = m_pSheetSize->itemData(entry).toSize();
    m_cWorking.PaperWidth = size.width();
    m_cWorking.PaperLength = size.height();
    // 3.-4. Lengths typed in inches count in whole millimetres.
    ReadLengths();
    int tenths[8];
    for (int i = 0; i < 8; ++i) {
        // 1 inch is 25.4 mm and becomes 25, stored as 250. If the user has switched to metric
        // since, the 25.4 shown is kept and stored as 254.
        const double mm = m_bInInches[i] && !m_nMetric ? std::trunc(m_dLengths[i]) : m_dLengths[i];
        // The cast cuts off anything finer than a tenth: 12.39 mm gives 123.
        tenths[i] = static_cast<int>(mm * 10);
    }
    m_cWorking.HaveMargin = m_pHaveMargin->isChecked() ? 1 : 0;
    m_cWorking.TMargin = tenths[0];
    m_cWorking.BMargin = tenths[1];
    m_cWorking.LMargin = tenths[2];
    m_cWorking.RMargin = tenths[3];
    m_cWorking.Deflate = m_pDeflate->isChecked() ? 1 : 0;
    m_cWorking.TopDeflate = tenths[4];
    m_cWorking.BottomDeflate = tenths[5];
    m_cWorking.LeftDeflate = tenths[6];
    m_cWorking.RightDeflate = tenths[7];
    // 5.
    m_cWorking.LineWithScale = m_nLineWidthScale;
    m_cWorking.PrintQuility = m_nQuality;
    m_cWorking.PrintPrecision = m_nPrecision;
    // With no printer selected an empty name is stored, and the next Load then looks for
    // PDFCreator.
    m_cWorking.VirtualPrinterName = m_pPrinter->currentIndex() >= 0 ? m_pPrinter->currentText() : QString();
}

// The working copy takes the controls' values only when the base check answers Save; on another
// answer it stays as it was, and the caller gets that answer.
SettingsPage::Check CPDFSetDlg::Validate()
{
    const Check base = SettingsPage::Validate();
    if (base == Check::Save)
        TakeControls();
    return base;
}

// On failure the caller gets the full path of the file in native form to show to the user; error
// may be null if it is not wanted.
bool CPDFSetDlg::SaveInto(const QString& set, QString* error)
{
    if (m_cWorking.Save(set))
        return true;
    if (error)
        *error = QDir::toNativeSeparators(GetConfigFilePath(set, kSettingsFile));
    return false;
}

// Makes the working copy the current preference, the one Load starts from outside the all-settings
// dialog.
void CPDFSetDlg::Publish()
{
    MainUserPreference::m_cPdfConvertConfig = m_cWorking;
}
