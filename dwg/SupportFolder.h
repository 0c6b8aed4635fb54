#pragma once
// Look-up of support files in folders, for names that come from drawings and settings: a name is
// reduced to its bare file name before it is joined to a folder, so it never leads out of it, and
// names of folders and files are matched without regard to case.
#include <QString>
#include <QStringList>

class SupportFolder {
public:
    // The part of the name after its last '/' or '\'; empty for "." and "..".
    static QString BareName(const QString& name);
    // The existing sub folder reached from base through the parts, each matched without regard
    // to case; empty when base is empty or some part does not exist.
    static QString SubFolder(const QString& base, const QStringList& parts);
    // The path of the readable file of that bare name in the folder, matched without regard to
    // case (an exact match first); empty when there is none.
    static QString FindFile(const QString& folder, const QString& name);
    // Whether the path names a readable file (not a folder).
    static bool IsReadableFile(const QString& path);
};
