#pragma once
// A printer system for tests: printers described by the test (papers, extents, resolutions,
// landscape rotation, unprintable margins), no print server needed. Installed for the object's
// lifetime (PrinterSystem::Current() answers from it). A QPrinter configured for a fake printer
// writes PDF, to the file the test names with QPrinter::setOutputFileName.
#include "app/shell/PrinterSystem.h"

#include <map>
#include <vector>

class FakePrinterSystem final : public PrinterSystem {
public:
    struct Printer {
        PrinterDescription description;
        QMarginsF margins{5, 5, 5, 5};           // portrait, mm (left, top, right, bottom), every paper
        std::map<int, QMarginsF> paperMargins;  // by paper id, instead of the above
        bool measurable = true;                 // false: the margins cannot be asked for
    };

    FakePrinterSystem();
    ~FakePrinterSystem() override;
    FakePrinterSystem(const FakePrinterSystem&) = delete;
    FakePrinterSystem& operator=(const FakePrinterSystem&) = delete;

    // Adds a printer with A4 (9, the default), A3 (8) and Letter (1), user-defined sizes from
    // 25.4 x 25.4 mm to 330 x 1000 mm, 300 and 600 dpi, rotation 90 and 5 mm margins; the test
    // changes what it needs. The first printer added becomes the default printer.
    Printer& AddPrinter(const QString& name);
    void RemovePrinter(const QString& name);

    QString defaultPrinter;
    // Every Configure call, in order.
    mutable std::vector<std::pair<QString, PrinterDevMode>> configured;

    QStringList PrinterNames() const override;
    QString DefaultPrinterName() const override;
    std::optional<PrinterDescription> Describe(const QString& name) const override;
    std::optional<QMarginsF> PortraitMargins(const QString& name, const PrinterDevMode& mode) const override;
    bool Configure(QPrinter& printer, const QString& name, const PrinterDevMode& mode) const override;

private:
    std::map<QString, Printer> m_printers;
};
