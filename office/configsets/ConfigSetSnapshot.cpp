/*
 * Keeps a set folder's files in memory from construction on, and Restore() works the folder back
 * to that copy. The constructor has to run before the first write, as whatever is on disk then
 * counts as the old state. Restore() deletes unknown files first, then the folders made since, and
 * last writes back what is missing or changed. A step that fails does not stop the later ones.
 */
#include "office/configsets/ConfigSetSnapshot.h"

#include "core/config/ConfigFolder.h"
#include "platform/DurableFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <class Visit>
void ForEach(const QString& folder, QDir::Filters kind, Visit visit)
{
    if (folder.isEmpty() || !QDir(folder).exists())
        return;
    QDirIterator entries(folder, kind | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext())
        visit(QDir(folder).relativeFilePath(entries.next()));
}

} // namespace

ConfigSetSnapshot::ConfigSetSnapshot(const QString& set) : m_strFolder(GetConfigSetFolder(set))
{
    m_bFolderExisted = QFileInfo(m_strFolder).isDir();
    ForEach(m_strFolder, QDir::Files, [this](const QString& relative) {
        m_files[relative] = ReadAll(QDir(m_strFolder).filePath(relative));
    });
    ForEach(m_strFolder, QDir::Dirs, [this](const QString& relative) { m_folders.insert(relative); });
}

bool ConfigSetSnapshot::Restore() const
{
    bool restored = true;
    const QDir folder(m_strFolder);
    ForEach(m_strFolder, QDir::Files, [&](const QString& relative) {
        if (!m_files.count(relative))
            restored &= QFile::remove(folder.filePath(relative));
    });
    // Folders made since go too, deepest first.
    QStringList made;
    ForEach(m_strFolder, QDir::Dirs, [&](const QString& relative) {
        if (!m_folders.count(relative))
            made << relative;
    });
    // A folder's path is shorter than the paths below it, so "a/b" (3 characters) sorts before "a"
    // (1). rmdir() refuses a folder that still holds something.
    std::sort(made.begin(), made.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& relative : made)
        restored &= folder.rmdir(relative);
    for (const auto& [relative, contents] : m_files) {
        const QString path = folder.filePath(relative);
        if (QFile::exists(path) && ReadAll(path) == contents)
            continue;
        restored &= QDir().mkpath(QFileInfo(path).path()) && platform::SaveFileDurably(path, contents);
    }
    // A set that had no folder loses the empty one again. This rmdir() does not affect the result.
    if (!m_bFolderExisted && QDir(m_strFolder).isEmpty())
        QDir().rmdir(m_strFolder);
    return restored;
}
