#include "office/project/CFolderZipper.h"

#include "office/project/FolderHelpers.h"
#include "platform/ZipReader.h"
#include "platform/ZipWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

int CFolderZipper::Fail(const QString& text)
{
    m_strLastError = text;
    return 0;
}

namespace {

// A name of the file system: its bytes, the text it is stored as in the archive and what is
// said of the change.
struct ListedName {
    std::filesystem::directory_entry entry;
    QString given;  // the name as a message shows it
    QString stored; // the name in the archive
    QString why;    // why it is stored otherwise; empty when it is not
};

bool IsUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    return !utf8.hasError();
}

// The name for messages: a name that is no UTF-8 text with its bytes above 0x7F as \xNN.
QString ShownName(const QByteArray& bytes)
{
    if (IsUtf8(bytes))
        return QString::fromUtf8(bytes);
    QString shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x80 ? QString(QChar(byte))
                             : QStringLiteral("\\x") + QString::number(byte, 16).toUpper();
    }
    return shown;
}

// "name (n).ext", or "name (n)" for a name without extension.
QString NumberedName(const QString& name, int number)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype stem = dot > 0 ? dot : name.size();
    return name.left(stem) + QStringLiteral(" (%1)").arg(number) + name.mid(stem);
}

// The folder's entries in the order of their names' bytes, with the names they are stored under:
// names that need no change keep theirs, the others get what is left.
std::vector<ListedName> ListFolder(const QByteArray& folder, std::error_code& error)
{
    std::vector<ListedName> names;
    for (std::filesystem::directory_iterator it(folder.toStdString(), error), end; !error && it != end;
         it.increment(error)) {
        const QByteArray bytes = QByteArray::fromStdString(it->path().filename().string());
        const QString decoded = platform::ZipReader::DecodeName(bytes);
        ListedName name{*it, ShownName(bytes), platform::ZipWriter::PortableName(decoded), QString()};
        if (!IsUtf8(bytes))
            name.why = QStringLiteral("it is no UTF-8 text");
        else if (name.stored != decoded)
            name.why = QStringLiteral("other programs misread some of its characters");
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(),
              [](const ListedName& a, const ListedName& b) { return a.entry.path() < b.entry.path(); });
    QSet<QString> taken;
    for (const ListedName& name : names)
        if (name.why.isEmpty())
            taken.insert(name.stored);
    for (ListedName& name : names) {
        if (name.why.isEmpty())
            continue;
        const QString portable = name.stored;
        for (int number = 2; taken.contains(name.stored); ++number)
            name.stored = NumberedName(portable, number);
        taken.insert(name.stored);
    }
    return names;
}

// Adds the file through a descriptor, as a path with bytes that are no UTF-8 text cannot be
// given to Qt.
bool AddFileItem(platform::ZipWriter& writer, const QByteArray& path, const QString& shownPath,
                 const QString& entryName, QString* error)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        *error = QStringLiteral("The file \"%1\" cannot be read: %2")
                     .arg(shownPath, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = QStringLiteral("The file \"%1\" cannot be read: %2").arg(shownPath, file.errorString());
        return false;
    }
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec);
    if (!writer.AddFile(file, entryName, modified, status.st_mode & 0777)) {
        *error = writer.ErrorText();
        return false;
    }
    return true;
}

} // namespace

// Lists the tree in name order: each folder before what it holds. Links to files are followed;
// links to folders are left out, as they may lead anywhere, even back into the tree. Names are
// read as the file system holds them: Qt's listing leaves out names that are no UTF-8 text.
bool CFolderZipper::CollectTree(const QByteArray& folder, const QString& shownFolder, const QString& entryPrefix,
                                std::vector<Item>& items)
{
    std::error_code error;
    const std::vector<ListedName> names = ListFolder(folder, error);
    if (error) {
        Fail(QStringLiteral("The folder \"%1\" cannot be read, so it cannot be put into the archive: %2")
                 .arg(shownFolder, QString::fromLocal8Bit(error.message())));
        return false;
    }
    for (const ListedName& name : names) {
        const QByteArray path = QByteArray::fromStdString(name.entry.path().string());
        const QString shown = shownFolder + u'/' + name.given;
        const QString entryName = entryPrefix + name.stored;
        std::error_code kind;
        const bool folder = name.entry.is_directory(kind);
        if (folder && name.entry.is_symlink(kind))
            continue;
        if (!name.why.isEmpty())
            m_notes << QStringLiteral("The name \"%1\" in \"%2\" was stored as \"%3\" in the archive: %4")
                           .arg(name.given, shownFolder, name.stored, name.why);
        if (folder) {
            items.push_back({path, shown, entryName + u'/', true});
            if (!CollectTree(path, shown, entryName + u'/', items))
                return false;
        } else if (name.entry.is_regular_file(kind)) {
            items.push_back({path, shown, entryName, false});
        } else {
            Fail(QStringLiteral("\"%1\" cannot be read, so it cannot be put into the archive").arg(shown));
            return false;
        }
    }
    return true;
}

int CFolderZipper::ZipFolder(const QString& folder, const QString& archivePath)
{
    m_strLastError.clear();
    m_notes.clear();
    if (folder.isEmpty() || archivePath.isEmpty())
        return Fail(QStringLiteral("No folder or no archive was given"));
    if (!FolderExists(folder))
        return Fail(QStringLiteral("The folder \"%1\" does not exist").arg(folder));

    m_strBaseFolder = QDir::cleanPath(QDir(QString(folder).replace(u'\\', u'/')).absolutePath());
    m_strFolderName = QFileInfo(m_strBaseFolder).fileName();
    const QString prefix = m_strFolderName.isEmpty() ? QString() : platform::ZipWriter::PortableName(m_strFolderName) + u'/';

    const QByteArray base = QFile::encodeName(m_strBaseFolder);
    std::vector<Item> items;
    if (!prefix.isEmpty())
        items.push_back({base, m_strBaseFolder, prefix, true});
    if (!CollectTree(base, m_strBaseFolder, prefix, items))
        return 0;

    platform::ZipWriter writer;
    if (!writer.Open(archivePath))
        return Fail(writer.ErrorText());
    for (const Item& item : items) {
        QString error;
        const bool added = item.isFolder ? writer.AddFolder(item.entryName)
                                         : AddFileItem(writer, item.nativePath, item.shownPath, item.entryName, &error);
        if (!added)
            return Fail(item.isFolder ? writer.ErrorText() : error);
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
