#pragma once
// The machine's printers through Qt's printing system (CUPS on Linux).
//
// Paper ids: a page size that has a Windows paper number keeps it (A4 9, A3 8, A2 66, Letter 1,
// ...); one that Qt knows without such a number (A0, A1, ...) gets 1000 + its Qt page size id;
// any other size of the printer's list gets 2000 + its place in that list. The numbers stay the
// same as long as the printer's list does, which is what stored settings need.
// Every CUPS queue takes landscape pages and turns them a quarter to the left onto the paper
// (rotation 90); its port is the queue's own name.
#include "app/shell/PrinterSystem.h"

class QPageSize;
class QPrinterInfo;

class QtPrinterSystem final : public PrinterSystem {
public:
    QStringList PrinterNames() const override;
    QString DefaultPrinterName() const override;
    std::optional<PrinterDescription> Describe(const QString& name) const override;
    std::optional<QMarginsF> PortraitMargins(const QString& name, const PrinterDevMode& mode) const override;
    bool Configure(QPrinter& printer, const QString& name, const PrinterDevMode& mode) const override;

    // The paper id of a page size at a place of a printer's list (see above).
    static int PaperIdOf(const QPageSize& size, int index);
    // The page size for settings: the printer's own size of that id when it has one, else the
    // settings' size held portrait, in millimetres.
    static QPageSize PageSizeFor(const QPrinterInfo& printer, const PrinterDevMode& mode);
};
