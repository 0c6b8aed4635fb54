#pragma once
// The parsed form of a script: procedures made of statements, statements made of expressions.
// Names are resolved as far as the parser can: a procedure's parameters, its declared variables
// and its own name become slots, built-in functions an index into the built-in table, the
// language's constants literals; other names are looked up by their lower-case key when run.
#include "platform/Variant.h"

#include <QString>

#include <memory>
#include <vector>

namespace platform::vbscript {

enum class UnaryOp { Negate, Plus, Not };

enum class BinaryOp {
    Imp, Eqv, Xor, Or, And,
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual,
    Concat, Add, Subtract, Mod, IntDivide, Multiply, Divide, Power,
};

struct Expression {
    enum class Kind {
        Literal,   // `literal`
        Local,     // slot `slot` of the running procedure (a parameter or a declared variable)
        Result,    // the running function's result (its own name)
        Name,      // a variable, or a procedure called without arguments
        Call,      // `name` with `operands` as arguments: a built-in, a procedure or an array
        Index,     // the array operands[0] at the indexes operands[1...]
        Member,    // member `name` of the Err object, with operands as arguments
        ErrObject, // the Err object (its value is Err.Number)
        Unary,     // `unary` of operands[0]
        Binary,    // `binary` of operands[0] and operands[1]
    };

    Kind kind = Kind::Literal;
    int depth = 1; // nesting of the tree below, bounded by the parser
    int line = 0;  // where it was written, for error texts
    bool parenthesized = false; // written in parentheses: passed by value even to ByRef
    Variant literal;
    int slot = -1;
    QString name; // as written, for error texts
    QString key;  // lower-case
    int builtin = -1; // index of a built-in function, -1 for a procedure of the script
    UnaryOp unary = UnaryOp::Plus;
    BinaryOp binary = BinaryOp::Add;
    std::vector<std::unique_ptr<Expression>> operands;
};

using ExprPtr = std::unique_ptr<Expression>;

struct Statement;
using Block = std::vector<Statement>;

// A condition and what it guards: an If or ElseIf branch, or a Case with its values.
struct Branch {
    std::vector<ExprPtr> tests;
    Block body;
};

enum class ExitKind { Do, For, Procedure };

struct Statement {
    enum class Kind {
        Assign,  // target = value (an element when the target is an Index); `isConst` for Const
        Call,    // value is the call
        If,      // branches, then `body` as the Else part
        Select,  // value is the subject; branches are the Cases, `body` the Case Else
        For,     // target = value To limit [Step step]
        ForEach, // target In value
        Do,      // value is the condition (may be null); `until`, `testAtEnd`
        Exit,    // exitKind
        Dim,     // target, with `bounds` for an array (empty and `dynamic` for "a()")
        ReDim,   // target to `bounds`, keeping the elements when `preserve`
        Erase,   // target
        OnError, // `resumeNext`, else GoTo 0
    };

    Kind kind = Kind::Assign;
    int line = 1;
    ExprPtr target;
    ExprPtr value;
    ExprPtr limit;
    ExprPtr step;
    std::vector<ExprPtr> bounds;
    std::vector<Branch> branches;
    Block body;
    bool hasElse = false;
    bool isConst = false;
    bool until = false;
    bool testAtEnd = false;
    bool preserve = false;
    bool dynamic = false;
    bool resumeNext = false;
    ExitKind exitKind = ExitKind::Do;
};

struct Procedure {
    QString name; // as written
    QString key;  // lower-case
    bool isFunction = true;
    std::vector<QString> parameters; // lower-case, slots 0..n-1
    std::vector<bool> byValue;       // per parameter: declared ByVal
    std::vector<QString> locals;     // declared variables, slots n... (lower-case)
    std::vector<QString> constants;  // the declared names that are constants
    Block body;
    int line = 1;

    int SlotCount() const { return int(parameters.size() + locals.size()); }
};

struct Program {
    std::vector<std::unique_ptr<Procedure>> procedures; // in the order written
    Block statements;                                   // code outside procedures, in order
};

} // namespace platform::vbscript
