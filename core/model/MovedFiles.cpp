#include "core/model/MovedFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// More trailing parts than a project's folders nest is not worth trying.
constexpr qsizetype kMostParts = 16;

bool IsFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile();
}

} // namespace

QString LocateMovedFile(const QString& storedPath, const QString& folder)
{
    const bool absolute = storedPath.startsWith(u'/') || storedPath.startsWith(u'\\')
                          || (storedPath.size() > 1 && storedPath.at(1) == u':');
    if (storedPath.isEmpty() || (absolute && IsFile(storedPath)) || folder.isEmpty())
        return storedPath;
    QStringList parts;
    for (const QString& part : QString(storedPath).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts))
        parts << part;
    const QDir base(folder);
    const qsizetype first = std::max<qsizetype>(0, parts.size() - kMostParts);
    for (qsizetype start = first; start < parts.size(); ++start) {
        const QStringList tail = parts.mid(start);
        if (tail.contains(QStringLiteral("..")) || tail.contains(QStringLiteral(".")) || tail.front().endsWith(u':'))
            continue;
        const QString candidate = base.absoluteFilePath(tail.join(u'/'));
        if (IsFile(candidate))
            return QDir::cleanPath(candidate);
    }
    return storedPath;
}
