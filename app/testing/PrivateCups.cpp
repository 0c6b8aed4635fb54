/*
 * Finds the test print server through environment variables and waits for the files its queue
 * writes. The variables are read afresh on each call, so nothing is cached between tests.
 * WaitForJob polls the job folder and uses TitleOf to tie a description file to its document.
 */
#include "app/testing/PrivateCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

QString Variable(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// The title line of a job's description file.
QString TitleOf(const QString& descriptionFile)
{
    QFile file(descriptionFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1String("title=")))
            return line.mid(6);
    }
    return {};
}

} // namespace

bool PrivateCups::Available()
{
    const QString socket = Variable("CUPS_SERVER");
    // Only a socket path passes: a host name such as localhost fails the slash test.
    return !JobDir().isEmpty() && socket.startsWith(QLatin1Char('/')) && QFileInfo::exists(socket)
           && QFileInfo(JobDir()).isDir();
}

bool PrivateCups::Required()
{
    return !Variable("QD_REQUIRE_CUPS").isEmpty();
}

QString PrivateCups::QueueName()
{
    const QString queue = Variable("QD_CUPS_QUEUE");
    return queue.isEmpty() ? QStringLiteral("QD-Test-Printer") : queue;
}

QString PrivateCups::JobDir()
{
    return Variable("QD_CUPS_JOB_DIR");
}

QString PrivateCups::WaitForJob(const QString& title, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const QDir dir(JobDir());
    // The folder is searched at least once, even with a timeout of 0.
    do {
        // The description is written before the document; each is renamed into place when complete.
        for (const QString& name : dir.entryList({QStringLiteral("job-*.txt")}, QDir::Files)) {
            if (TitleOf(dir.filePath(name)) != title)
                continue;
            // job-12.txt leads to job-12.pdf. With equal titles the first listed job that has a
            // document wins, so tests need distinct titles.
            const QString document = dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".pdf"));
            if (QFileInfo::exists(document))
                return document;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return {};
}
