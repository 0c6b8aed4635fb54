#pragma once
// A file-backed stand-in for the current user's registry: keys named by paths such as
// "Software\\Kestrin\\Quorel Delvan 1.0 Talvex\\Profiles", each holding named values (the empty
// name is the key's default value) of a registry type, a 32-bit number or a text. Key and value
// names compare without regard to case and keep the case they were created with.
//
// The user's store is the file <user config folder>/Kestrin/registry.xml
// (QStandardPaths::GenericConfigLocation, so ~/.config/Kestrin/registry.xml), resolved at each
// use, so that it follows the environment of the moment. Every change reads the file, applies
// itself and writes a complete new file that then replaces the old one, so a crash never leaves a
// half-written store and a reader needs no lock. Changes hold a kernel lock (flock) on the store's
// folder, so that two processes do not lose each other's changes; it goes with the process that
// holds it, so a crashed process leaves no lock behind. A change waits briefly for the lock; one
// that cannot be saved is reported, never dropped silently.
//
// A store that cannot be read (it does not parse, is larger than kMaxFileBytes, nests keys deeper
// than kMaxKeyDepth, or cannot be opened) is never rewritten from what could be read of it: it is
// set aside under the name "registry.xml.damaged-<date>-<time>" with a message that says why,
// and a new store is begun.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace platform {

// The registry's own type numbers.
enum class RegistryType : std::uint32_t {
    None = 0,
    String = 1,         // REG_SZ
    ExpandString = 2,   // REG_EXPAND_SZ
    Dword = 4,          // REG_DWORD
};

struct RegistryValue {
    RegistryType type = RegistryType::None;
    std::uint32_t number = 0;   // for Dword
    QString text;               // for String and ExpandString

    static RegistryValue Dword(std::uint32_t value) { return {RegistryType::Dword, value, QString()}; }
    static RegistryValue String(const QString& value) { return {RegistryType::String, 0, value}; }
    bool operator==(const RegistryValue& other) const = default;
};

class RegistryStore {
public:
    explicit RegistryStore(const QString& filePath) : m_strFilePath(filePath) {}

    // The current user's store; its path is empty when the config folder is unknown (then every
    // read finds nothing and every change fails).
    static RegistryStore User();
    static QString UserStorePath();

    const QString& FilePath() const { return m_strFilePath; }

    // Key paths are split at backslashes; empty parts are ignored.
    bool KeyExists(const QString& key) const;
    // Creates the key with all missing levels; true when it exists afterwards.
    bool CreateKey(const QString& key);
    // Deletes the key with its values and sub keys; true when it is absent afterwards.
    bool DeleteKey(const QString& key);
    QStringList SubKeyNames(const QString& key) const;
    QStringList ValueNames(const QString& key) const;

    // The value, or nothing when the key or the value is missing.
    std::optional<RegistryValue> QueryValue(const QString& key, const QString& name) const;
    // Stores the value, creating the key with all missing levels; false when it could not be
    // written (the file is then as it was).
    bool SetValue(const QString& key, const QString& name, const RegistryValue& value);
    // Deletes the value; true when it is absent afterwards.
    bool DeleteValue(const QString& key, const QString& name);

    // The messages about store files of this process since the last call, oldest first: a store
    // set aside because it could not be read, a change that could not be saved. Each is also
    // written to the Qt message log as a warning when it happens.
    static QStringList TakeMessages();

    // What a store may hold: its file's size and how deep its keys nest.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    static constexpr int kMaxKeyDepth = 64;

private:
    QString m_strFilePath;
};

} // namespace platform
