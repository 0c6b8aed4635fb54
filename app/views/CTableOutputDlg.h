#pragma once
// The report dialog: the user checks the tables to write (the tabs of the sheet view), chooses
// one workbook for all of them or one per table and the output folder, and writes the report
// (ReportWorkbookWriter). After writing it opens the folder on the desktop and closes; when the
// writing failed it stays open, with an error line in the output window.
#include "app/views/ReportOutputCommand.h"
#include "host/CDelvanContex.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;
class QRadioButton;
class QTableWidget;

class CTableOutputDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 1473 };

    CTableOutputDlg(QWidget* parent, ReportOrigin origin, const ReportSource& source);
    ~CTableOutputDlg() override;

    // The default output folder: the folder of the first drawing, with its trailing '/'; the
    // home folder when the project has no drawing; empty when the path has no folder part.
    static QString DefaultFolder(const QString& firstDrawingPath);

    // Controls.
    QTableWidget* TableList() const { return m_pTableList; }
    QPushButton* CheckAllButton() const { return m_pCheckAll; }
    QPushButton* ClearAllButton() const { return m_pClearAll; }
    QRadioButton* OneWorkbookButton() const { return m_pOneWorkbook; }
    QRadioButton* PerTableButton() const { return m_pPerTable; }
    QComboBox* FolderBox() const { return m_pFolderBox; }
    QPushButton* BrowseButton() const { return m_pBrowse; }
    QPushButton* OkButton() const { return m_pOk; }
    // The texts of the checked tables, in list order.
    QStringList CheckedTables() const;

public slots:
    void OnCheckAll();
    void OnClearAll();
    void OnBrowse();
    // Writes the report (the OK button).
    void OnOK();

private:
    void BuildControls();
    void FillTableList(ReportOrigin origin);
    void SetAllChecks(bool checked);
    void StartReport();

    ReportSource m_cSource;
    // False while a report is being written.
    bool m_bIdle = true;
    CDelvanContex m_cContex;
    QString m_strDefaultFolder;
    QString m_strChosenFolder;

    QTableWidget* m_pTableList = nullptr;
    QPushButton* m_pCheckAll = nullptr;
    QPushButton* m_pClearAll = nullptr;
    QRadioButton* m_pOneWorkbook = nullptr;
    QRadioButton* m_pPerTable = nullptr;
    QComboBox* m_pFolderBox = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QPushButton* m_pOk = nullptr;
};
