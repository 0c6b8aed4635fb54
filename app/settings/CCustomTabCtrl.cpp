/*
 * Keeps a strip of table pages in front of a fixed add page, so tables hold the indexes 0 to
 * count() - 2. A label lives twice, as the tab's text and as the page's own name, and SetLabel
 * writes both. A rename lays a line edit over the active tab; Enter, loss of focus or a change of
 * tab leads to CommitRename, which stores the text and then numbers it away from duplicates.
 * Whichever path ends the rename first empties m_pLabelEditor, so a later one finds nothing to do.
 */
#include "app/settings/CCustomTabCtrl.h"

#include "app/settings/CAddSetDlg.h"
#include "app/settings/CTableSetDlg.h"
#include "app/shell/UserPrompts.h"
#include "core/model/CResourceString.h"
#include "office/project/MakeNextNumberedName.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>

#include <functional>
#include <utility>

namespace {

// The strip's tab bar: after its own handling of the left button (which makes the clicked tab
// active, on the press or on the release as the style has it) it tells the strip, so that a click
// on the "  +  " tab adds a table.
class AddingTabBar : public QTabBar {
public:
    explicit AddingTabBar(std::function<void()> clicked) : m_clicked(std::move(clicked)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Whether a tab was hit is told before the bar handles the click, which may lay it out anew.
        const bool onTab = tabAt(event->position().toPoint()) >= 0;
        QTabBar::mousePressEvent(event);
        // Told after the bar's own handling because OnAddTab looks at the current page. Press and
        // release both report: once the press has added a table, that table is active and the
        // release adds nothing.
        if (event->button() == Qt::LeftButton && onTab)
            m_clicked();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool onTab = tabAt(event->position().toPoint()) >= 0;
        QTabBar::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && onTab)
            m_clicked();
    }

private:
    std::function<void()> m_clicked;
};

} // namespace

CCustomTabCtrl::CCustomTabCtrl(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QString::number(ID));
    // Qt needs a custom tab bar in place before the first tab is added.
    setTabBar(new AddingTabBar([this] { OnAddTab(); }));
    setTabPosition(QTabWidget::North);
    setTabsClosable(false);
    setDocumentMode(true);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    m_pAddPage = new CAddSetDlg(this);
    addTab(m_pAddPage, QString::fromUtf16(kAddTabLabel));
    // Moving to another tab ends a rename as leaving the editor does.
    connect(this, &QTabWidget::currentChanged, this, &CCustomTabCtrl::CommitRename);
}

CCustomTabCtrl::~CCustomTabCtrl() = default;

int CCustomTabCtrl::AddTabIndex() const
{
    return indexOf(m_pAddPage);
}

CTableSetDlg* CCustomTabCtrl::TablePage(int index) const
{
    // The upper bound shuts out the add page: with 3 tables, index 3 is the "  +  " tab and gives
    // null.
    return index >= 0 && index < TableCount() ? qobject_cast<CTableSetDlg*>(widget(index)) : nullptr;
}

CTableSetDlg* CCustomTabCtrl::ActiveTablePage() const
{
    return qobject_cast<CTableSetDlg*>(currentWidget());
}

void CCustomTabCtrl::InsertTablePage(int index, CTableSetDlg* page, const QString& label)
{
    // Inserting at the add tab's index pushes that tab one place right, so the clamp keeps it
    // last: with 2 tables, index 9 becomes 2.
    insertTab(std::clamp(index, 0, AddTabIndex()), page, label);
}

CTableSetDlg* CCustomTabCtrl::AddNewTable()
{
    auto* page = new CTableSetDlg(nullptr, this);
    const QString label = QStringLiteral("新配置表") + QString::number(++m_nAddedTables);
    page->SetPageName(label);
    const int index = AddTabIndex();
    InsertTablePage(index, page, label);
    setCurrentIndex(index);
    // Works on the active tab, so the new page must be current by now. If 新配置表1 was loaded
    // already, the first added table becomes 新配置表2 while the counter stays at 1.
    EnsureUniqueTabName();
    return page;
}

void CCustomTabCtrl::OnAddTab()
{
    if (currentWidget() == m_pAddPage)
        AddNewTable();
}

void CCustomTabCtrl::RemoveActiveTable()
{
    CTableSetDlg* page = ActiveTablePage();
    if (!page)
        return;
    // Cancelled first, since the change of tab below would otherwise commit the rename of a page
    // about to go.
    if (IsRenaming())
        CancelRename();
    const int index = currentIndex();
    // The left neighbour is chosen before the removal, because removeTab would pick a successor by
    // the tab bar's own rule. That rule still decides at index 0, which has no left neighbour.
    if (index > 0)
        setCurrentIndex(index - 1);
    removeTab(index);
    page->deleteLater();
}

QString CCustomTabCtrl::MakeUniqueName(const QStringList& labels, int self, const QString& name)
{
    // Every bump gives a name not tried before, so the walk ends within one bump per label.
    QString candidate = name;
    bool changed = false;
    for (;;) {
        bool taken = false;
        // The label at `self` is passed over, or a tab would clash with itself. For 表2, 表3, 表2 and
        // self 2, 表2 clashes with the first label, 表3 with the second, and 表4 is returned.
        for (int i = 0; i < labels.size() && !taken; ++i)
            taken = i != self && labels[i].compare(candidate, Qt::CaseInsensitive) == 0;
        if (!taken)
            break;
        candidate = MakeNextNumberedName(candidate);
        changed = true;
    }
    return changed ? candidate : QString();
}

QString CCustomTabCtrl::MakeUniqueTabName(const QString& name) const
{
    QStringList labels;
    for (int i = 0; i < count(); ++i)
        labels << tabText(i);
    return MakeUniqueName(labels, currentIndex(), name);
}

bool CCustomTabCtrl::EnsureUniqueTabName()
{
    return EnsureUniqueLabel(currentIndex());
}

// Takes an index because a renamed tab need not be active any more: changing tabs commits too. The
// labels compared include the add tab's text, so a table cannot share it.
bool CCustomTabCtrl::EnsureUniqueLabel(int index)
{
    if (!TablePage(index))
        return false;
    QStringList labels;
    for (int i = 0; i < count(); ++i)
        labels << tabText(i);
    const QString unique = MakeUniqueName(labels, index, tabText(index));
    if (unique.isEmpty())
        return false;
    SetLabel(index, unique);
    return true;
}

void CCustomTabCtrl::SetLabel(int index, const QString& label)
{
    setTabText(index, label);
    if (CTableSetDlg* page = TablePage(index))
        page->SetPageName(label);
}

void CCustomTabCtrl::StartRename()
{
    if (IsRenaming() || !ActiveTablePage())
        return;
    const int index = currentIndex();
    // The page is remembered instead of its index, and the QPointer turns null if the page is
    // deleted meanwhile.
    m_pRenamedPage = ActiveTablePage();
    m_strRenamedLabel = tabText(index);
    m_pLabelEditor = new QLineEdit(tabBar());
    m_pLabelEditor->setObjectName(QStringLiteral("TabLabelEditor"));
    m_pLabelEditor->setText(m_strRenamedLabel);
    QRect place = tabBar()->tabRect(index);
    place.setWidth(std::max(place.width(), 120));
    m_pLabelEditor->setGeometry(place);
    m_pLabelEditor->installEventFilter(this);
    m_pLabelEditor->show();
    m_pLabelEditor->setFocus(Qt::OtherFocusReason);
    m_pLabelEditor->selectAll();
}

void CCustomTabCtrl::CommitRename()
{
    // Emptied before anything else to stop re-entry: hiding the editor takes its focus away, and a
    // second commit would then return at once.
    QLineEdit* editor = std::exchange(m_pLabelEditor, nullptr);
    if (!editor)
        return;
    editor->removeEventFilter(this);
    const QString label = editor->text();
    editor->hide();
    editor->deleteLater();
    // The tab may have moved, or gone, while its label was edited.
    QWidget* page = m_pRenamedPage;
    m_pRenamedPage = nullptr;
    const int index = page ? indexOf(page) : -1;
    if (index < 0)
        return;
    if (label.isEmpty()) {
        ShowMessage(CResourceString(40034, QStringLiteral("名称不能为空")).Text(), QMessageBox::Ok, QMessageBox::Warning,
                    QMessageBox::NoButton, this);
        SetLabel(index, m_strRenamedLabel);
        return;
    }
    // The tab must carry the new text first, as EnsureUniqueLabel reads it from there.
    SetLabel(index, label);
    EnsureUniqueLabel(index);
}

void CCustomTabCtrl::CancelRename()
{
    QLineEdit* editor = std::exchange(m_pLabelEditor, nullptr);
    if (!editor)
        return;
    m_pRenamedPage = nullptr;
    editor->removeEventFilter(this);
    editor->hide();
    editor->deleteLater();
}

bool CCustomTabCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pLabelEditor) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                CommitRename();
                // Swallowed so that Enter does not go on to a surrounding dialog and press its
                // default button. The editor is only scheduled for deletion, so it outlives this
                // event.
                return true;
            }
            if (key == Qt::Key_Escape) {
                CancelRename();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            CommitRename();
        }
    }
    return QTabWidget::eventFilter(watched, event);
}
