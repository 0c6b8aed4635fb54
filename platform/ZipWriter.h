#pragma once
// Writes a zip archive (deflate, zip64 for files of 4 GiB and more) through minizip.
//
// Entry names are stored in UTF-8 with the language-encoding flag set, so that other zip tools
// show non-ASCII names right; callers pass names with '/' between folders and no leading
// separator. Characters that zip tools of other systems misread or cannot put in a file name
// ('\', which they take for a folder separator, the others Windows forbids, control characters)
// are stored as '_', and each name so changed is listed (RenamedEntries). Two entries of one
// name are refused: unpacking would put the second in the place of the first.
//
// The archive is written into a temporary file beside the target path and only takes the
// target's place when Commit succeeds: a failed or abandoned archive leaves the target as it was
// (absent, or the previous file).
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

class QDateTime;
class QIODevice;
class QSaveFile;

namespace platform {

class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter(); // an archive that was not committed is discarded
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts a new archive for the path; false when its temporary file cannot be created.
    bool Open(const QString& archivePath);
    // Adds the file's contents under the entry name, with its modification time.
    bool AddFile(const QString& sourcePath, const QString& entryName);
    // Adds what is left to read of an open file (one whose path Qt cannot spell, say) under the
    // entry name, with the modification time and Unix permission bits given.
    bool AddFile(QIODevice& source, const QString& entryName, const QDateTime& modified, unsigned permissions);
    // Adds a folder entry; a '/' is appended to the name when it lacks one.
    bool AddFolder(const QString& entryName);
    // Finishes the archive and puts it at the path. False after any earlier failure, or when
    // the archive cannot be completed; the path is then unchanged.
    bool Commit();
    // Drops the archive being written; the path is unchanged.
    void Discard();

    // What went wrong first (empty while all went well).
    const QString& ErrorText() const { return m_strError; }

    struct Renamed {
        QString given;  // the entry name the caller gave
        QString stored; // the name in the archive
    };
    // The entries of the archive begun last whose names were changed, in the order added.
    const std::vector<Renamed>& RenamedEntries() const { return m_renamed; }

    // The name with '_' in place of every character other zip tools misread; '/' stays.
    static QString PortableName(const QString& name);

private:
    bool Fail(const QString& text);
    bool OpenEntry(const QString& storedName, const QDateTime& modified, unsigned unixMode, bool zip64);
    bool StoredName(const QString& entryName, QString* stored);

    std::unique_ptr<QSaveFile> m_file;
    void* m_zip = nullptr; // minizip's zipFile, open between Open and Commit/Discard
    QString m_strError;
    QSet<QString> m_storedNames;
    std::vector<Renamed> m_renamed;
};

} // namespace platform
