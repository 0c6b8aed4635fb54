#pragma once
// Process-wide settings and services shared by the libraries and the program. They are written at
// start-up or on the user interface thread and read by workers without a lock; only the last
// error code may be written from any thread.
#include <QString>
#include <QStringView>

#include <atomic>
#include <map>

class CPrintSettingConfig;
class CScriptObject;
class QImage;
namespace platform {
class StringTable;
}

// Error codes (0 to 600) and warning codes (above 600).
enum ErrorWarningCode : int {
    ERRCODE_UNKNOWN = 0,
    ERRCODE_FILE_OPEN = 1,
    ERRCODE_FILE_SAVE = 2,
    ERRCODE_OUT_OF_MEMORY = 3,
    ERRCODE_PDF_OUTPUT = 101,
    WARNCODE_NO_FRAME = 601,
    WARNCODE_BAD_SCALE = 602,
    WARNCODE_FONT_MISSING = 603,
    WARNCODE_PLOT_STYLE_MISSING = 604,
    WARNCODE_XREF_MISSING = 605,
    WARNCODE_FILE_EXISTS = 606,
    WARNCODE_SUBSTITUTE_FONT_MISSING = 607,
    WARNCODE_NO_CANDIDATE_PAPER = 701,
    WARNCODE_FORM_EXCEEDS_PAPER = 702,
    WARNCODE_NOT_ARRANGED = 703,
    WARNCODE_EXTRACTION_FAILED = 801,
    WARNCODE_EMPTY_KEY = 802,
    WARNCODE_DUPLICATE_ARCHIVE = 803,
    WARNCODE_DUPLICATE_NUMBER = 804,
    WARNCODE_SCRIPT_ERROR = 901,
    WARNCODE_DUPLICATE_SIGNATURE = 1001,
};

// One system field: its name, its built-in label and the string identifier of the label.
struct _tagSysField {
    QStringView name;
    QStringView label;
    int stringId = -1;
};

class CSharedGlobals {
public:
    CSharedGlobals() = delete;

    // The string table that CResourceString reads (not owned); null for the built-in texts.
    static void SetResourceInstance(const platform::StringTable* table) { m_hResourceInstance = table; }
    static const platform::StringTable* GetResourceInstance() { return m_hResourceInstance; }

    // Print settings of the current output (not owned), or null.
    static void SetCurrentPrintConfig(CPrintSettingConfig* config) { m_pPrintConfig = config; }
    static CPrintSettingConfig* GetCurrentPrintConfig() { return m_pPrintConfig; }
    // The units system of the current print settings, else of the user's main print settings.
    static int GetCurrentUnitsSystem();
    // True for the inch units system (0); every other value means millimetres.
    static bool IsInchUnits(int unitsSystem) { return unitsSystem == 0; }
    static constexpr double kMillimetresPerInch = 25.4;

    // Shortest line, in drawing units, that frame recognition takes as a frame line.
    static void SetMinFrameLineLength(double length) { m_dMinFrameLineLength = length; }
    static double GetMinFrameLineLength() { return m_dMinFrameLineLength; }
    // Half size, in pixels, of the selection grips of a drawing window.
    static void SetClipPointSize(int size) { m_nClipPointSize = size; }
    static int GetClipPointSize() { return m_nClipPointSize; }
    static void SetNeedRemoveConfirm(int need) { m_bNeedRemoveConfirm = need; }
    static int GetNeedRemoveConfirm() { return m_bNeedRemoveConfirm; }
    static void SetShowPageSetDlgWhileNewFile(int show) { m_bShowPageSetDlgWhileNewFile = show; }
    static int GetShowPageSetDlgWhileNewFile() { return m_bShowPageSetDlgWhileNewFile; }

    // Enters a code and its string identifier; a code already present keeps its first one.
    static void AddErrorWarningCodeToResourceIDMap(int code, int stringId);
    // The identifier of the code, else that of code 0, else 0.
    static int ResourceIDFromErrorWarningCode(int code);
    // Registers every known code with its string identifier, in table order.
    static void RegisterErrorWarningCodes();
    // Empties the code map.
    static void ClearErrorWarningCodes();
    // The user text of the code: its identifier's text from the string table, else the built-in
    // text of that identifier.
    static QString ErrorWarningText(int code);
    // The built-in text of a string identifier of the code table; null for other identifiers.
    static QString BuiltInErrorWarningText(int stringId);

    static void SetLastErrorCode(int code) { m_nLastErrorCode.store(code, std::memory_order_relaxed); }
    static int GetLastErrorCode() { return m_nLastErrorCode.load(std::memory_order_relaxed); }

    static int GetSysFieldsCount();
    // The row of the system field table; for an index outside it null texts and identifier -1.
    static _tagSysField GetSysFieldAt(int index);

    // Sheet forms and scales of the user's preference lists. QueryFormSize: the size in millimetres
    // of the first form whose name begins name (case ignored), 1; 0 when none does.
    static int QueryFormSize(const QString& name, double& width, double& length);
    // The form of a sheet measured in millimetres, forms of the current units system first: 1 and
    // its name; 0 and the text for an unknown size when none fits.
    static int QueryFormName(const double& width, const double& length, QString& name, int& lengthened,
                             int& inexact);
    // The name of the scale numerator:denominator, a listed one when its ratio is known.
    static void ConvertScale2String(double numerator, double denominator, QString& text);
    // Reads the paper and drawing numbers of a scale text; both stay 1 when it cannot be read (0).
    static int ParseProportion(const QString& text, double& numerator, double& denominator);

    // Not owned; nothing is drawn without them.
    static void SetWaterMarkBitmap(const QImage* picture, int turned);
    static const QImage* GetWaterMarkBitmap(int turned);

    // The shared script engine (VBScript), created on first request; lives until the process ends.
    static CScriptObject* GetScriptObject();

private:
    static const platform::StringTable* m_hResourceInstance;
    static CPrintSettingConfig* m_pPrintConfig;
    static double m_dMinFrameLineLength;
    static int m_nClipPointSize;
    static int m_bNeedRemoveConfirm;
    static int m_bShowPageSetDlgWhileNewFile;
    static std::atomic<int> m_nLastErrorCode;
    static std::map<int, int> m_mapErrorWarningToResourceID;
    static const QImage* m_pWaterMarkBitmap;
    static const QImage* m_pR90WaterMarkBitmap;
};
