// xref-fixtures DIR [GB_SAMPLE]: writes drawings that attach a GB A3 frame from another file
// (dwg/testing/XrefFixtures.h) into DIR and, given the GB sample sheet drawn in place, that sheet
// split into a frame file and a sheet attaching it.
#include "dwg/testing/XrefFixtures.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: xref-fixtures DIR [GB_SAMPLE]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    kit::Error error;
    bool written = xreffixtures::WriteAll(folder, &error);
    if (written && argc == 3)
        written = xreffixtures::WriteGbSplit(QString::fromLocal8Bit(argv[2]), folder, &error);
    if (!written) {
        std::fprintf(stderr, "xref-fixtures: %s\n", qPrintable(error.description));
        return 1;
    }
    return 0;
}
