#include "core/config/DirStringPreference.h"

#include <QDir>

DirStringPreference::DirStringPreference(PreferenceKey& key, const QString& name, const QString& defaultValue,
                                         bool readNow)
    : StringPreference(key, name, defaultValue, readNow)
{
    // Standing in for an empty value is no change of the user's: nothing to write back for it.
    if (Value().isEmpty())
        Replace(QDir::currentPath());
}

DirStringPreference& DirStringPreference::operator=(const QString& value)
{
    StringPreference::operator=(value);
    setToCurDir();
    return *this;
}

void DirStringPreference::setToCurDir()
{
    if (Value().isEmpty())
        Assign(QDir::currentPath());
}
