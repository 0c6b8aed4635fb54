#pragma once
// Where the configuration files of a configuration set live:
// <user data folder>/Kestrin/Information Delvan/1.0/Config/<set>.
#include <QString>

// The folder of a configuration set. An empty name means the current industry of the user
// preferences. Set names compare without regard to case: an existing folder whose name differs
// only in case is the set's folder.
QString GetConfigSetFolder(const QString& industry);

// The root of all configuration sets (…/Config).
QString GetConfigRootFolder();

// The path of a file of a configuration set.
QString GetConfigFilePath(const QString& industry, const QString& fileName);

// 1 when the file of the set is missing or parses as XML, 0 when it exists and does not parse.
int CheckConfigFile(const QString& industry, const QString& fileName);
