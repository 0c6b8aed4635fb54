/*
 * Resolves the sample data folder from the environment or by climbing from the executable towards
 * the root, where the nearest match wins. Paths found are canonical.
 */
#include "platform/testing/SharedDataLocator.h"

#include <QDir>
#include <QFileInfo>

namespace platform::testing {

namespace {

QString ExistingDir(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

// The folder of the running program; Linux names it in /proc.
QString ProgramDir()
{
    const QFileInfo program(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    return program.exists() ? program.absolutePath() : QString();
}

} // namespace

QString LocateSharedDataDir()
{
    // A variable that is set settles the answer: a wrong or empty value never falls back to the
    // search.
    if (qEnvironmentVariableIsSet("QD_SHARED_DATA_DIR"))
        return ExistingDir(qEnvironmentVariable("QD_SHARED_DATA_DIR"));
    const QString start = ProgramDir();
    if (start.isEmpty())
        return QString();
    for (QDir dir(start);; ) {
        const QString found = ExistingDir(dir.filePath(QStringLiteral("shared/data")));
        if (!found.isEmpty())
            return found;
        // cdUp fails at the root, which ends the search.
        if (!dir.cdUp())
            return QString();
    }
}

} // namespace platform::testing
