/*
 * Shows the scales as lines of text and edits them in a working copy, which reaches the set's file
 * through SaveInto and the process-wide list through Publish. The list box holds only names; the
 * values stay in m_cWorking, in the same order. Each command therefore changes both sides, with
 * the list's signals blocked, and then calls OnSelectionChanged once to refresh the buttons and
 * the description. Lookups from a line to its scale go by name, which is why the scale dialog
 * refuses duplicates.
 */
#include "app/settings/CScaleListEditDlg.h"

#include "app/settings/ButtonColumn.h"
#include "app/settings/CScaleEditDlg.h"
#include "app/shell/UserPrompts.h"
#include "core/config/ConfigFolder.h"
#include "core/config/ConfigValues.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CResourceString.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The description of a scale: each "%s" of the text in turn takes the next value.
QString Describe(const QString& format, const QStringList& values)
{
    QString text;
    int next = 0;
    for (int i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
            text += next < values.size() ? values[next++] : QString();
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

QString MultipleText()
{
    return CResourceString(40000, QStringLiteral("多种:已选择多个比例!")).Text();
}

} // namespace

CScaleListEditDlg::CScaleListEditDlg(QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QString::number(IDD));
    auto* group = new QGroupBox(QStringLiteral("比例列表"), this);
    m_pList = new QListWidget(group);
    m_pList->setObjectName(QString::number(IDC_SCALES));
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pDescription = new QLabel(group);
    m_pDescription->setObjectName(QString::number(IDC_DESCRIPTION));

    auto* buttonColumn = NewButtonColumn<CScaleListEditDlg>(this, group, {
        {m_pAdd, IDC_ADD, u"添加(&A)", &CScaleListEditDlg::OnAdd},
        {m_pEdit, IDC_EDIT, u"编辑(&E)", &CScaleListEditDlg::OnEdit},
        {m_pUp, IDC_UP, u"上移(&U)", &CScaleListEditDlg::OnMoveUp},
        {m_pDown, IDC_DOWN, u"下移(&O)", &CScaleListEditDlg::OnMoveDown},
        {m_pDelete, IDC_DELETE, u"删除(&D)", &CScaleListEditDlg::OnDelete},
        {m_pReset, IDC_RESET, u"重置(&R)", &CScaleListEditDlg::OnReset},
    });

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(m_pList, 1);
    listRow->addLayout(buttonColumn);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(listRow, 1);
    groupLayout->addWidget(m_pDescription);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);

    // Both signals are needed: in extended selection the current row and the selected rows can
    // change independently, and the button states depend on both.
    connect(m_pList, &QListWidget::itemSelectionChanged, this, &CScaleListEditDlg::OnSelectionChanged);
    connect(m_pList, &QListWidget::currentRowChanged, this, &CScaleListEditDlg::OnSelectionChanged);
    OnSelectionChanged();
}

void CScaleListEditDlg::LoadScales()
{
    // A file that cannot be read is reported, and loading then goes on with what m_cSaved holds.
    if (AllSettingsDialog()) {
        if (!m_cSaved.Load(EditedSet()))
            FileUnreadable(QStringLiteral("ProportionList.xml"));
    } else {
        m_cSaved = MainUserPreference::m_cProportionList;
    }
    m_cWorking = m_cSaved;
    // Filling the list would otherwise run OnSelectionChanged for half-built states. SelectOnly
    // blocks signals too; its blocker restores the blocked state it found, so the list stays quiet
    // until this function ends.
    const QSignalBlocker quiet(m_pList);
    m_pList->clear();
    for (const CDrawingProportion& proportion : m_cWorking.Proportions())
        m_pList->addItem(proportion.Name);
    if (m_pList->count() > 0)
        SelectOnly(0);
    OnSelectionChanged();
}

bool CScaleListEditDlg::SaveInto(const QString& set, QString* error)
{
    m_cSaved = m_cWorking;
    if (m_cSaved.Save(set))
        return true;
    if (error)
        *error = QDir::toNativeSeparators(GetConfigFilePath(set, QStringLiteral("ProportionList.xml")));
    return false;
}

void CScaleListEditDlg::Publish()
{
    MainUserPreference::m_cProportionList = m_cWorking;
}

// The selection model gives the rows in no promised order. They are sorted upwards because
// OnDelete corrects each row by the number of lines already removed above it.
QList<int> CScaleListEditDlg::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_pList->selectionModel()->selectedIndexes())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Changes the selection silently, so the caller has to call OnSelectionChanged afterwards.
void CScaleListEditDlg::SelectOnly(int row)
{
    const QSignalBlocker quiet(m_pList);
    m_pList->clearSelection();
    m_pList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void CScaleListEditDlg::OnSelectionChanged()
{
    const QList<int> selected = SelectedRows();
    QString description;
    // With no more than one line selected, moving and editing follow the current row, which is -1
    // when there is none. In a list of three, row 0 can only go down, row 2 only up, and row 1
    // both ways. Deleting follows the selection instead.
    if (selected.size() < 2) {
        const int focused = m_pList->currentRow();
        m_pUp->setEnabled(focused > 0);
        m_pDown->setEnabled(focused >= 0 && focused < m_pList->count() - 1);
        if (m_cWorking.Proportions().empty()) {
            description = MultipleText();
        } else if (focused >= 0) {
            const QString name = m_pList->item(focused)->text();
            for (const CDrawingProportion& proportion : m_cWorking.Proportions()) {
                if (proportion.Name == name) {
                    const CResourceString format(40001, QStringLiteral("%s图纸单位=%s图形单位"));
                    description = Describe(format.Text(), {config::TrimmedFixed(proportion.Paper, 6),
                                                           config::TrimmedFixed(proportion.Drawing, 6)})
                                      .left(259);
                    break;
                }
            }
        }
        m_pEdit->setEnabled(focused >= 0);
    } else {
        m_pUp->setEnabled(false);
        m_pDown->setEnabled(false);
        m_pEdit->setEnabled(false);
        description = MultipleText();
    }
    m_pDescription->setText(description);
    m_pDelete->setEnabled(!selected.isEmpty());
}

void CScaleListEditDlg::OnAdd()
{
    CScaleEditDlg dialog(CScaleEditDlg::kAdd, m_pList, this);
    if (UserPrompts::Current().RunDialog(dialog) != QDialog::Accepted)
        return;
    const int focused = m_pList->currentRow();
    // The new line goes below the current one: with row 1 current in a list of four it becomes row
    // 2. Without a current row it goes to the end. The current line stays selected, not the new
    // one.
    const int position = m_pList->count() == 0 || focused < 0 ? m_pList->count() : focused + 1;
    std::vector<CDrawingProportion>& scales = m_cWorking.Proportions();
    {
        const QSignalBlocker quiet(m_pList);
        m_pList->insertItem(position, dialog.Name());
        if (focused >= 0)
            m_pList->setCurrentRow(focused, QItemSelectionModel::ClearAndSelect);
    }
    // The position comes from the list box, so it is limited to the size of the vector; an
    // iterator beyond its end would be undefined behaviour.
    scales.insert(scales.begin() + std::min<std::size_t>(position, scales.size()),
                  CDrawingProportion(dialog.Name(), dialog.Paper(), dialog.Drawing()));
    OnSelectionChanged();
}

void CScaleListEditDlg::OnEdit()
{
    const QList<int> selected = SelectedRows();
    if (selected.size() != 1)
        return;
    const int row = m_pList->currentRow();
    if (row < 0)
        return;
    const QString name = m_pList->item(row)->text();
    std::vector<CDrawingProportion>& scales = m_cWorking.Proportions();
    // The iterator is used again after the dialog closes, so the vector must not change while the
    // dialog is open. A line with no matching scale is offered as 1 = 1, and then only its text is
    // replaced.
    const auto entry = std::find_if(scales.begin(), scales.end(), [&](const CDrawingProportion& p) { return p.Name == name; });
    CScaleEditDlg dialog(CScaleEditDlg::kEdit, m_pList, this);
    if (entry != scales.end())
        dialog.SetScale(entry->Name, entry->Paper, entry->Drawing);
    else
        dialog.SetScale(name, 1.0, 1.0);
    if (UserPrompts::Current().RunDialog(dialog) != QDialog::Accepted)
        return;
    {
        const QSignalBlocker quiet(m_pList);
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete m_pList->takeItem(row);
        m_pList->insertItem(row, dialog.Name());
    }
    if (entry != scales.end())
        *entry = CDrawingProportion(dialog.Name(), dialog.Paper(), dialog.Drawing());
    SelectOnly(row);
    OnSelectionChanged();
}

// Moves the single selected line by one step and does nothing at either end of the list.
void CScaleListEditDlg::MoveLine(int step)
{
    const QList<int> selected = SelectedRows();
    if (selected.size() != 1)
        return;
    const int from = selected.front();
    const int to = from + step;
    if (to < 0 || to >= m_pList->count())
        return;
    std::vector<CDrawingProportion>& scales = m_cWorking.Proportions();
    {
        const QSignalBlocker quiet(m_pList);
        QListWidgetItem* line = m_pList->takeItem(from);
        m_pList->insertItem(to, line);
    }
    if (from < static_cast<int>(scales.size()) && to < static_cast<int>(scales.size())) {
        const CDrawingProportion moved = scales[from];
        scales.erase(scales.begin() + from);
        // After the erase, the target index is right in both directions. Moving B down in A, B, C,
        // D leaves A, C, D, and inserting at 2 gives A, C, B, D; moving C up leaves A, B, D, and
        // inserting at 1 gives A, C, B, D.
        scales.insert(scales.begin() + to, moved);
    }
    SelectOnly(to);
    OnSelectionChanged();
}

void CScaleListEditDlg::OnMoveUp()
{
    MoveLine(-1);
}

void CScaleListEditDlg::OnMoveDown()
{
    MoveLine(+1);
}

void CScaleListEditDlg::OnDelete()
{
    const QList<int> selected = SelectedRows();
    std::vector<CDrawingProportion>& scales = m_cWorking.Proportions();
    {
        const QSignalBlocker quiet(m_pList);
        int removed = 0;
        for (int row : selected) {
            // Every line already taken shifts the later ones up by one. With rows 1 and 3
            // selected, row 1 goes first and the old row 3 is then taken at 2.
            QListWidgetItem* line = m_pList->takeItem(row - removed++);
            const QString name = line->text();
            delete line;
            const auto entry = std::find_if(scales.begin(), scales.end(), [&](const CDrawingProportion& p) { return p.Name == name; });
            if (entry != scales.end())
                scales.erase(entry);
        }
    }
    if (m_pList->count() == 0) {
        OnSelectionChanged();
        m_pDelete->setEnabled(false);
        return;
    }
    SelectOnly(0);
    OnSelectionChanged();
}

void CScaleListEditDlg::OnReset()
{
    const CResourceString question(40002, QStringLiteral("this operation will remove all the customize scale"));
    if (ShowMessage(question.Text(), QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::Yes, this)
        != QMessageBox::Yes)
        return;
    // Only the working copy is replaced here; the set's file and the process-wide list keep their
    // scales until the page is saved and published.
    m_cWorking.Initial();
    {
        const QSignalBlocker quiet(m_pList);
        m_pList->clear();
        for (const CDrawingProportion& proportion : m_cWorking.Proportions())
            m_pList->addItem(proportion.Name);
    }
    SelectOnly(0);
    OnSelectionChanged();
}
