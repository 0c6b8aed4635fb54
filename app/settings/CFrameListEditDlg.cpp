#include "app/settings/CFrameListEditDlg.h"

#include "app/shell/UserPrompts.h"
#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/ConfigValues.h"
#include "core/model/CResourceString.h"

#include <QHeaderView>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

CFrameListEditDlg::CFrameListEditDlg(QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QString::number(IDD));
    m_pTable = new QTableWidget(0, 4, this);
    m_pTable->setObjectName(QString::number(IDC_FORMS));
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pTable->setHorizontalHeaderLabels({CResourceString(40010, QStringLiteral("名称")).Text(),
                                         CResourceString(40011, QStringLiteral("单位")).Text(),
                                         CResourceString(40012, QStringLiteral("长度")).Text(),
                                         CResourceString(40013, QStringLiteral("宽度")).Text()});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTable);
}

void CFrameListEditDlg::LoadForms()
{
    m_pTable->setRowCount(0);
    if (!m_pForms)
        return;
    const CResourceString millimetres(40009, QStringLiteral("毫米"));
    const CResourceString inches(40008, QStringLiteral("英寸"));
    for (const CPredefineDrawingForm& form : m_pForms->Forms()) {
        const int row = m_pTable->rowCount();
        m_pTable->insertRow(row);
        const QString cells[] = {form.Name, form.Unit == PAPER_INCH ? inches.Text() : millimetres.Text(),
                                 config::TrimmedFixed(form.Length, 6), config::TrimmedFixed(form.Width, 6)};
        for (int column = 0; column < 4; ++column)
            m_pTable->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

SettingsPage::Check CFrameListEditDlg::Validate()
{
    if (!IsLoaded() || !m_pForms)
        return Check::Skip;
    QSet<QString> names;
    for (const CPredefineDrawingForm& form : m_pForms->Forms()) {
        if (names.contains(form.Name)) {
            const CResourceString text(40014, QStringLiteral("%s为已存在的幅面.请重新输入不同的名称."));
            ShowMessage(QString(text.Text()).replace(QStringLiteral("%s"), form.Name), QMessageBox::Ok,
                        QMessageBox::Warning, QMessageBox::NoButton, this);
            return Check::Refuse;
        }
        names.insert(form.Name);
    }
    return Check::Save;
}
