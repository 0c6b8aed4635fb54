/*
 * Lets the user edit a watermark configuration beside a live sample. SetWaterMark keeps a pointer
 * to the caller's configuration and loads the controls from it, which needs the controls already
 * built. From then on, edits change the controls and a few members such as the picture path and
 * the colour; RefreshPreview gathers these through ControlValues into a fresh copy for the sample.
 * Only accept assigns such a copy to the caller's configuration, so cancelling leaves it as it
 * was. Row and column spacing share one set of handlers, each working on the SpacingControls it is
 * given.
 */
#include "app/settings/CWaterMarkSetDlg.h"

#include "app/settings/FileFilter.h"
#include "app/settings/WaterMarkPreview.h"
#include "app/shell/UserPrompts.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "platform/LeadingNumber.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Written whenever the box is ticked. Loading ticks the box for any value above zero, so this
// constant is the only non-zero transparency ControlValues produces.
constexpr int kTransparent = 76;
constexpr int kSlanted = 450;
// Fixed spacings are stored in millimetres whatever units are shown, so both loading and storing
// convert by this factor: 25.4 stored shows as 1 inch.
constexpr double kMillimetresPerInch = 25.4;

// Stands for a stored 0 in the scale and size boxes. The lists are filled and the choices compared
// through this one function, so the comparison holds whatever text the resource supplies.
QString AutomaticText()
{
    return CResourceString(40017, QStringLiteral("自动")).Text();
}

// Uses the numeric control id as the object name, and returns the pointer with its own type so
// that a control can be created, named and assigned in one expression.
template <class T>
T* Named(T* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// Red sits in the lowest byte: 0x336699 gives red 0x99, green 0x66 and blue 0x33. Bits above the
// third byte are ignored.
QColor FromColorRef(int value)
{
    const auto c = static_cast<unsigned>(value);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The inverse of FromColorRef. The alpha of the colour is dropped and the top byte stays zero.
int ToColorRef(const QColor& colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

// The format's width counts: "%5.2f" turns 3 into " 3.00" with a leading space, which is why the
// code reading such texts back trims them.
QString Fixed(double value, const char* format)
{
    return QString::asprintf(format, value);
}

// Only digits and points make a spacing value; an empty text is none either.
bool IsSpacingNumber(const QString& text)
{
    // all_of is true for an empty range, so emptiness needs its own test. A sign, an exponent, a
    // comma or a leftover unit makes the text fail.
    return !text.isEmpty()
           && std::all_of(text.begin(), text.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; });
}

} // namespace

// No configuration is attached yet, so no kind of watermark is chosen and UpdateEnabling greys the
// dependent controls until SetWaterMark loads one.
CWaterMarkSetDlg::CWaterMarkSetDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("水印设置"));
    BuildControls();
    UpdateEnabling();
}

CWaterMarkSetDlg::~CWaterMarkSetDlg() = default;

// Lists and starting values are set before the matching signals are connected, so filling the
// controls does not run the handlers. The widget groups collected on the way are what
// UpdateEnabling switches as a whole.
void CWaterMarkSetDlg::BuildControls()
{
    m_pNone = Named(new QRadioButton(QStringLiteral("无水印(&N)"), this), IDC_NONE);
    m_pPicture = Named(new QRadioButton(QStringLiteral("图片水印(&I)"), this), IDC_PICTURE);
    m_pText = Named(new QRadioButton(QStringLiteral("文字水印(&X)"), this), IDC_TEXT);
    // Radio buttons under one parent exclude each other by default. Separate groups keep the kind
    // of watermark independent of the slanted/horizontal pair, which gets its own group below.
    auto* types = new QButtonGroup(this);
    for (QRadioButton* radio : {m_pNone, m_pPicture, m_pText}) {
        types->addButton(radio);
        // A change of kind toggles two radios, the one going off and the one going on, so this may
        // run twice. Both calls work only from the current state, so the repeat does no harm.
        connect(radio, &QRadioButton::toggled, this, [this] {
            UpdateEnabling();
            RefreshPreview();
        });
    }

    // The picture group.
    m_pChoosePicture = Named(new QPushButton(QStringLiteral("选择图片(&P)..."), this), IDC_CHOOSE_PICTURE);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then open
    // the file chooser instead of confirming the dialog.
    m_pChoosePicture->setAutoDefault(false);
    connect(m_pChoosePicture, &QPushButton::clicked, this, &CWaterMarkSetDlg::OnChoosePicture);
    m_pPicturePath = Named(new QLabel(this), IDC_PICTURE_PATH);
    // ShortenedPath returns at most 36 characters, hence the factor.
    m_pPicturePath->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 36);
    m_pScaleLabel = Named(new QLabel(QStringLiteral("缩放(&L):"), this), IDC_SCALE_LABEL);
    m_pScale = Named(new QComboBox(this), IDC_SCALE);
    m_pScale->setEditable(true);
    // Without this, pressing Enter in the editable box would add the typed text to the list.
    m_pScale->setInsertPolicy(QComboBox::NoInsert);
    m_pScale->addItems({AutomaticText(), QStringLiteral("300%"), QStringLiteral("200%"), QStringLiteral("100%"),
                        QStringLiteral("50%")});
    m_pScaleLabel->setBuddy(m_pScale);
    m_pEffect = Named(new QCheckBox(QStringLiteral("冲蚀(&W)"), this), IDC_EFFECT);
    m_pictureGroup = {m_pChoosePicture, m_pPicturePath, m_pScaleLabel, m_pScale, m_pEffect};

    // The text group.
    auto* textLabel = Named(new QLabel(QStringLiteral("文字(&T):"), this), IDC_TEXT_LABEL);
    m_pTextValue = Named(new QComboBox(this), IDC_TEXT_VALUE);
    m_pTextValue->setEditable(true);
    m_pTextValue->setInsertPolicy(QComboBox::NoInsert);
    m_pTextValue->addItems({CResourceString(40019, QStringLiteral("公司绝密")).Text(),
                            CResourceString(40020, QStringLiteral("审阅样本")).Text(),
                            CResourceString(40021, QStringLiteral("禁止带出")).Text()});
    textLabel->setBuddy(m_pTextValue);
    auto* fontLabel = Named(new QLabel(QStringLiteral("字体(&F):"), this), IDC_FONT_LABEL);
    m_pFont = Named(new QFontComboBox(this), IDC_FONT);
    m_pFont->setEditable(true);
    m_pFont->setInsertPolicy(QComboBox::NoInsert);
    fontLabel->setBuddy(m_pFont);
    auto* sizeLabel = Named(new QLabel(QStringLiteral("尺寸(&S):"), this), IDC_SIZE_LABEL);
    // Stays empty here: its entries depend on the units system, so OnInitDialog fills it.
    m_pSize = Named(new QComboBox(this), IDC_SIZE);
    m_pSize->setEditable(true);
    m_pSize->setInsertPolicy(QComboBox::NoInsert);
    sizeLabel->setBuddy(m_pSize);
    m_pUnit = Named(new QLabel(QStringLiteral("mm"), this), IDC_UNIT);
    auto* colourLabel = Named(new QLabel(QStringLiteral("颜色(&C):"), this), IDC_COLOUR_LABEL);
    m_pColour = Named(new QPushButton(this), IDC_COLOUR);
    m_pColour->setAutoDefault(false);
    colourLabel->setBuddy(m_pColour);
    connect(m_pColour, &QPushButton::clicked, this, &CWaterMarkSetDlg::OnChooseColour);
    m_pTransparent = Named(new QCheckBox(QStringLiteral("半透明(&E)"), this), IDC_TRANSPARENT);
    auto* layoutLabel = Named(new QLabel(QStringLiteral("版式:"), this), IDC_LAYOUT_LABEL);
    m_pSlanted = Named(new QRadioButton(QStringLiteral("斜式(&D)"), this), IDC_SLANTED);
    m_pHorizontal = Named(new QRadioButton(QStringLiteral("水平(&H)"), this), IDC_HORIZONTAL);
    auto* turns = new QButtonGroup(this);
    turns->addButton(m_pSlanted);
    turns->addButton(m_pHorizontal);
    // The tile box is left out because it needs an explicit size as well as the text kind;
    // UpdateEnabling handles it on its own.
    m_textGroup = {textLabel, m_pTextValue, fontLabel,   m_pFont,   sizeLabel,   m_pSize,      colourLabel,
                   m_pTransparent, m_pColour, layoutLabel, m_pSlanted, m_pHorizontal, m_pUnit};

    // Tiling and spacing.
    m_pTile = Named(new QCheckBox(QStringLiteral("平铺(&F)"), this), IDC_TILE);
    connect(m_pTile, &QCheckBox::toggled, this, [this] {
        UpdateEnabling();
        RefreshPreview();
    });
    // The index of an entry is the gap type stored in the configuration and is compared with
    // kSingle, kFixed and kMultiple, so the order here must follow those constants.
    const QStringList spacingTypes = {CResourceString(40022, QStringLiteral("单倍行距")).Text(),
                                      CResourceString(40023, QStringLiteral("1.5倍行距")).Text(),
                                      CResourceString(40024, QStringLiteral("2倍行距")).Text(),
                                      CResourceString(40025, QStringLiteral("固定值")).Text(),
                                      CResourceString(40026, QStringLiteral("多倍行距")).Text()};
    const struct {
        SpacingControls& spacing;
        int label, valueLabel, type, value, spin;
        const char16_t* labelText;
        const char16_t* valueText;
    } spacings[] = {
        {m_cRows, IDC_ROW_LABEL, IDC_ROW_VALUE_LABEL, IDC_ROW_TYPE, IDC_ROW_VALUE, IDC_ROW_SPIN, u"行距(&H)", u"设置值(&A)"},
        {m_cColumns, IDC_COLUMN_LABEL, IDC_COLUMN_VALUE_LABEL, IDC_COLUMN_TYPE, IDC_COLUMN_VALUE, IDC_COLUMN_SPIN,
         u"列距(&V)", u"设置值(&B)"},
    };
    auto* spacingGrid = new QGridLayout;
    int gridRow = 0;
    for (const auto& entry : spacings) {
        // Refers to the member behind the table entry, not to the local table, so the lambdas
        // below may keep using it after this function has returned.
        SpacingControls& spacing = entry.spacing;
        auto* label = Named(new QLabel(QString::fromUtf16(entry.labelText), this), entry.label);
        auto* valueLabel = Named(new QLabel(QString::fromUtf16(entry.valueText), this), entry.valueLabel);
        spacing.type = Named(new QComboBox(this), entry.type);
        spacing.type->addItems(spacingTypes);
        spacing.value = Named(new QLineEdit(this), entry.value);
        spacing.spin = Named(new QSpinBox(this), entry.spin);
        // Positions count quarters of the shown value: position 12 stands for 3.00.
        spacing.spin->setRange(kSpinMin, kSpinMax);
        spacing.spin->setValue(spacing.lastPosition);
        // Only the arrows of the spin show; its value is written into the edit beside it.
        spacing.spin->setFixedWidth(spacing.spin->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6);
        spacing.spin->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; selection-color: transparent; "
                                                   "selection-background-color: transparent; }"));
        label->setBuddy(spacing.type);
        valueLabel->setBuddy(spacing.value);
        // activated and textEdited report only what the user does, so code may set the type or the
        // text without starting these handlers. The spin's valueChanged also fires for setValue,
        // which is why SetSpinPosition blocks it.
        connect(spacing.type, &QComboBox::activated, this, [this, &spacing] { OnSpacingTypeChosen(spacing); });
        connect(spacing.spin, &QSpinBox::valueChanged, this, [this, &spacing](int position) { OnSpinStep(spacing, position); });
        connect(spacing.value, &QLineEdit::textEdited, this, [this, &spacing] { OnSpacingTyped(spacing); });
        spacingGrid->addWidget(label, gridRow, 0);
        spacingGrid->addWidget(spacing.type, gridRow, 1);
        spacingGrid->addWidget(valueLabel, gridRow, 2);
        auto* valueBox = new QHBoxLayout;
        valueBox->setSpacing(0);
        valueBox->addWidget(spacing.value, 1);
        valueBox->addWidget(spacing.spin);
        spacingGrid->addLayout(valueBox, gridRow, 3);
        m_spacingGroup << label << valueLabel << spacing.type << spacing.value << spacing.spin;
        ++gridRow;
    }
    spacingGrid->setColumnStretch(3, 1);

    // What the preview follows.
    for (QComboBox* combo : {m_pScale, m_pTextValue, static_cast<QComboBox*>(m_pFont), m_pSize})
        connect(combo, &QComboBox::currentTextChanged, this, &CWaterMarkSetDlg::RefreshPreview);
    // The size decides whether tiling is offered, so a change of it must also refresh the enabled
    // states.
    connect(m_pSize, &QComboBox::currentTextChanged, this, &CWaterMarkSetDlg::UpdateEnabling);
    // The slanted radio is enough for its pair: the two are exclusive, so choosing the horizontal
    // one toggles it too.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{m_pEffect, m_pTransparent, m_pSlanted})
        connect(button, &QAbstractButton::toggled, this, &CWaterMarkSetDlg::RefreshPreview);
    for (SpacingControls* spacing : {&m_cRows, &m_cColumns}) {
        // textChanged, unlike textEdited, also fires for text set by code, so values written by
        // the spin or by a change of type reach the sample as well.
        connect(spacing->value, &QLineEdit::textChanged, this, &CWaterMarkSetDlg::RefreshPreview);
        connect(spacing->type, &QComboBox::currentIndexChanged, this, &CWaterMarkSetDlg::RefreshPreview);
    }

    // Layout: the kinds of watermark with their controls, the sample sheet beside them.
    auto* pictureGrid = new QGridLayout;
    pictureGrid->setContentsMargins(20, 0, 0, 0);
    pictureGrid->addWidget(m_pChoosePicture, 0, 0);
    pictureGrid->addWidget(m_pPicturePath, 0, 1, 1, 3);
    pictureGrid->addWidget(m_pScaleLabel, 1, 0);
    pictureGrid->addWidget(m_pScale, 1, 1);
    pictureGrid->addWidget(m_pEffect, 1, 2);
    pictureGrid->setColumnStretch(3, 1);

    auto* textGrid = new QGridLayout;
    textGrid->setContentsMargins(20, 0, 0, 0);
    textGrid->addWidget(textLabel, 0, 0);
    textGrid->addWidget(m_pTextValue, 0, 1, 1, 3);
    textGrid->addWidget(fontLabel, 1, 0);
    textGrid->addWidget(m_pFont, 1, 1, 1, 3);
    textGrid->addWidget(sizeLabel, 2, 0);
    textGrid->addWidget(m_pSize, 2, 1);
    textGrid->addWidget(m_pUnit, 2, 2);
    textGrid->addWidget(colourLabel, 3, 0);
    textGrid->addWidget(m_pColour, 3, 1);
    textGrid->addWidget(m_pTransparent, 3, 2, 1, 2);
    textGrid->addWidget(layoutLabel, 4, 0);
    textGrid->addWidget(m_pSlanted, 4, 1);
    textGrid->addWidget(m_pHorizontal, 4, 2);
    textGrid->setColumnStretch(3, 1);

    auto* controls = new QVBoxLayout;
    controls->addWidget(m_pNone);
    controls->addWidget(m_pPicture);
    controls->addLayout(pictureGrid);
    controls->addWidget(m_pText);
    controls->addLayout(textGrid);
    auto* tileBox = new QVBoxLayout;
    tileBox->setContentsMargins(20, 0, 0, 0);
    tileBox->addWidget(m_pTile);
    tileBox->addLayout(spacingGrid);
    controls->addLayout(tileBox);
    controls->addStretch(1);

    m_pPreview = new WaterMarkPreview(this);
    auto* body = new QHBoxLayout;
    body->addLayout(controls);
    body->addWidget(m_pPreview, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CWaterMarkSetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CWaterMarkSetDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
}

void CWaterMarkSetDlg::SetWaterMark(CWaterMarkConfig* config)
{
    SetWaterMark(config, CSharedGlobals::GetCurrentUnitsSystem());
}

// The pointer is kept until accept writes through it, so the configuration must outlive the
// dialog's use. The units system is reduced to 0 for inches and 1 for everything else.
void CWaterMarkSetDlg::SetWaterMark(CWaterMarkConfig* config, int unitsSystem)
{
    m_pConfig = config;
    m_nUnitsSystem = CSharedGlobals::IsInchUnits(unitsSystem) ? 0 : 1;
    OnInitDialog();
}

void CWaterMarkSetDlg::OnInitDialog()
{
    if (!m_pConfig)
        return;
    const CWaterMarkConfig& config = *m_pConfig;
    // Keeps the tile handler from running on half-loaded controls. The radios below are not
    // blocked and may refresh the sample early; that reads the controls without touching the
    // configuration, and the calls at the end settle the result.
    QSignalBlocker quietTile(m_pTile);
    // 1. Tiling and the kind of watermark.
    m_pTile->setChecked(config.WaterMarkTextTile != 0);
    (config.WaterMarkType == 1 ? m_pPicture : config.WaterMarkType == 2 ? m_pText : m_pNone)->setChecked(true);
    // 2. The picture.
    m_strPicture = config.WaterMarkPictureName;
    // The label holds only the shortened form. The full path stays in m_strPicture, which is what
    // ControlValues stores.
    m_pPicturePath->setText(ShortenedPath(m_strPicture));
    // 3.-4. Its size and look.
    m_pScale->setEditText(config.WaterMarkScale == 0 ? AutomaticText()
                                                     : QString::number(config.WaterMarkScale) + QLatin1Char('%'));
    m_pEffect->setChecked(config.WaterMarkEffect != 0);
    // 5. The text and its font; a font the system lacks keeps its name.
    m_pTextValue->setEditText(config.WaterMarkText);
    m_pFont->setCurrentFont(QFont(config.WaterMarkTextFont));
    m_pFont->setEditText(config.WaterMarkTextFont);
    // 6. The size in the units system.
    m_strUnitSuffix = Inches() ? QStringLiteral(" inch") : QStringLiteral(" mm");
    m_pUnit->setText(Inches() ? QStringLiteral("inch") : QStringLiteral("mm"));
    {
        // Clearing and refilling would otherwise report passing texts to UpdateEnabling and
        // RefreshPreview.
        const QSignalBlocker quiet(m_pSize);
        m_pSize->clear();
        m_pSize->addItem(AutomaticText());
        m_pSize->addItems(Inches() ? QStringList{"0.3", "0.5", "0.8", "1"} : QStringList{"10", "15", "20", "30"});
        // Sizes are stored in tenths of a millimetre: 200 shows as "20", or 127 as "0.50" in
        // inches.
        QString size = AutomaticText();
        if (config.WaterMarkTextSize != 0)
            size = Inches() ? Fixed(config.WaterMarkTextSize / 254.0, "%.2f") : Fixed(config.WaterMarkTextSize / 10.0, "%.0f");
        // A listed size also becomes the current entry, as "20" does. An unlisted one, such as
        // "0.50" beside the entry "0.5", appears only as edit text.
        const int listed = m_pSize->findText(size);
        if (listed >= 0)
            m_pSize->setCurrentIndex(listed);
        m_pSize->setEditText(size);
    }
    // 7. Colour, transparency and slant.
    m_colour = FromColorRef(config.WaterMarkTextColor);
    ShowColour();
    m_pTransparent->setChecked(config.WaterMarkTextTransparency > 0);
    (config.WaterMarkTextRotation > 0 ? m_pSlanted : m_pHorizontal)->setChecked(true);
    // 8.-9. The spacing of rows and columns.
    ShowSpacing(m_cRows, config.WaterMarkTextVGapType, config.WaterMarkTextVGapValue);
    // The vertical gap belongs to the rows and the horizontal gap to the columns; ControlValues
    // writes them back in the same pairing.
    ShowSpacing(m_cColumns, config.WaterMarkTextHGapType, config.WaterMarkTextHGapValue);
    UpdateEnabling();
    RefreshPreview();
}

// Loads one spacing; m_strUnitSuffix must be set beforehand. A type outside the known range shows
// as single. With type fixed and "25.4" stored, inches give " 1.00 inch" and spin position 4,
// while millimetres give "25.4 mm" and position 101. Millimetre and multiple values are shown
// exactly as stored, so they are not reformatted by loading.
void CWaterMarkSetDlg::ShowSpacing(SpacingControls& spacing, int type, const QString& stored)
{
    const QSignalBlocker quiet(spacing.type);
    spacing.type->setCurrentIndex(type >= kSingle && type <= kMultiple ? type : kSingle);
    spacing.typed = false;
    QString shown;
    // Without a value the spin waits at 3, where choosing a type starts.
    double value = 3;
    if (type == kFixed) {
        value = platform::LeadingDouble(stored);
        if (Inches()) {
            value /= kMillimetresPerInch;
            shown = Fixed(value, "%5.2f") + m_strUnitSuffix;
        } else {
            shown = stored + m_strUnitSuffix;
        }
    } else if (type == kMultiple) {
        value = platform::LeadingDouble(stored);
        shown = stored;
    }
    spacing.value->setText(shown);
    SetSpinPosition(spacing, static_cast<int>(value * 4));
}

// Moves the spin without running OnSpinStep, which would take the move for a click on an arrow.
// lastPosition is what the next step is compared with to find its direction.
void CWaterMarkSetDlg::SetSpinPosition(SpacingControls& spacing, int position)
{
    spacing.lastPosition = std::clamp(position, kSpinMin, kSpinMax);
    const QSignalBlocker quiet(spacing.spin);
    spacing.spin->setValue(spacing.lastPosition);
}

// Only the fixed type carries the unit suffix; StoredSpacing takes it off again.
QString CWaterMarkSetDlg::SpacingText(const SpacingControls& spacing, double value) const
{
    return spacing.type->currentIndex() == kFixed ? Fixed(value, "%5.2f") + m_strUnitSuffix : Fixed(value, "%5.2f");
}

// Runs when the user picks a type. Fixed and multiple start at position 12, giving " 3.00 mm" or "
// 3.00 inch" for fixed and " 3.00" for multiple. The other types have no value, so the edit is
// emptied.
void CWaterMarkSetDlg::OnSpacingTypeChosen(SpacingControls& spacing)
{
    spacing.typed = false;
    const int type = spacing.type->currentIndex();
    if (type == kFixed || type == kMultiple) {
        spacing.spin->setRange(kSpinMin, kSpinMax);
        SetSpinPosition(spacing, 12);
        spacing.value->setText(SpacingText(spacing, 12 * 0.25));
    } else {
        spacing.value->clear();
    }
}

// The spin has already moved when this runs, so the direction comes from comparing with
// lastPosition. After typing, the step is recomputed from the text: "7.3" is 29.2 quarters,
// rounded to 29, so up gives 30 and " 7.50", down gives 28 and " 7.00".
void CWaterMarkSetDlg::OnSpinStep(SpacingControls& spacing, int position)
{
    const int direction = position >= spacing.lastPosition ? 1 : -1;
    if (spacing.typed) {
        // A typed value is where the step starts from.
        const double typed = platform::LeadingDouble(spacing.value->text().trimmed());
        position = static_cast<int>(std::lround(typed * 4)) + direction;
        spacing.typed = false;
    }
    // Puts the recomputed position back into the spin. It may be clamped there, so the text below
    // is built from lastPosition rather than from position.
    SetSpinPosition(spacing, position);
    // Types before kFixed take no value, so stepping turns them into multiple. This must precede
    // SpacingText, which reads the type to decide on the suffix.
    if (spacing.type->currentIndex() < kFixed) {
        const QSignalBlocker quiet(spacing.type);
        spacing.type->setCurrentIndex(kMultiple);
    }
    spacing.value->setText(SpacingText(spacing, spacing.lastPosition * 0.25));
}

// The spin is left where it was; the typed flag tells OnSpinStep to start from the text instead. A
// number typed under a type without a value turns it into multiple, while fixed stays fixed.
void CWaterMarkSetDlg::OnSpacingTyped(SpacingControls& spacing)
{
    spacing.typed = true;
    if (spacing.type->currentIndex() != kFixed) {
        const QSignalBlocker quiet(spacing.type);
        spacing.type->setCurrentIndex(kMultiple);
    }
}

void CWaterMarkSetDlg::UpdateEnabling()
{
    const bool picture = m_pPicture->isChecked();
    const bool text = m_pText->isChecked();
    // Tiling needs a definite text size. Disabling the tile box does not untick it, so its state
    // returns when a size is given again.
    const bool sized = m_pSize->currentText() != AutomaticText();
    for (QWidget* widget : m_pictureGroup)
        widget->setEnabled(picture);
    for (QWidget* widget : m_textGroup)
        widget->setEnabled(text);
    m_pTile->setEnabled(text && sized);
    for (QWidget* widget : m_spacingGroup)
        widget->setEnabled(text && sized && m_pTile->isChecked());
}

// Up to 36 characters pass unchanged. Longer paths keep their last 32, cut to begin at the first
// separator among them: "D:\Projects\Drawings\Archive\Marks\Company\logo.png" becomes
// "...\Archive\Marks\Company\logo.png". Without a separator in the tail, all 32 characters stay.
QString CWaterMarkSetDlg::ShortenedPath(const QString& path)
{
    if (path.size() < 37)
        return path;
    QString tail = path.right(32);
    const int separator = [&] {
        for (int i = 0; i < tail.size(); ++i)
            if (tail[i] == u'\\' || tail[i] == u'/')
                return i;
        return -1;
    }();
    if (separator >= 0)
        tail = tail.mid(separator);
    return QStringLiteral("...") + tail;
}

void CWaterMarkSetDlg::OnChoosePicture()
{
    // The folder of the current picture, else the program's watermark folder.
    int separator = -1;
    // Runs to the end without a break so that the last separator of either kind wins.
    for (int i = 0; i < m_strPicture.size(); ++i)
        if (m_strPicture[i] == u'\\' || m_strPicture[i] == u'/')
            separator = i;
    // "D:\Marks\logo.png" yields "D:/Marks", with the slashes Qt uses. A bare file name, or one
    // whose only separator is the first character, falls back to the program's folder.
    const QString folder = separator >= 1 && separator <= 258
                               ? QString(m_strPicture.left(separator)).replace(u'\\', u'/')
                               : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("WaterMark")) + u'/';
    // Descriptions and pattern lists alternate between bars, and QtFileFilter turns them into the
    // form the file prompt takes. A text supplied by the resource has to keep this layout.
    const CResourceString filter(
        40018, QStringLiteral("所有图片(*.emf;*.wmf;*.jpg;*.jpeg;*.jfif;*.jpe;*.png;*.bmp;*.dib;*.tif;*.tiff)|*.emf;*.wmf;*.jpg;*.jpeg;*.jfif;*.jpe;*.png;*.bmp;*.dib;*.tif;*.tiff|windows 增强图元文件(*.emf)|*.emf|windows 图元文件(*.wmf)|*.wmf|JPEG 文件交换格式(*.jpg;*.jpeg;*.jfif;*.jpe)|*.jpg;*.jpeg;*.jfif;*.jpe|windows 位图(*.bmp;*.dib)|*.bmp;*.dib|Tag 图像文件格式(*.tif;*.tiff)|*.tif;*.tiff|所有文件 (*.*)|*.*||"));
    const QString chosen = UserPrompts::Current().OpenFileName(this, QString(), folder, QtFileFilter(filter.Text()));
    // A cancelled prompt gives an empty name. That, a folder or a missing file leaves the current
    // picture in place.
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return;
    m_strPicture = chosen;
    m_pPicturePath->setText(ShortenedPath(m_strPicture));
    RefreshPreview();
}

void CWaterMarkSetDlg::OnChooseColour()
{
    QColorDialog dialog(m_colour, this);
    if (UserPrompts::Current().RunDialog(dialog) != QDialog::Accepted)
        return;
    // selectedColor is set only when the colour dialog itself was accepted through its own course;
    // currentColor covers an accepted result that left it invalid.
    m_colour = dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor();
    ShowColour();
    RefreshPreview();
}

void CWaterMarkSetDlg::ShowColour()
{
    QPixmap swatch(40, 14);
    swatch.fill(m_colour);
    // The outline of drawRect falls one pixel outside its rectangle at the right and bottom, hence
    // the adjustment. The temporary painter ends with the statement, so the pixmap is finished
    // before it becomes an icon.
    QPainter(&swatch).drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    m_pColour->setIcon(QIcon(swatch));
    m_pColour->setIconSize(swatch.size());
}

// Turns the edit's text into the stored form, without a unit and in millimetres for the fixed
// type. In inches, " 1.00 inch" becomes "1.00" and then "25.40".
QString CWaterMarkSetDlg::StoredSpacing(const SpacingControls& spacing, const QString& stored) const
{
    const int type = spacing.type->currentIndex();
    // The value is read only for the fixed and the multiple types: the others keep what was stored.
    if (type != kFixed && type != kMultiple)
        return stored;
    const bool fixed = type == kFixed;
    QString text = spacing.value->text();
    if (fixed) {
        const QString unit = m_strUnitSuffix.trimmed();
        // The unit may be missing when the user typed just a number. A different one is not
        // removed, so "5 cm" fails the number test below and the default replaces it.
        text = text.trimmed();
        if (text.endsWith(unit))
            text.chop(unit.size());
    }
    text = text.trimmed();
    if (!IsSpacingNumber(text))
        text = fixed ? QStringLiteral("12") : Fixed(3, "%5.2f");
    if (fixed && Inches())
        text = Fixed(platform::LeadingDouble(text) * kMillimetresPerInch, "%5.2f");
    return text;
}

// Starts from a copy of the configuration, so whatever the dialog does not show passes through
// unchanged. Serving both the sample and accept, it makes the sample show what would be stored.
CWaterMarkConfig CWaterMarkSetDlg::ControlValues() const
{
    CWaterMarkConfig values = m_pConfig ? *m_pConfig : CWaterMarkConfig();
    // 1.-2.
    values.WaterMarkType = m_pPicture->isChecked() ? 1 : m_pText->isChecked() ? 2 : 0;
    values.WaterMarkPictureName = m_strPicture;
    // 3.
    const QString scale = m_pScale->currentText();
    // "150%" becomes "150 " and, once trimmed, is read as 150; the automatic word gives 0.
    values.WaterMarkScale =
        scale == AutomaticText() ? 0 : platform::LeadingInt(QString(scale).replace(u'%', u' ').trimmed());
    // 4.
    values.WaterMarkEffect = m_pEffect->isChecked() ? 1 : 0;
    values.WaterMarkText = m_pTextValue->currentText();
    values.WaterMarkTextFont = m_pFont->currentText();
    // 5. Tenths of a millimetre, cut to a whole number (a hair added so that 0.5 inch is 127).
    const QString size = m_pSize->currentText();
    // "20" in millimetres gives 200. In inches "0.80" gives 203.2, cut to 203, which loads as
    // "0.80" again.
    const double tenths = platform::LeadingDouble(size.trimmed()) * 10 * (Inches() ? kMillimetresPerInch : 1);
    values.WaterMarkTextSize = size == AutomaticText() ? 0 : static_cast<int>(tenths + (tenths >= 0 ? 1e-9 : -1e-9));
    // 6.
    values.WaterMarkTextColor = ToColorRef(m_colour);
    values.WaterMarkTextTransparency = m_pTransparent->isChecked() ? kTransparent : 0;
    values.WaterMarkTextRotation = m_pSlanted->isChecked() ? kSlanted : 0;
    values.WaterMarkTextTile = m_pTile->isChecked() ? 1 : 0;
    // 7.
    values.WaterMarkTextVGapType = m_cRows.type->currentIndex();
    values.WaterMarkTextVGapValue = StoredSpacing(m_cRows, values.WaterMarkTextVGapValue);
    values.WaterMarkTextHGapType = m_cColumns.type->currentIndex();
    values.WaterMarkTextHGapValue = StoredSpacing(m_cColumns, values.WaterMarkTextHGapValue);
    return values;
}

// The sample is created late in BuildControls, after the handlers are connected, so a signal
// arriving earlier must find this test.
void CWaterMarkSetDlg::RefreshPreview()
{
    if (m_pPreview)
        m_pPreview->SetWaterMark(ControlValues());
}

// Returns 1 when the dialog was accepted and 0 otherwise; config changes only in the first case.
// The output resolution is set before the watermark, so the sample has it when loading first
// refreshes it.
int CWaterMarkSetDlg::Run(CWaterMarkConfig& config, int unitsSystem, QWidget* parent, int outputDotsPerMm)
{
    CWaterMarkSetDlg dialog(parent);
    dialog.Preview()->SetOutputDotsPerMm(outputDotsPerMm);
    dialog.SetWaterMark(&config, unitsSystem);
    return UserPrompts::Current().RunDialog(dialog) == QDialog::Accepted ? 1 : 0;
}

// The configuration is written before the base call closes the dialog, so the caller finds it
// complete on return. Unreadable spacings do not stop the closing, as StoredSpacing has replaced
// them by defaults.
void CWaterMarkSetDlg::accept()
{
    if (m_pConfig)
        *m_pConfig = ControlValues();
    QDialog::accept();
}
