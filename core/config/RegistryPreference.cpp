#include "core/config/RegistryPreference.h"

namespace {
// The longest stored text a preference takes; a longer one counts as not stored.
constexpr qsizetype kMaxTextLength = 259;
}

bool DecodePreference(const platform::RegistryValue& stored, bool& value)
{
    if (stored.type != platform::RegistryType::Dword)
        return false;
    value = stored.number != 0;
    return true;
}

bool DecodePreference(const platform::RegistryValue& stored, int& value)
{
    if (stored.type != platform::RegistryType::Dword)
        return false;
    value = static_cast<int>(stored.number);
    return true;
}

bool DecodePreference(const platform::RegistryValue& stored, QString& value)
{
    if (stored.type != platform::RegistryType::String && stored.type != platform::RegistryType::ExpandString)
        return false;
    if (stored.text.size() > kMaxTextLength)
        return false;
    value = stored.text;
    return true;
}

platform::RegistryValue EncodePreference(bool value)
{
    return platform::RegistryValue::Dword(value ? 1 : 0);
}

platform::RegistryValue EncodePreference(int value)
{
    return platform::RegistryValue::Dword(static_cast<std::uint32_t>(value));
}

platform::RegistryValue EncodePreference(const QString& value)
{
    return platform::RegistryValue::String(value);
}
