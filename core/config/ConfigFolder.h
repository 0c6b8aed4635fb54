#pragma once
// Where the configuration files of a configuration set live, and the one load and save that every
// configuration object uses:
// <user data folder>/Kestrin/Information Delvan/1.0/Config/<set>/<file>.
#include <QString>
#include <QStringList>

class CQuorelObject;

// The root of all configuration sets (…/Config); empty when the user's data folder is unknown.
QString GetConfigRootFolder();

// Whether the name can name a configuration set: one plain folder name directly below the root
// (not empty, not "." or "..", no '/', '\' or NUL character). Names from users, archives and
// project files are checked with it before a folder is made, read or written.
bool IsPlainSetName(const QString& name);

// The configuration sets that exist: the folders directly below the root, sorted by name.
QStringList ListConfigSets();

// The existing set whose name equals `name` without regard to case, spelled as its folder is
// (`name` itself when that folder exists); empty when there is none or the name is no set name.
QString FindConfigSet(const QString& name);

// The folder of a configuration set. An empty name means the current industry of the user
// preferences. Set names compare without regard to case: an existing folder whose name differs
// only in case is the set's folder. Empty when the data folder is unknown or the name is no plain
// folder name (it would lead out of the configuration root).
QString GetConfigSetFolder(const QString& industry);

// The path of a file of a configuration set. An existing file whose name differs only in case
// (a set copied from a system that ignores case) is the file.
QString GetConfigFilePath(const QString& industry, const QString& fileName);

// The bounds of a configuration file that is read, as every set's files are read whole at
// start-up: its size, and its tags (every '<' begins one: start and end tags, comments and
// declarations), which bound the objects it makes. The files of a set as the program writes them
// are a few kilobytes with a few hundred tags.
constexpr qint64 kMaxConfigFileBytes = 16 * 1024 * 1024;
constexpr qint64 kMaxConfigFileTags = 200000;

// The shared form of a configuration file: its name, its root element and the comment line
// written ahead of the root.
struct ConfigFileForm {
    const char* fileName;
    const char* rootElement;
    const char* comment;
};

enum class ConfigFileState {
    NoDataFolder,   // the user's data folder is unknown: nothing was read
    BadSetName,     // the set name is no plain folder name: nothing was read
    Missing,        // the file does not exist: nothing was read
    Unparsable,     // the file cannot be read or is no XML: nothing was read
    NoRoot,         // the file has no root element of the form: nothing was read
    Read,           // the root element was handed to the object's LoadFromXML
};

// Reads the set's file into the object through its LoadFromXML (no context, no data). When the
// file exists but cannot be read, `problem` receives the file's path and what is wrong: the
// system's reason, the bound it passes, or what the parser found and at which line and column.
// Without `problem` that is written to the program's log.
ConfigFileState LoadConfigObject(CQuorelObject& object, const QString& industry, const ConfigFileForm& form,
                                 QString* problem = nullptr);

// The usual result of a Load: 0 when the file exists but cannot be read or the set name is bad,
// else 1.
int LoadResult(ConfigFileState state);

// Writes the object as the set's file, creating the folder: the "xml" declaration, the comment,
// the root element filled by the object's SaveToXML at level 0 and a closing line feed. The file
// is replaced only when the new one is complete. 1 on success; 0 when nothing could be written.
int SaveConfigObject(CQuorelObject& object, const QString& industry, const ConfigFileForm& form);

// 1 when the file of the set is missing or parses as XML, 0 when it exists and does not parse or
// the set name is bad; reads nothing into any object. `problem` as for LoadConfigObject.
int CheckConfigFile(const QString& industry, const QString& fileName, QString* problem = nullptr);
