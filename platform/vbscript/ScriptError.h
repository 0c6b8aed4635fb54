#pragma once
// The error record of the script engine: what the script language reports for a compile or
// run-time error (number, description, the offending source line, its position).
#include <QString>

namespace platform::vbscript {

// Error numbers of the language that this engine raises.
enum ErrorNumber : int {
    kInvalidProcedureCall = 5,
    kOverflow = 6,
    kDivisionByZero = 11,
    kTypeMismatch = 13,
    kOutOfStringSpace = 14,
    kOutOfStackSpace = 28,
    kInvalidUseOfNull = 94,
    kWrongArgumentCount = 450,
    kSyntaxError = 1002,
    kExpectedOpenParen = 1005,
    kExpectedCloseParen = 1006,
    kExpectedIdentifier = 1010,
    kExpectedEquals = 1011,
    kExpectedEnd = 1014,
    kExpectedFunction = 1015,
    kExpectedSub = 1016,
    kExpectedExpression = 1023,
    kExpectedStatement = 1024,
    kExpectedEndOfStatement = 1025,
    kInvalidNumber = 1031,
    kInvalidCharacter = 1032,
    kUnterminatedString = 1033,
    kNameRedefined = 1041,
    kExpressionTooComplex = 1100, // this engine's own: nesting beyond what it evaluates safely
    kUnsupportedLanguage = 1101,  // this engine's own: a script language other than VBScript
};

// The language's text for an error number ("Type mismatch"); "Unknown runtime error" otherwise.
QString ErrorDescription(int number);

// Line `line` (from 1) of `source`, without its line end; empty beyond the last line.
QString SourceLine(const QString& source, int line);

struct ScriptError {
    int number = 0;
    QString description; // the language's text, with the name involved where it names one
    QString text;        // the source line of a compile error; empty for a run-time error
    int line = 0;        // from 1, within the code block that was added or run
    int column = 0;      // from 0, for compile errors

    bool IsSet() const { return number != 0; }
};

} // namespace platform::vbscript
