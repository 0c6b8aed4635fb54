#include "office/project/CFolderZipper.h"

#include "office/project/FolderHelpers.h"
#include "platform/ZipReader.h"
#include "platform/ZipWriter.h"

#include <QDir>
#include <QFileInfo>

int CFolderZipper::Fail(const QString& text)
{
    m_strLastError = text;
    return 0;
}

// Lists the tree in name order: each folder before what it holds. Links to files are followed;
// links to folders are left out, as they may lead anywhere, even back into the tree.
bool CFolderZipper::CollectTree(const QString& folder, const QString& entryPrefix, std::vector<Item>& items)
{
    const QFileInfo self(folder);
    if (!self.isReadable() || !self.isExecutable()) {
        Fail(QStringLiteral("The folder \"%1\" cannot be read, so it cannot be put into the archive").arg(folder));
        return false;
    }
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString entryName = entryPrefix + entry.fileName();
        if (entry.isDir()) {
            if (entry.isSymLink())
                continue;
            items.push_back({entry.filePath(), entryName + u'/', true});
            if (!CollectTree(entry.filePath(), entryName + u'/', items))
                return false;
        } else if (entry.isFile()) {
            items.push_back({entry.filePath(), entryName, false});
        } else {
            Fail(QStringLiteral("\"%1\" cannot be read, so it cannot be put into the archive").arg(entry.filePath()));
            return false;
        }
    }
    return true;
}

int CFolderZipper::ZipFolder(const QString& folder, const QString& archivePath)
{
    m_strLastError.clear();
    if (folder.isEmpty() || archivePath.isEmpty())
        return Fail(QStringLiteral("No folder or no archive was given"));
    if (!FolderExists(folder))
        return Fail(QStringLiteral("The folder \"%1\" does not exist").arg(folder));

    m_strBaseFolder = QDir::cleanPath(QDir(QString(folder).replace(u'\\', u'/')).absolutePath());
    m_strFolderName = QFileInfo(m_strBaseFolder).fileName();
    const QString prefix = m_strFolderName.isEmpty() ? QString() : m_strFolderName + u'/';

    std::vector<Item> items;
    if (!prefix.isEmpty())
        items.push_back({m_strBaseFolder, prefix, true});
    if (!CollectTree(m_strBaseFolder, prefix, items))
        return 0;

    platform::ZipWriter writer;
    if (!writer.Open(archivePath))
        return Fail(writer.ErrorText());
    for (const Item& item : items) {
        const bool added = item.isFolder ? writer.AddFolder(item.entryName) : writer.AddFile(item.path, item.entryName);
        if (!added)
            return Fail(writer.ErrorText());
    }
    if (!writer.Commit())
        return Fail(writer.ErrorText());
    return 1;
}

int CFolderZipper::UnzipToFolder(const QString& folder, const QString& archivePath)
{
    m_strLastError.clear();
    if (folder.isEmpty() || archivePath.isEmpty())
        return Fail(QStringLiteral("No folder or no archive was given"));
    if (!QFileInfo(archivePath).isFile())
        return Fail(QStringLiteral("The archive \"%1\" does not exist").arg(archivePath));
    const QString destination = QString(folder).replace(u'\\', u'/');
    if (!FolderExists(destination) && !CreateDirectoryChain(destination))
        return Fail(QStringLiteral("The folder \"%1\" cannot be created").arg(folder));

    platform::ZipReader reader;
    if (!reader.Open(archivePath))
        return Fail(reader.ErrorText());
    const int count = static_cast<int>(reader.Entries().size());
    for (int i = 0; i < count; ++i) {
        if (!reader.CheckEntry(i))
            return Fail(reader.ErrorText());
    }
    for (int i = 0; i < count; ++i) {
        if (!reader.Extract(i, destination))
            return Fail(reader.ErrorText());
    }
    return 1;
}
