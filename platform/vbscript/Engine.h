#pragma once
// A script engine for the expression language of BOM filters, classifications and sum
// expressions: VBScript without classes and objects (procedures, the statements, the operators
// and the built-in function library) on platform::Variant values.
//
// Code accumulates: every AddCode adds its procedures to the same engine. A code block that does
// not parse adds nothing. Run-time errors are reported, never thrown. Scripts may come from
// shared settings files, so the engine bounds what one call may take: calls nest at most
// kMaxCallDepth deep (error 28, "Out of stack space") and one call runs at most StepLimit() loop
// turns and procedure calls, and for at most TimeLimit() (error 1102), which ends endless loops
// and loops that grow texts without end; arrays hold at most a million elements (error 7);
// nothing reaches files, processes or other programs.
#include "platform/Variant.h"
#include "platform/vbscript/Ast.h"
#include "platform/vbscript/ScriptError.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform::vbscript {

struct RuntimeError;

class Engine {
public:
    static constexpr int kMaxCallDepth = 100;
    static constexpr int kMaxEvaluationDepth = 3000;
    static constexpr std::int64_t kDefaultStepLimit = 10'000'000;
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{2000};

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
    // Compiles the block without adding or running it: false, with the error, for a syntax error,
    // a procedure name already defined, or a call of a function that is neither built in, nor a
    // procedure of the block or the engine, nor a variable (error 35 naming it), or a built-in
    // called with a wrong number of arguments (450).
    bool Check(const QString& code);

    // Drops all procedures and globals. The numbering of NextSerial goes on.
    void Reset();

    QStringList ProcedureNames() const;
    int ProcedureCount() const { return int(m_procedures.size()); }

    // A number above every one handed out before (Reset included) and at least `floor`.
    int NextSerial(int floor);

    std::int64_t StepLimit() const { return m_stepLimit; }
    void SetStepLimit(std::int64_t limit) { m_stepLimit = limit; }
    std::chrono::milliseconds TimeLimit() const { return m_timeLimit; }
    void SetTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    const ScriptError& Error() const { return m_error; }
    void ClearError() { m_error = ScriptError(); }

private:
    struct Frame;
    struct KeyHash {
        std::size_t operator()(const QString& key) const noexcept { return qHash(key); }
    };
    // Variables by lower-case name; a node map, so that a variable passed by reference stays put
    // while others are added.
    using Variables = std::unordered_map<QString, Variant, KeyHash>;
    enum class Flow { Normal, ExitDo, ExitFor, ExitProcedure };
    struct ErrState {
        int number = 0;
        QString description;
        QString source;
    };

    // Parses a block to add: false, with the error, when it does not parse or defines a procedure
    // the engine has.
    bool ParseNewCode(const QString& code, Program& program);
    // Runs `work`, turning a run-time error into the pending error; false then.
    template <typename Work>
    bool Guarded(Work&& work);
    void Step();
    Flow RunBlock(const Block& block, Frame& frame);
    Flow Execute(const Statement& statement, Frame& frame);
    void Assign(const Statement& statement, Frame& frame);
    Flow RunIf(const Statement& statement, Frame& frame);
    Flow RunSelect(const Statement& statement, Frame& frame);
    Flow RunFor(const Statement& statement, Frame& frame);
    Flow RunForEach(const Statement& statement, Frame& frame);
    Flow RunDo(const Statement& statement, Frame& frame);
    std::vector<std::int32_t> Bounds(const Statement& statement, Frame& frame);
    void Dim(const Statement& statement, Frame& frame);
    void ReDim(const Statement& statement, Frame& frame);
    void Erase(const Statement& statement, Frame& frame);
    bool Condition(const Expression& expression, Frame& frame);

    Variant Evaluate(const Expression& expression, Frame& frame);
    Variant EvaluateNode(const Expression& expression, Frame& frame);
    Variant EvaluateName(const Expression& expression, Frame& frame);
    Variant EvaluateCall(const Expression& expression, Frame& frame);
    Variant EvaluateIndex(const Expression& expression, Frame& frame);
    Variant EvaluateMember(const Expression& expression, Frame& frame);
    Variant CallBuiltin(const Expression& expression, Frame& frame);
    Variant CallProcedure(const Procedure& procedure, const Expression& call, Frame& frame);
    Variant Invoke(const Procedure& procedure, std::vector<Variant> arguments, std::vector<Variant*> references = {});
    Variant Eval(const QString& text, Frame& frame);
    void ExecuteText(const QString& text, Frame& frame);

    Variant* FindVariable(const QString& key, Frame& frame);
    Variant& VariableFor(const Expression& target, Frame& frame);
    Variant* ReferenceTo(const Expression& argument, Frame& frame);
    Variant& ElementOf(Variant& array, const Expression& index, Frame& frame);
    void RecordErr(const RuntimeError& error);
    bool LanguageSupported();

    std::vector<std::unique_ptr<Procedure>> m_procedures; // in the order added
    QHash<QString, const Procedure*> m_byKey;             // lower-case name -> procedure
    QHash<QString, const Procedure*> m_byName;            // name as written -> procedure (fast path of Run)
    Variables m_globals;
    QSet<QString> m_constants; // globals declared with Const
    ErrState m_err;
    ScriptError m_error;
    bool m_languageSupported = true;
    int m_serial = 0;
    int m_callDepth = 0;
    int m_evaluationDepth = 0;
    int m_line = 0; // line of the statement running, for run-time errors
    using Clock = std::chrono::steady_clock;
    std::int64_t m_steps = 0;
    std::int64_t m_stepLimit = kDefaultStepLimit;
    std::chrono::milliseconds m_timeLimit = kDefaultTimeLimit;
    Clock::time_point m_deadline;
};

} // namespace platform::vbscript
