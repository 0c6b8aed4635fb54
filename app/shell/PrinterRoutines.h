#pragma once
// The program's printer and the four printer routines of the application: make a named printer
// the program's printer, write a paper, orientation and quality into its settings, and measure a
// printer's unprintable margins for a candidate paper or for the print settings. The printers come
// from PrinterSystem::Current() (CUPS through Qt, or a fake in tests).
//
// Results are 1 (TRUE) or 0 (FALSE); every call that cannot reach its printer reports 0.
// Sizes are tenths of a millimetre, paper ids Windows paper numbers (256 a user-defined size),
// orientation 1 portrait / 2 landscape, quality 0 high / 1 medium / 2 draft.
#include "app/shell/PrinterSystem.h"

#include <QString>

#include <memory>

class CCandidatePaper;
class CPrintSettingConfig;
class QPrinter;

// What QueryPrinterLimits measures for the print settings' printer and paper.
struct PrinterLimits {
    double margins[4][2] = {};     // mm, by side (left, right, top, bottom) and use (portrait, landscape)
    double largestWidth = 0;       // mm: the largest paper the printer takes
    double largestLength = 0;
    double smallestWidth = 0;      // mm: the smallest
    double smallestLength = 0;
};

class PrinterRoutines {
public:
    PrinterRoutines();
    ~PrinterRoutines();
    PrinterRoutines(const PrinterRoutines&) = delete;
    PrinterRoutines& operator=(const PrinterRoutines&) = delete;

    // Makes the named printer the program's printer with the printer's default settings.
    // 0 when no printer has that name.
    int SelectPrinterByName(const QString& printerName);

    // Writes a paper into the program's printer settings (the default printer's when none was
    // selected). The printer keeps a user-defined size within what it takes; one that it shrinks
    // and that is wider than long is asked for again one millimetre longer than wide. 0 when
    // there is no printer or it cannot take the settings.
    int SetPrinterPaper(int paperWidth, int paperSizeId, int orientation, int printQuality, int paperLength);

    // Measures the margins of the paper's printer for the paper, portrait and landscape, into
    // the paper, and whether it may be used landscape. 0 when the printer cannot be reached
    // (the margins measured so far stay).
    int QueryPaperMargins(CCandidatePaper& paper) const;

    // The same for the print settings' printer and paper: margins and the largest and smallest
    // paper into the limits, the landscape flag into the settings.
    int QueryPrinterLimits(CPrintSettingConfig& settings, PrinterLimits& limits) const;

    // The program's printer (created on first use).
    QPrinter& Printer();
    // The selected printer's name; empty until one is selected.
    const QString& PrinterName() const { return m_printerName; }
    // The settings last written into the printer.
    const PrinterDevMode& DevMode() const { return m_devMode; }

    // The resolution a print quality chooses among a printer's (ascending; nominal values when
    // the printer names none): high the finest, draft the coarsest, medium and any other value
    // the middle one.
    static int ResolutionForQuality(int printQuality, const QList<int>& resolutions);
    // What a printer makes of requested settings: a paper of its list keeps its own size; any
    // other paper becomes a user-defined size held within the printer's extents; a printer
    // without landscape prints portrait.
    static PrinterDevMode Validate(const PrinterDescription& printer, const PrinterDevMode& request);

private:
    PrinterDevMode DefaultDevMode(const PrinterDescription& printer) const;
    bool EnsurePrinter();
    // Both passes of the margin measurement: margins[side][use]; false when the printer
    // cannot be asked.
    static bool MeasureMargins(const PrinterDescription& printer, int sizeId, int width, int length,
                               double (&margins)[4][2]);

    std::unique_ptr<QPrinter> m_printer;
    QString m_printerName;
    PrinterDevMode m_devMode;
};
