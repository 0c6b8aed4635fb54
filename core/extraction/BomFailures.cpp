#include "core/extraction/BomFailures.h"

#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "host/CDelvanContex.h"

#include <iterator>

namespace {

// Texts for the codes of the BOM classes while the code table is not registered (a tool or a test).
struct FallbackText {
    int code;
    const char16_t* text;
};
constexpr FallbackText kFallbackTexts[] = {
    {WARNCODE_SCRIPT_ERROR, u"汇总警告-判别表达式脚本错误，可能是由于判别表达式书写格式不正确"},
    {ERRCODE_OUT_OF_MEMORY, u"内存分配错误"},
    {ERRCODE_FILE_OPEN, u"文件打开错误"},
    {ERRCODE_FILE_SAVE, u"文件保存错误"},
    {WARNCODE_EXTRACTION_FAILED, u"信息提取警告-没有正确提取图纸信息，可能是由于信息提取配置不正确"},
    {ERRCODE_UNKNOWN, u"未知错误"},
};

} // namespace

QString BomErrorText(int code)
{
    const QString text = CSharedGlobals::ErrorWarningText(code);
    if (!text.isEmpty())
        return text;
    for (const FallbackText& entry : kFallbackTexts)
        if (entry.code == code)
            return QString::fromUtf16(entry.text);
    return QString::fromUtf16(kFallbackTexts[std::size(kFallbackTexts) - 1].text);
}

void ReportBomError(CDelvanContex* contex, int code, const QString& operation, const QString& detail)
{
    CSharedGlobals::SetLastErrorCode(code);
    if (!contex)
        return;
    contex->SetStatus(DELV_INITIAL);
    if (CReport* report = contex->GetReport())
        report->addRecord(code, BomErrorText(code), operation, detail);
}

void ReportBomScriptError(CDelvanContex* contex, const QString& operation, const QString& detail)
{
    ReportBomError(contex, WARNCODE_SCRIPT_ERROR, operation, detail);
}
