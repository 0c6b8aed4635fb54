#include "core/extraction/CSumExpressionDefine.h"

#include "core/extraction/BomFailures.h"
#include "core/extraction/CConditionalStatement.h"
#include "core/extraction/CScriptObject.h"
#include "core/extraction/CTablePrototype.h"
#include "core/extraction/CTableRecord.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/TextUtilities.h"

#include <QStringList>

using platform::Variant;

namespace {

// A character that would make one name with a neighbouring parameter name.
bool JoinsName(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

QString CSumExpressionDefine::BuildScript(const QString& functionName, const CTablePrototype& prototype) const
{
    QStringList parameters;
    for (std::size_t i = 0; i < m_fieldIndexes.size(); ++i)
        parameters << QStringLiteral("fieldVar") + QString::number(i);

    // One pass over the references, so that no replacement is looked at again.
    QString body;
    qsizetype from = 0;
    while (from < SumExp.size()) {
        const qsizetype open = SumExp.indexOf(u'[', from);
        const qsizetype close = open < 0 ? -1 : SumExp.indexOf(u']', open + 1);
        if (close < 0) {
            body += SumExp.mid(from);
            break;
        }
        body += SumExp.mid(from, open - from);
        const QString name = SumExp.mid(open + 1, close - open - 1);
        qsizetype parameter = -1;
        for (std::size_t i = 0; i < m_fieldIndexes.size(); ++i)
            if (prototype.GetAt(m_fieldIndexes[i]).Name.compare(name, Qt::CaseInsensitive) == 0) {
                parameter = qsizetype(i);
                break;
            }
        if (parameter < 0) {
            body += SumExp.mid(open, close - open + 1);
        } else {
            if (!body.isEmpty() && JoinsName(body.back()))
                body += u' ';
            body += parameters[parameter];
            if (close + 1 < SumExp.size() && JoinsName(SumExp[close + 1]))
                body += u' ';
        }
        from = close + 1;
    }
    return QStringLiteral("Function ") + functionName + u'(' + parameters.join(u',') + QStringLiteral("):")
        + functionName + QStringLiteral(" = ") + body + QStringLiteral(": End Function");
}

int CSumExpressionDefine::InitialScript(const CTablePrototype* prototype, CDelvanContex* contex, const QString& definition)
{
    if (m_bInitialised || SumExp.isEmpty())
        return 1;
    CScriptObject* script = CSharedGlobals::GetScriptObject();
    m_fieldIndexes.clear();
    m_definition = definition;
    const QString subject = SumExpressionSubject(definition, SumExp);
    if (!prototype) {
        ReportBomScriptError(contex, subject);
        return 0;
    }
    m_drawingNumberField = DrawingNumberField(*prototype);

    QStringList names;
    ExtractFields(SumExp, names);
    for (const QString& name : names) {
        const int index = prototype->GetFieldIndex(name);
        if (index < 0) {
            ReportBomScriptError(contex, subject, UnknownFieldText(name));
            return 0;
        }
        m_fieldIndexes.push_back(index);
    }

    if (!IsVBAExpression(SumExp)) {
        m_strFunctionName.clear();
        m_bInitialised = 1;
        return 1;
    }

    m_strFunctionName = QStringLiteral("SumExp") + QString::number(script->NextFunctionNumber());
    if (!script->AddScript(BuildScript(m_strFunctionName, *prototype))) {
        script->GetErrorString();
        ReportBomScriptError(contex, subject, script->GetErrorMessage());
        return 0;
    }
    m_bInitialised = 1;
    return 1;
}

int CSumExpressionDefine::Calculate(const CTableRecord* record, CDelvanContex* contex, Variant& result) const
{
    if (!record || SumExp.isEmpty())
        return 1;
    // Not resolved, or its resolution failed: nothing to compute.
    if (!m_bInitialised)
        return 0;
    std::vector<Variant> arguments;
    arguments.reserve(m_fieldIndexes.size());
    for (int index : m_fieldIndexes) {
        const Variant* value = record->ValueAt(index);
        if (!value)
            return 0;
        arguments.push_back(*value);
    }
    if (m_strFunctionName.isEmpty()) {
        if (arguments.empty())
            return 0;
        result = arguments.front();
        return 1;
    }

    CScriptObject* script = CSharedGlobals::GetScriptObject();
    if (script->RunProcedure(m_strFunctionName, arguments, result))
        return 1;
    script->GetErrorString();
    ReportBomScriptError(contex, SumExpressionSubject(m_definition, SumExp),
                         RowFailureText(RowDrawingNumber(record, m_drawingNumberField), script->GetErrorMessage()));
    return 0;
}

int CSumExpressionDefine::CheckScript(QString* message) const
{
    if (SumExp.isEmpty() || !IsVBAExpression(SumExp))
        return 1;
    // Each distinct name stands for a field of its own, as InitialScript resolves them.
    QStringList names;
    ExtractFields(SumExp, names);
    CTablePrototype fields;
    CSumExpressionDefine resolved(SumExp);
    for (const QString& name : names) {
        resolved.m_fieldIndexes.push_back(fields.GetSize());
        fields.emplace_back(name, QString(), platform::VT_BSTR, 0);
    }
    // No generated function is ever numbered 0, so the name cannot clash with one in the engine.
    CScriptObject* script = CSharedGlobals::GetScriptObject();
    if (script->CheckScript(resolved.BuildScript(QStringLiteral("SumExp0"), fields)))
        return 1;
    script->GetErrorString();
    if (message)
        *message = script->GetErrorMessage();
    return 0;
}

void CSumExpressionDefine::GetReferedSysFields(std::vector<CDrawingInfoField>& fields) const
{
    AppendReferedSysFields(SumExp, QString(), fields);
}
