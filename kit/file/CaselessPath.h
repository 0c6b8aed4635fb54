#pragma once
// Files and folders named by drawings written on systems whose names ignore case: a name is
// matched exactly first, then without regard to case.
#include <QString>

namespace kit {

class CaselessPath {
public:
    enum class Kind { File, Folder };

    // The entry of the folder with that name and kind, matched exactly first and then without
    // regard to case; empty when there is none. The name is one part of a path (no separators).
    static QString entry(const QString& folder, const QString& name, Kind kind);

    // The file reached from the folder through a relative path ('/' between its parts; "." and
    // ".." as usual), each part matched as entry() does; empty when some part does not exist or
    // the last one is no readable file.
    static QString resolve(const QString& folder, const QString& relativePath);

    // Whether the path names a readable regular file: not a folder, device or pipe.
    static bool isReadableFile(const QString& path);
};

} // namespace kit
