/*
 * Lets the user type a scale's name and its two values, and keeps the dialog open until all checks
 * pass. SetScale fills both the members and the edits; accept() reads the edits through ReadValue,
 * checks them, and copies them into the members only as its last step. After Cancel the getters
 * therefore still return what SetScale put in. The mode decides which of two name edits is shown
 * and read, and whether the list's current line is left out of the duplicate check.
 */
#include "app/settings/CScaleEditDlg.h"

#include "app/shell/UserPrompts.h"
#include "core/model/CResourceString.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Fifteen significant digits hide binary rounding noise: 0.1 shows as 0.1 and a third as
// 0.333333333333333. The text has a decimal point in every system locale, which matches the C
// locale that ReadValue parses with.
QString ValueText(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

CScaleEditDlg::CScaleEditDlg(Mode mode, const QListWidget* lines, QWidget* parent)
    : QDialog(parent), m_nMode(mode), m_pLines(lines)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("添加比例"));

    auto* nameGroup = new QGroupBox(QStringLiteral("比例名称"), this);
    auto* nameLabel = new QLabel(QStringLiteral("显示在比例列表中的名称(&N)"), nameGroup);
    nameLabel->setObjectName(QString::number(IDC_NAME_LABEL));
    m_pNewName = new QLineEdit(nameGroup);
    m_pNewName->setObjectName(QString::number(IDC_NEW_NAME));
    m_pEditName = new QLineEdit(nameGroup);
    m_pEditName->setObjectName(QString::number(IDC_EDIT_NAME));
    auto* nameLayout = new QVBoxLayout(nameGroup);
    nameLayout->addWidget(nameLabel);
    nameLayout->addWidget(m_pNewName);
    nameLayout->addWidget(m_pEditName);

    auto* valueGroup = new QGroupBox(QStringLiteral("比例特性"), this);
    m_pPaper = new QLineEdit(valueGroup);
    m_pPaper->setObjectName(QString::number(IDC_PAPER));
    m_pDrawing = new QLineEdit(valueGroup);
    m_pDrawing->setObjectName(QString::number(IDC_DRAWING));
    auto* paperLabel = new QLabel(QStringLiteral("图纸单位(&P)"), valueGroup);
    paperLabel->setBuddy(m_pPaper);
    auto* drawingLabel = new QLabel(QStringLiteral("图形单位(&D)"), valueGroup);
    drawingLabel->setBuddy(m_pDrawing);
    // The label's shortcut must lead to the name edit that the mode shows; the other one is hidden
    // and disabled.
    nameLabel->setBuddy(m_nMode == kEdit ? m_pEditName : m_pNewName);
    auto* valueLayout = new QGridLayout(valueGroup);
    valueLayout->addWidget(paperLabel, 0, 0);
    valueLayout->addWidget(drawingLabel, 0, 2);
    valueLayout->addWidget(m_pPaper, 1, 0);
    valueLayout->addWidget(new QLabel(QStringLiteral("="), valueGroup), 1, 1);
    valueLayout->addWidget(m_pDrawing, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CScaleEditDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CScaleEditDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameGroup);
    layout->addWidget(valueGroup);
    layout->addWidget(buttons);

    // Initialisation: the two name edits share one place; the mode decides which one is used.
    const bool editing = m_nMode == kEdit;
    m_pEditName->setVisible(editing);
    m_pEditName->setEnabled(editing);
    m_pNewName->setVisible(!editing);
    m_pNewName->setEnabled(!editing);
    setWindowTitle(editing ? CResourceString(40004, QStringLiteral("编辑比例")).Text()
                           : CResourceString(40003, QStringLiteral("添加比例")).Text());
    // Shows the starting values, an empty name and 1 = 1, until the caller sets its own. It has to
    // come after all four edits exist, because SetScale writes to each of them.
    SetScale(m_strName, m_dPaper, m_dDrawing);
}

void CScaleEditDlg::SetScale(const QString& name, double paper, double drawing)
{
    m_strName = name;
    m_dPaper = paper;
    m_dDrawing = drawing;
    // Both name edits get the text, so the call works the same in either mode; only the visible
    // one is focused and later read.
    m_pNewName->setText(name);
    m_pEditName->setText(name);
    m_pPaper->setText(ValueText(paper));
    m_pDrawing->setText(ValueText(drawing));
    QLineEdit* nameEdit = m_nMode == kEdit ? m_pEditName : m_pNewName;
    nameEdit->setFocus();
    nameEdit->selectAll();
}

bool CScaleEditDlg::ReadValue(QLineEdit* edit, double& value)
{
    // An empty text is left to the check of the values, after the name's.
    const QString text = edit->text().trimmed();
    // An empty text passes here with the value 0, and accept() turns it down later. So with an
    // empty name and an empty value the user hears about the name first, while a text such as
    // "abc" is reported before the name.
    bool ok = text.isEmpty();
    value = ok ? 0 : QLocale::c().toDouble(text, &ok);
    // The parser can accept texts for infinity and not-a-number, so a successful conversion alone
    // is not enough.
    if (ok && std::isfinite(value))
        return true;
    ShowMessage(CResourceString(40980, QStringLiteral("请输入一个数字。")).Text(), QMessageBox::Ok,
                QMessageBox::Warning, QMessageBox::NoButton, this);
    edit->setFocus();
    edit->selectAll();
    return false;
}

// Runs the checks in a fixed order: readable numbers, name, positive values, duplicate name. The
// first failure shows its message and returns without touching the members, leaving the dialog
// open with the typed text.
void CScaleEditDlg::accept()
{
    double paper = 0, drawing = 0;
    if (!ReadValue(m_pPaper, paper) || !ReadValue(m_pDrawing, drawing))
        return;
    const QString name = (m_nMode == kEdit ? m_pEditName : m_pNewName)->text().trimmed();
    if (name.isEmpty()) {
        ShowMessage(CResourceString(40005, QStringLiteral("请输入此比例的名称!")).Text(), QMessageBox::Ok,
                    QMessageBox::Warning, QMessageBox::NoButton, this);
        return;
    }
    // A scale needs both of its parts: a zero would make every length on the sheet zero or endless.
    for (QLineEdit* edit : {m_pPaper, m_pDrawing}) {
        const double value = edit == m_pPaper ? paper : drawing;
        if (edit->text().trimmed().isEmpty() || value <= 0) {
            ShowMessage(CResourceString(40006, QStringLiteral("Invalid scale number!")).Text(), QMessageBox::Ok,
                        QMessageBox::Warning, QMessageBox::NoButton, this);
            edit->setFocus();
            edit->selectAll();
            return;
        }
    }
    if (m_pLines) {
        // When editing, the current line carries the scale's own old name and must not count as a
        // duplicate, or a change of the values alone would be refused. When adding, -1 matches no
        // row, so each line is compared. The comparison is exact, including upper and lower case.
        const int selected = m_nMode == kEdit ? m_pLines->currentRow() : -1;
        for (int row = 0; row < m_pLines->count(); ++row) {
            if (row != selected && m_pLines->item(row)->text() == name) {
                const CResourceString text(40007, QStringLiteral("%s为已存在且被引用的比例.请重新输入不同的名称."));
                ShowMessage(QString(text.Text()).replace(QStringLiteral("%s"), name), QMessageBox::Ok,
                            QMessageBox::Warning, QMessageBox::NoButton, this);
                return;
            }
        }
    }
    m_strName = name;
    m_dPaper = paper;
    m_dDrawing = drawing;
    QDialog::accept();
}
