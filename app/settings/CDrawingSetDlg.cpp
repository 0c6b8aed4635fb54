/*
 * Edits the extraction tables of a configuration set, one tab page per table, with a context menu
 * on the tab bar to add, copy, delete and rename them. Load fills m_cLoaded and gives the pages
 * pointers into it; added and copied pages do not use it. Validate gathers what the pages hold
 * into m_cCollected and checks the summary tables' field names against it. SaveInto and Publish
 * use that gathered list as it stands, so Validate has to run before them.
 */
#include "app/settings/CDrawingSetDlg.h"

#include "app/settings/CBomAllSettingDlg.h"
#include "app/settings/CBomTableSetDlg.h"
#include "app/settings/CCustomTabCtrl.h"
#include "app/settings/CTableSetDlg.h"
#include "app/shell/CommandTexts.h"
#include "app/shell/UserPrompts.h"
#include "core/config/ConfigFolder.h"
#include "core/config/MainUserPreference.h"
#include "core/extraction/CBOMConfig.h"
#include "core/model/CResourceString.h"
#include "core/model/TextUtilities.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

const QString kConfigFile = QStringLiteral("QuorelDelvanConfig.xml");

// The names a display-field item refers to: the text after its first "/" (none without one),
// split at commas into several names.
QStringList DisplayFieldNames(const QString& item)
{
    // Only the first slash counts: "x/a,b" gives a and b, and "x/a/b" gives "a/b". An item without
    // a slash gives a single empty name, which the reference check ignores.
    const qsizetype slash = item.indexOf(u'/');
    const QString name = slash < 0 ? QString() : item.mid(slash + 1);
    if (!name.contains(u','))
        return {name};
    QStringList names;
    for (const QString& part : name.split(u','))
        names << TrimBlanks(part);
    return names;
}

} // namespace

CDrawingSetDlg::CDrawingSetDlg(QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QString::number(IDD));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

CDrawingSetDlg::~CDrawingSetDlg()
{
    // The loaded pages point into m_cLoaded: they go first.
    delete m_pTabs;
}

void CDrawingSetDlg::Load()
{
    m_pTabs = new CCustomTabCtrl(this);
    layout()->addWidget(m_pTabs);
    if (AllSettingsDialog()) {
        if (!m_cLoaded.Load(EditedSet())) {
            // The page still gets initial tables to show, while Validate answers Skip for a page
            // that is not readable, so they do not replace the stored file.
            FileUnreadable(kConfigFile);
            m_cLoaded.Initial(1);
        }
    } else {
        // Outside the dialog the page edits a copy of the process-wide tables, which it replaces
        // only when it is saved.
        m_cLoaded = MainUserPreference::m_cQuorelDelvanConfig;
    }
    // Each page keeps the address of its element, so tables must not be added to or removed from
    // m_cLoaded while the pages live. TableCount is also the add tab's index, which puts each page
    // after the ones before it.
    for (CQuorelTableConfig& table : m_cLoaded.TableConfigs())
        m_pTabs->InsertTablePage(m_pTabs->TableCount(), new CTableSetDlg(&table, m_pTabs), table.Name);
    // With no tables this selects the add tab, but no table is added, as that takes a click.
    m_pTabs->setCurrentIndex(0);
    m_pTabs->tabBar()->installEventFilter(this);
}

bool CDrawingSetDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (m_pTabs && watched == m_pTabs->tabBar() && event->type() == QEvent::ContextMenu) {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        // A menu opened from the keyboard has no useful mouse position, so the centre of the
        // active tab stands in. Both points are in the tab bar's coordinates, as ShowTabMenu
        // expects.
        const QPoint pos = menu->reason() == QContextMenuEvent::Mouse
                               ? menu->pos()
                               : m_pTabs->tabBar()->tabRect(m_pTabs->currentIndex()).center();
        ShowTabMenu(pos);
        return true;
    }
    return SettingsPage::eventFilter(watched, event);
}

void CDrawingSetDlg::ShowTabMenu(const QPoint& tabBarPos)
{
    if (!m_pTabs)
        return;
    QTabBar* bar = m_pTabs->tabBar();
    const int index = bar->tabAt(tabBarPos);
    if (index < 0 || index == m_pTabs->AddTabIndex())
        return;
    // Built on first use and kept, so the actions are connected only once.
    if (!m_pTabMenu) {
        m_pTabMenu = new QMenu(QStringLiteral("配置选项卡控制"), this);
        m_pTabMenu->setObjectName(QString::number(IDR_TAB_MENU));
        const struct {
            int id;
            const char16_t* text;
            void (CDrawingSetDlg::*command)();
        } commands[] = {
            {ID_NEW_TABLE, u"新建(&N)", &CDrawingSetDlg::OnNewTable},
            {ID_COPY_TABLE, u"复制(&C)", &CDrawingSetDlg::OnCopyTable},
            {ID_DELETE_TABLE, u"删除(&D)", &CDrawingSetDlg::OnDeleteTable},
            {ID_RENAME_TABLE, u"重命名(&E)", &CDrawingSetDlg::OnRenameTable},
        };
        for (const auto& command : commands) {
            const CResourceString text(CommandTexts::kMenuTextBase + command.id, QString::fromUtf16(command.text));
            QAction* action = m_pTabMenu->addAction(text.Text());
            action->setObjectName(QString::number(command.id));
            connect(action, &QAction::triggered, this, command.command);
        }
    }
    // The commands work on the active page, so the tab under the pointer is made active before one
    // can be chosen. popup returns at once, and the command runs later through the action's
    // signal.
    m_pTabs->setCurrentIndex(index);
    m_pTabMenu->popup(bar->mapToGlobal(tabBarPos));
    m_pTabs->setFocus(Qt::PopupFocusReason);
}

void CDrawingSetDlg::OnNewTable()
{
    if (m_pTabs)
        m_pTabs->AddNewTable();
}

void CDrawingSetDlg::OnCopyTable()
{
    CTableSetDlg* source = m_pTabs ? m_pTabs->ActiveTablePage() : nullptr;
    if (!source)
        return;
    // The copy takes the table as the page shows it now.
    auto table = std::make_unique<CQuorelTableConfig>(*source->TableConfig());
    // Values shown on the page are laid over the stored copy. If the page cannot write them, the
    // copy is dropped and no tab appears.
    if (!source->WriteInto(*table))
        return;
    const int index = m_pTabs->currentIndex() + 1;
    const QString label = m_pTabs->tabText(m_pTabs->currentIndex());
    // The page takes over the new table, unlike loaded pages, which point into m_cLoaded.
    auto* page = new CTableSetDlg(std::move(table), m_pTabs);
    page->SetPageName(label);
    m_pTabs->InsertTablePage(index, page, label);
    m_pTabs->setCurrentIndex(index);
    // The copy starts with its source's label and is active now, so it is the copy that is
    // renumbered: a copy of 表2 becomes 表3, or 表4 if 表3 is taken.
    m_pTabs->EnsureUniqueTabName();
}

void CDrawingSetDlg::OnDeleteTable()
{
    if (!m_pTabs || !m_pTabs->ActiveTablePage())
        return;
    const CResourceString question(40028, QStringLiteral("确定要删除 “%s” 配置吗？注：此选项不可恢复！"));
    const QString name = m_pTabs->tabText(m_pTabs->currentIndex());
    // Cancel is the default button, so a stray Enter deletes nothing.
    if (ShowMessage(QString(question.Text()).replace(QStringLiteral("%s"), name), QMessageBox::Ok | QMessageBox::Cancel,
                    QMessageBox::Question, QMessageBox::Cancel, this)
        != QMessageBox::Ok)
        return;
    m_pTabs->RemoveActiveTable();
}

void CDrawingSetDlg::OnRenameTable()
{
    if (m_pTabs)
        m_pTabs->StartRename();
}

// Rebuilds m_cCollected from the pages and tells whether there is anything to check. With no
// tables left it answers Nothing, so an emptied strip does not lead to a save of an empty list.
CDrawingSetDlg::Collected CDrawingSetDlg::CollectTables()
{
    m_cCollected.TableConfigs().clear();
    if (!m_pTabs) {
        // Never shown: the check reads the set's stored tables; nothing is saved.
        if (!AllSettingsDialog())
            return Collected::Nothing;
        m_cCollected.Load(EditedSet());
        return Collected::Tables;
    }
    // An open label editor is committed first, because the tab texts are about to become the table
    // names.
    m_pTabs->CommitRename();
    for (int i = 0; i < m_pTabs->TableCount(); ++i) {
        CTableSetDlg* page = m_pTabs->TablePage(i);
        page->SetPageName(m_pTabs->tabText(i));
        // The first page that refuses is brought to the front and the walk stops. m_cCollected
        // then holds just the tables before it, and Validate answers Refuse.
        if (!page->OnOK()) {
            m_pTabs->setCurrentIndex(i);
            return Collected::Refused;
        }
        m_cCollected.TableConfigs().push_back(*page->TableConfig());
    }
    return m_cCollected.GetTableConfigsCount() > 0 ? Collected::Tables : Collected::Nothing;
}

// Looks up the fields used by each summary table's display items, sum expressions and
// classification among the fields of all extraction tables. `text` gets its opening words even
// when all names are found, so it is of use only when the result is false.
bool CDrawingSetDlg::CheckBomReferences(const CQuorelDelvanConfig& tables, const CBOMConfig& boms, QString& text)
{
    QStringList known;
    for (const CQuorelTableConfig& table : tables.TableConfigs())
        for (const CQuorelField& field : table.Fields)
            if (!IsSysField(field.Name))
                known << field.Name;

    text = QStringLiteral("汇总表配置中");
    bool passed = true;
    for (int i = 0; i < boms.GetBomDefineCount(); ++i) {
        const CBomDefine& bom = *boms.GetBomDefineAt(i);
        QStringList missing;
        const auto check = [&](const QString& name) {
            // With no known fields at all nothing is reported. System fields and names starting
            // with "-Sum" or "-Type" need no extraction field; the rest must match with letter
            // case.
            if (known.isEmpty() || name.isEmpty() || IsSysField(name) || name.startsWith(QStringLiteral("-Sum"))
                || name.startsWith(QStringLiteral("-Type")) || known.contains(name, Qt::CaseSensitive))
                return;
            // Keeps each name once, at the place of its last use: a, b, a is listed as b, a.
            missing.removeAll(name);
            missing << name;
        };
        QStringList items;
        ExtractFields(bom.TableFields, items);
        for (const QString& item : items)
            for (const QString& name : DisplayFieldNames(item))
                check(name);
        for (const CSumExpressionDefine& sum : bom.SumExpressionDefines) {
            QStringList names;
            ExtractFields(sum.SumExp, names);
            for (const QString& name : names)
                check(name);
        }
        QStringList classified;
        ExtractFields(bom.ClassifyField, classified);
        for (const QString& name : classified)
            check(name);

        if (missing.isEmpty())
            continue;
        passed = false;
        // A summary table T lacking a and b adds " T:a b " and one more blank, which sets it apart
        // from the next.
        text += u' ' + bom.Name + u':';
        for (const QString& name : missing)
            text += name + u' ';
        text += u' ';
    }
    return passed;
}

bool CDrawingSetDlg::CheckBomsOfSet(QString& text) const
{
    CBomAllSettingDlg* dialog = AllSettingsDialog();
    if (!dialog)
        return CheckBomReferences(m_cCollected, MainUserPreference::m_cBomConfig, text);
    // The summary page is saved with this one: what it holds is what the set will hold.
    if (const CBomTableSetDlg* summary = dialog->SummaryPage(); summary && summary->IsLoaded())
        return CheckBomReferences(m_cCollected, summary->WorkingCopy(), text);
    // The summary page was not opened, so its definitions are read from the set's stored file.
    CBOMConfig boms;
    boms.Load(EditedSet());
    return CheckBomReferences(m_cCollected, boms, text);
}

SettingsPage::Check CDrawingSetDlg::Validate()
{
    if (IsLoaded() && !IsReadable())
        return Check::Skip;
    switch (CollectTables()) {
    case Collected::Refused:
        return Check::Refuse;
    case Collected::Nothing:
        return Check::Skip;
    case Collected::Tables:
        break;
    }
    QString text;
    if (!CheckBomsOfSet(text)) {
        const CResourceString warning(40698, QStringLiteral("%s包含错误或不存在,点击确定保存"));
        // Unknown names only warn: OK goes on to the save, while Cancel skips this page without
        // refusing the others.
        if (ShowMessage(QString(warning.Text()).replace(QStringLiteral("%s"), text), QMessageBox::Ok | QMessageBox::Cancel,
                        QMessageBox::Warning, QMessageBox::Ok, this)
            != QMessageBox::Ok)
            return Check::Skip;
    }
    // A page never shown may still warn about the stored tables, but it has no edits and is not
    // saved.
    return IsLoaded() ? Check::Save : Check::Skip;
}

bool CDrawingSetDlg::SaveInto(const QString& set, QString* error)
{
    if (m_cCollected.Save(set))
        return true;
    if (error)
        *error = QDir::toNativeSeparators(GetConfigFilePath(set, kConfigFile));
    return false;
}

void CDrawingSetDlg::Publish()
{
    // Only the table list is replaced; the other members of the process-wide configuration stay as
    // they are.
    MainUserPreference::m_cQuorelDelvanConfig.TableConfigs() = m_cCollected.TableConfigs();
}
