#pragma once
// The setup page of one information table: whether the table is active, whether it is a property
// table (fields at fixed places, such as a title block) or a list table (the rows of a detail
// list), the corner of the inner border it is anchored to and its offset from there, header and
// row heights, segments, orientation, and the grid of its fields with their catch areas and flags.
//
// The page edits a working copy: the fields and their flags live in the page (one per grid row,
// the last grid row being the empty row through which a field is added) and reach the table only
// through OnOK. What the page does not show of a table or a field (the declaration flag, a value
// type, a stored alignment or orientation value other than the ones the radios write, the unused
// heights of a list column) is kept as it was, so that a table passes through the page unchanged.
#include "app/settings/CEditListCtrl.h"
#include "core/extraction/CQuorelField.h"
#include "core/extraction/CQuorelTableConfig.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CTableSetDlg : public QWidget, public CEditListCtrl::Host {
    Q_OBJECT
public:
    static constexpr int IDD = 1401;
    enum : int {
        IDC_PROPERTY_TABLE = 1402,
        IDC_TITLE_BLOCK = 1403,
        IDC_SIGNED = 1404,
        IDC_REVERSED = 1405,
        IDC_ALLOW_SEGMENTS = 1406,
        IDC_DETAIL_LIST = 1407,
        IDC_SIGNATURE_TABLE = 1408,
        IDC_ACTIVE = 1409,
        IDC_FIELDS = 1410,
        IDC_HORIZONTAL = 1411,
        IDC_VERTICAL = 1412,
        IDC_LOWER_RIGHT = 1414,
        IDC_UPPER_RIGHT = 1415,
        IDC_UPPER_LEFT = 1416,
        IDC_LOWER_LEFT = 1417,
        IDC_X_OFFSET = 1418,
        IDC_Y_OFFSET = 1419,
        IDC_TITLE_HEIGHT_LABEL = 1420,
        IDC_TITLE_HEIGHT = 1421,
        IDC_ITEM_HEIGHT_LABEL = 1422,
        IDC_ITEM_HEIGHT = 1423,
        IDC_OTHER_TABLE = 1446,
        IDC_SEGMENT_ROWS_LABEL = 1447,
        IDC_SEGMENT_ROWS = 1448,
        IDC_FIELD_CHOOSER = 1449,
    };
    // Images of the flag columns.
    enum : int { kImageFlagSet = 1, kImageFlagClear = 2 };
    // Grid columns.
    enum : int { kColName = 1, kColLabel = 2, kColLow = 3, kColHigh = 4, kColKey = 5, kColIndex = 6, kColHidden = 7,
                 kColSignature = 8, kColumns = 9 };

    // Edits the table (not owned: it must live as long as the page); without one the page makes a
    // new table, switched off, and keeps it.
    explicit CTableSetDlg(CQuorelTableConfig* table, QWidget* parent = nullptr);
    // Edits a table of its own (a copy of another page's table).
    CTableSetDlg(std::unique_ptr<CQuorelTableConfig> table, QWidget* parent = nullptr);
    ~CTableSetDlg() override;

    CQuorelTableConfig* TableConfig() const { return m_pTable; }
    // The table's name as the page will write it (the extraction page gives it its tab's label).
    const QString& PageName() const { return m_strName; }
    void SetPageName(const QString& name) { m_strName = name; }

    bool IsPropertyMode() const { return m_bPropertyMode; }
    CEditListCtrl* FieldGrid() const { return m_pGrid; }
    QComboBox* FieldChooser() const { return m_pChooser; }
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    // The key, index, hidden and signature states of a field row.
    std::array<bool, 4> FieldFlags(int row) const;

    // Writes the controls, the fields and the page name into the table. False, after telling the
    // user which box holds no number and leaving the table as it was, when a number box cannot be
    // read.
    bool OnOK();
    // The same into another table (a copy of the page's own): what OnOK would write.
    bool WriteInto(CQuorelTableConfig& table);

    // Check boxes 1402 and 1406.
    void OnPropertyTable();
    void OnAllowSegments();
    // Takes the chooser's text into the row it was opened on and hides it.
    void OnChooserKillFocus();

    void ShowFieldChooser() override;
    void ToggleFieldFlag(int row, int column) override;
    void InsertField(int row, const QString& name) override;
    void RemoveField(int row) override;
    void SwapFields(int row) override;
    void CommitEditors() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using FlagStates = std::array<std::uint8_t, 4>;
    struct Numbers;

    void BuildControls();
    void BuildGrid();
    void LoadTable();
    void SetPropertyMode(bool on);
    void UpdateBoundaryColumns();
    void UpdateSegmentRowsVisibility();
    void ShowBoundaries(int row);
    void RefreshFlagImages(int fromRow);
    void AppendEmptyRow();
    void CancelChooser();
    bool ReadNumbers(Numbers& numbers);
    int AlignRadio() const;
    unsigned AlignModeToWrite() const;
    std::uint16_t RotateAngleToWrite() const;

    CQuorelTableConfig* m_pTable = nullptr;
    std::unique_ptr<CQuorelTableConfig> m_pOwnTable;
    QString m_strName;
    std::vector<CQuorelField> m_fields;
    std::vector<FlagStates> m_states;
    bool m_bPropertyMode = false;
    bool m_bChooserOpen = false;
    // The values the table held when the page was loaded, kept while their radio is unchanged.
    unsigned m_nLoadedAlignMode = 0;
    std::uint16_t m_nLoadedRotateAngle = 0;

    CEditListCtrl* m_pGrid = nullptr;
    QComboBox* m_pChooser = nullptr;
    QCheckBox* m_pActive = nullptr;
    QCheckBox* m_pPropertyTable = nullptr;
    QCheckBox* m_pTitleBlock = nullptr;
    QCheckBox* m_pSigned = nullptr;
    QCheckBox* m_pReversed = nullptr;
    QCheckBox* m_pAllowSegments = nullptr;
    QButtonGroup* m_pKind = nullptr;
    QButtonGroup* m_pAlign = nullptr;
    QButtonGroup* m_pOrientation = nullptr;
    QLineEdit* m_pXOffset = nullptr;
    QLineEdit* m_pYOffset = nullptr;
    QLabel* m_pTitleHeightLabel = nullptr;
    QLineEdit* m_pTitleHeight = nullptr;
    QLabel* m_pItemHeightLabel = nullptr;
    QLineEdit* m_pItemHeight = nullptr;
    QLabel* m_pSegmentRowsLabel = nullptr;
    QLineEdit* m_pSegmentRows = nullptr;
};
