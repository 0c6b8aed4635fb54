#include "kit/file/DrawingFile.h"

#include "kit/dwg/DwgReader.h"
#include "kit/dxf/DxfReader.h"

#include <QFile>
#include <QFileInfo>

namespace kit {

namespace {

bool Fail(Error* error, ErrorCode code, const QString& detail)
{
    if (error)
        *error = Error::make(code, detail);
    return false;
}

// Why a file that exists does not open.
QString OpenFailure(const QString& path, const QFile& file)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("%1 is a folder, not a file").arg(path);
    if (!info.isReadable())
        return QStringLiteral("no permission to read %1").arg(path);
    return QStringLiteral("%1 (%2)").arg(path, file.errorString());
}

} // namespace

bool DrawingFile::load(const QString& path, QByteArray& data, Error* error)
{
    data.clear();
    QFile file(path);
    if (!file.exists())
        return Fail(error, ErrorCode::FileNotFound, path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return Fail(error, ErrorCode::CannotOpenFile, OpenFailure(path, file));
    const qint64 size = file.size();
    if (size == 0)
        return Fail(error, ErrorCode::NotADrawing, QStringLiteral("%1 is empty").arg(path));
    if (size > kMaxSize)
        return Fail(error, ErrorCode::TooLarge, path);
    // One read of the whole file into a buffer of its size (readAll grows its buffer to a power
    // of two, up to twice the file): faster than mapping it, whose page faults cost more.
    data = QByteArray(size, Qt::Uninitialized);
    if (file.read(data.data(), size) != size || !file.atEnd()) {
        data.clear();
        return Fail(error, ErrorCode::CannotReadFile, QStringLiteral("%1 (%2)").arg(path, file.errorString()));
    }
    return true;
}

std::unique_ptr<Database> DrawingFile::read(const QString& path, Error* error, std::vector<ReadWarning>* warnings)
{
    QByteArray data;
    if (!load(path, data, error))
        return nullptr;
    return readBytes(data, error, warnings);
}

std::unique_ptr<Database> DrawingFile::readBytes(QByteArrayView data, Error* error, std::vector<ReadWarning>* warnings)
{
    if (DwgReader::looksLikeDwg(data))
        return DwgReader::readBytes(data, error, warnings);
    if (DxfReader::looksLikeDxf(data))
        return DxfReader::readBytes(data, error, warnings);
    Fail(error, ErrorCode::NotADrawing, QStringLiteral("neither a DWG nor a DXF file"));
    return nullptr;
}

} // namespace kit
