/*
 * Answers printer queries from an in-memory map keyed by name, which AddPrinter fills and the
 * const queries read. Construction installs the object, and destruction installs null rather than
 * any earlier system. The lifetimes of two such objects must therefore not overlap.
 */
#include "app/testing/FakePrinterSystem.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

FakePrinterSystem::FakePrinterSystem()
{
    PrinterSystem::Install(this);
}

FakePrinterSystem::~FakePrinterSystem()
{
    PrinterSystem::Install(nullptr);
}

FakePrinterSystem::Printer& FakePrinterSystem::AddPrinter(const QString& name)
{
    // Adding a name again resets the fields below but keeps its margins and measurable flag. The
    // reference stays valid while other printers are added, until this one is removed.
    Printer& printer = m_printers[name];
    PrinterDescription& d = printer.description;
    d.name = name;
    d.port = name;
    d.papers = {{9, QStringLiteral("A4"), 2100, 2970},
                {8, QStringLiteral("A3"), 2970, 4200},
                {1, QStringLiteral("Letter"), 2159, 2794}};
    d.defaultPaperId = 9;
    d.customSizes = true;
    d.minExtent = QSize(254, 254);
    d.maxExtent = QSize(3300, 10000);
    d.landscapeRotation = 90;
    d.resolutions = {300, 600};
    if (defaultPrinter.isEmpty())
        defaultPrinter = name;
    return printer;
}

void FakePrinterSystem::RemovePrinter(const QString& name)
{
    m_printers.erase(name);
}

QStringList FakePrinterSystem::PrinterNames() const
{
    QStringList names;
    for (const auto& [name, printer] : m_printers)
        names.append(name);
    return names;
}

QString FakePrinterSystem::DefaultPrinterName() const
{
    // RemovePrinter leaves defaultPrinter as it was, so the name is checked against the map here.
    return m_printers.count(defaultPrinter) ? defaultPrinter : QString();
}

std::optional<PrinterDescription> FakePrinterSystem::Describe(const QString& name) const
{
    const auto it = m_printers.find(name);
    if (it == m_printers.end())
        return std::nullopt;
    return it->second.description;
}

std::optional<QMarginsF> FakePrinterSystem::PortraitMargins(const QString& name, const PrinterDevMode& mode) const
{
    const auto it = m_printers.find(name);
    if (it == m_printers.end() || !it->second.measurable)
        return std::nullopt;
    const auto own = it->second.paperMargins.find(mode.paperSize);
    return own != it->second.paperMargins.end() ? own->second : it->second.margins;
}

bool FakePrinterSystem::Configure(QPrinter& printer, const QString& name, const PrinterDevMode& mode) const
{
    if (!m_printers.count(name))
        return false;
    // Logged before the painting check, so a change asked for during a job is recorded although
    // the printer stays as it was.
    configured.emplace_back(name, mode);
    if (printer.paintingActive())
        return true;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Lengths are tenths of a millimetre: 2100 x 2970 becomes 210 x 297 mm. ExactMatch keeps a
    // custom size from snapping to a nearby standard one.
    printer.setPageSize(QPageSize(QSizeF(mode.paperWidth / 10.0, mode.paperLength / 10.0), QPageSize::Millimeter,
                                  QString(), QPageSize::ExactMatch));
    printer.setPageOrientation(mode.orientation == PrinterDevMode::kLandscape ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait);
    if (mode.resolution > 0)
        printer.setResolution(mode.resolution);
    return true;
}
