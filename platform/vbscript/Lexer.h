#pragma once
// Splits script text into tokens: identifiers and reserved words (case-insensitive), numbers
// (decimal, exponent, &H hexadecimal, &O octal), dates between "#", strings with doubled quotes, operators, and the
// statement separators (line ends and ":"). Comments ("'" and Rem) and line continuations
// (" _" at a line end) are dropped.
#include "platform/vbscript/ScriptError.h"
#include "platform/vbscript/Token.h"

#include <vector>

namespace platform::vbscript {

class Lexer {
public:
    explicit Lexer(const QString& source);

    // The tokens up to and including EndOfText; false with `error` set at the first bad one.
    bool Tokenize(std::vector<Token>& tokens, ScriptError& error);

    // True for the reserved words of the language (lower-case).
    static bool IsReserved(const QString& lowerCase);

private:
    QChar Peek(int ahead = 0) const;
    bool AtLineEnd(int position) const;
    void Fail(ScriptError& error, int number, int column) const;
    bool LexNumber(Token& token, ScriptError& error);
    bool LexRadixNumber(Token& token, ScriptError& error);
    bool LexString(Token& token, ScriptError& error);
    bool LexDate(Token& token, ScriptError& error);
    void SkipToLineEnd();

    const QString& m_source;
    int m_position = 0;
    int m_line = 1;
    int m_lineStart = 0;
};

} // namespace platform::vbscript
