#pragma once
// Which printer output uses when the one its settings name is not installed, and what the user is
// told then. A machine may have no printer at all (a desktop that only makes PDF files): printing
// then cannot happen, while plot files are written on each sheet's own paper.
#include <QString>

namespace printer_choice {

// The printer output falls back on: the user's default printer, else the first installed one;
// empty when no printer is installed.
QString FallbackPrinter();

// The message for a printer that output cannot use (empty: the settings name none), by whether
// the output is plot files and whether another printer takes its place; empty when the settings
// name none and another printer simply takes its place.
QString MissingPrinterText(const QString& printer, bool plotFiles);

// The output pane's line for a plot file written.
QString PlotFileWrittenText(const QString& path);

// What to do when a batch output has no drawing to put out: check drawings in the product
// structure, then give the batch command again (PDF or printer/PLT by pdf).
QString NothingCheckedText(bool pdf);

} // namespace printer_choice
