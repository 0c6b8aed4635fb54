/*
 * Lists a zip archive's directory once and later unpacks single entries by index. Open fills two
 * vectors in step, one with what callers see and one with the place of each entry in the
 * directory, so one index serves both. Extract first runs CheckEntry on the name, then examines
 * the folders already on disk, and only then lets WriteEntry decompress and check the data.
 * CheckBounds works from the listed sizes alone and belongs between Open and the first Extract.
 * Failures leave their text in m_strError, where the latest replaces the one before.
 */
#include "platform/ZipReader.h"

#include "platform/ZipDeviceIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "platform/DurableFile.h"

#include <QSaveFile>
#include <QStringDecoder>
#include <minizip/unzip.h>

#include <algorithm>
#include <limits>

namespace platform {
namespace {

constexpr uLong kUtf8NamesFlag = 0x800;
constexpr uLong kEncryptedFlag = 0x1;
constexpr uLong kHostUnix = 3;
// The type is a number within these bits, not a set of flags, so it is compared after masking.
// Testing the folder bit alone would also match a socket, 0140000.
constexpr uLong kUnixTypeMask = 0170000;
constexpr uLong kUnixFolder = 0040000;
constexpr uLong kUnixSymLink = 0120000;
constexpr uLong kDosFolderAttribute = 0x10;
constexpr int kChunk = 1 << 16;

bool IsInside(const QString& canonicalFolder, const QString& canonicalPath)
{
    // The added '/' keeps a sibling with the same beginning out: "/data/outside" starts with
    // "/data/out" but not with "/data/out/".
    return canonicalPath == canonicalFolder || canonicalPath.startsWith(canonicalFolder + u'/');
}

} // namespace

QString ZipReader::DecodeName(const QByteArray& raw)
{
    // The order matters, because UTF-8 is strict enough to reject most other text. The bytes D6 D0
    // fail here, since D0 cannot follow D6 in UTF-8, and are then read as GB18030, where they are
    // one Chinese character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8(raw);
    if (!utf8.hasError())
        return name;
    QStringDecoder chinese("GB18030", QStringDecoder::Flag::Stateless);
    // Whether this decoder exists depends on how Qt was built; without it the name goes straight
    // to Latin-1.
    if (chinese.isValid()) {
        name = chinese(raw);
        if (!chinese.hasError())
            return name;
    }
    // Latin-1 has a character for every byte value, so this last step cannot fail.
    return QString::fromLatin1(raw);
}

ZipReader::ZipReader() = default;

ZipReader::~ZipReader()
{
    Close();
}

bool ZipReader::Fail(const QString& text)
{
    m_strError = text;
    return false;
}

bool ZipReader::Open(const QString& archivePath)
{
    // Drops the archive opened before, so that its entries and locations do not mix with the new
    // ones.
    Close();
    m_strError.clear();
    m_strPath = archivePath;
    m_file = std::make_unique<QFile>(archivePath);
    if (!m_file->open(QIODevice::ReadOnly)) {
        Fail(QStringLiteral("The archive \"%1\" cannot be opened: %2").arg(archivePath, m_file->errorString()));
        m_file.reset();
        return false;
    }
    zlib_filefunc64_def functions = ZipDeviceFunctions();
    // The cast to QIODevice* must come before the conversion to void*, because the callbacks cast
    // the void pointer back to exactly that type.
    m_unzip = unzOpen2_64(static_cast<QIODevice*>(m_file.get()), &functions);
    if (!m_unzip) {
        Close();
        return Fail(QStringLiteral("\"%1\" is not a zip archive").arg(archivePath));
    }
    for (int result = unzGoToFirstFile(m_unzip); result == UNZ_OK; result = unzGoToNextFile(m_unzip)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_unzip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // The call above only fetched the name's length; the second call fills a buffer of that
        // size.
        QByteArray rawName(static_cast<qsizetype>(info.size_filename), '\0');
        unz64_file_pos position{};
        if (unzGetCurrentFileInfo64(m_unzip, &info, rawName.data(), static_cast<uLong>(rawName.size()), nullptr, 0,
                                    nullptr, 0) != UNZ_OK
            || unzGetFilePos64(m_unzip, &position) != UNZ_OK) {
            Close();
            return Fail(QStringLiteral("The directory of the archive \"%1\" is damaged").arg(archivePath));
        }
        Entry entry;
        // A flagged name is taken as UTF-8 without a fallback, so invalid bytes in it become
        // replacement characters.
        entry.name = (info.flag & kUtf8NamesFlag) ? QString::fromUtf8(rawName) : DecodeName(rawName);
        // The high byte names the system that made the entry, and only for Unix are the upper 16
        // bits of the attributes read as a file mode. Version 0x031E gives 3, and mode 0120777
        // masked with 0170000 leaves 0120000, a link.
        const bool madeOnUnix = (info.version >> 8) == kHostUnix;
        const uLong unixType = (info.external_fa >> 16) & kUnixTypeMask;
        entry.isSymLink = madeOnUnix && unixType == kUnixSymLink;
        // The DOS attribute counts only for an entry without data, so an entry that has contents
        // is not turned into a folder because of it.
        entry.isFolder = entry.name.endsWith(u'/') || entry.name.endsWith(u'\\')
            || (madeOnUnix && unixType == kUnixFolder)
            || ((info.external_fa & kDosFolderAttribute) && info.uncompressed_size == 0);
        // Limited before the cast, since a larger unsigned size would turn negative and pass every
        // bound in CheckBounds.
        entry.size = static_cast<qint64>(std::min<ZPOS64_T>(info.uncompressed_size, std::numeric_limits<qint64>::max()));
        m_entries.push_back(entry);
        m_locations.push_back({position.pos_in_zip_directory, position.num_of_file});
    }
    return true;
}

void ZipReader::Close()
{
    if (m_unzip) {
        // The minizip handle reads through m_file, so it is closed while the device still exists.
        // The error text is left alone, which lets a caller read it after a failed Open.
        unzClose(m_unzip);
        m_unzip = nullptr;
    }
    m_file.reset();
    m_entries.clear();
    m_locations.clear();
}

bool ZipReader::CheckBounds(const Bounds& bounds)
{
    if (!m_unzip)
        return Fail(QStringLiteral("No archive is open"));
    const auto entries = static_cast<qint64>(m_entries.size());
    if (bounds.entries > 0 && entries > bounds.entries)
        return Fail(QStringLiteral("The archive \"%1\" holds %2 entries, more than the %3 it may hold")
                        .arg(m_strPath)
                        .arg(entries)
                        .arg(bounds.entries));
    qint64 total = 0;
    for (const Entry& entry : m_entries) {
        if (bounds.entryBytes > 0 && entry.size > bounds.entryBytes)
            return Fail(QStringLiteral("The entry \"%1\" of the archive \"%2\" unpacks to %3 bytes, more than the %4 "
                                       "bytes an entry may have")
                            .arg(entry.name, m_strPath)
                            .arg(entry.size)
                            .arg(bounds.entryBytes));
        // The sum stops at the largest qint64 instead of overflowing to a negative number, which
        // would slip under the bounds below. Sizes are never negative here, so the subtraction
        // cannot overflow either.
        total = entry.size > std::numeric_limits<qint64>::max() - total ? std::numeric_limits<qint64>::max()
                                                                          : total + entry.size;
    }
    if (bounds.totalBytes > 0 && total > bounds.totalBytes)
        return Fail(QStringLiteral("The archive \"%1\" unpacks to %2 bytes, more than the %3 bytes it may unpack to")
                        .arg(m_strPath)
                        .arg(total)
                        .arg(bounds.totalBytes));
    const qint64 archiveBytes = m_file->size();
    // With ratio 100, floor 50000 and an archive of 1000 bytes, a total of 100001 is refused and
    // 100000 passes. The division test guards the product: where ratio times size would exceed
    // qint64, no total could be above it, so the bound holds anyway.
    if (bounds.ratio > 0 && total > bounds.ratioFloor && archiveBytes <= std::numeric_limits<qint64>::max() / bounds.ratio
        && total > bounds.ratio * archiveBytes)
        return Fail(QStringLiteral("The archive \"%1\" of %2 bytes unpacks to %3 bytes, more than %4 times its size")
                        .arg(m_strPath)
                        .arg(archiveBytes)
                        .arg(total)
                        .arg(bounds.ratio));
    return true;
}

QString ZipReader::RelativePathOf(const QString& entryName, QString* problem)
{
    QString name = entryName;
    // Done before the separators are changed, so that one leading backslash and two stay distinct:
    // "\dir\a.txt" becomes "dir/a.txt", while "\\server\x" becomes "//server/x" and is refused as
    // absolute.
    if (name.startsWith(u'\\') && !name.startsWith(QStringLiteral("\\\\")))
        name.remove(0, 1);
    name.replace(u'\\', u'/');
    // Looks at the name after the leading backslash is gone, so "\C:\x" is caught too, as is "C:x"
    // without a separator.
    const bool hasDrive = name.size() >= 2 && name[1] == u':' && name[0].isLetter();
    if (name.startsWith(u'/') || hasDrive) {
        if (problem)
            *problem = QStringLiteral("it is an absolute path");
        return QString();
    }
    QStringList kept;
    // Skipping empty parts folds doubled and trailing separators, so "a//./b/" gives "a/b". A ".."
    // is refused wherever it stands, even in "a/../b", which would stay inside.
    for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QStringLiteral("..")) {
            if (problem)
                *problem = QStringLiteral("it contains \"..\"");
            return QString();
        }
        if (part != QStringLiteral("."))
            kept.append(part);
    }
    return kept.join(u'/');
}

bool ZipReader::CheckEntry(int index)
{
    if (!m_unzip || index < 0 || index >= static_cast<int>(m_entries.size()))
        return Fail(QStringLiteral("No such archive entry"));
    const Entry& entry = m_entries[index];
    QString problem;
    const QString relative = RelativePathOf(entry.name, &problem);
    // An empty path alone does not mean refusal, since "./" gives one too; the problem text tells
    // the two apart.
    if (!problem.isEmpty())
        return Fail(QStringLiteral("The archive entry \"%1\" was not extracted: %2, so it could be written outside "
                                   "the destination folder")
                        .arg(entry.name, problem));
    if (relative.isEmpty() && !entry.isFolder)
        return Fail(QStringLiteral("The archive entry \"%1\" names no file").arg(entry.name));
    // Where a link leads depends on the links on its way, which other entries can make or replace
    // later (after "b" -> ".", "b/c" -> ".." is the folder above), and whatever is written through
    // it later follows it. Archives of configuration sets and packages hold none.
    if (entry.isSymLink)
        return Fail(QStringLiteral("The archive entry \"%1\" is a symbolic link; links are not extracted")
                        .arg(entry.name));
    return true;
}

bool ZipReader::WriteEntry(int index, const QString& target)
{
    const QString& name = m_entries[index].name;
    unz64_file_pos position{m_locations[index].directoryOffset, m_locations[index].fileNumber};
    unz_file_info64 info{};
    // minizip has one current entry per handle, so each extraction moves there by the stored
    // location and reads the size, checksum and flags again for the comparison below.
    if (unzGoToFilePos64(m_unzip, &position) != UNZ_OK
        || unzGetCurrentFileInfo64(m_unzip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Fail(QStringLiteral("The entry \"%1\" cannot be read").arg(name));
    if (info.flag & kEncryptedFlag)
        return Fail(QStringLiteral("The entry \"%1\" is encrypted and cannot be extracted").arg(name));
    // Returning without a commit discards the temporary file, so the early exits below leave the
    // target as it was.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(QStringLiteral("The file \"%1\" cannot be created: %2").arg(target, file.errorString()));
    if (unzOpenCurrentFile(m_unzip) != UNZ_OK)
        return Fail(QStringLiteral("The entry \"%1\" cannot be read").arg(name));
    // Checked here as well as by minizip, which skips its check when the data ends early.
    QByteArray buffer(kChunk, Qt::Uninitialized);
    int read = 0;
    bool written = true;
    ZPOS64_T total = 0;
    // With a null buffer crc32 returns its starting value.
    uLong crc = crc32(0L, nullptr, 0);
    while ((read = unzReadCurrentFile(m_unzip, buffer.data(), kChunk)) > 0) {
        total += static_cast<ZPOS64_T>(read);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.constData()), static_cast<uInt>(read));
        if (file.write(buffer.constData(), read) != read) {
            written = false;
            break;
        }
    }
    const int closed = unzCloseCurrentFile(m_unzip);
    // A read of 0 is the regular end of the data and a negative one a decompression error. Size
    // and checksum must both match the directory before the file may take the target's place.
    const bool intact = read == 0 && closed == UNZ_OK && total == info.uncompressed_size && crc == info.crc;
    // A failed write also leaves the loop early, with read above 0, and so looks damaged; testing
    // written first keeps a full disk from being reported as a bad archive.
    if (written && !intact) {
        file.cancelWriting();
        return Fail(QStringLiteral("The entry \"%1\" is damaged").arg(name));
    }
    QString reason;
    if (!written) {
        // Fetched before cancelWriting, which sets an error text of its own.
        reason = file.errorString();
        file.cancelWriting();
    }
    if (!written || !CommitDurably(file, &reason))
        return Fail(QStringLiteral("The file \"%1\" cannot be written: %2").arg(target, reason));
    return true;
}

bool ZipReader::Extract(int index, const QString& folder)
{
    if (!CheckEntry(index))
        return false;
    const Entry& entry = m_entries[index];
    // Resolves links in the destination itself, so the comparison with resolved levels below is
    // between real paths. It is empty when the folder does not exist.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        return Fail(QStringLiteral("The folder \"%1\" does not exist").arg(folder));
    // CheckEntry has already refused bad names, so an empty result here can only be the folder
    // itself.
    const QString relative = RelativePathOf(entry.name, nullptr);
    if (relative.isEmpty())
        return true; // "./": the folder itself
    const QStringList parts = relative.split(u'/');

    // Levels already on disk: a link among them must lead to a place inside the folder.
    // The last level of a file entry is replaced when it is a link, never written through.
    const QString path = canonicalFolder + u'/' + parts.join(u'/');
    QString levelPath = canonicalFolder;
    // For "a/b/c.txt" this visits a, a/b and a/b/c.txt in turn.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        levelPath += u'/' + parts[i];
        const QFileInfo level(levelPath);
        const bool last = i + 1 == parts.size();
        // A link whose target is missing does not count as existing, so it is asked for
        // separately. At the first level that is truly absent the walk ends, as nothing can lie
        // below it.
        if (!level.exists() && !level.isSymLink())
            break;
        if (level.isSymLink() && !(last && !entry.isFolder)) {
            const QString resolved = level.canonicalFilePath();
            // A dangling link has no canonical path and is refused as well, since its target
            // cannot be placed inside the folder.
            if (resolved.isEmpty() || !IsInside(canonicalFolder, resolved))
                return Fail(QStringLiteral("The archive entry \"%1\" was not extracted: it would be written through "
                                           "the link \"%2\", which leads outside the destination folder")
                                .arg(entry.name, levelPath));
        }
        if (!last && !level.isDir())
            return Fail(QStringLiteral("The archive entry \"%1\" was not extracted: \"%2\" is not a folder")
                            .arg(entry.name, levelPath));
    }

    if (entry.isFolder) {
        if (!QDir().mkpath(path))
            return Fail(QStringLiteral("The folder \"%1\" cannot be created").arg(path));
        return true;
    }
    if (!QDir().mkpath(QFileInfo(path).path()))
        return Fail(QStringLiteral("The folder \"%1\" cannot be created").arg(QFileInfo(path).path()));
    // QSaveFile follows a link at its path and would replace the file it points to, perhaps
    // outside the folder, so the link is removed first.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return Fail(QStringLiteral("\"%1\" cannot be replaced").arg(path));
    return WriteEntry(index, path);
}

} // namespace platform
