#pragma once
#include "core/config/StringPreference.h"

// A folder preference whose empty value stands for the process's current folder: an empty value
// is replaced by it at construction and after every assignment.
class DirStringPreference : public StringPreference {
public:
    DirStringPreference(PreferenceKey& key, const QString& name, const QString& defaultValue, bool readNow);
    DirStringPreference(const DirStringPreference&) = default;
    DirStringPreference& operator=(const QString& value);
    // When the value is empty, sets it to the current folder.
    void setToCurDir();
};
