#pragma once
// The paths of the preferences in the user's registry store:
//   Software\Kestrin\Quorel Delvan 1.0 Talvex                      application root
//   <application root>\Profiles           default value: the current profile ("Default")
//   <application root>\Profiles\<profile> the current profile's root
// Each function that yields a text writes it into `out`, limited to size − 1 characters as a
// caller's buffer of `size` characters would hold it, and returns false when it had to cut it.
#include <QString>

bool getFullRegistryKestrinSoftRoot(QString& out, int size, bool unused = false);
bool getRegistryProfilesRoot(QString& out, int size);
// The current profile: the default value of "Profiles"; "Default" when it is missing, empty, no
// text or too long for the buffer. Always true.
bool GetCurrentRegistryProfileName(QString& out, int size);
// Stores the name as the current profile, creating "Profiles"; false when that key cannot be
// created or the name not stored.
bool SetCurrentRegistryProfileName(const QString& name);
bool getRegCurrentProfileRoot(QString& out, int size);
bool getRegKestrinSoftRoot(QString& out, int size);
bool getRegAppName(QString& out, int size);
