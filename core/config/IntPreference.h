#pragma once
#include "core/config/RegistryPreference.h"

// A 32-bit integer preference, stored as a number.
class IntPreference : public TypedPreference<int> {
public:
    IntPreference(PreferenceKey& key, const QString& name, int defaultValue, bool readNow)
        : TypedPreference(key, name, defaultValue, readNow)
    {
    }
    IntPreference(const IntPreference&) = default;
    // Sets the value in memory; it is written back later.
    IntPreference& operator=(int value);
};
