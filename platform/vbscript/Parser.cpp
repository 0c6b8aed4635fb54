#include "platform/vbscript/Parser.h"

#include "platform/vbscript/Builtins.h"
#include "platform/vbscript/Lexer.h"

#include <algorithm>
#include <span>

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

constexpr std::span<const OperatorEntry> kLevels[] = {
    kImp, kEqv, kXor, kOr, kAnd, kCompare, kConcat, kAdditive, kMod, kIntDivide, kMultiplicative};
constexpr int kLevelCount = int(std::size(kLevels));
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

int ParameterSlot(const Procedure* procedure, const QString& key)
{
    if (!procedure)
        return -1;
    for (size_t i = 0; i < procedure->parameters.size(); ++i)
        if (procedure->parameters[i] == key)
            return int(i);
    return -1;
}

} // namespace

// Counts one level of nesting for as long as it lives.
class NestingGuard {
public:
    explicit NestingGuard(int& nesting) : m_nesting(nesting) { ++m_nesting; }
    ~NestingGuard() { --m_nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& m_nesting;
};

Parser::Parser(const QString& source) : m_source(source) {}

const Token& Parser::Next() const
{
    return m_index + 1 < m_tokens.size() ? m_tokens[m_index + 1] : m_tokens.back();
}

void Parser::Advance()
{
    if (m_index + 1 < m_tokens.size())
        ++m_index;
}

bool Parser::FailAt(const Token& token, int number)
{
    if (!m_error->IsSet()) {
        m_error->number = number;
        m_error->description = ErrorDescription(number);
        m_error->line = token.line;
        m_error->column = token.column;
        m_error->text = SourceLine(m_source, token.line);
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

bool Parser::ParseProgram(Program& program, ScriptError& error) { m_error = &error; return Parse(program, true); }

bool Parser::ParseStatements(Program& program, ScriptError& error) { m_error = &error; return Parse(program, false); }

bool Parser::Parse(Program& program, bool allowProcedures)
{
    Lexer lexer(m_source);
    if (!lexer.Tokenize(m_tokens, *m_error))
        return false;
    m_index = 0;
    while (true) {
        SkipSeparators();
        if (Current().kind == TokenKind::EndOfText)
            return true;
        if (Current().IsKeyword("function") || Current().IsKeyword("sub")) {
            if (!allowProcedures)
                return Fail(kExpectedStatement);
            if (!ParseProcedure(program))
                return false;
            continue;
        }
        if (!ParseStatement(program.statements) || !ExpectEndOfStatement())
            return false;
    }
}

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
    const bool taken = FindBuiltin(procedure->key) >= 0
        || std::any_of(program.procedures.begin(), program.procedures.end(),
                       [&](const auto& p) { return p->key == procedure->key; });
    if (taken)
        return Fail(kNameRedefined);
    Advance();

    if (Current().kind == TokenKind::OpenParen) {
        Advance();
        while (Current().kind != TokenKind::CloseParen) {
            if (!procedure->parameters.empty() && !Expect(TokenKind::Comma, kExpectedCloseParen))
                return false;
            if (Current().IsKeyword("byval") || Current().IsKeyword("byref"))
                Advance(); // arguments are always passed by value here
            if (Current().kind != TokenKind::Identifier)
                return Fail(kExpectedIdentifier);
            const QString key = Current().key;
            if (key == procedure->key || ParameterSlot(procedure.get(), key) >= 0)
                return Fail(kNameRedefined);
            procedure->parameters.push_back(key);
            Advance();
        }
        Advance();
    }

    m_procedure = procedure.get();
    bool ok = false;
    if (Current().kind == TokenKind::Colon) {
        Advance();
        ok = ParseOneLineBody(*procedure);
    } else if (Current().EndsStatement()) {
        ok = ParseBlockBody(*procedure);
    } else {
        ok = Fail(kExpectedEndOfStatement);
    }
    m_procedure = nullptr;
    if (ok)
        program.procedures.push_back(std::move(procedure));
    return ok;
}

bool Parser::ParseOneLineBody(Procedure& procedure)
{
    if (procedure.isFunction) {
        // The generated shape: the function's own name, "=", one expression.
        if (Current().kind != TokenKind::Identifier || Current().key != procedure.key)
            return Fail(kSyntaxError);
        Statement assign;
        assign.kind = Statement::Kind::Assign;
        assign.line = Current().line;
        assign.target = Statement::Target::Result;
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

bool Parser::ParseBlockBody(Procedure& procedure)
{
    while (true) {
        SkipSeparators();
        if (Current().kind == TokenKind::EndOfText)
            return Fail(kExpectedEnd);
        if (Current().IsKeyword("end")) {
            Advance();
            if (!ExpectKeyword(procedure.isFunction ? "function" : "sub",
                               procedure.isFunction ? kExpectedFunction : kExpectedSub))
                return false;
            return ExpectEndOfStatement();
        }
        if (!ParseStatement(procedure.body) || !ExpectEndOfStatement())
            return false;
    }
}

bool Parser::ResolveTarget(Statement& statement, const Token& name)
{
    statement.name = name.text;
    statement.key = name.key;
    if (const int slot = ParameterSlot(m_procedure, name.key); slot >= 0) {
        statement.target = Statement::Target::Parameter;
        statement.slot = slot;
    } else if (m_procedure && m_procedure->isFunction && name.key == m_procedure->key) {
        statement.target = Statement::Target::Result;
    } else {
        statement.target = Statement::Target::Name;
    }
    return true;
}

bool Parser::ParseStatement(std::vector<Statement>& out)
{
    Statement statement;
    statement.line = Current().line;
    const bool explicitCall = Current().IsKeyword("call");
    if (explicitCall)
        Advance();
    if (Current().kind != TokenKind::Identifier)
        return Fail(explicitCall ? kExpectedIdentifier : kExpectedStatement);
    const Token& name = Current();

    if (!explicitCall && Next().IsOperator("=")) {
        statement.kind = Statement::Kind::Assign;
        ResolveTarget(statement, name);
        Advance();
        Advance();
        statement.value = ParseExpression();
        if (!statement.value)
            return false;
        out.push_back(std::move(statement));
        return true;
    }

    auto call = std::make_unique<Expression>();
    call->kind = Expression::Kind::Call;
    call->name = name.text;
    call->key = name.key;
    call->builtin = FindBuiltin(name.key);
    Advance();
    if (explicitCall) {
        if (Current().kind == TokenKind::OpenParen && !ParseArguments(*call, true))
            return false;
    } else if (!Current().EndsStatement() && !ParseArguments(*call, false)) {
        return false;
    }
    statement.kind = Statement::Kind::Call;
    statement.value = std::move(call);
    out.push_back(std::move(statement));
    return true;
}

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

bool Parser::Enter()
{
    if (m_nesting >= kMaxNesting)
        return Fail(kExpressionTooComplex);
    return true;
}

Parser::ExprPtr Parser::MakeUnary(UnaryOp op, ExprPtr operand, const Token& at)
{
    if (!operand)
        return nullptr;
    auto node = std::make_unique<Expression>();
    node->kind = Expression::Kind::Unary;
    node->unary = op;
    node->depth = operand->depth + 1;
    node->operands.push_back(std::move(operand));
    if (node->depth > kMaxExpressionDepth) {
        FailAt(at, kExpressionTooComplex);
        return nullptr;
    }
    return node;
}

Parser::ExprPtr Parser::MakeBinary(BinaryOp op, ExprPtr left, ExprPtr right, const Token& at)
{
    if (!left || !right)
        return nullptr;
    auto node = std::make_unique<Expression>();
    node->kind = Expression::Kind::Binary;
    node->binary = op;
    node->depth = std::max(left->depth, right->depth) + 1;
    node->operands.push_back(std::move(left));
    node->operands.push_back(std::move(right));
    if (node->depth > kMaxExpressionDepth) {
        FailAt(at, kExpressionTooComplex);
        return nullptr;
    }
    return node;
}

Parser::ExprPtr Parser::ParseExpression()
{
    NestingGuard guard(m_nesting);
    if (!Enter())
        return nullptr;
    return ParseBinaryLevel(0);
}

Parser::ExprPtr Parser::ParseBinaryLevel(int level)
{
    auto operand = [this, level]() -> ExprPtr {
        if (level == kAndLevel)
            return ParseNot();
        if (level + 1 == kLevelCount)
            return ParseUnary();
        return ParseBinaryLevel(level + 1);
    };
    ExprPtr left = operand();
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

Parser::ExprPtr Parser::ParseNot()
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

Parser::ExprPtr Parser::ParseUnary()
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

Parser::ExprPtr Parser::ParsePower()
{
    ExprPtr left = ParsePrimary();
    while (left && Current().IsOperator("^")) {
        const Token at = Current();
        Advance();
        left = MakeBinary(BinaryOp::Power, std::move(left), ParsePowerOperand(), at);
    }
    return left;
}

Parser::ExprPtr Parser::ParsePowerOperand()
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

Parser::ExprPtr Parser::ParsePrimary()
{
    const Token& token = Current();
    auto literal = [this](Variant value) {
        auto node = std::make_unique<Expression>();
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

Parser::ExprPtr Parser::ParseNameOrCall()
{
    const Token name = Current();
    Advance();
    auto node = std::make_unique<Expression>();
    node->name = name.text;
    node->key = name.key;
    node->builtin = FindBuiltin(name.key);
    if (Current().kind == TokenKind::OpenParen) {
        node->kind = Expression::Kind::Call;
        if (!ParseArguments(*node, true))
            return nullptr;
        return node;
    }
    if (const int slot = ParameterSlot(m_procedure, name.key); slot >= 0) {
        node->kind = Expression::Kind::Parameter;
        node->slot = slot;
    } else if (m_procedure && m_procedure->isFunction && name.key == m_procedure->key) {
        node->kind = Expression::Kind::Result;
    } else {
        node->kind = node->builtin >= 0 ? Expression::Kind::Call : Expression::Kind::Name;
    }
    return node;
}

} // namespace platform::vbscript
