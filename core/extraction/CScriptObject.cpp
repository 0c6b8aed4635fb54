#include "core/extraction/CScriptObject.h"

#include "platform/vbscript/Engine.h"

#include <QFile>

namespace {
const QString kDefaultLanguage = QStringLiteral("VBScript");
}

CScriptObject::CScriptObject()
    : m_engine(std::make_shared<platform::vbscript::Engine>()), m_language(kDefaultLanguage)
{
}

CScriptObject::CScriptObject(const CScriptObject& other) = default;
CScriptObject& CScriptObject::operator=(const CScriptObject& other) = default;
CScriptObject::~CScriptObject() = default;

void CScriptObject::SetLanguage(const QString& language)
{
    m_language = language.left(kMaxLanguageLength);
    m_engine->SetLanguage(m_language);
    m_names.clear();
    m_nameSet.clear();
}

QString CScriptObject::GetLanguage() const { return m_language; }

void CScriptObject::Reset()
{
    m_engine->Reset();
    m_names.clear();
    m_nameSet.clear();
}

bool CScriptObject::AddScript(const QString& code)
{
    const bool ok = m_engine->AddCode(code);
    // Statements that failed after the procedures were added leave those procedures in place.
    if (ok || m_engine->ProcedureCount() != m_names.size())
        GetMethodsName();
    return ok;
}

bool CScriptObject::ExecuteStatement(const QString& statement) { return m_engine->ExecuteStatement(statement); }

bool CScriptObject::LoadScript(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    QString code = QString::fromUtf8(bytes);
    if (code.startsWith(QChar(0xfeff))) // a byte-order mark left by editors
        code.remove(0, 1);
    return AddScript(code);
}

bool CScriptObject::RunProcedure(const QString& name, const std::vector<platform::Variant>& arguments,
                                 platform::Variant& result)
{
    if (GetScriptFunction(name).isEmpty()) {
        m_missingProcedure = name;
        return false;
    }
    m_missingProcedure.clear();
    return m_engine->Run(name, arguments, result);
}

bool CScriptObject::CheckScript(const QString& code) { return m_engine->Check(code); }

QString CScriptObject::GetErrorString()
{
    using namespace platform::vbscript;
    // A procedure not in the list is what the language reports for a call of an unknown one.
    const ScriptError missing{kTypeMismatch, ErrorDescription(kTypeMismatch) + QStringLiteral(": '") + m_missingProcedure
                                                 + QLatin1Char('\''),
                              QString(), 0, 0, m_missingProcedure, QString(), QString()};
    const ScriptError& error = m_missingProcedure.isEmpty() ? m_engine->Error() : missing;
    m_errorMessage = error.IsSet() ? error.Message() : QString();
    m_missingProcedure.clear();
    const QString text = QStringLiteral("Error: ") + error.description + QStringLiteral(", ") + error.text
        + QStringLiteral("; in line ") + QString::number(error.line);
    m_errorText = text.left(kMaxErrorLength);
    m_engine->ClearError();
    return m_errorText;
}

QString CScriptObject::GetNameAt(int index) const
{
    return index >= 0 && index < m_names.size() ? m_names.at(index) : QString();
}

int CScriptObject::NextFunctionNumber()
{
    return m_engine->NextSerial(std::max(GetMethodsCount(), m_engine->ProcedureCount()) + 1);
}

bool CScriptObject::GetMethodsName()
{
    m_names = m_engine->ProcedureNames();
    m_nameSet = QSet<QString>(m_names.cbegin(), m_names.cend());
    return true;
}

QString CScriptObject::GetScriptFunction(const QString& name) const
{
    return m_nameSet.contains(name) ? name : QString();
}
