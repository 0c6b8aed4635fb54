#pragma once
// What the print settings page and the printer paper list ask of one printer, by name: its port,
// its papers, the paper of a code, the paper nearest to a size, its default paper and the sizes of
// paper it takes. Everything goes through PrinterSystem::Current(), so tests answer with a fake
// printer. Sizes are tenths of a millimetre, width the shorter side, unless a name says otherwise.
#include "app/shell/PrinterSystem.h"

#include <QList>
#include <QString>
#include <QStringList>

class PrinterPaperQueries {
public:
    static constexpr int kCustomPaper = 256;        // the printer's largest user-defined paper
    static constexpr int kNearEnough = 100;         // 10 mm: a nearest paper this close is a match

    // The installed printers, in the printer system's order.
    static QStringList PrinterNames();
    // The user's default printer, or an empty text.
    static QString DefaultPrinter();

    // False for an empty name or a printer that cannot be found.
    static bool GetPrinterPort(const QString& printer, QString& port);
    // The printer's papers in its order; empty when it cannot be asked.
    static QList<PrinterPaper> Papers(const QString& printer);
    // The printer's name and size for a paper code: false, with an empty name and 0 x 0, when the
    // printer has no such code.
    static bool LookUpPaper(const QString& printer, int code, QString& name, int& width, int& length);
    // The paper nearest to a size: a paper replaces the best so far only when both its distances
    // are smaller. False when the printer cannot be asked (the outputs stay) or the best paper is
    // 10 mm or more away on a side (the outputs hold it all the same).
    static bool FindNearestPaper(const QString& printer, int width, int length, int& code, int& nearestWidth,
                                 int& nearestLength);
    // The code of the printer's default paper; 0 when it names none.
    static int QueryDefaultPaper(const QString& printer);
    // The smallest and largest paper the printer takes, in millimetres (its extents and its
    // papers together); false when the printer cannot be asked.
    static bool QueryCustomPaperLimits(const QString& printer, double& smallestWidth, double& smallestLength,
                                       double& largestWidth, double& largestLength);
    // The largest user-defined paper in tenths of a millimetre, width the smaller side; 0 x 0
    // when the printer cannot be asked.
    static void LargestCustomPaper(const QString& printer, int& width, int& length);
};
