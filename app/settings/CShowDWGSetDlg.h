#pragma once
// The recognition and DWG settings page: which spaces are printed, whether sheets are found by
// recognising frames or taken from page setups, the minimum frame size, the binding margins that
// frame recognition assumes for each predefined sheet size (kept in the forms list it shares with
// the sheet-size page), the plot-style tables of printing and PDF output, the default font, proxy
// explosion and the support folders.
#include "app/settings/SettingsPage.h"
#include "dwg/CDwgSettingConfig.h"

#include <QString>

class CPredefineDrawingFormList;
class FrameSizeTable;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CShowDWGSetDlg : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int IDD = 1093;
    enum : int {
        IDC_PRINT_MODEL = 1373,
        IDC_PRINT_PAPER = 1374,
        IDC_RECOGNISE_FRAMES = 1375,
        IDC_USE_PAGE_SETUPS = 1376,
        IDC_METRIC = 1377,
        IDC_INCH = 1378,
        IDC_FRAME_SIZES = 1379,
        IDC_MIN_SIZE_LABEL = 1380,
        IDC_MIN_SIZE = 1381,
        IDC_UNITS_LABEL = 1382,
        IDC_CURRENT_PAGE_SETUP = 1383,
        IDC_ALL_PAGE_SETUPS = 1384,
        IDC_USE_PLOT_STYLE = 1385,
        IDC_CHOOSE_PLOT_STYLE = 1386,
        IDC_EDIT_PLOT_STYLE = 1387,
        IDC_PLOT_STYLE = 1388,
        IDC_USE_PDF_PLOT_STYLE = 1389,
        IDC_CHOOSE_PDF_PLOT_STYLE = 1390,
        IDC_EDIT_PDF_PLOT_STYLE = 1391,
        IDC_PDF_PLOT_STYLE = 1392,
        IDC_USE_DEFAULT_FONT = 1393,
        IDC_FONTS = 1394,
        IDC_EXPLODE_PROXIES = 1395,
        IDC_SEARCH_PATHS = 1396,
        IDC_SUPPORT_FOLDERS = 1397,
        IDC_MARGIN_EDITOR = 1398,
    };
    // Units shown in the sheet-size list.
    enum : int { kInch = 0, kMetric = 1 };

    explicit CShowDWGSetDlg(QWidget* parent = nullptr);
    ~CShowDWGSetDlg() override;

    // The forms list whose binding margins the page shows and edits (the all-settings dialog's
    // shared list); not owned. Set before the page is loaded.
    void SetFormList(CPredefineDrawingFormList* forms) { m_pForms = forms; }
    // Outside an all-settings dialog the page starts from these settings (the module-wide ones).
    void StartFrom(const CDwgSettingConfig& settings);

    const CDwgSettingConfig& WorkingCopy() const { return m_cWorking; }
    int UnitsShown() const { return m_nUnits; }

    // Resets the units shown to the current units system and refills the sheet-size list from
    // the forms list (the page becomes active again).
    void RefillFrameSizeList();
    // Writes the text of the in-place editor, when one is open, into its cell and into the
    // working copy or the forms list.
    void CommitFrameSizeEdit();
    // Shows metric (OnMetric) or inch (OnInch) sheet sizes and minimum frame sizes.
    void OnMetric();
    void OnInch();

    // Takes the controls into the working copy (the page's OK, before saving).
    void TakeControls();

    Check Validate() override;
    bool SaveInto(const QString& set, QString* error) override;
    void Publish() override;

protected:
    void Load() override;

private:
    void BuildControls();
    void FillFrameSizeList(int units);
    void OnFrameSizeCommitted(int row, int column, const QString& text);
    void OnRecognitionMode();
    void UpdatePlotStyleButtons();
    void ChoosePlotStyle(QString& path, QLineEdit* edit, QPushButton* modify);
    void EditPlotStyle(const QString& path);
    void FillFonts();
    void FillSupportFolders();
    void OnSearchPaths();

    CDwgSettingConfig m_cWorking;
    bool m_bStartGiven = false;
    CPredefineDrawingFormList* m_pForms = nullptr;
    int m_nUnits = kMetric;
    QString m_strMetricMinSize;
    QString m_strInchMinSize;
    QString m_strPlotStyle;
    QString m_strPdfPlotStyle;
    // The cell holding the binding margin of unknown sheet sizes, per units shown.
    int m_nUnknownRow[2] = {0, 0};
    int m_nUnknownColumn[2] = {0, 0};
    bool m_bFilling = false;

    QCheckBox* m_pPrintModel = nullptr;
    QCheckBox* m_pPrintPaper = nullptr;
    QRadioButton* m_pRecognise = nullptr;
    QRadioButton* m_pPageSetups = nullptr;
    QRadioButton* m_pMetric = nullptr;
    QRadioButton* m_pInch = nullptr;
    FrameSizeTable* m_pFrameSizes = nullptr;
    QLabel* m_pMinSizeLabel = nullptr;
    QComboBox* m_pMinSize = nullptr;
    QLabel* m_pUnitsLabel = nullptr;
    QRadioButton* m_pCurrentSetup = nullptr;
    QRadioButton* m_pAllSetups = nullptr;
    QCheckBox* m_pUsePlotStyle = nullptr;
    QPushButton* m_pChoosePlotStyle = nullptr;
    QPushButton* m_pEditPlotStyle = nullptr;
    QLineEdit* m_pPlotStyle = nullptr;
    QCheckBox* m_pUsePdfPlotStyle = nullptr;
    QPushButton* m_pChoosePdfPlotStyle = nullptr;
    QPushButton* m_pEditPdfPlotStyle = nullptr;
    QLineEdit* m_pPdfPlotStyle = nullptr;
    QCheckBox* m_pUseDefaultFont = nullptr;
    QComboBox* m_pFonts = nullptr;
    QCheckBox* m_pExplodeProxies = nullptr;
    QPushButton* m_pSearchPaths = nullptr;
    QComboBox* m_pSupportFolders = nullptr;
};
