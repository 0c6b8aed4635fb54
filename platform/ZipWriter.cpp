/*
 * Builds a zip archive in a temporary file and puts it in place in one step at the end. Open
 * starts the minizip handle on top of a QSaveFile, each added entry is named, opened, filled and
 * closed before the next, and Commit writes the directory and then replaces the target. The first
 * failure stays in m_strError until the next Open and makes Commit give up the whole archive, so a
 * caller may add many entries and check once.
 */
#include "platform/ZipWriter.h"

#include "platform/ZipDeviceIo.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include "platform/DurableFile.h"

#include <QSaveFile>
#include <minizip/zip.h>
#include <string_view>

namespace platform {
namespace {

constexpr uLong kMadeByUnix = (3u << 8) | 30u;   // host system Unix, zip specification 3.0
constexpr uLong kUtf8NamesFlag = 0x800;          // general purpose bit 11
constexpr uLong kDosFolderAttribute = 0x10;
constexpr unsigned kUnixRegularFile = 0100000;
constexpr unsigned kUnixFolder = 0040000;
// A size of exactly 0xFFFFFFFF needs zip64 as well, because the format uses that value in the
// 32-bit field to say that the real size stands elsewhere.
constexpr qint64 kZip64Threshold = 0xFFFFFFFFll;
constexpr qint64 kChunk = 1 << 16;

// The permission bits as Unix writes them, for the high half of the external attributes.
unsigned UnixPermissions(const QFileInfo& info)
{
    struct Bit { QFileDevice::Permission permission; unsigned mode; };
    static constexpr Bit kBits[] = {
        {QFileDevice::ReadOwner, 0400}, {QFileDevice::WriteOwner, 0200}, {QFileDevice::ExeOwner, 0100},
        {QFileDevice::ReadGroup, 0040}, {QFileDevice::WriteGroup, 0020}, {QFileDevice::ExeGroup, 0010},
        {QFileDevice::ReadOther, 0004}, {QFileDevice::WriteOther, 0002}, {QFileDevice::ExeOther, 0001},
    };
    unsigned mode = 0;
    // Qt's permission values differ from the Unix ones, so each is translated by itself: read and
    // write for the owner and read for group and others give 0400 + 0200 + 0040 + 0004 = 0644.
    for (const Bit& bit : kBits) {
        if (info.permissions() & bit.permission)
            mode |= bit.mode;
    }
    return mode;
}

zip_fileinfo EntryInfo(const QDateTime& modified, unsigned unixMode, uLong dosAttributes)
{
    zip_fileinfo info{};
    const QDateTime time = modified.isValid() ? modified : QDateTime::currentDateTime();
    const QDate date = time.date();
    const QTime clock = time.time();
    // The DOS date counts years from 1980 in seven bits, which ends at 1980 + 127 = 2107. Only the
    // year is limited; month and day stay as they are.
    info.tmz_date.tm_year = static_cast<uInt>(qBound(1980, date.year(), 2107));
    // minizip counts months from 0, QDate from 1.
    info.tmz_date.tm_mon = static_cast<uInt>(date.month() - 1);
    info.tmz_date.tm_mday = static_cast<uInt>(date.day());
    info.tmz_date.tm_hour = static_cast<uInt>(clock.hour());
    info.tmz_date.tm_min = static_cast<uInt>(clock.minute());
    info.tmz_date.tm_sec = static_cast<uInt>(clock.second());
    // The Unix mode fills the upper half and the DOS attributes the lower: 0100644 with no
    // attributes becomes 0x81A40000.
    info.external_fa = (static_cast<uLong>(unixMode) << 16) | dosAttributes;
    return info;
}

} // namespace

ZipWriter::ZipWriter() = default;

ZipWriter::~ZipWriter()
{
    Discard();
}

bool ZipWriter::Fail(const QString& text)
{
    // Keeps the first failure, since later ones are often only its consequences. Commit also
    // relies on the text staying set.
    if (m_strError.isEmpty())
        m_strError = text;
    return false;
}

bool ZipWriter::Open(const QString& archivePath)
{
    Discard();
    // Cleared here and not in Discard, so the error and the list of renamed entries can still be
    // read after an archive is finished or dropped.
    m_strError.clear();
    m_storedNames.clear();
    m_renamed.clear();
    m_file = std::make_unique<QSaveFile>(archivePath);
    if (!m_file->open(QIODevice::WriteOnly)) {
        Fail(QStringLiteral("The archive \"%1\" cannot be created: %2").arg(archivePath, m_file->errorString()));
        m_file.reset();
        return false;
    }
    zlib_filefunc64_def functions = ZipDeviceFunctions();
    m_zip = zipOpen2_64(static_cast<QIODevice*>(m_file.get()), APPEND_STATUS_CREATE, nullptr, &functions);
    if (!m_zip) {
        Fail(QStringLiteral("The archive \"%1\" cannot be started").arg(archivePath));
        Discard();
        return false;
    }
    return true;
}

QString ZipWriter::PortableName(const QString& name)
{
    static constexpr char16_t kMisread[] = u"\\:*?\"<>|";
    QString portable = name;
    for (qsizetype i = 0; i < portable.size(); ++i) {
        const QChar c = portable[i];
        // A valid pair is one character outside the 16-bit range and is kept by stepping over both
        // halves. A lone half has no UTF-8 form and becomes '_' below.
        const bool pairedSurrogate = c.isHighSurrogate() && i + 1 < portable.size() && portable[i + 1].isLowSurrogate();
        if (pairedSurrogate) {
            ++i;
            continue;
        }
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate()
            || std::u16string_view(kMisread).find(c.unicode()) != std::u16string_view::npos)
            portable[i] = u'_';
    }
    return portable;
}

// The name the entry is stored under; false when an entry of that name was stored already.
bool ZipWriter::StoredName(const QString& entryName, QString* stored)
{
    *stored = PortableName(entryName);
    // Without the trailing '/', a file "docs" and a folder "docs/" share one key and cannot both
    // be stored. The key comes from the changed name, so "a:b" and "a?b", both stored as "a_b",
    // collide too.
    const QString key = stored->endsWith(u'/') ? stored->chopped(1) : *stored;
    if (m_storedNames.contains(key))
        return Fail(QStringLiteral("The entry \"%1\" cannot be added to the archive: it holds an entry \"%2\" already")
                        .arg(entryName, *stored));
    m_storedNames.insert(key);
    if (*stored != entryName)
        m_renamed.push_back({entryName, *stored});
    return true;
}

bool ZipWriter::OpenEntry(const QString& storedName, const QDateTime& modified, unsigned unixMode, bool zip64)
{
    // Tells the two modes in use apart: 0100644 lacks this bit and 0040755 has it.
    const bool isFolder = (unixMode & kUnixFolder) != 0;
    const zip_fileinfo info = EntryInfo(modified, unixMode, isFolder ? kDosFolderAttribute : 0);
    const QByteArray name = storedName.toUtf8();
    // A folder has no data and is stored with method 0. The negative window size asks zlib for raw
    // deflate data without its own header, as zip entries need.
    const int result = zipOpenNewFileInZip4_64(m_zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                               isFolder ? 0 : Z_DEFLATED, isFolder ? 0 : Z_DEFAULT_COMPRESSION,
                                               0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                               kMadeByUnix, kUtf8NamesFlag, zip64 ? 1 : 0);
    if (result != ZIP_OK)
        return Fail(QStringLiteral("The entry \"%1\" cannot be added to the archive (error %2)").arg(storedName).arg(result));
    return true;
}

bool ZipWriter::AddFile(const QString& sourcePath, const QString& entryName)
{
    if (!m_zip)
        return Fail(QStringLiteral("No archive is open"));
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("The file \"%1\" cannot be read: %2").arg(sourcePath, source.errorString()));
    const QFileInfo info(sourcePath);
    return AddFile(source, entryName, info.lastModified(), UnixPermissions(info));
}

bool ZipWriter::AddFile(QIODevice& source, const QString& entryName, const QDateTime& modified, unsigned permissions)
{
    if (!m_zip)
        return Fail(QStringLiteral("No archive is open"));
    // Read errors name the file on disk where there is one; a device without a file name is
    // reported by its entry name.
    const auto sourceName = [&source, &entryName]() {
        const auto* file = qobject_cast<const QFile*>(&source);
        return file && !file->fileName().isEmpty() ? file->fileName() : entryName;
    };
    QString stored;
    // Masking with 0777 keeps the caller's bits from changing the file type. Zip64 has to be
    // chosen now, from the size, because the entry's header is written before its data.
    if (!StoredName(entryName, &stored)
        || !OpenEntry(stored, modified, kUnixRegularFile | (permissions & 0777), source.size() >= kZip64Threshold))
        return false;
    bool ok = true;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(buffer.data(), kChunk);
        if (read < 0) {
            // Leaves the loop instead of returning, so that the entry opened above is still
            // closed.
            ok = Fail(QStringLiteral("The file \"%1\" cannot be read: %2").arg(sourceName(), source.errorString()));
            break;
        }
        if (read == 0)
            break;
        if (zipWriteInFileInZip(m_zip, buffer.constData(), static_cast<unsigned>(read)) != ZIP_OK) {
            ok = Fail(QStringLiteral("The archive cannot be written: %1").arg(m_file->errorString()));
            break;
        }
    }
    if (zipCloseFileInZip(m_zip) != ZIP_OK && ok)
        ok = Fail(QStringLiteral("The archive cannot be written: %1").arg(m_file->errorString()));
    return ok;
}

bool ZipWriter::AddFolder(const QString& entryName)
{
    if (!m_zip)
        return Fail(QStringLiteral("No archive is open"));
    // The '/' is what marks the entry as a folder to programs that ignore the attributes.
    const QString name = entryName.endsWith(u'/') ? entryName : entryName + u'/';
    QString stored;
    if (!StoredName(name, &stored) || !OpenEntry(stored, QDateTime::currentDateTime(), kUnixFolder | 0755, false))
        return false;
    if (zipCloseFileInZip(m_zip) != ZIP_OK)
        return Fail(QStringLiteral("The archive cannot be written: %1").arg(m_file->errorString()));
    return true;
}

bool ZipWriter::Commit()
{
    if (!m_zip)
        return Fail(QStringLiteral("No archive is open"));
    // Writes the archive's directory through m_file, so it must come before the file is committed.
    // zipClose releases the handle even when it fails; the pointer is cleared at once so that
    // Discard does not close it again.
    const bool closed = zipClose(m_zip, nullptr) == ZIP_OK;
    m_zip = nullptr;
    if (!closed)
        Fail(QStringLiteral("The archive cannot be completed: %1").arg(m_file->errorString()));
    // Catches a failure to close as well as one from an earlier entry: a single file that could
    // not be added keeps the target unchanged.
    if (!m_strError.isEmpty()) {
        Discard();
        return false;
    }
    if (QString reason; !CommitDurably(*m_file, &reason)) {
        Fail(QStringLiteral("The archive \"%1\" cannot be written: %2").arg(m_file->fileName(), reason));
        m_file.reset();
        return false;
    }
    m_file.reset();
    return true;
}

void ZipWriter::Discard()
{
    if (m_zip) {
        // Closing still writes to the device, so it happens while m_file exists. The result is
        // ignored because the output is thrown away next.
        zipClose(m_zip, nullptr);
        m_zip = nullptr;
    }
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
}

} // namespace platform
