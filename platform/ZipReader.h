#pragma once
// Reads a zip archive through minizip and extracts its entries below a folder, safely.
//
// Entry names are decoded as UTF-8 (flagged or valid), else as GB18030, the code page of
// archives made by Chinese Windows tools, else as Latin-1. Backslashes count as folder
// separators, and one leading backslash is ignored (archives made by older Windows tools begin
// every name with one).
//
// Extraction never writes outside the folder: a name that is absolute ("/etc/x", "C:/x",
// "\\server\x") or climbs out with "..", a symbolic link (where it leads depends on other links,
// which later entries can make, and a later write through it would follow it), and a write
// through a link already on disk that leads outside are refused with a message naming the entry.
// A file is written into a temporary file and renamed, so a failed entry leaves no part of itself
// behind.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QFile;

namespace platform {

class ZipReader {
public:
    struct Entry {
        QString name;          // as stored, decoded
        bool isFolder = false;
        bool isSymLink = false; // a Unix symbolic link (never extracted); its contents are the target
        qint64 size = 0;        // uncompressed
    };

    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Opens the archive and reads its directory; false when it is missing or not a zip archive.
    bool Open(const QString& archivePath);
    void Close();

    const std::vector<Entry>& Entries() const { return m_entries; }

    // The entry's path below a destination folder: '/'-separated, without "." parts (empty for
    // the folder itself, "./"); empty with *problem set when the name is absolute or leaves the
    // folder.
    static QString RelativePathOf(const QString& entryName, QString* problem);

    // What an archive may unpack to, as its directory gives the sizes (extraction never writes
    // more than an entry's size there: the decompressor stops at it). 0 leaves a bound out.
    struct Bounds {
        qint64 entries = 0;    // entries in the archive
        qint64 entryBytes = 0; // one entry unpacked
        qint64 totalBytes = 0; // all entries unpacked
        qint64 ratio = 0;      // all entries unpacked, per byte of the archive...
        qint64 ratioFloor = 0; // ...once they come to more than this
    };
    // False with ErrorText, naming the archive and the bound, when the archive exceeds one.
    bool CheckBounds(const Bounds& bounds);

    // A name whose encoding nobody recorded, as archives of other tools and file systems hold
    // them: UTF-8 when it is valid UTF-8, else GB18030 when it is valid GB18030, else Latin-1.
    static QString DecodeName(const QByteArray& raw);

    // Checks what can be checked without writing: the name, and that the entry is no link. False
    // with ErrorText when the entry would be refused.
    bool CheckEntry(int index);
    // Extracts the entry below the folder (which must exist), creating missing folders.
    bool Extract(int index, const QString& folder);

    // What went wrong last.
    const QString& ErrorText() const { return m_strError; }

private:
    struct Location {
        std::uint64_t directoryOffset = 0; // minizip's unz64_file_pos
        std::uint64_t fileNumber = 0;
    };

    bool Fail(const QString& text);
    bool WriteEntry(int index, const QString& target);

    QString m_strPath;
    std::unique_ptr<QFile> m_file;
    void* m_unzip = nullptr; // minizip's unzFile
    std::vector<Entry> m_entries;
    std::vector<Location> m_locations;
    QString m_strError;
};

} // namespace platform
