#pragma once
// A failure of the kit: a code (1..600, see ErrorCode) and a description for the user.
#include <QString>

namespace kit {

enum class ErrorCode : int {
    Ok = 0,
    FileNotFound = 3,
    CannotOpenFile = 4,
    CannotReadFile = 5,
    NotADrawing = 6,         // content is no DXF or DWG at all
    Truncated = 7,           // ended in the middle
    BadGroupCode = 8,        // DXF: a group code that is no number, or out of range
    BadValue = 9,            // DXF: a value that does not fit its group code
    UnexpectedStructure = 10,// DXF: sections or tables out of order
    UnsupportedVersion = 11,
    TooLarge = 12,           // a count or size beyond what a drawing can hold
    BadCodePage = 13,
    CannotWriteFile = 14,
    DwgError = 100,          // 100..199: the DWG reader's own codes
    Internal = 600
};

struct Error {
    ErrorCode code = ErrorCode::Ok;
    QString description;

    bool isOk() const { return code == ErrorCode::Ok; }
    int number() const { return static_cast<int>(code); }

    // The built-in text of a code ("" for Ok).
    static QString textOf(ErrorCode code);
    // An error with the code's text followed by ": " and the detail, when there is one.
    static Error make(ErrorCode code, const QString& detail = QString());
};

} // namespace kit
