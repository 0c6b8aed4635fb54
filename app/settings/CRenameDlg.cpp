/*
 * Asks the user for one line of text and hands it back through Name(). The constructor takes the
 * given name as the first result, so after Cancel Name() still returns it; a confirmed dialog
 * replaces it in accept().
 */
#include "app/settings/CRenameDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CRenameDlg::CRenameDlg(const QString& prompt, const QString& name, const QString& caption, QWidget* parent)
    : QDialog(parent), m_strName(name)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("重命名") : caption);
    m_pPrompt = new QLabel(prompt, this);
    m_pPrompt->setObjectName(QString::number(IDC_PROMPT));
    m_pNameEdit = new QLineEdit(name, this);
    m_pNameEdit->setObjectName(QString::number(IDC_NAME));
    m_pNameEdit->setMinimumWidth(260);
    m_pNameEdit->selectAll();
    m_pNameEdit->setFocus();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CRenameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRenameDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPrompt);
    layout->addWidget(m_pNameEdit);
    layout->addWidget(buttons);
}

// Takes the text as typed, with no trimming and no check for an empty name, so a caller that needs
// a usable name must test it.
void CRenameDlg::accept()
{
    m_strName = m_pNameEdit->text();
    QDialog::accept();
}
