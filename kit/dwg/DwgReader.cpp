#include "kit/dwg/DwgReader.h"

#include "kit/dwg/DwgDatabaseBuilder.h"
#include "kit/dwg/DwgFile.h"
#include "kit/file/DrawingFile.h"

namespace kit {

namespace {

void SetError(Error* error, ErrorCode code, const QString& detail)
{
    if (error)
        *error = Error::make(code, detail);
}

} // namespace

bool DwgReader::looksLikeDwg(QByteArrayView head)
{
    if (head.size() < 6 || head[0] != 'A' || head[1] != 'C')
        return false;
    for (int i = 2; i < 6; ++i)
        if ((head[i] < '0' || head[i] > '9') && head[i] != '.')
            return false;
    return true;
}

std::unique_ptr<Database> DwgReader::readFile(const QString& path, Error* error, std::vector<ReadWarning>* warnings)
{
    QByteArray data;
    if (!DrawingFile::load(path, data, error))
        return nullptr;
    return readBytes(data, error, warnings);
}

std::unique_ptr<Database> DwgReader::readBytes(QByteArrayView data, Error* error, std::vector<ReadWarning>* warnings)
{
    std::vector<ReadWarning> localWarnings;
    std::vector<ReadWarning>& found = warnings ? *warnings : localWarnings;
    if (!looksLikeDwg(data)) {
        SetError(error, ErrorCode::NotADrawing, QStringLiteral("no DWG version at the start of the file"));
        return nullptr;
    }
    // The file is read where it lies: `data` outlives the DwgFile below.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.data()),
                                              static_cast<std::size_t>(data.size()));
    const QString magic = DwgFile::magicOf(bytes);
    if (!DwgFile::isReadableVersion(magic)) {
        SetError(error, ErrorCode::UnsupportedVersion, QStringLiteral("DWG version %1 cannot be read yet").arg(magic));
        return nullptr;
    }
    DwgFile file;
    const bool parsed = file.parseInPlace(bytes);
    for (const DwgIssue& issue : file.issues())
        if (issue.severity == DwgIssue::Severity::Warning)
            found.push_back({Handle(issue.handle), issue.message});
    if (!parsed) {
        QString message;
        for (const DwgIssue& issue : file.issues())
            if (issue.severity == DwgIssue::Severity::Error)
                message = issue.message;
        SetError(error, ErrorCode::DwgError, message);
        return nullptr;
    }
    DwgDatabaseBuilder builder(file, found);
    std::unique_ptr<Database> db = builder.build();
    if (error)
        *error = Error{};
    return db;
}

} // namespace kit
