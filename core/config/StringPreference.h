#pragma once
#include "core/config/RegistryPreference.h"

// A text preference of at most 259 characters; a longer stored text reads as the default.
class StringPreference : public TypedPreference<QString> {
public:
    StringPreference(PreferenceKey& key, const QString& name, const QString& defaultValue, bool readNow)
        : TypedPreference(key, name, defaultValue, readNow)
    {
    }
    StringPreference(const StringPreference&) = default;
    // Sets the value in memory; it is written back later.
    StringPreference& operator=(const QString& value);
    StringPreference& operator=(const char* value) { return *this = QString::fromUtf8(value); }
};
