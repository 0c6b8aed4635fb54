/*
 * Edits a list of paper forms in a table and keeps it twice: m_cWorking matches the table rows
 * index by index, and *m_pForms, when present, is rewritten by SaveForms after each change. An
 * edit goes from a click or key through OpenEditor to a combo or line edit laid over the cell; a
 * commit writes the cell text, and FormOfRow reads the row back into m_cWorking. A method that
 * inserts, removes or moves a row has to do the same in both places. It also closes an open editor
 * first, because the editor knows its cell just by m_nEditRow and m_nEditColumn.
 */
#include "app/settings/CFrameListEditDlg.h"

#include "app/settings/ButtonColumn.h"
#include "app/shell/UserPrompts.h"
#include "core/config/ConfigValues.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "platform/LeadingNumber.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Stapling margins of a form that has none of its own yet, per unit.
constexpr double kMillimetreMargin = 25;
constexpr double kInchMargin = 1;

double DefaultMargin(EPaperUnits unit)
{
    return unit == PAPER_INCH ? kInchMargin : kMillimetreMargin;
}

// The table holds the unit as this text: FormOfRow and OpenEditor compare the cell with it, and a
// cell that differs counts as millimetres.
QString InchText()
{
    return CResourceString(40008, QStringLiteral("英寸")).Text();
}

QString MillimetreText()
{
    return CResourceString(40009, QStringLiteral("毫米")).Text();
}

// FormOfRow parses this text back, so a commit in a row takes both sizes from the displayed text,
// not from the original doubles.
QString SizeText(double value)
{
    return config::TrimmedFixed(value, 6);
}

} // namespace

// The viewport has its own event filter because its resize sets the column widths. The combos'
// activated signal comes from a choice by the user and not from setCurrentIndex, so filling a
// combo or opening the unit editor stores nothing. The buttons are made before the selection
// signal is connected, since UpdateButtons uses them.
CFrameListEditDlg::CFrameListEditDlg(QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QString::number(IDD));
    auto* group = new QGroupBox(QStringLiteral("图纸幅面列表"), this);
    m_pTable = new QTableWidget(0, 4, group);
    m_pTable->setObjectName(QString::number(IDC_FORMS));
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pTable->setShowGrid(true);
    m_pTable->verticalHeader()->hide();
    m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->verticalHeader()->setDefaultSectionSize(20);
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->horizontalHeader()->setHighlightSections(false);
    m_pTable->setHorizontalHeaderLabels({CResourceString(40010, QStringLiteral("名称")).Text(),
                                         CResourceString(40011, QStringLiteral("单位")).Text(),
                                         CResourceString(40012, QStringLiteral("长度")).Text(),
                                         CResourceString(40013, QStringLiteral("宽度")).Text()});
    m_pTable->installEventFilter(this);
    m_pTable->viewport()->installEventFilter(this);

    // The in-place editors lie over a cell of the list.
    m_pUnitEditor = new QComboBox(m_pTable->viewport());
    m_pUnitEditor->setObjectName(QString::number(IDC_UNIT_EDITOR));
    // Entry 0 is millimetres and entry 1 inches; OpenEditor and the arrow keys rely on this order.
    m_pUnitEditor->addItems({MillimetreText(), InchText()});
    m_pUnitEditor->hide();
    m_pUnitEditor->installEventFilter(this);
    // A unit chosen from the list is committed at once (the arrow keys only switch the shown one).
    connect(m_pUnitEditor, &QComboBox::activated, this, [this] {
        CommitUnitEditor();
        m_pTable->setFocus();
    });
    m_pTextEditor = new QLineEdit(m_pTable->viewport());
    m_pTextEditor->setObjectName(QString::number(IDC_TEXT_EDITOR));
    m_pTextEditor->hide();
    m_pTextEditor->installEventFilter(this);

    auto* buttonColumn = NewButtonColumn<CFrameListEditDlg>(this, group, {
        {m_pAdd, IDC_ADD, u"添加(&A)", &CFrameListEditDlg::OnAdd},
        {m_pUp, IDC_UP, u"上移(&U)", &CFrameListEditDlg::OnMoveUp},
        {m_pDown, IDC_DOWN, u"下移(&O)", &CFrameListEditDlg::OnMoveDown},
        {m_pDelete, IDC_DELETE, u"删除(&D)", &CFrameListEditDlg::OnDelete},
        {m_pReset, IDC_RESET, u"重置(&R)", &CFrameListEditDlg::OnReset},
    });

    m_pSumBase = new QComboBox(group);
    m_pSumBase->setObjectName(QString::number(IDC_SUM_BASE));
    m_pSumBase->installEventFilter(this);
    connect(m_pSumBase, &QComboBox::activated, this, &CFrameListEditDlg::OnSumBaseChosen);
    auto* sumRow = new QHBoxLayout;
    sumRow->addWidget(new QLabel(QStringLiteral("汇总折算幅面："), group));
    sumRow->addWidget(m_pSumBase, 1);
    sumRow->addStretch(1);

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(m_pTable, 1);
    listRow->addLayout(buttonColumn);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(listRow, 1);
    groupLayout->addLayout(sumRow);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);

    connect(m_pTable, &QTableWidget::cellClicked, this, &CFrameListEditDlg::OnCellClicked);
    connect(m_pTable, &QTableWidget::cellDoubleClicked, this, &CFrameListEditDlg::OnCellDoubleClicked);
    connect(m_pTable, &QTableWidget::itemSelectionChanged, this, &CFrameListEditDlg::UpdateButtons);
    m_pUp->setEnabled(false);
    m_pDown->setEnabled(false);
    m_pDelete->setEnabled(false);
}

// An open editor is dropped, not committed, since its row belongs to the list being replaced.
// Without m_pForms both the table and the working forms end up empty.
void CFrameListEditDlg::LoadForms()
{
    HideEditors();
    m_cWorking.Forms().clear();
    m_pTable->setRowCount(0);
    if (m_pForms) {
        m_cWorking = *m_pForms;
        for (std::size_t i = 0; i < m_cWorking.Forms().size(); ++i)
            InsertRow(static_cast<int>(i), m_cWorking.Forms()[i]);
    }
    FillSumBase();
    SetColumnWidths();
    UpdateButtons();
}

// The stored copy gets the longer side as Length: 210 x 297 is stored as 297 x 210, while
// m_cWorking and the table keep the order typed. The loop variable is a copy, so the swap does not
// reach m_cWorking. The sum combo is refilled because names may have changed.
void CFrameListEditDlg::SaveForms()
{
    if (!m_pForms)
        return;
    std::vector<CPredefineDrawingForm>& forms = m_pForms->Forms();
    forms.clear();
    for (CPredefineDrawingForm form : m_cWorking.Forms()) {
        if (form.Width > form.Length)
            std::swap(form.Width, form.Length);
        forms.push_back(form);
    }
    FillSumBase();
}

void CFrameListEditDlg::InsertRow(int row, const CPredefineDrawingForm& form)
{
    m_pTable->insertRow(row);
    const QString cells[] = {form.Name, form.Unit == PAPER_INCH ? InchText() : MillimetreText(), SizeText(form.Length),
                             SizeText(form.Width)};
    for (int column = 0; column < 4; ++column)
        m_pTable->setItem(row, column, new QTableWidgetItem(cells[column]));
}

// Reads the cells as they stand, so a commit sets the new text before calling this.
CPredefineDrawingForm CFrameListEditDlg::FormOfRow(int row) const
{
    auto cell = [this, row](int column) {
        const QTableWidgetItem* item = m_pTable->item(row, column);
        return item ? item->text() : QString();
    };
    CPredefineDrawingForm form;
    form.Name = cell(kName);
    form.Unit = cell(kUnit) == InchText() ? PAPER_INCH : PAPER_MILLIMETER;
    form.Length = platform::LeadingDouble(cell(kLength));
    form.Width = platform::LeadingDouble(cell(kWidth));
    // The margin belongs to the recognition page: an edit of the name or the sizes keeps it; a new
    // unit starts from that unit's default.
    const std::vector<CPredefineDrawingForm>& working = m_cWorking.Forms();
    // Example: a millimetre form with margin 30 keeps 30 when its length changes; switched to
    // inches it gets 1, and switched back it gets 25, not 30. This works because the old entry is
    // still in m_cWorking until the caller assigns the result.
    const bool known = row >= 0 && row < static_cast<int>(working.size()) && working[row].Unit == form.Unit;
    form.StaplingMargin = known ? working[row].StaplingMargin : DefaultMargin(form.Unit);
    return form;
}

// The first name that starts with the stored one is shown; when none does, findText gives -1 and
// the combo shows no choice. The stored name itself is not changed.
void CFrameListEditDlg::FillSumBase()
{
    m_pSumBase->clear();
    if (!m_pForms)
        return;
    for (const CPredefineDrawingForm& form : m_pForms->Forms())
        m_pSumBase->addItem(form.Name);
    m_pSumBase->setCurrentIndex(m_pSumBase->findText(m_pForms->BasePaperNameForSum, Qt::MatchStartsWith));
}

// The name is written to both copies because SaveForms passes on the forms alone. With no current
// entry the stored name stays.
void CFrameListEditDlg::OnSumBaseChosen()
{
    if (!m_pForms || m_pSumBase->currentIndex() < 0)
        return;
    m_pForms->BasePaperNameForSum = m_pSumBase->currentText();
    m_cWorking.BasePaperNameForSum = m_pForms->BasePaperNameForSum;
}

// Sorted so that OnAdd can take the front as the topmost selected row.
QList<int> CFrameListEditDlg::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_pTable->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CFrameListEditDlg::UpdateButtons()
{
    const QList<int> rows = SelectedRows();
    const int last = m_pTable->rowCount() - 1;
    const bool single = rows.size() == 1;
    m_pUp->setEnabled(single && rows.front() != 0);
    // A single row that is first counts as movable down even when it is also the last.
    m_pDown->setEnabled(single && (rows.front() == 0 || rows.front() != last));
    m_pDelete->setEnabled(!rows.isEmpty());
}

// The form goes above the topmost selected row, or to the top without a selection, at one index in
// both the table and m_cWorking. The number in the name comes from a counter that rises with each
// call; Validate catches a clash with an existing name.
void CFrameListEditDlg::OnAdd()
{
    CommitEditors();
    ++m_nAdded;
    const QList<int> selected = SelectedRows();
    const int position = selected.isEmpty() ? 0 : selected.front();
    const QString unknown = CResourceString(40015, QStringLiteral("未知")).Text();
    CPredefineDrawingForm form;
    form.Name = m_nAdded == 0 ? unknown : unknown + QString::number(m_nAdded);
    if (CSharedGlobals::IsInchUnits(CSharedGlobals::GetCurrentUnitsSystem())) {
        form.Unit = PAPER_INCH;
        form.Length = 17;
        form.Width = 11;
    } else {
        form.Unit = PAPER_MILLIMETER;
        form.Length = 420;
        form.Width = 297;
    }
    form.StaplingMargin = DefaultMargin(form.Unit);
    InsertRow(position, form);
    m_cWorking.Forms().insert(m_cWorking.Forms().begin() + position, form);
    SaveForms();
    UpdateButtons();
}

// Example with rows A, B, C: moving B by +1 gives from 1 and to 2. After the removal the list is
// A, C, and inserting at 2 gives A, C, B, so the target index needs no correction.
void CFrameListEditDlg::MoveRow(int step)
{
    CommitEditors();
    const QList<int> rows = SelectedRows();
    if (rows.size() != 1)
        return;
    const int from = rows.front();
    const int to = from + step;
    if (to < 0 || to >= m_pTable->rowCount())
        return;
    std::vector<CPredefineDrawingForm>& forms = m_cWorking.Forms();
    QList<QTableWidgetItem*> items;
    // The items are taken out first because removeRow deletes those still in the row.
    for (int column = 0; column < 4; ++column)
        items << m_pTable->takeItem(from, column);
    const CPredefineDrawingForm form = forms[from];
    m_pTable->removeRow(from);
    forms.erase(forms.begin() + from);
    m_pTable->insertRow(to);
    for (int column = 0; column < 4; ++column)
        m_pTable->setItem(to, column, items[column]);
    forms.insert(forms.begin() + to, form);
    m_pTable->clearSelection();
    m_pTable->setCurrentCell(to, 0);
    m_pTable->selectRow(to);
    m_pTable->scrollToItem(m_pTable->item(to, 0));
    m_pTable->setFocus();
    // The edit row follows the moved form, so the next click on it opens an editor instead of just
    // recording the row.
    m_nEditRow = to;
    m_pUp->setEnabled(to != 0);
    m_pDown->setEnabled(to != m_pTable->rowCount() - 1);
    SaveForms();
}

void CFrameListEditDlg::OnMoveUp()
{
    MoveRow(-1);
}

void CFrameListEditDlg::OnMoveDown()
{
    MoveRow(+1);
}

// The names are collected before the first removal, because removing a row shifts the indexes
// below it. Each name then removes the first row that carries it, and the working form at the same
// index.
void CFrameListEditDlg::OnDelete()
{
    CommitEditors();
    QStringList names;
    for (int row : SelectedRows())
        names << m_pTable->item(row, kName)->text();
    std::vector<CPredefineDrawingForm>& forms = m_cWorking.Forms();
    for (const QString& name : names) {
        for (int row = 0; row < m_pTable->rowCount(); ++row) {
            if (m_pTable->item(row, kName)->text() == name) {
                m_pTable->removeRow(row);
                if (row < static_cast<int>(forms.size()))
                    forms.erase(forms.begin() + row);
                break;
            }
        }
    }
    m_pTable->clearSelection();
    m_pUp->setEnabled(false);
    m_pDown->setEnabled(false);
    m_pDelete->setEnabled(false);
    SaveForms();
}

// An open edit is committed before the question, so it is kept when the user cancels. After OK the
// rows are rebuilt from what Initial() leaves in m_cWorking, and SaveForms passes that on.
void CFrameListEditDlg::OnReset()
{
    CommitEditors();
    const CResourceString question(40016, QStringLiteral("此操作将恢复为默认的幅面,自定义的幅面将被移除.恢复默认幅面吗?"));
    if (ShowMessage(question.Text(), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question, QMessageBox::Ok, this)
        != QMessageBox::Ok)
        return;
    m_pTable->setRowCount(0);
    m_cWorking.Initial();
    for (std::size_t i = 0; i < m_cWorking.Forms().size(); ++i)
        InsertRow(static_cast<int>(i), m_cWorking.Forms()[i]);
    if (m_pTable->rowCount() > 0) {
        m_pTable->setCurrentCell(0, 0);
        m_pTable->selectRow(0);
        m_pTable->setFocus();
        m_nEditRow = 0;
        m_pUp->setEnabled(false);
        m_pDown->setEnabled(true);
        m_pDelete->setEnabled(true);
    }
    SaveForms();
}

// A click in another row just records it; a click in the recorded row opens the editor of the
// clicked column. Example: with m_nEditRow 2, a click on (3, 0) records row 3, and a further click
// on (3, 2) opens the length.
void CFrameListEditDlg::OnCellClicked(int row, int column)
{
    // A click on the cell whose editor is open leaves the editor alone.
    const bool open = m_pUnitEditor->isVisible() || m_pTextEditor->isVisible();
    if (open && row == m_nEditRow && column == m_nEditColumn)
        return;
    CommitEditors();
    m_nEditColumn = column;
    if (row != m_nEditRow) {
        m_nEditRow = row;
        return;
    }
    OpenEditor(row, column);
}

void CFrameListEditDlg::OnCellDoubleClicked(int row, int column)
{
    CommitEditors();
    OpenEditor(row, column);
}

void CFrameListEditDlg::OpenEditor(int row, int column)
{
    QTableWidgetItem* item = m_pTable->item(row, column);
    if (!item || column < 0 || column > kWidth)
        return;
    m_nEditRow = row;
    m_nEditColumn = column;
    // Scrolling comes before the rectangle is read, because visualItemRect depends on the scroll
    // position.
    m_pTable->scrollToItem(item);
    const QRect cell = m_pTable->visualItemRect(item);
    if (column == kUnit) {
        m_pUnitEditor->setCurrentIndex(item->text() == InchText() ? 1 : 0);
        m_pUnitEditor->setGeometry(cell);
        m_pUnitEditor->show();
        m_pUnitEditor->raise();
        m_pUnitEditor->setFocus();
    } else {
        m_pTextEditor->setText(item->text());
        m_pTextEditor->setGeometry(cell);
        m_pTextEditor->show();
        m_pTextEditor->raise();
        m_pTextEditor->selectAll();
        m_pTextEditor->setFocus();
    }
}

// Hiding the editor can take its focus and so call this again through eventFilter; m_bCommitting
// makes the inner call return. With the editor hidden there is nothing to commit, so callers need
// not test for an open one.
void CFrameListEditDlg::CommitUnitEditor()
{
    if (m_bCommitting || !m_pUnitEditor->isVisible())
        return;
    m_bCommitting = true;
    const int row = m_nEditRow;
    const QString text = m_pUnitEditor->currentText();
    m_pUnitEditor->hide();
    if (QTableWidgetItem* item = m_pTable->item(row, kUnit)) {
        item->setText(text);
        m_cWorking.Forms()[row] = FormOfRow(row);
        SaveForms();
    }
    m_bCommitting = false;
}

// A name that another row has is refused: the editor is already hidden, so the typed text is
// dropped and the cell keeps its old name. The edited row is left out of the comparison, so an
// unchanged name passes. The comparison is exact: A4 and a4 count as different.
void CFrameListEditDlg::CommitTextEditor()
{
    if (m_bCommitting || !m_pTextEditor->isVisible())
        return;
    m_bCommitting = true;
    const int row = m_nEditRow;
    const int column = m_nEditColumn;
    const QString text = m_pTextEditor->text();
    m_pTextEditor->hide();
    QTableWidgetItem* item = m_pTable->item(row, column);
    bool taken = item != nullptr;
    if (taken && column == kName) {
        for (int other = 0; other < m_pTable->rowCount(); ++other) {
            if (other != row && m_pTable->item(other, kName)->text() == text) {
                const CResourceString message(40014, QStringLiteral("%s为已存在的幅面.请重新输入不同的名称."));
                // m_bCommitting is still set while the message is open, so focus changes it causes
                // start no second commit.
                ShowMessage(QString(message.Text()).replace(QStringLiteral("%s"), text), QMessageBox::Ok,
                            QMessageBox::Warning, QMessageBox::NoButton, this);
                taken = false;
                break;
            }
        }
    }
    if (taken) {
        item->setText(text);
        m_cWorking.Forms()[row] = FormOfRow(row);
        SaveForms();
    }
    m_bCommitting = false;
}

void CFrameListEditDlg::CommitEditors()
{
    CommitUnitEditor();
    CommitTextEditor();
}

// The flag keeps a FocusOut caused by hiding from committing the text that is being dropped.
void CFrameListEditDlg::HideEditors()
{
    m_bCommitting = true;
    m_pUnitEditor->hide();
    m_pTextEditor->hide();
    m_bCommitting = false;
}

// A result of true consumes the key. Enter is held back while an editor is open, so it commits the
// cell and does not press a default button of the dialog.
bool CFrameListEditDlg::KeyPressed(QKeyEvent* key)
{
    const bool open = m_pUnitEditor->isVisible() || m_pTextEditor->isVisible();
    switch (key->key()) {
    case Qt::Key_Tab:
        // Tab walks along the row: from the name (0) it commits and opens the unit (1). In the
        // last column it gets its normal handling, and the editor commits when it loses the focus.
        if (!open || m_nEditColumn >= kWidth)
            return false;
        CommitTextEditor();
        CommitUnitEditor();
        OpenEditor(m_nEditRow, m_nEditColumn + 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!open)
            return false;
        CommitEditors();
        m_pTable->setFocus();
        return true;
    case Qt::Key_Escape:
        // Escape drops the edit; it does not close the dialog around the page.
        if (!open)
            return false;
        HideEditors();
        m_pTable->setFocus();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The arrows only switch the unit combo between its two entries; the list does not move.
        if (m_pUnitEditor->isVisible())
            m_pUnitEditor->setCurrentIndex(key->key() == Qt::Key_Up ? 0 : 1);
        return true;
    default:
        return false;
    }
}

// Serves the table, its viewport, both editors and the sum combo. A key that KeyPressed consumes
// ends here, while focus and resize events still go on to their widget. Leaving the sum combo
// stores the entry it shows.
bool CFrameListEditDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pTable->viewport() && event->type() == QEvent::Resize)
        SetColumnWidths();
    const bool editor = watched == m_pUnitEditor || watched == m_pTextEditor;
    if ((editor || watched == m_pTable) && event->type() == QEvent::KeyPress && KeyPressed(static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::FocusOut) {
        // Leaving an editor commits it, unless the focus went into the unit combo's own popup.
        if (watched == m_pTextEditor)
            CommitTextEditor();
        else if (watched == m_pUnitEditor && !m_pUnitEditor->view()->isVisible())
            CommitUnitEditor();
        else if (watched == m_pSumBase)
            OnSumBaseChosen();
    }
    return SettingsPage::eventFilter(watched, event);
}

// Example: a viewport of 403 gives a quarter of 100 and 90 for each size column, 380 in all, so 23
// pixels stay free on the right.
void CFrameListEditDlg::SetColumnWidths()
{
    const int quarter = m_pTable->viewport()->width() / 4;
    const int sizes = quarter * 9 / 10;
    const int widths[] = {quarter, quarter, sizes, sizes};
    for (int column = 0; column < 4; ++column)
        m_pTable->setColumnWidth(column, widths[column]);
}

// A page not loaded, or without forms, is skipped. An open edit is committed first, so it takes
// part in the check. The whole list is compared because loaded names and those made by OnAdd do
// not pass the test in CommitTextEditor.
SettingsPage::Check CFrameListEditDlg::Validate()
{
    if (!IsLoaded() || !m_pForms)
        return Check::Skip;
    CommitEditors();
    QSet<QString> names;
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        const QString name = m_pTable->item(row, kName)->text();
        if (names.contains(name)) {
            const CResourceString text(40014, QStringLiteral("%s为已存在的幅面.请重新输入不同的名称."));
            ShowMessage(QString(text.Text()).replace(QStringLiteral("%s"), name), QMessageBox::Ok,
                        QMessageBox::Warning, QMessageBox::NoButton, this);
            return Check::Refuse;
        }
        names.insert(name);
    }
    return Check::Save;
}
