#include "platform/RegistryStore.h"

#include "platform/DurableFile.h"
#include "platform/Xml.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtDebug>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <pugixml.hpp>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// How long a change waits for another one to finish, and how long a reader that met a damaged
// store waits to set it aside (else the next change does).
constexpr milliseconds kChangeWait{10000};
constexpr milliseconds kSetAsideWait{200};

// Messages for the user, kept until the program takes them.
struct MessageLog {
    std::mutex mutex;
    QStringList messages;
};

MessageLog& Messages()
{
    static MessageLog log;
    return log;
}

void Report(const QString& message)
{
    MessageLog& log = Messages();
    const std::lock_guard<std::mutex> guard(log.mutex);
    // A store that stays unreadable is met by every read: say so once.
    if (!log.messages.isEmpty() && log.messages.back() == message)
        return;
    qWarning().noquote() << message;
    log.messages.append(message);
    constexpr qsizetype kKept = 100;
    if (log.messages.size() > kKept)
        log.messages.remove(0, log.messages.size() - kKept);
}

// Threads of one process share the store too; the folder lock orders processes.
std::timed_mutex& StoreMutex()
{
    static std::timed_mutex mutex;
    return mutex;
}

// The lock of the changes of the stores in one folder: the process's mutex, then an exclusive
// flock on the folder, each waited for until the deadline. The kernel drops the flock when the
// process ends, however it ends.
class ChangeLock {
public:
    ChangeLock(const QString& folder, milliseconds wait)
    {
        const steady_clock::time_point deadline = steady_clock::now() + wait;
        m_locked = StoreMutex().try_lock_until(deadline);
        if (!m_locked)
            return;
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        for (;;) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_held = true;
                return;
            }
            if (errno == EINTR)
                continue;
            // A file system without locks: the process's own lock is all there is.
            if (errno != EWOULDBLOCK) {
                m_held = true;
                return;
            }
            if (steady_clock::now() >= deadline) {
                m_error = QStringLiteral("another program kept it locked for %1 ms").arg(wait.count());
                return;
            }
            std::this_thread::sleep_for(milliseconds(2));
        }
    }
    ~ChangeLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the flock
        if (m_locked)
            StoreMutex().unlock();
    }
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;

    bool Held() const { return m_held; }
    // Why the lock is not held.
    QString Error() const { return m_error.isEmpty() ? QStringLiteral("this program kept it locked") : m_error; }

private:
    bool m_locked = false;
    bool m_held = false;
    int m_fd = -1;
    QString m_error;
};

struct TypeName {
    RegistryType type;
    const char* name;
};

const TypeName kTypeNames[] = {
    {RegistryType::String, "REG_SZ"},
    {RegistryType::ExpandString, "REG_EXPAND_SZ"},
    {RegistryType::Dword, "REG_DWORD"},
};

const char* NameOfType(RegistryType type)
{
    for (const TypeName& entry : kTypeNames)
        if (entry.type == type)
            return entry.name;
    return "REG_NONE";
}

RegistryType TypeOfName(const char* name)
{
    for (const TypeName& entry : kTypeNames)
        if (std::strcmp(entry.name, name) == 0)
            return entry.type;
    return RegistryType::None;
}

enum class FileState { NoPlace, Missing, Read, Broken };

struct StoreRead {
    FileState state;
    QString problem; // why a Broken store cannot be read
};

constexpr const char* kRoot = "Registry";

// Nesting below the root: the keys and a value in the deepest of them.
constexpr int kMaxNesting = RegistryStore::kMaxKeyDepth + 1;

// The deepest nesting of elements below root, found without recursion.
int ElementNesting(pugi::xml_node root)
{
    const auto isElement = [](pugi::xml_node node) { return node.type() == pugi::node_element ? 1 : 0; };
    int depth = 0, deepest = 0;
    pugi::xml_node node = root;
    for (;;) {
        pugi::xml_node next = node.first_child();
        if (!next) {
            // Up to the first node with a next sibling, leaving the elements passed.
            while (node != root && !node.next_sibling()) {
                depth -= isElement(node);
                node = node.parent();
            }
            if (node == root)
                return deepest;
            depth -= isElement(node);
            next = node.next_sibling();
        }
        node = next;
        depth += isElement(node);
        deepest = std::max(deepest, depth);
    }
}

StoreRead ReadStore(const QString& path, pugi::xml_document& doc)
{
    doc.reset();
    if (path.isEmpty())
        return {FileState::NoPlace, QStringLiteral("the user's configuration folder is unknown")};
    const QFileInfo info(path);
    if (!info.exists()) {
        doc.append_child(kRoot);
        return {FileState::Missing, QString()};
    }
    if (!info.isFile())
        return {FileState::Broken, QStringLiteral("it is not a file")};
    const QString tooLarge = QStringLiteral("it is larger than the %1 bytes a store may hold")
                                 .arg(RegistryStore::kMaxFileBytes);
    if (info.size() > RegistryStore::kMaxFileBytes)
        return {FileState::Broken, tooLarge};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {FileState::Broken, file.errorString()};
    const QByteArray bytes = file.read(RegistryStore::kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {FileState::Broken, file.errorString()};
    if (bytes.size() > RegistryStore::kMaxFileBytes)
        return {FileState::Broken, tooLarge};
    const unsigned flags = pugi::parse_default | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), flags, pugi::encoding_utf8);
    if (!parsed) {
        doc.reset();
        return {FileState::Broken, xml::ParseErrorText(bytes, parsed)};
    }
    const pugi::xml_node root = doc.child(kRoot);
    if (!root) {
        doc.reset();
        return {FileState::Broken, QStringLiteral("it holds no \"%1\" element").arg(QLatin1String(kRoot))};
    }
    const int nesting = ElementNesting(root);
    if (nesting > kMaxNesting) {
        doc.reset();
        return {FileState::Broken,
                QStringLiteral("its keys and values nest %1 levels deep, more than the %2 a store may hold")
                    .arg(nesting)
                    .arg(kMaxNesting)};
    }
    return {FileState::Read, QString()};
}

// Moves a store that cannot be read out of the way, so that a new one can begin and the old one
// is kept for whoever wants to look into it. Called under the change lock.
bool SetAside(const QString& path, const QString& problem)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".damaged-") + stamp + u'-' + QString::number(n);
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(path).toStdString(), QFile::encodeName(aside).toStdString(), error);
    if (error) {
        Report(QStringLiteral("The settings store %1 cannot be read: %2. It could not be set aside (%3), so "
                              "changes to the settings are not saved.")
                   .arg(path, problem, QString::fromLocal8Bit(error.message())));
        return false;
    }
    Report(QStringLiteral("The settings store %1 cannot be read: %2. It was set aside as %3 and a new store "
                          "was begun.")
               .arg(path, problem, QFileInfo(aside).fileName()));
    return true;
}

// A reader that meets a store it cannot read sets it aside, after reading it again under the
// change lock: a change may have replaced it meanwhile. Without the lock the next change does.
void SetAsideWhenStillBroken(const QString& path)
{
    const ChangeLock lock(QFileInfo(path).path(), kSetAsideWait);
    if (!lock.Held())
        return;
    pugi::xml_document doc;
    const StoreRead again = ReadStore(path, doc);
    if (again.state == FileState::Broken)
        SetAside(path, again.problem);
}

// Collects what pugixml writes, up to the size a store may have.
class BoundedWriter : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override
    {
        if (overflow || static_cast<qint64>(bytes.size()) + static_cast<qint64>(size) > RegistryStore::kMaxFileBytes) {
            overflow = true;
            return;
        }
        bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
    QByteArray bytes;
    bool overflow = false;
};

// Indented for whoever reads the file, else without indentation: a store that was read, written
// compactly by another program or indented up to its last bytes, takes every change that leaves
// its contents within the size a store may have. A store that could not be read back is never
// written.
bool WriteStore(const QString& path, const pugi::xml_document& doc, QString& error)
{
    for (const unsigned format : {pugi::format_indent, pugi::format_raw}) {
        BoundedWriter out;
        doc.save(out, "  ", format, pugi::encoding_utf8);
        if (!out.overflow)
            return SaveFileDurably(path, out.bytes, &error);
    }
    error = QStringLiteral("the store would grow beyond the %1 bytes it may hold").arg(RegistryStore::kMaxFileBytes);
    return false;
}

QStringList SplitKey(const QString& key)
{
    return key.split(u'\\', Qt::SkipEmptyParts);
}

bool NameIs(pugi::xml_node node, const QString& name)
{
    return QString::fromUtf8(node.attribute("Name").value()).compare(name, Qt::CaseInsensitive) == 0;
}

pugi::xml_node FindChild(pugi::xml_node parent, const char* element, const QString& name)
{
    for (pugi::xml_node child : parent.children(element))
        if (NameIs(child, name))
            return child;
    return pugi::xml_node();
}

pugi::xml_node FindKey(pugi::xml_node root, const QString& key)
{
    pugi::xml_node node = root;
    for (const QString& part : SplitKey(key)) {
        node = FindChild(node, "Key", part);
        if (!node)
            break;
    }
    return node;
}

pugi::xml_node CreateKeyNode(pugi::xml_node root, const QString& key)
{
    pugi::xml_node node = root;
    for (const QString& part : SplitKey(key)) {
        pugi::xml_node child = FindChild(node, "Key", part);
        if (!child) {
            child = node.append_child("Key");
            child.append_attribute("Name").set_value(part.toUtf8().constData());
        }
        node = child;
    }
    return node;
}

// Texts that XML cannot carry unchanged (control characters, a carriage return that parsing would
// turn into a line feed, unpaired surrogates) are kept as base64 of their UTF-16 code units.
bool NeedsEncoding(const QString& text)
{
    for (QChar c : text)
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            return true;
    return QString::fromUtf8(text.toUtf8()) != text;
}

void WriteValue(pugi::xml_node node, const RegistryValue& value)
{
    node.remove_children();
    node.remove_attribute("Type");
    node.remove_attribute("Encoding");
    node.append_attribute("Type").set_value(NameOfType(value.type));
    QString text;
    if (value.type == RegistryType::Dword) {
        text = QString::number(value.number);
    } else if (NeedsEncoding(value.text)) {
        node.append_attribute("Encoding").set_value("base64-utf16le");
        QByteArray units;
        for (QChar c : value.text) {
            units.append(static_cast<char>(c.unicode() & 0xFF));
            units.append(static_cast<char>(c.unicode() >> 8));
        }
        text = QString::fromLatin1(units.toBase64());
    } else {
        text = value.text;
    }
    if (!text.isEmpty())
        node.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

RegistryValue ReadValue(pugi::xml_node node)
{
    RegistryValue value;
    value.type = TypeOfName(node.attribute("Type").value());
    const QString text = QString::fromUtf8(node.child_value());
    if (value.type == RegistryType::Dword) {
        bool ok = false;
        value.number = text.toUInt(&ok);
        if (!ok)
            value.type = RegistryType::None;
    } else if (std::strcmp(node.attribute("Encoding").value(), "base64-utf16le") == 0) {
        const QByteArray units = QByteArray::fromBase64(text.toLatin1());
        for (qsizetype i = 0; i + 1 < units.size(); i += 2)
            value.text.append(QChar(static_cast<char16_t>(static_cast<unsigned char>(units[i])
                                                          | (static_cast<unsigned char>(units[i + 1]) << 8))));
    } else {
        value.text = text;
    }
    return value;
}

// The name of a value in messages.
QString ValuePath(const QString& key, const QString& name)
{
    return key + u'\\' + (name.isEmpty() ? QStringLiteral("(default)") : name);
}

// A key the store could not read back once written is never created.
bool RefuseTooDeep(const QString& path, const QString& key)
{
    const qsizetype levels = SplitKey(key).size();
    if (levels <= RegistryStore::kMaxKeyDepth)
        return false;
    Report(QStringLiteral("The key %1 was not created in the settings store %2: it has %3 levels, more than the %4 "
                          "a store may hold.")
               .arg(key, path)
               .arg(levels)
               .arg(RegistryStore::kMaxKeyDepth));
    return true;
}

void ReportNotSaved(const QString& path, const QString& what, const QString& why)
{
    Report(QStringLiteral("The change of the setting %1 was not saved in the settings store %2: %3.")
               .arg(what, path.isEmpty() ? QStringLiteral("(none)") : path, why));
}

// Applies a change under the change lock: `apply` returns whether it changed the document, and
// clears `ok` for a change that cannot be made. The file is written only after a change, and a
// store that cannot be read is set aside first, never written over.
template <class Apply>
bool Change(const QString& path, const QString& what, Apply apply)
{
    if (path.isEmpty()) {
        ReportNotSaved(path, what, QStringLiteral("the user's configuration folder is unknown"));
        return false;
    }
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder)) {
        ReportNotSaved(path, what, QStringLiteral("its folder cannot be created"));
        return false;
    }
    const ChangeLock lock(folder, kChangeWait);
    if (!lock.Held()) {
        ReportNotSaved(path, what, lock.Error());
        return false;
    }
    pugi::xml_document doc;
    const StoreRead read = ReadStore(path, doc);
    if (read.state == FileState::Broken) {
        if (!SetAside(path, read.problem))
            return false;
        doc.reset();
        doc.append_child(kRoot);
    }
    bool ok = true;
    if (!apply(doc.child(kRoot), ok))
        return ok;
    QString error;
    if (!WriteStore(path, doc, error)) {
        ReportNotSaved(path, what, error);
        return false;
    }
    return true;
}

// Reads without a lock: a change replaces the file in one step, so a reader sees the old or the
// new store, never a part of one.
pugi::xml_node ReadKey(const QString& path, pugi::xml_document& doc, const QString& key)
{
    const StoreRead read = ReadStore(path, doc);
    if (read.state == FileState::Broken) {
        SetAsideWhenStillBroken(path);
        doc.reset();
    }
    if (read.state == FileState::Broken || read.state == FileState::NoPlace)
        return pugi::xml_node();
    return FindKey(doc.child(kRoot), key);
}

} // namespace

QString RegistryStore::UserStorePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Kestrin/registry.xml");
}

RegistryStore RegistryStore::User()
{
    return RegistryStore(UserStorePath());
}

bool RegistryStore::KeyExists(const QString& key) const
{
    pugi::xml_document doc;
    return static_cast<bool>(ReadKey(m_strFilePath, doc, key));
}

bool RegistryStore::CreateKey(const QString& key)
{
    if (RefuseTooDeep(m_strFilePath, key))
        return false;
    return Change(m_strFilePath, key, [&](pugi::xml_node root, bool&) {
        if (FindKey(root, key))
            return false;
        CreateKeyNode(root, key);
        return true;
    });
}

bool RegistryStore::DeleteKey(const QString& key)
{
    if (!QFileInfo::exists(m_strFilePath))
        return !m_strFilePath.isEmpty();
    return Change(m_strFilePath, key, [&](pugi::xml_node root, bool& ok) {
        const pugi::xml_node node = FindKey(root, key);
        if (!node)
            return false;
        // The root of the store is no key of its own.
        if (node == root) {
            ok = false;
            return false;
        }
        node.parent().remove_child(node);
        return true;
    });
}

QStringList RegistryStore::SubKeyNames(const QString& key) const
{
    pugi::xml_document doc;
    QStringList names;
    for (pugi::xml_node child : ReadKey(m_strFilePath, doc, key).children("Key"))
        names.append(QString::fromUtf8(child.attribute("Name").value()));
    return names;
}

QStringList RegistryStore::ValueNames(const QString& key) const
{
    pugi::xml_document doc;
    QStringList names;
    for (pugi::xml_node child : ReadKey(m_strFilePath, doc, key).children("Value"))
        names.append(QString::fromUtf8(child.attribute("Name").value()));
    return names;
}

std::optional<RegistryValue> RegistryStore::QueryValue(const QString& key, const QString& name) const
{
    pugi::xml_document doc;
    const pugi::xml_node node = FindChild(ReadKey(m_strFilePath, doc, key), "Value", name);
    if (!node)
        return std::nullopt;
    return ReadValue(node);
}

bool RegistryStore::SetValue(const QString& key, const QString& name, const RegistryValue& value)
{
    if (RefuseTooDeep(m_strFilePath, key))
        return false;
    return Change(m_strFilePath, ValuePath(key, name), [&](pugi::xml_node root, bool&) {
        pugi::xml_node keyNode = CreateKeyNode(root, key);
        pugi::xml_node node = FindChild(keyNode, "Value", name);
        if (node && ReadValue(node) == value)
            return false;
        if (!node) {
            node = keyNode.append_child("Value");
            node.append_attribute("Name").set_value(name.toUtf8().constData());
        }
        WriteValue(node, value);
        return true;
    });
}

bool RegistryStore::DeleteValue(const QString& key, const QString& name)
{
    // Deleting from a store that was never written changes nothing and creates nothing.
    if (!QFileInfo::exists(m_strFilePath))
        return !m_strFilePath.isEmpty();
    return Change(m_strFilePath, ValuePath(key, name), [&](pugi::xml_node root, bool&) {
        const pugi::xml_node node = FindChild(FindKey(root, key), "Value", name);
        if (!node)
            return false;
        node.parent().remove_child(node);
        return true;
    });
}

QStringList RegistryStore::TakeMessages()
{
    MessageLog& log = Messages();
    const std::lock_guard<std::mutex> guard(log.mutex);
    return std::exchange(log.messages, QStringList());
}

} // namespace platform
