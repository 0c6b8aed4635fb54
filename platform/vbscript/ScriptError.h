#pragma once
// The error record of the script engine: what the script language reports for a compile or
// run-time error (number, description, the offending source line, its position), and where it
// happened (the procedure and the token).
#include <QString>

namespace platform::vbscript {

// Error numbers of the language that this engine raises.
enum ErrorNumber : int {
    kInvalidProcedureCall = 5,
    kOverflow = 6,
    kOutOfMemory = 7,
    kSubscriptOutOfRange = 9,
    kArrayFixed = 10,
    kDivisionByZero = 11,
    kTypeMismatch = 13,
    kOutOfStringSpace = 14,
    kOutOfStackSpace = 28,
    kSubOrFunctionNotDefined = 35,
    kForLoopNotInitialized = 92,
    kInvalidUseOfNull = 94,
    kObjectRequired = 424,
    kCannotCreateObject = 429,
    kNotSupportedByObject = 438,
    kWrongArgumentCount = 450,
    kNotACollection = 451,
    kVariableUndefined = 500,
    kIllegalAssignment = 501,
    kSyntaxError = 1002,
    kExpectedOpenParen = 1005,
    kExpectedCloseParen = 1006,
    kExpectedIdentifier = 1010,
    kExpectedEquals = 1011,
    kExpectedIf = 1012,
    kExpectedTo = 1013,
    kExpectedEnd = 1014,
    kExpectedFunction = 1015,
    kExpectedSub = 1016,
    kExpectedThen = 1017,
    kExpectedWend = 1018,
    kExpectedLoop = 1019,
    kExpectedNext = 1020,
    kExpectedCase = 1021,
    kExpectedSelect = 1022,
    kExpectedExpression = 1023,
    kExpectedStatement = 1024,
    kExpectedEndOfStatement = 1025,
    kExpectedIntegerConstant = 1026,
    kExpectedWhileOrUntil = 1027,
    kInvalidNumber = 1031,
    kInvalidCharacter = 1032,
    kUnterminatedString = 1033,
    kInvalidExit = 1039,
    kNameRedefined = 1041,
    kExpectedLiteral = 1045,
    kExpectedIn = 1046,
    kExpressionTooComplex = 1100, // this engine's own: nesting beyond what it evaluates safely
    kUnsupportedLanguage = 1101,  // this engine's own: a script language other than VBScript
    kScriptTooLong = 1102,        // this engine's own: a call that runs beyond its step budget
};

// The language's text for an error number ("Type mismatch"); "Unknown runtime error" otherwise.
QString ErrorDescription(int number);
// The same in the program's language ("类型不匹配").
QString LocalErrorDescription(int number);

// Line `line` (from 1) of `source`, without its line end; empty beyond the last line.
QString SourceLine(const QString& source, int line);

struct ScriptError {
    int number = 0;
    QString description; // the language's text, with the name involved where it names one
    QString text;        // the source line of a compile error; empty for a run-time error
    int line = 0;        // from 1, within the code block that was added or run
    int column = 0;      // from 0, for compile errors
    QString name;        // the name the error is about ("CSng" for a bad call of CSng); may be empty
    QString procedure;   // the procedure that was running or being read; empty outside procedures
    QString token;       // the token at which it failed, as written; may be empty

    bool IsSet() const { return number != 0; }
    // The whole report for a person: the error in the program's language and the language's own
    // words with its number, then the procedure, the line and the token, for example
    // "类型不匹配 (Type mismatch, 13): 'x'; 函数 SumExp5, 第 1 行, 在 '*' 处".
    QString Message() const;
};

} // namespace platform::vbscript
