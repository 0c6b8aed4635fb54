/*
 * Asks whether the selected drawings are to be removed and closes with IDYES or IDNO as the
 * dialog's result, while a separate tick box lets the caller learn whether to ask again.
 */
#include "app/views/CRemoveFileDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CRemoveFileDlg::CRemoveFileDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("BatchPrint"));
    auto* question = new QLabel(QStringLiteral("确实要移除选中的图纸吗？"), this);
    m_pNotAgain = new QCheckBox(QStringLiteral("不再提示"), this);
    m_pNotAgain->setObjectName(QStringLiteral("notAgain"));
    auto* yes = new QPushButton(QStringLiteral("是(&Y)"), this);
    yes->setObjectName(QStringLiteral("yes"));
    // The Enter key therefore answers yes.
    yes->setDefault(true);
    auto* no = new QPushButton(QStringLiteral("否(&N)"), this);
    no->setObjectName(QStringLiteral("no"));
    connect(yes, &QPushButton::clicked, this, [this] { done(IDYES); });
    connect(no, &QPushButton::clicked, this, [this] { done(IDNO); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pNotAgain);
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addLayout(buttons);
}

// Read it after the dialog has closed but before it is destroyed, as it owns the box. The tick
// counts whichever button was pressed.
bool CRemoveFileDlg::NotAgain() const
{
    return m_pNotAgain->isChecked();
}
