/*
 * Drives a dialog over a list of configuration sets. Handlers that work on one set look up the
 * selected entry, change the set on disk through ConfigSets, and touch the list only after that
 * succeeded. The current set is not stored in the dialog but read each time from the active
 * project or the process preference, so a handler that changes it has to write those and refresh
 * the label and buttons as well. OK compares the open projects with their sets and offers the
 * differing ones in a second dialog before the manager closes.
 */
#include "app/settings/CBomSettingDlg.h"

#include "app/settings/ApplyConfigDifferences.h"
#include "app/settings/CApplyConfigsDlg.h"
#include "app/settings/CBomAllSettingDlg.h"
#include "app/settings/CRenameDlg.h"
#include "app/settings/FileFilter.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/UserPrompts.h"
#include "core/config/ConfigFolder.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CResourceString.h"
#include "office/configsets/ConfigSets.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

// Replaces each "%s" in the text, not just the first, so it suits messages with a single value.
// The text is copied first because replace() changes the string it is called on.
QString WithPercentS(const CResourceString& text, const QString& value)
{
    return QString(text.Text()).replace(QStringLiteral("%s"), value);
}

// The name a project is offered under when changed sets are applied: its title; when another open
// project has the same title (two "plant.bom" of different folders), its file's full path, so that
// the choice of one never applies the set to the other.
QString OfferedName(const CQuorelDelvanDoc& doc, const std::vector<CQuorelDelvanDoc*>& documents)
{
    const QString title = doc.GetTitle();
    // The count includes the project itself, so 1 means the title is unique and 2 or more means it
    // is shared. Null entries in the list are skipped. A project without a path keeps its title
    // even when the title is shared.
    const auto sameTitle = std::count_if(documents.begin(), documents.end(), [&title](const CQuorelDelvanDoc* other) {
        return other && other->GetTitle() == title;
    });
    if (sameTitle < 2 || doc.GetPathName().isEmpty())
        return title;
    return QDir::toNativeSeparators(doc.GetPathName());
}

// A text with two "%s", filled in order.
QString WithTwoPercentS(const CResourceString& text, const QString& first, const QString& second)
{
    QString result = text.Text();
    const qsizetype at = result.indexOf(QStringLiteral("%s"));
    if (at < 0)
        return result;
    result.replace(at, 2, first);
    // The search resumes behind the inserted value, so a "%s" inside that value is not taken for
    // the second placeholder. With "A %s B %s" and first = "x%s", at is 2, the text becomes "A x%s
    // B %s", and the search from 5 finds the real one at 8.
    const qsizetype next = result.indexOf(QStringLiteral("%s"), at + first.size());
    if (next >= 0)
        result.replace(next, 2, second);
    return result;
}

// Set names are compared without regard to case throughout the manager: "Plant" and "plant" are
// one set. Use this rather than == whenever the question is whether two names mean the same set.
bool SameSet(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Creates the controls, connects them and fills the list last. OnInitDialog has to stay at the
// end, because selecting the current set switches buttons that Button() must already be able to
// find.
CBomSettingDlg::CBomSettingDlg(OpenProjects projects, QWidget* parent) : QDialog(parent), m_cProjects(std::move(projects))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("信息提取及汇总表配置管理器"));
    m_pCurrent = new QLabel(this);
    m_pCurrent->setObjectName(QString::number(IDC_CURRENT));
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QString::number(IDC_CONFIG_LIST));
    // Several entries can be selected at once, but the handlers for a single set go through
    // SingleSelection(), which gives null for such a selection.
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setMinimumSize(240, 220);

    const struct {
        int id;
        const char16_t* text;
        void (CBomSettingDlg::*handler)();
    } buttons[] = {
        {IDC_SET_CURRENT, u"置为当前", &CBomSettingDlg::OnSetCurrentConfig},
        {IDC_NEW, u"新建...", &CBomSettingDlg::OnNewConfig},
        {IDC_MODIFY, u"修改...", &CBomSettingDlg::OnModifyConfig},
        {IDC_RENAME, u"重命名", &CBomSettingDlg::OnRenameConfig},
        {IDC_DELETE, u"删除", &CBomSettingDlg::OnDeleteConfig},
        {IDC_EXPORT, u"导出配置...", &CBomSettingDlg::OnExportConfig},
        {IDC_EXPORT_ALL, u"导出所有...", &CBomSettingDlg::OnExportAllConfigs},
        {IDC_IMPORT, u"导入配置...", &CBomSettingDlg::OnImportConfig},
    };
    auto* side = new QVBoxLayout;
    for (const auto& entry : buttons) {
        auto* button = new QPushButton(QString::fromUtf16(entry.text), this);
        // The id as object name is the only link between a button and its id: Button() searches by
        // this text, and its callers use the result without a null check.
        button->setObjectName(QString::number(entry.id));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of these instead of OK.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, entry.handler);
        side->addWidget(button);
        if (entry.id == IDC_DELETE)
            side->addSpacing(12);
    }
    side->addStretch();
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(box, &QDialogButtonBox::accepted, this, &CBomSettingDlg::OnOKClicked);
    connect(box, &QDialogButtonBox::rejected, this, &CBomSettingDlg::reject);

    auto* body = new QHBoxLayout;
    body->addWidget(m_pList, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pCurrent);
    layout->addLayout(body, 1);
    layout->addWidget(box);

    connect(m_pList, &QListWidget::itemSelectionChanged, this, &CBomSettingDlg::OnSelChangeConfigList);
    // A double click also reaches the handler for the current set, whose button is disabled; its
    // configurations are then loaded again, without marking the project as modified.
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CBomSettingDlg::OnSetCurrentConfig);
    OnInitDialog();
}

QPushButton* CBomSettingDlg::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

QStringList CBomSettingDlg::Entries() const
{
    QStringList names;
    for (int row = 0; row < m_pList->count(); ++row)
        names << m_pList->item(row)->text();
    return names;
}

QString CBomSettingDlg::CurrentSetName() const
{
    // The project's own set wins over the preference, so with a project open the manager can show
    // another set than the preference names.
    if (const CInfoDelvanProject* project = m_cProjects.ActiveProject())
        return project->m_strIndustryName;
    return MainUserPreference::m_strCurrentIndustry;
}

void CBomSettingDlg::ShowCurrent(const QString& name)
{
    m_pCurrent->setText(CResourceString(40027, QStringLiteral("当前配置：\t")).Text() + name);
}

void CBomSettingDlg::OnInitDialog()
{
    const QString current = CurrentSetName();
    ShowCurrent(current);
    // The current set is listed even without a folder; a folder that only spells it otherwise is
    // the same set and is not listed twice.
    QStringList names{current};
    // Starting from the current name keeps its spelling: with "plant" current and a folder
    // "Plant", only "plant" is listed. If no set is current, the list holds an empty name, which
    // OnOKClicked skips.
    for (const QString& set : ListConfigSets())
        if (std::none_of(names.begin(), names.end(), [&](const QString& name) { return SameSet(name, set); }))
            names << set;
    // InsertSorted() compares in the same case-insensitive way; the two have to agree for imported
    // sets to land in the right place.
    names.sort(Qt::CaseInsensitive);
    m_pList->addItems(names);
    SelectCurrent();
}

QListWidgetItem* CBomSettingDlg::SingleSelection() const
{
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    // No selection and a multiple selection both give null, so callers need just one check.
    return selected.size() == 1 ? selected.front() : nullptr;
}

QListWidgetItem* CBomSettingDlg::FindEntry(const QString& name) const
{
    for (int row = 0; row < m_pList->count(); ++row)
        if (SameSet(m_pList->item(row)->text(), name))
            return m_pList->item(row);
    return nullptr;
}

void CBomSettingDlg::InsertSorted(const QString& name)
{
    // Stops before the first entry that is not smaller. Into "A", "C" the name "b" goes at row 1;
    // a name greater than all the others goes to the end.
    int row = 0;
    while (row < m_pList->count() && m_pList->item(row)->text().compare(name, Qt::CaseInsensitive) < 0)
        ++row;
    m_pList->insertItem(row, name);
}

void CBomSettingDlg::SelectOnly(QListWidgetItem* item)
{
    m_pList->clearSelection();
    if (item) {
        item->setSelected(true);
        // The Current flag moves only the keyboard focus and leaves the selection just made
        // untouched.
        m_pList->setCurrentItem(item, QItemSelectionModel::Current);
        m_pList->scrollToItem(item);
    }
    // Called directly because no selection signal comes when nothing was selected before and item
    // is null; the buttons still have to be brought up to date.
    OnSelChangeConfigList();
}

void CBomSettingDlg::SelectCurrent()
{
    // FindEntry() may find nothing; then no entry is selected and the buttons that need a
    // selection are disabled.
    SelectOnly(FindEntry(CurrentSetName()));
    Button(IDC_SET_CURRENT)->setEnabled(false);
    Button(IDC_DELETE)->setEnabled(false);
}

void CBomSettingDlg::OnSelChangeConfigList()
{
    // Sets the four buttons that depend on the selection. New, import and the two export buttons
    // are not touched here and stay enabled.
    const QListWidgetItem* item = SingleSelection();
    const bool single = item != nullptr;
    // The current set can never be deleted.
    const bool other = single && !SameSet(item->text(), CurrentSetName());
    Button(IDC_MODIFY)->setEnabled(single);
    Button(IDC_RENAME)->setEnabled(single);
    Button(IDC_SET_CURRENT)->setEnabled(other);
    Button(IDC_DELETE)->setEnabled(other);
}

void CBomSettingDlg::OnSetCurrentConfig()
{
    const QListWidgetItem* item = SingleSelection();
    if (!item)
        return;
    const QString name = item->text();
    // The workers read the configurations that are about to be replaced.
    if (!CancelExtractionAndWaitForIdle())
        return;
    // The preference is written even when a project is open, so that it names the same set as the
    // project. This comes after the wait above: if the extraction does not stop, nothing has been
    // changed yet.
    MainUserPreference::m_strCurrentIndustry = name;
    if (CInfoDelvanProject* project = m_cProjects.ActiveProject()) {
        // Compared before the reload, which is handed the new name. The comparison is exact, so a
        // change of case alone also marks the project as modified.
        const bool renamed = project->m_strIndustryName != name;
        ReloadProjectConfigs(*project, name);
        if (renamed)
            m_cProjects.active->SetModifiedFlag(true);
    } else {
        ReloadProcessConfigs(name);
    }
    ShowCurrent(name);
    // The selection has not changed, so no signal updates the buttons. The selected set is now the
    // current one and may be neither set again nor deleted.
    Button(IDC_SET_CURRENT)->setEnabled(false);
    Button(IDC_DELETE)->setEnabled(false);
}

void CBomSettingDlg::OnNewConfig()
{
    // Counts attempts, not created sets: a cancelled prompt uses up its number, so the proposals
    // run 配置1, 配置2 and so on for as long as this dialog lives. Whether the proposed name is free
    // is checked only after the prompt.
    ++m_nNewNameCounter;
    const QString proposal =
        QString(CResourceString(40031, QStringLiteral("配置%d")).Text()).replace(QStringLiteral("%d"), QString::number(m_nNewNameCounter));
    CRenameDlg prompt(CResourceString(40029, QStringLiteral("输入新的配置名")).Text(), proposal,
                      CResourceString(40032, QStringLiteral("新建配置")).Text(), this);
    if (UserPrompts::Current().RunDialog(prompt) != QDialog::Accepted)
        return;
    const QString name = prompt.Name();
    if (const QString problem = ConfigSets::NameProblem(name, Entries()); !problem.isEmpty()) {
        Warn(problem);
        return;
    }
    // The set is created on disk before it is listed, so a failure leaves the list as it was.
    if (const ConfigSets::Outcome made = ConfigSets::Create(name); !made.done) {
        Warn(made.error);
        return;
    }
    m_pList->addItem(name);
    // A new set stays at the end of the list instead of being sorted in. It is selected and its
    // settings open at once; cancelling those does not remove the set.
    SelectOnly(m_pList->item(m_pList->count() - 1));
    RunAllSettings(name);
}

void CBomSettingDlg::OnModifyConfig()
{
    if (const QListWidgetItem* item = SingleSelection())
        RunAllSettings(item->text());
}

void CBomSettingDlg::RunAllSettings(const QString& set)
{
    CBomAllSettingDlg settings(set, this);
    // The result is ignored because the manager has nothing to undo or refresh here. Differences
    // between an edited set and the open projects are looked for when OK is pressed.
    UserPrompts::Current().RunDialog(settings);
}

void CBomSettingDlg::OnRenameConfig()
{
    QListWidgetItem* item = SingleSelection();
    if (!item)
        return;
    const QString old = item->text();
    CRenameDlg prompt(CResourceString(40029, QStringLiteral("输入新的配置名")).Text(), old, QString(), this);
    if (UserPrompts::Current().RunDialog(prompt) != QDialog::Accepted)
        return;
    const QString name = prompt.Name();
    // An exact comparison, so that changing only the case, "plant" to "Plant", still counts as a
    // rename. The old name is passed to the check below because the list still contains it.
    if (name == old)
        return;
    if (const QString problem = ConfigSets::NameProblem(name, Entries(), old); !problem.isEmpty()) {
        Warn(problem);
        return;
    }
    if (const ConfigSets::Outcome moved = ConfigSets::Rename(old, name); !moved.done) {
        Warn(moved.error);
        return;
    }
    // Has to run before the entry gets its new text: FindEntry() matches by text and would no
    // longer find the entry under the old current name. Only the names change here; the
    // configurations are not reloaded.
    if (FindEntry(CurrentSetName()) == item) {
        ShowCurrent(name);
        MainUserPreference::m_strCurrentIndustry = name;
        if (CInfoDelvanProject* project = m_cProjects.ActiveProject()) {
            project->m_strIndustryName = name;
            m_cProjects.active->SetModifiedFlag(true);
        }
    }
    item->setText(name);
    SelectOnly(item);
}

void CBomSettingDlg::OnDeleteConfig()
{
    QListWidgetItem* item = SingleSelection();
    // Repeats the rule behind the disabled button, since this public method can also be called
    // without the button.
    if (!item || SameSet(item->text(), CurrentSetName()))
        return;
    const QString name = item->text();
    const CResourceString question(40028, QStringLiteral("确定要删除 “%s” 配置吗？注：此选项不可恢复！"));
    // Cancel is the default button, so pressing Enter without thought does not delete the set.
    if (ShowMessage(WithPercentS(question, name), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question,
                    QMessageBox::Cancel, this)
        != QMessageBox::Ok)
        return;
    // The folder goes first; if that fails, the entry stays listed. The name was copied above
    // because the entry is destroyed below.
    if (const ConfigSets::Outcome removed = ConfigSets::Remove(name); !removed.done) {
        Warn(removed.error);
        return;
    }
    // Deleting a QListWidgetItem also takes it out of its list.
    delete item;
    SelectCurrent();
}

void CBomSettingDlg::OnImportConfig()
{
    const QString archive = UserPrompts::Current().OpenFileName(this, QString(), QString(),
                                                                QtFileFilter(QStringLiteral("VantorBOM配置文件 (*.cfg)|*.cfg||")));
    if (archive.isEmpty())
        return;
    const ConfigSets::Imported imported = ConfigSets::Import(archive);
    if (!imported.done) {
        // Both values go into one arg() call, which fills them in a single pass; a "%2" within the
        // path is therefore not mistaken for the second placeholder.
        Warn(CResourceString(40904, QStringLiteral("无法导入配置文件“%1”：%2")).Text().arg(QDir::toNativeSeparators(archive), imported.error));
        return;
    }
    const CResourceString done(40694, QStringLiteral("成功导入配置文件：“%s”到Vantor配置目录"));
    Tell(WithPercentS(done, imported.sets.join(QStringLiteral("、"))));
    // An archive can bring several sets. One whose name is already listed, in whatever case, gets
    // no second entry.
    for (const QString& set : imported.sets)
        if (!FindEntry(set))
            InsertSorted(set);
}

QString CBomSettingDlg::AskExportFolder()
{
    const QString folder =
        UserPrompts::Current().ExistingDirectory(this, CResourceString(40693, QStringLiteral("选择配置文件的导出路径")).Text(), QString());
    if (folder.isEmpty())
        return QString();
    // The separator is added only if needed: "D:/out" becomes "D:/out/", while "D:/" stays as it
    // is. Empty remains reserved for Cancel.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

void CBomSettingDlg::OnExportConfig()
{
    const QString folder = AskExportFolder();
    const QListWidgetItem* item = SingleSelection();
    if (folder.isEmpty() || !item)
        return;
    const ConfigSets::Exported exported = ConfigSets::Export(item->text(), folder);
    if (!exported.done) {
        Warn(CResourceString(40911, QStringLiteral("无法导出配置“%1”：%2")).Text().arg(item->text(), exported.error));
        return;
    }
    const CResourceString done(40695, QStringLiteral("成功导出配置文件：“%s”到路径“%s”下"));
    Tell(WithTwoPercentS(done, exported.name, QDir::toNativeSeparators(folder)));
}

void CBomSettingDlg::OnExportAllConfigs()
{
    const QString folder = AskExportFolder();
    if (folder.isEmpty())
        return;
    // The first failure ends the export with a warning and without the closing message; sets
    // exported before it stay in the folder.
    for (const QString& set : Entries()) {
        // A set without a folder (a current set never saved) has no files to export.
        if (FindConfigSet(set).isEmpty())
            continue;
        const ConfigSets::Exported exported = ConfigSets::Export(set, folder);
        if (!exported.done) {
            Warn(CResourceString(40911, QStringLiteral("无法导出配置“%1”：%2")).Text().arg(set, exported.error));
            return;
        }
    }
    Tell(WithPercentS(CResourceString(40711, QStringLiteral("成功导出全部配置文件到路径“%s”下")), QDir::toNativeSeparators(folder)));
}

void CBomSettingDlg::OnOKClicked()
{
    // Every open project whose set changed, by the name it is offered under; the first set found
    // for a name stays.
    const std::vector<CQuorelDelvanDoc*>& documents = m_cProjects.documents;
    // Maps the offered project name to its set. A project is entered if it uses a listed set and
    // GetConfigDifferences() reports something other than 0.
    std::map<QString, QString> changed;
    for (const QString& set : Entries()) {
        if (set.isEmpty())
            continue;
        for (CQuorelDelvanDoc* doc : documents)
            if (doc && SameSet(doc->GetProject().m_strIndustryName, set) && GetConfigDifferences(set, doc) != 0)
                changed.emplace(OfferedName(*doc, documents), set);
    }
    if (!changed.empty()) {
        // The map is moved into the dialog and must not be read afterwards; Projects() gives back
        // the entries to apply. Without an active project the preselected name is empty.
        CApplyConfigsDlg apply(std::move(changed),
                               m_cProjects.active ? OfferedName(*m_cProjects.active, documents) : QString(), this);
        if (UserPrompts::Current().RunDialog(apply) == QDialog::Accepted) {
            const std::map<QString, QString>& kept = apply.Projects();
            // Projects are found again by recomputing their offered names, so OfferedName() must
            // give the same result here as when the map was filled. Only the map's keys count: the
            // set is taken from the project itself.
            for (CQuorelDelvanDoc* doc : documents) {
                if (!doc || !kept.count(OfferedName(*doc, documents)))
                    continue;
                const QString set = doc->GetProject().m_strIndustryName;
                ApplyConfigDifferences(doc, set, GetConfigDifferences(set, doc));
            }
        }
    }
    // Reached whether or not the apply dialog was accepted; declining it skips the apply step but
    // still closes the manager.
    accept();
}

void CBomSettingDlg::Warn(const QString& text)
{
    ShowMessage(text, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::NoButton, this);
}

void CBomSettingDlg::Tell(const QString& text)
{
    ShowMessage(text, QMessageBox::Ok, QMessageBox::Information, QMessageBox::NoButton, this);
}
