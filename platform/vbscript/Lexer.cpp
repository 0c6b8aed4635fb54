/*
 * Turns script text into a flat token list in one forward pass. Tokenize looks at the character
 * under the cursor and either handles it in place or hands over to a reader for numbers, dates or
 * strings, which moves the same cursor and fills in the token it was given. The cursor, line
 * number and line start are shared state that nothing resets, so a Lexer serves for one pass. The
 * first bad token ends that pass with the error filled in, and the tokens found before it stay in
 * the vector.
 */
#include "platform/vbscript/Lexer.h"

#include <charconv>
#include <string>

namespace platform::vbscript {

namespace {

// Reserved words: the operators, literals and statements this engine knows, and those of the full
// language that it deliberately leaves out (classes and objects), so that such code is refused
// when it is added instead of being read as names.
constexpr const char* kReservedWords[] = {
    "and", "byref", "byval", "call", "case", "class", "const", "dim", "do", "each", "else",
    "elseif", "empty", "end", "eqv", "erase", "exit", "false", "for", "function", "get", "goto",
    "if", "imp", "in", "is", "let", "loop", "me", "mod", "new", "next", "not", "nothing", "null",
    "on", "option", "or", "preserve", "private", "property", "public", "redim", "rem", "resume",
    "select", "set", "step", "stop", "sub", "then", "to", "true", "until", "wend", "while", "with",
    "xor",
};

bool IsIdentifierStart(QChar c) { return c.isLetter(); }
bool IsIdentifierPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
// Only ASCII digits count, because std::from_chars reads no others; QChar::isDigit would let
// through the digits of other scripts.
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
// Line ends are left out because they become Newline tokens. Other white space counts, the
// non-breaking space included.
bool IsBlank(QChar c) { return c != QLatin1Char('\n') && c != QLatin1Char('\r') && c.isSpace(); }

// The value of a digit in base 16 or 8, -1 for any other character.
int DigitValue(QChar c, int radix)
{
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= '0' && u <= '9')
        value = u - '0';
    else if (u >= 'a' && u <= 'f')
        value = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        value = u - 'A' + 10;
    // A digit too large for the base is refused here: "9" gives 9, which is not below 8, so it
    // ends an octal number.
    return value < radix ? value : -1;
}

// An integer literal is an Integer when it fits 16 bits, a Long when it fits 32, else a Double.
Variant IntegerLiteral(double value)
{
    // The value is never negative, since a sign is a token of its own: 32767 becomes an Integer,
    // 32768 a Long and 2147483648 a Double. So "-32768" is a minus applied to a Long.
    if (value <= 32767.0)
        return Variant::FromI2(std::int16_t(value));
    if (value <= 2147483647.0)
        return Variant::FromI4(std::int32_t(value));
    return Variant(value);
}

} // namespace

// m_source is a reference, so the string must outlive the lexer.
Lexer::Lexer(const QString& source) : m_source(source) {}

bool Lexer::IsReserved(const QString& lowerCase)
{
    for (const char* word : kReservedWords)
        if (lowerCase == QLatin1String(word))
            return true;
    return false;
}

QChar Lexer::Peek(int ahead) const
{
    const int at = m_position + ahead;
    // Past the end this gives a null character, which is no digit, letter or operator, so callers
    // may look ahead without checking the size.
    return at < m_source.size() ? m_source.at(at) : QChar();
}

bool Lexer::AtLineEnd(int position) const
{
    // The end of the text counts as a line end, so loops that stop here need no size check of
    // their own.
    return position >= m_source.size() || m_source.at(position) == QLatin1Char('\n')
        || m_source.at(position) == QLatin1Char('\r');
}

void Lexer::Fail(ScriptError& error, int number, int column) const
{
    // Callers pass the column where the token began. The readers never cross a line end, so m_line
    // is still that token's line.
    error.number = number;
    error.description = ErrorDescription(number);
    error.line = m_line;
    error.column = column;
    error.text = SourceLine(m_source, m_line);
}

void Lexer::SkipToLineEnd()
{
    // Stops in front of the line end, so a comment still leaves a Newline token to close its
    // statement.
    while (!AtLineEnd(m_position))
        ++m_position;
}

bool Lexer::Tokenize(std::vector<Token>& tokens, ScriptError& error)
{
    tokens.clear();
    while (true) {
        while (m_position < m_source.size() && IsBlank(Peek()))
            ++m_position;
        Token token;
        token.line = m_line;
        token.column = m_position - m_lineStart;
        if (m_position >= m_source.size()) {
            tokens.push_back(token);
            return true;
        }
        const QChar c = Peek();
        if (c == QLatin1Char('\'')) {
            SkipToLineEnd();
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            m_position += (c == QLatin1Char('\r') && Peek(1) == QLatin1Char('\n')) ? 2 : 1;
            token.kind = TokenKind::Newline;
            tokens.push_back(token);
            ++m_line;
            m_lineStart = m_position;
            continue;
        }
        // "_" must stand alone here: followed by a letter, digit or underscore it falls through to
        // the invalid-character error at the end.
        if (c == QLatin1Char('_') && !IsIdentifierPart(Peek(1))) {
            // A continuation joins the next line to this one.
            int after = m_position + 1;
            while (after < m_source.size() && IsBlank(m_source.at(after)))
                ++after;
            if (!AtLineEnd(after) || after >= m_source.size()) {
                Fail(error, kInvalidCharacter, token.column);
                return false;
            }
            m_position = after + ((m_source.at(after) == QLatin1Char('\r') && after + 1 < m_source.size()
                                   && m_source.at(after + 1) == QLatin1Char('\n')) ? 2 : 1);
            // No Newline token is made, but the line count still moves on so that errors name the
            // line as written.
            ++m_line;
            m_lineStart = m_position;
            continue;
        }
        if (IsIdentifierStart(c)) {
            const int start = m_position;
            while (m_position < m_source.size() && IsIdentifierPart(Peek()))
                ++m_position;
            token.text = m_source.mid(start, m_position - start);
            token.key = token.text.toLower();
            // Compared as a whole word, so "remark" stays a name. This comes before the
            // reserved-word test, which would otherwise make Rem a keyword token.
            if (token.key == QLatin1String("rem")) {
                SkipToLineEnd();
                continue;
            }
            token.kind = IsReserved(token.key) ? TokenKind::Keyword : TokenKind::Identifier;
            tokens.push_back(token);
            continue;
        }
        if (IsDigit(c) || (c == QLatin1Char('.') && IsDigit(Peek(1)))) {
            if (!LexNumber(token, error))
                return false;
            tokens.push_back(token);
            continue;
        }
        if (c == QLatin1Char('&') && (Peek(1) == QLatin1Char('H') || Peek(1) == QLatin1Char('h')
                                      || Peek(1) == QLatin1Char('O') || Peek(1) == QLatin1Char('o'))) {
            if (!LexRadixNumber(token, error))
                return false;
            tokens.push_back(token);
            continue;
        }
        if (c == QLatin1Char('#')) {
            if (!LexDate(token, error))
                return false;
            tokens.push_back(token);
            continue;
        }
        if (c == QLatin1Char('"')) {
            if (!LexString(token, error))
                return false;
            tokens.push_back(token);
            continue;
        }
        static const QString kTwoCharOperators[] = {QStringLiteral("<>"), QStringLiteral("<="),
                                                     QStringLiteral(">="), QStringLiteral("=<"),
                                                     QStringLiteral("=>")};
        bool matched = false;
        for (const QString& op : kTwoCharOperators) {
            // Pairs are tried before single characters, or "<=" would come out as "<" and "=". On
            // the last character mid returns one character and nothing matches.
            if (m_source.mid(m_position, 2) == op) {
                token.kind = TokenKind::Operator;
                // "=<" and "=>" are the language's other spellings of "<=" and ">=".
                token.text = op == QLatin1String("=<") ? QStringLiteral("<=")
                    : op == QLatin1String("=>")         ? QStringLiteral(">=")
                                                        : op;
                m_position += 2;
                matched = true;
                break;
            }
        }
        if (matched) {
            tokens.push_back(token);
            continue;
        }
        switch (c.unicode()) {
        case ':': token.kind = TokenKind::Colon; break;
        case ',': token.kind = TokenKind::Comma; break;
        case '(': token.kind = TokenKind::OpenParen; break;
        case ')': token.kind = TokenKind::CloseParen; break;
        case '.': token.kind = TokenKind::Dot; token.text = QStringLiteral("."); break;
        case '+': case '-': case '*': case '/': case '\\': case '^': case '&': case '=': case '<': case '>':
            token.kind = TokenKind::Operator;
            token.text = QString(c);
            break;
        default:
            Fail(error, kInvalidCharacter, token.column);
            return false;
        }
        if (token.text.isEmpty())
            token.text = QString(c);
        ++m_position;
        tokens.push_back(token);
    }
}

bool Lexer::LexNumber(Token& token, ScriptError& error)
{
    const int start = m_position;
    bool real = false;
    while (IsDigit(Peek()))
        ++m_position;
    if (Peek() == QLatin1Char('.')) {
        // A point makes the literal a Double even when its value is whole: "5." is a Double, "5"
        // an Integer.
        real = true;
        ++m_position;
        while (IsDigit(Peek()))
            ++m_position;
    }
    if (Peek() == QLatin1Char('e') || Peek() == QLatin1Char('E')) {
        const int mark = m_position;
        ++m_position;
        if (Peek() == QLatin1Char('+') || Peek() == QLatin1Char('-'))
            ++m_position;
        if (!IsDigit(Peek())) {
            m_position = mark;
            Fail(error, kInvalidNumber, token.column);
            return false;
        }
        real = true;
        while (IsDigit(Peek()))
            ++m_position;
    }
    const std::string text = m_source.mid(start, m_position - start).toStdString();
    double value = 0;
    // from_chars ignores the locale, so the point is always the decimal sign. It reports a value
    // out of range, such as "1e999", and that literal is refused.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        Fail(error, kInvalidNumber, token.column);
        return false;
    }
    token.kind = TokenKind::Number;
    token.text = QString::fromStdString(text);
    token.value = real ? Variant(value) : IntegerLiteral(value);
    return true;
}

bool Lexer::LexRadixNumber(Token& token, ScriptError& error)
{
    const bool hex = Peek(1) == QLatin1Char('H') || Peek(1) == QLatin1Char('h');
    const int start = m_position;
    m_position += 2;
    std::uint64_t raw = 0;
    int digits = 0;
    while (m_position < m_source.size()) {
        const int digit = DigitValue(Peek(), hex ? 16 : 8);
        if (digit < 0)
            break;
        raw = raw * (hex ? 16 : 8) + std::uint64_t(digit);
        ++digits;
        ++m_position;
        // Eleven digits are enough for 32 bits in octal (&O37777777777 is 4294967295), and in base
        // 16 they make 44 bits, so raw cannot overflow before the limit stops the loop. Leading
        // zeros count as digits.
        if (digits > 11) {
            Fail(error, kInvalidNumber, token.column);
            return false;
        }
    }
    if (digits == 0 || raw > 0xffffffffu) {
        Fail(error, kInvalidNumber, token.column);
        return false;
    }
    // A trailing "&" asks for a Long; otherwise up to 16 bits are an Integer, as written bits.
    const bool forceLong = Peek() == QLatin1Char('&');
    if (forceLong)
        ++m_position;
    token.kind = TokenKind::Number;
    token.text = m_source.mid(start, m_position - start);
    // The bits are kept, not the value: "&HFFFF" is the Integer -1, "&HFFFF&" the Long 65535 and
    // "&HFFFFFFFF" the Long -1.
    if (!forceLong && raw <= 0xffff)
        token.value = Variant::FromI2(std::int16_t(std::uint16_t(raw)));
    else
        token.value = Variant::FromI4(std::int32_t(std::uint32_t(raw)));
    return true;
}

// A date literal: #2024-01-15#, #1/15/2024 14:30#, #14:30:05#.
bool Lexer::LexDate(Token& token, ScriptError& error)
{
    const int start = m_position;
    ++m_position;
    while (!AtLineEnd(m_position) && Peek() != QLatin1Char('#'))
        ++m_position;
    if (AtLineEnd(m_position)) {
        Fail(error, kSyntaxError, token.column);
        return false;
    }
    ++m_position;
    token.text = m_source.mid(start, m_position - start);
    Variant date;
    // The text between the marks goes through Variant's own conversion to a date, which decides
    // the forms that are accepted.
    if (!Variant(token.text.mid(1, token.text.size() - 2)).ConvertTo(VT_DATE, date)) {
        Fail(error, kSyntaxError, token.column);
        return false;
    }
    // A date is handed on as a Number token, so the parser takes it as a literal with no case of
    // its own.
    token.kind = TokenKind::Number;
    token.value = date;
    return true;
}

bool Lexer::LexString(Token& token, ScriptError& error)
{
    QString text;
    ++m_position;
    while (true) {
        if (AtLineEnd(m_position)) {
            Fail(error, kUnterminatedString, token.column);
            return false;
        }
        const QChar c = Peek();
        ++m_position;
        if (c == QLatin1Char('"')) {
            // A quote followed by another stands for one quote and the string goes on: "a""b"
            // gives a"b. Any other quote ends it.
            if (Peek() != QLatin1Char('"'))
                break;
            ++m_position;
        }
        text += c;
    }
    // The text field stays empty; Parser::FailAt rebuilds the quoted form from the value.
    token.kind = TokenKind::String;
    token.value = Variant(text);
    return true;
}

} // namespace platform::vbscript
