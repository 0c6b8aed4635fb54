#include "platform/vbscript/Engine.h"

#include "platform/vbscript/Builtins.h"
#include "platform/vbscript/Parser.h"
#include "platform/vbscript/Values.h"

#include <algorithm>

namespace platform::vbscript {

struct Engine::Frame {
    const Procedure* procedure = nullptr; // null for code outside procedures
    std::vector<Variant> storage;           // parameters, then declared variables
    std::vector<Variant*> references;     // per parameter: the caller's variable, or null
    Variant result;
    // Names assigned in the procedure without a declaration; made on the first, as most calls
    // (the generated functions) have none.
    std::unique_ptr<Variables> locals;
    bool resumeNext = false;

    Variant& Slot(int slot)
    {
        if (size_t(slot) < references.size() && references[size_t(slot)])
            return *references[size_t(slot)];
        return storage[size_t(slot)];
    }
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

// A condition of If, Do and While: Null counts as False.
bool Truth(const Variant& value) { return !value.IsNull() && ToBoolean(value); }

// The flat position of an element; raises 9 for indexes outside the bounds.
std::size_t FlatIndex(const VariantArray& array, const std::vector<std::int32_t>& indexes)
{
    if (int(indexes.size()) != array.Dimensions())
        Raise(kSubscriptOutOfRange);
    std::size_t flat = 0;
    for (std::size_t d = 0; d < indexes.size(); ++d) {
        if (indexes[d] < 0 || indexes[d] > array.upper[d])
            Raise(kSubscriptOutOfRange);
        flat = flat * std::size_t(array.upper[d] + 1) + std::size_t(indexes[d]);
    }
    return flat;
}

// The elements of `from` that lie within the bounds of `to`, copied into it.
void CopyOverlap(const VariantArray& from, VariantArray& to)
{
    std::vector<std::int32_t> at(to.upper.size(), 0);
    for (std::size_t flat = 0; flat < to.items.size(); ++flat) {
        std::size_t rest = flat;
        bool inside = true;
        for (std::size_t d = at.size(); d-- > 0;) {
            const std::size_t extent = std::size_t(to.upper[d] + 1);
            at[d] = std::int32_t(rest % extent);
            rest /= extent;
            inside = inside && at[d] <= from.upper[d];
        }
        if (inside)
            to.items[flat] = from.items[FlatIndex(from, at)];
    }
}

bool IsVariableExpression(const Expression& e)
{
    return !e.parenthesized
        && (e.kind == Expression::Kind::Local || e.kind == Expression::Kind::Name || e.kind == Expression::Kind::Result);
}

// Calls made by a parsed block, for Check: every name called and where.
void CollectCalls(const Expression& e, const QString& procedure, std::vector<std::pair<const Expression*, QString>>& out)
{
    if (e.kind == Expression::Kind::Call)
        out.emplace_back(&e, procedure);
    for (const auto& operand : e.operands)
        CollectCalls(*operand, procedure, out);
}

void CollectCalls(const Block& block, const QString& procedure, std::vector<std::pair<const Expression*, QString>>& out,
                  QSet<QString>& assigned)
{
    for (const Statement& s : block) {
        for (const Expression* e : {s.target.get(), s.value.get(), s.limit.get(), s.step.get()})
            if (e)
                CollectCalls(*e, procedure, out);
        if (s.target && s.target->kind == Expression::Kind::Name)
            assigned.insert(s.target->key);
        if (s.target && s.target->kind == Expression::Kind::Index)
            assigned.insert(s.target->operands[0]->key);
        for (const auto& bound : s.bounds)
            CollectCalls(*bound, procedure, out);
        for (const Branch& branch : s.branches) {
            for (const auto& test : branch.tests)
                CollectCalls(*test, procedure, out);
            CollectCalls(branch.body, procedure, out, assigned);
        }
        CollectCalls(s.body, procedure, out, assigned);
    }
}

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
    m_error = ScriptError{kUnsupportedLanguage, ErrorDescription(kUnsupportedLanguage), QString(), 0, 0, {}, {}, {}};
    return false;
}

void Engine::Reset()
{
    m_procedures.clear();
    m_byKey.clear();
    m_byName.clear();
    m_globals.clear();
    m_constants.clear();
    m_err = ErrState();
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
    m_steps = 0;
    try {
        work();
        return true;
    } catch (const RuntimeError& error) {
        QString description = error.description.isEmpty() ? ErrorDescription(error.number) : error.description;
        if (!error.name.isEmpty())
            description += QStringLiteral(": '") + error.name + QLatin1Char('\'');
        m_error = ScriptError{error.number, description, QString(), error.located ? error.line : m_line, 0,
                              error.name, error.procedure, error.token};
    } catch (const std::bad_alloc&) {
        m_error = ScriptError{kOutOfMemory, ErrorDescription(kOutOfMemory), QString(), m_line, 0, {}, {}, {}};
    }
    m_callDepth = 0;
    m_evaluationDepth = 0;
    return false;
}

void Engine::Step()
{
    if (++m_steps > m_stepLimit)
        Raise(kScriptTooLong);
    // The clock is read every 64 steps only, from the 64th on (so never for the short calls of
    // the generated functions): a turn of a loop may take a few nanoseconds.
    if ((m_steps & 63) != 0)
        return;
    const Clock::time_point now = Clock::now();
    if (m_steps == 64)
        m_deadline = now + m_timeLimit;
    else if (now > m_deadline)
        Raise(kScriptTooLong);
}

bool Engine::ParseNewCode(const QString& code, Program& program)
{
    if (!LanguageSupported())
        return false;
    ScriptError error;
    if (!Parser(code).ParseProgram(program, error)) {
        m_error = error;
        return false;
    }
    for (const auto& procedure : program.procedures) {
        if (m_byKey.contains(procedure->key)) {
            m_error = ScriptError{kNameRedefined, ErrorDescription(kNameRedefined), SourceLine(code, procedure->line),
                                  procedure->line, 0, procedure->name, QString(), procedure->name};
            return false;
        }
    }
    return true;
}

bool Engine::AddCode(const QString& code)
{
    Program program;
    if (!ParseNewCode(code, program))
        return false;
    for (auto& procedure : program.procedures) {
        m_byKey.insert(procedure->key, procedure.get());
        m_byName.insert(procedure->name, procedure.get());
        m_procedures.push_back(std::move(procedure));
    }
    Frame global;
    return Guarded([&] { RunBlock(program.statements, global); });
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
    return Guarded([&] { RunBlock(program.statements, global); });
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

bool Engine::Check(const QString& code)
{
    Program program;
    if (!ParseNewCode(code, program))
        return false;
    QSet<QString> known;
    for (const auto& procedure : program.procedures)
        known.insert(procedure->key);
    std::vector<std::pair<const Expression*, QString>> calls;
    CollectCalls(program.statements, QString(), calls, known);
    for (const auto& procedure : program.procedures)
        CollectCalls(procedure->body, procedure->name, calls, known);
    for (const auto& [call, procedure] : calls) {
        int number = 0;
        if (call->builtin >= 0) {
            const Builtin& builtin = BuiltinAt(call->builtin);
            const int count = int(call->operands.size());
            if (count < builtin.minArguments || count > builtin.maxArguments)
                number = kWrongArgumentCount;
        } else if (!known.contains(call->key) && !m_byKey.contains(call->key) && !m_globals.count(call->key)) {
            number = kSubOrFunctionNotDefined;
        }
        if (number) {
            m_error = ScriptError{number, ErrorDescription(number) + QStringLiteral(": '") + call->name + QLatin1Char('\''),
                                  SourceLine(code, call->line), call->line, 0, call->name, procedure, call->name};
            return false;
        }
    }
    return true;
}

Engine::Flow Engine::RunBlock(const Block& block, Frame& frame)
{
    DepthGuard guard(m_evaluationDepth, kMaxEvaluationDepth);
    for (const Statement& statement : block) {
        Flow flow = Flow::Normal;
        if (!frame.resumeNext) {
            flow = Execute(statement, frame);
        } else {
            try {
                flow = Execute(statement, frame);
            } catch (const RuntimeError& error) {
                if (error.number == kScriptTooLong)
                    throw;
                RecordErr(error);
                continue;
            }
        }
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

void Engine::RecordErr(const RuntimeError& error)
{
    m_err.number = error.number;
    m_err.description = error.description.isEmpty() ? ErrorDescription(error.number) : error.description;
    m_err.source = QStringLiteral("Microsoft VBScript runtime error");
}

Engine::Flow Engine::Execute(const Statement& statement, Frame& frame)
{
    m_line = statement.line;
    switch (statement.kind) {
    case Statement::Kind::Assign: Assign(statement, frame); break;
    case Statement::Kind::Call: Evaluate(*statement.value, frame); break;
    case Statement::Kind::If: return RunIf(statement, frame);
    case Statement::Kind::Select: return RunSelect(statement, frame);
    case Statement::Kind::For: return RunFor(statement, frame);
    case Statement::Kind::ForEach: return RunForEach(statement, frame);
    case Statement::Kind::Do: return RunDo(statement, frame);
    case Statement::Kind::Exit:
        return statement.exitKind == ExitKind::Do ? Flow::ExitDo
            : statement.exitKind == ExitKind::For ? Flow::ExitFor
                                                  : Flow::ExitProcedure;
    case Statement::Kind::Dim: Dim(statement, frame); break;
    case Statement::Kind::ReDim: ReDim(statement, frame); break;
    case Statement::Kind::Erase: Erase(statement, frame); break;
    case Statement::Kind::OnError:
        frame.resumeNext = statement.resumeNext;
        m_err = ErrState();
        break;
    }
    return Flow::Normal;
}

void Engine::Assign(const Statement& statement, Frame& frame)
{
    Variant value = Evaluate(*statement.value, frame);
    const Expression& target = *statement.target;
    if (target.kind == Expression::Kind::Index) {
        ElementOf(VariableFor(*target.operands[0], frame), target, frame) = std::move(value);
        return;
    }
    if (statement.isConst && !frame.procedure && target.kind == Expression::Kind::Name) {
        m_globals[target.key] = std::move(value);
        m_constants.insert(target.key);
        return;
    }
    VariableFor(target, frame) = std::move(value);
}

bool Engine::Condition(const Expression& expression, Frame& frame) { return Truth(Evaluate(expression, frame)); }

Engine::Flow Engine::RunIf(const Statement& statement, Frame& frame)
{
    for (const Branch& branch : statement.branches)
        if (Condition(*branch.tests.front(), frame))
            return RunBlock(branch.body, frame);
    return statement.hasElse ? RunBlock(statement.body, frame) : Flow::Normal;
}

Engine::Flow Engine::RunSelect(const Statement& statement, Frame& frame)
{
    const Variant subject = Evaluate(*statement.value, frame);
    for (const Branch& branch : statement.branches)
        for (const auto& test : branch.tests)
            if (Truth(ApplyBinary(BinaryOp::Equal, subject, Evaluate(*test, frame))))
                return RunBlock(branch.body, frame);
    return statement.hasElse ? RunBlock(statement.body, frame) : Flow::Normal;
}

Engine::Flow Engine::RunFor(const Statement& statement, Frame& frame)
{
    auto number = [&](const Expression* e, Variant fallback) {
        Variant v = e ? Evaluate(*e, frame) : std::move(fallback);
        if (v.IsNull())
            Raise(kInvalidUseOfNull);
        if (!IsNumericValue(v) && v.Type() != VT_DATE)
            Raise(kTypeMismatch);
        return v.IsString() ? Variant(ToDouble(v)) : v;
    };
    const Variant start = number(statement.value.get(), Variant());
    const Variant limit = number(statement.limit.get(), Variant());
    const Variant step = number(statement.step.get(), Variant::FromI2(1));
    const bool down = ToDouble(step) < 0;
    VariableFor(*statement.target, frame) = start;
    while (true) {
        const Variant& counter = VariableFor(*statement.target, frame);
        if (Truth(ApplyBinary(down ? BinaryOp::Less : BinaryOp::Greater, counter, limit)))
            return Flow::Normal;
        Step();
        const Flow flow = RunBlock(statement.body, frame);
        if (flow == Flow::ExitFor)
            return Flow::Normal;
        if (flow != Flow::Normal)
            return flow;
        Variant& variable = VariableFor(*statement.target, frame);
        variable = ApplyBinary(BinaryOp::Add, variable, step);
    }
}

Engine::Flow Engine::RunForEach(const Statement& statement, Frame& frame)
{
    const Variant collection = Evaluate(*statement.value, frame); // a snapshot: the loop sees no changes
    const VariantArray* array = collection.Array();
    if (!array)
        Raise(kNotACollection);
    for (const Variant& item : array->items) {
        Step();
        VariableFor(*statement.target, frame) = item;
        const Flow flow = RunBlock(statement.body, frame);
        if (flow == Flow::ExitFor)
            return Flow::Normal;
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

Engine::Flow Engine::RunDo(const Statement& statement, Frame& frame)
{
    auto goOn = [&] { return !statement.value || Condition(*statement.value, frame) != statement.until; };
    while (true) {
        if (!statement.testAtEnd && !goOn())
            return Flow::Normal;
        Step();
        const Flow flow = RunBlock(statement.body, frame);
        if (flow == Flow::ExitDo)
            return Flow::Normal;
        if (flow != Flow::Normal)
            return flow;
        if (statement.testAtEnd && !goOn())
            return Flow::Normal;
    }
}

// The upper bounds of Dim and ReDim: each at least -1, all elements together within
// kMaxArrayElements, so that a script cannot take the machine's memory.
std::vector<std::int32_t> Engine::Bounds(const Statement& statement, Frame& frame)
{
    std::vector<std::int32_t> upper;
    std::size_t count = 1;
    for (const auto& bound : statement.bounds) {
        const std::int32_t u = ToLong(Evaluate(*bound, frame));
        if (u < -1)
            Raise(kSubscriptOutOfRange);
        count *= std::size_t(u + 1);
        if (count > kMaxArrayElements)
            Raise(kOutOfMemory);
        upper.push_back(u);
    }
    return upper;
}

void Engine::Dim(const Statement& statement, Frame& frame)
{
    if (statement.dynamic) {
        VariableFor(*statement.target, frame) = Variant::FromArray(VariantArray());
        return;
    }
    if (statement.bounds.empty()) {
        VariableFor(*statement.target, frame); // declares it
        return;
    }
    VariantArray array = VariantArray::WithBounds(Bounds(statement, frame));
    array.fixed = true;
    VariableFor(*statement.target, frame) = Variant::FromArray(std::move(array));
}

void Engine::ReDim(const Statement& statement, Frame& frame)
{
    const std::vector<std::int32_t> upper = Bounds(statement, frame);
    Variant& variable = VariableFor(*statement.target, frame);
    const VariantArray* old = variable.Array();
    if (old && old->fixed)
        Raise(kArrayFixed, statement.target->name);
    VariantArray array = VariantArray::WithBounds(upper);
    if (statement.preserve && old && old->Dimensions() > 0) {
        if (old->Dimensions() != int(upper.size())
            || !std::equal(upper.begin(), upper.end() - 1, old->upper.begin()))
            Raise(kSubscriptOutOfRange);
        CopyOverlap(*old, array);
    }
    variable = Variant::FromArray(std::move(array));
}

void Engine::Erase(const Statement& statement, Frame& frame)
{
    Variant& variable = VariableFor(*statement.target, frame);
    VariantArray* array = variable.MutableArray();
    if (!array)
        Raise(kTypeMismatch, statement.target->name);
    if (array->fixed)
        std::fill(array->items.begin(), array->items.end(), Variant());
    else
        variable = Variant::FromArray(VariantArray());
}

Variant* Engine::FindVariable(const QString& key, Frame& frame)
{
    if (frame.procedure) {
        if (frame.locals) {
            if (auto it = frame.locals->find(key); it != frame.locals->end())
                return &it->second;
        }
    }
    if (auto it = m_globals.find(key); it != m_globals.end())
        return &it->second;
    return nullptr;
}

Variant& Engine::VariableFor(const Expression& target, Frame& frame)
{
    switch (target.kind) {
    case Expression::Kind::Local: return frame.Slot(target.slot);
    case Expression::Kind::Result: return frame.result;
    case Expression::Kind::Name: break;
    default: Raise(kIllegalAssignment, target.name);
    }
    // Inside a procedure a name not yet known anywhere becomes a local variable; a global of that
    // name is assigned instead.
    if (frame.procedure) {
        if (frame.locals) {
            if (auto it = frame.locals->find(target.key); it != frame.locals->end())
                return it->second;
        }
        if (!m_globals.count(target.key)) {
            if (!frame.locals)
                frame.locals = std::make_unique<Variables>();
            return (*frame.locals)[target.key];
        }
    }
    if (m_constants.contains(target.key))
        Raise(kIllegalAssignment, target.name);
    return m_globals[target.key];
}

Variant& Engine::ElementOf(Variant& array, const Expression& index, Frame& frame)
{
    std::vector<std::int32_t> indexes;
    indexes.reserve(index.operands.size() - 1);
    for (size_t i = 1; i < index.operands.size(); ++i)
        indexes.push_back(ToLong(Evaluate(*index.operands[i], frame)));
    VariantArray* elements = array.MutableArray();
    if (!elements)
        Raise(kTypeMismatch, index.name);
    return elements->items[FlatIndex(*elements, indexes)];
}

Variant Engine::Evaluate(const Expression& expression, Frame& frame)
{
    switch (expression.kind) {
    case Expression::Kind::Literal: return expression.literal;
    case Expression::Kind::Local: return frame.Slot(expression.slot);
    case Expression::Kind::Result: return frame.result;
    default: break;
    }
    DepthGuard guard(m_evaluationDepth, kMaxEvaluationDepth);
    try {
        return EvaluateNode(expression, frame);
    } catch (RuntimeError& error) {
        if (!error.located) {
            error.located = true;
            error.token = expression.name;
            error.line = expression.line;
        }
        throw;
    }
}

Variant Engine::EvaluateNode(const Expression& expression, Frame& frame)
{
    switch (expression.kind) {
    case Expression::Kind::Name: return EvaluateName(expression, frame);
    case Expression::Kind::Call: return EvaluateCall(expression, frame);
    case Expression::Kind::Index: return EvaluateIndex(expression, frame);
    case Expression::Kind::Member: return EvaluateMember(expression, frame);
    case Expression::Kind::ErrObject: return Variant::FromI4(m_err.number);
    case Expression::Kind::Unary: return ApplyUnary(expression.unary, Evaluate(*expression.operands[0], frame));
    case Expression::Kind::Binary: {
        const Variant left = Evaluate(*expression.operands[0], frame);
        return ApplyBinary(expression.binary, left, Evaluate(*expression.operands[1], frame));
    }
    default: return Evaluate(expression, frame); // the leaves, which Evaluate reads itself
    }
}

Variant Engine::EvaluateName(const Expression& expression, Frame& frame)
{
    if (const Variant* variable = FindVariable(expression.key, frame))
        return *variable;
    if (const Procedure* procedure = m_byKey.value(expression.key))
        return Invoke(*procedure, {});
    return Variant(); // an undeclared name is Empty
}

Variant Engine::EvaluateCall(const Expression& expression, Frame& frame)
{
    if (expression.builtin >= 0)
        return CallBuiltin(expression, frame);
    // A variable holding an array shadows a procedure of the same name.
    if (Variant* variable = FindVariable(expression.key, frame)) {
        if (expression.operands.empty())
            return *variable;
        std::vector<std::int32_t> indexes;
        for (const auto& operand : expression.operands)
            indexes.push_back(ToLong(Evaluate(*operand, frame)));
        const VariantArray* array = variable->Array();
        if (!array)
            Raise(kTypeMismatch, expression.name);
        return array->items[FlatIndex(*array, indexes)];
    }
    const Procedure* procedure = m_byKey.value(expression.key);
    if (!procedure)
        Raise(kTypeMismatch, expression.name); // the language's report of an unknown function
    return CallProcedure(*procedure, expression, frame);
}

Variant Engine::EvaluateIndex(const Expression& expression, Frame& frame)
{
    Variant base = Evaluate(*expression.operands[0], frame);
    return ElementOf(base, expression, frame);
}

Variant Engine::CallBuiltin(const Expression& expression, Frame& frame)
{
    const Builtin& builtin = BuiltinAt(expression.builtin);
    const int count = int(expression.operands.size());
    if (count < builtin.minArguments || count > builtin.maxArguments)
        Raise(kWrongArgumentCount, expression.name);
    std::vector<Variant> arguments;
    arguments.reserve(expression.operands.size());
    for (const auto& operand : expression.operands)
        arguments.push_back(Evaluate(*operand, frame));
    switch (builtin.special) {
    case BuiltinSpecial::None: return builtin.call(arguments);
    case BuiltinSpecial::Eval: return Eval(ToText(arguments[0]), frame);
    case BuiltinSpecial::Execute: ExecuteText(ToText(arguments[0]), frame); return Variant();
    case BuiltinSpecial::ExecuteGlobal: {
        Frame global; // the code sees and makes globals only
        ExecuteText(ToText(arguments[0]), global);
        return Variant();
    }
    case BuiltinSpecial::CreateObject:
        // Scripts may come from shared settings files: they get no objects, files or programs.
        Raise(kCannotCreateObject, arguments.empty() || !arguments[0].IsString() ? expression.name : arguments[0].String());
    }
    return Variant();
}

Variant Engine::CallProcedure(const Procedure& procedure, const Expression& call, Frame& frame)
{
    const size_t count = call.operands.size();
    std::vector<Variant> arguments(count);
    std::vector<Variant*> references;
    for (size_t i = 0; i < count; ++i) {
        const Expression& argument = *call.operands[i];
        const bool byReference = i < procedure.byValue.size() && !procedure.byValue[i];
        if (Variant* reference = byReference ? ReferenceTo(argument, frame) : nullptr) {
            references.resize(count, nullptr);
            references[i] = reference;
        } else {
            arguments[i] = Evaluate(argument, frame);
        }
    }
    const int callerLine = m_line;
    Variant result = Invoke(procedure, std::move(arguments), std::move(references));
    m_line = callerLine;
    return result;
}

// The variable an argument names, for a ByRef parameter; null when the argument is a value.
Variant* Engine::ReferenceTo(const Expression& argument, Frame& frame)
{
    if (!IsVariableExpression(argument))
        return nullptr;
    if (argument.kind != Expression::Kind::Name)
        return &VariableFor(argument, frame);
    if (Variant* variable = FindVariable(argument.key, frame))
        return variable;
    if (m_byKey.contains(argument.key))
        return nullptr; // a function called without arguments
    return &VariableFor(argument, frame);
}

Variant Engine::Invoke(const Procedure& procedure, std::vector<Variant> arguments, std::vector<Variant*> references)
{
    if (arguments.size() != procedure.parameters.size())
        Raise(kWrongArgumentCount, procedure.name);
    DepthGuard guard(m_callDepth, kMaxCallDepth);
    Step();
    Frame frame;
    frame.procedure = &procedure;
    frame.storage = std::move(arguments);
    frame.storage.resize(size_t(procedure.SlotCount()));
    frame.references = std::move(references);
    try {
        RunBlock(procedure.body, frame);
    } catch (RuntimeError& error) {
        if (!error.inProcedure) {
            error.inProcedure = true;
            error.procedure = procedure.name;
            if (!error.located) {
                error.located = true;
                error.line = m_line;
            }
        }
        throw;
    }
    return procedure.isFunction ? std::move(frame.result) : Variant();
}

Variant Engine::EvaluateMember(const Expression& expression, Frame& frame)
{
    std::vector<Variant> arguments;
    for (size_t i = 1; i < expression.operands.size(); ++i)
        arguments.push_back(Evaluate(*expression.operands[i], frame));
    const QString member = expression.key;
    auto noArguments = [&](Variant value) {
        if (!arguments.empty())
            Raise(kWrongArgumentCount, expression.name);
        return value;
    };
    if (member == QLatin1String("number"))
        return noArguments(Variant::FromI4(m_err.number));
    if (member == QLatin1String("description"))
        return noArguments(Variant(m_err.description));
    if (member == QLatin1String("source"))
        return noArguments(Variant(m_err.source));
    if (member == QLatin1String("helpfile"))
        return noArguments(Variant(QString()));
    if (member == QLatin1String("helpcontext"))
        return noArguments(Variant::FromI4(0));
    if (member == QLatin1String("clear")) {
        noArguments(Variant());
        m_err = ErrState();
        return Variant();
    }
    if (member == QLatin1String("raise")) {
        if (arguments.empty() || arguments.size() > 5)
            Raise(kWrongArgumentCount, expression.name);
        const std::int32_t number = ToLong(arguments[0]);
        if (number <= 0 || number > 65535)
            Raise(kInvalidProcedureCall);
        throw RuntimeError(number, QString(), arguments.size() > 2 ? ToText(arguments[2]) : QString());
    }
    Raise(kNotSupportedByObject, expression.name);
}

Variant Engine::Eval(const QString& text, Frame& frame)
{
    DepthGuard guard(m_callDepth, kMaxCallDepth);
    ExprPtr expression;
    ScriptError error;
    if (!Parser(text, frame.procedure).ParseExpressionText(expression, error))
        Raise(error.number, error.token);
    return Evaluate(*expression, frame);
}

void Engine::ExecuteText(const QString& text, Frame& frame)
{
    DepthGuard guard(m_callDepth, kMaxCallDepth);
    Program program;
    ScriptError error;
    if (!Parser(text, frame.procedure).ParseStatements(program, error))
        Raise(error.number, error.token);
    RunBlock(program.statements, frame);
}

} // namespace platform::vbscript
