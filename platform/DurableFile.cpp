#include "platform/DurableFile.h"

#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool Fail(QSaveFile& file, QString* error, const QString& reason)
{
    if (error)
        *error = reason.isEmpty() ? QStringLiteral("the file could not be written") : reason;
    // The destructor then removes the new file and leaves the old one.
    file.cancelWriting();
    return false;
}

QString SystemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

bool CommitDurably(QSaveFile& file, QString* error)
{
    if (!file.isOpen())
        return Fail(file, error, file.errorString());
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return Fail(file, error, file.errorString());
    const int fd = file.handle();
    if (fd >= 0) {
        // The file is written from its start, so its size is what reached it.
        struct stat status {};
        if (::fstat(fd, &status) != 0)
            return Fail(file, error, SystemReason(errno));
        if (status.st_size != file.pos())
            return Fail(file, error,
                        QStringLiteral("only %1 of %2 bytes could be written (is the disk full?)")
                            .arg(static_cast<qint64>(status.st_size))
                            .arg(file.pos()));
        // A file system may report a full disk only when the data is synced.
        if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
            return Fail(file, error, SystemReason(errno));
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool SaveFileDurably(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size())
        return Fail(file, error, file.errorString());
    return CommitDurably(file, error);
}

} // namespace platform
