/*
 * Edits the print settings and the candidate papers of one configuration set. Load copies the
 * settings into a working copy and from there into plain fields, which keep paper sizes in tenths
 * of a millimetre, gaps in whole millimetres and margins in millimetres, whatever unit is shown.
 * The handlers change those fields, and typed texts are read into them when editing ends, when
 * units change and before saving. Collect checks the paper sizes and moves the fields into the
 * working copy, SaveInto writes the files, and Publish replaces the process-wide settings if the
 * edited set is the current one. The steps must run in that order.
 */
#include "app/settings/CPltSetDlg.h"

#include "app/settings/CPltOutputSetingsDlg.h"
#include "app/settings/CSetPageSizeDlg.h"
#include "app/settings/OutputLookControls.h"
#include "app/settings/PageNumbers.h"
#include "app/settings/PrinterPaperQueries.h"
#include "app/settings/ProportionalColumns.h"
#include "app/settings/CWaterMarkSetDlg.h"
#include "app/shell/PrinterChoice.h"
#include "app/shell/PrinterSystem.h"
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
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using page_numbers::Fixed;
using page_numbers::LeadingNumber;

namespace {

// These two names serve the error reports; the settings and the paper list are loaded and saved by
// the set alone.
const QString kSettingsFile = QStringLiteral("PrintSettingConfig.xml");
const QString kPapersFile = QStringLiteral("CandidatePaperList.xml");
constexpr double kMmPerInch = 25.4;
constexpr int kMaxGap = 80;              // mm
// 80 / 25.4 is 3.1496, rounded up. Turned back, 3.15 * 25.4 is 80.01 and truncates to 80, so both
// limits mean the same gap.
constexpr double kMaxGapInches = 3.15;

// A marker entry and not a printer's name: OnPrinterChosen turns it into the empty name that means
// "no printer" in the rest of the page.
QString NoPrinterText()
{
    return QStringLiteral("<无>");
}

// Both the text of the last paper entry and the test in ShowPaperSize for whether the size may be
// typed, so the two must come from here.
QString CustomPaperText()
{
    return CResourceString(40058, QStringLiteral("最大自定义纸张")).Text();
}

QString Resource(int id, const char16_t* text)
{
    return CResourceString(id, QString::fromUtf16(text)).Text();
}

// The object names in these helpers are the control numbers, by which a control can be found on
// the page.
QRadioButton* Radio(const QString& text, int id, QWidget* parent)
{
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(QString::number(id));
    return button;
}

QLineEdit* Edit(int id, QWidget* parent, int width = 64)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setFixedWidth(width);
    return edit;
}

QLabel* UnitLabel(int id, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("mm"), parent);
    label->setObjectName(QString::number(id));
    return label;
}

// The picture of a printer drawn in the printer frame while one printer is chosen.
QPixmap PrinterPicture()
{
    QPixmap picture(137, 86);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(70, 70, 70), 2));
    painter.setBrush(QColor(250, 250, 250));
    // Painted from back to front: the body covers the lower edge of the sheet going in, and the
    // sheet coming out lies over the body.
    painter.drawRect(QRectF(38, 6, 60, 30));              // paper going in
    painter.setBrush(QColor(190, 196, 204));
    painter.drawRoundedRect(QRectF(12, 30, 112, 36), 6, 6); // body
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRect(QRectF(34, 58, 68, 24));             // paper coming out
    painter.setBrush(QColor(60, 170, 80));
    painter.drawEllipse(QPointF(110, 40), 3, 3);
    return picture;
}

// The text check of a typed width or length: digits, at most one point, a sign only in front.
bool AcceptableSizeText(const QString& text)
{
    // Runs on unfinished typing, so an empty text, a lone sign and a lone point pass. "12.5" and
    // "-3" pass too, while "1-2" fails on its sign and "1.2.3" on its second point. The range is
    // not judged here but in Collect.
    int points = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (++points > 1)
                return false;
        } else if (c == u'+' || c == u'-') {
            if (i != 0)
                return false;
        } else if (!c.isDigit()) {
            return false;
        }
    }
    return true;
}

} // namespace

// Creates the controls without any values. Those come with Load, and handlers that depend on them
// test IsLoaded first.
CPltSetDlg::CPltSetDlg(QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QString::number(IDD));
    BuildControls();
}

CPltSetDlg::~CPltSetDlg() = default;

void CPltSetDlg::BuildControls()
{
    auto* page = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    page->addLayout(left, 3);
    page->addLayout(right, 2);

    // Units and watermark.
    auto* unitsRow = new QHBoxLayout;
    auto* metric = Radio(QStringLiteral("公制"), IDC_METRIC, this);
    auto* imperial = Radio(QStringLiteral("英制"), IDC_IMPERIAL, this);
    m_pUnits = new QButtonGroup(this);
    // The group ids are the values of m_nMetric: idClicked hands OnUnits the new value directly,
    // and Load finds the button to check by it.
    m_pUnits->addButton(metric, 1);
    m_pUnits->addButton(imperial, 0);
    auto* watermark = new QPushButton(QStringLiteral("打印底纹设置..."), this);
    watermark->setObjectName(QString::number(IDC_WATERMARK));
    unitsRow->addWidget(metric);
    unitsRow->addWidget(imperial);
    unitsRow->addStretch(1);
    unitsRow->addWidget(watermark);
    left->addLayout(unitsRow);

    // The printer frame.
    m_pPrinterGroup = new QGroupBox(QStringLiteral("打印机/绘图仪"), this);
    m_pPrinterGroup->setObjectName(QString::number(IDC_PRINTER_GROUP));
    auto* frame = new QVBoxLayout(m_pPrinterGroup);
    auto* group = new QGridLayout;
    auto* single = Radio(QStringLiteral("单台打印机"), IDC_SINGLE_PRINTER, m_pPrinterGroup);
    auto* several = Radio(QStringLiteral("多台打印机"), IDC_SEVERAL_PRINTERS, m_pPrinterGroup);
    m_pPrinterMode = new QButtonGroup(this);
    // Again the ids are the stored values, here those of m_nSeveral.
    m_pPrinterMode->addButton(single, 0);
    m_pPrinterMode->addButton(several, 1);
    auto* modes = new QHBoxLayout;
    modes->addWidget(single);
    modes->addWidget(several);
    modes->addStretch(1);
    frame->addLayout(modes);

    auto* printerLabel = new QLabel(QStringLiteral("名称："), m_pPrinterGroup);
    printerLabel->setObjectName(QString::number(IDC_PRINTER_LABEL));
    m_pPrinter = new QComboBox(m_pPrinterGroup);
    m_pPrinter->setObjectName(QString::number(IDC_PRINTER));
    m_pPrinter->setMinimumWidth(180);
    auto* properties = new QPushButton(QStringLiteral("属性..."), m_pPrinterGroup);
    properties->setObjectName(QString::number(IDC_PRINTER_PROPERTIES));
    auto* paperLabel = new QLabel(QStringLiteral("纸张："), m_pPrinterGroup);
    paperLabel->setObjectName(QString::number(IDC_PAPER_LABEL));
    m_pPaper = new QComboBox(m_pPrinterGroup);
    m_pPaper->setObjectName(QString::number(IDC_PAPER));
    auto* sizeLabel = new QLabel(QStringLiteral("宽X长："), m_pPrinterGroup);
    sizeLabel->setObjectName(QString::number(IDC_SIZE_LABEL));
    m_pWidth = Edit(IDC_WIDTH, m_pPrinterGroup);
    auto* times = new QLabel(QStringLiteral("X"), m_pPrinterGroup);
    times->setObjectName(QString::number(IDC_TIMES_LABEL));
    m_pLength = Edit(IDC_LENGTH, m_pPrinterGroup);
    auto* sizeUnit = UnitLabel(IDC_SIZE_UNIT, m_pPrinterGroup);
    m_unitLabels << sizeUnit;
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_pWidth);
    sizeRow->addWidget(times);
    sizeRow->addWidget(m_pLength);
    sizeRow->addWidget(sizeUnit);
    sizeRow->addStretch(1);
    group->addWidget(printerLabel, 0, 0);
    group->addWidget(m_pPrinter, 0, 1);
    group->addWidget(properties, 0, 2);
    group->addWidget(paperLabel, 1, 0);
    group->addWidget(m_pPaper, 1, 1);
    group->addWidget(sizeLabel, 2, 0);
    group->addLayout(sizeRow, 2, 1, 1, 2);
    m_pPrinterPicture = new QLabel(m_pPrinterGroup);
    m_pPrinterPicture->setPixmap(PrinterPicture());
    m_pPrinterPicture->setAlignment(Qt::AlignRight | Qt::AlignTop);
    group->addWidget(m_pPrinterPicture, 0, 3, 3, 1);
    group->setColumnStretch(1, 1);
    frame->addLayout(group);
    // ShowPrinterMode hides and shows these together. A control added to the single printer's grid
    // must be added here too, or it stays visible above the paper list; the picture is handled
    // separately.
    m_singleControls = {printerLabel, m_pPrinter, properties, paperLabel, m_pPaper, sizeLabel,
                        m_pWidth,     times,      m_pLength,  sizeUnit};

    m_pPapers = new QTableWidget(0, 5, m_pPrinterGroup);
    m_pPapers->setObjectName(QString::number(IDC_PAPERS));
    m_pPapers->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Stops typing into the cells. The check boxes of the first column still work, since they
    // depend on the item's flags, and a double click is free to open the paper list dialog.
    m_pPapers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pPapers->setShowGrid(true);
    m_pPapers->verticalHeader()->hide();
    m_pPapers->setWordWrap(false);
    m_pPapers->setMinimumHeight(120);
    m_pPaperListButton = new QPushButton(QStringLiteral("打印机设置..."), m_pPrinterGroup);
    m_pPaperListButton->setObjectName(QString::number(IDC_PAPER_LIST));
    // The list takes the frame's height when it is shown; the space below the single
    // printer's controls otherwise.
    frame->addWidget(m_pPapers, 20);
    frame->addWidget(m_pPaperListButton, 0, Qt::AlignRight);
    frame->addStretch(1);
    left->addWidget(m_pPrinterGroup, 1);

    // PLT output.
    auto* pltRow = new QHBoxLayout;
    m_pPltOutput = new QCheckBox(QStringLiteral("生成PLT文件"), this);
    m_pPltOutput->setObjectName(QString::number(IDC_PLT_OUTPUT));
    auto* naming = new QPushButton(QStringLiteral("PLT文件输出设置..."), this);
    naming->setObjectName(QString::number(IDC_PLT_NAMING));
    pltRow->addWidget(m_pPltOutput);
    pltRow->addStretch(1);
    pltRow->addWidget(naming);
    left->addLayout(pltRow);

    // Layout on the sheet.
    auto* layoutBox = new QGroupBox(this);
    auto* layoutGrid = new QGridLayout(layoutBox);
    m_pAutoFit = new QCheckBox(QStringLiteral("图纸超出纸张时自动缩小"), layoutBox);
    m_pAutoFit->setObjectName(QString::number(IDC_AUTO_FIT));
    layoutGrid->addWidget(m_pAutoFit, 0, 0, 1, 4);
    // target holds the address of the member pointer, so one loop can create both edit boxes and
    // store them in m_pHGap and m_pVGap.
    const struct {
        const char16_t* text;
        int edit, spin, unit;
        QLineEdit** target;
    } gaps[] = {{u"图纸间水平间距：", IDC_HGAP, IDC_HGAP_SPIN, IDC_HGAP_UNIT, &m_pHGap},
                {u"图纸间垂直间距：", IDC_VGAP, IDC_VGAP_SPIN, IDC_VGAP_UNIT, &m_pVGap}};
    int row = 1;
    for (const auto& gap : gaps) {
        *gap.target = Edit(gap.edit, layoutBox, 56);
        // Digits only in millimetres; the inch values of imperial units carry a point.
        (*gap.target)->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), *gap.target));
        auto* spin = new QWidget(layoutBox);
        spin->setObjectName(QString::number(gap.spin));
        auto* arrows = new QVBoxLayout(spin);
        arrows->setContentsMargins(0, 0, 0, 0);
        arrows->setSpacing(0);
        for (int direction : {1, -1}) {
            auto* arrow = new QToolButton(spin);
            arrow->setObjectName(direction > 0 ? QStringLiteral("up") : QStringLiteral("down"));
            arrow->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
            arrow->setFixedSize(16, 11);
            // While the arrow is held down, clicked is sent again and again, and each signal makes
            // one step in SpinSpacing.
            arrow->setAutoRepeat(true);
            // gap refers to a table that ends with this method, so the handler must capture a copy
            // of the number.
            const int spinId = gap.spin;
            connect(arrow, &QToolButton::clicked, this, [this, spinId, direction] { SpinSpacing(spinId, direction); });
            arrows->addWidget(arrow);
        }
        auto* unit = UnitLabel(gap.unit, layoutBox);
        m_unitLabels << unit;
        layoutGrid->addWidget(new QLabel(QString::fromUtf16(gap.text), layoutBox), row, 0);
        layoutGrid->addWidget(*gap.target, row, 1);
        layoutGrid->addWidget(spin, row, 2);
        layoutGrid->addWidget(unit, row, 3);
        ++row;
    }
    layoutGrid->setColumnStretch(4, 1);
    right->addWidget(layoutBox);

    // Additional margins.
    auto* marginBox = new QGroupBox(this);
    auto* marginGrid = new QGridLayout(marginBox);
    m_pAdditionalMargin = new QCheckBox(QStringLiteral("附加页边距"), marginBox);
    m_pAdditionalMargin->setObjectName(QString::number(IDC_ADDITIONAL_MARGIN));
    marginGrid->addWidget(m_pAdditionalMargin, 0, 0, 1, 6);
    const struct {
        const char16_t* text;
        int label, edit, unit;
    } margins[] = {{u"上:", 1182, IDC_TOP_MARGIN, IDC_TOP_UNIT},
                   {u"下:", 1185, IDC_BOTTOM_MARGIN, IDC_BOTTOM_UNIT},
                   {u"左:", 1188, IDC_LEFT_MARGIN, IDC_LEFT_UNIT},
                   {u"右:", 1191, IDC_RIGHT_MARGIN, IDC_RIGHT_UNIT}};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromUtf16(margins[i].text), marginBox);
        label->setObjectName(QString::number(margins[i].label));
        m_pMargins[i] = Edit(margins[i].edit, marginBox, 56);
        auto* unit = UnitLabel(margins[i].unit, marginBox);
        m_unitLabels << unit;
        // Two margins to a row, three cells to a margin: i = 3 gives row 2 and column 3.
        const int r = 1 + i / 2, c = (i % 2) * 3;
        marginGrid->addWidget(label, r, c);
        marginGrid->addWidget(m_pMargins[i], r, c + 1);
        marginGrid->addWidget(unit, r, c + 2);
        // EnableMargins switches the label and the unit together with the edit box.
        m_marginControls << label << m_pMargins[i] << unit;
        connect(m_pMargins[i], &QLineEdit::editingFinished, this, &CPltSetDlg::ReadMargins);
    }
    right->addWidget(marginBox);

    // Colour, quality, precision.
    const OutputLookIds lookIds{IDC_BLACK_WHITE,      IDC_COLOUR,          IDC_GREY,
                                IDC_QUALITY,          IDC_PRECISION_STEP,  IDC_PRECISION_HIGH,
                                IDC_PRECISION_MEDIUM, IDC_PRECISION_LOW,   IDC_LINE_WIDTH_AUTO,
                                IDC_LINE_WIDTH_SCALE, IDC_LINE_WIDTH,      IDC_LINE_WIDTH_BAR};
    right->addWidget(NewColourBox(this, lookIds, m_pColour));
    right->addWidget(NewQualityBox(this, lookIds, {QStringLiteral("最佳列印效果"), QStringLiteral("正常模式列印"),
                                                    QStringLiteral("快速列印輸出")}, m_pQuality, m_pPrecisionStep, m_pPrecisionButtons));
    // A local holder for the pointers; they are copied into the members below because the handlers
    // and Load need them later.
    LineWidthControls lineWidth{};
    right->addWidget(NewLineWidthBox(this, lookIds, lineWidth));
    m_pLineWidthMode = lineWidth.mode;
    m_pLineWidth = lineWidth.width;
    m_pLineWidthBar = lineWidth.bar;
    right->addStretch(1);

    // Handlers.
    connect(m_pUnits, &QButtonGroup::idClicked, this, &CPltSetDlg::OnUnits);
    connect(m_pPrinterMode, &QButtonGroup::idClicked, this, &CPltSetDlg::OnPrinterMode);
    connect(m_pPrinter, &QComboBox::activated, this, &CPltSetDlg::OnPrinterChosen);
    connect(m_pPaper, &QComboBox::activated, this, &CPltSetDlg::OnPaperChosen);
    connect(properties, &QPushButton::clicked, this, &CPltSetDlg::OnPrinterProperties);
    connect(m_pPaperListButton, &QPushButton::clicked, this, &CPltSetDlg::OnPaperList);
    connect(m_pPapers, &QTableWidget::cellDoubleClicked, this, [this] { OnPaperList(); });
    connect(naming, &QPushButton::clicked, this, &CPltSetDlg::OnPltNaming);
    connect(watermark, &QPushButton::clicked, this, &CPltSetDlg::OnWatermark);
    // textEdited is sent while the user types and not on setText, so a size shown by ShowPaperSize
    // raises no warning. The value itself is taken later, on editingFinished.
    connect(m_pWidth, &QLineEdit::textEdited, this, [this] {
        OnSizeTextEdited(m_pWidth, 40748, QStringLiteral("请输入合理的宽度值！"));
    });
    connect(m_pLength, &QLineEdit::textEdited, this, [this] {
        OnSizeTextEdited(m_pLength, 40747, QStringLiteral("请输入合理的长度值！"));
    });
    connect(m_pWidth, &QLineEdit::editingFinished, this, &CPltSetDlg::ReadSize);
    connect(m_pLength, &QLineEdit::editingFinished, this, &CPltSetDlg::ReadSize);
    connect(m_pHGap, &QLineEdit::editingFinished, this, &CPltSetDlg::ReadSpacing);
    connect(m_pVGap, &QLineEdit::editingFinished, this, &CPltSetDlg::ReadSpacing);
    // toggled, unlike clicked, also follows setChecked. When Load checks the box, this handler
    // stores the shown state as 0 or 1.
    connect(m_pAutoFit, &QCheckBox::toggled, this, [this](bool on) { m_nAutoFit = on ? 1 : 0; });
    connect(m_pPltOutput, &QCheckBox::toggled, this, [this](bool on) { m_nPltOutput = on ? 1 : 0; });
    connect(m_pAdditionalMargin, &QCheckBox::toggled, this, [this](bool on) {
        m_nAdditionalMargin = on ? 1 : 0;
        EnableMargins();
    });
    connect(m_pColour, &QButtonGroup::idClicked, this, [this](int mode) { m_nColorMode = mode; });
    connect(m_pQuality, &QComboBox::activated, this, [this](int index) { m_nQuality = index; });
    connect(m_pPrecisionButtons, &QButtonGroup::idClicked, this, [this](int precision) {
        m_nPrecision = precision;
        ShowPrecision();
    });
    KeepLineWidthScale(this, {m_pLineWidthMode, m_pLineWidth, m_pLineWidthBar}, m_nLineWidthScale);
}

// Fills the fields first and the controls from them. The order counts: the printer decides which
// papers exist, the settled paper may become the first candidate, and the lengths can be shown
// once the units are known.
void CPltSetDlg::Load()
{
    // 2. The working copy: from the edited set inside the all-settings dialog, else the
    // process-wide settings.
    const bool hosted = AllSettingsDialog() != nullptr;
    if (hosted) {
        if (!m_cWorking.Load(EditedSet()))
            FileUnreadable(kSettingsFile);
    } else {
        // A copy, so that changes on the page reach the process-wide settings only through
        // Publish.
        m_cWorking = MainUserPreference::m_cPrintSettingConfig;
    }

    // 3. The working fields.
    m_nMetric = m_cWorking.UnitsSystem != 0 ? 1 : 0;
    m_strPrinterName = m_cWorking.PrinterName;
    // Starts empty; the list-filling methods find the name from the paper's number and the
    // printer.
    m_strPaperName.clear();
    m_nPltOutput = m_cWorking.PrintToPltFile;
    m_nSeveral = m_cWorking.PrinterOption != 0 ? 1 : 0;
    m_nPaperId = m_cWorking.PaperSize;
    m_nMediaType = m_cWorking.MediaType;
    m_nWidth = m_cWorking.PaperWidth;
    m_nLength = m_cWorking.PaperLength;
    // The width is the shorter side throughout the page, and Collect refuses the opposite. A
    // stored 2970 by 2100 becomes 2100 by 2970.
    if (m_nWidth > m_nLength)
        std::swap(m_nWidth, m_nLength);
    m_nHGap = m_cWorking.HGap;
    m_nVGap = m_cWorking.VGap;
    m_nAutoFit = m_cWorking.AutoFit;
    m_nColorMode = m_cWorking.ColorMode;
    m_nLineWidthScale = m_cWorking.LineWithScale;
    m_nQuality = m_cWorking.PrintQuility;
    m_nPrecision = m_cWorking.PrintPrecision;
    m_nAdditionalMargin = m_cWorking.AdditionalMargin;
    // Stored in tenths of a millimetre and edited in millimetres: 125 becomes 12.5. TakeControls
    // turns them back.
    m_dMargins[0] = m_cWorking.ATMargin / 10.0;
    m_dMargins[1] = m_cWorking.ABMargin / 10.0;
    m_dMargins[2] = m_cWorking.ALMargin / 10.0;
    m_dMargins[3] = m_cWorking.ARMargin / 10.0;

    // 4. The candidate papers.
    if (hosted) {
        // Inside the all-settings dialog the page owns the list it edits, read from the edited
        // set. m_pPaperList merely points to it, so m_pOwnList must stay alive as long as that
        // pointer is used.
        m_pOwnList = std::make_unique<CCandidatePaperList>();
        if (!m_pOwnList->Load(EditedSet()))
            FileUnreadable(kPapersFile);
        m_pPaperList = m_pOwnList.get();
    } else {
        // Here the pointer leads to the process-wide list itself, not to a copy; Publish tests for
        // this case.
        m_pPaperList = &MainUserPreference::m_cCandidatePaperList;
    }

    // 5.
    m_pPltOutput->setChecked(m_nPltOutput != 0);
    // Has to come before the empty candidate list is given its first entry, because it settles the
    // printer's name and the paper that the entry takes over.
    FillPrinterList();
    m_pAutoFit->setChecked(m_nAutoFit != 0);

    // 6. A colour mode of no button shows black and white and stays as it is.
    const int colour = m_nColorMode >= 0 && m_nColorMode <= 2 ? m_nColorMode : 0;
    m_pColour->button(colour)->setChecked(true);

    // 7. Line widths.
    ShowLineWidthScale({m_pLineWidthMode, m_pLineWidth, m_pLineWidthBar}, m_nLineWidthScale);

    // 8.-9. The quality, and the precision held within 10 to 50 (the nearest button checked).
    ShowQualityAndPrecision(m_pQuality, m_pPrecisionButtons, m_nQuality, m_nPrecision);

    // 10.
    m_pAdditionalMargin->setChecked(m_nAdditionalMargin != 0);

    // 11. The list's columns: a fourteenth of its width is one unit.
    new ProportionalColumns(m_pPapers, {1, 3, 3, 2, 2}, 14);

    // 12. An empty list starts with the single printer's paper.
    if (m_pPaperList->Papers().empty()) {
        CCandidatePaper paper;
        paper.Printer = m_strPrinterName;
        paper.Name = m_strPaperName;
        paper.SizeId = m_nPaperId;
        paper.Width = m_nWidth;
        paper.Length = m_nLength;
        paper.Available = 1;
        paper.MediaType = 0;
        m_pPaperList->Papers().push_back(paper);
    }
    // 13.-14.
    m_pUnits->button(m_nMetric)->setChecked(true);
    FillPaperRows();
    ShowUnits();
    // 15.
    ShowPrinterMode();
}

// Settles the printer first, then a paper that suits it, then the list of papers, since each step
// uses the result of the one before. An empty m_strPrinterName afterwards means that there is no
// printer.
void CPltSetDlg::FillPrinterList()
{
    // 1.
    m_pPrinter->clear();
    QStringList printers = PrinterPaperQueries::PrinterNames();
    printers.sort(Qt::CaseInsensitive);
    m_pPrinter->addItems(printers);

    // 2. An unknown printer gives way to the default printer.
    int index = m_strPrinterName.isEmpty() ? -1 : m_pPrinter->findText(m_strPrinterName, Qt::MatchStartsWith);
    if (index < 0) {
        // The default printer; on a machine without one (CUPS names none unless told), the
        // first installed printer rather than none.
        m_strPrinterName = printer_choice::FallbackPrinter();
        // The whole name, in upper or lower case, is tried before the beginning, so that a printer
        // whose longer name starts the same way is not taken in its place.
        index = m_strPrinterName.isEmpty() ? -1 : m_pPrinter->findText(m_strPrinterName, Qt::MatchFixedString);
        if (index < 0)
            index = m_strPrinterName.isEmpty() ? -1 : m_pPrinter->findText(m_strPrinterName, Qt::MatchStartsWith);
    }
    // The marker goes in front and is selected, while the name stays empty: OnPaperChosen,
    // OnPrinterProperties and Collect test for the empty name, not for the marker.
    if (m_strPrinterName.isEmpty() || index < 0) {
        m_strPrinterName.clear();
        m_pPrinter->insertItem(0, NoPrinterText());
        index = 0;
    }
    m_pPrinter->setCurrentIndex(index);
    // Replaces a shortened or differently cased name with the one in the list, which the paper
    // queries below and the saved settings then use.
    if (!m_strPrinterName.isEmpty())
        m_strPrinterName = m_pPrinter->itemText(index);

    // 3.-4. Without a printer there is nothing to measure the stored paper against: it stays
    // as it was stored (A4 or Letter when none was).
    if (m_strPrinterName.isEmpty()) {
        if (m_nWidth == 0 || m_nLength == 0)
            TakeStandardPaper();
    } else if (m_nWidth != 0 && m_nLength != 0) {
        int width = 0, length = 0;
        // Number and size are checked together, because the same number can stand for another size
        // on another printer.
        const bool found = PrinterPaperQueries::LookUpPaper(m_strPrinterName, m_nPaperId, m_strPaperName, width, length);
        // A user-defined paper keeps its own size; a printer's paper that does not match the
        // stored size gives way to the paper nearest to it.
        if (m_nPaperId != kCustomPaper && (!found || width != m_nWidth || length != m_nLength)) {
            int code = m_nPaperId, nearestWidth = 0, nearestLength = 0;
            PrinterPaperQueries::FindNearestPaper(m_strPrinterName, m_nWidth, m_nLength, code, nearestWidth, nearestLength);
            m_nPaperId = code;
            m_nWidth = nearestWidth;
            m_nLength = nearestLength;
        }
    } else {
        // The size comes from the standard paper and the number from the printer. If they
        // disagree, say the A4 size with the number of Letter, FillPaperList sees the mismatch and
        // searches for the paper nearest to the size.
        TakeStandardPaper();
        m_nPaperId = PrinterPaperQueries::QueryDefaultPaper(m_strPrinterName);
    }
    // 5.
    FillPaperList(false);
}

void CPltSetDlg::TakeStandardPaper()
{
    // Windows paper numbers: 9 A4, 1 Letter.
    if (m_nMetric) {
        m_nPaperId = 9;
        m_nWidth = 2100;
        m_nLength = 2970;
    } else {
        // 8.5 by 11 inches at 254 tenths of a millimetre to the inch: 2159 and 2794.
        m_nPaperId = 1;
        m_nWidth = 2159;
        m_nLength = 2794;
    }
}

// Rebuilds the list for the current printer and brings the number, size and name in line with the
// selected entry. printerChanged tells a user's choice from loading: a user-defined paper takes
// the new printer's largest size after a choice, but keeps its stored size on loading.
void CPltSetDlg::FillPaperList(bool printerChanged)
{
    // 1.
    m_pPaper->clear();
    QString port;
    if (!PrinterPaperQueries::GetPrinterPort(m_strPrinterName, port)) {
        // No printer to offer papers: the paper and size chosen before stay, shown but not
        // editable, so that a machine without printers keeps the settings made on another.
        m_pPaper->addItem(NoPrinterText(), m_nPaperId);
        m_pPaper->setCurrentIndex(0);
        // With the name empty, ShowPaperSize does not take the paper for a user-defined one and
        // disables the size boxes.
        m_strPaperName.clear();
        if (m_nWidth == 0 || m_nLength == 0)
            TakeStandardPaper();
        ShowPaperSize();
        return;
    }
    // 2.-3.
    int selection = -1;
    for (const PrinterPaper& paper : PrinterPaperQueries::Papers(m_strPrinterName)) {
        // The number travels as the entry's data, so that the methods below can find an entry by
        // number and OnPaperChosen can read it back.
        m_pPaper->addItem(paper.name, paper.id);
        // The first entry with the number wins if a printer reports it twice.
        if (selection < 0 && paper.id == m_nPaperId) {
            selection = m_pPaper->count() - 1;
            m_strPaperName = paper.name;
        }
    }
    // Added after the printer's own papers, so the list has at least this entry, and index 0 can
    // be read below even for a printer that reports no papers.
    m_pPaper->addItem(CustomPaperText(), kCustomPaper);
    const int customEntry = m_pPaper->count() - 1;

    // 4.
    bool mismatch = false;
    if (selection >= 0) {
        QString name;
        int width = 0, length = 0;
        PrinterPaperQueries::LookUpPaper(m_strPrinterName, m_nPaperId, name, width, length);
        // A listed paper whose size is unknown or differs from the stored one counts as not found.
        // Both sides are whole tenths, so the comparison is exact.
        mismatch = width == 0 || length == 0 || width != m_nWidth || length != m_nLength;
    }
    // 5.
    if (selection < 0 || mismatch) {
        if (m_nPaperId == kCustomPaper) {
            m_strPaperName = CustomPaperText();
            selection = customEntry;
            if (printerChanged)
                PrinterPaperQueries::LargestCustomPaper(m_strPrinterName, m_nWidth, m_nLength);
        } else {
            int code = m_nPaperId, width = m_nWidth, length = m_nLength;
            PrinterPaperQueries::FindNearestPaper(m_strPrinterName, m_nWidth, m_nLength, code, width, length);
            selection = m_pPaper->findData(code);
            // The stored paper was one of a printer's, so the user-defined entry is not accepted
            // in its place. If the nearest paper is not listed either, the first entry is used
            // with its own size.
            if (selection < 0 || selection == customEntry) {
                selection = 0;
                code = m_pPaper->itemData(0).toInt();
                QString name;
                if (code == kCustomPaper)   // a printer of user-defined papers only
                    PrinterPaperQueries::LargestCustomPaper(m_strPrinterName, width, length);
                else
                    PrinterPaperQueries::LookUpPaper(m_strPrinterName, code, name, width, length);
            }
            // All four change together; a number left over from the old printer would describe
            // another sheet than the size does.
            m_nPaperId = code;
            m_nWidth = width;
            m_nLength = length;
            m_strPaperName = m_pPaper->itemText(selection);
        }
    }
    // 6.
    m_pPaper->setCurrentIndex(selection);
    ShowPaperSize();
}

// Selects by number, or the first entry for a number not listed. It changes the selection and the
// name but neither number nor size; setCurrentIndex does not send activated, so OnPaperChosen does
// not overwrite the size set by the caller.
void CPltSetDlg::SelectPaperEntry(int code)
{
    int index = m_pPaper->findData(code);
    if (index < 0)
        index = 0;
    m_pPaper->setCurrentIndex(index);
    m_strPaperName = m_pPaper->itemText(index);
}

void CPltSetDlg::ShowPaperSize()
{
    // A printer's own paper has a fixed size, so its boxes are for reading only. The decision
    // rests on the name, which must therefore be set before this call.
    const bool custom = m_strPaperName.compare(CustomPaperText(), Qt::CaseInsensitive) == 0;
    m_pWidth->setEnabled(custom);
    m_pLength->setEnabled(custom);
    if (m_nMetric) {
        m_pWidth->setText(Fixed(m_nWidth / 10.0, 1));
        m_pLength->setText(Fixed(m_nLength / 10.0, 1));
    } else {
        // There are 254 tenths of a millimetre in an inch: 2159 gives 8.5.
        m_pWidth->setText(Fixed(m_nWidth / 254.0, 2));
        m_pLength->setText(Fixed(m_nLength / 254.0, 2));
    }
}

void CPltSetDlg::OnPrinterChosen(int index)
{
    if (index < 0) {
        m_strPrinterName.clear();
        return;
    }
    m_strPrinterName = m_pPrinter->itemText(index);
    if (m_strPrinterName == NoPrinterText())
        m_strPrinterName.clear();
    // true makes a user-defined paper start at the new printer's largest size, as the old size may
    // exceed what that printer takes.
    FillPaperList(true);
}

void CPltSetDlg::OnPaperChosen(int index)
{
    if (index < 0) {
        m_strPaperName.clear();
        return;
    }
    // "<无>" of a page without a printer stands for the stored paper.
    if (m_strPrinterName.isEmpty())
        return;
    m_strPaperName = m_pPaper->itemText(index);
    m_nPaperId = m_pPaper->itemData(index).toInt();
    // Choosing the user-defined entry replaces the size with the printer's largest, which the user
    // can then edit; for the other entries the lookup supplies the size. Both calls write straight
    // into m_nWidth and m_nLength.
    if (m_nPaperId == kCustomPaper) {
        PrinterPaperQueries::LargestCustomPaper(m_strPrinterName, m_nWidth, m_nLength);
    } else {
        QString name;
        PrinterPaperQueries::LookUpPaper(m_strPrinterName, m_nPaperId, name, m_nWidth, m_nLength);
    }
    ShowPaperSize();
}

void CPltSetDlg::OnPrinterMode(int several)
{
    m_nSeveral = several;
    ShowPrinterMode();
}

// Shows either the single printer's controls or the candidate list in the same frame. Hidden
// controls keep their values, so switching back loses nothing.
void CPltSetDlg::ShowPrinterMode()
{
    m_pPrinterMode->button(m_nSeveral)->setChecked(true);
    const bool several = m_nSeveral != 0;
    m_pPapers->setVisible(several);
    m_pPaperListButton->setVisible(several);
    for (QWidget* control : m_singleControls)
        control->setVisible(!several);
    m_pPrinterPicture->setVisible(!several);
    // The check mark is kept while the box is disabled. EnableMargins reads the enabled state and
    // so has to follow this line.
    m_pAdditionalMargin->setEnabled(!several);
    EnableMargins();
}

void CPltSetDlg::EnableMargins()
{
    // Works from the check box alone, so it gives the right result both after a change of printer
    // mode and after a click on the box.
    const bool on = m_pAdditionalMargin->isEnabled() && m_pAdditionalMargin->isChecked();
    for (QWidget* control : m_marginControls)
        control->setEnabled(on);
}

void CPltSetDlg::OnUnits(int metric)
{
    if (!IsLoaded())
        return;
    // The lengths typed so far count in the units they were typed in.
    ReadSize();
    ReadSpacing();
    ReadMargins();
    // Must come after the reading above, since ReadLength converts by m_nMetric. A margin of 2
    // typed in inches would otherwise be taken as 2 mm instead of 50.8.
    m_nMetric = metric;
    ShowUnits();
}

void CPltSetDlg::ShowUnits()
{
    if (m_nMetric)
        ShowMetric();
    else
        ShowImperial();
}

// Writes the lengths from the fields, not from the old texts, so switching to and fro does not add
// up rounding errors. setText also clears the edit's modified mark, which keeps ReadTyped from
// taking the shown values as typed ones.
void CPltSetDlg::ShowMetric()
{
    for (QLabel* label : m_unitLabels)
        label->setText(QStringLiteral("mm"));
    ShowPrecision();
    ShowPaperSize();
    m_pHGap->setText(QString::number(m_nHGap));
    m_pVGap->setText(QString::number(m_nVGap));
    for (int i = 0; i < 4; ++i)
        m_pMargins[i]->setText(Fixed(m_dMargins[i], 2));
    m_pPapers->setHorizontalHeaderLabels({Resource(40043, u"状态"), Resource(40044, u"打印机"), Resource(40045, u"名称"),
                                          Resource(40046, u"宽(mm)"), Resource(40047, u"长(mm)")});
    FillPaperRows();
}

void CPltSetDlg::ShowImperial()
{
    for (QLabel* label : m_unitLabels)
        label->setText(QStringLiteral("inch"));
    ShowPrecision();
    ShowPaperSize();
    // A gap of 10 mm is 0.3937 inches and shows as 0.39. Read back, 0.39 would be 9.9 mm and
    // truncate to 9, which is why untouched texts are not read.
    m_pHGap->setText(Fixed(m_nHGap / kMmPerInch, 2));
    m_pVGap->setText(Fixed(m_nVGap / kMmPerInch, 2));
    for (int i = 0; i < 4; ++i)
        m_pMargins[i]->setText(Fixed(m_dMargins[i] / kMmPerInch, 2));
    m_pPapers->setHorizontalHeaderLabels({Resource(40043, u"状态"), Resource(40044, u"打印机"), Resource(40045, u"名称"),
                                          Resource(40048, u"宽(inch)"), Resource(40049, u"长(inch)")});
    FillPaperRows();
}

void CPltSetDlg::ShowPrecision()
{
    m_pPrecisionStep->setText(PrecisionStepText(m_nPrecision, m_nMetric != 0));
}

// Integer division drops the last tenth in millimetres: 2159 shows as 215, and as 8.5 inches in
// imperial units. The list's own value is not affected.
QString CPltSetDlg::PaperRowText(int tenths) const
{
    return m_nMetric ? QString::number(tenths / 10) : Fixed(tenths / 254.0, 2);
}

void CPltSetDlg::FillPaperRows()
{
    // There are no rows to show until Load has chosen a list.
    if (!m_pPaperList)
        return;
    const auto& papers = m_pPaperList->Papers();
    // Rows stand in the order of the list, and WriteAvailability pairs them by index. Sorting the
    // table would give the check marks to the wrong papers.
    m_pPapers->setRowCount(static_cast<int>(papers.size()));
    for (int row = 0; row < static_cast<int>(papers.size()); ++row) {
        const CCandidatePaper& paper = papers[row];
        auto* state = new QTableWidgetItem;
        state->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        state->setCheckState(paper.Available ? Qt::Checked : Qt::Unchecked);
        // The table takes ownership of the item and deletes the one it replaces, so repeated
        // filling needs no clearing first.
        m_pPapers->setItem(row, 0, state);
        const QString texts[] = {paper.Printer, paper.Name, PaperRowText(paper.Width), PaperRowText(paper.Length)};
        for (int column = 1; column < 5; ++column) {
            auto* item = new QTableWidgetItem(texts[column - 1]);
            item->setTextAlignment(Qt::AlignCenter);
            m_pPapers->setItem(row, column, item);
        }
    }
}

// Gives millimetres whatever the unit: 1.5 typed in inches becomes 38.1. It goes by the current
// unit, so it must run before the unit changes.
double CPltSetDlg::ReadLength(const QLineEdit* edit) const
{
    const double value = LeadingNumber(edit->text());
    return m_nMetric ? value : value * kMmPerInch;
}

bool CPltSetDlg::ReadTyped(QLineEdit* edit, double& millimetres)
{
    // Only a text the user changed counts: a shown value (rounded in inches) read back would
    // change a length nobody touched.
    if (!IsLoaded() || !edit->isModified())
        return false;
    millimetres = ReadLength(edit);
    // Makes a typed text count once: the reading on editingFinished takes it, and a later one
    // before saving finds nothing new. When false is returned, the caller's value has not been
    // changed.
    edit->setModified(false);
    return true;
}

void CPltSetDlg::ReadSize()
{
    // The boxes are disabled for a printer's own paper, whose size comes from the printer and not
    // from the text.
    if (!m_pWidth->isEnabled())
        return;
    double mm = 0;
    // Fractions of a tenth are cut off: 8.27 inches is 210.058 mm and is kept as 2100.
    if (ReadTyped(m_pWidth, mm))
        m_nWidth = static_cast<int>(mm * 10);
    if (ReadTyped(m_pLength, mm))
        m_nLength = static_cast<int>(mm * 10);
}

void CPltSetDlg::ReadSpacing()
{
    double mm = 0;
    // Whole millimetres between 0 and 80: half an inch is 12.7 mm and becomes 12, and 100 mm
    // becomes 80.
    if (ReadTyped(m_pHGap, mm))
        m_nHGap = std::clamp(static_cast<int>(mm), 0, kMaxGap);
    if (ReadTyped(m_pVGap, mm))
        m_nVGap = std::clamp(static_cast<int>(mm), 0, kMaxGap);
}

void CPltSetDlg::ReadMargins()
{
    for (int i = 0; i < 4; ++i) {
        double mm = 0;
        if (ReadTyped(m_pMargins[i], mm)) {
            m_dMargins[i] = mm;
            // Remembered for TakeControls, which treats margins typed in inches differently. A
            // later entry in millimetres clears the mark.
            m_bMarginInInches[i] = m_nMetric == 0;
        }
    }
}

// A warning and no more: the text stays as typed, and the checks in Collect decide whether the
// size is accepted.
void CPltSetDlg::OnSizeTextEdited(QLineEdit* edit, int messageId, const QString& message)
{
    if (!AcceptableSizeText(edit->text()))
        ShowMessage(CResourceString(messageId, message).Text(), QMessageBox::Ok, QMessageBox::Warning,
                    QMessageBox::NoButton, this);
}

// Starts from the shown text, not from the field, because the field holds whole millimetres and
// would lose steps of a hundredth of an inch. From 0.40 to 0.41 inches, for instance, the gap
// stays at 10 mm (10.16, then 10.41), and only the text carries the step.
void CPltSetDlg::SpinSpacing(int spinId, int direction)
{
    if (!IsLoaded())
        return;
    QLineEdit* edit = spinId == IDC_HGAP_SPIN ? m_pHGap : m_pVGap;
    // A reference, so the assignments below change the field itself. setText leaves the edit
    // unmodified, and ReadSpacing does not read the new text again.
    int& gap = spinId == IDC_HGAP_SPIN ? m_nHGap : m_nVGap;
    if (m_nMetric) {
        gap = std::clamp(static_cast<int>(LeadingNumber(edit->text())) + (direction > 0 ? 1 : -1), 0, kMaxGap);
        edit->setText(QString::number(gap));
    } else {
        const double remembered = LeadingNumber(edit->text());
        const double inches = std::clamp(remembered + (direction > 0 ? 0.01 : -0.01), 0.0, kMaxGapInches);
        gap = std::clamp(static_cast<int>(inches * kMmPerInch), 0, kMaxGap);
        edit->setText(Fixed(inches, 2));
    }
}

void CPltSetDlg::OnPrinterProperties()
{
    if (m_strPrinterName.isEmpty())
        return;
    const std::optional<PrinterDescription> printer = PrinterSystem::Current().Describe(m_strPrinterName);
    if (!printer)
        return;
    // The sheet works on a printer object of the page's own: the printer's and the system's
    // defaults stay as they are.
    QPrinter device(QPrinter::HighResolution);
    // The page's current paper goes into the printer object first, so that the sheet starts from
    // it and not from the printer's default.
    PrinterDevMode mode;
    mode.paperSize = m_nPaperId;
    mode.paperWidth = m_nWidth;
    mode.paperLength = m_nLength;
    if (!PrinterSystem::Current().Configure(device, m_strPrinterName, mode))
        return;
    QPageSetupDialog sheet(&device, this);
    sheet.setWindowTitle(m_strPrinterName);
    if (UserPrompts::Current().RunDialog(sheet) != QDialog::Accepted)
        return;

    // The paper chosen on the sheet: one of the printer's papers by its size, else a
    // user-defined paper of that size.
    const QSizeF chosen = device.pageLayout().pageSize().size(QPageSize::Millimeter);
    // The shorter side becomes the width, so the sheet's orientation does not matter: 297 by 210
    // mm gives 2100 and 2970.
    int width = static_cast<int>(std::lround(std::min(chosen.width(), chosen.height()) * 10));
    int length = static_cast<int>(std::lround(std::max(chosen.width(), chosen.height()) * 10));
    int code = kCustomPaper;
    // Converting page sizes can shift them slightly, so 0.2 mm of difference on each side is
    // allowed: a width of 2159 is matched by 2157 to 2161. The first match supplies its number and
    // its exact figures, because FillPaperList later compares sizes for equality.
    for (const PrinterPaper& paper : printer->papers)
        if (std::abs(paper.width - width) <= 2 && std::abs(paper.length - length) <= 2) {
            code = paper.id;
            width = paper.width;
            length = paper.length;
            break;
        }
    // A sheet without a usable size leaves the paper as it was; the fields are written after this
    // test for that reason.
    if (width <= 0 || length <= 0)
        return;
    m_nPaperId = code;
    m_nWidth = width;
    m_nLength = length;
    // Sets the name, by which ShowPaperSize then decides whether the size can be typed.
    SelectPaperEntry(code);
    ShowPaperSize();
}

void CPltSetDlg::WriteAvailability()
{
    if (!m_pPaperList)
        return;
    auto& papers = m_pPaperList->Papers();
    // Copies the check marks into the list by index and stops at the shorter of the two, so
    // neither is read past its end. The item is there because FillPaperRows puts one into the
    // first cell of each row.
    for (int row = 0; row < m_pPapers->rowCount() && row < static_cast<int>(papers.size()); ++row)
        papers[row].Available = m_pPapers->item(row, 0)->checkState() == Qt::Checked ? 1 : 0;
}

void CPltSetDlg::OnPaperList()
{
    if (!m_pPaperList)
        return;
    // The dialog works on the list and not on the table, so the marks must be in the list before
    // it opens; otherwise the refill after it would lose them.
    WriteAvailability();
    CSetPageSizeDlg dialog(this);
    dialog.SetPaperList(m_pPaperList);
    if (UserPrompts::Current().RunDialog(dialog) == QDialog::Accepted)
        FillPaperRows();
}

void CPltSetDlg::OnPltNaming()
{
    CPltOutputSetingsDlg dialog(this);
    // The dialog writes straight into the working copy. TakeControls does not touch the members it
    // writes, so the choices last until the page is saved.
    dialog.SetPrintSettings(&m_cWorking);
    UserPrompts::Current().RunDialog(dialog);
}

void CPltSetDlg::OnWatermark()
{
    // Works on the working copy's own watermark settings, which TakeControls leaves alone too.
    CWaterMarkSetDlg::Run(m_cWorking.WaterMarkConfig, m_nMetric, this, m_nPrecision);
}

// Checks the paper, takes the controls and says what should follow. Stop means a value was
// refused, CloseUnsaved that the user agreed to close with no paper marked, and KeepOpen that the
// user declined. Without interactive no message or question appears, and a refused value is
// reported by Stop alone.
CPltSetDlg::Outcome CPltSetDlg::Collect(bool interactive)
{
    const auto stop = [&](int id, const QString& text) {
        if (interactive)
            ShowMessage(CResourceString(id, text).Text(), QMessageBox::Ok, QMessageBox::Warning, QMessageBox::NoButton, this);
        return Outcome::Stop;
    };

    // 1.-2. The paper's size, where the user could choose it: without a printer the stored paper
    // is kept as it is, with nothing to choose.
    int width = m_nWidth, length = m_nLength;
    const bool sizeChosen = m_nSeveral != 0 || !m_strPrinterName.isEmpty();
    if (m_nPaperId == kCustomPaper && m_nSeveral == 0 && sizeChosen) {
        double smallW = 0, smallL = 0, largeW = 0, largeL = 0;
        PrinterPaperQueries::QueryCustomPaperLimits(m_strPrinterName, smallW, smallL, largeW, largeL);
        const int a = static_cast<int>(largeW * 10), b = static_cast<int>(largeL * 10);
        // The limits come in millimetres and in either order, so the smaller one is held against
        // the width: 900 by 600 mm allows a width of 6000 and a length of 9000 tenths.
        const int widthLimit = std::min(a, b), lengthLimit = std::max(a, b);
        // Takes a size still being typed, for which editingFinished has not come yet. It has to
        // run before the fields are compared with the limits.
        ReadSize();
        width = m_nWidth;
        if (width > widthLimit)
            return stop(40749, QStringLiteral("填入纸张的宽度太大，打印机无法支持，请重新输入宽度！"));
        length = m_nLength;
        if (length > lengthLimit)
            return stop(40750, QStringLiteral("填入纸张的长度太大，打印机无法支持，请重新输入长度！"));
    }
    if (sizeChosen) {
        if (width <= 0)
            return stop(40751, QStringLiteral("纸张的宽度不能为零，请重新输入！"));
        if (length <= 0)
            return stop(40752, QStringLiteral("纸张的长度不能为零，请重新输入！"));
        // Equal sides pass, so a square sheet is allowed.
        if (width > length)
            return stop(40753, QStringLiteral("纸张的宽度大于长度，请重新输入！"));
    }
    m_nWidth = width;
    m_nLength = length;

    // The candidate papers that may be chosen are held to the same rules.
    WriteAvailability();
    if (m_nSeveral != 0 && m_pPaperList) {
        const auto& papers = m_pPaperList->Papers();
        for (std::size_t i = 0; i < papers.size(); ++i) {
            const CCandidatePaper& paper = papers[i];
            // Papers without a check mark are not judged, so an unfinished entry does not block
            // saving until it is marked.
            if (!paper.Available)
                continue;
            Outcome outcome = Outcome::Save;
            if (paper.Width <= 0)
                outcome = stop(40751, QStringLiteral("纸张的宽度不能为零，请重新输入！"));
            else if (paper.Length <= 0)
                outcome = stop(40752, QStringLiteral("纸张的长度不能为零，请重新输入！"));
            else if (paper.Width > paper.Length)
                outcome = stop(40753, QStringLiteral("纸张的宽度大于长度，请重新输入！"));
            // Selects the row to show which paper the message was about. The first faulty one ends
            // the check.
            if (outcome != Outcome::Save) {
                m_pPapers->selectRow(static_cast<int>(i));
                return outcome;
            }
        }
    }

    // 3.-5.
    TakeControls();

    // 6.-7.
    const auto& papers = m_pPaperList->Papers();
    // Counts the marks whatever the printer mode. With none, an interactive close needs the user's
    // consent and then ends without saving, Cancel being the preset answer; a save without
    // questions goes on.
    const bool anyChecked = std::any_of(papers.begin(), papers.end(), [](const CCandidatePaper& p) { return p.Available != 0; });
    if (!anyChecked && interactive) {
        const CResourceString question(40056, QStringLiteral("没有选择任何打印机，确定要关闭设置窗口吗？"));
        return ShowMessage(question.Text(), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question,
                           QMessageBox::Cancel, this)
                       == QMessageBox::Ok
                   ? Outcome::CloseUnsaved
                   : Outcome::KeepOpen;
    }
    return Outcome::Save;
}

// Moves the fields into the working copy without checking them, so Collect calls it after its
// checks. The paper size is expected to have been read by then, while spacing and margins are read
// here in case the last text typed has not been taken yet.
void CPltSetDlg::TakeControls()
{
    m_nMediaType = 1;
    ReadSpacing();
    m_cWorking.UnitsSystem = static_cast<std::uint16_t>(m_nMetric ? 1 : 0);
    m_cWorking.PrintToPltFile = m_pPltOutput->isChecked() ? 1 : 0;
    m_cWorking.PrinterOption = static_cast<std::uint16_t>(m_nSeveral ? 1 : 0);
    m_cWorking.PrinterName = m_strPrinterName;
    m_cWorking.PaperSize = static_cast<std::uint16_t>(m_nPaperId);
    m_cWorking.MediaType = static_cast<std::uint16_t>(m_nMediaType);
    m_cWorking.PaperWidth = m_nWidth;
    m_cWorking.PaperLength = m_nLength;
    m_cWorking.ColorMode = m_nColorMode;
    m_cWorking.LineWithScale = m_nLineWidthScale;
    m_cWorking.PrintQuility = m_nQuality;
    m_cWorking.PrintPrecision = m_nPrecision;
    m_cWorking.AutoFit = m_pAutoFit->isChecked() ? 1 : 0;
    m_cWorking.HGap = m_nHGap;
    m_cWorking.VGap = m_nVGap;
    m_cWorking.AdditionalMargin = m_pAdditionalMargin->isChecked() ? 1 : 0;
    // Margins typed in inches count in whole millimetres.
    ReadMargins();
    int tenths[4];
    for (int i = 0; i < 4; ++i) {
        // One inch is 25.4 mm, cut to 25 and stored as 250, whereas 12.5 typed in millimetres is
        // stored as 125. The cut applies only while inches are still shown.
        const double mm = m_bMarginInInches[i] && !m_nMetric ? std::trunc(m_dMargins[i]) : m_dMargins[i];
        tenths[i] = static_cast<int>(mm * 10);
    }
    m_cWorking.ATMargin = tenths[0];
    m_cWorking.ABMargin = tenths[1];
    m_cWorking.ALMargin = tenths[2];
    m_cWorking.ARMargin = tenths[3];
    WriteAvailability();
}

SettingsPage::Check CPltSetDlg::Validate()
{
    const Check base = SettingsPage::Validate();
    // Any answer of the base class other than Save is passed on, and the controls are then not
    // collected.
    if (base != Check::Save)
        return base;
    switch (Collect(true)) {
    case Outcome::Save:
        return Check::Save;
    // The user agreed to close with no paper marked: Skip lets the page close without writing it.
    case Outcome::CloseUnsaved:
        return Check::Skip;
    // A refused value and a declined question have the same effect, the page staying open for
    // correction.
    case Outcome::Stop:
    case Outcome::KeepOpen:
        break;
    }
    return Check::Refuse;
}

// Writes the settings first and the paper list second, and stops at the first failure; if the list
// fails, the settings file has already been written. error may be null, and otherwise receives the
// path of the file that could not be saved.
bool CPltSetDlg::SaveInto(const QString& set, QString* error)
{
    if (!m_cWorking.Save(set)) {
        if (error)
            *error = QDir::toNativeSeparators(GetConfigFilePath(set, kSettingsFile));
        return false;
    }
    if (m_pPaperList && !m_pPaperList->Save(set)) {
        if (error)
            *error = QDir::toNativeSeparators(GetConfigFilePath(set, kPapersFile));
        return false;
    }
    return true;
}

void CPltSetDlg::Publish()
{
    MainUserPreference::m_cPrintSettingConfig = m_cWorking;
    // When the page edits the process-wide list directly, there is nothing to copy.
    if (m_pPaperList && m_pPaperList != &MainUserPreference::m_cCandidatePaperList)
        MainUserPreference::m_cCandidatePaperList = *m_pPaperList;
}

// Saves without closing and returns true only if the files were written. A page not yet loaded, a
// refused value and a close without saving all give false.
bool CPltSetDlg::SaveSettings(bool interactive)
{
    if (!IsLoaded())
        return false;
    if (Collect(interactive) != Outcome::Save)
        return false;
    if (!SaveInto(EditedSet(), nullptr))
        return false;
    // The process-wide settings belong to the current set, so saving another set must leave them
    // alone.
    if (EditsCurrentSet()) {
        // A named object lasts until the end of the block and so spans Publish; as an unnamed
        // temporary it would be gone before the settings change.
        const MainUserPreference::ConfigurationChange change;
        Publish();
    }
    return true;
}

// The result says whether the page may close, not whether anything was saved: a page never loaded
// has nothing to write and gives true, where SaveSettings gives false.
bool CPltSetDlg::OnOK()
{
    if (!IsLoaded())
        return true;
    const Check check = Validate();
    if (check == Check::Refuse)
        return false;
    // What is left here is a close without saving.
    if (check != Check::Save)
        return true;
    QString failed;
    // A failed write keeps the page open with its values, so the user can try again; the message
    // names the file.
    if (!SaveInto(EditedSet(), &failed)) {
        ShowMessage(CResourceString(40633, QStringLiteral("文件保存错误")).Text() + u'\n' + failed, QMessageBox::Ok,
                    QMessageBox::Warning, QMessageBox::NoButton, this);
        return false;
    }
    if (EditsCurrentSet()) {
        const MainUserPreference::ConfigurationChange change;
        Publish();
    }
    return true;
}
