/*
 * Edits a list of table definitions kept twice: as objects in the working configuration and as
 * names in the list widget. Row i of the widget stands for definition i, and the handlers find the
 * definition by the current row, so each change must be made to both in the same position. Load()
 * fills the working configuration from a set or from the process-wide one, the handlers change it
 * in memory, and SaveInto() or Publish() hands it on.
 */
#include "app/settings/CBomTableSetDlg.h"

#include "app/settings/CRenameDlg.h"
#include "app/settings/CTableDefineDlg.h"
#include "app/shell/UserPrompts.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CResourceString.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString WithName(const CResourceString& text, const QString& name)
{
    return QString(text.Text()).replace(QStringLiteral("%s"), name);
}

} // namespace

CBomTableSetDlg::CBomTableSetDlg(QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QString::number(IDD));
    auto* group = new QGroupBox(QStringLiteral("汇总表管理"), this);
    m_pList = new QListWidget(group);
    m_pList->setObjectName(QString::number(IDC_TABLE_LIST));
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CBomTableSetDlg::OnEditTable);

    auto* buttons = new QVBoxLayout;
    const struct {
        int id;
        const char16_t* text;
        void (CBomTableSetDlg::*handler)();
    } commands[] = {
        {IDC_NEW, u"新建", &CBomTableSetDlg::OnNewTable},
        {IDC_MODIFY, u"修改", &CBomTableSetDlg::OnEditTable},
        {IDC_RENAME, u"重命名", &CBomTableSetDlg::OnRenameTable},
        {IDC_DELETE, u"删除", &CBomTableSetDlg::OnDeleteTable},
    };
    for (const auto& command : commands) {
        auto* button = new QPushButton(QString::fromUtf16(command.text), group);
        // Button() finds the buttons by this name, also inside the group box, as findChild()
        // searches nested children too.
        button->setObjectName(QString::number(command.id));
        connect(button, &QPushButton::clicked, this, command.handler);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);

    auto* inner = new QHBoxLayout(group);
    inner->addWidget(m_pList, 1);
    inner->addLayout(buttons);

    m_pDescription = new QLabel(QStringLiteral("汇总表配置用来定义用户常用的汇总表格（BOM），汇总表格根据目的不同，可以定义多种，例如："
                                               "零件分类汇总，材料汇总等"),
                                this);
    m_pDescription->setObjectName(QString::number(IDC_DESCRIPTION));
    m_pDescription->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addWidget(m_pDescription);
    // The list is still empty, so this disables modify, rename and delete until definitions are
    // loaded.
    UpdateButtons();
}

CBomTableSetDlg::~CBomTableSetDlg() = default;

QPushButton* CBomTableSetDlg::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

void CBomTableSetDlg::Load()
{
    if (AllSettingsDialog()) {
        m_strSetName = EditedSet();
        // A definition file that cannot be read is left out and never overwritten by a save.
        m_cWorking.Load(m_strSetName);
    } else {
        // A copy, so edits reach the process-wide definitions only through Publish().
        m_cWorking = MainUserPreference::m_cBomConfig;
    }
    FillList();
    QFont font = m_pDescription->font();
    font.setPixelSize(18);
    m_pDescription->setFont(font);
}

void CBomTableSetDlg::FillList()
{
    m_pList->clear();
    for (int i = 0; i < m_cWorking.GetBomDefineCount(); ++i)
        m_pList->addItem(m_cWorking.GetBomDefineAt(i)->Name);
    // Harmless for an empty list: SelectRow() then selects nothing and just updates the buttons.
    SelectRow(0);
}

void CBomTableSetDlg::SelectRow(int row)
{
    if (row >= 0 && row < m_pList->count())
        m_pList->setCurrentRow(row);
    // Runs even if the row was out of range, because callers also rely on it after the number of
    // entries has changed.
    UpdateButtons();
}

void CBomTableSetDlg::UpdateButtons()
{
    const bool any = m_pList->count() > 0;
    for (int id : {IDC_MODIFY, IDC_RENAME, IDC_DELETE})
        Button(id)->setEnabled(any);
}

QString CBomTableSetDlg::NameProblem(const QString& name, int row) const
{
    if (name.isEmpty())
        return CResourceString(40034, QStringLiteral("名称不能为空")).Text();
    // The name becomes the definition's file name in the set.
    if (!CBOMConfig::IsPlainFileName(name))
        return CResourceString(40905, QStringLiteral("“%1”不是有效的配置名称")).Text().arg(name);
    // The entry at row is left out, so a definition may keep its own name or change only its case:
    // "parts" at row 2 may become "Parts" unless another row has that name. With -1 the name is
    // compared with every row.
    for (int i = 0; i < m_pList->count(); ++i)
        if (i != row && m_pList->item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
            return WithName(CResourceString(40030, QStringLiteral("%s  已经存在")), name);
    return QString();
}

void CBomTableSetDlg::OnNewTable()
{
    // Load() replaces the working configuration, so a definition added earlier would be lost.
    if (!IsLoaded())
        return;
    // Owned here until the dialog is accepted; on Cancel the new definition is simply destroyed
    // and the list never sees it.
    auto definition = std::make_unique<CBomDefine>();
    CTableDefineDlg dialog(definition.get(), this, true, this);
    if (UserPrompts::Current().RunDialog(dialog) != QDialog::Accepted)
        return;
    // Copied before the move, which leaves the pointer empty.
    const QString name = definition->Name;
    m_cWorking.AddBomDefine(std::move(definition));
    m_pList->addItem(name);
    SelectRow(m_pList->count() - 1);
}

void CBomTableSetDlg::OnEditTable()
{
    const int row = m_pList->currentRow();
    // Without a current row, row is -1, and the handler relies on getting null for it.
    CBomDefine* definition = m_cWorking.GetBomDefineAt(row);
    if (!definition)
        return;
    CTableDefineDlg dialog(definition, this, false, this);
    if (UserPrompts::Current().RunDialog(dialog) != QDialog::Accepted)
        return;
    // The dialog works on the definition itself and may have changed its name, so the row's text
    // is taken from it again.
    m_pList->item(row)->setText(definition->Name);
    SelectRow(row);
}

void CBomTableSetDlg::OnRenameTable()
{
    const int row = m_pList->currentRow();
    CBomDefine* definition = m_cWorking.GetBomDefineAt(row);
    if (!definition)
        return;
    CRenameDlg prompt(CResourceString(40029, QStringLiteral("输入新的配置名")).Text(), definition->Name, QString(), this);
    // An unchanged name ends the rename without any check or message.
    if (UserPrompts::Current().RunDialog(prompt) != QDialog::Accepted || prompt.Name() == definition->Name)
        return;
    if (const QString problem = NameProblem(prompt.Name(), row); !problem.isEmpty()) {
        ShowMessage(problem, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::NoButton, this);
        return;
    }
    // The file of the old name leaves the set when the page is saved.
    definition->Name = prompt.Name();
    m_pList->item(row)->setText(definition->Name);
    SelectRow(row);
}

void CBomTableSetDlg::OnDeleteTable()
{
    const int row = m_pList->currentRow();
    if (row < 0 || row >= m_cWorking.GetBomDefineCount())
        return;
    const CResourceString question(40028, QStringLiteral("确定要删除 %s 配置吗？注：此选项不可恢复！"));
    if (ShowMessage(WithName(question, m_pList->item(row)->text()), QMessageBox::Ok | QMessageBox::Cancel,
                    QMessageBox::Question, QMessageBox::Cancel, this)
        != QMessageBox::Ok)
        return;
    // Only the working list changes; the set's file goes when the page is saved.
    m_cWorking.RemoveBomDefineAt(row);
    // takeItem() hands ownership of the item to the caller, so it has to be deleted here. It
    // follows the removal above at the same row, which keeps list and definitions aligned.
    delete m_pList->takeItem(row);
    // Selects the entry above the deleted one: after row 2 it is row 1. After row 0 it is the new
    // row 0, if one is left.
    SelectRow(row > 0 ? row - 1 : 0);
}

bool CBomTableSetDlg::SaveInto(const QString& set, QString* error)
{
    if (m_cWorking.Save(set))
        return true;
    // On failure the caller gets the folder that could not be written, not a full message; error
    // may be null.
    if (error)
        *error = QDir::toNativeSeparators(CBOMConfig::BomFolder(set));
    return false;
}

void CBomTableSetDlg::Publish()
{
    MainUserPreference::m_cBomConfig = m_cWorking;
}
