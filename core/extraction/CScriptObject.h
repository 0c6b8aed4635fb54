#pragma once
// Script host of the BOM definitions: one script engine into which the condition, classification
// and sum functions are generated, run once per detail row.
//
// Copies share the engine (and so its code); each keeps its own list of procedure names, taken
// when it last added code. No exception leaves this class.
#include "platform/Variant.h"
#include "platform/vbscript/ScriptError.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace platform::vbscript {
class Engine;
}

class CScriptObject {
public:
    // Longest language name kept; a longer one is cut.
    static constexpr int kMaxLanguageLength = 40;
    // Longest text GetErrorString returns.
    static constexpr int kMaxErrorLength = 256;

    CScriptObject();
    CScriptObject(const CScriptObject& other);
    CScriptObject& operator=(const CScriptObject& other);
    ~CScriptObject();

    // Stores the language and drops all code. Only "VBScript" is understood: under any other
    // language adding and running code fails.
    void SetLanguage(const QString& language);
    QString GetLanguage() const;

    // Drops all code and empties the name list.
    void Reset();

    // Adds code to the engine and refreshes the name list. False when the code does not parse
    // (then nothing is added) or its statements fail; the error waits for GetErrorString.
    bool AddScript(const QString& code);
    // Runs statements against the engine; the name list is not refreshed.
    bool ExecuteStatement(const QString& statement);
    // Adds the contents of a UTF-8 text file as code.
    bool LoadScript(const QString& path);

    // Runs a procedure of the name list (exact letter case), one argument per parameter. False
    // without calling the engine for a name not in the list; false on a run-time error, which
    // then waits for GetErrorString. A procedure that once ran beyond the engine's limits (an
    // endless loop) is not run again until Reset: it fails at once with the same error, so that
    // a BOM of many rows does not spend the limit on every row.
    bool RunProcedure(const QString& name, const std::vector<platform::Variant>& arguments,
                      platform::Variant& result);

    // Compiles code without adding or running it: false for a syntax error or a call of a
    // function the engine does not know; the error waits for GetErrorString.
    bool CheckScript(const QString& code);

    // "Error: <description>, <source text>; in line <line>" of the pending error, cut to
    // kMaxErrorLength characters; clears the pending error.
    QString GetErrorString();
    // The whole report of the error GetErrorString last took, for a person: the error in the
    // program's language and the script language's own words with its number, the procedure, the
    // line and the token ("类型不匹配 (Type mismatch, 13); 函数 SumExp5, 第 1 行, 在 'CSng' 处").
    const QString& GetErrorMessage() const { return m_errorMessage; }

    int GetMethodsCount() const { return int(m_names.size()); }
    // The name at `index` (from 0); "" outside the list.
    QString GetNameAt(int index) const;

    // The number for the next generated function name (prefix + number). It is at least
    // GetMethodsCount() + 1 and greater than every number handed out before by this engine, across
    // Reset too, so a name generated before a Reset is never given to other code afterwards.
    int NextFunctionNumber();

protected:
    bool GetMethodsName();
    // The list entry equal to `name` (case matters); "" when there is none.
    QString GetScriptFunction(const QString& name) const;

private:
    std::shared_ptr<platform::vbscript::Engine> m_engine; // shared by copies
    QStringList m_names;
    QSet<QString> m_nameSet; // the same names, for the look-up on every row
    QString m_language;
    QString m_errorText;
    QString m_errorMessage;
    // An error of RunProcedure's own (a name not in the list, a procedure that ran away), pending
    // for GetErrorString in place of the engine's.
    platform::vbscript::ScriptError m_ownError;
    QHash<QString, platform::vbscript::ScriptError> m_runaways; // by procedure name
};
