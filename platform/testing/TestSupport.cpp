#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QFileInfo>

namespace platform::testing {

QString SharedDataDir()
{
    const QFileInfo info(QStringLiteral(QD_SHARED_DATA_DIR));
    return info.isDir() ? info.canonicalFilePath() : QString();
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
