#pragma once
// The print and PLT page: the printer (one printer and its paper, or several printers with their
// candidate papers), paper size, spacing between drawings, shrink to fit, extra margins, colour
// mode, quality, precision, line widths, PLT output, and the doors to the watermark, the output
// file naming dialog and the printer paper list. Loaded on the page's first activation.
//
// The page edits working fields; they go into the working settings only when the page is
// checked for saving. Lengths are held in tenths of a millimetre (paper) or millimetres
// (spacing, margins) and shown in millimetres or inches. The printer's own settings and the
// system's default printer are never changed: the settings are the program's own.
//
// The batch PLT output drives the page without showing it: LoadSettings, then SaveSettings(false).
#include "app/settings/SettingsPage.h"
#include "core/config/CCandidatePaperList.h"
#include "core/config/CPrintSettingConfig.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTableWidget;
class QToolButton;

class CPltSetDlg : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int IDD = 1399;
    enum : int {
        IDC_METRIC = 1152,
        IDC_IMPERIAL = 1153,
        IDC_PRINTER_GROUP = 1155,
        IDC_SINGLE_PRINTER = 1156,
        IDC_SEVERAL_PRINTERS = 1157,
        IDC_PRINTER_LABEL = 1158,
        IDC_PRINTER = 1159,
        IDC_PRINTER_PROPERTIES = 1160,
        IDC_PAPER_LABEL = 1161,
        IDC_PAPER = 1162,
        IDC_SIZE_LABEL = 1163,
        IDC_WIDTH = 1164,
        IDC_TIMES_LABEL = 1165,
        IDC_LENGTH = 1166,
        IDC_SIZE_UNIT = 1167,
        IDC_PAPERS = 1168,
        IDC_PAPER_LIST = 1169,
        IDC_PLT_NAMING = 1170,
        IDC_AUTO_FIT = 1172,
        IDC_HGAP = 1175,
        IDC_HGAP_SPIN = 1176,
        IDC_HGAP_UNIT = 1177,
        IDC_VGAP = 1178,
        IDC_VGAP_SPIN = 1179,
        IDC_VGAP_UNIT = 1180,
        IDC_ADDITIONAL_MARGIN = 1181,
        IDC_TOP_MARGIN = 1183,
        IDC_TOP_UNIT = 1184,
        IDC_BOTTOM_MARGIN = 1186,
        IDC_BOTTOM_UNIT = 1187,
        IDC_LEFT_MARGIN = 1189,
        IDC_LEFT_UNIT = 1190,
        IDC_RIGHT_MARGIN = 1192,
        IDC_RIGHT_UNIT = 1193,
        IDC_BLACK_WHITE = 1195,
        IDC_COLOUR = 1196,
        IDC_GREY = 1197,
        IDC_QUALITY = 1200,
        IDC_PRECISION_STEP = 1202,
        IDC_PRECISION_HIGH = 1203,
        IDC_PRECISION_MEDIUM = 1204,
        IDC_PRECISION_LOW = 1205,
        IDC_LINE_WIDTH_AUTO = 1207,
        IDC_LINE_WIDTH_SCALE = 1208,
        IDC_LINE_WIDTH = 1209,
        IDC_LINE_WIDTH_BAR = 1210,
        IDC_PLT_OUTPUT = 1273,
        IDC_WATERMARK = 1274,
    };
    // The entry of the printer's largest user-defined paper in the paper box.
    static constexpr int kCustomPaper = 256;

    explicit CPltSetDlg(QWidget* parent = nullptr);
    ~CPltSetDlg() override;

    // Loads the page the first time (the tab's activation, or the batch PLT output).
    void LoadSettings() { LoadOnce(); }
    // Checks the page and saves it into the set (the all-settings dialog's, else the current set;
    // the process-wide objects too when it is the current set). Without `interactive` nothing is
    // asked or shown: a failed check just saves nothing, and no checked paper does not stop it.
    // True when saved.
    bool SaveSettings(bool interactive);
    // The page's OK outside the all-settings dialog: saves a loaded page; false when the window
    // is to stay open (a check failed, or the user chose to go on editing).
    bool OnOK();

    const CPrintSettingConfig& WorkingCopy() const { return m_cWorking; }
    CPrintSettingConfig& WorkingCopy() { return m_cWorking; }
    // The candidate papers the page edits (its own list in the all-settings dialog, else the
    // process-wide list); null before loading.
    CCandidatePaperList* PaperList() const { return m_pPaperList; }
    QTableWidget* PaperTable() const { return m_pPapers; }

    // The working fields.
    int PaperId() const { return m_nPaperId; }
    const QString& PaperName() const { return m_strPaperName; }
    const QString& PrinterName() const { return m_strPrinterName; }
    int PaperWidth() const { return m_nWidth; }
    int PaperLength() const { return m_nLength; }
    int HGap() const { return m_nHGap; }
    int VGap() const { return m_nVGap; }
    int LineWidthScale() const { return m_nLineWidthScale; }
    int Precision() const { return m_nPrecision; }
    int ColorMode() const { return m_nColorMode; }
    bool IsMetric() const { return m_nMetric != 0; }

    // Steps the spacing spin button of the horizontal (1176) or vertical (1179) spacing up (+1)
    // or down (-1), as a click on its arrows does.
    void SpinSpacing(int spinId, int direction);
    // The printer's property sheet (1160), the paper list (1169), the naming dialog (1170) and
    // the watermark (1274).
    void OnPrinterProperties();
    void OnPaperList();
    void OnPltNaming();
    void OnWatermark();

    Check Validate() override;
    bool SaveInto(const QString& set, QString* error) override;
    void Publish() override;

protected:
    void Load() override;

private:
    enum class Outcome { Save, Stop, CloseUnsaved, KeepOpen };

    void BuildControls();
    void FillPrinterList();
    // A4 in metric, Letter in imperial: the paper of a page that has no other.
    void TakeStandardPaper();
    void FillPaperList(bool printerChanged);
    void FillPaperRows();
    void ShowMetric();
    void ShowImperial();
    void ShowUnits();
    void ShowPaperSize();
    void ShowPrecision();
    void ShowPrinterMode();
    void EnableMargins();
    void SelectPaperEntry(int code);

    void OnPrinterChosen(int index);
    void OnPaperChosen(int index);
    void OnPrinterMode(int several);
    void OnUnits(int metric);
    void OnSizeTextEdited(QLineEdit* edit, int messageId, const QString& message);
    void ReadSize();
    void ReadSpacing();
    void ReadMargins();
    void WriteAvailability();
    Outcome Collect(bool interactive);
    // Takes the page into the working settings (the list's availability included).
    void TakeControls();

    QString PaperRowText(int tenths) const;
    QString LengthText(double millimetres) const;
    double ReadLength(const QLineEdit* edit) const;   // millimetres
    // The edit's length in millimetres when the user changed its text since it was shown.
    bool ReadTyped(QLineEdit* edit, double& millimetres);

    CPrintSettingConfig m_cWorking;
    std::unique_ptr<CCandidatePaperList> m_pOwnList;
    CCandidatePaperList* m_pPaperList = nullptr;

    // Working fields.
    int m_nMetric = 1;
    QString m_strPrinterName;
    QString m_strPaperName;
    int m_nPltOutput = 0;
    int m_nSeveral = 0;
    int m_nPaperId = kCustomPaper;
    int m_nMediaType = 1;
    int m_nWidth = 0;
    int m_nLength = 0;
    int m_nHGap = 0;
    int m_nVGap = 0;
    int m_nAutoFit = 0;
    int m_nColorMode = 0;
    int m_nLineWidthScale = 50;
    int m_nQuality = 0;
    int m_nPrecision = 20;
    int m_nAdditionalMargin = 0;
    double m_dMargins[4] = {};   // top, bottom, left, right, mm
    bool m_bMarginInInches[4] = {};   // typed in inches

    QButtonGroup* m_pUnits = nullptr;
    QButtonGroup* m_pPrinterMode = nullptr;
    QButtonGroup* m_pColour = nullptr;
    QButtonGroup* m_pPrecisionButtons = nullptr;
    QButtonGroup* m_pLineWidthMode = nullptr;
    QGroupBox* m_pPrinterGroup = nullptr;
    QLabel* m_pPrinterPicture = nullptr;
    QComboBox* m_pPrinter = nullptr;
    QComboBox* m_pPaper = nullptr;
    QLineEdit* m_pWidth = nullptr;
    QLineEdit* m_pLength = nullptr;
    QTableWidget* m_pPapers = nullptr;
    QPushButton* m_pPaperListButton = nullptr;
    QList<QWidget*> m_singleControls;   // 1158 to 1167
    QCheckBox* m_pPltOutput = nullptr;
    QCheckBox* m_pAutoFit = nullptr;
    QLineEdit* m_pHGap = nullptr;
    QLineEdit* m_pVGap = nullptr;
    QCheckBox* m_pAdditionalMargin = nullptr;
    QList<QWidget*> m_marginControls;   // 1182 to 1193
    QLineEdit* m_pMargins[4] = {};      // top, bottom, left, right
    QList<QLabel*> m_unitLabels;
    QComboBox* m_pQuality = nullptr;
    QLabel* m_pPrecisionStep = nullptr;
    QLineEdit* m_pLineWidth = nullptr;
    QSlider* m_pLineWidthBar = nullptr;
};
