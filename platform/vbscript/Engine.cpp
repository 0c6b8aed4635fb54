#include "platform/vbscript/Engine.h"

#include "platform/vbscript/Builtins.h"
#include "platform/vbscript/Parser.h"
#include "platform/vbscript/Values.h"

#include <algorithm>

namespace platform::vbscript {

struct Engine::Frame {
    const Procedure* procedure = nullptr; // null for code outside procedures
    std::vector<Variant> parameters;
    Variant result;
    QHash<QString, Variant> locals;
};

namespace {

// Counts one level of nesting; raises "Out of stack space" beyond the limit.
class DepthGuard {
public:
    DepthGuard(int& depth, int limit) : m_depth(depth)
    {
        if (m_depth >= limit)
            Raise(kOutOfStackSpace);
        ++m_depth;
    }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

} // namespace

Engine::Engine() = default;
Engine::~Engine() = default;

void Engine::SetLanguage(const QString& language)
{
    m_languageSupported = language.compare(QLatin1String("VBScript"), Qt::CaseInsensitive) == 0;
    Reset();
}

bool Engine::LanguageSupported()
{
    if (m_languageSupported)
        return true;
    m_error = ScriptError{kUnsupportedLanguage, ErrorDescription(kUnsupportedLanguage), QString(), 0, 0};
    return false;
}

void Engine::Reset()
{
    m_procedures.clear();
    m_byKey.clear();
    m_byName.clear();
    m_globals.clear();
}

QStringList Engine::ProcedureNames() const
{
    QStringList names;
    names.reserve(qsizetype(m_procedures.size()));
    for (const auto& procedure : m_procedures)
        names.append(procedure->name);
    return names;
}

int Engine::NextSerial(int floor)
{
    m_serial = std::max(m_serial + 1, floor);
    return m_serial;
}

template <typename Work>
bool Engine::Guarded(Work&& work)
{
    try {
        work();
        return true;
    } catch (const RuntimeError& error) {
        QString description = ErrorDescription(error.number);
        if (!error.name.isEmpty())
            description += QStringLiteral(": '") + error.name + QLatin1Char('\'');
        m_error = ScriptError{error.number, description, QString(), m_line, 0};
    } catch (const std::bad_alloc&) {
        m_error = ScriptError{7, QStringLiteral("Out of memory"), QString(), m_line, 0};
    }
    m_callDepth = 0;
    m_evaluationDepth = 0;
    return false;
}

bool Engine::AddCode(const QString& code)
{
    if (!LanguageSupported())
        return false;
    Program program;
    ScriptError error;
    if (!Parser(code).ParseProgram(program, error)) {
        m_error = error;
        return false;
    }
    for (const auto& procedure : program.procedures) {
        if (m_byKey.contains(procedure->key)) {
            m_error = ScriptError{kNameRedefined, ErrorDescription(kNameRedefined),
                                  SourceLine(code, procedure->line), procedure->line, 0};
            return false;
        }
    }
    for (auto& procedure : program.procedures) {
        m_byKey.insert(procedure->key, procedure.get());
        m_byName.insert(procedure->name, procedure.get());
        m_procedures.push_back(std::move(procedure));
    }
    Frame global;
    return Guarded([&] { RunStatements(program.statements, global); });
}

bool Engine::ExecuteStatement(const QString& code)
{
    if (!LanguageSupported())
        return false;
    Program program;
    ScriptError error;
    if (!Parser(code).ParseStatements(program, error)) {
        m_error = error;
        return false;
    }
    Frame global;
    return Guarded([&] { RunStatements(program.statements, global); });
}

bool Engine::Run(const QString& name, const std::vector<Variant>& arguments, Variant& result)
{
    if (!LanguageSupported())
        return false;
    m_line = 0;
    return Guarded([&] {
        const Procedure* procedure = m_byName.value(name);
        if (!procedure)
            procedure = m_byKey.value(name.toLower());
        if (!procedure)
            Raise(kTypeMismatch, name);
        result = Invoke(*procedure, arguments);
    });
}

void Engine::RunStatements(const std::vector<Statement>& statements, Frame& frame)
{
    for (const Statement& statement : statements)
        Execute(statement, frame);
}

void Engine::Execute(const Statement& statement, Frame& frame)
{
    m_line = statement.line;
    if (statement.kind == Statement::Kind::Call) {
        Evaluate(*statement.value, frame);
        return;
    }
    Variant value = Evaluate(*statement.value, frame);
    switch (statement.target) {
    case Statement::Target::Parameter: frame.parameters[size_t(statement.slot)] = std::move(value); return;
    case Statement::Target::Result: frame.result = std::move(value); return;
    case Statement::Target::Name: break;
    }
    // Inside a procedure a name not yet known anywhere becomes a local variable; a global of that
    // name is assigned instead.
    if (frame.procedure && (frame.locals.contains(statement.key) || !m_globals.contains(statement.key)))
        frame.locals.insert(statement.key, std::move(value));
    else
        m_globals.insert(statement.key, std::move(value));
}

Variant Engine::Evaluate(const Expression& expression, Frame& frame)
{
    DepthGuard guard(m_evaluationDepth, kMaxEvaluationDepth);
    switch (expression.kind) {
    case Expression::Kind::Literal: return expression.literal;
    case Expression::Kind::Parameter: return frame.parameters[size_t(expression.slot)];
    case Expression::Kind::Result: return frame.result;
    case Expression::Kind::Name: return EvaluateName(expression, frame);
    case Expression::Kind::Call: return EvaluateCall(expression, frame);
    case Expression::Kind::Unary: return ApplyUnary(expression.unary, Evaluate(*expression.operands[0], frame));
    case Expression::Kind::Binary: {
        const Variant left = Evaluate(*expression.operands[0], frame);
        return ApplyBinary(expression.binary, left, Evaluate(*expression.operands[1], frame));
    }
    }
    return Variant();
}

Variant Engine::EvaluateName(const Expression& expression, Frame& frame)
{
    if (frame.procedure) {
        if (auto it = frame.locals.constFind(expression.key); it != frame.locals.constEnd())
            return it.value();
    }
    if (auto it = m_globals.constFind(expression.key); it != m_globals.constEnd())
        return it.value();
    if (const Procedure* procedure = m_byKey.value(expression.key))
        return Invoke(*procedure, {});
    return Variant(); // an undeclared name is Empty
}

Variant Engine::EvaluateCall(const Expression& expression, Frame& frame)
{
    std::vector<Variant> arguments;
    arguments.reserve(expression.operands.size());
    for (const auto& operand : expression.operands)
        arguments.push_back(Evaluate(*operand, frame));

    if (expression.builtin >= 0) {
        const Builtin& builtin = BuiltinAt(expression.builtin);
        const int count = int(arguments.size());
        if (count < builtin.minArguments || count > builtin.maxArguments)
            Raise(kWrongArgumentCount, expression.name);
        return builtin.call(arguments);
    }
    const Procedure* procedure = m_byKey.value(expression.key);
    if (!procedure)
        Raise(kTypeMismatch, expression.name); // the language's report of an unknown function
    const int callerLine = m_line;
    Variant result = Invoke(*procedure, std::move(arguments));
    m_line = callerLine;
    return result;
}

Variant Engine::Invoke(const Procedure& procedure, std::vector<Variant> arguments)
{
    if (arguments.size() != procedure.parameters.size())
        Raise(kWrongArgumentCount, procedure.name);
    DepthGuard guard(m_callDepth, kMaxCallDepth);
    Frame frame;
    frame.procedure = &procedure;
    frame.parameters = std::move(arguments);
    RunStatements(procedure.body, frame);
    return procedure.isFunction ? frame.result : Variant();
}

} // namespace platform::vbscript
