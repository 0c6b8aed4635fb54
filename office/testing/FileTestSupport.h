#pragma once
// Files and folders for the tests of packages and archives: fresh folders in the test's home,
// whole files written and read, a folder's contents compared at once, and the command-line zip
// tools run as a user would.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <string>

namespace filetest {

// The folder `relative` below the test's home folder, emptied and made anew.
QString FreshFolder(const QString& relative);
// Writes the file (its folders made first); a file that cannot be written fails the test.
void WriteFile(const QString& path, const QByteArray& bytes);
// The file's bytes; empty when it cannot be read.
QByteArray ReadFile(const QString& path);
// Every file, folder and link below the folder, by relative path: a file's contents, "<folder>",
// or "-> target" for a link.
std::map<std::string, std::string> Contents(const QString& folder);
// Runs a command-line tool (in folder when given) in a UTF-8 locale: its standard output, or
// nothing when it could not run or failed.
std::optional<QString> RunTool(const QString& program, const QStringList& arguments, const QString& folder = {});

} // namespace filetest
