#pragma once
// The parsed form of a script: procedures made of statements, statements made of expressions.
// Names are resolved as far as the parser can: a procedure's parameters and its own name become
// slots, built-in functions an index into the built-in table; other names are looked up by their
// lower-case key when run.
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
        Parameter, // parameter `slot` of the running procedure
        Result,    // the running function's result (its own name)
        Name,      // a variable, or a procedure called without arguments
        Call,      // `name` with `operands` as arguments
        Unary,     // `unary` of operands[0]
        Binary,    // `binary` of operands[0] and operands[1]
    };

    Kind kind = Kind::Literal;
    int depth = 1; // nesting of the tree below, bounded by the parser
    Variant literal;
    int slot = -1;
    QString name; // as written, for error texts
    QString key;  // lower-case
    int builtin = -1; // index of a built-in function, -1 for a procedure of the script
    UnaryOp unary = UnaryOp::Plus;
    BinaryOp binary = BinaryOp::Add;
    std::vector<std::unique_ptr<Expression>> operands;
};

struct Statement {
    enum class Kind { Assign, Call };
    enum class Target { Parameter, Result, Name };

    Kind kind = Kind::Assign;
    int line = 1;
    Target target = Target::Name; // of an assignment
    int slot = -1;
    QString name;
    QString key;
    std::unique_ptr<Expression> value; // the value assigned, or the Call expression
};

struct Procedure {
    QString name; // as written
    QString key;  // lower-case
    bool isFunction = true;
    std::vector<QString> parameters;
    std::vector<Statement> body;
    int line = 1;
};

struct Program {
    std::vector<std::unique_ptr<Procedure>> procedures; // in the order written
    std::vector<Statement> statements;                  // code outside procedures, in order
};

} // namespace platform::vbscript
