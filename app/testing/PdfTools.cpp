/*
 * Runs poppler's command-line tools and parses what they print to standard output. The readers all
 * go through Run, which blocks until the tool ends or 30 seconds pass. Only ReadPdfInfo asks for
 * the success flag; in the other two a failed run shows only as empty or partial text.
 */
#include "app/testing/PdfTools.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

QString Run(const QString& program, const QStringList& arguments, bool* ok = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(30000);
    // A program that cannot be started also makes waitForFinished return false, so a missing tool
    // reads as a failure here.
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

PdfFileInfo ReadPdfInfo(const QString& path)
{
    PdfFileInfo info;
    const QString summary = Run(QStringLiteral("pdfinfo"), {path}, &info.ok);
    if (!info.ok)
        return info;
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    static const QRegularExpression title(QStringLiteral("^Title:\\s+(.*)$"), QRegularExpression::MultilineOption);
    static const QRegularExpression creator(QStringLiteral("^Creator:\\s+(.*)$"), QRegularExpression::MultilineOption);
    // Without a match the capture is empty and toInt gives 0, so the function returns below with
    // ok still true and no page sizes.
    info.pages = pages.match(summary).captured(1).toInt();
    info.title = title.match(summary).captured(1).trimmed();
    info.creator = creator.match(summary).captured(1).trimmed();
    if (info.pages < 1)
        return info;
    // An explicit page range makes pdfinfo print one numbered line per page; "Page    1 size:
    // 595.276 x 841.89 pts" yields the size 595.276 x 841.89.
    const QString perPage = Run(QStringLiteral("pdfinfo"),
                                {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                 QString::number(info.pages), path});
    static const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([0-9.]+) x ([0-9.]+) pts"),
                                         QRegularExpression::MultilineOption);
    for (auto it = size.globalMatch(perPage); it.hasNext();) {
        const auto match = it.next();
        info.pageSizes.append(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()));
    }
    return info;
}

QString ReadPdfText(const QString& path)
{
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                             QStringLiteral("-")});
}

QList<PdfWord> ReadPdfWords(const QString& path)
{
    const QString html = Run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                              QStringLiteral("-")});
    // One pattern matches both page starts and words, so the matches arrive in document order and
    // each word belongs to the last page start seen.
    static const QRegularExpression item(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = 0;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        if (match.captured(0).startsWith(QLatin1String("<page "))) {
            // A page without words still counts, so later words keep their true page number.
            ++page;
            continue;
        }
        words.append({page, match.captured(5), match.captured(1).toDouble(),
                      match.captured(2).toDouble(), match.captured(3).toDouble(), match.captured(4).toDouble()});
    }
    return words;
}
