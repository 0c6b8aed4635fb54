#include "office/configsets/ConfigSetArchive.h"

#include "office/project/CFolderZipper.h"
#include "office/project/FolderHelpers.h"
#include "core/config/ConfigFolder.h"
#include "platform/ZipReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// What a set archive may unpack to: sets hold a few dozen files of some kilobytes each, and every
// file is one the program reads whole at start-up.
constexpr platform::ZipReader::Bounds kSetArchiveBounds{
    1000,                   // entries
    kMaxConfigFileBytes,    // one file
    64 * 1024 * 1024,       // all files
    200,                    // times the archive's size, ...
    1024 * 1024,            // ... once all files come to more than this
};

constexpr QDir::Filters kEverything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// The entry of the folder whose name equals name without regard to case (name itself when it is
// there, or nothing matches).
QString ExistingSpelling(const QString& folder, const QString& name)
{
    if (QFileInfo(folder + u'/' + name).exists())
        return name;
    for (const QString& entry : QDir(folder).entryList(kEverything))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return name;
}

// Moves source (a file, a link or a folder) to target; a folder that is there already takes
// source's entries one by one, a file there already is replaced.
bool MoveInto(const QString& source, const QString& target)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (from.isDir() && !from.isSymLink() && to.isDir() && !to.isSymLink()) {
        for (const QString& entry : QDir(source).entryList(kEverything)) {
            if (!MoveInto(source + u'/' + entry, target + u'/' + ExistingSpelling(target, entry)))
                return false;
        }
        return true;
    }
    if (to.exists() || to.isSymLink()) {
        const bool removed = to.isDir() && !to.isSymLink() ? DeleteFolderTree(target) : QFile::remove(target);
        if (!removed)
            return false;
    }
    return QDir().rename(source, target);
}

} // namespace

QString ConfigSetArchive::SetNameOfFile(const QString& archivePath)
{
    return QFileInfo(QString(archivePath).replace(u'\\', u'/')).completeBaseName();
}

ConfigSetArchive::Result ConfigSetArchive::Import(const QString& archivePath, const QString& configFolder)
{
    Result result;
    const QString folder = QDir::cleanPath(QString(configFolder).replace(u'\\', u'/'));
    // Checked before anything is made, even the configuration folder.
    platform::ZipReader reader;
    if (!archivePath.isEmpty() && (!reader.Open(archivePath) || !reader.CheckBounds(kSetArchiveBounds))) {
        result.error = reader.ErrorText();
        return result;
    }
    reader.Close();
    if (archivePath.isEmpty() || folder.isEmpty() || !CreateDirectoryChain(folder)) {
        result.error = QStringLiteral("The configuration folder \"%1\" cannot be created").arg(configFolder);
        return result;
    }
    QTemporaryDir staging(folder + QStringLiteral("/.import-XXXXXX"));
    if (!staging.isValid()) {
        result.error = staging.errorString();
        return result;
    }
    CFolderZipper zipper;
    if (!zipper.UnzipToFolder(staging.path(), archivePath)) {
        result.error = zipper.GetLastError();
        return result;
    }
    for (const QFileInfo& entry : QDir(staging.path()).entryInfoList(kEverything, QDir::Name)) {
        const QString name = ExistingSpelling(folder, entry.fileName());
        if (!MoveInto(entry.filePath(), folder + u'/' + name)) {
            result.error = QStringLiteral("\"%1\" cannot be moved into the configuration folder").arg(name);
            return result;
        }
        if (entry.isDir() && !entry.isSymLink())
            result.sets << name;
    }
    result.imported = true;
    return result;
}
