/*
 * Shows the DWG print settings on a settings page, lets the user change them, and hands them on.
 * Load fills the controls from the working copy m_cWorking; Validate has TakeControls read them
 * back, and SaveInto or Publish then passes the copy to a set's file or to the module-wide
 * settings. Some edits skip TakeControls: gutter margins and search paths change the working copy
 * at once, and the margins of predefined forms go directly into the form list. The frame size
 * table and the minimum size box serve both metric and inch, so m_nUnits has to match what they
 * show whenever an edit arrives.
 */
#include "app/settings/CShowDWGSetDlg.h"

#include "app/settings/CDWGSearchPathDlg.h"
#include "app/settings/EditPlotStyleTable.h"
#include "app/settings/FileFilter.h"
#include "app/settings/FrameSizeTable.h"
#include "app/shell/UserPrompts.h"
#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/ConfigFolder.h"
#include "core/config/ConfigValues.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "dwg/DWGUserPreference.h"
#include "dwg/DwgModuleServices.h"
#include "dwg/SupportFolder.h"
#include "platform/LeadingNumber.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr double kMillimetresPerInch = 25.4;

// Margin and minimum frame size choices, per units shown (inch, metric).
const QStringList& MarginChoices(int units)
{
    // The lists are static because callers receive a reference. Any value other than kMetric gets
    // the inch list.
    static const QStringList inch = {"0.25", "0.38", "0.5", "0.62", "0.75", "1"};
    static const QStringList metric = {"25", "15", "5"};
    return units == CShowDWGSetDlg::kMetric ? metric : inch;
}

const QStringList& MinSizeChoices(int units)
{
    static const QStringList inch = {"0.1", "1", "5"};
    static const QStringList metric = {"14.8", "29.6", "148"};
    return units == CShowDWGSetDlg::kMetric ? metric : inch;
}

// A number as the page shows it: six decimals, trailing zeros and point dropped (C locale).
QString Shown(double value)
{
    return config::TrimmedFixed(value, 6);
}

// Uses the control id as the object name and returns the widget with its own type, so that
// creating, naming and assigning fit in one expression.
template <class Widget>
Widget* Named(Widget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

QPushButton* Button(const QString& text, int id, QWidget* parent)
{
    auto* button = Named(new QPushButton(text, parent), id);
    // Push buttons in a QDialog are auto-default, so without this Enter in a field could click one
    // of them.
    button->setAutoDefault(false);
    return button;
}

bool IsExistingFile(const QString& path)
{
    // isFile is false for folders as well, so a path that names a folder does not count.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

CShowDWGSetDlg::CShowDWGSetDlg(QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QString::number(IDD));
    // Only the empty controls are made here; Load gives them their values.
    BuildControls();
}

CShowDWGSetDlg::~CShowDWGSetDlg() = default;

// Builds the four blocks of the page first and connects the signals last, so that no handler runs
// while some of the controls it touches are still null.
void CShowDWGSetDlg::BuildControls()
{
    m_pPrintModel = Named(new QCheckBox(QStringLiteral("打印模型空间"), this), IDC_PRINT_MODEL);
    m_pPrintPaper = Named(new QCheckBox(QStringLiteral("打印图纸空间"), this), IDC_PRINT_PAPER);

    auto* recognition = new QGroupBox(QStringLiteral("图纸识别"), this);
    m_pRecognise = Named(new QRadioButton(QStringLiteral("智能识别(&I)"), recognition), IDC_RECOGNISE_FRAMES);
    m_pPageSetups = Named(new QRadioButton(QStringLiteral("使用页面设置(&P)"), recognition), IDC_USE_PAGE_SETUPS);
    // The six radio buttons share one parent, and Qt would treat them as a single exclusive set.
    // Separate button groups for mode, units and page setups let one button stay checked in each.
    auto* mode = new QButtonGroup(this);
    mode->addButton(m_pRecognise);
    mode->addButton(m_pPageSetups);
    m_pMetric = Named(new QRadioButton(QStringLiteral("公制"), recognition), IDC_METRIC);
    m_pInch = Named(new QRadioButton(QStringLiteral("英制"), recognition), IDC_INCH);
    auto* units = new QButtonGroup(this);
    units->addButton(m_pMetric);
    units->addButton(m_pInch);
    m_pFrameSizes = Named(new FrameSizeTable(recognition), IDC_FRAME_SIZES);
    m_pFrameSizes->setMinimumSize(420, 150);
    m_pMinSizeLabel = Named(new QLabel(QStringLiteral("图框的最小宽度(&F):"), recognition), IDC_MIN_SIZE_LABEL);
    m_pMinSize = Named(new QComboBox(recognition), IDC_MIN_SIZE);
    m_pMinSize->setEditable(true);
    // Text typed into the box is used as it stands, but Enter does not add it to the choices.
    m_pMinSize->setInsertPolicy(QComboBox::NoInsert);
    m_pMinSizeLabel->setBuddy(m_pMinSize);
    m_pUnitsLabel = Named(new QLabel(QStringLiteral("图形单位"), recognition), IDC_UNITS_LABEL);
    m_pCurrentSetup = Named(new QRadioButton(QStringLiteral("当前页面设置"), recognition), IDC_CURRENT_PAGE_SETUP);
    m_pAllSetups = Named(new QRadioButton(QStringLiteral("所有页面设置"), recognition), IDC_ALL_PAGE_SETUPS);
    auto* setups = new QButtonGroup(this);
    setups->addButton(m_pCurrentSetup);
    setups->addButton(m_pAllSetups);

    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(m_pMetric);
    unitRow->addWidget(m_pInch);
    unitRow->addStretch();
    auto* minRow = new QHBoxLayout;
    minRow->addWidget(m_pMinSizeLabel);
    minRow->addWidget(m_pMinSize);
    minRow->addWidget(m_pUnitsLabel);
    minRow->addStretch();
    auto* setupRow = new QHBoxLayout;
    setupRow->addWidget(m_pCurrentSetup);
    setupRow->addWidget(m_pAllSetups);
    setupRow->addStretch();
    auto* recognitionLayout = new QGridLayout(recognition);
    recognitionLayout->setColumnMinimumWidth(0, 20);
    recognitionLayout->addWidget(m_pRecognise, 0, 0, 1, 2);
    recognitionLayout->addLayout(unitRow, 1, 1);
    recognitionLayout->addWidget(m_pFrameSizes, 2, 1);
    recognitionLayout->addLayout(minRow, 3, 1);
    recognitionLayout->addWidget(m_pPageSetups, 4, 0, 1, 2);
    recognitionLayout->addLayout(setupRow, 5, 1);

    auto* styles = new QGroupBox(QStringLiteral("打印样式"), this);
    m_pUsePlotStyle = Named(new QCheckBox(QStringLiteral("使用打印样式打印(&U)"), styles), IDC_USE_PLOT_STYLE);
    m_pChoosePlotStyle = Button(QStringLiteral("选择(&S)..."), IDC_CHOOSE_PLOT_STYLE, styles);
    m_pEditPlotStyle = Button(QStringLiteral("修改(&E)..."), IDC_EDIT_PLOT_STYLE, styles);
    m_pPlotStyle = Named(new QLineEdit(styles), IDC_PLOT_STYLE);
    // The path changes only through ChoosePlotStyle, which keeps the field and the path member
    // equal.
    m_pPlotStyle->setReadOnly(true);
    m_pUsePdfPlotStyle = Named(new QCheckBox(QStringLiteral("使用打印样式进行PDF输出(&F)"), styles), IDC_USE_PDF_PLOT_STYLE);
    m_pChoosePdfPlotStyle = Button(QStringLiteral("选择(&D)..."), IDC_CHOOSE_PDF_PLOT_STYLE, styles);
    m_pEditPdfPlotStyle = Button(QStringLiteral("修改(&M)..."), IDC_EDIT_PDF_PLOT_STYLE, styles);
    m_pPdfPlotStyle = Named(new QLineEdit(styles), IDC_PDF_PLOT_STYLE);
    m_pPdfPlotStyle->setReadOnly(true);
    auto* stylesLayout = new QGridLayout(styles);
    stylesLayout->addWidget(m_pUsePlotStyle, 0, 0);
    stylesLayout->addWidget(m_pChoosePlotStyle, 0, 1);
    stylesLayout->addWidget(m_pEditPlotStyle, 0, 2);
    stylesLayout->addWidget(m_pPlotStyle, 1, 0, 1, 3);
    stylesLayout->addWidget(m_pUsePdfPlotStyle, 2, 0);
    stylesLayout->addWidget(m_pChoosePdfPlotStyle, 2, 1);
    stylesLayout->addWidget(m_pEditPdfPlotStyle, 2, 2);
    stylesLayout->addWidget(m_pPdfPlotStyle, 3, 0, 1, 3);
    stylesLayout->setColumnStretch(0, 1);

    auto* options = new QGroupBox(QStringLiteral("选项"), this);
    m_pUseDefaultFont = Named(new QCheckBox(QStringLiteral("使用缺省字体(&T)"), options), IDC_USE_DEFAULT_FONT);
    m_pFonts = Named(new QComboBox(options), IDC_FONTS);
    m_pFonts->setEditable(true);
    m_pFonts->setInsertPolicy(QComboBox::NoInsert);
    m_pExplodeProxies = Named(new QCheckBox(QStringLiteral("代理实体打散为简单对象"), options), IDC_EXPLODE_PROXIES);
    m_pSearchPaths = Button(QStringLiteral("设置文件搜索路径..."), IDC_SEARCH_PATHS, options);
    m_pSupportFolders = Named(new QComboBox(options), IDC_SUPPORT_FOLDERS);
    auto* optionsLayout = new QGridLayout(options);
    optionsLayout->addWidget(m_pUseDefaultFont, 0, 0);
    optionsLayout->addWidget(m_pFonts, 0, 1);
    optionsLayout->addWidget(m_pExplodeProxies, 1, 0, 1, 2);
    optionsLayout->addWidget(m_pSearchPaths, 2, 0);
    optionsLayout->addWidget(m_pSupportFolders, 2, 1);
    optionsLayout->setColumnStretch(1, 1);

    auto* spaces = new QHBoxLayout;
    spaces->addWidget(m_pPrintModel);
    spaces->addWidget(m_pPrintPaper);
    spaces->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(spaces);
    layout->addWidget(recognition, 1);
    layout->addWidget(styles);
    layout->addWidget(options);

    m_pFrameSizes->SetCommitted([this](int row, int column, const QString& text) { OnFrameSizeCommitted(row, column, text); });
    // One connection is enough for both modes: checking the other button of the group unchecks
    // this one, which also emits toggled.
    connect(m_pRecognise, &QRadioButton::toggled, this, &CShowDWGSetDlg::OnRecognitionMode);
    // clicked is emitted for the user's action but not for setChecked. Code that checks a units
    // button itself must therefore fill the table itself, as Load and RefillFrameSizeList do.
    connect(m_pMetric, &QRadioButton::clicked, this, &CShowDWGSetDlg::OnMetric);
    connect(m_pInch, &QRadioButton::clicked, this, &CShowDWGSetDlg::OnInch);
    connect(m_pMinSize, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // Filling the box also changes its text. Without this test, clearing it would overwrite
        // the stored minimum size with an empty string.
        if (!m_bFilling)
            (m_nUnits == kMetric ? m_strMetricMinSize : m_strInchMinSize) = text;
    });
    connect(m_pUsePlotStyle, &QCheckBox::toggled, this, &CShowDWGSetDlg::UpdatePlotStyleButtons);
    connect(m_pUsePdfPlotStyle, &QCheckBox::toggled, this, &CShowDWGSetDlg::UpdatePlotStyleButtons);
    // The path member is passed by reference, so the same method serves the printing style and the
    // PDF style.
    connect(m_pChoosePlotStyle, &QPushButton::clicked, this,
            [this] { ChoosePlotStyle(m_strPlotStyle, m_pPlotStyle, m_pEditPlotStyle); });
    connect(m_pChoosePdfPlotStyle, &QPushButton::clicked, this,
            [this] { ChoosePlotStyle(m_strPdfPlotStyle, m_pPdfPlotStyle, m_pEditPdfPlotStyle); });
    connect(m_pEditPlotStyle, &QPushButton::clicked, this, [this] { EditPlotStyle(m_strPlotStyle); });
    connect(m_pEditPdfPlotStyle, &QPushButton::clicked, this, [this] { EditPlotStyle(m_strPdfPlotStyle); });
    connect(m_pUseDefaultFont, &QCheckBox::toggled, m_pFonts, &QComboBox::setEnabled);
    connect(m_pSearchPaths, &QPushButton::clicked, this, &CShowDWGSetDlg::OnSearchPaths);
}

// Must be called before Load to have an effect. In an all-settings dialog Load reads the set's
// file into the working copy instead.
void CShowDWGSetDlg::StartFrom(const CDwgSettingConfig& settings)
{
    m_cWorking = settings;
    m_bStartGiven = true;
}

// Fills the page from the working copy. Handlers are called directly after setChecked where
// needed, because Qt emits toggled only when the state really changes, and clicked not at all.
void CShowDWGSetDlg::Load()
{
    // 1. The working copy: the set's file in an all-settings dialog, else the settings given
    // (the module-wide ones unless another start was given).
    if (AllSettingsDialog()) {
        // A failed read is reported, and loading goes on with what the working copy then holds.
        if (!m_cWorking.Load(EditedSet()))
            FileUnreadable(QStringLiteral("DwgSettingConfig.xml"));
    } else if (!m_bStartGiven) {
        m_cWorking = DWGUserPreference::m_cDwgSettingConfig;
    }
    // 2.
    m_strMetricMinSize = m_cWorking.IsoFrameSideLimite;
    // Both minimum sizes are kept as text side by side, so switching units and back does not lose
    // what was typed for either.
    m_strInchMinSize = m_cWorking.AnsiFrameSideLimite;
    m_strPlotStyle = m_cWorking.PlotStyleName;
    m_strPdfPlotStyle = m_cWorking.PlotStyleNameForPDF;
    // 3. A set with neither space prints model space.
    if ((m_cWorking.SpaceToPrint & 3) == 0)
        m_cWorking.SpaceToPrint = 1;
    // Bit 1 stands for model space and bit 2 for paper space, so 3 checks both boxes. A value of 4
    // has neither bit and was turned into 1 above.
    m_pPrintModel->setChecked(m_cWorking.SpaceToPrint & 1);
    m_pPrintPaper->setChecked(m_cWorking.SpaceToPrint & 2);
    // 4.
    const CResourceString size(40546, QStringLiteral("幅面"));
    const CResourceString margin(40068, QStringLiteral("装订边宽度(mm)"));
    m_pFrameSizes->setHorizontalHeaderLabels({size.Text(), margin.Text(), size.Text(), margin.Text()});
    // 5.-7.
    m_nUnits = CSharedGlobals::IsInchUnits(CSharedGlobals::GetCurrentUnitsSystem()) ? kInch : kMetric;
    (m_cWorking.CharacterizeMode == 1 ? m_pRecognise : m_pPageSetups)->setChecked(true);
    // If the page-setups mode is chosen while the other button was already unchecked, no toggled
    // signal arrives, and the enabled states would stay unset without this call.
    OnRecognitionMode();
    if (m_nUnits == kMetric) {
        m_pMetric->setChecked(true);
        OnMetric();
    } else {
        m_pInch->setChecked(true);
        OnInch();
    }
    // 8.
    (m_cWorking.UsingCurPageSetting == 1 ? m_pCurrentSetup : m_pAllSetups)->setChecked(true);
    // 9.
    m_pPlotStyle->setText(m_strPlotStyle);
    m_pPdfPlotStyle->setText(m_strPdfPlotStyle);
    m_pUsePlotStyle->setChecked(m_cWorking.UsePlotStyle != 0);
    m_pUsePdfPlotStyle->setChecked(m_cWorking.UsePlotStyleForPDF != 0);
    // Needed even if neither check box changed, since the buttons also depend on whether the style
    // files just loaded exist.
    UpdatePlotStyleButtons();
    // 10.
    FillFonts();
    m_pUseDefaultFont->setChecked(m_cWorking.UseDefaultFont != 0);
    // Sets the state directly, because the toggled connection stays silent when the check box
    // already had this value.
    m_pFonts->setEnabled(m_cWorking.UseDefaultFont != 0);
    // 11.-12.
    m_pExplodeProxies->setChecked(m_cWorking.ExplodeProxyEnt != 0);
    FillSupportFolders();
}

// Frame recognition and page setups exclude each other: the units, table and minimum size belong
// to the first, the current/all choice to the second. Disabled controls keep their values, and
// TakeControls still stores them.
void CShowDWGSetDlg::OnRecognitionMode()
{
    const bool recognise = m_pRecognise->isChecked();
    for (QWidget* widget : std::initializer_list<QWidget*>{m_pMetric, m_pInch, m_pFrameSizes, m_pMinSizeLabel, m_pMinSize, m_pUnitsLabel})
        widget->setEnabled(recognise);
    m_pCurrentSetup->setEnabled(!recognise);
    m_pAllSetups->setEnabled(!recognise);
}

void CShowDWGSetDlg::OnMetric()
{
    // Must come before the refill. The open cell belongs to the units being left, and
    // OnFrameSizeCommitted goes by m_nUnits, which FillFrameSizeList changes; the refill also
    // clears the table.
    CommitFrameSizeEdit();
    FillFrameSizeList(kMetric);
}

void CShowDWGSetDlg::OnInch()
{
    CommitFrameSizeEdit();
    FillFrameSizeList(kInch);
}

// Returns to the program's current units system, whatever units button was clicked before, and
// rebuilds the table from the form list.
void CShowDWGSetDlg::RefillFrameSizeList()
{
    const int units = CSharedGlobals::IsInchUnits(CSharedGlobals::GetCurrentUnitsSystem()) ? kInch : kMetric;
    (units == kMetric ? m_pMetric : m_pInch)->setChecked(true);
    FillFrameSizeList(units);
}

// Rebuilds the table and the minimum size box for one units system: first the predefined forms of
// that unit, then the row for unknown sizes. Without a form list only the unknown row appears.
void CShowDWGSetDlg::FillFrameSizeList(int units)
{
    m_nUnits = units;
    // Keeps the text handler of the minimum size box from storing the intermediate texts produced
    // below.
    m_bFilling = true;
    m_pFrameSizes->Clear();
    m_pFrameSizes->SetMarginChoices(MarginChoices(units));
    m_pMinSize->clear();
    m_pMinSize->addItems(MinSizeChoices(units));
    // Has to follow addItems, which selects the first choice in an empty box. The stored text need
    // not be one of the choices.
    m_pMinSize->setEditText(units == kMetric ? m_strMetricMinSize : m_strInchMinSize);

    const CResourceString title = units == kMetric ? CResourceString(40068, QStringLiteral("装订边宽度(mm)"))
                                                   : CResourceString(40069, QStringLiteral("装订边宽度(inch)"));
    // The table shows name and margin pairs side by side, so columns 1 and 3 hold margins and 0
    // and 2 hold names.
    for (int column : {1, 3}) {
        auto* header = new QTableWidgetItem(title.Text());
        header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_pFrameSizes->setHorizontalHeaderItem(column, header);
    }
    const EPaperUnits formUnit = units == kMetric ? PAPER_MILLIMETER : PAPER_INCH;
    if (m_pForms)
        for (const CPredefineDrawingForm& form : m_pForms->Forms())
            if (form.Unit == formUnit)
                m_pFrameSizes->AddPair(form.Name, Shown(form.StaplingMargin));
    // The metric text is shown as stored, while the inch margin is stored in millimetres and
    // converted: 12.7 is shown as 0.5, and 9.652 as 0.38.
    const QString unknownMargin = units == kMetric
                                      ? m_cWorking.IsoGutterMargin
                                      : Shown(platform::LeadingDouble(m_cWorking.AnsiGutterMargin) / kMillimetresPerInch);
    const auto [row, column] = m_pFrameSizes->AddPair(CResourceString(40070, QStringLiteral("未知幅面")).Text(), unknownMargin);
    // The position is remembered per units system, so that OnFrameSizeCommitted can tell this cell
    // from a form's margin without comparing the translated name.
    m_nUnknownRow[units] = row;
    m_nUnknownColumn[units] = column;
    m_bFilling = false;
}

void CShowDWGSetDlg::CommitFrameSizeEdit()
{
    m_pFrameSizes->CommitOpenEditor();
}

// Stores an edited margin. The unknown size's margin goes into the working copy; a form's margin
// goes directly into the form list, so SaveInto and Publish do not carry it.
void CShowDWGSetDlg::OnFrameSizeCommitted(int row, int column, const QString& text)
{
    // m_nUnits selects the remembered position, so it must still be the system the table was
    // filled for. An inch entry of 0.5 is stored as 12.7.
    if (row == m_nUnknownRow[m_nUnits] && column == m_nUnknownColumn[m_nUnits]) {
        // The inch margin is kept in millimetres.
        if (m_nUnits == kMetric)
            m_cWorking.IsoGutterMargin = text;
        else
            m_cWorking.AnsiGutterMargin = Shown(platform::LeadingDouble(text) * kMillimetresPerInch);
        return;
    }
    // The form's name is in the cell just left of its margin.
    const QTableWidgetItem* name = m_pFrameSizes->item(row, column - 1);
    if (!name || !m_pForms)
        return;
    const EPaperUnits formUnit = m_nUnits == kMetric ? PAPER_MILLIMETER : PAPER_INCH;
    for (CPredefineDrawingForm& form : m_pForms->Forms()) {
        // The unit is compared too, because a metric and an inch form may have the same name. If
        // two forms share both, the first one takes the margin.
        if (form.Unit == formUnit && form.Name == name->text()) {
            // No conversion here: a form's margin is kept in the form's own unit, just as
            // FillFrameSizeList shows it.
            form.StaplingMargin = platform::LeadingDouble(text);
            return;
        }
    }
}

// Choosing needs only the check box, but modifying also needs an existing style file. The two rows
// apply the same rule to printing and PDF output.
void CShowDWGSetDlg::UpdatePlotStyleButtons()
{
    const struct {
        QCheckBox* use;
        QPushButton* choose;
        QPushButton* modify;
        const QString& path;
    } rows[] = {
        {m_pUsePlotStyle, m_pChoosePlotStyle, m_pEditPlotStyle, m_strPlotStyle},
        {m_pUsePdfPlotStyle, m_pChoosePdfPlotStyle, m_pEditPdfPlotStyle, m_strPdfPlotStyle},
    };
    for (const auto& row : rows) {
        row.choose->setEnabled(row.use->isChecked());
        row.modify->setEnabled(row.use->isChecked() && IsExistingFile(row.path));
    }
}

// Lets the user pick a style file and updates the path, its field and the modify button together.
// The path is both input, for the starting folder, and output.
void CShowDWGSetDlg::ChoosePlotStyle(QString& path, QLineEdit* edit, QPushButton* modify)
{
    const QString folder = QFileInfo(path).path();
    // Starts in the current style's folder if that still exists, otherwise in the print styles
    // folder under the program folder.
    const QString start = !path.isEmpty() && QFileInfo(folder).isDir()
                              ? folder
                              : SupportFolder::SubFolder(DwgModuleServices::ProgramFolder(),
                                                         {QStringLiteral("DWGFileType"), QStringLiteral("Print Styles")});
    const CResourceString filter(40067, QStringLiteral("AutoCAD 颜色相关打印样式(*.ctb)|*.ctb|所有文件 (*.*)|*.*||"));
    const QString chosen = UserPrompts::Current().OpenFileName(this, QString(), start, QtFileFilter(filter.Text()));
    // An empty name means nothing was chosen, and the former style stays.
    if (chosen.isEmpty())
        return;
    path = chosen;
    edit->setText(chosen);
    modify->setEnabled(true);
}

void CShowDWGSetDlg::EditPlotStyle(const QString& path)
{
    // Checked again here, since the file may have disappeared after the button was enabled.
    if (IsExistingFile(path))
        editPStyleTable(path, window());
}

// Lists the font files of the program's font folder and selects the stored one. The endings are
// compared case-sensitively, so .shx and .SHX are listed but .Shx is not; a name can match only
// one of them and is not added twice.
void CShowDWGSetDlg::FillFonts()
{
    m_pFonts->clear();
    const QString folder = SupportFolder::SubFolder(DwgModuleServices::ProgramFolder(),
                                                    {QStringLiteral("DWGFILETYPE"), QStringLiteral("Fonts")});
    QStringList fonts;
    if (!folder.isEmpty())
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            for (const char* ending : {".SHX", ".shx", ".TTF", ".ttf"})
                if (name.endsWith(QLatin1String(ending), Qt::CaseSensitive))
                    fonts << name;
    fonts.sort(Qt::CaseInsensitive);
    m_pFonts->addItems(fonts);
    // Without the case-sensitive flag this search ignores case, and a beginning is enough: a
    // stored "txt" finds "TXT.SHX". The first match in sorted order wins; without a match the
    // first font is selected.
    const int match = m_pFonts->findText(m_cWorking.DefaultFont, Qt::MatchStartsWith);
    if (match >= 0)
        m_pFonts->setCurrentIndex(match);
    else if (m_pFonts->count() > 0)
        m_pFonts->setCurrentIndex(0);
}

// Shows the search folders that are set, leaving out empty slots. The box is for display only:
// TakeControls does not read it, so choosing an entry changes no setting.
void CShowDWGSetDlg::FillSupportFolders()
{
    m_pSupportFolders->clear();
    for (const QString* folder : {&m_cWorking.SupportFilePath1, &m_cWorking.SupportFilePath2, &m_cWorking.SupportFilePath3,
                                  &m_cWorking.SupportFilePath4, &m_cWorking.SupportFilePath5})
        if (!folder->isEmpty())
            m_pSupportFolders->addItem(*folder);
    if (m_pSupportFolders->count() > 0)
        m_pSupportFolders->setCurrentIndex(0);
}

void CShowDWGSetDlg::OnSearchPaths()
{
    // The dialog works on this page's working copy, so accepted folders need no copying back, only
    // a refill of the box.
    CDWGSearchPathDlg dialog(&m_cWorking, this);
    if (UserPrompts::Current().RunDialog(dialog) == QDialog::Accepted)
        FillSupportFolders();
}

// Copies the controls into the working copy. It relies on Load having filled them; otherwise blank
// controls would replace the settings.
void CShowDWGSetDlg::TakeControls()
{
    // An editor still open in the table would otherwise keep its text out of the stored margins.
    CommitFrameSizeEdit();
    const int spaces = (m_pPrintModel->isChecked() ? 1 : 0) | (m_pPrintPaper->isChecked() ? 2 : 0);
    // Applies the same rule as Load: with both boxes unchecked model space is stored, and with
    // both checked the value is 3.
    m_cWorking.SpaceToPrint = spaces == 0 ? 1 : spaces;
    // Written as 1 or 2, while Load takes any value other than 1 as the page-setups mode.
    m_cWorking.CharacterizeMode = m_pRecognise->isChecked() ? 1 : 2;
    m_cWorking.UsingCurPageSetting = m_pCurrentSetup->isChecked() ? 1 : 0;
    // Both systems' sizes are stored, not just the one on show.
    m_cWorking.IsoFrameSideLimite = m_strMetricMinSize;
    m_cWorking.AnsiFrameSideLimite = m_strInchMinSize;
    m_cWorking.PlotStyleName = m_strPlotStyle;
    m_cWorking.PlotStyleNameForPDF = m_strPdfPlotStyle;
    m_cWorking.UsePlotStyle = m_pUsePlotStyle->isChecked() ? 1 : 0;
    m_cWorking.UsePlotStyleForPDF = m_pUsePdfPlotStyle->isChecked() ? 1 : 0;
    m_cWorking.UseDefaultFont = m_pUseDefaultFont->isChecked() ? 1 : 0;
    m_cWorking.ExplodeProxyEnt = m_pExplodeProxies->isChecked() ? 1 : 0;
    m_cWorking.DefaultFont = m_pFonts->currentText();
}

SettingsPage::Check CShowDWGSetDlg::Validate()
{
    // A page that was never loaded has nothing to take, and its working copy stays as it was.
    if (IsLoaded())
        TakeControls();
    return SettingsPage::Validate();
}

// Writes the working copy as it stands, so Validate must have taken the controls first. On failure
// the caller gets the file's path in native form as the error text; error may be null.
bool CShowDWGSetDlg::SaveInto(const QString& set, QString* error)
{
    if (m_cWorking.Save(set))
        return true;
    if (error)
        *error = QDir::toNativeSeparators(GetConfigFilePath(set, QStringLiteral("DwgSettingConfig.xml")));
    return false;
}

// Replaces the module-wide settings with the whole working copy. A later Load outside an
// all-settings dialog starts from them, unless StartFrom gave other settings.
void CShowDWGSetDlg::Publish()
{
    DWGUserPreference::m_cDwgSettingConfig = m_cWorking;
}
