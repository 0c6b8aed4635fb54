/*
 * Loads one table definition into a page of check boxes, radios, number boxes and an editable
 * field grid, and writes the page back on request. Loading copies the fields into m_fields and
 * their four flag columns into m_states; grid row, field and state share one index, and the grid
 * has one extra empty row in which a new field is entered. Names are edited through a combo box
 * laid over the cell, while typed labels and boundaries stay in the grid cells until writing.
 * WriteInto closes open editors, checks the numbers and only then changes the target table, so a
 * rejected number leaves it untouched.
 */
#include "app/settings/CTableSetDlg.h"

#include "app/shell/UserPrompts.h"
#include "core/config/ConfigValues.h"
#include "core/extraction/CDrawingInfoField.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/TextUtilities.h"
#include "platform/LeadingNumber.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The field flag of each flag column, in column order (key, index, hidden, signature).
constexpr int kColumnFlags[4] = {FIELD_KEY, FIELD_INDEX, FIELD_HIDDEN, FIELD_SIGNATURE};
// The flags the page writes; a field keeps its other flags (the declaration among them).
constexpr int kPageFlags = FIELD_KEY | FIELD_INDEX | FIELD_HIDDEN | FIELD_SIGNATURE | FIELD_SYSTEM;

// The AlignMode written for each docking radio (右下, 右上, 左上, 左下).
constexpr unsigned kAlignModes[4] = {ALIGN_LOWER_RIGHT, ALIGN_UPPER_RIGHT, ALIGN_UPPER_LEFT, ALIGN_LOWER_LEFT};

// Shares of the grid's width per column (the first column is hidden).
const QList<int> kColumnShares = {0, 13, 10, 11, 11, 6, 6, 6, 6};

// Returns the pointer it was given, with its own type, so that a widget can be created, named by
// its decimal id and stored in one expression.
template <class Widget>
Widget* Named(Widget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// A number as the page shows it: the shortest text that reads back to the same value.
QString Shown(double value)
{
    return config::DoubleText(value);
}

// A corner as "x, y".
QString ShownCorner(double x, double y)
{
    return Shown(x) + QStringLiteral(", ") + Shown(y);
}

// The coordinates of a corner cell: the text before its first comma is x, the text after it y;
// without a comma x is 0 and the whole text is y. Text without a number reads as 0.
std::pair<double, double> ReadCorner(const QString& text)
{
    // For "12" there is no comma: comma is -1, x gets an empty text and mid(0) passes the whole
    // "12" on as y. For "10, 5" x gets "10" and y gets " 5".
    const qsizetype comma = text.indexOf(u',');
    const QString x = comma < 0 ? QString() : text.left(comma);
    return {platform::LeadingDouble(x), platform::LeadingDouble(text.mid(comma + 1))};
}

// The number of a box, when the whole box is one number.
bool ReadNumber(const QLineEdit* box, double& value)
{
    // Blanks around the number are accepted, but anything left over, as in "12mm", makes the box
    // fail, and so does a number that is not finite. `value` is written only on success, so the
    // caller's default survives a failure.
    const QString text = box->text().trimmed();
    int consumed = 0;
    const double number = platform::LeadingDouble(text, &consumed);
    if (text.isEmpty() || consumed != text.size() || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

// The flag images: 1 a ticked box (flag set), 2 an empty box (flag clear); 0 is not used.
QList<QPixmap> FlagImages()
{
    // The position in the list is the image number given to SetItemImage, so the unused image 0
    // still needs a picture to keep 1 and 2 in place.
    QList<QPixmap> images;
    for (int image = 0; image < 3; ++image) {
        QPixmap picture(42, 20);
        picture.fill(Qt::transparent);
        if (image != 0) {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            // The 13 by 13 box is centred in the 42 by 20 picture: 14.5 + 6.5 = 21 and 3.5 + 6.5 =
            // 10. The half coordinates put the one-pixel outline on whole pixels.
            const QRectF box(14.5, 3.5, 13, 13);
            painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
            painter.setBrush(Qt::white);
            painter.drawRect(box);
            if (image == CTableSetDlg::kImageFlagSet) {
                painter.setPen(QPen(QColor(0x10, 0x70, 0x20), 2));
                painter.drawPolyline(QPolygonF({QPointF(17.5, 10), QPointF(20.5, 13.5), QPointF(25, 6)}));
            }
        }
        images << picture;
    }
    return images;
}

} // namespace

// The values of the number boxes, collected before the table is touched. A box that does not apply
// to the current kind of table is not read and leaves its 0 here, so WriteInto must use a value
// only under the condition it was read under.
struct CTableSetDlg::Numbers {
    double xOffset = 0;
    double yOffset = 0;
    double titleHeight = 0;
    double itemHeight = 0;
    double segmentRows = 0;
};

// The caller keeps ownership of `table`, which must outlive the page because OnOK writes into it.
// Null is allowed: LoadTable then creates a table that the page owns. The three steps depend on
// each other: BuildGrid fills the grid made by BuildControls, and LoadTable fills both.
CTableSetDlg::CTableSetDlg(CQuorelTableConfig* table, QWidget* parent) : QWidget(parent), m_pTable(table)
{
    setObjectName(QString::number(IDD));
    BuildControls();
    BuildGrid();
    LoadTable();
}

// Takes the table over. Members are initialised in their declaration order, so m_pTable has to be
// declared before m_pOwnTable; the other way round, table.get() would run after the move and give
// null, and LoadTable would start a new table instead.
CTableSetDlg::CTableSetDlg(std::unique_ptr<CQuorelTableConfig> table, QWidget* parent)
    : QWidget(parent), m_pTable(table.get()), m_pOwnTable(std::move(table))
{
    setObjectName(QString::number(IDD));
    BuildControls();
    BuildGrid();
    LoadTable();
}

CTableSetDlg::~CTableSetDlg()
{
    // The grid and the chooser outlive this part of the page: they call on it no more.
    m_pGrid->SetHost(nullptr);
    m_pChooser->removeEventFilter(this);
}

void CTableSetDlg::BuildControls()
{
    m_pActive = Named(new QCheckBox(QStringLiteral("活动"), this), IDC_ACTIVE);
    m_pPropertyTable = Named(new QCheckBox(QStringLiteral("属性表"), this), IDC_PROPERTY_TABLE);
    m_pTitleBlock = Named(new QCheckBox(QStringLiteral("标题栏"), this), IDC_TITLE_BLOCK);
    m_pSigned = Named(new QCheckBox(QStringLiteral("签字"), this), IDC_SIGNED);
    m_pReversed = Named(new QCheckBox(QStringLiteral("倒排"), this), IDC_REVERSED);
    m_pAllowSegments = Named(new QCheckBox(QStringLiteral("允许分段"), this), IDC_ALLOW_SEGMENTS);
    m_pSegmentRowsLabel = Named(new QLabel(QStringLiteral("段行数"), this), IDC_SEGMENT_ROWS_LABEL);
    m_pSegmentRows = Named(new QLineEdit(this), IDC_SEGMENT_ROWS);
    m_pSegmentRowsLabel->setBuddy(m_pSegmentRows);

    m_pKind = new QButtonGroup(this);
    const struct {
        int id;
        const char16_t* text;
    } kinds[] = {{IDC_DETAIL_LIST, u"明细表"}, {IDC_SIGNATURE_TABLE, u"签字表"}, {IDC_OTHER_TABLE, u"其它"}};
    auto* kindRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* radio = Named(new QRadioButton(QString::fromUtf16(kinds[i].text), this), kinds[i].id);
        // The group id is the kind as LoadTable and WriteInto use it: 0 detail list, 1 signature
        // table, 2 neither flag.
        m_pKind->addButton(radio, i);
        kindRow->addWidget(radio);
    }
    kindRow->addStretch();

    auto* kindBox = new QGroupBox(QStringLiteral("表格"), this);
    auto* kindLayout = new QGridLayout(kindBox);
    kindLayout->addWidget(m_pActive, 0, 0);
    kindLayout->addWidget(m_pPropertyTable, 0, 1);
    kindLayout->addWidget(m_pTitleBlock, 1, 0);
    // "签字" of property tables and "倒排" of list tables share one place.
    kindLayout->addWidget(m_pSigned, 1, 1);
    kindLayout->addWidget(m_pReversed, 1, 1);
    kindLayout->addLayout(kindRow, 2, 0, 1, 3);
    auto* segmentRow = new QHBoxLayout;
    segmentRow->addWidget(m_pAllowSegments);
    segmentRow->addWidget(m_pSegmentRowsLabel);
    segmentRow->addWidget(m_pSegmentRows);
    segmentRow->addStretch();
    kindLayout->addLayout(segmentRow, 3, 0, 1, 3);
    kindLayout->setColumnStretch(2, 1);

    m_pAlign = new QButtonGroup(this);
    const struct {
        int id;
        const char16_t* text;
    } corners[] = {{IDC_LOWER_RIGHT, u"右下"}, {IDC_UPPER_RIGHT, u"右上"}, {IDC_UPPER_LEFT, u"左上"}, {IDC_LOWER_LEFT, u"左下"}};
    auto* placeBox = new QGroupBox(QStringLiteral("停靠位置"), this);
    auto* placeLayout = new QGridLayout(placeBox);
    for (int i = 0; i < 4; ++i) {
        auto* radio = Named(new QRadioButton(QString::fromUtf16(corners[i].text), placeBox), corners[i].id);
        // The group id is also the index into kAlignModes, so the radios and that array must keep
        // the same order.
        m_pAlign->addButton(radio, i);
        placeLayout->addWidget(radio, 0, i);
    }
    m_pXOffset = Named(new QLineEdit(placeBox), IDC_X_OFFSET);
    m_pYOffset = Named(new QLineEdit(placeBox), IDC_Y_OFFSET);
    placeLayout->addWidget(new QLabel(QStringLiteral("X:"), placeBox), 1, 0);
    placeLayout->addWidget(m_pXOffset, 1, 1);
    placeLayout->addWidget(new QLabel(QStringLiteral("Y:"), placeBox), 1, 2);
    placeLayout->addWidget(m_pYOffset, 1, 3);

    m_pOrientation = new QButtonGroup(this);
    auto* orientationBox = new QGroupBox(QStringLiteral("放置"), this);
    auto* orientationLayout = new QVBoxLayout(orientationBox);
    auto* horizontal = Named(new QRadioButton(QStringLiteral("横放"), orientationBox), IDC_HORIZONTAL);
    auto* vertical = Named(new QRadioButton(QStringLiteral("竖放"), orientationBox), IDC_VERTICAL);
    // Id 0 stands for a RotateAngle of zero and id 1 for any other angle.
    m_pOrientation->addButton(horizontal, 0);
    m_pOrientation->addButton(vertical, 1);
    orientationLayout->addWidget(horizontal);
    orientationLayout->addWidget(vertical);

    m_pTitleHeightLabel = Named(new QLabel(QStringLiteral("表头高:"), this), IDC_TITLE_HEIGHT_LABEL);
    m_pTitleHeight = Named(new QLineEdit(this), IDC_TITLE_HEIGHT);
    m_pItemHeightLabel = Named(new QLabel(QStringLiteral("行  高:"), this), IDC_ITEM_HEIGHT_LABEL);
    m_pItemHeight = Named(new QLineEdit(this), IDC_ITEM_HEIGHT);
    m_pTitleHeightLabel->setBuddy(m_pTitleHeight);
    m_pItemHeightLabel->setBuddy(m_pItemHeight);
    auto* heights = new QGridLayout;
    heights->addWidget(m_pTitleHeightLabel, 0, 0);
    heights->addWidget(m_pTitleHeight, 0, 1);
    heights->addWidget(m_pItemHeightLabel, 1, 0);
    heights->addWidget(m_pItemHeight, 1, 1);
    heights->setRowStretch(2, 1);

    for (QLineEdit* box : {m_pXOffset, m_pYOffset, m_pTitleHeight, m_pItemHeight, m_pSegmentRows})
        box->setMaximumWidth(90);

    auto* settings = new QHBoxLayout;
    settings->addWidget(kindBox, 3);
    settings->addWidget(placeBox, 3);
    settings->addWidget(orientationBox, 1);
    settings->addLayout(heights, 1);

    m_pGrid = Named(new CEditListCtrl(this), IDC_FIELDS);
    m_pGrid->setMinimumHeight(160);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(settings);
    layout->addWidget(m_pGrid, 1);

    // Connected last because the handlers use the grid and the radio groups. The setChecked calls
    // of LoadTable run through these handlers too whenever they change a box.
    connect(m_pPropertyTable, &QCheckBox::toggled, this, &CTableSetDlg::OnPropertyTable);
    connect(m_pAllowSegments, &QCheckBox::toggled, this, &CTableSetDlg::OnAllowSegments);
}

void CTableSetDlg::BuildGrid()
{
    m_pGrid->setColumnCount(kColumns);
    m_pGrid->SetColumnShares(kColumnShares);
    m_pGrid->SetImageList(FlagImages());
    m_pGrid->SetHost(this);
    const struct {
        int column;
        int id;
        const char16_t* text;
    } fixedHeaders[] = {
        {kColLabel, 40735, u"显示名"}, {kColKey, 40738, u"主键"},    {kColIndex, 40739, u"索引"},
        {kColHidden, 40740, u"隐藏"},  {kColSignature, 40741, u"签字"},
    };
    // The headers of the name and boundary columns are absent here because they depend on the kind
    // of table; UpdateBoundaryColumns sets them.
    m_pGrid->setHorizontalHeaderItem(0, new QTableWidgetItem(QString()));
    for (const auto& header : fixedHeaders)
        m_pGrid->setHorizontalHeaderItem(header.column,
                                         new QTableWidgetItem(CResourceString(header.id, QString::fromUtf16(header.text)).Text()));

    // The chooser lies in the grid, hidden until a name cell is edited.
    m_pChooser = Named(new QComboBox(m_pGrid->viewport()), IDC_FIELD_CHOOSER);
    // Editable, so that a name outside the list of system fields can be typed; NoInsert keeps such
    // names from being added to the list on Enter.
    m_pChooser->setEditable(true);
    m_pChooser->setInsertPolicy(QComboBox::NoInsert);
    m_pChooser->hide();
    m_pChooser->installEventFilter(this);
}

void CTableSetDlg::LoadTable()
{
    // After this block m_pTable is not null, which OnOK relies on when it dereferences it.
    if (!m_pTable) {
        // A new table: a property table, switched off, rows downward.
        m_pOwnTable = std::make_unique<CQuorelTableConfig>();
        m_pTable = m_pOwnTable.get();
        m_pTable->Flag = TABLE_SWITCHED_OFF | TABLE_PROPERTY | TABLE_ROWS_DOWNWARD;
        m_pTable->AlignMode = ALIGN_LOWER_RIGHT;
        m_pTable->RotateAngle = 0;
        m_pTable->XOffset = m_pTable->YOffset = 0;
        m_pTable->TitleHeight = m_pTable->ItemHeight = 0;
        m_pTable->FixItemNum = -1;
    }
    const CQuorelTableConfig& table = *m_pTable;
    m_strName = table.Name;
    // Kept for AlignModeToWrite and RotateAngleToWrite, which compare the radios with what was
    // loaded. The mode must be stored before AlignRadio is called below.
    m_nLoadedAlignMode = table.AlignMode;
    m_nLoadedRotateAngle = table.RotateAngle;

    m_pActive->setChecked(table.IsActive());
    m_pAlign->button(AlignRadio())->setChecked(true);
    m_pOrientation->button(table.RotateAngle != 0 ? 1 : 0)->setChecked(true);
    m_pXOffset->setText(Shown(table.XOffset));
    m_pYOffset->setText(Shown(table.YOffset));
    // The heights are filled for property tables too, so that switching to a list shows them.
    m_pTitleHeight->setText(Shown(table.TitleHeight));
    m_pItemHeight->setText(Shown(table.ItemHeight));

    m_fields = table.Fields;
    m_states.clear();
    // Going down to no rows first discards the items of a previous load, flag images included.
    m_pGrid->setRowCount(0);
    m_pGrid->setRowCount(static_cast<int>(m_fields.size()));
    for (int row = 0; row < FieldCount(); ++row) {
        const CQuorelField& field = m_fields[static_cast<std::size_t>(row)];
        m_pGrid->SetItemText(row, kColName, field.Name);
        m_pGrid->SetItemText(row, kColLabel, field.Label.isEmpty() ? field.Name : field.Label);
        FlagStates states{};
        for (int i = 0; i < 4; ++i)
            states[static_cast<std::size_t>(i)] = (field.Flag & kColumnFlags[i]) ? 1 : 0;
        m_states.push_back(states);
    }
    // This row has no entry in m_fields or m_states; its index equals FieldCount(), by which
    // OnChooserKillFocus recognises a new field.
    AppendEmptyRow();
    RefreshFlagImages(0);

    // The row direction and the segments are shown from the flags for property tables too, so
    // that switching to a list shows what the table holds.
    m_pReversed->setChecked(!(table.Flag & TABLE_ROWS_DOWNWARD));
    m_pAllowSegments->setChecked(table.Flag & TABLE_SEGMENTED);
    m_pSegmentRows->setText(QString::number(table.FixItemNum));
    const bool property = table.IsPropertyTable() != 0;
    m_pPropertyTable->setChecked(property);
    if (property) {
        m_pTitleBlock->setChecked(table.Flag & TABLE_TITLE);
        m_pSigned->setChecked(table.Flag & TABLE_SIGNATURE);
    } else {
        // The detail list flag wins when both flags are set. Writing such a table back as a list
        // then clears its signature flag, since only one radio can be checked.
        const int kind = (table.Flag & TABLE_DETAIL_LIST) ? 0 : (table.Flag & TABLE_SIGNATURE) ? 1 : 2;
        m_pKind->button(kind)->setChecked(true);
    }
    // Called directly as well, because setChecked(false) on a box that is already clear sends no
    // signal, and a list table would otherwise get no headers, boundaries or visible controls.
    SetPropertyMode(property);
    // Must follow SetPropertyMode, which ends by hiding the segment rows.
    UpdateSegmentRowsVisibility();
}

// Gives the radio that belongs to the loaded mode, not the one checked now; AlignModeToWrite needs
// the difference to tell whether the user chose another corner.
int CTableSetDlg::AlignRadio() const
{
    // Every AlignMode but 1, 3 and 4 anchors at the lower right corner.
    const unsigned* found = std::find(std::begin(kAlignModes), std::end(kAlignModes), m_nLoadedAlignMode);
    return found == std::end(kAlignModes) ? 0 : static_cast<int>(found - std::begin(kAlignModes));
}

// Keeps the loaded value as long as the checked corner is the one it was shown as. A mode missing
// from kAlignModes is shown as radio 0 and is written back unchanged if radio 0 is checked; radio
// 2 would write ALIGN_UPPER_LEFT. The clamp turns the -1 of a group with nothing checked into 0.
unsigned CTableSetDlg::AlignModeToWrite() const
{
    const int radio = m_pAlign->checkedId();
    return radio == AlignRadio() ? m_nLoadedAlignMode : kAlignModes[std::clamp(radio, 0, 3)];
}

// Only the change between zero and nonzero counts. A loaded 90 stays 90 while the vertical radio
// is checked and becomes 0 with the horizontal one; a loaded 0 becomes 1 when vertical is chosen.
std::uint16_t CTableSetDlg::RotateAngleToWrite() const
{
    const bool upright = m_pOrientation->checkedId() == 1;
    return upright == (m_nLoadedRotateAngle != 0) ? m_nLoadedRotateAngle : static_cast<std::uint16_t>(upright ? 1 : 0);
}

void CTableSetDlg::AppendEmptyRow()
{
    m_pGrid->insertRow(m_pGrid->rowCount());
}

// Switches the page between property table and list without touching the table itself.
// m_bPropertyMode is set first because UpdateBoundaryColumns reads it for headers and cell texts.
// The signed and reversed boxes share a layout cell, so exactly one of them is shown. Call
// UpdateSegmentRowsVisibility afterwards, as the segment rows are left hidden here.
void CTableSetDlg::SetPropertyMode(bool on)
{
    m_bPropertyMode = on;
    // A property table is loaded without checking a kind, so checkedId() is -1 on the first switch
    // to a list; the detail list becomes the default.
    if (!on && m_pKind->checkedId() < 0)
        m_pKind->button(0)->setChecked(true);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_pReversed, m_pAllowSegments, m_pKind->button(0), m_pKind->button(1),
                                                           m_pKind->button(2), m_pTitleHeight, m_pItemHeight,
                                                           m_pTitleHeightLabel, m_pItemHeightLabel})
        widget->setVisible(!on);
    m_pTitleBlock->setVisible(on);
    m_pSigned->setVisible(on);
    UpdateBoundaryColumns();
    m_pSegmentRows->hide();
    m_pSegmentRowsLabel->hide();
}

// The low and high columns hold corners for property tables and plain x positions for lists, so
// their headers and their contents have to change together. Setting a header item deletes the one
// it replaces.
void CTableSetDlg::UpdateBoundaryColumns()
{
    const struct {
        int column;
        int propertyId;
        const char16_t* propertyText;
        int listId;
        const char16_t* listText;
    } headers[] = {
        {kColName, 40734, u"属性名", 40742, u"字段名"},
        {kColLow, 40736, u"左下角位置", 40743, u"左边界位置"},
        {kColHigh, 40737, u"右上角位置", 40744, u"右边界位置"},
    };
    for (const auto& header : headers) {
        const CResourceString text = m_bPropertyMode ? CResourceString(header.propertyId, QString::fromUtf16(header.propertyText))
                                                     : CResourceString(header.listId, QString::fromUtf16(header.listText));
        m_pGrid->setHorizontalHeaderItem(header.column, new QTableWidgetItem(text.Text()));
    }
    // Texts typed into the boundary columns since loading give way to the stored rectangles.
    for (int row = 0; row < FieldCount(); ++row)
        ShowBoundaries(row);
}

// For a rectangle with left 10, bottom 5, right 40 and top 20, a property table shows "10, 5" and
// "40, 20", a list "10" and "40". The row must belong to a field; the empty last row would index
// past m_fields.
void CTableSetDlg::ShowBoundaries(int row)
{
    const ZPRect& rect = m_fields[static_cast<std::size_t>(row)].Rect;
    if (m_bPropertyMode) {
        m_pGrid->SetItemText(row, kColLow, ShownCorner(rect.left, rect.bottom));
        m_pGrid->SetItemText(row, kColHigh, ShownCorner(rect.right, rect.top));
    } else {
        m_pGrid->SetItemText(row, kColLow, Shown(rect.left));
        m_pGrid->SetItemText(row, kColHigh, Shown(rect.right));
    }
}

// Shown only for a list that allows segments, the same condition under which ReadNumbers reads the
// box.
void CTableSetDlg::UpdateSegmentRowsVisibility()
{
    const bool shown = m_pAllowSegments->isChecked() && !m_pPropertyTable->isChecked();
    m_pSegmentRows->setVisible(shown);
    m_pSegmentRowsLabel->setVisible(shown);
}

void CTableSetDlg::OnPropertyTable()
{
    SetPropertyMode(m_pPropertyTable->isChecked());
    UpdateSegmentRowsVisibility();
}

void CTableSetDlg::OnAllowSegments()
{
    UpdateSegmentRowsVisibility();
}

// Rows without a field, such as the empty last one, give four clear flags.
std::array<bool, 4> CTableSetDlg::FieldFlags(int row) const
{
    std::array<bool, 4> flags{};
    if (row >= 0 && row < FieldCount())
        for (std::size_t i = 0; i < 4; ++i)
            flags[i] = m_states[static_cast<std::size_t>(row)][i] != 0;
    return flags;
}

// Redraws from `fromRow` to the last field, because an inserted field shifts the states of those
// after it. The empty last row gets no images. Updates are held back so that the grid repaints
// once and not for each cell.
void CTableSetDlg::RefreshFlagImages(int fromRow)
{
    m_pGrid->setUpdatesEnabled(false);
    for (int row = std::max(0, fromRow); row < FieldCount(); ++row)
        for (int i = 0; i < 4; ++i)
            m_pGrid->SetItemImage(row, kColKey + i,
                                  m_states[static_cast<std::size_t>(row)][static_cast<std::size_t>(i)] ? kImageFlagSet
                                                                                                       : kImageFlagClear);
    m_pGrid->setUpdatesEnabled(true);
}

// Opens the combo box over the name cell of the row in the grid's m_nItem. Closing it clears the
// list, so the entries, in the form "label/name", are built again at the next opening.
void CTableSetDlg::ShowFieldChooser()
{
    if (m_pChooser->count() == 0) {
        for (int i = 0; i < CSharedGlobals::GetSysFieldsCount(); ++i) {
            const _tagSysField field = CSharedGlobals::GetSysFieldAt(i);
            const QString name = field.name.toString();
            m_pChooser->addItem(CDrawingInfoField(name, QString(), platform::VT_BSTR, FIELD_SYSTEM).Label + u'/' + name);
        }
        // The list is as wide as its longest entry, also over a narrow name column.
        m_pChooser->view()->setMinimumWidth(m_pChooser->view()->sizeHintForColumn(0) + 2 * m_pChooser->view()->frameWidth());
    }
    const int row = m_pGrid->m_nItem;
    const QString text = m_pGrid->GetItemText(row, kColName);
    // An empty name selects nothing, so that leaving the chooser untouched adds no field.
    const int match = text.isEmpty() ? -1 : m_pChooser->findText(text, Qt::MatchStartsWith);
    // This comes before setEditText because selecting index -1 empties the edit line and would
    // wipe the text put there.
    m_pChooser->setCurrentIndex(match);
    if (match < 0)
        m_pChooser->setEditText(text);

    // visualRect gives viewport coordinates, which fit because the chooser is a child of the
    // viewport.
    QRect cell = m_pGrid->visualRect(m_pGrid->model()->index(row, kColName));
    const int height = std::max(cell.height(), m_pChooser->sizeHint().height());
    // Grows the rectangle evenly when the chooser is taller than the row. With a cell of 20 and a
    // chooser of 25, the top moves up by 2 and the bottom down by 2 + 1, giving 25; the remainder
    // term keeps the odd pixel from being lost.
    cell.adjust(0, (cell.height() - height) / 2, 0, (height - cell.height()) / 2 + (height - cell.height()) % 2);
    m_pChooser->setGeometry(cell);
    m_bChooserOpen = true;
    m_pChooser->show();
    m_pChooser->raise();
    m_pChooser->setFocus(Qt::OtherFocusReason);
    if (m_pChooser->lineEdit())
        m_pChooser->lineEdit()->selectAll();
}

// Commits the chooser: renames the field of the edited row, or adds a field when that row is the
// empty last one. CommitEditors also calls it with no chooser open, and then it only clears the
// grid's editing flag.
void CTableSetDlg::OnChooserKillFocus()
{
    if (!m_bChooserOpen) {
        m_pGrid->m_bEditing = false;
        return;
    }
    // Cleared before the chooser is hidden, since hiding or moving the focus can send FocusOut to
    // eventFilter, which would otherwise commit a second time.
    m_bChooserOpen = false;
    // Text and focus are read before clear() and hide() destroy them. The grid takes the focus
    // only if the chooser had it, so a click on another control keeps its focus there.
    QString text = m_pChooser->currentText();
    const bool hadFocus = m_pChooser->hasFocus();
    m_pChooser->clear();
    m_pChooser->hide();
    if (hadFocus)
        m_pGrid->setFocus(Qt::OtherFocusReason);

    const int row = m_pGrid->m_nItem;
    // A chosen entry ("label/name") gives its name.
    if (!text.isEmpty())
        text = text.mid(text.lastIndexOf(u'/') + 1);
    // Emptying the name of an existing field brings back its old name; on the last row the text
    // stays empty and no field is added.
    if (text.isEmpty() && row >= 0 && row < FieldCount())
        text = m_fields[static_cast<std::size_t>(row)].Name;

    if (row >= 0 && row < FieldCount()) {
        m_fields[static_cast<std::size_t>(row)].Name = text;
        m_pGrid->SetItemText(row, kColName, text);
    } else if (row == FieldCount() && !text.isEmpty()) {
        // The empty row itself becomes the row of the new field, so a fresh empty row has to
        // follow it.
        InsertField(row, text);
        AppendEmptyRow();
    }
    m_pGrid->m_bEditing = false;
}

// Closes the chooser without reading it, so field and cell keep their name. The flag goes first,
// for otherwise the FocusOut caused by hiding would commit the text.
void CTableSetDlg::CancelChooser()
{
    m_bChooserOpen = false;
    m_pChooser->clear();
    m_pChooser->hide();
    m_pGrid->setFocus(Qt::OtherFocusReason);
    m_pGrid->m_bEditing = false;
}

// Adds a field with clear flags and an empty rectangle. No grid row is inserted: the row must
// already exist in the grid, as the empty last row does when the chooser commits. `row` may equal
// FieldCount(), which appends. Both lists must have grown before RefreshFlagImages walks them.
void CTableSetDlg::InsertField(int row, const QString& name)
{
    if (row < 0 || row > FieldCount())
        return;
    const auto at = static_cast<std::size_t>(row);
    m_states.insert(m_states.begin() + static_cast<std::ptrdiff_t>(at), FlagStates{});
    const QString label = IsSysField(name) ? CDrawingInfoField(name, QString(), platform::VT_BSTR, FIELD_SYSTEM).Label : name;
    // The flag is 0 even for a system field; WriteInto sets FIELD_SYSTEM from the final name.
    m_fields.insert(m_fields.begin() + static_cast<std::ptrdiff_t>(at), CQuorelField(name, label, platform::VT_BSTR, 0, ZPRect()));
    m_pGrid->SetItemText(row, kColName, name);
    m_pGrid->SetItemText(row, kColLabel, label);
    ShowBoundaries(row);
    RefreshFlagImages(row);
}

// Drops only the field and its states. The grid row is left to the caller, who must remove it as
// well or the indexes no longer agree. The empty last row is refused.
void CTableSetDlg::RemoveField(int row)
{
    if (row < 0 || row >= FieldCount())
        return;
    m_states.erase(m_states.begin() + row);
    m_fields.erase(m_fields.begin() + row);
}

// Exchanges a field with the one below it, states included. The last field has no partner, as the
// row below it is the empty one. Cell texts and flag images are not exchanged here.
void CTableSetDlg::SwapFields(int row)
{
    if (row < 0 || row + 1 >= FieldCount())
        return;
    std::swap(m_states[static_cast<std::size_t>(row)], m_states[static_cast<std::size_t>(row) + 1]);
    std::swap(m_fields[static_cast<std::size_t>(row)], m_fields[static_cast<std::size_t>(row) + 1]);
}

// The distance from kColKey selects the state, in the order of kColumnFlags: kColKey + 2 is entry
// 2, FIELD_HIDDEN. The change stays in m_states and reaches the field's Flag only in WriteInto.
void CTableSetDlg::ToggleFieldFlag(int row, int column)
{
    if (row < 0 || row >= FieldCount() || column < kColKey || column > kColSignature)
        return;
    std::uint8_t& state = m_states[static_cast<std::size_t>(row)][static_cast<std::size_t>(column - kColKey)];
    state = state ? 0 : 1;
    RefreshFlagImages(row);
}

void CTableSetDlg::CommitEditors()
{
    // Whichever editor is open (scrolling may have cleared the editing flag of an open chooser).
    OnChooserKillFocus();
    m_pGrid->EndEdit();
    m_pGrid->m_bEditing = false;
}

// Handles the keys and the focus loss of the open chooser. Enter commits and is swallowed, so it
// does not travel on to the chooser or a surrounding dialog. FocusOut is passed on after the
// commit, because the combo box has to process it too.
bool CTableSetDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pChooser && m_bChooserOpen) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                CommitEditors();
                return true;
            }
            // While the drop-down list is open, Escape is left to the combo box, which closes just
            // the list; the next Escape cancels the edit.
            if (key->key() == Qt::Key_Escape && !m_pChooser->view()->isVisible()) {
                CancelChooser();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && !m_pChooser->view()->isVisible()) {
            // Leaving the chooser commits it, unless the focus only went to its own list.
            OnChooserKillFocus();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Reads just the boxes that apply: the offsets for a property table, the heights too for a list,
// the segment rows only when segments are allowed. Bad text in a hidden box therefore cannot block
// OK. The first box that fails gets the message and the focus, and the rest are not read.
bool CTableSetDlg::ReadNumbers(Numbers& numbers)
{
    const bool list = !m_pPropertyTable->isChecked();
    const bool segments = list && m_pAllowSegments->isChecked();
    const struct {
        QLineEdit* box;
        double* value;
        bool read;
    } boxes[] = {
        {m_pXOffset, &numbers.xOffset, true},
        {m_pYOffset, &numbers.yOffset, true},
        {m_pTitleHeight, &numbers.titleHeight, list},
        {m_pItemHeight, &numbers.itemHeight, list},
        {m_pSegmentRows, &numbers.segmentRows, segments},
    };
    for (const auto& entry : boxes) {
        if (entry.read && !ReadNumber(entry.box, *entry.value)) {
            ShowMessage(CResourceString(40920, QStringLiteral("请输入一个数字。")).Text(), QMessageBox::Ok,
                        QMessageBox::Warning, QMessageBox::NoButton, this);
            entry.box->setFocus(Qt::OtherFocusReason);
            entry.box->selectAll();
            return false;
        }
    }
    return true;
}

// False means that a number was rejected and the table is unchanged, so the page should stay open.
bool CTableSetDlg::OnOK()
{
    return WriteInto(*m_pTable);
}

// Writes the page into any table, not just the loaded one. What does not apply to the current kind
// keeps the target's value: a property table leaves the heights, the row direction and the segment
// settings alone, and a list leaves TABLE_TITLE.
bool CTableSetDlg::WriteInto(CQuorelTableConfig& table)
{
    // Open editors first, so that what the user sees is what is written.
    CommitEditors();
    Numbers numbers;
    if (!ReadNumbers(numbers))
        return false;

    table.Name = m_strName;
    const auto setBit = [&table](std::uint32_t bit, bool on) { table.Flag = on ? (table.Flag | bit) : (table.Flag & ~bit); };
    // This flag and TABLE_ROWS_DOWNWARD below say the opposite of their check boxes, hence the
    // negation.
    setBit(TABLE_SWITCHED_OFF, !m_pActive->isChecked());
    if (m_pPropertyTable->isChecked()) {
        setBit(TABLE_PROPERTY, true);
        setBit(TABLE_TITLE, m_pTitleBlock->isChecked());
        setBit(TABLE_SIGNATURE, m_pSigned->isChecked());
    } else {
        setBit(TABLE_PROPERTY, false);
        setBit(TABLE_DETAIL_LIST, m_pKind->checkedId() == 0);
        setBit(TABLE_SIGNATURE, m_pKind->checkedId() == 1);
        setBit(TABLE_ROWS_DOWNWARD, !m_pReversed->isChecked());
        setBit(TABLE_SEGMENTED, m_pAllowSegments->isChecked());
        if (m_pAllowSegments->isChecked()) {
            // Converting a double outside the range of int is undefined, so it is limited first:
            // 1e12 becomes 2147483647. The cast then drops any fraction, 2.7 giving 2.
            const double rows = std::clamp(numbers.segmentRows, double(std::numeric_limits<int>::min()),
                                           double(std::numeric_limits<int>::max()));
            table.FixItemNum = static_cast<int>(rows);
        }
        table.TitleHeight = numbers.titleHeight;
        table.ItemHeight = numbers.itemHeight;
    }
    table.AlignMode = AlignModeToWrite();
    table.RotateAngle = RotateAngleToWrite();
    table.XOffset = numbers.xOffset;
    table.YOffset = numbers.yOffset;

    // The fields are those of the page, none when every row was deleted.
    table.Fields.clear();
    // Labels and boundaries are taken from the cells, as m_fields does not hold what was typed
    // there. Clearing the target's fields above loses nothing even when it is the loaded table,
    // because m_fields is a copy.
    for (int row = 0; row < FieldCount(); ++row) {
        const QString name = m_pGrid->GetItemText(row, kColName);
        if (name.isEmpty())
            continue;
        // Starting from the stored field carries over what the page does not show, such as its
        // bottom and top edges in a list.
        CQuorelField field = m_fields[static_cast<std::size_t>(row)];
        const QString label = m_pGrid->GetItemText(row, kColLabel);
        // An empty label is shown as the name; unchanged, it stays empty.
        if (!(field.Label.isEmpty() && label == name))
            field.Label = label;
        field.Name = name;
        const QString low = m_pGrid->GetItemText(row, kColLow);
        const QString high = m_pGrid->GetItemText(row, kColHigh);
        if (m_bPropertyMode) {
            // The low corner holds left and bottom, the high one right and top, the order in which
            // ShowBoundaries writes them.
            std::tie(field.Rect.left, field.Rect.bottom) = ReadCorner(low);
            std::tie(field.Rect.right, field.Rect.top) = ReadCorner(high);
        } else {
            field.Rect.left = platform::LeadingDouble(low);
            field.Rect.right = platform::LeadingDouble(high);
        }
        // The page's own flags are cleared and built anew, so a box the user unticked really loses
        // its flag. FIELD_SYSTEM follows the current name: renaming a system field to a name of
        // the user's own drops it.
        int flag = field.Flag & ~kPageFlags;
        if (IsSysField(name))
            flag |= FIELD_SYSTEM;
        for (std::size_t i = 0; i < 4; ++i)
            if (m_states[static_cast<std::size_t>(row)][i])
                flag |= kColumnFlags[i];
        field.Flag = flag;
        table.Fields.push_back(field);
    }
    return true;
}
