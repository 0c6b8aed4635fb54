/*
 * Describes the installed printers to the program and applies its stored settings to a QPrinter,
 * with paper sizes held in tenths of a millimetre. Describe numbers the papers through PaperIdOf,
 * and PageSizeFor finds the paper again by running the same numbering over the printer's list.
 * PortraitMargins and Configure both resolve their paper through PageSizeFor. No printer state is
 * kept between calls: each one looks the printer up by name.
 */
#include "app/shell/QtPrinterSystem.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72.0;

int Tenths(double millimetres)
{
    // Rounds instead of truncating, so that a product just below a whole number does not lose a
    // tenth: 215.9 mm gives 2159.
    return static_cast<int>(std::lround(millimetres * 10.0));
}

QSize TenthsOf(const QPageSize& size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return {Tenths(mm.width()), Tenths(mm.height())};
}

// The smallest and largest paper of a list, for a printer that takes no user-defined sizes.
void ExtentsOfPapers(const QList<PrinterPaper>& papers, QSize& smallest, QSize& largest)
{
    for (const PrinterPaper& paper : papers) {
        // A paper replaces the current one only if it is no larger in both directions, so the
        // result is a real paper of the list. After 2100 x 2970, a 2159 x 2794 sheet changes
        // neither extent, being wider but shorter.
        if (smallest.isEmpty() || (paper.width <= smallest.width() && paper.length <= smallest.height()))
            smallest = QSize(paper.width, paper.length);
        if (paper.width >= largest.width() && paper.length >= largest.height())
            largest = QSize(paper.width, paper.length);
    }
}

} // namespace

int QtPrinterSystem::PaperIdOf(const QPageSize& size, int index)
{
    // The custom number is kept out of the ids because PageSizeFor takes it to mean that the size
    // is in the settings.
    if (size.windowsId() > 0 && size.windowsId() != PrinterDevMode::kCustomPaper)
        return size.windowsId();
    if (size.id() != QPageSize::Custom)
        return 1000 + static_cast<int>(size.id());
    return 2000 + index;
}

QPageSize QtPrinterSystem::PageSizeFor(const QPrinterInfo& printer, const PrinterDevMode& mode)
{
    if (mode.paperSize != PrinterDevMode::kCustomPaper) {
        const QList<QPageSize> sizes = printer.supportedPageSizes();
        // The index must count from 0 over the unfiltered list, as in Describe, or ids from 2000
        // up would find another paper.
        for (int i = 0; i < sizes.size(); ++i)
            if (PaperIdOf(sizes[i], i) == mode.paperSize)
                return sizes[i];
    }
    // Also reached when the printer no longer lists the id. Tenths become millimetres, 2100 giving
    // 210.0, and ExactMatch keeps Qt from replacing the size with a standard one close to it.
    return QPageSize(QSizeF(mode.paperWidth / 10.0, mode.paperLength / 10.0), QPageSize::Millimeter,
                     QString(), QPageSize::ExactMatch);
}

QStringList QtPrinterSystem::PrinterNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrinterSystem::DefaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

std::optional<PrinterDescription> QtPrinterSystem::Describe(const QString& name) const
{
    if (name.isEmpty())
        return std::nullopt;
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return std::nullopt;

    PrinterDescription description;
    description.name = info.printerName();
    description.port = info.printerName();
    const QList<QPageSize> sizes = info.supportedPageSizes();
    for (int i = 0; i < sizes.size(); ++i) {
        const QSize tenths = TenthsOf(sizes[i]);
        description.papers.append({PaperIdOf(sizes[i], i), sizes[i].name(), tenths.width(), tenths.height()});
        if (sizes[i].isEquivalentTo(info.defaultPageSize()))
            description.defaultPaperId = description.papers.back().id;
    }
    description.customSizes = info.supportsCustomPageSizes();
    if (description.customSizes) {
        description.minExtent = TenthsOf(info.minimumPhysicalPageSize());
        description.maxExtent = TenthsOf(info.maximumPhysicalPageSize());
    } else {
        ExtentsOfPapers(description.papers, description.minExtent, description.maxExtent);
    }
    description.landscapeRotation = 90;
    description.resolutions = info.supportedResolutions();
    std::sort(description.resolutions.begin(), description.resolutions.end());
    return description;
}

std::optional<QMarginsF> QtPrinterSystem::PortraitMargins(const QString& name, const PrinterDevMode& mode) const
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (name.isEmpty() || info.isNull())
        return std::nullopt;
    QPrinter printer(info);
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat)
        return std::nullopt;
    printer.setPageSize(PageSizeFor(info, mode));
    printer.setPageOrientation(QPageLayout::Portrait);
    // The smallest margins the device allows for this paper, which is its unprintable border.
    const QPageLayout layout = printer.pageLayout();
    QMarginsF margins = layout.minimumMargins();
    switch (layout.units()) {
    case QPageLayout::Millimeter:
        break;
    case QPageLayout::Point:
        // Brings points to the millimetres the caller gets: 18 points become 6.35.
        margins *= kMillimetresPerPoint;
        break;
    default:
        margins = layout.margins(QPageLayout::Millimeter);
        break;
    }
    return margins;
}

bool QtPrinterSystem::Configure(QPrinter& printer, const QString& name, const PrinterDevMode& mode) const
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (name.isEmpty() || info.isNull())
        return false;
    // A printer already set to this name skips the switch, so a running document can still change
    // paper and orientation between pages. Changing to another printer is refused while painting.
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName() != name) {
        if (printer.paintingActive())
            return false;
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(name);
        // setPrinterName returns nothing, so reading the name back is how a refused printer is
        // noticed.
        if (printer.printerName() != name)
            return false;
    }
    if (!printer.setPageSize(PageSizeFor(info, mode)))
        return false;
    // The page size is given upright; the orientation alone turns it.
    printer.setPageOrientation(mode.orientation == PrinterDevMode::kLandscape ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait);
    // The resolution can only change between documents.
    if (mode.resolution > 0 && !printer.paintingActive())
        printer.setResolution(mode.resolution);
    return true;
}
