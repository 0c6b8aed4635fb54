#include "platform/RegistryStore.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstring>
#include <mutex>
#include <pugixml.hpp>
#include <sstream>

namespace platform {

namespace {

// Threads of one process share the file too; the lock file only orders processes.
std::mutex& StoreMutex()
{
    static std::mutex mutex;
    return mutex;
}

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

enum class FileState { Missing, Read, Broken };

constexpr const char* kRoot = "Registry";

FileState ReadStore(const QString& path, pugi::xml_document& doc)
{
    doc.reset();
    if (path.isEmpty())
        return FileState::Broken;
    if (!QFileInfo::exists(path)) {
        doc.append_child(kRoot);
        return FileState::Missing;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileState::Broken;
    const QByteArray bytes = file.readAll();
    const unsigned flags = pugi::parse_default | pugi::parse_ws_pcdata_single;
    if (!doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), flags, pugi::encoding_utf8)
        || !doc.child(kRoot)) {
        doc.reset();
        return FileState::Broken;
    }
    return FileState::Read;
}

bool WriteStore(const QString& path, const pugi::xml_document& doc)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    const std::string text = out.str();
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
        return false;
    return file.commit();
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

// Applies a change under the locks: `apply` returns whether it changed the document. The file is
// written only after a change, and never over a store that does not parse.
template <class Apply>
bool Change(const QString& path, Apply apply)
{
    if (path.isEmpty())
        return false;
    std::lock_guard<std::mutex> guard(StoreMutex());
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000))
        return false;
    pugi::xml_document doc;
    if (ReadStore(path, doc) == FileState::Broken)
        return false;
    bool ok = true;
    if (!apply(doc.child(kRoot), ok))
        return ok;
    return ok && WriteStore(path, doc);
}

// Reads without the locks: a writer replaces the file in one step, so a reader sees the old or
// the new store, never a part of one.
pugi::xml_node ReadKey(const QString& path, pugi::xml_document& doc, const QString& key)
{
    if (ReadStore(path, doc) == FileState::Broken)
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
    return Change(m_strFilePath, [&](pugi::xml_node root, bool&) {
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
    return Change(m_strFilePath, [&](pugi::xml_node root, bool& ok) {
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
    return Change(m_strFilePath, [&](pugi::xml_node root, bool&) {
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
    return Change(m_strFilePath, [&](pugi::xml_node root, bool&) {
        const pugi::xml_node node = FindChild(FindKey(root, key), "Value", name);
        if (!node)
            return false;
        node.parent().remove_child(node);
        return true;
    });
}

} // namespace platform
