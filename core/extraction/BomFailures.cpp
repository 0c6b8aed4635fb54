#include "core/extraction/BomFailures.h"

#include "core/extraction/CTablePrototype.h"
#include "core/extraction/CTableRecord.h"
#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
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

void ReportBomError(CDelvanContex* contex, int code, const QString& subject, const QString& detail)
{
    CSharedGlobals::SetLastErrorCode(code);
    if (!contex)
        return;
    contex->SetStatus(DELV_INITIAL);
    if (CReport* report = contex->GetReport())
        report->addRecord(code, BomErrorText(code), subject, detail);
}

void ReportBomScriptError(CDelvanContex* contex, const QString& subject, const QString& detail)
{
    ReportBomError(contex, WARNCODE_SCRIPT_ERROR, subject, detail);
}

namespace {

QString OfDefinition(const QString& definition, const QString& subject)
{
    if (definition.isEmpty())
        return subject;
    return CResourceString(40790, QStringLiteral("汇总表“%1”的")).Text().arg(definition) + subject;
}

} // namespace

QString SumExpressionSubject(const QString& definition, const QString& expression)
{
    return OfDefinition(definition, CResourceString(40791, QStringLiteral("汇总表达式 %1")).Text().arg(expression));
}

QString SourceSubject(const QString& definition)
{
    return OfDefinition(definition, CResourceString(40789, QStringLiteral("信息来源")).Text());
}

QString FilterSubject(const QString& definition, const QString& decision)
{
    return OfDefinition(definition, CResourceString(40792, QStringLiteral("过滤判定表达式 %1")).Text().arg(decision));
}

QString ClassSubject(const QString& definition, const QString& className, const QString& decision)
{
    return OfDefinition(definition,
                        CResourceString(40793, QStringLiteral("分类“%1”的判定表达式 %2")).Text().arg(className, decision));
}

QString RowFailureText(const QString& drawingNumber, const QString& message)
{
    if (drawingNumber.isEmpty())
        return message;
    return CResourceString(40794, QStringLiteral("代号 %1：%2")).Text().arg(drawingNumber, message);
}

QString UnknownFieldText(const QString& field)
{
    return CResourceString(40795, QStringLiteral("字段“%1”不是信息来源中的字段")).Text().arg(field);
}

int DrawingNumberField(const CTablePrototype& prototype)
{
    for (int i = 0; i < prototype.GetSize(); ++i)
        if (prototype.GetAt(i).Flag & FIELD_KEY)
            return i;
    return prototype.GetFieldIndex(QStringLiteral("代号"));
}

QString RowDrawingNumber(const CTableRecord* record, int field)
{
    const platform::Variant* value = record && field >= 0 ? record->ValueAt(field) : nullptr;
    return value ? value->ToString().trimmed() : QString();
}
