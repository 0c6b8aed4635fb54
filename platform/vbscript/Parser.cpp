/*
 * Builds a syntax tree from script text by recursive descent over a token list that is read in
 * full first. An entry point stores the caller's error, has the text tokenized, and then reads
 * statements, procedures or a single expression while one index moves along the tokens. Names are
 * sorted on the way: parameters and locals become numbered slots, a function's own name becomes
 * its result, and others are tied to a built-in or kept by name. Failure is a false or null result
 * passed straight up, with the first error recorded where it was found. Two limits bound complex
 * input: one on how deep the parser recurses, one on how tall an expression tree grows.
 */
#include "platform/vbscript/Parser.h"

#include "platform/vbscript/Builtins.h"
#include "platform/vbscript/Lexer.h"

#include <algorithm>
#include <span>
#include <utility>

namespace platform::vbscript {

namespace {

struct OperatorEntry {
    const char* spelling; // an operator, or a reserved word in lower case
    bool keyword;
    BinaryOp op;
};

// Binary operators from the loosest binding to the tightest. "Not" binds between "And" and the
// comparisons; the prefix signs and "^" bind tighter than "*" and "/".
constexpr OperatorEntry kImp[] = {{"imp", true, BinaryOp::Imp}};
constexpr OperatorEntry kEqv[] = {{"eqv", true, BinaryOp::Eqv}};
constexpr OperatorEntry kXor[] = {{"xor", true, BinaryOp::Xor}};
constexpr OperatorEntry kOr[] = {{"or", true, BinaryOp::Or}};
constexpr OperatorEntry kAnd[] = {{"and", true, BinaryOp::And}};
constexpr OperatorEntry kCompare[] = {
    {"=", false, BinaryOp::Equal},         {"<>", false, BinaryOp::NotEqual},
    {"<", false, BinaryOp::Less},          {">", false, BinaryOp::Greater},
    {"<=", false, BinaryOp::LessEqual},    {">=", false, BinaryOp::GreaterEqual}};
constexpr OperatorEntry kConcat[] = {{"&", false, BinaryOp::Concat}};
constexpr OperatorEntry kAdditive[] = {{"+", false, BinaryOp::Add}, {"-", false, BinaryOp::Subtract}};
constexpr OperatorEntry kMod[] = {{"mod", true, BinaryOp::Mod}};
constexpr OperatorEntry kIntDivide[] = {{"\\", false, BinaryOp::IntDivide}};
constexpr OperatorEntry kMultiplicative[] = {{"*", false, BinaryOp::Multiply}, {"/", false, BinaryOp::Divide}};

// The position in this table is the binding strength: apart from And, the operands of level n are
// read at level n + 1, and those of the last level by ParseUnary. Operators in the same row bind
// equally and group from the left.
constexpr std::span<const OperatorEntry> kLevels[] = {
    kImp, kEqv, kXor, kOr, kAnd, kCompare, kConcat, kAdditive, kMod, kIntDivide, kMultiplicative};
constexpr int kLevelCount = int(std::size(kLevels));
// Both numbers are positions in kLevels, so adding or moving a level in front of them means
// changing them too.
constexpr int kAndLevel = 4; // its operands are read by the "Not" rule
constexpr int kCompareLevel = 5;

const OperatorEntry* MatchOperator(const Token& token, int level)
{
    for (const OperatorEntry& entry : kLevels[level]) {
        if (entry.keyword ? token.IsKeyword(entry.spelling) : token.IsOperator(entry.spelling))
            return &entry;
    }
    return nullptr;
}


// The spelling of a binary operator, for error texts.
QString OperatorText(BinaryOp op)
{
    for (const auto& level : kLevels)
        for (const OperatorEntry& entry : level)
            if (entry.op == op)
                return QString::fromLatin1(entry.spelling);
    // "^" is in no level, because ParsePower handles it, so it is the one operator the search
    // cannot find.
    return QStringLiteral("^");
}

bool IsErrKey(const QString& key) { return key == QLatin1String("err"); }

} // namespace

// Counts one level of nesting for as long as it lives.
class NestingGuard {
public:
    // Counts before Enter checks the limit, so Enter has to be called after the guard is made.
    // When Enter fails, the destructor still takes the level back.
    explicit NestingGuard(int& nesting) : m_nesting(nesting) { ++m_nesting; }
    ~NestingGuard() { --m_nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& m_nesting;
};

// With a scope, names resolve to that procedure's parameters and locals although no procedure is
// being parsed, so ParseExpressionText can read an expression as if it stood inside one. The
// pointer is only borrowed and may be null.
Parser::Parser(const QString& source, const Procedure* scope) : m_source(source), m_scope(scope) {}

const Token& Parser::Next() const
{
    // After a successful Tokenize the list ends with EndOfText, so at the end Next repeats that
    // token. Advance stops there too, which keeps Current valid.
    return m_index + 1 < m_tokens.size() ? m_tokens[m_index + 1] : m_tokens.back();
}

void Parser::Advance()
{
    if (m_index + 1 < m_tokens.size())
        ++m_index;
}

bool Parser::FailAt(const Token& token, int number)
{
    // Only the first error is kept, so a later failure on the way up cannot replace the one
    // nearest the cause. The result is false in either case, which lets callers write "return
    // Fail(...)". An entry point must have set m_error before.
    if (!m_error->IsSet()) {
        m_error->number = number;
        m_error->description = ErrorDescription(number);
        m_error->line = token.line;
        m_error->column = token.column;
        m_error->text = SourceLine(m_source, token.line);
        // A String token has no text of its own, so the quoted form is built from its value.
        m_error->token = token.kind == TokenKind::String ? QLatin1Char('"') + token.value.String() + QLatin1Char('"')
                                                         : token.text;
        // m_procedure is set only once the parameter list is read, so an error in the name or the
        // parameters carries no procedure name.
        if (m_procedure)
            m_error->procedure = m_procedure->name;
    }
    return false;
}

bool Parser::Fail(int number) { return FailAt(Current(), number); }

bool Parser::Expect(TokenKind kind, int number)
{
    if (Current().kind != kind)
        return Fail(number);
    Advance();
    return true;
}

bool Parser::ExpectKeyword(const char* word, int number)
{
    if (!Current().IsKeyword(word))
        return Fail(number);
    Advance();
    return true;
}

bool Parser::ExpectEndOfStatement()
{
    if (!Current().EndsStatement())
        return Fail(kExpectedEndOfStatement);
    Advance();
    return true;
}

void Parser::SkipSeparators()
{
    while (Current().kind == TokenKind::Newline || Current().kind == TokenKind::Colon)
        Advance();
}

bool Parser::Tokenize()
{
    Lexer lexer(m_source);
    m_index = 0;
    return lexer.Tokenize(m_tokens, *m_error);
}

bool Parser::ParseProgram(Program& program, ScriptError& error) { m_error = &error; return Parse(program, true); }

bool Parser::ParseStatements(Program& program, ScriptError& error) { m_error = &error; return Parse(program, false); }

// Line ends around the expression are skipped, but a ":" or further text is an error. By then the
// expression has already been stored, so the caller must go by the result and not by the pointer.
bool Parser::ParseExpressionText(ExprPtr& expression, ScriptError& error)
{
    m_error = &error;
    if (!Tokenize())
        return false;
    while (Current().kind == TokenKind::Newline)
        Advance();
    expression = ParseExpression();
    if (!expression)
        return false;
    while (Current().kind == TokenKind::Newline)
        Advance();
    if (Current().kind != TokenKind::EndOfText)
        return Fail(kExpectedEndOfStatement);
    return true;
}

bool Parser::Parse(Program& program, bool allowProcedures)
{
    if (!Tokenize())
        return false;
    while (true) {
        SkipSeparators();
        if (Current().kind == TokenKind::EndOfText)
            return true;
        const bool modifier = Current().IsKeyword("public") || Current().IsKeyword("private");
        // "Public" and "Private" may stand before a procedure or a variable, so the word after
        // them decides. For a variable the modifier is left in place for ParseCompound.
        const Token& head = modifier ? Next() : Current();
        if (head.IsKeyword("function") || head.IsKeyword("sub")) {
            if (!allowProcedures)
                return Fail(kExpectedStatement);
            if (modifier)
                Advance();
            if (!ParseProcedure(program))
                return false;
            continue;
        }
        if (!ParseStatement(program.statements) || !ExpectEndOfStatement())
            return false;
    }
}

// Reads the header, then takes either the one-line form after ":" or the block form after a line
// end. The procedure joins the program only when its body parsed, so a failed one leaves no
// half-built entry.
bool Parser::ParseProcedure(Program& program)
{
    auto procedure = std::make_unique<Procedure>();
    procedure->isFunction = Current().IsKeyword("function");
    procedure->line = Current().line;
    Advance();
    const Token& nameToken = Current();
    if (nameToken.kind != TokenKind::Identifier)
        return Fail(kExpectedIdentifier);
    procedure->name = nameToken.text;
    procedure->key = nameToken.key;
    // Keys are in lower case, so "Foo" and "FOO" clash. Only procedures written earlier are known
    // here, so the second of two equal names is the one reported.
    const bool taken = FindBuiltin(procedure->key) >= 0 || IsErrKey(procedure->key)
        || std::any_of(program.procedures.begin(), program.procedures.end(),
                       [&](const auto& p) { return p->key == procedure->key; });
    if (taken)
        return Fail(kNameRedefined);
    Advance();
    if (!ParseParameters(*procedure))
        return false;

    // Set after the parameters, since the slots of locals are numbered behind them. m_scope makes
    // names resolve to slots; m_procedure allows new locals and names the procedure in errors.
    m_procedure = procedure.get();
    m_scope = procedure.get();
    bool ok = false;
    if (Current().kind == TokenKind::Colon) {
        Advance();
        ok = ParseOneLineBody(*procedure);
    } else if (Current().EndsStatement()) {
        // m_declared holds the names whose declaration has been read so far. HoistDeclarations
        // gives out slots without entering names here.
        m_declared.clear();
        HoistDeclarations(*procedure);
        ok = ParseBlockBody(*procedure);
    } else {
        ok = Fail(kExpectedEndOfStatement);
    }
    m_procedure = nullptr;
    m_scope = nullptr;
    if (ok)
        program.procedures.push_back(std::move(procedure));
    return ok;
}

// parameters and byValue grow in step, so one index serves for both. Without parentheses there are
// no parameters. A parameter counts as by reference unless ByVal is written.
bool Parser::ParseParameters(Procedure& procedure)
{
    if (Current().kind != TokenKind::OpenParen)
        return true;
    Advance();
    while (Current().kind != TokenKind::CloseParen) {
        if (!procedure.parameters.empty() && !Expect(TokenKind::Comma, kExpectedCloseParen))
            return false;
        bool byValue = false;
        if (Current().IsKeyword("byval") || Current().IsKeyword("byref")) {
            byValue = Current().IsKeyword("byval");
            Advance();
        }
        if (Current().kind != TokenKind::Identifier)
            return Fail(kExpectedIdentifier);
        const QString key = Current().key;
        if (key == procedure.key || std::find(procedure.parameters.begin(), procedure.parameters.end(), key)
                != procedure.parameters.end())
            return Fail(kNameRedefined);
        procedure.parameters.push_back(key);
        procedure.byValue.push_back(byValue);
        Advance();
        // "a()" declares an array parameter; it is passed like any other value.
        if (Current().kind == TokenKind::OpenParen && Next().kind == TokenKind::CloseParen) {
            Advance();
            Advance();
        }
    }
    Advance();
    return true;
}

// Reads what follows the header in "Function f(a): f = a + 1: End Function". A function must
// assign to its own name; a Sub may hold any single statement.
bool Parser::ParseOneLineBody(Procedure& procedure)
{
    if (procedure.isFunction) {
        // The generated shape: the function's own name, "=", one expression.
        if (Current().kind != TokenKind::Identifier || Current().key != procedure.key)
            return Fail(kSyntaxError);
        Statement assign;
        assign.kind = Statement::Kind::Assign;
        assign.line = Current().line;
        assign.target = MakeNode(Expression::Kind::Result, Current());
        Advance();
        if (!Current().IsOperator("="))
            return Fail(kExpectedEquals);
        Advance();
        assign.value = ParseExpression();
        if (!assign.value)
            return false;
        procedure.body.push_back(std::move(assign));
    } else if (!ParseStatement(procedure.body)) {
        return false;
    }
    if (Current().kind != TokenKind::Colon)
        return Fail(Current().EndsStatement() ? kExpectedEnd : kExpectedEndOfStatement);
    Advance();
    if (!ExpectKeyword("end", kExpectedEnd))
        return false;
    if (!ExpectKeyword(procedure.isFunction ? "function" : "sub",
                       procedure.isFunction ? kExpectedFunction : kExpectedSub))
        return false;
    // Nothing may follow a one-line procedure in its code block: its expression is the last thing
    // written, so text smuggled into that expression cannot close it and go on with code of its own.
    while (Current().kind == TokenKind::Newline)
        Advance();
    if (Current().kind != TokenKind::EndOfText)
        return Fail(kExpectedEndOfStatement);
    return true;
}

// ParseBlock stops at the first End that does not close an inner block, and the word after it must
// fit the procedure: "End Sub" in a Function fails with kExpectedFunction.
bool Parser::ParseBlockBody(Procedure& procedure)
{
    if (!ParseBlock(procedure.body, {"end"}, kExpectedEnd))
        return false;
    Advance();
    if (!ExpectKeyword(procedure.isFunction ? "function" : "sub",
                       procedure.isFunction ? kExpectedFunction : kExpectedSub))
        return false;
    return ExpectEndOfStatement();
}

bool Parser::AtTerminator(std::initializer_list<const char*> terminators) const
{
    for (const char* word : terminators)
        if (Current().IsKeyword(word))
            return true;
    return false;
}

// Reads statements up to one of the terminators, which stays the current token so that the caller
// can tell which one it was. At the end of the text it fails with the number in missing.
bool Parser::ParseBlock(Block& out, std::initializer_list<const char*> terminators, int missing)
{
    while (true) {
        SkipSeparators();
        if (Current().kind == TokenKind::EndOfText)
            return Fail(missing);
        // Tested before the closing words below, since those contain the terminators too. When a
        // Do body meets "Next", this test fails, the list below matches, and the error is
        // kExpectedLoop.
        if (AtTerminator(terminators))
            return true;
        // A word that closes some other block: this one was not closed.
        for (const char* closing : {"end", "loop", "next", "wend", "else", "elseif", "case"})
            if (Current().IsKeyword(closing))
                return Fail(missing);
        if (!ParseStatement(out) || !ExpectEndOfStatement())
            return false;
    }
}

// Slots count parameters first, then locals: with two parameters, the second local has slot 2 + 1
// = 3. This holds because the parameters are complete before a local is added. -1 means no such
// name, or no scope.
int Parser::SlotOf(const QString& key) const
{
    if (!m_scope)
        return -1;
    const auto& parameters = m_scope->parameters;
    if (auto it = std::find(parameters.begin(), parameters.end(), key); it != parameters.end())
        return int(it - parameters.begin());
    const auto& locals = m_scope->locals;
    if (auto it = std::find(locals.begin(), locals.end(), key); it != locals.end())
        return int(parameters.size() + size_t(it - locals.begin()));
    return -1;
}

bool Parser::IsConstant(const QString& key) const
{
    const auto& constants = m_scope ? m_scope->constants : m_globalConstants;
    if (std::find(constants.begin(), constants.end(), key) != constants.end())
        return true;
    // A parameter or local hides a global constant of the same name, so that constant counts only
    // where SlotOf finds nothing.
    return SlotOf(key) < 0 && std::find(m_globalConstants.begin(), m_globalConstants.end(), key) != m_globalConstants.end();
}

bool Parser::IsOwnResult(const QString& key) const
{
    return m_scope && m_scope->isFunction && key == m_scope->key && SlotOf(key) < 0;
}

// Returns the slot, -1 when no procedure is being parsed, or -2 after recording an error.
// ParseTarget calls it only inside a procedure and takes a negative number as failure.
int Parser::DeclareLocal(const QString& key)
{
    if (!m_procedure)
        return -1;
    const int slot = SlotOf(key);
    const bool parameter = slot >= 0 && slot < int(m_procedure->parameters.size());
    // A hoisted name already has a slot, so having one does not prove a duplicate. m_declared
    // tells the first "Dim x" from a second one.
    if (key == m_procedure->key || parameter || std::find(m_declared.begin(), m_declared.end(), key) != m_declared.end()) {
        Fail(kNameRedefined);
        return -2;
    }
    m_declared.push_back(key);
    if (slot >= 0)
        return slot; // declared ahead by HoistDeclarations
    // Reached by declarations that the hoisting scan does not look for, such as Const, or a Dim
    // after Then on the same line.
    m_procedure->locals.push_back(key);
    return m_procedure->SlotCount() - 1;
}

// A Dim declares its variables for the whole procedure, also where they are used above it: their
// slots are made before the body is read.
void Parser::HoistDeclarations(Procedure& procedure) const
{
    // Names that clash are passed over without an error here; DeclareLocal reports them when the
    // parser reaches the declaration.
    auto declare = [&procedure](const QString& key) {
        const auto& parameters = procedure.parameters;
        const auto& locals = procedure.locals;
        if (key != procedure.key && std::find(parameters.begin(), parameters.end(), key) == parameters.end()
            && std::find(locals.begin(), locals.end(), key) == locals.end())
            procedure.locals.push_back(key);
    };
    // The scan does not parse, so it takes Dim and End for what they are only at the start of a
    // statement.
    bool statementStart = true;
    for (size_t i = m_index; i < m_tokens.size() && m_tokens[i].kind != TokenKind::EndOfText; ++i) {
        const Token& token = m_tokens[i];
        if (token.kind == TokenKind::Newline || token.kind == TokenKind::Colon) {
            statementStart = true;
            continue;
        }
        // Stops at the end of this procedure, or the variables of the next one would become locals
        // here.
        if (statementStart && token.IsKeyword("end") && i + 1 < m_tokens.size()
            && (m_tokens[i + 1].IsKeyword("function") || m_tokens[i + 1].IsKeyword("sub")))
            return;
        if (statementStart && token.IsKeyword("dim")) {
            // Names separated by commas, each perhaps with its bounds in parentheses.
            size_t j = i + 1;
            while (j < m_tokens.size() && m_tokens[j].kind == TokenKind::Identifier) {
                declare(m_tokens[j].key);
                ++j;
                // Skips the bounds by counting parentheses, so that only a comma outside them
                // leads to another name. In "Dim a(2, 3), b" the level is 1 at the first comma and
                // 0 at the second, and b is declared next.
                for (int level = 0; j < m_tokens.size() && !m_tokens[j].EndsStatement(); ++j) {
                    level += m_tokens[j].kind == TokenKind::OpenParen ? 1 : m_tokens[j].kind == TokenKind::CloseParen ? -1 : 0;
                    if (level == 0 && m_tokens[j].kind == TokenKind::Comma)
                        break;
                }
                if (j >= m_tokens.size() || m_tokens[j].kind != TokenKind::Comma)
                    break;
                ++j;
            }
        }
        statementStart = false;
    }
}

ExprPtr Parser::MakeNode(Expression::Kind kind, const Token& at) const
{
    auto node = std::make_unique<Expression>();
    node->kind = kind;
    node->line = at.line;
    node->name = at.text;
    node->key = at.key;
    return node;
}

// Reads the plain name that an assignment, declaration, loop counter, ReDim or Erase works on,
// never an element such as "a(1)". Err and the built-ins cannot be targets. A constant is refused
// too, except in a declaration, which lets a local take the name of a global constant.
ExprPtr Parser::ParseTarget(bool forDeclaration)
{
    const Token name = Current();
    if (name.kind != TokenKind::Identifier) {
        Fail(kExpectedIdentifier);
        return nullptr;
    }
    if (IsErrKey(name.key) || FindBuiltin(name.key) >= 0 || (!forDeclaration && IsConstant(name.key))) {
        Fail(kIllegalAssignment);
        return nullptr;
    }
    Advance();
    if (forDeclaration && m_procedure) {
        const int slot = DeclareLocal(name.key);
        if (slot < 0)
            return nullptr;
        auto node = MakeNode(Expression::Kind::Local, name);
        node->slot = slot;
        return node;
    }
    if (const int slot = SlotOf(name.key); slot >= 0) {
        auto node = MakeNode(Expression::Kind::Local, name);
        node->slot = slot;
        return node;
    }
    return MakeNode(IsOwnResult(name.key) ? Expression::Kind::Result : Expression::Kind::Name, name);
}

bool Parser::ParseStatement(Block& out)
{
    const Token& token = Current();
    if (token.kind == TokenKind::Identifier) {
        // "Err" needs the "." to be taken as the object here, and a parameter of that name hides
        // it. Otherwise it goes the way of other names, and ParseTarget refuses to assign to it.
        if (IsErrKey(token.key) && SlotOf(token.key) < 0 && Next().kind == TokenKind::Dot)
            return ParseErrStatement(out);
        return ParseNameStatement(out, false);
    }
    if (token.IsKeyword("call")) {
        Advance();
        if (Current().kind != TokenKind::Identifier)
            return Fail(kExpectedIdentifier);
        if (IsErrKey(Current().key) && Next().kind == TokenKind::Dot)
            return ParseErrStatement(out);
        return ParseNameStatement(out, true);
    }
    if (token.kind != TokenKind::Keyword)
        return Fail(kExpectedStatement);
    // Statements that hold other statements come back here for each of them, so the guard limits
    // how deep they nest. A statement that begins with a name holds no others and is not counted.
    NestingGuard guard(m_nesting);
    if (!Enter())
        return false;
    return ParseCompound(out);
}

bool Parser::ParseCompound(Block& out)
{
    using Handler = bool (Parser::*)(Block&);
    struct Entry {
        const char* word;
        Handler handler;
    };
    // A handler starts with Current on its own keyword and skips it itself. Reserved words with no
    // handler, such as "set" or "with", are refused with kExpectedStatement.
    static constexpr Entry kStatements[] = {
        {"if", &Parser::ParseIf},       {"select", &Parser::ParseSelect}, {"for", &Parser::ParseFor},
        {"do", &Parser::ParseDo},       {"while", &Parser::ParseWhile},   {"exit", &Parser::ParseExit},
        {"dim", &Parser::ParseDim},     {"redim", &Parser::ParseReDim},   {"erase", &Parser::ParseErase},
        {"const", &Parser::ParseConst}, {"on", &Parser::ParseOnError},
    };
    // "Public x" and "Private x" declare variables like Dim; "Private Const" a constant.
    if (Current().IsKeyword("public") || Current().IsKeyword("private")) {
        if (Next().IsKeyword("const")) {
            // Skips the modifier, because ParseConst drops one word and that has to be "Const".
            // ParseDim drops the modifier in place of "Dim".
            Advance();
            return ParseConst(out);
        }
        return ParseDim(out);
    }
    for (const Entry& entry : kStatements)
        if (Current().IsKeyword(entry.word))
            return (this->*entry.handler)(out);
    return Fail(kExpectedStatement);
}

// Sorts out what a statement starting with a name is: an assignment "a = x", an element assignment
// "a(1) = x", a call with parentheses or a call with bare arguments. With explicitCall only a call
// is possible, and its arguments need parentheses.
bool Parser::ParseNameStatement(Block& out, bool explicitCall)
{
    Statement statement;
    statement.line = Current().line;
    const Token name = Current();
    const size_t mark = m_index;

    if (!explicitCall && Next().IsOperator("=")) {
        statement.kind = Statement::Kind::Assign;
        statement.target = ParseTarget(false);
        if (!statement.target)
            return false;
        Advance();
        statement.value = ParseExpression();
        if (!statement.value)
            return false;
        out.push_back(std::move(statement));
        return true;
    }

    if (Next().kind == TokenKind::OpenParen) {
        ExprPtr target = ParseNameOrCall();
        if (!target)
            return false;
        if (!explicitCall && Current().IsOperator("=")) {
            // An element: "a(1) = x".
            if (target->kind == Expression::Kind::Call) {
                // ParseNameOrCall has read "a(1)" as a call, since it cannot know a to be an
                // array. Built-ins and constants are refused, with the error at the name and not
                // at "=".
                if (target->builtin >= 0 || IsConstant(target->key))
                    return FailAt(name, kIllegalAssignment);
                // Turns the call into an Index node: operand 0 is the array and the former
                // arguments follow as indexes. The function's own name becomes a Result node, so
                // "f(1) = x" inside f writes to an element of its result.
                auto index = MakeNode(Expression::Kind::Index, name);
                auto base = MakeNode(IsOwnResult(name.key) ? Expression::Kind::Result : Expression::Kind::Name, name);
                index->operands.push_back(std::move(base));
                for (auto& operand : target->operands)
                    index->operands.push_back(std::move(operand));
                target = std::move(index);
            }
            if (target->kind != Expression::Kind::Index)
                return Fail(kIllegalAssignment);
            Advance();
            statement.kind = Statement::Kind::Assign;
            statement.target = std::move(target);
            statement.value = ParseExpression();
            if (!statement.value)
                return false;
            out.push_back(std::move(statement));
            return true;
        }
        // Nothing follows the parentheses, so they held the arguments. Only a single one is marked
        // below; "f (a, b)" and "Call f(a)" leave theirs as they were read.
        if (Current().EndsStatement() && (target->kind == Expression::Kind::Call || explicitCall)) {
            // "f (x)" without Call: the parentheses are the argument's own, so it goes by value.
            if (!explicitCall && target->operands.size() == 1)
                target->operands.front()->parenthesized = true;
            statement.kind = Statement::Kind::Call;
            statement.value = std::move(target);
            out.push_back(std::move(statement));
            return true;
        }
        if (explicitCall)
            return Fail(kExpectedEndOfStatement);
        // The tokens can be read again because parsing an expression declares no names; going back
        // to mark is enough.
        m_index = mark; // "f (a) + 1, b": the parentheses belong to the first argument
    }

    auto call = MakeNode(Expression::Kind::Call, name);
    call->builtin = FindBuiltin(name.key);
    Advance();
    // "Call f" takes no bare arguments: in "Call f 1" the 1 is left for the caller, whose
    // end-of-statement test refuses it.
    if (!explicitCall && !Current().EndsStatement() && !ParseArguments(*call, false))
        return false;
    statement.kind = Statement::Kind::Call;
    statement.value = std::move(call);
    out.push_back(std::move(statement));
    return true;
}

bool Parser::ParseErrStatement(Block& out)
{
    Statement statement;
    statement.kind = Statement::Kind::Call;
    statement.line = Current().line;
    auto object = MakeNode(Expression::Kind::ErrObject, Current());
    Advance();
    ExprPtr member = ParseMember(std::move(object));
    if (!member)
        return false;
    // Operand 0 is the Err object, so a size of 1 means that ParseMember found no arguments in
    // parentheses; bare ones, as in "Err.Raise 5", are read now. An "=" cannot start an
    // expression, so assigning to a member fails here.
    if (member->operands.size() == 1 && !Current().EndsStatement() && !ParseArguments(*member, false))
        return false;
    statement.value = std::move(member);
    out.push_back(std::move(statement));
    return true;
}

// Each condition is kept with its body as a Branch, in the order written; the Else block goes to
// the statement's own body.
bool Parser::ParseIf(Block& out)
{
    Statement statement;
    statement.kind = Statement::Kind::If;
    statement.line = Current().line;
    Advance();
    Branch branch;
    ExprPtr condition = ParseExpression();
    if (!condition || !ExpectKeyword("then", kExpectedThen))
        return false;
    branch.tests.push_back(std::move(condition));
    statement.branches.push_back(std::move(branch));
    // The token after Then decides the form: a line end makes it a block, other text a one-line
    // If. A comment after Then makes no difference, because the lexer has dropped it.
    if (Current().kind != TokenKind::Newline && Current().kind != TokenKind::EndOfText) {
        if (!ParseOneLineIf(statement))
            return false;
        out.push_back(std::move(statement));
        return true;
    }
    while (true) {
        if (!ParseBlock(statement.branches.back().body, {"elseif", "else", "end"}, kExpectedEnd))
            return false;
        if (!Current().IsKeyword("elseif"))
            break;
        Advance();
        Branch next;
        ExprPtr test = ParseExpression();
        if (!test || !ExpectKeyword("then", kExpectedThen))
            return false;
        next.tests.push_back(std::move(test));
        statement.branches.push_back(std::move(next));
    }
    if (Current().IsKeyword("else")) {
        Advance();
        statement.hasElse = true;
        if (!ParseBlock(statement.body, {"end"}, kExpectedEnd))
            return false;
    }
    Advance();
    if (!ExpectKeyword("if", kExpectedIf))
        return false;
    out.push_back(std::move(statement));
    return true;
}

// "If c Then a: b Else d: e" on one line; the line end closes it.
bool Parser::ParseOneLineIf(Statement& statement)
{
    // Points at the block now being filled. No branch is added while it is in use, so the pointer
    // stays valid.
    Block* into = &statement.branches.back().body;
    while (true) {
        // In "If c Then a: b Else d: e", a and b go to the branch, then Else switches to the
        // statement's body for d and e. A nested one-line If takes the Else first, as it runs
        // inside ParseStatement.
        if (Current().IsKeyword("else") && !statement.hasElse) {
            Advance();
            statement.hasElse = true;
            into = &statement.body;
            continue;
        }
        if (!ParseStatement(*into))
            return false;
        // A ":" at the very end of the line is left for the caller's end-of-statement test.
        if (Current().kind == TokenKind::Colon && Next().kind != TokenKind::Newline
            && Next().kind != TokenKind::EndOfText) {
            Advance();
            continue;
        }
        // Goes round without advancing, as the top of the loop handles the Else. A second Else
        // stays unread: it can belong to an outer one-line If, and is otherwise refused by the
        // end-of-statement test.
        if (Current().IsKeyword("else") && !statement.hasElse)
            continue;
        // An "End If" closing a one-line If is accepted as written by habit.
        if (Current().IsKeyword("end") && Next().IsKeyword("if")) {
            Advance();
            Advance();
        }
        return true;
    }
}

// The values of one Case become the tests of one Branch: "Case 1, 2" gives one body with two
// tests. A Select without a Case is accepted.
bool Parser::ParseSelect(Block& out)
{
    Statement statement;
    statement.kind = Statement::Kind::Select;
    statement.line = Current().line;
    Advance();
    if (!ExpectKeyword("case", kExpectedCase))
        return false;
    statement.value = ParseExpression();
    if (!statement.value || !ExpectEndOfStatement())
        return false;
    SkipSeparators();
    while (Current().IsKeyword("case")) {
        Advance();
        Block* body = nullptr;
        if (Current().IsKeyword("else")) {
            Advance();
            statement.hasElse = true;
            body = &statement.body;
        } else {
            Branch branch;
            do {
                if (!branch.tests.empty())
                    Advance();
                ExprPtr test = ParseExpression();
                if (!test)
                    return false;
                branch.tests.push_back(std::move(test));
            } while (Current().kind == TokenKind::Comma);
            statement.branches.push_back(std::move(branch));
            // Taken after push_back, which may move the branches and with them their bodies.
            body = &statement.branches.back().body;
        }
        if (!ParseBlock(*body, {"case", "end"}, kExpectedEnd))
            return false;
        // After Case Else only End may follow; a further Case is an error.
        if (statement.hasElse && Current().IsKeyword("case"))
            return Fail(kExpectedEnd);
    }
    // The loop also ends on a word that is neither Case nor End, such as a statement before the
    // first Case; hence the error asks for Case.
    if (!ExpectKeyword("end", kExpectedCase))
        return false;
    if (!ExpectKeyword("select", kExpectedSelect))
        return false;
    out.push_back(std::move(statement));
    return true;
}

bool Parser::ParseFor(Block& out)
{
    Statement statement;
    statement.line = Current().line;
    Advance();
    if (Current().IsKeyword("each")) {
        Advance();
        return ParseForEach(out, statement);
    }
    // value holds the start and limit the end; step stays null when no Step is written.
    statement.kind = Statement::Kind::For;
    statement.target = ParseTarget(false);
    if (!statement.target)
        return false;
    if (!Current().IsOperator("="))
        return Fail(kExpectedEquals);
    Advance();
    statement.value = ParseExpression();
    if (!statement.value || !ExpectKeyword("to", kExpectedTo))
        return false;
    statement.limit = ParseExpression();
    if (!statement.limit)
        return false;
    if (Current().IsKeyword("step")) {
        Advance();
        statement.step = ParseExpression();
        if (!statement.step)
            return false;
    }
    return ParseForBody(out, statement);
}

bool Parser::ParseForEach(Block& out, Statement& statement)
{
    statement.kind = Statement::Kind::ForEach;
    statement.target = ParseTarget(false);
    if (!statement.target || !ExpectKeyword("in", kExpectedIn))
        return false;
    statement.value = ParseExpression();
    if (!statement.value)
        return false;
    return ParseForBody(out, statement);
}

// The body of For and For Each, up to its Next (which may name the counter).
bool Parser::ParseForBody(Block& out, Statement& statement)
{
    // The count lets ParseExit accept "Exit For" in this body. It goes down again before the
    // result is looked at, so a failure leaves it balanced.
    ++m_forDepth;
    const bool ok = ParseBlock(statement.body, {"next"}, kExpectedNext);
    --m_forDepth;
    if (!ok)
        return false;
    Advance();
    if (Current().kind == TokenKind::Identifier)
        Advance();
    out.push_back(std::move(statement));
    return true;
}

bool Parser::ParseLoopCondition(Statement& statement)
{
    if (!Current().IsKeyword("while") && !Current().IsKeyword("until"))
        return true;
    statement.until = Current().IsKeyword("until");
    Advance();
    statement.value = ParseExpression();
    return statement.value != nullptr;
}

bool Parser::ParseDo(Block& out)
{
    Statement statement;
    statement.kind = Statement::Kind::Do;
    statement.line = Current().line;
    Advance();
    if (!ParseLoopCondition(statement))
        return false;
    ++m_doDepth;
    const bool ok = ParseBlock(statement.body, {"loop"}, kExpectedLoop);
    --m_doDepth;
    if (!ok)
        return false;
    Advance();
    if (Current().IsKeyword("while") || Current().IsKeyword("until")) {
        // The condition may stand after Do or after Loop, but not in both places; a value already
        // set means that it stood after Do. With neither, value stays null.
        if (statement.value)
            return Fail(kExpectedEndOfStatement);
        statement.testAtEnd = true;
        if (!ParseLoopCondition(statement))
            return false;
    }
    out.push_back(std::move(statement));
    return true;
}

bool Parser::ParseWhile(Block& out)
{
    Statement statement;
    statement.kind = Statement::Kind::Do;
    statement.line = Current().line;
    Advance();
    statement.value = ParseExpression();
    if (!statement.value)
        return false;
    // "Exit Do" does not leave a While loop; only the Wend ends it.
    const int doDepth = std::exchange(m_doDepth, 0);
    // The count is 0 here, so "Exit Do" is refused even when a Do surrounds the While, and a Do
    // inside the body counts from 0 again. m_forDepth is left alone, so "Exit For" can still leave
    // a For around the While.
    const bool ok = ParseBlock(statement.body, {"wend"}, kExpectedWend);
    m_doDepth = doDepth;
    if (!ok)
        return false;
    Advance();
    out.push_back(std::move(statement));
    return true;
}

// An Exit needs a matching loop or procedure around it, though not as the innermost block: "Exit
// For" in a Do in a For is accepted, since m_forDepth is 1.
bool Parser::ParseExit(Block& out)
{
    Statement statement;
    statement.kind = Statement::Kind::Exit;
    statement.line = Current().line;
    Advance();
    bool valid = false;
    if (Current().IsKeyword("do")) {
        statement.exitKind = ExitKind::Do;
        valid = m_doDepth > 0;
    } else if (Current().IsKeyword("for")) {
        statement.exitKind = ExitKind::For;
        valid = m_forDepth > 0;
    } else if (Current().IsKeyword("function") || Current().IsKeyword("sub")) {
        statement.exitKind = ExitKind::Procedure;
        // "Exit Sub" in a Function is refused, and so is either form outside a procedure.
        valid = m_procedure && m_procedure->isFunction == Current().IsKeyword("function");
    }
    if (!valid)
        return Fail(kInvalidExit);
    Advance();
    out.push_back(std::move(statement));
    return true;
}

// Reads "(2, 3)" into two bounds and "()" into none; what an empty list means is left to the
// caller. After a comma a bound must follow.
bool Parser::ParseBounds(std::vector<ExprPtr>& bounds)
{
    Advance(); // "("
    while (Current().kind != TokenKind::CloseParen) {
        if (!bounds.empty() && !Expect(TokenKind::Comma, kExpectedCloseParen))
            return false;
        ExprPtr bound = ParseExpression();
        if (!bound)
            return false;
        bounds.push_back(std::move(bound));
    }
    Advance();
    return true;
}

// Makes one statement per name, so "Dim a, b(5), c()" gives three: a without bounds, b with one,
// and c marked dynamic.
bool Parser::ParseDim(Block& out)
{
    Advance(); // Dim, Public or Private
    do {
        if (Current().kind == TokenKind::Comma)
            Advance();
        Statement statement;
        statement.kind = Statement::Kind::Dim;
        statement.line = Current().line;
        statement.target = ParseTarget(true);
        if (!statement.target)
            return false;
        if (Current().kind == TokenKind::OpenParen) {
            if (!ParseBounds(statement.bounds))
                return false;
            statement.dynamic = statement.bounds.empty();
        }
        out.push_back(std::move(statement));
    } while (Current().kind == TokenKind::Comma);
    return true;
}

bool Parser::ParseReDim(Block& out)
{
    Advance();
    const bool preserve = Current().IsKeyword("preserve");
    if (preserve)
        Advance();
    do {
        if (Current().kind == TokenKind::Comma)
            Advance();
        Statement statement;
        statement.kind = Statement::Kind::ReDim;
        statement.line = Current().line;
        statement.preserve = preserve;
        // ReDim declares nothing: a name without a slot gets none here, even inside a procedure.
        statement.target = ParseTarget(false);
        if (!statement.target)
            return false;
        if (Current().kind != TokenKind::OpenParen)
            return Fail(kExpectedOpenParen);
        if (!ParseBounds(statement.bounds))
            return false;
        // "ReDim a()" is an error, unlike "Dim a()", because it gives no size.
        if (statement.bounds.empty())
            return Fail(kExpectedExpression);
        out.push_back(std::move(statement));
    } while (Current().kind == TokenKind::Comma);
    return true;
}

bool Parser::ParseErase(Block& out)
{
    Statement statement;
    statement.kind = Statement::Kind::Erase;
    statement.line = Current().line;
    Advance();
    statement.target = ParseTarget(false);
    if (!statement.target)
        return false;
    out.push_back(std::move(statement));
    return true;
}

bool Parser::ParseConst(Block& out)
{
    Advance();
    do {
        if (Current().kind == TokenKind::Comma)
            Advance();
        Statement statement;
        statement.kind = Statement::Kind::Assign;
        statement.isConst = true;
        statement.line = Current().line;
        statement.target = ParseTarget(true);
        if (!statement.target)
            return false;
        if (!Current().IsOperator("="))
            return Fail(kExpectedEquals);
        Advance();
        const Token at = Current();
        statement.value = ParseExpression();
        if (!statement.value)
            return false;
        // Looks through one sign or Not, so "-5" passes, while "--5" and "1 + 2" do not. A name
        // that FindConstant knows has already become a Literal and passes too.
        const Expression* value = statement.value.get();
        if (value->kind == Expression::Kind::Unary)
            value = value->operands[0].get();
        if (value->kind != Expression::Kind::Literal)
            return FailAt(at, kExpectedLiteral);
        // From here on ParseTarget refuses the name as the target of an assignment.
        if (m_procedure)
            m_procedure->constants.push_back(statement.target->key);
        else
            m_globalConstants.push_back(statement.target->key);
        out.push_back(std::move(statement));
    } while (Current().kind == TokenKind::Comma);
    return true;
}

bool Parser::ParseOnError(Block& out)
{
    Statement statement;
    statement.kind = Statement::Kind::OnError;
    statement.line = Current().line;
    Advance();
    // "Error" is not a reserved word, so it arrives as an identifier and is compared by key.
    if (Current().kind != TokenKind::Identifier || Current().key != QLatin1String("error"))
        return Fail(kSyntaxError);
    Advance();
    if (Current().IsKeyword("resume")) {
        Advance();
        if (!ExpectKeyword("next", kSyntaxError))
            return false;
        statement.resumeNext = true;
    } else if (Current().IsKeyword("goto")) {
        Advance();
        if (Current().kind != TokenKind::Number || Current().value.ToInt64(-1) != 0)
            return Fail(kSyntaxError);
        Advance();
    } else {
        return Fail(kSyntaxError);
    }
    out.push_back(std::move(statement));
    return true;
}

// Appends to operands behind whatever the caller put there, such as the array of an Index node.
// With parenthesized the current token is "("; without it the list ends at the first token that is
// not a comma.
bool Parser::ParseArguments(Expression& call, bool parenthesized)
{
    if (parenthesized) {
        Advance();
        if (Current().kind == TokenKind::CloseParen) {
            Advance();
            return true;
        }
    }
    while (true) {
        ExprPtr argument = ParseExpression();
        if (!argument)
            return false;
        // A node is one level taller than its tallest argument: arguments of depth 1 and 3 make it
        // 4.
        call.depth = std::max(call.depth, argument->depth + 1);
        call.operands.push_back(std::move(argument));
        if (Current().kind != TokenKind::Comma)
            break;
        Advance();
    }
    if (call.depth > kMaxExpressionDepth)
        return Fail(kExpressionTooComplex);
    return parenthesized ? Expect(TokenKind::CloseParen, kExpectedCloseParen) : true;
}

// Bounds the recursion of the parser, which could otherwise run out of stack on a long row of "(".
// It compares the count that the caller's NestingGuard has already raised.
bool Parser::Enter()
{
    if (m_nesting >= kMaxNesting)
        return Fail(kExpressionTooComplex);
    return true;
}

ExprPtr Parser::MakeUnary(UnaryOp op, ExprPtr operand, const Token& at)
{
    // A null operand has already recorded its error, so null is just passed on.
    if (!operand)
        return nullptr;
    auto node = MakeNode(Expression::Kind::Unary, at);
    node->unary = op;
    node->depth = operand->depth + 1;
    node->operands.push_back(std::move(operand));
    if (node->depth > kMaxExpressionDepth) {
        FailAt(at, kExpressionTooComplex);
        return nullptr;
    }
    return node;
}

ExprPtr Parser::MakeBinary(BinaryOp op, ExprPtr left, ExprPtr right, const Token& at)
{
    if (!left || !right)
        return nullptr;
    auto node = MakeNode(Expression::Kind::Binary, at);
    node->name = OperatorText(op);
    node->binary = op;
    node->depth = std::max(left->depth, right->depth) + 1;
    node->operands.push_back(std::move(left));
    node->operands.push_back(std::move(right));
    // A chain such as "1 + 2 + 3" is read by a loop, which the nesting count does not limit, yet
    // each operator makes the tree one level taller. Hence the separate limit on depth: destroying
    // nested nodes recurses just as deep.
    if (node->depth > kMaxExpressionDepth) {
        FailAt(at, kExpressionTooComplex);
        return nullptr;
    }
    return node;
}

// Parentheses, arguments and indexes come back through here, so each counts as one more level of
// nesting.
ExprPtr Parser::ParseExpression()
{
    NestingGuard guard(m_nesting);
    if (!Enter())
        return nullptr;
    return ParseBinaryLevel(0);
}

ExprPtr Parser::ParseBinaryLevel(int level)
{
    // Reads one operand at the next tighter level. And is the exception: its operands go to
    // ParseNot, which is how "Not" comes to bind between And and the comparisons. The last level
    // passes on to the signs and "^".
    auto operand = [this, level]() -> ExprPtr {
        if (level == kAndLevel)
            return ParseNot();
        if (level + 1 == kLevelCount)
            return ParseUnary();
        return ParseBinaryLevel(level + 1);
    };
    ExprPtr left = operand();
    // Building on the left result groups from the left: "10 - 4 - 3" becomes (10 - 4) - 3, which
    // is 3. In "1 + 2 * 3" the right operand of "+" takes in "2 * 3" first. A null from MakeBinary
    // ends the loop.
    while (left) {
        const OperatorEntry* entry = MatchOperator(Current(), level);
        if (!entry)
            break;
        const Token at = Current();
        Advance();
        left = MakeBinary(entry->op, std::move(left), operand(), at);
    }
    return left;
}

// "Not a = b And c" takes "a = b" as the operand of Not and stops at And, giving (Not (a = b)) And
// c.
ExprPtr Parser::ParseNot()
{
    if (!Current().IsKeyword("not"))
        return ParseBinaryLevel(kCompareLevel);
    const Token at = Current();
    NestingGuard guard(m_nesting);
    if (!Enter())
        return nullptr;
    Advance();
    return MakeUnary(UnaryOp::Not, ParseNot(), at);
}

// A sign takes a whole power as its operand, so "-2 ^ 2" is -(2 ^ 2), or -4. As the operand of
// "*", it also allows "a * -b".
ExprPtr Parser::ParseUnary()
{
    if (!Current().IsOperator("-") && !Current().IsOperator("+"))
        return ParsePower();
    const Token at = Current();
    NestingGuard guard(m_nesting);
    if (!Enter())
        return nullptr;
    Advance();
    return MakeUnary(at.text == QLatin1String("-") ? UnaryOp::Negate : UnaryOp::Plus, ParseUnary(), at);
}

// Groups from the left like the other operators: "2 ^ 3 ^ 2" is (2 ^ 3) ^ 2, or 64, not 512.
ExprPtr Parser::ParsePower()
{
    ExprPtr left = ParsePrimary();
    while (left && Current().IsOperator("^")) {
        const Token at = Current();
        Advance();
        left = MakeBinary(BinaryOp::Power, std::move(left), ParsePowerOperand(), at);
    }
    return left;
}

// The exponent ends before a further "^", so "2 ^ -1 ^ 2" is (2 ^ -1) ^ 2.
ExprPtr Parser::ParsePowerOperand()
{
    // The exponent may carry its own sign: 2 ^ -1.
    if (!Current().IsOperator("-") && !Current().IsOperator("+"))
        return ParsePrimary();
    const Token at = Current();
    NestingGuard guard(m_nesting);
    if (!Enter())
        return nullptr;
    Advance();
    return MakeUnary(at.text == QLatin1String("-") ? UnaryOp::Negate : UnaryOp::Plus, ParsePowerOperand(), at);
}

ExprPtr Parser::ParsePrimary()
{
    const Token& token = Current();
    auto literal = [this, &token](Variant value) {
        auto node = MakeNode(Expression::Kind::Literal, token);
        node->literal = std::move(value);
        Advance();
        return node;
    };
    switch (token.kind) {
    case TokenKind::Number:
    case TokenKind::String: return literal(token.value);
    case TokenKind::Identifier: return ParseNameOrCall();
    case TokenKind::OpenParen: {
        Advance();
        ExprPtr inner = ParseExpression();
        if (!inner || !Expect(TokenKind::CloseParen, kExpectedCloseParen))
            return nullptr;
        // Parentheses make no node; this flag is all that is left of them. ParseNameStatement sets
        // the same flag on an argument that goes by value.
        inner->parenthesized = true;
        return inner;
    }
    case TokenKind::Keyword:
        if (token.key == QLatin1String("true"))
            return literal(Variant(true));
        if (token.key == QLatin1String("false"))
            return literal(Variant(false));
        if (token.key == QLatin1String("empty"))
            return literal(Variant());
        if (token.key == QLatin1String("null"))
            return literal(Variant::Null());
        break;
    default: break;
    }
    Fail(kExpectedExpression);
    return nullptr;
}

// The order of the tests decides what a name means. A parameter or local comes first and hides
// Err, built-ins and constants; then come calls, the function's own result, named constants and at
// last a plain name.
ExprPtr Parser::ParseNameOrCall()
{
    const Token name = Current();
    Advance();
    const int slot = SlotOf(name.key);
    if (slot < 0 && IsErrKey(name.key)) {
        auto object = MakeNode(Expression::Kind::ErrObject, name);
        return Current().kind == TokenKind::Dot ? ParseMember(std::move(object)) : std::move(object);
    }
    if (Current().kind == TokenKind::OpenParen) {
        if (slot >= 0) {
            auto local = MakeNode(Expression::Kind::Local, name);
            local->slot = slot;
            return ParseIndexes(std::move(local));
        }
        // A global array and a procedure look the same here, so "a(1)" becomes a Call for either.
        // ParseNameStatement turns it into an Index when "=" follows.
        auto call = MakeNode(Expression::Kind::Call, name);
        call->builtin = FindBuiltin(name.key);
        if (!ParseArguments(*call, true))
            return nullptr;
        return Current().kind == TokenKind::OpenParen ? ParseIndexes(std::move(call)) : std::move(call);
    }
    if (slot >= 0) {
        auto local = MakeNode(Expression::Kind::Local, name);
        local->slot = slot;
        return local;
    }
    // Without parentheses a function's own name is its result so far; with them, as in "f(n - 1)",
    // it was taken as a call above, which is what makes recursion possible.
    if (IsOwnResult(name.key))
        return MakeNode(Expression::Kind::Result, name);
    if (Variant value; FindConstant(name.key, value)) {
        auto node = MakeNode(Expression::Kind::Literal, name);
        node->literal = std::move(value);
        return node;
    }
    auto node = MakeNode(Expression::Kind::Name, name);
    node->builtin = FindBuiltin(name.key);
    // A built-in named without parentheses is a call with no arguments.
    if (node->builtin >= 0)
        node->kind = Expression::Kind::Call;
    return node;
}

// "(i, j)" after an array or after a call that returns one; repeated for "f(1)(2)".
ExprPtr Parser::ParseIndexes(ExprPtr base)
{
    // "f(1)(2)" arrives with the call f(1) as base and becomes an Index with the operands f(1) and
    // 2; each further pair of parentheses wraps it once more.
    while (base && Current().kind == TokenKind::OpenParen) {
        const Token at = Current();
        auto index = MakeNode(Expression::Kind::Index, at);
        index->name = base->name;
        index->key = base->key;
        index->depth = base->depth + 1;
        index->operands.push_back(std::move(base));
        if (!ParseArguments(*index, true))
            return nullptr;
        // Operand 0 is the base, so fewer than 2 means empty parentheses, which name no element.
        if (index->operands.size() < 2) {
            FailAt(at, kExpectedExpression);
            return nullptr;
        }
        base = std::move(index);
    }
    return base;
}

// The object becomes operand 0 and the arguments follow it. The member's name is not checked here.
ExprPtr Parser::ParseMember(ExprPtr object)
{
    Advance(); // "."
    if (Current().kind != TokenKind::Identifier) {
        Fail(kExpectedIdentifier);
        return nullptr;
    }
    auto member = MakeNode(Expression::Kind::Member, Current());
    member->operands.push_back(std::move(object));
    Advance();
    if (Current().kind == TokenKind::OpenParen && !ParseArguments(*member, true))
        return nullptr;
    return member;
}

} // namespace platform::vbscript
