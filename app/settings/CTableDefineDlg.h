#pragma once
// The table definition dialog: edits one BOM definition of the summary-table page: its name, the
// information table that supplies its rows, its filter, its grouping (by field contents or by user
// classes), its sum expressions Sum1 to Sum5 and the display fields of the summary. The "<<"
// buttons open menus of the source table's fields, the system fields, the sum fields and the
// script operators, and append the chosen one to their box in the form that box needs.
//
// The dialog edits copies of the filter and of the user classes: the definition changes only on
// OK, so Cancel leaves it, and whatever the filter and classification dialogs did, as it was.
// Expressions are stored without the empty boxes between them, and the display fields are
// renumbered with them, so that "-Sum2-" keeps naming the expression of the Sum2 box.
#include "core/extraction/CBOMFilter.h"
#include "core/extraction/CUserClassifyDefine.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class CBomDefine;
class CBomTableSetDlg;
class CQuorelDelvanConfig;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;

class CTableDefineDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 1117;
    enum : int {
        IDC_NAME = 1118,
        IDC_SOURCE = 1456,
        IDC_FILTER = 1120,
        IDC_BY_FIELD = 1121,
        IDC_CUSTOM = 1122,
        IDC_FIELD_LABEL = 1490,
        IDC_CLASSIFY_FIELD = 1461,
        IDC_CLASSIFY_MENU = 417,
        IDC_CLASSIFY_LIST = 1124,
        IDC_NEW_CLASSIFY = 1125,
        IDC_EDIT_CLASSIFY = 1126,
        IDC_RENAME_CLASSIFY = 1127,
        IDC_DELETE_CLASSIFY = 1128,
        IDC_SUM1 = 1482, // to IDC_SUM1 + 4 for Sum5
        IDC_SUM1_MENU = 1476,
        IDC_SUM2_MENU = 1478, // to 1481 for Sum5
        IDC_TABLE_FIELDS = 1129,
        IDC_TABLE_FIELDS_MENU = 425,
    };
    // The menus of the "<<" buttons and the first command of each list (entry i is first + 1 + i).
    enum : int { IDR_FIELD_MENU = 433, IDR_EXPRESSION_MENU = 434, IDR_DISPLAY_MENU = 435 };
    enum : int { ID_USER_FIELD = 20070, ID_SYS_FIELD = 20095, ID_SUM_FIELD = 20120, ID_OPERATOR = 20145 };
    // What the last "<<" button serves.
    enum MenuTarget : int { kClassifyField = 0, kSum1 = 1, kSum5 = 5, kTableFields = 6 };

    // Edits the definition (owned by the caller); `owner` is the page whose list the name is
    // checked against and whose set supplies the source tables.
    CTableDefineDlg(CBomDefine* definition, CBomTableSetDlg* owner, bool isNew, QWidget* parent = nullptr);
    ~CTableDefineDlg() override;

    // What the classification dialog reads.
    const QString& SourceTableName() const { return m_strSourceTable; }
    const QString& SetName() const { return m_strSetName; }
    const CQuorelDelvanConfig* ExtractionConfig() const { return m_pConfig; }
    QListWidget* ClassifyList() const { return m_pClassifyList; }

    // The working filter and classes (what OK writes).
    const CBOMFilter& WorkingFilter() const { return m_cFilter; }
    const std::vector<CUserClassifyDefine>& WorkingClasses() const { return m_classes; }

    // The menu lists.
    const QStringList& UserFields() const { return m_userFields; }
    const QStringList& SysFields() const { return m_sysFields; }
    static const QStringList& SumFields();
    static const QStringList& Operators();
    int MenuTarget() const { return m_nMenuTarget; }
    // The menu the last "<<" button showed; null before.
    QMenu* FieldMenu() const { return m_pFieldMenu; }
    QLineEdit* SumBox(int k) const { return k >= 1 && k <= 5 ? m_sumBoxes[static_cast<std::size_t>(k - 1)] : nullptr; }
    QLineEdit* TargetBox(int target) const;

    // The display form of a name: "Sum1/-Sum1-" for a sum field, "名称/名称" for any other.
    static QString MakeDisplayItem(const QString& name);
    // The text with the item appended as the menus append it: nothing when the text already holds
    // the bracketed name `plainName` (when not empty), a comma first when it holds a bracketed name
    // and ends with "]".
    static QString AppendItem(const QString& text, const QString& item, const QString& plainName);
    // The display fields with each "-Sum<k>-" naming the position its expression is stored at;
    // `stored[k - 1]` is that position (1-based) or 0 for an empty box.
    static QString RenumberSums(const QString& tableFields, const std::array<int, 5>& stored);

    void LoadFieldLists();
    void ShowFieldMenu(int button);
    // The menu commands, by entry of their list.
    void OnUserField(int index);
    void OnSysField(int index);
    void OnSumField(int index);
    void OnOperator(int index);

    void OnSourceChange();
    void OnClassifyByField();
    void OnCustomClassify();
    void OnFilter();
    void OnNewClassify();
    void OnEditClassify();
    void OnRenameClassify();
    void OnDeleteClassify();
    // False, with the display fields repaired when the user agreed, while a display field names an
    // empty sum box.
    bool CheckSumReferences();
    // Compiles every sum expression, the filter's decision and the classes' decisions (without
    // running them); shows the script engine's message for the first that does not compile.
    bool CheckExpressions();

    void accept() override;

private:
    void BuildControls();
    void OnInitDialog();
    void UpdateClassifyButtons();
    void SelectClassify(int row);
    void WriteDefinition();

    CBomDefine* m_pDefinition = nullptr;
    CBomTableSetDlg* m_pOwner = nullptr;
    bool m_bNew = true;
    QString m_strSetName;
    std::unique_ptr<CQuorelDelvanConfig> m_pOwnConfig;
    const CQuorelDelvanConfig* m_pConfig = nullptr;
    QString m_strSourceTable;
    CBOMFilter m_cFilter;
    std::vector<CUserClassifyDefine> m_classes; // one per entry of the classification list
    QStringList m_userFields;
    QStringList m_sysFields;
    int m_nMenuTarget = kClassifyField;

    QLineEdit* m_pName = nullptr;
    QComboBox* m_pSource = nullptr;
    QRadioButton* m_pByField = nullptr;
    QRadioButton* m_pCustom = nullptr;
    QLabel* m_pFieldLabel = nullptr;
    QLineEdit* m_pClassifyField = nullptr;
    QPushButton* m_pClassifyMenu = nullptr;
    QListWidget* m_pClassifyList = nullptr;
    std::array<QLineEdit*, 5> m_sumBoxes{};
    QLineEdit* m_pTableFields = nullptr;
    QMenu* m_pFieldMenu = nullptr;
};
