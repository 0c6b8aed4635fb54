/*
 * Shows the records of one table at a time in a list, with a combo box above it to choose among
 * the tables handed in. The widget works on its own copies of the tables, and the combo index, the
 * copies and the current table share one numbering. Prototypes alone give titled columns without
 * rows; full tables add the rows. Both paths copy the tables, bring the current index into range,
 * fill the combo, then build the columns, and rows come last because building columns empties the
 * list. Column widths follow the pane's width and the contents until the user resizes a column.
 */
#include "app/shell/CQuorelTableViewBar.h"

#include "app/shell/PaneFont.h"
#include "app/shell/ShownFields.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

CQuorelTableViewBar::CQuorelTableViewBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QuorelTableViewBar"));
    m_pCombo = new QComboBox(this);
    m_pCombo->setObjectName(QStringLiteral("TableChoice"));
    m_pCombo->setEditable(false);
    m_pCombo->setMaxVisibleItems(10);
    m_pList = new QTreeWidget(this);
    m_pList->setObjectName(QStringLiteral("TableRows"));
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setColumnCount(0);
    m_pList->header()->setStretchLastSection(true);
    m_pList->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    const QFont font = PaneFont::Font();
    m_pCombo->setFont(font);
    m_pList->setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pCombo);
    layout->addWidget(m_pList, 1);
    setFocusProxy(m_pList);
    // Columns laid out while the list had no width yet (a hidden pane, or before the frame's
    // layout) get their shares once it has one.
    m_pList->viewport()->installEventFilter(this);
    // Refilling the combo also emits this signal, so FillChoice raises m_bFilling to keep its own
    // changes from being taken for a user's choice.
    connect(m_pCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_bFilling)
            OnSelectionChange(index);
    });
}

// Splits the width evenly and gives the pixels left over to the first columns, one each, so the
// sum is exactly the width: 100 over 3 columns gives 34, 33, 33. A negative width counts as 0, and
// no columns give an empty result.
std::vector<int> CQuorelTableViewBar::ColumnWidths(int width, int columns)
{
    std::vector<int> widths;
    if (columns <= 0)
        return widths;
    width = std::max(0, width);
    const int share = width / columns;
    const int remainder = width % columns;
    for (int i = 0; i < columns; ++i)
        widths.push_back(share + (i < remainder ? 1 : 0));
    return widths;
}

// Null entries are skipped, so an index into the copies can differ from the index in the given
// vector.
void CQuorelTableViewBar::TakeTables(const std::vector<const CQuorelTable*>& tables, bool withRecords)
{
    m_cTables.clear();
    for (const CQuorelTable* table : tables) {
        if (!table)
            continue;
        m_cTables.push_back(*table);
        if (!withRecords)
            m_cTables.back().Records.clear();
    }
}

// True when the index had to change, which tells the caller that the columns shown may belong to
// another table. With 2 tables, 4 becomes 1 and -1 becomes 0; without tables it is -1.
bool CQuorelTableViewBar::ClampCurrent()
{
    const int before = m_nCurTable;
    if (m_cTables.empty())
        m_nCurTable = -1;
    else
        m_nCurTable = std::clamp(m_nCurTable, 0, static_cast<int>(m_cTables.size()) - 1);
    return m_nCurTable != before;
}

void CQuorelTableViewBar::FillChoice()
{
    QStringList names;
    for (const CQuorelTable& table : m_cTables)
        names << table.Name;
    QStringList offered;
    for (int i = 0; i < m_pCombo->count(); ++i)
        offered << m_pCombo->itemText(i);
    m_bFilling = true;
    // The items are replaced only when the names or their order differ; the current index is set
    // either way.
    if (names != offered) {
        m_pCombo->clear();
        m_pCombo->addItems(names);
    }
    m_pCombo->setCurrentIndex(m_nCurTable);
    m_bFilling = false;
}

QStringList CQuorelTableViewBar::ColumnTitles() const
{
    QStringList titles;
    if (m_nCurTable < 0 || m_nCurTable >= static_cast<int>(m_cTables.size()))
        return titles;
    const CTablePrototype& prototype = m_cTables[static_cast<std::size_t>(m_nCurTable)].Prototype;
    for (int i = 0; i < std::min(prototype.GetSize(), kMaxShownFields); ++i) {
        const CDrawingInfoField& field = prototype.GetAt(i);
        titles << (field.Label.isEmpty() ? field.Name : field.Label);
    }
    return titles;
}

// Without rebuild, columns whose titles already match are left alone, which keeps widths the user
// has set. Otherwise the rows are cleared too, so ShowRows has to follow when there are records to
// show.
void CQuorelTableViewBar::ShowColumns(bool rebuild)
{
    const QStringList titles = ColumnTitles();
    QStringList shown;
    for (int i = 0; i < m_pList->columnCount(); ++i)
        shown << m_pList->headerItem()->text(i);
    if (!rebuild && m_pList->columnCount() > 0 && titles == shown)
        return;
    if (m_nCurTable >= 0 && m_nCurTable < static_cast<int>(m_cTables.size())) {
        const CQuorelTable& table = m_cTables[static_cast<std::size_t>(m_nCurTable)];
        ShownFieldCount(table.Name, table.Prototype.GetSize());
    }
    m_pList->clear();
    m_pList->setColumnCount(static_cast<int>(titles.size()));
    m_pList->setHeaderLabels(titles);
    for (int i = 0; i < titles.size(); ++i)
        m_pList->headerItem()->setTextAlignment(i, Qt::AlignLeft | Qt::AlignVCenter);
    // The list is empty here, so only the titles and the even shares count; ShowRows fits the
    // widths again once there are texts.
    ApplyShares(FittingWidths());
}

// Measures the title and at most the first kMeasuredRows rows, which bounds the cost for long
// tables; a longer text further down does not widen the column.
int CQuorelTableViewBar::ContentWidth(int column) const
{
    // The margins the style puts around an item's text.
    const int margins = 2 * (m_pList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_pList) + 1);
    const QFontMetrics metrics(m_pList->font());
    int width = m_pList->header()->sectionSizeHint(column);
    const int rows = std::min(m_pList->topLevelItemCount(), kMeasuredRows);
    for (int row = 0; row < rows; ++row)
        width = std::max(width, metrics.horizontalAdvance(m_pList->topLevelItem(row)->text(column)) + margins);
    return width;
}

// Each column gets the larger of its even share and its content width, so the sum can exceed the
// viewport: 300 pixels over 3 columns with one needing 150 gives 100, 150, 100 when the others
// need less.
std::vector<int> CQuorelTableViewBar::FittingWidths() const
{
    std::vector<int> widths = ColumnWidths(m_pList->viewport()->width(), m_pList->columnCount());
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = std::max(widths[i], ContentWidth(static_cast<int>(i)));
    return widths;
}

// Keeps two records: the widths asked for, which show whether a new calculation changes anything,
// and the widths the list really took.
void CQuorelTableViewBar::ApplyShares(const std::vector<int>& widths)
{
    m_cSharedShares = widths;
    m_cSharedWidths.clear();
    // What the list holds, after its minimum section size, is what tells a user's resize apart.
    for (std::size_t i = 0; i < widths.size(); ++i) {
        m_pList->setColumnWidth(static_cast<int>(i), widths[i]);
        m_cSharedWidths.push_back(m_pList->columnWidth(static_cast<int>(i)));
    }
}

// Once a column other than the last differs from its recorded width, this does nothing more until
// ShowColumns rebuilds the columns and records new widths.
void CQuorelTableViewBar::ShareWidthAgain()
{
    const int columns = m_pList->columnCount();
    // The recorded widths must match the present columns one to one, or the comparison below would
    // read the wrong entries or run past the end.
    if (columns == 0 || static_cast<int>(m_cSharedWidths.size()) != columns)
        return;
    // The last column stretches, so only the others tell whether the user resized them.
    for (int i = 0; i + 1 < columns; ++i)
        if (m_pList->columnWidth(i) != m_cSharedWidths[static_cast<std::size_t>(i)])
            return;
    const std::vector<int> widths = FittingWidths();
    if (widths != m_cSharedShares)
        ApplyShares(widths);
}

void CQuorelTableViewBar::ShowRows()
{
    m_pList->clear();
    if (m_nCurTable < 0 || m_nCurTable >= static_cast<int>(m_cTables.size()))
        return;
    const int columns = m_pList->columnCount();
    QList<QTreeWidgetItem*> rows;
    for (const CTableRecord& record : m_cTables[static_cast<std::size_t>(m_nCurTable)].Records) {
        auto* row = new QTreeWidgetItem;
        // A record longer than the columns is cut off, and a shorter one leaves its last cells
        // empty.
        for (int i = 0; i < std::min(record.GetSize(), columns); ++i)
            row->setText(i, record.GetAt(i).ToString());
        rows << row;
    }
    // The list takes ownership of the row items here.
    m_pList->addTopLevelItems(rows);
    // Other rows under the same columns: their texts are fitted again, unless the user sized the
    // columns.
    ShareWidthAgain();
}

// Acts once per view key: a repeated key returns early, so rows already shown for that view are
// not wiped. An empty list leaves the key unrecorded, so a later call with the same key and real
// tables still takes effect.
void CQuorelTableViewBar::SetTablePrototypes(const std::vector<const CQuorelTable*>& tables, const PaneKey& viewKey)
{
    if (viewKey == m_viewKey || tables.empty())
        return;
    TakeTables(tables, false);
    ClampCurrent();
    FillChoice();
    m_viewKey = viewKey;
    ShowColumns(true);
}

void CQuorelTableViewBar::SetQuorelTables(const PaneKey&, const std::vector<const CQuorelTable*>& tables)
{
    m_pList->clear();
    TakeTables(tables, true);
    if (m_cTables.empty()) {
        // With -1 here, the next non-empty call starts at the first table, and ClampCurrent
        // reports a move, which forces the columns to be rebuilt.
        m_nCurTable = -1;
        return;
    }
    const bool moved = ClampCurrent();
    FillChoice();
    ShowColumns(moved);
    ShowRows();
}

// A negative index means the combo has no current item, and the present table needs no second
// build.
void CQuorelTableViewBar::OnSelectionChange(int index)
{
    if (index == m_nCurTable || index < 0)
        return;
    m_nCurTable = index;
    ClampCurrent();
    ShowColumns(true);
    ShowRows();
}

// The event is only observed; the base class result lets it go on to the viewport.
bool CQuorelTableViewBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pList->viewport() && event->type() == QEvent::Resize)
        ShareWidthAgain();
    return QWidget::eventFilter(watched, event);
}

// Both children had their fonts set explicitly, so they do not follow the application font by
// themselves and are given it again.
bool CQuorelTableViewBar::event(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange) {
        m_pCombo->setFont(PaneFont::Font());
        m_pList->setFont(PaneFont::Font());
    }
    return QWidget::event(event);
}
