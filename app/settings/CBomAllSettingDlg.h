#pragma once
// The all-settings dialog: edits every configuration file of one configuration set on seven pages
// (recognition and DWG, extraction, summary tables, print and PLT, PDF, sheet sizes, scales; a
// signature page is made but never shown) and commits them together: every page is checked first,
// then all are saved, or none; Cancel leaves every file as it was.
//
// Pages load when the dialog opens (recognition, sheet sizes, scales) or when they first become
// current, whichever way that happens. The recognition page and the sheet-size page share one
// forms list, handed from one to the other whenever the user moves between them.
#include "core/config/CPredefineDrawingFormList.h"

#include <QDialog>
#include <QString>
#include <vector>

class CAllsetTabCtrl;
class CBomTableSetDlg;
class CDrawingSetDlg;
class CFrameListEditDlg;
class CPDFSetDlg;
class CPltSetDlg;
class CScaleListEditDlg;
class CShowDWGSetDlg;
class CSignatureDlg;
class QLabel;
class SettingsPage;

class CBomAllSettingDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 1090;
    static constexpr int IDC_SET_NAME = 1092;
    // Which page holds the latest edits of the shared forms list.
    enum FormsOwner : int { kNoOwner = 0, kSheetSizePage = 1, kDwgPage = 2 };

    // Edits the set; an empty name means the current set.
    explicit CBomAllSettingDlg(const QString& set, QWidget* parent = nullptr);
    ~CBomAllSettingDlg() override;

    const QString& SetName() const { return m_strSetName; }
    CPredefineDrawingFormList& SharedForms() { return m_cForms; }
    int FormsListOwner() const { return m_nFormsOwner; }

    CAllsetTabCtrl* TabCtrl() const { return m_pTabCtrl; }
    CShowDWGSetDlg* DwgPage() const { return m_pDwgPage; }
    CDrawingSetDlg* ExtractionPage() const { return m_pExtractionPage; }
    CBomTableSetDlg* SummaryPage() const { return m_pSummaryPage; }
    CSignatureDlg* SignaturePage() const { return m_pSignaturePage; }
    CPltSetDlg* PrintPage() const { return m_pPrintPage; }
    CPDFSetDlg* PdfPage() const { return m_pPdfPage; }
    CFrameListEditDlg* SheetSizePage() const { return m_pSheetSizePage; }
    CScaleListEditDlg* ScalePage() const { return m_pScalePage; }

    // OK: checks every page, then saves every page and the shared forms list into the set and,
    // when it is the current set, hands the objects to the process. A refusal, or a file that
    // could not be written (the set's files are then put back), keeps the dialog open.
    void accept() override;

private:
    void OnInitDialog();
    void OnPageActivated(SettingsPage* page);
    bool Commit();

    QString m_strSetName;
    CPredefineDrawingFormList m_cForms;
    int m_nFormsOwner = kNoOwner;

    QLabel* m_pSetName = nullptr;
    CAllsetTabCtrl* m_pTabCtrl = nullptr;
    CShowDWGSetDlg* m_pDwgPage = nullptr;
    CDrawingSetDlg* m_pExtractionPage = nullptr;
    CSignatureDlg* m_pSignaturePage = nullptr;
    CPltSetDlg* m_pPrintPage = nullptr;
    CPDFSetDlg* m_pPdfPage = nullptr;
    CBomTableSetDlg* m_pSummaryPage = nullptr;
    CFrameListEditDlg* m_pSheetSizePage = nullptr;
    CScaleListEditDlg* m_pScalePage = nullptr;
};
