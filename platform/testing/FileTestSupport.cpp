/*
 * Builds folders and files for a test, reads a whole tree back as a map that one expectation can
 * compare, and runs command-line tools. Contents reads regular files through ReadFile, so a file
 * that cannot be opened appears there as an empty one.
 */
#include "platform/testing/FileTestSupport.h"

#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace filetest {

QString FreshFolder(const QString& relative)
{
    const QString path = platform::testing::TestHomeDir() + u'/' + relative;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::map<std::string, std::string> Contents(const QString& folder)
{
    std::map<std::string, std::string> found;
    // System makes the iterator list broken links as well. Without FollowSymlinks it lists a
    // linked folder but does not go into it, so a link cannot lead out of the tree.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const std::string name = QDir(folder).relativeFilePath(info.filePath()).toStdString();
        // Links are tested first because isDir follows them: a link to a folder would otherwise be
        // recorded as "<folder>".
        if (info.isSymLink())
            found[name] = "-> " + info.symLinkTarget().toStdString();
        else
            found[name] = info.isDir() ? "<folder>" : ReadFile(info.filePath()).toStdString();
    }
    return found;
}

std::optional<QString> RunTool(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // A program that did not start also makes waitForFinished return false, as does one still
    // running after 30 seconds.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace filetest
