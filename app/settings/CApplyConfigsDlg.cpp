/*
 * Lists the given projects in a table with a check box per row and, on OK, strips the unchecked
 * ones from its own map, which the caller then reads. The map supplies both the rows and, through
 * its title keys, the way back from a row to its entry. The check marks alone decide; which rows
 * are selected has no effect.
 */
#include "app/settings/CApplyConfigsDlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The map is moved into the member, so everything below has to use m_cProjects; the parameter no
// longer holds the projects.
CApplyConfigsDlg::CApplyConfigsDlg(std::map<QString, QString> projects, const QString& activeTitle, QWidget* parent)
    : QDialog(parent), m_cProjects(std::move(projects))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("配置应用"));
    auto* hint = new QGroupBox(QStringLiteral("提示"), this);
    auto* hintLayout = new QVBoxLayout(hint);
    hintLayout->addWidget(new QLabel(QStringLiteral("配置已被改变，请选择需要应用改变的项目"), hint));

    m_pList = new QTableWidget(static_cast<int>(m_cProjects.size()), 2, this);
    m_pList->setObjectName(QString::number(IDC_PROJECTS));
    m_pList->setHorizontalHeaderLabels({QStringLiteral("项目"), QStringLiteral("配置")});
    m_pList->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pList->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_pList->verticalHeader()->hide();
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setShowGrid(true);
    m_pList->setMinimumSize(360, 160);
    // Rows follow the map's order, by title. Both cells of a row are always created, which is why
    // later code can use item() without testing for null.
    int row = 0;
    for (const auto& [title, set] : m_cProjects) {
        auto* titleItem = new QTableWidgetItem(title);
        // Only the title cell can be checked by the user; the set cell gets no such flag and no
        // check state.
        titleItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        titleItem->setCheckState(Qt::Unchecked);
        titleItem->setTextAlignment(Qt::AlignCenter);
        auto* setItem = new QTableWidgetItem(set);
        setItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem->setTextAlignment(Qt::AlignCenter);
        m_pList->setItem(row, 0, titleItem);
        m_pList->setItem(row, 1, setItem);
        // Titles are unique keys, so at most one row matches. If the active title is not in the
        // map, the row stays -1 and nothing starts out checked or red.
        if (m_nRedRow < 0 && title == activeTitle)
            m_nRedRow = row;
        ++row;
    }
    if (m_nRedRow >= 0) {
        m_pList->item(m_nRedRow, 0)->setCheckState(Qt::Checked);
        for (int column = 0; column < 2; ++column)
            m_pList->item(m_nRedRow, column)->setForeground(QColor(255, 0, 0));
    }

    auto* selectAll = new QPushButton(QStringLiteral("全选"), this);
    selectAll->setObjectName(QString::number(IDC_SELECT_ALL));
    // Push buttons in a QDialog are auto-default, so without this the button could take the Enter
    // key from OK.
    selectAll->setAutoDefault(false);
    auto* clearAll = new QPushButton(QStringLiteral("取消全选"), this);
    clearAll->setObjectName(QString::number(IDC_CLEAR_ALL));
    clearAll->setAutoDefault(false);
    connect(selectAll, &QPushButton::clicked, this, &CApplyConfigsDlg::OnSelectAll);
    connect(clearAll, &QPushButton::clicked, this, &CApplyConfigsDlg::OnClearAll);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CApplyConfigsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CApplyConfigsDlg::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(selectAll);
    bottom->addWidget(clearAll);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_pList, 1);
    layout->addLayout(bottom);
}

// Goes over the table and leaves the map alone, so checks can be changed back and forth until OK.
void CApplyConfigsDlg::SetAllChecked(bool checked)
{
    for (int row = 0; row < m_pList->rowCount(); ++row)
        m_pList->item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CApplyConfigsDlg::OnSelectAll()
{
    SetAllChecked(true);
}

void CApplyConfigsDlg::OnClearAll()
{
    SetAllChecked(false);
}

void CApplyConfigsDlg::accept()
{
    // The loop runs over the table, not the map, so erasing cannot disturb it. With rows A, B and
    // C and only B checked, A and C are erased by title and B remains. With nothing checked the
    // map ends up empty.
    for (int row = 0; row < m_pList->rowCount(); ++row)
        if (m_pList->item(row, 0)->checkState() != Qt::Checked)
            m_cProjects.erase(m_pList->item(row, 0)->text());
    QDialog::accept();
}
