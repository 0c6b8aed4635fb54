#pragma once
// The PDF page: the PDF printer, the output sheet (a fixed size from the list, or each drawing's
// own), margins, the shrinking of the printed area, colour mode, quality, precision and line
// widths, and the doors to the watermark and the output file naming dialog. Loaded on the page's
// first activation; it has no checks. Lengths are shown in millimetres or inches; the sheet list
// always names its own units.
//
// A stored sheet size that is none of the list's is kept: it is shown as a user-defined entry at
// the end of the list and saved as it was unless the user chooses another.
#include "app/settings/SettingsPage.h"
#include "core/config/CPdfConvertConfig.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

class CPDFSetDlg : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int IDD = 1400;
    enum : int {
        IDC_METRIC = 1152,
        IDC_IMPERIAL = 1153,
        IDC_PDF_PRINTER = 1154,
        IDC_FIXED_SIZE = 1213,
        IDC_OWN_SIZE = 1214,
        IDC_SHEET_SIZE = 1215,
        IDC_MARGINS = 1230,
        IDC_TOP_MARGIN = 1232,
        IDC_BOTTOM_MARGIN = 1235,
        IDC_LEFT_MARGIN = 1238,
        IDC_RIGHT_MARGIN = 1241,
        IDC_DEFLATE = 1243,
        IDC_TOP_DEFLATE = 1245,
        IDC_BOTTOM_DEFLATE = 1248,
        IDC_LEFT_DEFLATE = 1251,
        IDC_RIGHT_DEFLATE = 1254,
        IDC_BLACK_WHITE = 1257,
        IDC_COLOUR = 1258,
        IDC_GREY = 1259,
        IDC_QUALITY = 1262,
        IDC_PRECISION_STEP = 1264,
        IDC_PRECISION_HIGH = 1265,
        IDC_PRECISION_MEDIUM = 1266,
        IDC_PRECISION_LOW = 1267,
        IDC_LINE_WIDTH_AUTO = 1269,
        IDC_LINE_WIDTH_SCALE = 1270,
        IDC_LINE_WIDTH = 1271,
        IDC_LINE_WIDTH_BAR = 1272,
        IDC_WATERMARK = 1274,
        IDC_PDF_NAMING = 1452,
    };

    // One entry of the sheet list.
    struct SheetSize {
        const char16_t* name;
        double width;
        double length;
        bool inches;
        // The size in tenths of a millimetre, truncated.
        int WidthTenths() const { return static_cast<int>(width * (inches ? 254 : 10)); }
        int LengthTenths() const { return static_cast<int>(length * (inches ? 254 : 10)); }
    };
    static const SheetSize kSheetSizes[];
    static const int kSheetSizeCount;

    explicit CPDFSetDlg(QWidget* parent = nullptr);

    const CPdfConvertConfig& WorkingCopy() const { return m_cWorking; }
    CPdfConvertConfig& WorkingCopy() { return m_cWorking; }
    int LineWidthScale() const { return m_nLineWidthScale; }
    int Precision() const { return m_nPrecision; }

    void OnPdfNaming();
    void OnWatermark();

    // The page's OK: takes the controls into the working copy. It never refuses.
    Check Validate() override;
    bool SaveInto(const QString& set, QString* error) override;
    void Publish() override;

protected:
    void Load() override;

private:
    void ShowUnits();
    void ShowPrecision();
    void ReadLengths();
    void TakeControls();
    void EnableGroups();

    CPdfConvertConfig m_cWorking;
    int m_nUnitsSystem = 1;   // as stored until a unit button is clicked
    int m_nMetric = 1;
    int m_nColorMode = 0;
    int m_nLineWidthScale = 50;
    int m_nQuality = 0;
    int m_nPrecision = 25;
    // Millimetres: top, bottom, left, right margins, then top, bottom, left, right shrink.
    double m_dLengths[8] = {};
    bool m_bInInches[8] = {};   // typed in inches

    QButtonGroup* m_pUnits = nullptr;
    QComboBox* m_pPrinter = nullptr;
    QButtonGroup* m_pSizeMode = nullptr;
    QComboBox* m_pSheetSize = nullptr;
    QCheckBox* m_pHaveMargin = nullptr;
    QCheckBox* m_pDeflate = nullptr;
    QLineEdit* m_pLengths[8] = {};
    QList<QWidget*> m_marginControls;   // 1231 to 1242
    QList<QWidget*> m_deflateControls;  // 1244 to 1255
    QList<QLabel*> m_unitLabels;
    QButtonGroup* m_pColour = nullptr;
    QComboBox* m_pQuality = nullptr;
    QLabel* m_pPrecisionStep = nullptr;
    QButtonGroup* m_pPrecisionButtons = nullptr;
    QButtonGroup* m_pLineWidthMode = nullptr;
    QLineEdit* m_pLineWidth = nullptr;
    QSlider* m_pLineWidthBar = nullptr;
};
