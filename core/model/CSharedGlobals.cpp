#include "core/model/CSharedGlobals.h"

#include "core/config/CDrawingProportion.h"
#include "core/config/MainUserPreference.h"
#include "core/extraction/CScriptObject.h"
#include "core/model/CResourceString.h"

#include <iterator>
#include <memory>

const platform::StringTable* CSharedGlobals::m_hResourceInstance = nullptr;
CPrintSettingConfig* CSharedGlobals::m_pPrintConfig = nullptr;
double CSharedGlobals::m_dMinFrameLineLength = 100.0;
int CSharedGlobals::m_nClipPointSize = 4;
int CSharedGlobals::m_bNeedRemoveConfirm = 1;
int CSharedGlobals::m_bShowPageSetDlgWhileNewFile = 1;
std::atomic<int> CSharedGlobals::m_nLastErrorCode{0};
std::map<int, int> CSharedGlobals::m_mapErrorWarningToResourceID;
const QImage* CSharedGlobals::m_pWaterMarkBitmap = nullptr;
const QImage* CSharedGlobals::m_pR90WaterMarkBitmap = nullptr;

namespace {

struct CodeText {
    int code;
    int stringId;
    QStringView text;
};

// Registered in this order; 703 stands twice, as the program always registered it.
constexpr CodeText kErrorWarningCodes[] = {
    {ERRCODE_UNKNOWN, 40631, u"未知错误"},
    {ERRCODE_FILE_OPEN, 40632, u"文件打开错误"},
    {ERRCODE_FILE_SAVE, 40633, u"文件保存错误"},
    {ERRCODE_OUT_OF_MEMORY, 40634, u"内存分配错误"},
    {ERRCODE_PDF_OUTPUT, 40062, u"输出PDF失败！"},
    {WARNCODE_NO_FRAME, 40635, u"图纸中不包含任何图框，或者图框不封闭"},
    {WARNCODE_BAD_SCALE, 40636, u"比例识别不正确，可能是因为装订边宽度不正确"},
    {WARNCODE_FONT_MISSING, 40637, u"字体文件没有找到"},
    {WARNCODE_PLOT_STYLE_MISSING, 40641, u"打印样式文件没有找到，需要将打印样式文件复制到支持文件目录下"},
    {WARNCODE_XREF_MISSING, 40640, u"图纸的外部引用文件没有找到，需要将外部引用文件复制到支持文件目录下"},
    {WARNCODE_FILE_EXISTS, 134, u"文件%s已经存在,忽略"},
    {WARNCODE_SUBSTITUTE_FONT_MISSING, 194, u"替代字体没找到"},
    {WARNCODE_NO_CANDIDATE_PAPER, 40642, u"图纸排版警告-没有任何备选纸张设置"},
    {WARNCODE_FORM_EXCEEDS_PAPER, 40638, u"图纸排版警告-图纸幅面超出了纸张大小"},
    {WARNCODE_NOT_ARRANGED, 40639, u"图纸排版警告-图纸没有被排版，可能是由于找不到合适的纸张排版该图纸"},
    {WARNCODE_NOT_ARRANGED, 40639, u"图纸排版警告-图纸没有被排版，可能是由于找不到合适的纸张排版该图纸"},
    {WARNCODE_EXTRACTION_FAILED, 200, u"信息提取警告-没有正确提取图纸信息，可能是由于信息提取配置不正确"},
    {WARNCODE_EMPTY_KEY, 203, u"图纸的关键词信息为空"},
    {WARNCODE_DUPLICATE_ARCHIVE, 204, u"重复添加的档案文件被忽略"},
    {WARNCODE_DUPLICATE_NUMBER, 41303, u"图号已有图纸，此图纸并入该图号的节点"},
    {WARNCODE_SCRIPT_ERROR, 160, u"判别表达式脚本错误，可能是由于判别表达式书写格式不正确"},
    {WARNCODE_DUPLICATE_SIGNATURE, 208, u"图纸重复签字被忽略"},
};

constexpr _tagSysField kSysFields[] = {
    {u"-FileDate-", u"更新日期", 162},
    {u"-FileName-", u"文件名", 165},
    {u"-FilePath-", u"文件路径", 167},
    {u"-FormSize-", u"幅面", 144},
    {u"-NormalFormSize-", u"折算幅面", 177},
    {u"-Proportion-", u"比例", 145},
    {u"-Signed-", u"签字", 205},
};

} // namespace

int CSharedGlobals::GetCurrentUnitsSystem()
{
    const CPrintSettingConfig& config = m_pPrintConfig ? *m_pPrintConfig : MainUserPreference::m_cPrintSettingConfig;
    return config.UnitsSystem;
}

int CSharedGlobals::QueryFormSize(const QString& name, double& width, double& length)
{
    return MainUserPreference::m_cPredefineDrawingFormList.QueryFormSize(name, width, length);
}

int CSharedGlobals::QueryFormName(const double& width, const double& length, QString& name, int& lengthened,
                                  int& inexact)
{
    const int metricFirst = IsInchUnits(GetCurrentUnitsSystem()) ? 0 : 1;
    return MainUserPreference::m_cPredefineDrawingFormList.QueryFormName(width, length, metricFirst, name,
                                                                          lengthened, inexact);
}

void CSharedGlobals::ConvertScale2String(double numerator, double denominator, QString& text)
{
    CDrawingProportion proportion(QString(), numerator, denominator);
    MainUserPreference::m_cProportionList.NormalizeProportion(proportion, GetCurrentUnitsSystem());
    text = proportion.Name;
}

int CSharedGlobals::ParseProportion(const QString& text, double& numerator, double& denominator)
{
    numerator = 1.0;
    denominator = 1.0;
    CDrawingProportion proportion(text, 1.0, 1.0);
    const int result = MainUserPreference::m_cProportionList.ParseProportion(proportion);
    if (result) {
        numerator = proportion.Paper;
        denominator = proportion.Drawing;
    }
    return result;
}

void CSharedGlobals::AddErrorWarningCodeToResourceIDMap(int code, int stringId)
{
    m_mapErrorWarningToResourceID.emplace(code, stringId);
}

int CSharedGlobals::ResourceIDFromErrorWarningCode(int code)
{
    for (int key : {code, static_cast<int>(ERRCODE_UNKNOWN)}) {
        const auto it = m_mapErrorWarningToResourceID.find(key);
        if (it != m_mapErrorWarningToResourceID.end())
            return it->second;
    }
    return 0;
}

void CSharedGlobals::RegisterErrorWarningCodes()
{
    for (const CodeText& entry : kErrorWarningCodes)
        AddErrorWarningCodeToResourceIDMap(entry.code, entry.stringId);
}

void CSharedGlobals::ClearErrorWarningCodes()
{
    m_mapErrorWarningToResourceID.clear();
}

QString CSharedGlobals::BuiltInErrorWarningText(int stringId)
{
    for (const CodeText& entry : kErrorWarningCodes)
        if (entry.stringId == stringId)
            return entry.text.toString();
    return QString();
}

QString CSharedGlobals::ErrorWarningText(int code)
{
    const int id = ResourceIDFromErrorWarningCode(code);
    const CResourceString text(id, BuiltInErrorWarningText(id));
    return text.Text();
}

int CSharedGlobals::GetSysFieldsCount()
{
    return static_cast<int>(std::size(kSysFields));
}

_tagSysField CSharedGlobals::GetSysFieldAt(int index)
{
    if (index < 0 || index >= GetSysFieldsCount())
        return _tagSysField{};
    return kSysFields[index];
}

void CSharedGlobals::SetWaterMarkBitmap(const QImage* picture, int turned)
{
    (turned ? m_pR90WaterMarkBitmap : m_pWaterMarkBitmap) = picture;
}

const QImage* CSharedGlobals::GetWaterMarkBitmap(int turned)
{
    return turned ? m_pR90WaterMarkBitmap : m_pWaterMarkBitmap;
}

CScriptObject* CSharedGlobals::GetScriptObject()
{
    // Created on first request and kept until the process ends.
    static const std::unique_ptr<CScriptObject> engine = [] {
        auto created = std::make_unique<CScriptObject>();
        created->SetLanguage(QStringLiteral("VBScript"));
        return created;
    }();
    return engine.get();
}
