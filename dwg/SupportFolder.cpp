#include "dwg/SupportFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The entry of the folder whose name equals name ignoring case (exact spelling first); empty
// when there is none.
QString CaselessEntry(const QString& folder, const QString& name, QDir::Filters filters)
{
    const QDir dir(folder);
    const QFileInfo exact(dir.filePath(name));
    if (exact.exists() && ((filters & QDir::Dirs) ? exact.isDir() : exact.isFile()))
        return exact.filePath();
    const QStringList entries = dir.entryList(filters | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

} // namespace

QString SupportFolder::BareName(const QString& name)
{
    QString bare = name;
    bare.replace(QLatin1Char('\\'), QLatin1Char('/'));
    bare = bare.mid(bare.lastIndexOf(QLatin1Char('/')) + 1);
    if (bare == QLatin1String(".") || bare == QLatin1String(".."))
        return QString();
    return bare;
}

QString SupportFolder::SubFolder(const QString& base, const QStringList& parts)
{
    if (base.isEmpty() || !QFileInfo(base).isDir())
        return QString();
    QString folder = base;
    for (const QString& part : parts) {
        const QString bare = BareName(part);
        if (bare.isEmpty())
            return QString();
        folder = CaselessEntry(folder, bare, QDir::Dirs);
        if (folder.isEmpty())
            return QString();
    }
    return folder;
}

QString SupportFolder::FindFile(const QString& folder, const QString& name)
{
    const QString bare = BareName(name);
    if (folder.isEmpty() || bare.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    const QString path = CaselessEntry(folder, bare, QDir::Files);
    return IsReadableFile(path) ? path : QString();
}

bool SupportFolder::IsReadableFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}
