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
    m_runaways.clear();
    m_names.clear();
    m_nameSet.clear();
}

QString CScriptObject::GetLanguage() const { return m_language; }

void CScriptObject::Reset()
{
    m_runaways.clear();
    m_engine->Reset();
    m_names.clear();
    m_nameSet.clear();
}

bool CScriptObject::AddScript(const QString& code)
{
    m_ownError = platform::vbscript::ScriptError();
    const bool ok = m_engine->AddCode(code);
    // Statements that failed after the procedures were added leave those procedures in place.
    if (ok || m_engine->ProcedureCount() != m_names.size())
        GetMethodsName();
    return ok;
}

bool CScriptObject::ExecuteStatement(const QString& statement)
{
    m_ownError = platform::vbscript::ScriptError();
    return m_engine->ExecuteStatement(statement);
}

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
    using namespace platform::vbscript;
    if (m_ownError.IsSet())
        m_ownError = ScriptError();
    if (GetScriptFunction(name).isEmpty()) {
        // What the language reports for a call of an unknown procedure.
        m_ownError = ScriptError{kTypeMismatch, ErrorDescription(kTypeMismatch) + QStringLiteral(": '") + name + u'\'',
                                 QString(), 0, 0, name, QString(), QString()};
        return false;
    }
    if (!m_runaways.isEmpty()) {
        if (auto it = m_runaways.constFind(name); it != m_runaways.constEnd()) {
            m_ownError = it.value();
            return false;
        }
    }
    if (m_engine->Run(name, arguments, result))
        return true;
    if (m_engine->Error().number == kScriptTooLong)
        m_runaways.insert(name, m_engine->Error());
    return false;
}

bool CScriptObject::CheckScript(const QString& code)
{
    m_ownError = platform::vbscript::ScriptError();
    return m_engine->Check(code);
}

QString CScriptObject::GetErrorString()
{
    using platform::vbscript::ScriptError;
    const ScriptError error = m_ownError.IsSet() ? m_ownError : m_engine->Error();
    m_errorMessage = error.IsSet() ? error.Message() : QString();
    const QString text = QStringLiteral("Error: ") + error.description + QStringLiteral(", ") + error.text
        + QStringLiteral("; in line ") + QString::number(error.line);
    m_errorText = text.left(kMaxErrorLength);
    m_ownError = ScriptError();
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
