#include "dwg/KitErrorText.h"

#include "core/model/CResourceString.h"

#include <QFileInfo>

namespace {

struct ErrorText {
    kit::ErrorCode code;
    int id;
    const char16_t* text;
};

// One text per code of kit::ErrorCode; the DWG reader's own codes (100 to 199) share one.
constexpr ErrorText kTexts[] = {
    {kit::ErrorCode::FileNotFound, 41220, u"文件不存在"},
    {kit::ErrorCode::CannotOpenFile, 41221, u"文件无法打开"},
    {kit::ErrorCode::CannotReadFile, 41222, u"文件无法读取"},
    {kit::ErrorCode::NotADrawing, 41223, u"文件不是图纸：既不是DWG文件，也不是DXF文件，或者是空文件"},
    {kit::ErrorCode::Truncated, 41224, u"图纸文件不完整，意外结束"},
    {kit::ErrorCode::BadGroupCode, 41225, u"图纸文件中有无效的组码"},
    {kit::ErrorCode::BadValue, 41226, u"图纸文件中有无效的数值"},
    {kit::ErrorCode::UnexpectedStructure, 41227, u"图纸文件的结构不正确"},
    {kit::ErrorCode::UnsupportedVersion, 41228, u"不支持此版本的图纸文件"},
    {kit::ErrorCode::TooLarge, 41229, u"图纸文件中的大小或数量超出限制"},
    {kit::ErrorCode::BadCodePage, 41230, u"图纸文件使用了未知的代码页"},
    {kit::ErrorCode::CannotWriteFile, 41231, u"文件无法写入"},
    {kit::ErrorCode::DwgError, 41232, u"DWG文件中的数据无效，文件可能已损坏"},
    {kit::ErrorCode::Internal, 41233, u"图形库内部错误"},
};

constexpr int kFirstDwgCode = 100;
constexpr int kLastDwgCode = 199;

// Why a file that exists does not open.
QString OpenFailure(const QString& path)
{
    const QFileInfo file(path);
    if (file.isDir())
        return CResourceString(41234, QStringLiteral("文件无法打开：这是一个文件夹，不是文件")).Text();
    if (file.exists() && !file.isReadable())
        return CResourceString(41235, QStringLiteral("文件无法打开：没有读取它的权限")).Text();
    return QString();
}

} // namespace

QString KitErrorText(const kit::Error& error, const QString& path)
{
    if (error.code == kit::ErrorCode::CannotOpenFile) {
        const QString why = OpenFailure(path);
        if (!why.isEmpty())
            return why;
    }
    kit::ErrorCode code = error.code;
    if (error.number() >= kFirstDwgCode && error.number() <= kLastDwgCode)
        code = kit::ErrorCode::DwgError;
    for (const ErrorText& entry : kTexts)
        if (entry.code == code)
            return CResourceString(entry.id, QString::fromUtf16(entry.text)).Text();
    return error.description;
}
