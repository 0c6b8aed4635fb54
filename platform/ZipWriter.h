#pragma once
// Writes a zip archive (deflate, zip64 for files of 4 GiB and more) through minizip.
//
// Entry names are stored as given, in UTF-8 with the language-encoding flag set, so that other
// zip tools show non-ASCII names right; callers pass names with '/' between folders and no
// leading separator. The archive is written into a temporary file beside the target path and
// only takes the target's place when Commit succeeds: a failed or abandoned archive leaves the
// target as it was (absent, or the previous file).
#include <QString>
#include <memory>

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
    // Adds a folder entry; a '/' is appended to the name when it lacks one.
    bool AddFolder(const QString& entryName);
    // Finishes the archive and puts it at the path. False after any earlier failure, or when
    // the archive cannot be completed; the path is then unchanged.
    bool Commit();
    // Drops the archive being written; the path is unchanged.
    void Discard();

    // What went wrong first (empty while all went well).
    const QString& ErrorText() const { return m_strError; }

private:
    bool Fail(const QString& text);
    bool OpenEntry(const QString& entryName, const QString& sourcePath, bool isFolder, bool zip64);

    std::unique_ptr<QSaveFile> m_file;
    void* m_zip = nullptr; // minizip's zipFile, open between Open and Commit/Discard
    QString m_strError;
};

} // namespace platform
