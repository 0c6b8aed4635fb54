#include "core/config/PreferenceKey.h"

#include "core/config/RegistryPaths.h"

namespace {
constexpr int kRootRoom = 2049;
}

// The profile root is not emptied here: the key opens on first use, which sets it anew, and a key
// built while the library loads must not touch other statics.
PreferenceKey::PreferenceKey(const QString& subKey, bool create) : m_strSubKey(subKey), m_bCreate(create), m_bPending(true)
{
}

PreferenceKey::PreferenceKey(PreferenceKey&& other) noexcept
    : m_strSubKey(other.m_strSubKey), m_bCreate(other.m_bCreate), m_bPending(other.m_bPending),
      m_strKeyPath(other.m_strKeyPath)
{
    other.Close();
}

PreferenceKey& PreferenceKey::operator=(PreferenceKey&& other) noexcept
{
    if (this != &other) {
        m_strSubKey = other.m_strSubKey;
        m_bCreate = other.m_bCreate;
        m_bPending = other.m_bPending;
        m_strKeyPath = other.m_strKeyPath;
        other.Close();
    }
    return *this;
}

bool PreferenceKey::Init(const QString& subKey, bool create)
{
    m_strSubKey = subKey;
    m_bCreate = create;
    m_bPending = false;
    m_strKeyPath.clear();
    getRegCurrentProfileRoot(m_applicationRoot, kRootRoom);
    const QString path = m_applicationRoot + u'\\' + subKey;
    platform::RegistryStore store = platform::RegistryStore::User();
    if (create ? store.CreateKey(path) : store.KeyExists(path))
        m_strKeyPath = path;
    return !m_strKeyPath.isEmpty();
}

bool PreferenceKey::Reload(const QString& subKey, bool create)
{
    m_applicationRoot.clear();
    return Init(subKey, create);
}

long PreferenceKey::FlushKey(const QString& subKey)
{
    if (m_applicationRoot.isEmpty())
        getRegCurrentProfileRoot(m_applicationRoot, kRootRoom);
    const QString path = m_applicationRoot + u'\\' + subKey;
    platform::RegistryStore store = platform::RegistryStore::User();
    m_bPending = false;
    m_strKeyPath.clear();
    if (!store.DeleteKey(path) || !store.CreateKey(path))
        return 1;
    m_strSubKey = subKey;
    m_strKeyPath = path;
    return 0;
}

void PreferenceKey::Close()
{
    m_bPending = false;
    m_strKeyPath.clear();
}

bool PreferenceKey::EnsureOpen() const
{
    if (m_bPending)
        const_cast<PreferenceKey*>(this)->Init(m_strSubKey, m_bCreate);
    return !m_strKeyPath.isEmpty();
}

bool PreferenceKey::IsOpen() const
{
    return EnsureOpen();
}

QString PreferenceKey::KeyPath() const
{
    EnsureOpen();
    return m_strKeyPath;
}

std::optional<platform::RegistryValue> PreferenceKey::QueryValue(const QString& name) const
{
    if (!EnsureOpen())
        return std::nullopt;
    return platform::RegistryStore::User().QueryValue(m_strKeyPath, name);
}

bool PreferenceKey::SetValue(const QString& name, const platform::RegistryValue& value) const
{
    return EnsureOpen() && platform::RegistryStore::User().SetValue(m_strKeyPath, name, value);
}

bool PreferenceKey::DeleteValue(const QString& name) const
{
    // Deleting needs no key: a key not opened yet is not created for it.
    if (m_bPending) {
        QString root;
        getRegCurrentProfileRoot(root, kRootRoom);
        return platform::RegistryStore::User().DeleteValue(root + u'\\' + m_strSubKey, name);
    }
    return !m_strKeyPath.isEmpty() && platform::RegistryStore::User().DeleteValue(m_strKeyPath, name);
}
