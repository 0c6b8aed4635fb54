/*
 * Shows name and margin pairs in four columns, two pairs to a row, with only the margins editable.
 * The delegate supplies an editable combo box, and its result goes through Commit(), which updates
 * the cell and then calls the m_committed callback if one is set. Pairs are appended in reading
 * order by a running count that Clear() resets.
 */
#include "app/settings/FrameSizeTable.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <algorithm>

// The in-place editor of the margin cells.
class MarginDelegate : public QStyledItemDelegate {
public:
    explicit MarginDelegate(FrameSizeTable* table) : QStyledItemDelegate(table), m_pTable(table) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QComboBox(parent);
        editor->setObjectName(QStringLiteral("1398"));
        editor->setEditable(true);
        editor->setInsertPolicy(QComboBox::NoInsert);
        editor->addItems(m_pTable->MarginChoices());
        // The table filters the inner line edit's keys, because that is where Return arrives while
        // the user types.
        editor->lineEdit()->installEventFilter(m_pTable);
        // A choice commits at once, as leaving the editor does.
        connect(editor, &QComboBox::activated, editor, [this, editor] {
            // createEditor() is const but the signals are not, hence the cast. The commit comes
            // before the close, while the editor still holds the value.
            auto* self = const_cast<MarginDelegate*>(this);
            emit self->commitData(editor);
            emit self->closeEditor(editor);
        });
        return editor;
    }

    void setEditorData(QWidget* widget, const QModelIndex& index) const override
    {
        auto* editor = static_cast<QComboBox*>(widget);
        const QString text = index.data().toString();
        // A cell text that begins no choice is put into the edit field as it stands, so a margin
        // outside the list survives opening the editor.
        const int match = editor->findText(text, Qt::MatchStartsWith);
        if (match >= 0)
            editor->setCurrentIndex(match);
        else
            editor->setEditText(text);
        editor->lineEdit()->selectAll();
    }

    void setModelData(QWidget* widget, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // Goes through the table instead of the model, so that the callback hears of the edit.
        m_pTable->Commit(index.row(), index.column(), static_cast<QComboBox*>(widget)->currentText());
    }

private:
    FrameSizeTable* m_pTable;
};

FrameSizeTable::FrameSizeTable(QWidget* parent) : QTableWidget(0, 4, parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    setItemDelegate(new MarginDelegate(this));
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    // Name items lack the editable flag, so the edit triggers do nothing on them; this handler
    // opens the neighbouring margin instead.
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        // A name opens the margin beside it.
        if (column == 0 || column == 2)
            OpenEditor(row, column + 1);
    });
}

// The count goes back to zero with the rows, or the next pair would land below empty ones.
void FrameSizeTable::Clear()
{
    setRowCount(0);
    m_nPairs = 0;
}

// With two pairs present the third gets row 1, columns 0 and 1, and the fourth row 1, columns 2
// and 3. Returns the margin's cell, the position Commit() later reports for it.
std::pair<int, int> FrameSizeTable::AddPair(const QString& name, const QString& margin)
{
    const int row = m_nPairs / 2;
    const int column = (m_nPairs % 2) * 2;
    if (row >= rowCount())
        setRowCount(row + 1);
    auto* nameItem = new QTableWidgetItem(name);
    nameItem->setTextAlignment(Qt::AlignCenter);
    nameItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    auto* marginItem = new QTableWidgetItem(margin);
    marginItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    // Filling a cell must not look like an edit to listeners of the table's change signals.
    const QSignalBlocker quiet(this);
    setItem(row, column, nameItem);
    setItem(row, column + 1, marginItem);
    ++m_nPairs;
    SetColumnWidths();
    return {row, column + 1};
}

// After an odd number of pairs the right half of the last row has no items, so both the name and
// the margin are checked.
bool FrameSizeTable::IsMarginCell(int row, int column) const
{
    if (column != 1 && column != 3)
        return false;
    const QTableWidgetItem* name = item(row, column - 1);
    return name && !name->text().isEmpty() && item(row, column);
}

bool FrameSizeTable::OpenEditor(int row, int column)
{
    if (!IsMarginCell(row, column))
        return false;
    setCurrentCell(row, column);
    editItem(item(row, column));
    return true;
}

// Null unless the current cell is being edited.
QWidget* FrameSizeTable::OpenEditorWidget() const
{
    const QModelIndex current = currentIndex();
    return state() == QAbstractItemView::EditingState && current.isValid() ? indexWidget(current) : nullptr;
}

// Stores a margin still being typed; without an open editor it does nothing. NoHint closes the
// editor without moving on to another cell.
void FrameSizeTable::CommitOpenEditor()
{
    if (QWidget* editor = OpenEditorWidget()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// The table's own signals are held back here, so m_committed is the one notice of an edit. It runs
// after the cell holds the new text.
void FrameSizeTable::Commit(int row, int column, const QString& text)
{
    if (QTableWidgetItem* cell = item(row, column)) {
        const QSignalBlocker quiet(this);
        cell->setText(text);
    }
    if (m_committed)
        m_committed(row, column, text);
}

bool FrameSizeTable::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QWidget* editor = OpenEditorWidget();
        // The parent test limits this to the line edit inside the open combo box. Returning true
        // consumes the key, which could otherwise travel on and press a dialog's default button.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && editor && watched->parent() == editor) {
            CommitOpenEditor();
            return true;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

void FrameSizeTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    SetColumnWidths();
}

void FrameSizeTable::SetColumnWidths()
{
    // Names take two parts of the width, of thirteen, and never less than their longest name;
    // the margins share the rest.
    const int width = viewport()->width();
    int nameWidth = width * 2 / 13;
    for (int row = 0; row < rowCount(); ++row)
        for (int column : {0, 2})
            if (const QTableWidgetItem* name = item(row, column))
                nameWidth = std::max(nameWidth, fontMetrics().horizontalAdvance(name->text()) + 16);
    // A width of 650 with short names gives names 100 and margins (650 - 200) / 2 - 1 = 224, 648
    // in all, just inside the viewport. Long names can use up the width, and the margins then stop
    // at 0.
    const int marginWidth = std::max(0, (width - 2 * nameWidth) / 2 - 1);
    for (int column = 0; column < 4; ++column)
        setColumnWidth(column, column % 2 == 0 ? nameWidth : marginWidth);
}
