#pragma once
// Zips a folder tree into an archive and unzips an archive into a folder (project packages and
// configuration-set archives).
//
// Entry names start with the zipped folder's own name and use '/' between levels, with no
// leading separator ("plant/Drawing/a.dwg"), so any zip tool on any system unpacks them where
// they belong. A name other tools would misread ('\', which other systems take for a folder
// separator, and the other characters they forbid) is stored with '_' in their place, and a name
// that is no UTF-8 text as the text it reads as (platform::ZipReader::DecodeName); a name so made
// that is taken in its folder gets a number ("a_b (2).txt"). Each change is a line of
// GetNotes(). Results are 1 for success and 0 for failure; GetLastError() then says why.
#include <QString>
#include <QStringList>
#include <vector>

class CFolderZipper {
public:
    // Zips the folder with everything below it into the archive. The archive is written beside
    // its path under a temporary name and renamed when complete, so a failure (a file that
    // cannot be read, a full disk) leaves nothing new at the path; an archive that was there
    // before stays as it was. 0 for an empty argument or a folder that does not exist.
    int ZipFolder(const QString& folder, const QString& archivePath);

    // Extracts every entry of the archive below the folder, creating the folder chain when it
    // is missing. Entries that would land outside the folder ("..", absolute names) and links are
    // refused before anything is written: then nothing is extracted. Other failures stop at the
    // failing entry. 0 for an empty argument or a missing archive.
    int UnzipToFolder(const QString& folder, const QString& archivePath);

    // Why the last operation failed; empty after a success.
    const QString& GetLastError() const { return m_strLastError; }
    // The names the last ZipFolder stored otherwise than they are on disk, one line each.
    const QStringList& GetNotes() const { return m_notes; }

private:
    struct Item {
        QByteArray nativePath; // on disk, as the file system spells it
        QString shownPath;     // for messages
        QString entryName;     // in the archive
        bool isFolder = false;
    };

    int Fail(const QString& text);
    bool CollectTree(const QByteArray& folder, const QString& shownFolder, const QString& entryPrefix,
                     std::vector<Item>& items);

    QString m_strBaseFolder;
    QString m_strFolderName; // the last level of the base folder, the first level of every entry
    QString m_strLastError;
    QStringList m_notes;
};
