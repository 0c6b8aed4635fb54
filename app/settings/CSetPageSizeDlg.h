#pragma once
// The candidate papers of the print page's several-printers mode: each names a printer, one of its
// papers (or its largest user-defined paper), the size, whether it may be chosen, and additional
// margins. Rows are edited in place (a second click on a cell of the current row, or a double
// click, opens the cell's editor), added, moved, deleted and reset. The dialog works on a copy:
// OK checks the sizes, measures every paper's printer margins and hands the copy back; Cancel
// changes nothing. Sizes are shown in millimetres.
#include "core/config/CCandidatePaperList.h"

#include <QDialog>

class ProportionalColumns;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class CSetPageSizeDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 1290;
    enum : int {
        IDC_LIST = 1291,
        IDC_ADD = 1292,
        IDC_UP = 1293,
        IDC_DOWN = 1294,
        IDC_DELETE = 1295,
        IDC_RESET = 1296,
        IDC_PRINTER_BOX = 1297,
        IDC_PAPER_BOX = 1298,
        IDC_SIZE_EDIT = 1300,
    };
    enum Column : int { kState = 0, kPrinter = 1, kName = 2, kWidth = 3, kLength = 4, kMargins = 5 };

    explicit CSetPageSizeDlg(QWidget* parent = nullptr);

    // The list to edit (not owned): copied now, written back on OK.
    void SetPaperList(CCandidatePaperList* papers);
    const CCandidatePaperList& EditedList() const { return m_cEdited; }
    QTableWidget* List() const { return m_pList; }

    // The default printer and its default paper that new rows take.
    const QString& DefaultPrinter() const { return m_strDefaultPrinter; }

    // The editor shown now (printer box, paper box or size edit), or null.
    QWidget* OpenEditor() const;
    // Opens the editor of a cell, as a second click does.
    void EditCell(int row, int column);
    // Commits the editor that is shown.
    void CommitEditor();

    void OnAdd();
    void OnUp();
    void OnDown();
    void OnDelete();
    void OnReset();
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct DefaultPaper {
        int code = 0;
        QString name;
        int width = 0;
        int length = 0;
    };
    void OnInitDialog();
    static DefaultPaper DefaultPaperOf(const QString& printer);
    void FillRow(int row);
    void OnCellClicked(int row, int column);
    void UpdateButtons();
    void MoveRow(int from, int to);
    void PlaceEditor(QWidget* editor, int row, int column);
    void CommitPrinter();
    void CommitPaper();
    void CommitSize();
    bool CheckSizes();

    CCandidatePaperList* m_pCaller = nullptr;
    CCandidatePaperList m_cEdited;
    int m_nCurRow = 0;
    int m_nCurCol = 0;
    int m_nEditRow = -1;
    int m_nEditColumn = -1;
    QString m_strDefaultPrinter;
    DefaultPaper m_cDefaultPaper;

    QTableWidget* m_pList = nullptr;
    ProportionalColumns* m_pColumns = nullptr;
    QComboBox* m_pPrinterBox = nullptr;
    QComboBox* m_pPaperBox = nullptr;
    QLineEdit* m_pSizeEdit = nullptr;
    QPushButton* m_pUp = nullptr;
    QPushButton* m_pDown = nullptr;
    QPushButton* m_pDelete = nullptr;
};
