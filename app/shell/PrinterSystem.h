#pragma once
// What the printer routines ask of the machine's printers: the installed printers, what one
// printer offers (papers, custom-size limits, resolutions, how it turns pages for landscape), its
// unprintable margins for a paper, and making a QPrinter print to it. The program uses the Qt
// printing system on CUPS (QtPrinterSystem); tests install a fake (app/testing/FakePrinterSystem)
// so that settings pages and output can be tested without a print server.
//
// Sizes are in tenths of a millimetre and given portrait (width the shorter side), paper ids are
// Windows paper numbers (9 A4, 8 A3, ...; 256 a user-defined size), as the settings store them.
#include <QList>
#include <QMarginsF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;

// One paper of a printer.
struct PrinterPaper {
    int id = 0;        // Windows paper number, or a number of the printer's own above 256
    QString name;      // the printer's name for it
    int width = 0;     // 0.1 mm
    int length = 0;    // 0.1 mm
};

// What one printer offers.
struct PrinterDescription {
    QString name;
    QString port;                  // where its jobs go (the queue itself for CUPS)
    QList<PrinterPaper> papers;    // in the printer's order
    int defaultPaperId = 0;        // 0 when the printer names none
    QSize minExtent;               // smallest paper it takes, 0.1 mm (width, length)
    QSize maxExtent;               // largest paper it takes, 0.1 mm (width, length)
    bool customSizes = false;      // takes user-defined sizes between the extents
    int landscapeRotation = 90;    // 90 or 270: how a landscape page is turned onto the paper; 0: no landscape
    QList<int> resolutions;        // dots per inch, ascending; empty when unknown
};

// The printer settings the routines write: what a device mode holds for them.
struct PrinterDevMode {
    static constexpr int kCustomPaper = 256;
    static constexpr int kPortrait = 1;
    static constexpr int kLandscape = 2;

    int paperSize = 9;     // Windows paper number; 256 user-defined
    int paperWidth = 2100; // 0.1 mm
    int paperLength = 2970;
    int orientation = kPortrait;
    int resolution = 0;    // dots per inch; 0 the printer's choice
};

class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;

    virtual QStringList PrinterNames() const = 0;
    // The user's default printer, or an empty text when there is none.
    virtual QString DefaultPrinterName() const = 0;
    // What the named printer offers; nothing when no printer has that name.
    virtual std::optional<PrinterDescription> Describe(const QString& name) const = 0;
    // The unprintable margins in millimetres of the printer for a paper of the given size held
    // portrait (left, top, right, bottom), as the printer reports them; nothing when the printer
    // cannot be asked.
    virtual std::optional<QMarginsF> PortraitMargins(const QString& name, const PrinterDevMode& mode) const = 0;
    // Makes the QPrinter print to the named printer with the settings; false when it cannot.
    virtual bool Configure(QPrinter& printer, const QString& name, const PrinterDevMode& mode) const = 0;

    // The printer system in use: Qt's unless another was installed.
    static PrinterSystem& Current();
    // Installs a printer system (not owned); nullptr restores Qt's.
    static void Install(PrinterSystem* system);
};
