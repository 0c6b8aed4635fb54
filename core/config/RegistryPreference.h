#pragma once
// A variable bound to one value of a preference key: read on request, written back when it dies.
// Write-back stores a value that differs from its default and deletes one that equals it, so the
// store holds only values that differ from their defaults. Only a value set in memory since it
// was last read or written is written back: an untouched object, or a copy that was never
// assigned, never overwrites what another object stored meanwhile.
#include "core/config/PreferenceKey.h"

#include <QString>

class RegistryPreference {
public:
    explicit RegistryPreference(PreferenceKey& key) : m_rKey(key) {}
    virtual ~RegistryPreference() = default;
    RegistryPreference(const RegistryPreference&) = default;
    RegistryPreference& operator=(const RegistryPreference&) = delete;

    // Reads the current value again from the store; true.
    virtual bool readFromRegistry() = 0;

protected:
    PreferenceKey& m_rKey;
};

// How the three kinds of value are kept in the store; false when the stored value is not of the
// kind (the default is then taken).
bool DecodePreference(const platform::RegistryValue& stored, bool& value);
bool DecodePreference(const platform::RegistryValue& stored, int& value);
bool DecodePreference(const platform::RegistryValue& stored, QString& value);
platform::RegistryValue EncodePreference(bool value);
platform::RegistryValue EncodePreference(int value);
platform::RegistryValue EncodePreference(const QString& value);

// The part the value classes share: name, default, current value and the write-back rule.
template <class T>
class TypedPreference : public RegistryPreference {
public:
    TypedPreference(PreferenceKey& key, const QString& name, const T& defaultValue, bool readNow)
        : RegistryPreference(key), m_strName(name), m_default(defaultValue), m_value(defaultValue)
    {
        if (readNow)
            Read();
    }
    // Name, default and value are copied; the copy writes back only once it is assigned.
    TypedPreference(const TypedPreference& other)
        : RegistryPreference(other), m_strName(other.m_strName), m_default(other.m_default), m_value(other.m_value)
    {
    }
    ~TypedPreference() override
    {
        if (m_bChanged)
            WriteBack();
    }

    bool readFromRegistry() override
    {
        Read();
        return true;
    }

    operator const T&() const { return m_value; }
    const T& Value() const { return m_value; }
    const QString& Name() const { return m_strName; }
    const T& Default() const { return m_default; }

protected:
    void Assign(const T& value)
    {
        m_value = value;
        m_bChanged = true;
    }
    // Sets the value without making it one to write back.
    void Replace(const T& value) { m_value = value; }
    // Stores the value, or deletes it when it equals the default; false when the store refused.
    bool WriteBack()
    {
        m_bChanged = false;
        if (m_value == m_default)
            return m_rKey.DeleteValue(m_strName);
        return m_rKey.SetValue(m_strName, EncodePreference(m_value));
    }

private:
    void Read()
    {
        T stored{};
        const std::optional<platform::RegistryValue> value = m_rKey.QueryValue(m_strName);
        m_value = value && DecodePreference(*value, stored) ? stored : m_default;
        m_bChanged = false;
    }

    QString m_strName;
    T m_default;
    T m_value;
    bool m_bChanged = false;
};
