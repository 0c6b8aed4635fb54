#include "platform/vbscript/ScriptError.h"

namespace platform::vbscript {

namespace {

struct ErrorText {
    int number;
    const char* text;
};

constexpr ErrorText kErrorTexts[] = {
    {kInvalidProcedureCall, "Invalid procedure call or argument"},
    {kOverflow, "Overflow"},
    {kDivisionByZero, "Division by zero"},
    {kTypeMismatch, "Type mismatch"},
    {kOutOfStringSpace, "Out of string space"},
    {kOutOfStackSpace, "Out of stack space"},
    {kInvalidUseOfNull, "Invalid use of Null"},
    {kWrongArgumentCount, "Wrong number of arguments or invalid property assignment"},
    {kSyntaxError, "Syntax error"},
    {kExpectedOpenParen, "Expected '('"},
    {kExpectedCloseParen, "Expected ')'"},
    {kExpectedIdentifier, "Expected identifier"},
    {kExpectedEquals, "Expected '='"},
    {kExpectedEnd, "Expected 'End'"},
    {kExpectedFunction, "Expected 'Function'"},
    {kExpectedSub, "Expected 'Sub'"},
    {kExpectedExpression, "Expected expression"},
    {kExpectedStatement, "Expected statement"},
    {kExpectedEndOfStatement, "Expected end of statement"},
    {kInvalidNumber, "Invalid number"},
    {kInvalidCharacter, "Invalid character"},
    {kUnterminatedString, "Unterminated string constant"},
    {kNameRedefined, "Name redefined"},
    {kExpressionTooComplex, "Expression too complex"},
    {kUnsupportedLanguage, "Script language not supported"},
};

} // namespace

QString ErrorDescription(int number)
{
    for (const ErrorText& entry : kErrorTexts)
        if (entry.number == number)
            return QString::fromLatin1(entry.text);
    return QStringLiteral("Unknown runtime error");
}

QString SourceLine(const QString& source, int line)
{
    int start = 0;
    for (int current = 1; current < line; ++current) {
        const int end = source.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            return QString();
        start = end + 1;
    }
    int end = source.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        end = int(source.size());
    QString text = source.mid(start, end - start);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

} // namespace platform::vbscript
