#pragma once
// The sheet-size page: the predefined drawing forms of the set (names, units, lengths, widths and
// their order) and the form that summaries are converted to. It edits, in place, the forms list
// that the all-settings dialog shares between this page and the recognition page and saves itself;
// the page keeps a working list whose forms mirror its rows and writes it into the shared list
// after every change. Cells are edited in place: the unit with a combo box, the other columns with
// an edit box, both lying over the cell.
#include "app/settings/SettingsPage.h"
#include "core/config/CPredefineDrawingFormList.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class CFrameListEditDlg : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int IDD = 1023;
    enum : int {
        IDC_FORMS = 1024,
        IDC_ADD = 1025,
        IDC_UP = 1026,
        IDC_DOWN = 1027,
        IDC_DELETE = 1028,
        IDC_RESET = 1029,
        IDC_UNIT_EDITOR = 1030,
        IDC_TEXT_EDITOR = 1031,
        IDC_SUM_BASE = 1453,
    };
    enum Column : int { kName = 0, kUnit = 1, kLength = 2, kWidth = 3 };

    explicit CFrameListEditDlg(QWidget* parent = nullptr);

    // The shared forms list (not owned); set before the page is loaded.
    void SetFormList(CPredefineDrawingFormList* forms) { m_pForms = forms; }
    QTableWidget* FormTable() const { return m_pTable; }
    const CPredefineDrawingFormList& WorkingList() const { return m_cWorking; }
    QComboBox* UnitEditor() const { return m_pUnitEditor; }
    QLineEdit* TextEditor() const { return m_pTextEditor; }

    // Shows the forms of the shared list (the page becomes active after the recognition page).
    void LoadForms();
    // Writes the working forms into the shared list, each with its longer side as its length
    // (the recognition page becomes active after this one, and after every change here).
    void SaveForms();

    // The buttons' commands.
    void OnAdd();
    void OnMoveUp();
    void OnMoveDown();
    void OnDelete();
    void OnReset();
    // Opens the in-place editor of the column over the cell; the row becomes the edited row.
    void OpenEditor(int row, int column);
    // Commits whichever in-place editor is open (the unit combo first).
    void CommitEditors();

    // A name that two rows share: message 40014 and the dialog stays open.
    Check Validate() override;
    // The shared list is saved and published by the all-settings dialog.
    bool SaveInto(const QString&, QString*) override { return true; }
    void Publish() override {}

protected:
    void Load() override { LoadForms(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCellClicked(int row, int column);
    void OnCellDoubleClicked(int row, int column);
    void UpdateButtons();
    void FillSumBase();
    void OnSumBaseChosen();
    void CommitUnitEditor();
    void CommitTextEditor();
    void HideEditors();
    // The row's texts as a form: the unit from its cell; the stapling margin kept from the form it
    // replaces while the unit stays, else the unit's default.
    CPredefineDrawingForm FormOfRow(int row) const;
    void InsertRow(int row, const CPredefineDrawingForm& form);
    void SetColumnWidths();
    // Takes the row out and puts it back one place higher (-1) or lower (+1).
    void MoveRow(int step);
    QList<int> SelectedRows() const;
    bool KeyPressed(QKeyEvent* key);

    CPredefineDrawingFormList* m_pForms = nullptr;
    CPredefineDrawingFormList m_cWorking;
    int m_nEditRow = 0;
    int m_nEditColumn = 0;
    int m_nAdded = -1;
    bool m_bCommitting = false;

    QTableWidget* m_pTable = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pUp = nullptr;
    QPushButton* m_pDown = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pReset = nullptr;
    QComboBox* m_pUnitEditor = nullptr;
    QLineEdit* m_pTextEditor = nullptr;
    QComboBox* m_pSumBase = nullptr;
};
