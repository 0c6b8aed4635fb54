/*
 * Shows the non-empty support folders as rows of a list and works on that list alone until accept
 * copies it back, so cancelling needs no undo. The constructor fills the rows and selects the
 * first, which brings OnSelectionChanged to set the buttons. The button handlers read the
 * selection afresh each time, and the order of the rows is the order stored.
 */
#include "app/settings/CDWGSearchPathDlg.h"

#include "app/shell/DesktopOpener.h"
#include "app/shell/UserPrompts.h"
#include "dwg/CDwgSettingConfig.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The five folder members in their order.
QString CDwgSettingConfig::* const kFolders[] = {
    &CDwgSettingConfig::SupportFilePath1, &CDwgSettingConfig::SupportFilePath2, &CDwgSettingConfig::SupportFilePath3,
    &CDwgSettingConfig::SupportFilePath4, &CDwgSettingConfig::SupportFilePath5,
};

QPushButton* Button(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    // Push buttons in a QDialog are auto-default otherwise, and Enter could then trigger one of
    // these instead of OK.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CDWGSearchPathDlg::CDWGSearchPathDlg(CDwgSettingConfig* settings, QWidget* parent) : QDialog(parent), m_pSettings(settings)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("文件搜索路径"));
    m_pFolders = new QListWidget(this);
    m_pFolders->setObjectName(QString::number(IDC_FOLDERS));
    m_pFolders->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pFolders->setMinimumWidth(360);
    m_pBrowse = Button(QStringLiteral("浏览...(&B)"), IDC_BROWSE, this);
    m_pAdd = Button(QStringLiteral("添加...(&A)"), IDC_ADD, this);
    m_pDelete = Button(QStringLiteral("删除(&D)"), IDC_DELETE, this);
    m_pUp = Button(QStringLiteral("上移(&U)"), IDC_UP, this);
    m_pDown = Button(QStringLiteral("下移(&M)"), IDC_DOWN, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto* side = new QVBoxLayout;
    for (QPushButton* button : {m_pBrowse, m_pAdd, m_pDelete, m_pUp, m_pDown})
        side->addWidget(button);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(m_pFolders, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CDWGSearchPathDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDWGSearchPathDlg::reject);
    connect(m_pFolders, &QListWidget::itemSelectionChanged, this, &CDWGSearchPathDlg::OnSelectionChanged);
    connect(m_pBrowse, &QPushButton::clicked, this, &CDWGSearchPathDlg::OnBrowse);
    connect(m_pAdd, &QPushButton::clicked, this, &CDWGSearchPathDlg::OnAdd);
    connect(m_pDelete, &QPushButton::clicked, this, &CDWGSearchPathDlg::OnDelete);
    connect(m_pUp, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(m_pDown, &QPushButton::clicked, this, [this] { Move(1); });

    // OnInitDialog
    for (QPushButton* button : {m_pBrowse, m_pDelete, m_pUp, m_pDown})
        button->setEnabled(false);
    // Empty members are skipped, which closes gaps: if only the first and third are set they show
    // as rows 0 and 1, and OK stores them as the first and second.
    if (m_pSettings)
        for (QString CDwgSettingConfig::*folder : kFolders)
            if (!(m_pSettings->*folder).isEmpty())
                m_pFolders->addItem(m_pSettings->*folder);
    // Selecting the row fires the signal connected above, which enables the buttons that apply.
    // With an empty list nothing fires and the four stay disabled.
    if (m_pFolders->count() > 0)
        m_pFolders->item(0)->setSelected(true);
}

void CDWGSearchPathDlg::OnSelectionChanged()
{
    const QList<QListWidgetItem*> selected = m_pFolders->selectedItems();
    if (selected.isEmpty())
        return;
    // Up and Down depend on the row only when a single one is selected: of three folders, row 0
    // allows Down alone and row 1 allows both. Move checks for a single selection itself.
    if (selected.size() == 1) {
        const int row = m_pFolders->row(selected.front());
        m_pUp->setEnabled(row > 0);
        m_pDown->setEnabled(row < m_pFolders->count() - 1);
    }
    m_pBrowse->setEnabled(true);
    m_pDelete->setEnabled(true);
}

void CDWGSearchPathDlg::OnBrowse()
{
    // Only the first selected folder in list order is opened, even when several are selected.
    for (int row = 0; row < m_pFolders->count(); ++row) {
        if (m_pFolders->item(row)->isSelected()) {
            DesktopOpener::Open(m_pFolders->item(row)->text());
            return;
        }
    }
}

void CDWGSearchPathDlg::OnAdd()
{
    const QString folder = UserPrompts::Current().ExistingDirectory(this, QStringLiteral("文件搜索路径"), QString());
    // A cancelled prompt gives an empty text. Duplicates are matched on the whole text with letter
    // case, so the same folder spelled in another case counts as new.
    if (folder.isEmpty() || !m_pFolders->findItems(folder, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
        return;
    m_pFolders->addItem(folder);
}

void CDWGSearchPathDlg::OnDelete()
{
    // Deleting a QListWidgetItem also takes its row out of the list; selectedItems returns a
    // separate list, so the loop is not disturbed.
    qDeleteAll(m_pFolders->selectedItems());
    OnSelectionChanged();
}

void CDWGSearchPathDlg::Move(int step)
{
    const QList<QListWidgetItem*> selected = m_pFolders->selectedItems();
    if (selected.size() != 1)
        return;
    const int row = m_pFolders->row(selected.front());
    const int target = row + step;
    if (target < 0 || target >= m_pFolders->count())
        return;
    QListWidgetItem* item = m_pFolders->takeItem(row);
    // The target needs no correction for the row just taken out: moving row 1 of 3 down takes it
    // out, leaves 2 rows, and inserting at 2 puts it last.
    m_pFolders->insertItem(target, item);
    // Taking the item out may have moved the selection to a neighbour, so it is cleared to leave
    // the moved row as the only one selected.
    m_pFolders->clearSelection();
    item->setSelected(true);
    m_pFolders->setCurrentItem(item);
    OnSelectionChanged();
}

void CDWGSearchPathDlg::accept()
{
    if (m_pSettings) {
        // All five are cleared first so that a shortened list leaves no old folder behind.
        for (QString CDwgSettingConfig::*folder : kFolders)
            (m_pSettings->*folder).clear();
        // Rows past the fifth are dropped: with 7 rows, rows 5 and 6 are not stored.
        for (int row = 0; row < m_pFolders->count() && row < 5; ++row)
            m_pSettings->*kFolders[row] = m_pFolders->item(row)->text();
    }
    QDialog::accept();
}
