/*
 * Edits a list of candidate papers in a table, with one shared editor of each kind placed over the
 * clicked cell. SetPaperList copies the caller's list into m_cEdited and fills the table; table
 * row and list index are the only link between the two, so each command changes both together. An
 * editor's value enters the list through its Commit function, and commands call CommitEditor first
 * so that no open edit is lost or lands in another row. Only accept() writes back to the caller,
 * after the sizes have been checked and the margins queried.
 */
#include "app/settings/CSetPageSizeDlg.h"

#include "app/settings/CAddMarginDlg.h"
#include "app/settings/PageNumbers.h"
#include "app/settings/PrinterPaperQueries.h"
#include "app/settings/ProportionalColumns.h"
#include "app/shell/PrinterRoutines.h"
#include "app/shell/UserPrompts.h"
#include "core/model/CResourceString.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Resource(int id, const char16_t* text)
{
    return CResourceString(id, QString::fromUtf16(text)).Text();
}

QString CustomPaperText()
{
    return Resource(40058, u"最大自定义纸张");
}

// Sizes are stored in tenths of a millimetre and shown in whole millimetres, so 2970 gives "297".
QString Tenths(int value)
{
    return QString::number(value / 10);
}

void Warn(QWidget* parent, int id, const char16_t* text)
{
    ShowMessage(Resource(id, text), QMessageBox::Ok, QMessageBox::Warning, QMessageBox::NoButton, parent);
}

} // namespace

CSetPageSizeDlg::CSetPageSizeDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("打印机设置"));
    m_pList = new QTableWidget(0, 6, this);
    m_pList->setObjectName(QString::number(IDC_LIST));
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->verticalHeader()->hide();
    m_pList->setWordWrap(false);
    m_pList->verticalHeader()->setDefaultSectionSize(20);
    m_pList->setMinimumSize(560, 220);
    m_pList->setHorizontalHeaderLabels({QString(), Resource(40044, u"打印机"), Resource(40045, u"名称"),
                                        Resource(40046, u"宽(mm)"), Resource(40047, u"长(mm)"), Resource(40054, u"附加页边距")});

    // The in-place editors lie over the list's cells.
    m_pPrinterBox = new QComboBox(m_pList->viewport());
    m_pPrinterBox->setObjectName(QString::number(IDC_PRINTER_BOX));
    m_pPaperBox = new QComboBox(m_pList->viewport());
    m_pPaperBox->setObjectName(QString::number(IDC_PAPER_BOX));
    m_pSizeEdit = new QLineEdit(m_pList->viewport());
    m_pSizeEdit->setObjectName(QString::number(IDC_SIZE_EDIT));
    // The dialog filters the editors' events so that Enter and a loss of focus can commit a value;
    // see eventFilter.
    for (QWidget* editor : {static_cast<QWidget*>(m_pPrinterBox), static_cast<QWidget*>(m_pPaperBox),
                            static_cast<QWidget*>(m_pSizeEdit)}) {
        editor->hide();
        editor->installEventFilter(this);
    }
    connect(m_pPrinterBox, &QComboBox::activated, this, &CSetPageSizeDlg::CommitPrinter);
    connect(m_pPaperBox, &QComboBox::activated, this, &CSetPageSizeDlg::CommitPaper);
    connect(m_pList, &QTableWidget::cellClicked, this, &CSetPageSizeDlg::OnCellClicked);
    connect(m_pList, &QTableWidget::cellDoubleClicked, this, &CSetPageSizeDlg::EditCell);
    connect(m_pList, &QTableWidget::itemSelectionChanged, this, &CSetPageSizeDlg::UpdateButtons);
    // Copies a ticked or cleared box into the list at once. Code that fills cells blocks the
    // table's signals, so that building a row is not taken for a change by the user.
    connect(m_pList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == kState && item->row() < static_cast<int>(m_cEdited.Papers().size()))
            m_cEdited.Papers()[item->row()].Available = item->checkState() == Qt::Checked ? 1 : 0;
    });

    auto* side = new QVBoxLayout;
    // Up, Down and Delete are kept in members because UpdateButtons switches them with the
    // selection. Add and Reset have no target, as they stay enabled.
    const struct {
        const char16_t* text;
        int id;
        void (CSetPageSizeDlg::*handler)();
        QPushButton** target;
    } buttons[] = {{u"添加(&A)", IDC_ADD, &CSetPageSizeDlg::OnAdd, nullptr},
                   {u"上移(&U)", IDC_UP, &CSetPageSizeDlg::OnUp, &m_pUp},
                   {u"下移(&O)", IDC_DOWN, &CSetPageSizeDlg::OnDown, &m_pDown},
                   {u"删除(&D)", IDC_DELETE, &CSetPageSizeDlg::OnDelete, &m_pDelete},
                   {u"重置(&R)", IDC_RESET, &CSetPageSizeDlg::OnReset, nullptr}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf16(b.text), this);
        button->setObjectName(QString::number(b.id));
        // In a dialog a push button otherwise becomes the default button when it gets the focus,
        // and Enter would then trigger it.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.handler);
        side->addWidget(button);
        if (b.target)
            *b.target = button;
    }
    side->addStretch(1);
    auto* okCancel = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okCancel->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    okCancel->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(okCancel, &QDialogButtonBox::accepted, this, &CSetPageSizeDlg::accept);
    connect(okCancel, &QDialogButtonBox::rejected, this, &CSetPageSizeDlg::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(m_pList, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(okCancel);
}

// Starts an edit session on a copy of the list, or on an empty one for a null pointer. The pointer
// is kept and written through in accept(), so the caller's list must live until the dialog is
// closed.
void CSetPageSizeDlg::SetPaperList(CCandidatePaperList* papers)
{
    m_pCaller = papers;
    m_cEdited.Papers().clear();
    if (papers)
        m_cEdited = *papers;
    OnInitDialog();
}

CSetPageSizeDlg::DefaultPaper CSetPageSizeDlg::DefaultPaperOf(const QString& printer)
{
    DefaultPaper paper;
    // A code of 0 means that there is no default paper. The code is only taken when the look-up
    // succeeds as well.
    const int code = PrinterPaperQueries::QueryDefaultPaper(printer);
    if (code != 0 && PrinterPaperQueries::LookUpPaper(printer, code, paper.name, paper.width, paper.length))
        paper.code = code;
    // Papers are kept upright, the shorter side as the width, because CheckSizes refuses a width
    // greater than the length. A paper reported as 2970 by 2100 becomes 2100 by 2970.
    if (paper.width > paper.length)
        std::swap(paper.width, paper.length);
    return paper;
}

// Runs again on each SetPaperList, so it resets the buttons and the printer box and creates the
// column helper only once. The default printer has to be settled before its paper is asked for;
// OnAdd later uses both without another query.
void CSetPageSizeDlg::OnInitDialog()
{
    // 1.-2. A sixteenth of the list's width is one unit of its columns.
    if (!m_pColumns)
        m_pColumns = new ProportionalColumns(m_pList, {1, 3, 3, 2, 2, 2.5}, 16);
    {
        const QSignalBlocker quiet(m_pList);
        m_pList->setRowCount(static_cast<int>(m_cEdited.Papers().size()));
        for (int row = 0; row < m_pList->rowCount(); ++row)
            FillRow(row);
    }
    // 3.
    m_pUp->setEnabled(false);
    m_pDown->setEnabled(false);
    m_pDelete->setEnabled(false);
    // 4. The default printer: the user's, else the first one.
    const QStringList printers = PrinterPaperQueries::PrinterNames();
    m_pPrinterBox->clear();
    m_pPrinterBox->addItems(printers);
    m_strDefaultPrinter = printers.isEmpty() ? QString() : printers.front();
    const QString user = PrinterPaperQueries::DefaultPrinter();
    if (!user.isEmpty())
        m_strDefaultPrinter = user;
    // 5.
    m_cDefaultPaper = DefaultPaperOf(m_strDefaultPrinter);
}

// Rebuilds all cells of one row from the list. The row must exist in both the table and the list.
// setItem deletes the item it replaces, so item pointers held from before the call are no longer
// valid.
void CSetPageSizeDlg::FillRow(int row)
{
    const CCandidatePaper& paper = m_cEdited.Papers()[row];
    auto* state = new QTableWidgetItem;
    state->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    state->setCheckState(paper.Available ? Qt::Checked : Qt::Unchecked);
    m_pList->setItem(row, kState, state);
    const QString texts[] = {paper.Printer, paper.Name, Tenths(paper.Width), Tenths(paper.Length), QStringLiteral("...")};
    for (int column = kPrinter; column <= kMargins; ++column) {
        // The texts begin with the printer column, one place after the check box column, hence the
        // minus one.
        auto* item = new QTableWidgetItem(texts[column - 1]);
        item->setTextAlignment(Qt::AlignCenter);
        m_pList->setItem(row, column, item);
    }
}

QWidget* CSetPageSizeDlg::OpenEditor() const
{
    for (QWidget* editor : {static_cast<QWidget*>(m_pPrinterBox), static_cast<QWidget*>(m_pPaperBox),
                            static_cast<QWidget*>(m_pSizeEdit)})
        if (editor->isVisibleTo(m_pList->viewport()))
            return editor;
    return nullptr;
}

// The first click on another row only makes it the current one; a further click in that row opens
// the editor of the clicked cell. A double click opens it directly through EditCell. Any open
// editor is committed first, while its row and column are still remembered.
void CSetPageSizeDlg::OnCellClicked(int row, int column)
{
    CommitEditor();
    if (row != m_nCurRow) {
        m_nCurRow = row;
        m_nCurCol = column;
        return;
    }
    m_nCurCol = column;
    EditCell(row, column);
}

void CSetPageSizeDlg::PlaceEditor(QWidget* editor, int row, int column)
{
    m_nEditRow = row;
    m_nEditColumn = column;
    // The cell's rectangle is in viewport coordinates, and the editors are children of the
    // viewport, so it can be used unchanged.
    editor->setGeometry(m_pList->visualItemRect(m_pList->item(row, column)));
    editor->show();
    editor->raise();
    editor->setFocus();
}

void CSetPageSizeDlg::EditCell(int row, int column)
{
    CommitEditor();
    if (row < 0 || row >= static_cast<int>(m_cEdited.Papers().size()))
        return;
    m_nCurRow = row;
    m_nCurCol = column;
    CCandidatePaper& paper = m_cEdited.Papers()[row];
    switch (column) {
    case kState:
        paper.Available = m_pList->item(row, kState)->checkState() == Qt::Checked ? 1 : 0;
        break;
    case kPrinter:
        // A printer that is not in the box gives index -1. The box then shows no choice, and
        // CommitPrinter leaves the paper alone unless the user picks one.
        m_pPrinterBox->setCurrentIndex(m_pPrinterBox->findText(paper.Printer));
        PlaceEditor(m_pPrinterBox, row, column);
        break;
    case kName:
        m_pPaperBox->clear();
        if (!PrinterPaperQueries::Papers(paper.Printer).isEmpty()) {
            // Each entry carries its paper code as item data, which CommitPaper reads back. A
            // printer without papers leaves the box empty, without the custom entry.
            for (const PrinterPaper& p : PrinterPaperQueries::Papers(paper.Printer))
                m_pPaperBox->addItem(p.name, p.id);
            m_pPaperBox->addItem(CustomPaperText(), PrinterPaperQueries::kCustomPaper);
        }
        m_pPaperBox->setCurrentIndex(m_pPaperBox->findText(paper.Name));
        PlaceEditor(m_pPaperBox, row, column);
        break;
    case kWidth:
    case kLength:
        // Only a custom paper has a size of its own to edit; the size of any other paper comes
        // from the printer.
        if (paper.SizeId != PrinterPaperQueries::kCustomPaper)
            break;
        m_pSizeEdit->setText(m_pList->item(row, column)->text());
        PlaceEditor(m_pSizeEdit, row, column);
        m_pSizeEdit->selectAll();
        break;
    case kMargins: {
        CAddMarginDlg margins(this);
        using P = CCandidatePaper;
        // The margin dialog keeps its sides in the order top, bottom, left, right, while the paper
        // is indexed by its own constants. This table maps one to the other on the way in and on
        // the way back. The printer's margins are only passed in; the additional ones are stored
        // after OK.
        const int sides[] = {P::Top, P::Bottom, P::Left, P::Right};
        for (int i = 0; i < 4; ++i) {
            margins.m_dMargins[i] = paper.AdditionalMargins[sides[i]];
            margins.m_dPrinterMargins[0][i] = paper.Margins[sides[i]][P::Portrait];
            margins.m_dPrinterMargins[1][i] = paper.Margins[sides[i]][P::Landscape];
        }
        margins.OnInitDialog();
        if (UserPrompts::Current().RunDialog(margins) == QDialog::Accepted)
            for (int i = 0; i < 4; ++i)
                paper.AdditionalMargins[sides[i]] = margins.m_dMargins[i];
        break;
    }
    default:
        break;
    }
}

// Commits whichever editor is open; with none open it does nothing. isVisibleTo asks about the
// viewport only, so the answer is also right while the dialog itself is not on screen.
void CSetPageSizeDlg::CommitEditor()
{
    if (m_pPrinterBox->isVisibleTo(m_pList->viewport()))
        CommitPrinter();
    else if (m_pPaperBox->isVisibleTo(m_pList->viewport()))
        CommitPaper();
    else if (m_pSizeEdit->isVisibleTo(m_pList->viewport()))
        CommitSize();
}

void CSetPageSizeDlg::CommitPrinter()
{
    // Hidden before anything else, so that a later CommitEditor does not take the same choice a
    // second time.
    m_pPrinterBox->hide();
    const int row = m_nEditRow;
    if (row < 0 || row >= static_cast<int>(m_cEdited.Papers().size()) || m_pPrinterBox->currentIndex() < 0)
        return;
    CCandidatePaper& paper = m_cEdited.Papers()[row];
    const QString printer = m_pPrinterBox->currentText();
    // Choosing the same printer again must not replace the row's paper with the printer's default
    // one. A different printer does replace it, since the old paper code belongs to the old
    // printer.
    if (printer == paper.Printer)
        return;
    const DefaultPaper chosen = DefaultPaperOf(printer);
    paper.Printer = printer;
    paper.SizeId = chosen.code;
    paper.Name = chosen.name;
    paper.Width = chosen.width;
    paper.Length = chosen.length;
    const QSignalBlocker quiet(m_pList);
    FillRow(row);
}

void CSetPageSizeDlg::CommitPaper()
{
    m_pPaperBox->hide();
    const int row = m_nEditRow;
    const int index = m_pPaperBox->currentIndex();
    if (row < 0 || row >= static_cast<int>(m_cEdited.Papers().size()) || index < 0)
        return;
    CCandidatePaper& paper = m_cEdited.Papers()[row];
    paper.Name = m_pPaperBox->itemText(index);
    paper.SizeId = m_pPaperBox->itemData(index).toInt();
    // A custom paper starts with the largest size the printer reports, which the user can then
    // change in the width and length cells. For any other code the look-up supplies the size; the
    // name it returns is dropped in favour of the chosen entry's text.
    if (paper.SizeId == PrinterPaperQueries::kCustomPaper) {
        PrinterPaperQueries::LargestCustomPaper(paper.Printer, paper.Width, paper.Length);
    } else {
        QString name;
        PrinterPaperQueries::LookUpPaper(paper.Printer, paper.SizeId, name, paper.Width, paper.Length);
    }
    const QSignalBlocker quiet(m_pList);
    FillRow(row);
}

void CSetPageSizeDlg::CommitSize()
{
    // The edit is hidden before a warning can appear, because the message box takes the focus and
    // the event filter would otherwise commit the same text again.
    m_pSizeEdit->hide();
    const int row = m_nEditRow;
    if (row < 0 || row >= static_cast<int>(m_cEdited.Papers().size()))
        return;
    CCandidatePaper& paper = m_cEdited.Papers()[row];
    // Typed millimetres become tenths: 297 is stored as 2970. The cast cuts off the rest, so 0.05
    // becomes 0 and is refused. Whether the width exceeds the length is left to CheckSizes, so
    // going from 210 by 297 to 420 by 594 works with either side typed first.
    const int tenths = static_cast<int>(page_numbers::LeadingNumber(m_pSizeEdit->text()) * 10);
    // A size that is no positive number is refused; the cell keeps its value.
    if (tenths <= 0) {
        if (m_nEditColumn == kWidth)
            Warn(this, 40751, u"纸张的宽度不能为零，请重新输入！");
        else
            Warn(this, 40752, u"纸张的长度不能为零，请重新输入！");
        return;
    }
    (m_nEditColumn == kWidth ? paper.Width : paper.Length) = tenths;
    m_pList->item(row, m_nEditColumn)->setText(Tenths(tenths));
}

bool CSetPageSizeDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter commits the editor and never closes the dialog.
            CommitEditor();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == m_pSizeEdit && m_pSizeEdit->isVisible()) {
        CommitSize();
    }
    return QDialog::eventFilter(watched, event);
}

void CSetPageSizeDlg::UpdateButtons()
{
    const QModelIndexList rows = m_pList->selectionModel()->selectedRows();
    const int count = m_pList->rowCount();
    // Moving needs exactly one selected row: of three rows, the first can only go down and the
    // last only up. Deleting needs at least one.
    if (rows.size() == 1) {
        const int row = rows.front().row();
        m_pUp->setEnabled(row > 0);
        m_pDown->setEnabled(row < count - 1);
    } else {
        m_pUp->setEnabled(false);
        m_pDown->setEnabled(false);
    }
    m_pDelete->setEnabled(!rows.isEmpty());
}

void CSetPageSizeDlg::OnAdd()
{
    CommitEditor();
    CCandidatePaper paper;
    paper.Printer = m_strDefaultPrinter;
    paper.Name = m_cDefaultPaper.name;
    paper.SizeId = m_cDefaultPaper.code;
    paper.Width = m_cDefaultPaper.width;
    paper.Length = m_cDefaultPaper.length;
    paper.Available = 1;
    paper.MediaType = 0;
    // The paper and its table row are both added at the end, so they get the same index.
    m_cEdited.Papers().push_back(paper);
    const QSignalBlocker quiet(m_pList);
    const int row = m_pList->rowCount();
    m_pList->insertRow(row);
    FillRow(row);
}

// Swaps two papers and redraws their rows. Both check boxes are read into the list first, because
// FillRow sets them again from the list and would otherwise undo a state that had not been stored.
void CSetPageSizeDlg::MoveRow(int from, int to)
{
    auto& papers = m_cEdited.Papers();
    papers[from].Available = m_pList->item(from, kState)->checkState() == Qt::Checked ? 1 : 0;
    papers[to].Available = m_pList->item(to, kState)->checkState() == Qt::Checked ? 1 : 0;
    std::swap(papers[from], papers[to]);
    {
        const QSignalBlocker quiet(m_pList);
        FillRow(from);
        FillRow(to);
    }
    m_pList->clearSelection();
    m_pList->selectRow(to);
    m_pList->setCurrentCell(to, 0);
    m_pList->scrollToItem(m_pList->item(to, 0));
    // The moved row stays the current one, so the next click on it opens an editor instead of only
    // choosing the row.
    m_nCurRow = to;
    UpdateButtons();
}

void CSetPageSizeDlg::OnUp()
{
    // Committed before the rows are exchanged, because the editor remembers its row by index and
    // would write into the neighbour afterwards.
    CommitEditor();
    const QModelIndexList rows = m_pList->selectionModel()->selectedRows();
    if (rows.size() != 1 || rows.front().row() == 0)
        return;
    MoveRow(rows.front().row(), rows.front().row() - 1);
}

void CSetPageSizeDlg::OnDown()
{
    CommitEditor();
    const QModelIndexList rows = m_pList->selectionModel()->selectedRows();
    if (rows.size() != 1 || rows.front().row() >= m_pList->rowCount() - 1)
        return;
    MoveRow(rows.front().row(), rows.front().row() + 1);
}

void CSetPageSizeDlg::OnDelete()
{
    CommitEditor();
    QModelIndexList rows = m_pList->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end());
    const int row = rows.front().row();
    m_cEdited.Papers().erase(m_cEdited.Papers().begin() + row);
    m_pList->removeRow(row);
    m_pList->clearSelection();
    if (m_pList->rowCount() == 0) {
        UpdateButtons();
        return;
    }
    // The row that moves up into the gap is selected next, or the new last one if the end was
    // removed: after deleting row 1 of five it is row 1, after deleting row 4 it is row 3.
    const int next = std::min(row, m_pList->rowCount() - 1);
    m_pList->selectRow(next);
    m_pList->setCurrentCell(next, 0);
    m_nCurRow = next;
    UpdateButtons();
}

void CSetPageSizeDlg::OnReset()
{
    CommitEditor();
    const CResourceString question(40057, QStringLiteral("此操作将恢复默认打印机设置,自定义的设置将被移除.确认恢复吗?"));
    // Any answer but Yes keeps the rows, although an editor that was open has been committed by
    // then.
    if (ShowMessage(question.Text(), QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    m_cEdited.Papers().clear();
    m_pList->setRowCount(0);
    m_pUp->setEnabled(false);
    m_pDown->setEnabled(false);
    m_pDelete->setEnabled(false);
}

// Checks only the ticked papers, so an unticked one may keep an unusable size. It stops at the
// first failure, shows one message and selects that row. Equal sides pass; 2970 by 2100 does not.
bool CSetPageSizeDlg::CheckSizes()
{
    const auto& papers = m_cEdited.Papers();
    for (int row = 0; row < static_cast<int>(papers.size()); ++row) {
        const CCandidatePaper& paper = papers[row];
        if (!paper.Available)
            continue;
        bool passed = false;
        if (paper.Width <= 0)
            Warn(this, 40751, u"纸张的宽度不能为零，请重新输入！");
        else if (paper.Length <= 0)
            Warn(this, 40752, u"纸张的长度不能为零，请重新输入！");
        else if (paper.Width > paper.Length)
            Warn(this, 40753, u"纸张的宽度大于长度，请重新输入！");
        else
            passed = true;
        if (!passed) {
            m_pList->selectRow(row);
            m_nCurRow = row;
            return false;
        }
    }
    return true;
}

void CSetPageSizeDlg::accept()
{
    CommitEditor();
    auto& papers = m_cEdited.Papers();
    // The boxes are read once more so that the list matches the table before CheckSizes, which
    // skips papers by this flag.
    for (int row = 0; row < m_pList->rowCount() && row < static_cast<int>(papers.size()); ++row)
        papers[row].Available = m_pList->item(row, kState)->checkState() == Qt::Checked ? 1 : 0;
    if (!CheckSizes())
        return;
    PrinterRoutines routines;
    // The margins are queried last, when the printer and size of each row are final. This covers
    // the unticked papers too.
    for (CCandidatePaper& paper : papers)
        routines.QueryPaperMargins(paper);
    // The caller's list is replaced as a whole, and only here; a failed check or Cancel leaves it
    // as it was.
    if (m_pCaller)
        *m_pCaller = m_cEdited;
    QDialog::accept();
}
