#include "dwg/SupportFolder.h"

#include "kit/file/CaselessPath.h"

#include <QFileInfo>

using kit::CaselessPath;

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
        folder = CaselessPath::entry(folder, bare, CaselessPath::Kind::Folder);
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
    const QString path = CaselessPath::entry(folder, bare, CaselessPath::Kind::File);
    return IsReadableFile(path) ? path : QString();
}

bool SupportFolder::IsReadableFile(const QString& path)
{
    return CaselessPath::isReadableFile(path);
}
