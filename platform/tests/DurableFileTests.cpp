#include "platform/DurableFile.h"
#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the save in a child process whose files may not grow beyond `limit` bytes (a full disk):
// the child's exit code is 0 when the save answered true, 1 when it answered false.
int SaveUnderFileSizeLimit(rlim_t limit, const std::function<bool()>& save)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit bounded{};
        getrlimit(RLIMIT_FSIZE, &bounded);
        bounded.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &bounded);
        _exit(save() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(DurableFile, ASaveThatDoesNotFitLeavesTheOldFile)
{
    const QString path = platform::testing::TestHomeDir() + QStringLiteral("/durable.xml");
    // Below and above the size that Qt buffers before it writes.
    for (const int size : {2000, 200000}) {
        const QByteArray old(size, 'o');
        ASSERT_TRUE(platform::SaveFileDurably(path, old));
        const QByteArray bigger(2 * size, 'n');
        EXPECT_EQ(SaveUnderFileSizeLimit(static_cast<rlim_t>(size), [&] { return platform::SaveFileDurably(path, bigger); }), 1)
            << size;
        EXPECT_EQ(ReadAll(path), old) << size;
        // The same through a save file the caller wrote itself.
        EXPECT_EQ(SaveUnderFileSizeLimit(static_cast<rlim_t>(size),
                                         [&] {
                                             QSaveFile file(path);
                                             return file.open(QIODevice::WriteOnly) && file.write(bigger) == bigger.size()
                                                 && platform::CommitDurably(file);
                                         }),
                  1)
            << size;
        EXPECT_EQ(ReadAll(path), old) << size;
        EXPECT_EQ(QDir(platform::testing::TestHomeDir()).entryList({QStringLiteral("durable.xml.*")}, QDir::Files).size(), 0);
        // With room enough the new contents replace the old.
        EXPECT_EQ(SaveUnderFileSizeLimit(static_cast<rlim_t>(4 * size), [&] { return platform::SaveFileDurably(path, bigger); }), 0);
        EXPECT_EQ(ReadAll(path), bigger);
    }
}

TEST(DurableFile, AFileThatCannotBeMadeIsAFailureWithAReason)
{
    QString error;
    EXPECT_FALSE(platform::SaveFileDurably(QStringLiteral("/proc/self/durable.xml"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}
