#pragma once
// Reads script text into a Program.
//
// Procedures: "[Public|Private] Function name(params)" / "Sub name(params)", their statements,
// "End Function" / "End Sub"; parameters may be marked ByVal or ByRef. A procedure whose header is
// followed by ":" on the same line is a one-line procedure and takes exactly one statement: for a
// Function the assignment of one expression to its own name, then ": End Function" and the end of
// the line. That is the shape of the generated condition and sum functions, whose expression comes
// from exchanged files: a ":" or a line break inside that expression can therefore neither end the
// function nor start another.
//
// Statements: assignments (to variables and array elements), calls ("Call f(a)", "f a, b"),
// If/ElseIf/Else (block and one-line forms), Select Case, For/Next with Step, For Each, Do/Loop
// with While or Until at either end, While/Wend, Exit, Dim, ReDim [Preserve], Erase, Const,
// "On Error Resume Next" / "On Error GoTo 0", and Err.Raise / Err.Clear. Expressions follow the
// language's precedence. Nesting is bounded so that running a parsed tree can never exhaust the
// machine stack.
#include "platform/vbscript/Ast.h"
#include "platform/vbscript/ScriptError.h"
#include "platform/vbscript/Token.h"

#include <vector>

namespace platform::vbscript {

class Parser {
public:
    // Deepest expression tree accepted, and deepest nesting of parentheses, prefix operators and
    // compound statements.
    static constexpr int kMaxExpressionDepth = 200;
    static constexpr int kMaxNesting = 100;

    // `scope`: the procedure whose variables the text may name (for Eval and Execute inside it).
    explicit Parser(const QString& source, const Procedure* scope = nullptr);

    // A whole script: procedures and statements outside them.
    bool ParseProgram(Program& program, ScriptError& error);
    // Statements only (no procedure definitions).
    bool ParseStatements(Program& program, ScriptError& error);
    // One expression and nothing after it.
    bool ParseExpressionText(ExprPtr& expression, ScriptError& error);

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
    bool Tokenize();

    bool Parse(Program& program, bool allowProcedures);
    bool ParseProcedure(Program& program);
    bool ParseParameters(Procedure& procedure);
    bool ParseOneLineBody(Procedure& procedure);
    bool ParseBlockBody(Procedure& procedure);

    // Statements up to one of the reserved words `terminators` at the start of a statement.
    bool ParseBlock(Block& out, std::initializer_list<const char*> terminators, int missing);
    bool AtTerminator(std::initializer_list<const char*> terminators) const;
    bool ParseStatement(Block& out);
    bool ParseCompound(Block& out);
    bool ParseNameStatement(Block& out, bool explicitCall);
    bool ParseErrStatement(Block& out);
    bool ParseIf(Block& out);
    bool ParseOneLineIf(Statement& statement);
    bool ParseSelect(Block& out);
    bool ParseFor(Block& out);
    bool ParseForEach(Block& out, Statement& statement);
    bool ParseForBody(Block& out, Statement& statement);
    bool ParseDo(Block& out);
    bool ParseWhile(Block& out);
    bool ParseExit(Block& out);
    bool ParseDim(Block& out);
    bool ParseReDim(Block& out);
    bool ParseErase(Block& out);
    bool ParseConst(Block& out);
    bool ParseOnError(Block& out);
    bool ParseLoopCondition(Statement& statement);
    bool ParseBounds(std::vector<ExprPtr>& bounds);
    // A variable named by the current identifier, as an assignment target.
    ExprPtr ParseTarget(bool forDeclaration);
    int DeclareLocal(const QString& key);
    void HoistDeclarations(Procedure& procedure) const;

    ExprPtr ParseExpression();
    ExprPtr ParseBinaryLevel(int level);
    ExprPtr ParseNot();
    ExprPtr ParseUnary();
    ExprPtr ParsePower();
    ExprPtr ParsePowerOperand();
    ExprPtr ParsePrimary();
    ExprPtr ParseNameOrCall();
    ExprPtr ParseMember(ExprPtr object);
    ExprPtr ParseIndexes(ExprPtr base);
    bool ParseArguments(Expression& call, bool parenthesized);
    ExprPtr MakeUnary(UnaryOp op, ExprPtr operand, const Token& at);
    ExprPtr MakeBinary(BinaryOp op, ExprPtr left, ExprPtr right, const Token& at);
    ExprPtr MakeNode(Expression::Kind kind, const Token& at) const;
    bool Enter(); // false (and the error set) when the nesting is too deep

    int SlotOf(const QString& key) const;
    bool IsConstant(const QString& key) const;
    bool IsOwnResult(const QString& key) const;

    const QString& m_source;
    std::vector<Token> m_tokens;
    size_t m_index = 0;
    ScriptError* m_error = nullptr;
    Procedure* m_procedure = nullptr;   // the procedure being read: its Dims add slots
    const Procedure* m_scope = nullptr; // whose names resolve to slots
    std::vector<QString> m_globalConstants;
    std::vector<QString> m_declared; // the names the procedure being read has declared so far
    int m_nesting = 0;
    int m_doDepth = 0;
    int m_forDepth = 0;
};

} // namespace platform::vbscript
