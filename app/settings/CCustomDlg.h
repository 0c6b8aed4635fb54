#pragma once
// The classification and filter dialog: edits the conditions of one user class of a BOM
// definition (its name, up to five conditions and the decision that combines them) or of its
// detail filter (the conditions and the decision). A condition compares a field of a detail row
// with an operand by wildcard, regular expression or a comparison; the decision names condition
// k as the condition word followed by k. The class or filter changes only on OK.
#include <QDialog>
#include <array>

class CBOMFilter;
class CDecisionDefine;
class CTableDefineDlg;
class CUserClassifyDefine;
class QComboBox;
class QLabel;
class QLineEdit;

class CCustomDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 1132;
    enum : int {
        IDC_NAME_LABEL = 1133,
        IDC_NAME = 1134,
        IDC_FIELD1 = 1135,      // to 1139 for condition 5
        IDC_COMPARISON1 = 1140, // to 1144
        IDC_OPERAND1 = 1145,    // to 1149
        IDC_EXPRESSION_LABEL = 1488,
        IDC_EXPRESSION = 1489,
    };
    static constexpr int kRows = 5;

    // Classification mode: edits the class (a new one when `isNew`), checking its name against the
    // owner's classification list.
    CCustomDlg(CTableDefineDlg* owner, CUserClassifyDefine* classify, bool isNew, QWidget* parent = nullptr);
    // Filter mode: edits the filter; non-empty texts replace the caption and the two labels.
    CCustomDlg(CTableDefineDlg* owner, CBOMFilter* filter, const QString& caption, const QString& nameLabel,
               const QString& expressionLabel, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_pName; }
    QLineEdit* ExpressionEdit() const { return m_pExpression; }
    QComboBox* FieldBox(int row) const { return m_fields[static_cast<std::size_t>(row)]; }
    QComboBox* ComparisonBox(int row) const { return m_comparisons[static_cast<std::size_t>(row)]; }
    QLineEdit* OperandEdit(int row) const { return m_operands[static_cast<std::size_t>(row)]; }
    // The comparison entry the row's box shows; -1 when its text is none of the entries.
    int ComparisonPosition(int row) const;

    void accept() override;

private:
    CCustomDlg(CTableDefineDlg* owner, QWidget* parent);
    void BuildControls();
    void OnInitDialog(const QString& caption, const QString& nameLabel, const QString& expressionLabel);
    void FillFieldBoxes();
    void ShowConditions(const CDecisionDefine& decision);
    void WriteConditions(CDecisionDefine& decision) const;

    CTableDefineDlg* m_pOwner = nullptr;
    CUserClassifyDefine* m_pClassify = nullptr;
    CBOMFilter* m_pFilter = nullptr;
    bool m_bNew = true;
    // The options of the conditions shown, kept for the rows they were shown in.
    std::array<int, kRows> m_shownOptions{};

    QLabel* m_pNameLabel = nullptr;
    QLineEdit* m_pName = nullptr;
    QLabel* m_pExpressionLabel = nullptr;
    QLineEdit* m_pExpression = nullptr;
    std::array<QComboBox*, kRows> m_fields{};
    std::array<QComboBox*, kRows> m_comparisons{};
    std::array<QLineEdit*, kRows> m_operands{};
};
