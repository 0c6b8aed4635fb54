#pragma once
#include "core/config/RegistryPreference.h"

// A yes/no preference, stored as a number (0 or 1).
class BooleanPreference : public TypedPreference<bool> {
public:
    BooleanPreference(PreferenceKey& key, const QString& name, bool defaultValue, bool readNow)
        : TypedPreference(key, name, defaultValue, readNow)
    {
    }
    BooleanPreference(const BooleanPreference&) = default;
    // Sets the value in memory; it is written back later.
    BooleanPreference& operator=(bool value);
    // Writes the current value at once by the write-back rule; false when the store refused.
    bool setKey();
};
