#pragma once
// A key below the current profile's root in the user's registry store, through which preference
// values are read and written. A key built while the library is being loaded opens on its first
// use, so that loading the library touches no file: the user's folders may not be settled yet.
#include "platform/RegistryStore.h"

#include <QString>
#include <optional>

class PreferenceKey {
public:
    // Opens (with create: creates) <profile root>\subKey on first use.
    PreferenceKey(const QString& subKey, bool create);
    // Taking a key over leaves the source closed.
    PreferenceKey(PreferenceKey&& other) noexcept;
    PreferenceKey& operator=(PreferenceKey&& other) noexcept;
    PreferenceKey(const PreferenceKey&) = delete;
    PreferenceKey& operator=(const PreferenceKey&) = delete;

    // Sets the profile root from the current profile, then opens <profile root>\subKey, creating
    // it and any missing level with create; without create a missing key leaves this key closed.
    // True when the key is open.
    bool Init(const QString& subKey, bool create);
    // Empties the profile root and opens again, so that a changed current profile takes effect.
    bool Reload(const QString& subKey, bool create);
    // Deletes <profile root>\subKey with its values and sub keys, creates it again empty and holds
    // it open: 0, or 1 when that failed.
    long FlushKey(const QString& subKey);
    void Close();

    bool IsOpen() const;
    // The store path of the key, empty while it is closed.
    QString KeyPath() const;

    // Nothing when the key is closed or the value is missing.
    std::optional<platform::RegistryValue> QueryValue(const QString& name) const;
    // False when the key is closed or the store could not be written.
    bool SetValue(const QString& name, const platform::RegistryValue& value) const;
    bool DeleteValue(const QString& name) const;

    // The current profile's root path, shared by every key of the process.
    static QString m_applicationRoot;

private:
    bool EnsureOpen() const;

    QString m_strSubKey;
    bool m_bCreate = false;
    mutable bool m_bPending = false;    // opens on first use
    mutable QString m_strKeyPath;       // empty: closed
};
