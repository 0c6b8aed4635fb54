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
    if (GetScriptFunction(name).isEmpty())
        return false;
    return m_engine->Run(name, arguments, result);
}

QString CScriptObject::GetErrorString()
{
    const platform::vbscript::ScriptError& error = m_engine->Error();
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
