/*
 * Edits the conditions and the decision expression of either a classification or a filter; exactly
 * one of the two pointers is set by the public constructors, and it decides which checks apply.
 * The controls are built first, then filled from the object, with a fixed number of rows holding
 * one condition each. The object stays unchanged while the user types: accept() checks the input
 * and then rewrites name, expression and conditions from the controls. The owner dialog supplies
 * the source table for the field choices and the list of names for the duplicate check.
 */
#include "app/settings/CCustomDlg.h"

#include "app/settings/CTableDefineDlg.h"
#include "app/settings/ConditionTypeChoices.h"
#include "app/shell/UserPrompts.h"
#include "core/extraction/CBOMFilter.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CUserClassifyDefine.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/TextUtilities.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Marks a row that showed no condition. Options are written back as 16-bit unsigned values, 0 to
// 65535, so -1 cannot be mistaken for one.
constexpr int kNoOption = -1;

} // namespace

// The shared part of the other two constructors. It cannot fill the controls, because the object
// to edit is not known until its caller has set the pointer.
CCustomDlg::CCustomDlg(CTableDefineDlg* owner, QWidget* parent) : QDialog(parent), m_pOwner(owner)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("自定义分类"));
    m_shownOptions.fill(kNoOption);
    BuildControls();
}

CCustomDlg::CCustomDlg(CTableDefineDlg* owner, CUserClassifyDefine* classify, bool isNew, QWidget* parent)
    : CCustomDlg(owner, parent)
{
    m_pClassify = classify;
    // Needed by accept(): a new classification has no row of its own in the owner's list, so its
    // name must differ from all the rows.
    m_bNew = isNew;
    OnInitDialog(QString(), QString(), QString());
}

CCustomDlg::CCustomDlg(CTableDefineDlg* owner, CBOMFilter* filter, const QString& caption, const QString& nameLabel,
                       const QString& expressionLabel, QWidget* parent)
    : CCustomDlg(owner, parent)
{
    m_pFilter = filter;
    // Empty texts leave the captions meant for classifications in place. The pointer must be set
    // before this call, which returns at once if there is nothing to edit.
    OnInitDialog(caption, nameLabel, expressionLabel);
}

void CCustomDlg::BuildControls()
{
    m_pNameLabel = new QLabel(QStringLiteral("分类名称:"), this);
    m_pNameLabel->setObjectName(QString::number(IDC_NAME_LABEL));
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QString::number(IDC_NAME));
    auto* head = new QHBoxLayout;
    head->addWidget(m_pNameLabel);
    head->addWidget(m_pName, 1);

    auto* group = new QGroupBox(QStringLiteral("判定条件列表"), this);
    auto* rows = new QGridLayout(group);
    for (int row = 0; row < kRows; ++row) {
        auto* field = new QComboBox(group);
        // The ids of a column are counted up from its first one, so the ids declared for the rows
        // have to be consecutive.
        field->setObjectName(QString::number(IDC_FIELD1 + row));
        field->setEditable(true);
        // Typed text stays in the edit line and is not added to the choices.
        field->setInsertPolicy(QComboBox::NoInsert);
        field->setMinimumWidth(150);
        auto* comparison = new QComboBox(group);
        comparison->setObjectName(QString::number(IDC_COMPARISON1 + row));
        // Free text is possible here as well, which is why ComparisonPosition() looks the text up
        // instead of trusting the current index.
        comparison->setEditable(true);
        comparison->setInsertPolicy(QComboBox::NoInsert);
        auto* operand = new QLineEdit(group);
        operand->setObjectName(QString::number(IDC_OPERAND1 + row));
        m_fields[static_cast<std::size_t>(row)] = field;
        m_comparisons[static_cast<std::size_t>(row)] = comparison;
        m_operands[static_cast<std::size_t>(row)] = operand;
        rows->addWidget(new QLabel(QStringLiteral("条件%1:").arg(row + 1), group), row, 0);
        rows->addWidget(field, row, 1);
        rows->addWidget(new QLabel(QStringLiteral("的内容"), group), row, 2);
        rows->addWidget(comparison, row, 3);
        rows->addWidget(operand, row, 4);
    }
    rows->setColumnStretch(1, 1);
    rows->setColumnStretch(4, 1);

    m_pExpressionLabel = new QLabel(QStringLiteral("分类判定表达式:"), this);
    m_pExpressionLabel->setObjectName(QString::number(IDC_EXPRESSION_LABEL));
    m_pExpression = new QLineEdit(this);
    m_pExpression->setObjectName(QString::number(IDC_EXPRESSION));
    auto* tail = new QHBoxLayout;
    tail->addWidget(m_pExpressionLabel);
    tail->addWidget(m_pExpression, 1);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(box, &QDialogButtonBox::accepted, this, &CCustomDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CCustomDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(group);
    layout->addLayout(tail);
    layout->addWidget(box);
    setMinimumWidth(560);
}

void CCustomDlg::OnInitDialog(const QString& caption, const QString& nameLabel, const QString& expressionLabel)
{
    // 1.
    if (!m_pClassify && !m_pFilter)
        return;
    // 3.
    if (!caption.isEmpty())
        setWindowTitle(caption);
    if (!nameLabel.isEmpty())
        m_pNameLabel->setText(nameLabel);
    if (!expressionLabel.isEmpty())
        m_pExpressionLabel->setText(expressionLabel);
    // 4.
    if (m_pClassify) {
        m_pName->setText(m_pClassify->Name);
        m_pExpression->setText(m_pClassify->Decision);
    } else {
        // A filter gets no name in the name field, and accept() does not read the field for one.
        m_pExpression->setText(m_pFilter->Decision);
    }
    // 5.-6.
    for (QComboBox* comparison : m_comparisons) {
        for (int position = 0; position < ConditionTypeChoices::Count(); ++position)
            comparison->addItem(ConditionTypeChoices::Text(position));
        // Adding the first entry to an empty combo box selects it. Resetting to -1 leaves unused
        // rows blank, and WriteConditions() skips blank rows.
        comparison->setCurrentIndex(-1);
    }
    // The choices have to be in place before the conditions are shown, because ShowConditions()
    // selects among them and adds a field only if it finds no match.
    FillFieldBoxes();
    // 7.
    ShowConditions(m_pClassify ? static_cast<const CDecisionDefine&>(*m_pClassify) : *m_pFilter);
}

void CCustomDlg::FillFieldBoxes()
{
    QStringList entries;
    // Without an owner or a configuration, only the system fields are offered.
    const CQuorelDelvanConfig* config = m_pOwner ? m_pOwner->ExtractionConfig() : nullptr;
    const QString source = m_pOwner ? m_pOwner->SourceTableName() : QString();
    if (config)
        for (const CQuorelTableConfig& table : config->TableConfigs()) {
            // Only the first table with the source name and a Flag other than 1 supplies fields;
            // the loop ends after it.
            if (table.Flag == 1 || table.Name != source)
                continue;
            for (const CQuorelField& field : table.Fields)
                if (!IsSysField(field.Name))
                    entries << u'[' + field.Name + u']';
            break;
        }
    // The system fields follow once for all tables, which is why they were left out of the table's
    // own fields above. Names are offered in brackets: Len becomes [Len].
    for (int i = 0; i < CSharedGlobals::GetSysFieldsCount(); ++i)
        entries << u'[' + CSharedGlobals::GetSysFieldAt(i).name.toString() + u']';
    for (QComboBox* field : m_fields) {
        field->addItems(entries);
        field->setCurrentIndex(-1);
    }
}

void CCustomDlg::ShowConditions(const CDecisionDefine& decision)
{
    // Limited to kRows, the size of the control arrays indexed below.
    const std::size_t shown = std::min<std::size_t>(decision.DecisionStates.size(), kRows);
    for (std::size_t row = 0; row < shown; ++row) {
        const CConditionalStatement& condition = decision.DecisionStates[row];
        QComboBox* field = m_fields[row];
        // Finds the first choice that begins with the stored field name. The closing bracket makes
        // a full name distinct: "[Len]" does not match "[Length]", whereas a stored "[Len" would
        // match whichever of the two comes first.
        const auto beginning = [&] {
            for (int i = 0; i < field->count(); ++i)
                if (field->itemText(i).startsWith(condition.FieldName))
                    return i;
            return -1;
        };
        // A name typed by hand once, or a field the table no longer has, is kept as it was.
        if (beginning() < 0)
            field->addItem(condition.FieldName);
        // Searched again because the entry may just have been added.
        field->setCurrentIndex(beginning());
        m_comparisons[row]->setCurrentIndex(ConditionTypeChoices::PositionOf(condition.JudgeType));
        m_operands[row]->setText(condition.Operand);
        // Remembered by row, since the dialog has no control for it; WriteConditions() puts it
        // back into the condition made from the same row.
        m_shownOptions[row] = condition.JudgeOption;
    }
}

int CCustomDlg::ComparisonPosition(int row) const
{
    const QComboBox* comparison = ComparisonBox(row);
    // A typed text counts as a choice only when it is an entry's own text.
    return comparison->findText(comparison->currentText(), Qt::MatchExactly);
}

void CCustomDlg::WriteConditions(CDecisionDefine& decision) const
{
    decision.DecisionStates.clear();
    for (int row = 0; row < kRows; ++row) {
        const QString field = FieldBox(row)->currentText();
        const int position = ComparisonPosition(row);
        const QString operand = OperandEdit(row)->text();
        // A row counts only if field, comparison and operand are all given. Skipped rows leave no
        // gap: with rows 1 and 3 filled, the result has two conditions, at positions 0 and 1.
        if (field.isEmpty() || position < 0 || operand.isEmpty())
            continue;
        CConditionalStatement& condition = decision.DecisionStates.emplace_back();
        condition.FieldName = field;
        condition.JudgeType = ConditionTypeChoices::TypeAt(position);
        condition.Operand = operand;
        // The dialog does not show the options: a row keeps the ones of the condition it showed.
        const int shown = m_shownOptions[static_cast<std::size_t>(row)];
        // A row that showed no condition keeps the option a new CConditionalStatement starts with.
        // The option belongs to the row, so it is kept even if the user picked another field
        // there.
        if (shown != kNoOption)
            condition.JudgeOption = static_cast<std::uint16_t>(shown);
    }
}

void CCustomDlg::accept()
{
    // A filter is written without the name checks, which concern only classifications.
    if (m_pFilter) {
        m_pFilter->Decision = m_pExpression->text();
        WriteConditions(*m_pFilter);
        QDialog::accept();
        return;
    }
    if (!m_pClassify)
        return QDialog::reject();
    // 1.
    const QListWidget* list = m_pOwner ? m_pOwner->ClassifyList() : nullptr;
    // The names to compare with come from the owner's list; without it a duplicate could not be
    // detected, so the dialog closes as cancelled and changes nothing.
    if (!list)
        return QDialog::reject();
    // 2.
    const QString name = m_pName->text();
    // A refused name returns without closing, so the user's input stays in the dialog for
    // correction.
    if (name.isEmpty()) {
        ShowMessage(CResourceString(40034, QStringLiteral("名称不能为空")).Text(), QMessageBox::Ok, QMessageBox::Warning,
                    QMessageBox::NoButton, this);
        return;
    }
    // 3.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().compare(name, Qt::CaseInsensitive) == 0 && (m_bNew || i != list->currentRow())) {
            // Names are compared without regard to case. When an existing classification is
            // edited, the list's current row is left out as its own entry, so that row must not
            // change while this dialog is open.
            ShowMessage(QString(CResourceString(40030, QStringLiteral("%s  已经存在")).Text()).replace(QStringLiteral("%s"), name),
                        QMessageBox::Ok, QMessageBox::Warning, QMessageBox::NoButton, this);
            return;
        }
    // 4.
    m_pClassify->Name = name;
    m_pClassify->Decision = m_pExpression->text();
    // Written only after every check has passed, so a refused input leaves the classification as
    // it was.
    WriteConditions(*m_pClassify);
    QDialog::accept();
}
