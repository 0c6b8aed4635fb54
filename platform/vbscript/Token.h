#pragma once
// One lexical unit of a script.
#include "platform/Variant.h"

#include <QString>

namespace platform::vbscript {

enum class TokenKind {
    EndOfText,
    Newline,
    Colon,
    Comma,
    OpenParen,
    CloseParen,
    Dot,        // member access: Err.Number
    Identifier, // `text` as written, `key` lower-case
    Keyword,    // a reserved word; `key` lower-case
    Number,     // `value`
    String,     // `value`
    Operator,   // `text`: + - * / \ ^ & = <> < > <= >=
};

struct Token {
    TokenKind kind = TokenKind::EndOfText;
    QString text;
    QString key;
    Variant value;
    int line = 1;   // from 1
    int column = 0; // from 0

    bool IsKeyword(const char* lowerCase) const { return kind == TokenKind::Keyword && key == QLatin1String(lowerCase); }
    bool IsOperator(const char* op) const { return kind == TokenKind::Operator && text == QLatin1String(op); }
    // A token that ends a statement.
    bool EndsStatement() const
    {
        return kind == TokenKind::Newline || kind == TokenKind::Colon || kind == TokenKind::EndOfText;
    }
};

} // namespace platform::vbscript
