/*
 * Turns a requested paper, orientation and quality into settings a printer accepts, and measures
 * its unprintable margins. The routines take a fresh description from PrinterSystem::Current(),
 * pass the request through Validate and hand only the validated settings on. The selected name and
 * m_devMode change only after Configure succeeds, so a refused call leaves both as they were.
 * SetPrinterPaper builds on these stored settings, while the two measuring routines work on the
 * printer named in their argument and leave the selection alone.
 */
#include "app/shell/PrinterRoutines.h"

#include "app/shell/PrinterMargins.h"
#include "core/config/CCandidatePaper.h"
#include "core/config/CPrintSettingConfig.h"

#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace {

// Qualities 0 high, 1 medium, 2 draft: resolutions for a printer that names none.
constexpr int kNominalResolution[] = {1200, 600, 300};

// Gives the first paper with the id, or null. The pointer leads into printer.papers, so the
// description must outlive it unchanged.
const PrinterPaper* FindPaper(const PrinterDescription& printer, int id)
{
    const auto it = std::find_if(printer.papers.begin(), printer.papers.end(),
                                 [id](const PrinterPaper& paper) { return paper.id == id; });
    return it == printer.papers.end() ? nullptr : &*it;
}

// An upper limit of 0 or less means no limit: Clamped(5000, 1, -1) stays 5000. The lower limit is
// applied last and so wins if the two ever cross.
int Clamped(int value, int low, int high)
{
    if (high > 0)
        value = std::min(value, high);
    return std::max(value, low);
}

// Rounds to the nearest tenth, because a product that lands just under a whole number would lose a
// tenth if it were cut off.
int TenthsOf(double millimetres)
{
    return static_cast<int>(std::lround(millimetres * 10.0));
}

} // namespace

PrinterRoutines::PrinterRoutines() = default;
PrinterRoutines::~PrinterRoutines() = default;

// Creation waits for the first use, so an object that only measures margins never makes a
// QPrinter.
QPrinter& PrinterRoutines::Printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

int PrinterRoutines::ResolutionForQuality(int quality, const QList<int>& resolutions)
{
    // The quality indexes a table of three entries below, so it must be brought into 0 to 2 first.
    if (quality < 0 || quality > 2)
        quality = 1;
    if (resolutions.isEmpty())
        return kNominalResolution[quality];
    switch (quality) {
    case 0:
        return resolutions.back();
    case 2:
        return resolutions.front();
    default:
        // For an even count this is the upper of the two middle entries: {300, 600, 1200, 2400}
        // gives index 2, so 1200. A single resolution serves all three qualities.
        return resolutions[resolutions.size() / 2];
    }
}

PrinterDevMode PrinterRoutines::Validate(const PrinterDescription& printer, const PrinterDevMode& request)
{
    PrinterDevMode mode = request;
    if (mode.orientation != PrinterDevMode::kLandscape || printer.landscapeRotation == 0)
        mode.orientation = PrinterDevMode::kPortrait;

    if (mode.paperSize != PrinterDevMode::kCustomPaper) {
        // A listed paper overrides the requested width and length and returns at once, without
        // passing the limits below.
        if (const PrinterPaper* paper = FindPaper(printer, mode.paperSize)) {
            mode.paperWidth = paper->width;
            mode.paperLength = paper->length;
            return mode;
        }
        // A paper the printer does not list: a standard paper becomes a user-defined paper of its
        // size; an unknown number becomes the printer's default paper.
        const QPageSize standard(QPageSize::id(mode.paperSize));
        // A4 (9) on a printer that does not list it goes on as paper 256 of 2100 x 2970 and is
        // then held to the limits.
        if (standard.isValid()) {
            const QSizeF mm = standard.size(QPageSize::Millimeter);
            mode.paperWidth = TenthsOf(mm.width());
            mode.paperLength = TenthsOf(mm.height());
        } else if (const PrinterPaper* fallback = FindPaper(printer, printer.defaultPaperId)) {
            mode.paperSize = fallback->id;
            mode.paperWidth = fallback->width;
            mode.paperLength = fallback->length;
            return mode;
        }
        // An unknown number also gets here when the default paper is not in the list; it then
        // keeps the requested width and length.
        mode.paperSize = PrinterDevMode::kCustomPaper;
    }
    // A QSize that was never set holds -1, so the lower limit is raised to at least 1 (0.1 mm),
    // and an upper limit of -1 does not restrict.
    mode.paperWidth = Clamped(mode.paperWidth, std::max(printer.minExtent.width(), 1), printer.maxExtent.width());
    mode.paperLength = Clamped(mode.paperLength, std::max(printer.minExtent.height(), 1), printer.maxExtent.height());
    return mode;
}

PrinterDevMode PrinterRoutines::DefaultDevMode(const PrinterDescription& printer) const
{
    PrinterDevMode mode;
    // Falls back from the default paper to the first listed one, and with an empty list to the A4
    // values that PrinterDevMode starts with.
    const PrinterPaper* paper = FindPaper(printer, printer.defaultPaperId);
    if (!paper && !printer.papers.isEmpty())
        paper = &printer.papers.front();
    if (paper) {
        mode.paperSize = paper->id;
        mode.paperWidth = paper->width;
        mode.paperLength = paper->length;
    }
    mode.resolution = ResolutionForQuality(1, printer.resolutions);
    return Validate(printer, mode);
}

int PrinterRoutines::SelectPrinterByName(const QString& printerName)
{
    const std::optional<PrinterDescription> printer = PrinterSystem::Current().Describe(printerName);
    if (!printer)
        return 0;
    const PrinterDevMode mode = DefaultDevMode(*printer);
    if (!PrinterSystem::Current().Configure(Printer(), printer->name, mode))
        return 0;
    m_printerName = printer->name;
    m_devMode = mode;
    return 1;
}

// A default printer chosen here stays selected, so later calls do not ask for the default again.
bool PrinterRoutines::EnsurePrinter()
{
    if (!m_printerName.isEmpty())
        return true;
    const QString fallback = PrinterSystem::Current().DefaultPrinterName();
    return !fallback.isEmpty() && SelectPrinterByName(fallback);
}

int PrinterRoutines::SetPrinterPaper(int width, int sizeId, int orientation, int quality, int length)
{
    if (!EnsurePrinter())
        return 0;
    const std::optional<PrinterDescription> printer = PrinterSystem::Current().Describe(m_printerName);
    if (!printer)
        return 0;

    // Starts from the settings last written. Width and length are replaced here only for a
    // user-defined paper; for a listed one Validate fills them in.
    PrinterDevMode request = m_devMode;
    request.paperSize = sizeId;
    request.orientation = orientation;
    request.resolution = ResolutionForQuality(quality, printer->resolutions);
    if (sizeId == PrinterDevMode::kCustomPaper) {
        request.paperWidth = width;
        request.paperLength = length;
    }
    PrinterDevMode merged = Validate(*printer, request);

    // Entered only when the limits cut a user-defined size. For 3000 x 2000 on a printer that
    // takes at most 2970 x 4200, the width is cut, the length is raised to 3010, and the last
    // request of 3000 x 3010 ends as 2970 x 3010.
    if (sizeId == PrinterDevMode::kCustomPaper && (merged.paperWidth < width || merged.paperLength < length)) {
        bool kept = false;
        int lastLength = length;
        if (width > length) {
            // A paper wider than long: one millimetre longer than wide may be taken.
            PrinterDevMode longer = request;
            lastLength = longer.paperLength = width + 10;
            merged = Validate(*printer, longer);
            kept = merged.paperWidth >= width && merged.paperLength >= width + 10;
        }
        if (!kept) {
            PrinterDevMode last = request;
            last.paperWidth = width;
            last.paperLength = lastLength;
            merged = Validate(*printer, last);
        }
    }

    if (!PrinterSystem::Current().Configure(Printer(), m_printerName, merged))
        return 0;
    m_devMode = merged;
    return 1;
}

bool PrinterRoutines::MeasureMargins(const PrinterDescription& printer, int sizeId, int width, int length,
                                     double (&margins)[4][2])
{
    const int rotation = printer.landscapeRotation;
    for (int use = 0; use < 2; ++use) {
        PrinterDevMode request;
        request.paperSize = sizeId;
        request.paperWidth = width;
        request.paperLength = length;
        request.orientation = use == 0 ? PrinterDevMode::kPortrait : PrinterDevMode::kLandscape;
        // Medium quality gives a definite resolution, 600 when the printer lists none, which the
        // conversion from millimetres to pixels needs.
        request.resolution = ResolutionForQuality(1, printer.resolutions);
        const PrinterDevMode mode = Validate(printer, request);
        const std::optional<QMarginsF> portrait = PrinterSystem::Current().PortraitMargins(printer.name, mode);
        if (!portrait)
            return false;
        const PrinterPageMetrics metrics = printer_margins::PageMetricsFor(
            QSizeF(mode.paperWidth / 10.0, mode.paperLength / 10.0), *portrait, mode.orientation, rotation,
            mode.resolution);
        // The validated orientation is used instead of the pass number: on a printer without
        // landscape, Validate turns the second pass into portrait too, and the sides must be
        // mapped accordingly.
        const PaperMargins stored =
            printer_margins::StoredMargins(printer_margins::DeviceMargins(metrics), mode.orientation, rotation);
        margins[CCandidatePaper::Left][use] = stored.left;
        margins[CCandidatePaper::Right][use] = stored.right;
        margins[CCandidatePaper::Top][use] = stored.top;
        margins[CCandidatePaper::Bottom][use] = stored.bottom;
    }
    return true;
}

int PrinterRoutines::QueryPaperMargins(CCandidatePaper& paper) const
{
    const std::optional<PrinterDescription> printer = PrinterSystem::Current().Describe(paper.Printer);
    if (!printer || !MeasureMargins(*printer, paper.SizeId, paper.Width, paper.Length, paper.Margins))
        return 0;
    // Set only after both passes succeed, although the margins go straight into the paper while
    // they are measured.
    paper.CanBeLandscape = printer->landscapeRotation != 0 ? 1 : 0;
    return 1;
}

int PrinterRoutines::QueryPrinterLimits(CPrintSettingConfig& settings, PrinterLimits& limits) const
{
    const std::optional<PrinterDescription> printer = PrinterSystem::Current().Describe(settings.PrinterName);
    if (!printer
        || !MeasureMargins(*printer, settings.PaperSize, settings.PaperWidth, settings.PaperLength, limits.margins))
        return 0;
    settings.CanBeLandscape = printer->landscapeRotation != 0 ? 1 : 0;
    // The extents are in tenths of a millimetre and the limits in millimetres: 2970 becomes 297.
    limits.largestWidth = printer->maxExtent.width() * 0.1;
    limits.largestLength = printer->maxExtent.height() * 0.1;
    limits.smallestWidth = printer->minExtent.width() * 0.1;
    limits.smallestLength = printer->minExtent.height() * 0.1;
    return 1;
}
