#pragma once
// Reads script text into a Program.
//
// Procedures: "Function name(params)" / "Sub name(params)", their statements, "End Function" /
// "End Sub". A procedure whose header is followed by ":" on the same line is a one-line
// procedure and takes exactly one statement: for a Function the assignment of one expression to
// its own name, then ": End Function" and the end of the line. That is the shape of the
// generated condition and sum functions, whose expression comes from exchanged files: a ":" or a
// line break inside that expression can therefore neither end the function nor start another.
//
// Statements: assignments ("name = expression") and calls ("Call f(a)", "f a, b"). Expressions
// follow the language's precedence. Nesting is bounded so that evaluating a parsed tree can never
// exhaust the machine stack.
#include "platform/vbscript/Ast.h"
#include "platform/vbscript/ScriptError.h"
#include "platform/vbscript/Token.h"

#include <vector>

namespace platform::vbscript {

class Parser {
public:
    // Deepest expression tree accepted, and deepest nesting of parentheses and prefix operators.
    static constexpr int kMaxExpressionDepth = 200;
    static constexpr int kMaxNesting = 100;

    explicit Parser(const QString& source);

    // A whole script: procedures and statements outside them.
    bool ParseProgram(Program& program, ScriptError& error);
    // Statements only (no procedure definitions).
    bool ParseStatements(Program& program, ScriptError& error);

private:
    const Token& Current() const { return m_tokens[m_index]; }
    const Token& Next() const;
    void Advance();
    bool Fail(int number);
    bool FailAt(const Token& token, int number);
    bool Expect(TokenKind kind, int number);
    bool ExpectKeyword(const char* word, int number);
    bool ExpectEndOfStatement();
    void SkipSeparators();

    bool Parse(Program& program, bool allowProcedures);
    bool ParseProcedure(Program& program);
    bool ParseOneLineBody(Procedure& procedure);
    bool ParseBlockBody(Procedure& procedure);
    bool ParseStatement(std::vector<Statement>& out);
    bool ResolveTarget(Statement& statement, const Token& name);

    using ExprPtr = std::unique_ptr<Expression>;
    ExprPtr ParseExpression();
    ExprPtr ParseBinaryLevel(int level);
    ExprPtr ParseNot();
    ExprPtr ParseUnary();
    ExprPtr ParsePower();
    ExprPtr ParsePowerOperand();
    ExprPtr ParsePrimary();
    ExprPtr ParseNameOrCall();
    bool ParseArguments(Expression& call, bool parenthesized);
    ExprPtr MakeUnary(UnaryOp op, ExprPtr operand, const Token& at);
    ExprPtr MakeBinary(BinaryOp op, ExprPtr left, ExprPtr right, const Token& at);
    bool Enter(); // false (and the error set) when the nesting is too deep

    const QString& m_source;
    std::vector<Token> m_tokens;
    size_t m_index = 0;
    ScriptError* m_error = nullptr;
    const Procedure* m_procedure = nullptr; // the procedure being read, for name resolution
    int m_nesting = 0;
};

} // namespace platform::vbscript
