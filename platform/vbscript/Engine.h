#pragma once
// A script engine for the expression language of BOM filters, classifications and sum
// expressions: a subset of VBScript (procedures, assignments, calls, the operators and a set of
// built-in functions) on platform::Variant values.
//
// Code accumulates: every AddCode adds its procedures to the same engine. A code block that does
// not parse adds nothing. Run-time errors are reported, never thrown; calls nest at most
// kMaxCallDepth deep (error 28, "Out of stack space").
#include "platform/Variant.h"
#include "platform/vbscript/Ast.h"
#include "platform/vbscript/ScriptError.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace platform::vbscript {

class Engine {
public:
    static constexpr int kMaxCallDepth = 100;
    static constexpr int kMaxEvaluationDepth = 3000;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Only "VBScript" (any letter case) is understood; under another language every AddCode,
    // ExecuteStatement and Run fails. Either way all code is dropped.
    void SetLanguage(const QString& language);

    // Parses the block and adds its procedures, then runs its statements outside procedures.
    // False on a syntax error (nothing added), a procedure name already defined (nothing added),
    // or a run-time error of those statements.
    bool AddCode(const QString& code);
    // Runs statements (no procedure definitions) against the engine's globals.
    bool ExecuteStatement(const QString& code);
    // Calls a procedure by name (any letter case) with one argument per parameter; a Function's
    // value goes to `result`, a Sub's is Empty.
    bool Run(const QString& name, const std::vector<Variant>& arguments, Variant& result);

    // Drops all procedures and globals. The numbering of NextSerial goes on.
    void Reset();

    QStringList ProcedureNames() const;
    int ProcedureCount() const { return int(m_procedures.size()); }

    // A number above every one handed out before (Reset included) and at least `floor`.
    int NextSerial(int floor);

    const ScriptError& Error() const { return m_error; }
    void ClearError() { m_error = ScriptError(); }

private:
    struct Frame;

    // Runs `work`, turning a run-time error into the pending error; false then.
    template <typename Work>
    bool Guarded(Work&& work);
    void RunStatements(const std::vector<Statement>& statements, Frame& frame);
    void Execute(const Statement& statement, Frame& frame);
    Variant Evaluate(const Expression& expression, Frame& frame);
    Variant EvaluateName(const Expression& expression, Frame& frame);
    Variant EvaluateCall(const Expression& expression, Frame& frame);
    Variant Invoke(const Procedure& procedure, std::vector<Variant> arguments);
    bool LanguageSupported();

    std::vector<std::unique_ptr<Procedure>> m_procedures; // in the order added
    QHash<QString, const Procedure*> m_byKey;             // lower-case name -> procedure
    QHash<QString, const Procedure*> m_byName;            // name as written -> procedure (fast path of Run)
    QHash<QString, Variant> m_globals;                    // lower-case name -> value
    ScriptError m_error;
    bool m_languageSupported = true;
    int m_serial = 0;
    int m_callDepth = 0;
    int m_evaluationDepth = 0;
    int m_line = 0; // line of the statement running, for run-time errors
};

} // namespace platform::vbscript
