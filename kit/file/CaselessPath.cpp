#include "kit/file/CaselessPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace kit {

namespace {

bool IsKind(const QFileInfo& info, CaselessPath::Kind kind)
{
    return kind == CaselessPath::Kind::Folder ? info.isDir() : info.isFile();
}

} // namespace

QString CaselessPath::entry(const QString& folder, const QString& name, Kind kind)
{
    if (folder.isEmpty() || name.isEmpty())
        return QString();
    const QDir dir(folder);
    const QFileInfo exact(dir.filePath(name));
    if (exact.exists() && IsKind(exact, kind))
        return exact.filePath();
    const QDir::Filters filters = (kind == Kind::Folder ? QDir::Dirs : QDir::Files) | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString& entry : dir.entryList(filters, QDir::Name))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

QString CaselessPath::resolve(const QString& folder, const QString& relativePath)
{
    const QStringList parts = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (folder.isEmpty() || parts.isEmpty())
        return QString();
    QString current = folder;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part == QLatin1String("."))
            continue;
        current = part == QLatin1String("..") ? QDir::cleanPath(current + QLatin1String("/.."))
                                                : entry(current, part, Kind::Folder);
        if (current.isEmpty())
            return QString();
    }
    const QString& name = parts.last();
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    const QString file = entry(current, name, Kind::File);
    return isReadableFile(file) ? QDir::cleanPath(file) : QString();
}

bool CaselessPath::isReadableFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

} // namespace kit
