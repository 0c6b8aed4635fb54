/*
 * Keeps the bytes of a configuration set's files in memory and can put the folder back to that
 * state. The constructor fills the map by relative path, and Restore() compares the folder against
 * it.
 */
#include "app/settings/ConfigSetSnapshot.h"

#include "core/config/ConfigFolder.h"
#include "platform/DurableFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <class Visit>
void ForEachFile(const QString& folder, Visit visit)
{
    if (folder.isEmpty() || !QDir(folder).exists())
        return;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext())
        visit(QDir(folder).relativeFilePath(files.next()));
}

} // namespace

ConfigSetSnapshot::ConfigSetSnapshot(const QString& set) : m_strFolder(GetConfigSetFolder(set))
{
    ForEachFile(m_strFolder, [this](const QString& relative) {
        m_files[relative] = ReadAll(QDir(m_strFolder).filePath(relative));
    });
}

bool ConfigSetSnapshot::Restore() const
{
    bool restored = true;
    const QDir folder(m_strFolder);
    // Files that appeared after the snapshot go first; folders left empty stay.
    ForEachFile(m_strFolder, [&](const QString& relative) {
        if (!m_files.count(relative))
            restored &= QFile::remove(folder.filePath(relative));
    });
    for (const auto& [relative, contents] : m_files) {
        const QString path = folder.filePath(relative);
        // The existence test matters for an empty file: a missing one also reads as empty and
        // would otherwise be skipped.
        if (QFile::exists(path) && ReadAll(path) == contents)
            continue;
        // &= keeps an earlier failure while the remaining files are still tried.
        restored &= QDir().mkpath(QFileInfo(path).path()) && platform::SaveFileDurably(path, contents);
    }
    return restored;
}
