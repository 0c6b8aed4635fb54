#include "core/extraction/CDecisionDefine.h"

#include "core/extraction/BomFailures.h"
#include "core/extraction/CScriptObject.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"

#include <utility>

using platform::Variant;

namespace {
constexpr int IDS_CONDITION_WORD = 161;
}

const QString& CDecisionDefine::BuiltInConditionWord()
{
    static const QString word = QStringLiteral("条件");
    return word;
}

QString CDecisionDefine::ConditionWord()
{
    // Looked up on every use: the string table may be loaded after the first definition.
    const CResourceString word(IDS_CONDITION_WORD, BuiltInConditionWord());
    return word.Text().isEmpty() ? BuiltInConditionWord() : word.Text();
}

QString CDecisionDefine::BuildScript(const QString& functionName) const
{
    QStringList parameters;
    for (std::size_t k = 1; k <= DecisionStates.size(); ++k)
        parameters << QStringLiteral("varStatement") + QString::number(k);
    QString body = Decision;
    // The longer word first, so that neither is cut apart by the other.
    QString first = ConditionWord();
    QString second = BuiltInConditionWord();
    if (first.size() < second.size())
        std::swap(first, second);
    body.replace(first, QStringLiteral("varStatement"));
    if (second != first)
        body.replace(second, QStringLiteral("varStatement"));
    return QStringLiteral("Function ") + functionName + u'(' + parameters.join(u',') + QStringLiteral("):")
        + functionName + QStringLiteral(" = ") + body + QStringLiteral(": End Function");
}

int CDecisionDefine::InitialScript()
{
    if (Decision.isEmpty() || m_bInitialised)
        return 1;
    CScriptObject* script = CSharedGlobals::GetScriptObject();
    m_strFunctionName = QString::fromLatin1(m_prefix) + QString::number(script->NextFunctionNumber());
    if (!script->AddScript(BuildScript(m_strFunctionName))) {
        script->GetErrorString();
        m_compileError = script->GetErrorMessage();
        CSharedGlobals::SetLastErrorCode(WARNCODE_SCRIPT_ERROR);
        return 0;
    }
    m_compileError.clear();
    m_bInitialised = 1;
    return 1;
}

int CDecisionDefine::CheckScript(QString* message) const
{
    if (Decision.isEmpty())
        return 1;
    // No generated function is ever numbered 0, so the name cannot clash with one in the engine.
    CScriptObject* script = CSharedGlobals::GetScriptObject();
    if (script->CheckScript(BuildScript(QString::fromLatin1(m_prefix) + u'0')))
        return 1;
    script->GetErrorString();
    if (message)
        *message = script->GetErrorMessage();
    return 0;
}

QString CDecisionDefine::Subject() const { return FilterSubject(m_definition, Decision); }

int CDecisionDefine::Judge(const CTablePrototype* prototype, const CTableRecord* record, CDelvanContex* contex)
{
    if (!m_bInitialised)
        InitialScript();
    if (m_strFunctionName.isEmpty())
        return 1;

    std::vector<Variant> arguments;
    arguments.reserve(DecisionStates.size());
    for (const CConditionalStatement& condition : DecisionStates)
        arguments.emplace_back(condition.Judge(prototype, record) != 0);

    CScriptObject* script = CSharedGlobals::GetScriptObject();
    Variant result;
    Variant decision;
    const bool ran = script->RunProcedure(m_strFunctionName, arguments, result);
    if (ran && result.ConvertTo(platform::VT_BOOL, decision))
        return decision.Bool() ? Variant::True : Variant::False;

    // A run-time error, a function that did not compile, or a result CBool cannot read (a text,
    // Null ...).
    script->GetErrorString();
    QString message = script->GetErrorMessage();
    if (ran)
        message = CResourceString(40796, QStringLiteral("判定结果不是布尔值：%1")).Text().arg(result.ToString());
    else if (!m_compileError.isEmpty())
        message = m_compileError;
    const int drawingNumber = prototype ? DrawingNumberField(*prototype) : -1;
    ReportBomScriptError(contex, Subject(), RowFailureText(RowDrawingNumber(record, drawingNumber), message));
    return 0;
}

void CDecisionDefine::GetReferedSysFields(std::vector<CDrawingInfoField>& fields) const
{
    for (const CConditionalStatement& condition : DecisionStates)
        condition.GetReferedSysFields(fields);
}

unsigned long CDecisionDefine::CompareDecision(const CDecisionDefine& other) const
{
    unsigned long diff = 0;
    if (DecisionStates.size() != other.DecisionStates.size()) {
        diff |= DECISION_DIFF_COUNT;
    } else {
        for (std::size_t i = 0; i < DecisionStates.size(); ++i)
            if (DecisionStates[i].Compare(other.DecisionStates[i])) {
                diff |= DECISION_DIFF_CONDITION;
                break;
            }
    }
    if (Decision != other.Decision)
        diff |= DECISION_DIFF_DECISION;
    return diff;
}

void CDecisionDefine::ClearDecision()
{
    DecisionStates.clear();
    Decision.clear();
    if (m_bInitialised && !m_strFunctionName.isEmpty())
        CSharedGlobals::GetScriptObject()->Reset();
    m_bInitialised = 0;
    m_strFunctionName.clear();
}
