/*
 * Answers each question by asking PrinterSystem::Current() again, so nothing is cached between
 * calls. The paper searches go through Papers, which turns an unknown printer into an empty list,
 * so they need no check of their own for it. QueryCustomPaperLimits merges the printer's extents
 * with its paper list and works in millimetres; LargestCustomPaper turns its result back into
 * tenths.
 */
#include "app/settings/PrinterPaperQueries.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

QStringList PrinterPaperQueries::PrinterNames()
{
    return PrinterSystem::Current().PrinterNames();
}

QString PrinterPaperQueries::DefaultPrinter()
{
    return PrinterSystem::Current().DefaultPrinterName();
}

bool PrinterPaperQueries::GetPrinterPort(const QString& printer, QString& port)
{
    if (printer.isEmpty())
        return false;
    const std::optional<PrinterDescription> description = PrinterSystem::Current().Describe(printer);
    if (!description)
        return false;
    // port is written only on success, so the caller's earlier text survives a failure.
    port = description->port;
    return true;
}

QList<PrinterPaper> PrinterPaperQueries::Papers(const QString& printer)
{
    if (printer.isEmpty())
        return {};
    const std::optional<PrinterDescription> description = PrinterSystem::Current().Describe(printer);
    return description ? description->papers : QList<PrinterPaper>();
}

bool PrinterPaperQueries::LookUpPaper(const QString& printer, int code, QString& name, int& width, int& length)
{
    name.clear();
    width = length = 0;
    // The first paper with the code wins if the list holds it twice.
    for (const PrinterPaper& paper : Papers(printer)) {
        if (paper.id != code)
            continue;
        name = paper.name;
        width = paper.width;
        length = paper.length;
        return true;
    }
    return false;
}

bool PrinterPaperQueries::FindNearestPaper(const QString& printer, int width, int length, int& code,
                                           int& nearestWidth, int& nearestLength)
{
    const QList<PrinterPaper> papers = Papers(printer);
    if (papers.isEmpty())
        return false;
    double bestWidth = 1e38;
    double bestLength = 1e38;
    // Points into papers, so that list has to stay alive and unchanged until the outputs are
    // filled.
    const PrinterPaper* best = nullptr;
    for (const PrinterPaper& paper : papers) {
        const double dw = std::abs(paper.width - width);
        const double dl = std::abs(paper.length - length);
        // Both sides must improve, so list order matters. For 2100 x 2970, a 2159 x 2794 paper (59
        // and 176 off) is not replaced by a later 2100 x 3556 one (0 and 586 off). The huge
        // starting distances let the first paper in.
        if (dw < bestWidth && dl < bestLength) {
            bestWidth = dw;
            bestLength = dl;
            best = &paper;
        }
    }
    if (!best)
        return false;
    code = best->id;
    nearestWidth = best->width;
    nearestLength = best->length;
    // The outputs are already set here, so a caller can still offer the paper after false. A side
    // 99 off matches, 100 does not.
    return bestWidth < kNearEnough && bestLength < kNearEnough;
}

int PrinterPaperQueries::QueryDefaultPaper(const QString& printer)
{
    if (printer.isEmpty())
        return 0;
    const std::optional<PrinterDescription> description = PrinterSystem::Current().Describe(printer);
    return description ? description->defaultPaperId : 0;
}

bool PrinterPaperQueries::QueryCustomPaperLimits(const QString& printer, double& smallestWidth,
                                                 double& smallestLength, double& largestWidth, double& largestLength)
{
    if (printer.isEmpty())
        return false;
    const std::optional<PrinterDescription> description = PrinterSystem::Current().Describe(printer);
    if (!description)
        return false;
    // Starting values that give way to the first paper; with no papers, the 0 and 65535 let the
    // printer's extents decide below.
    int largeW = 0, largeL = 0, smallW = 65535, smallL = 65535;
    for (const PrinterPaper& paper : description->papers) {
        if (paper.width >= largeW && paper.length >= largeL) {
            largeW = paper.width;
            largeL = paper.length;
        }
        if (paper.width <= smallW && paper.length <= smallL) {
            smallW = paper.width;
            smallL = paper.length;
        }
    }
    // Each side is merged separately, so the width may come from the extents and the length from a
    // paper.
    smallestWidth = std::min(description->minExtent.width(), smallW) / 10.0;
    smallestLength = std::min(description->minExtent.height(), smallL) / 10.0;
    largestWidth = std::max(description->maxExtent.width(), largeW) / 10.0;
    largestLength = std::max(description->maxExtent.height(), largeL) / 10.0;
    return true;
}

void PrinterPaperQueries::LargestCustomPaper(const QString& printer, int& width, int& length)
{
    double smallW = 0, smallL = 0, largeW = 0, largeL = 0;
    width = length = 0;
    if (!QueryCustomPaperLimits(printer, smallW, smallL, largeW, largeL))
        return;
    width = static_cast<int>(largeW * 10);
    length = static_cast<int>(largeL * 10);
    // Swapped only now because the limits keep the printer's own orientation: 4200 x 2970 becomes
    // 2970 x 4200.
    if (width > length)
        std::swap(width, length);
}
