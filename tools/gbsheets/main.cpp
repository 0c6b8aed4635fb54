// gb-sheets N OUT.dxf | gb-sheets --minsert ROWS COLUMNS OUT.dxf: writes a drawing of N GB A3
// assembly sheets in model space, or of one multiple insert of the GB A3 frame block, with the
// kit's DXF writer (for timing and comparing extraction on large layouts).
#include "dwg/testing/GbSheetLayout.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: gb-sheets N OUT.dxf | gb-sheets --minsert ROWS COLUMNS OUT.dxf\n");
    return 2;
}

bool Count(const char* text, int& value)
{
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (!end || *end || n < 1 || n > 1000000)
        return false;
    value = static_cast<int>(n);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::unique_ptr<kit::Database> database;
    const char* out = nullptr;
    int rows = 0, columns = 0, sheets = 0;
    if (argc == 5 && std::strcmp(argv[1], "--minsert") == 0) {
        if (!Count(argv[2], rows) || !Count(argv[3], columns))
            return Usage();
        database = gbsheets::FrameArray(rows, columns);
        out = argv[4];
    } else if (argc == 3) {
        if (!Count(argv[1], sheets))
            return Usage();
        database = gbsheets::SheetLayout(sheets);
        out = argv[2];
    } else {
        return Usage();
    }
    kit::Error error;
    if (!gbsheets::WriteDxf(*database, QString::fromLocal8Bit(out), &error)) {
        std::fprintf(stderr, "%d %s\n", error.number(), qPrintable(error.description));
        return 1;
    }
    return 0;
}
