#pragma once
// Files and folders for the tests of packages, archives and project files: fresh folders in the
// test's home, whole files written and read, a folder's contents compared at once, the
// command-line zip tools run as a user would, and a disk that is full.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <csignal>
#include <map>
#include <optional>
#include <string>

#include <sys/resource.h>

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

// Files larger than the limit cannot be written while it holds: a disk that is full (the
// signal such a write raises is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace filetest
