/*
 * Deletes, copies, creates and tests folders through Qt, after turning '\' into '/' in the paths
 * it is given. CopyPathTo settles the whole target before writing: it resolves the destination,
 * picks a free name, creates the folders above and only then copies a file directly or a tree by
 * recursion.
 */
#include "office/project/FolderHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString WithSlashes(const QString& path)
{
    return QString(path).replace(u'\\', u'/');
}

// Drops separators at the end, keeping a lone "/".
QString WithoutTrailingSeparators(QString path)
{
    // The size test is what keeps "/" from becoming empty: "a//" gives "a", and "//" gives "/".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The first free variant of the path: the path itself, else "name (2).ext", "name (3).ext" ...
QString FreeName(const QString& path, bool isFolder)
{
    // exists() follows links and so reports a dangling link as missing; the extra link test makes
    // its name count as taken.
    const QFileInfo wanted(path);
    if (!wanted.exists() && !wanted.isSymLink())
        return path;
    const QString name = wanted.fileName();
    // A dot at position 0 starts no extension: ".profile" becomes ".profile (2)", while "a.tar.gz"
    // becomes "a.tar (2).gz". A folder "v1.2" becomes "v1.2 (2)".
    const qsizetype dot = isFolder ? -1 : name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QDir folder = wanted.dir();
    for (int number = 2;; ++number) {
        const QString candidate = folder.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(number).arg(extension));
        const QFileInfo info(candidate);
        if (!info.exists() && !info.isSymLink())
            return candidate;
    }
}

bool CopyFolderContents(const QString& source, const QString& target)
{
    // mkdir fails for a folder that exists, so a copy is never merged into one.
    if (!QDir().mkdir(target))
        return false;
    const QFileInfoList entries = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString copy = target + u'/' + entry.fileName();
        if (entry.isDir() && entry.isSymLink())
            continue; // a folder link may lead anywhere, even back into this tree
        const bool copied = entry.isDir() ? CopyFolderContents(entry.filePath(), copy)
                                          : QFile::copy(entry.filePath(), copy);
        if (!copied)
            return false;
    }
    return true;
}

bool IsSameOrBelow(const QString& path, const QString& folder)
{
    // The added separator keeps "/a/bc" from counting as below "/a/b".
    return path == folder || path.startsWith(folder + u'/');
}

} // namespace

int DeleteFolderTree(const QString& folder)
{
    const QString path = WithoutTrailingSeparators(WithSlashes(folder));
    if (path.isEmpty())
        return 0;
    const QFileInfo info(path);
    // Tested before isDir(), which follows links: otherwise the contents of the link's target
    // would be deleted.
    if (info.isSymLink())
        return QFile::remove(path) ? 1 : 0;
    if (!info.isDir())
        return 0;
    QDir(path).removeRecursively();
    return QFileInfo::exists(path) ? 0 : 1;
}

int CopyPathTo(const QString& source, const QString& destination, QString* copyPath)
{
    const QFileInfo from(WithoutTrailingSeparators(WithSlashes(source)));
    const QString to = WithoutTrailingSeparators(WithSlashes(destination));
    if (!from.exists() || to.isEmpty())
        return 0;
    const QString wanted = QFileInfo(to).isDir() ? to + u'/' + from.fileName() : to;
    const QString target = FreeName(wanted, from.isDir());
    const QString targetFolder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(targetFolder))
        return 0;
    const auto copied = [&] {
        if (copyPath)
            *copyPath = target;
        return 1;
    };
    if (!from.isDir())
        return QFile::copy(from.filePath(), target) ? copied() : 0;

    // Canonical paths resolve links but need an existing folder, so this test comes after mkpath.
    // Copying "/p/a" to a new "/p/a/sub" gives the target folder "/p/a" and is refused; the
    // recursion could otherwise meet its own output.
    const QString canonicalTargetFolder = QFileInfo(targetFolder).canonicalFilePath();
    if (IsSameOrBelow(canonicalTargetFolder, from.canonicalFilePath()))
        return 0;
    if (CopyFolderContents(from.filePath(), target))
        return copied();
    QDir(target).removeRecursively(); // the fresh copy only: its name was free
    return 0;
}

int CreateDirectoryChain(const QString& path)
{
    const QString folder = WithSlashes(path);
    if (folder.isEmpty())
        return 0;
    return QDir().mkpath(folder) && QFileInfo(folder).isDir() ? 1 : 0;
}

int FolderExists(const QString& path)
{
    const QString folder = WithSlashes(path);
    // isDir() follows links, so a link to a folder counts as a folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? 1 : 0;
}
