#include "kit/db/Error.h"

namespace kit {

namespace {
struct ErrorText {
    ErrorCode code;
    const char* text;
};
constexpr ErrorText kTexts[] = {
    {ErrorCode::FileNotFound, "File not found"},
    {ErrorCode::CannotOpenFile, "Cannot open the file"},
    {ErrorCode::CannotReadFile, "Cannot read the file"},
    {ErrorCode::NotADrawing, "The file is not a drawing"},
    {ErrorCode::Truncated, "The drawing file ends unexpectedly"},
    {ErrorCode::BadGroupCode, "Invalid group code in the drawing file"},
    {ErrorCode::BadValue, "Invalid value in the drawing file"},
    {ErrorCode::UnexpectedStructure, "Unexpected structure in the drawing file"},
    {ErrorCode::UnsupportedVersion, "Unsupported drawing file version"},
    {ErrorCode::TooLarge, "A size in the drawing file exceeds the limits"},
    {ErrorCode::BadCodePage, "Unknown code page"},
    {ErrorCode::CannotWriteFile, "Cannot write the file"},
    {ErrorCode::DwgError, "Invalid DWG data"},
    {ErrorCode::Internal, "Internal error of the drawing kit"},
};
} // namespace

QString Error::textOf(ErrorCode code)
{
    for (const ErrorText& t : kTexts)
        if (t.code == code)
            return QString::fromLatin1(t.text);
    return code == ErrorCode::Ok ? QString() : QStringLiteral("Error %1").arg(static_cast<int>(code));
}

Error Error::make(ErrorCode code, const QString& detail)
{
    Error e;
    e.code = code;
    e.description = textOf(code);
    if (!detail.isEmpty())
        e.description += QStringLiteral(": ") + detail;
    return e;
}

} // namespace kit
