#include "platform/testing/TestSupport.h"

#include "platform/testing/SharedDataLocator.h"

#include <QDir>
#include <QFileInfo>

namespace platform::testing {

QString SharedDataDir()
{
    // The environment chooses first; then the folder configured for the build, then the one
    // beside the project that holds the test program.
    if (qEnvironmentVariableIsSet("QD_SHARED_DATA_DIR"))
        return LocateSharedDataDir();
    const QFileInfo info(QStringLiteral(QD_SHARED_DATA_DIR));
    return info.isDir() ? info.canonicalFilePath() : LocateSharedDataDir();
}

QString TestHomeDir()
{
    return QString::fromLocal8Bit(qgetenv("HOME"));
}

bool SharedDataRequired()
{
    return qgetenv("QD_REQUIRE_SHARED_DATA") == "1";
}

} // namespace platform::testing
