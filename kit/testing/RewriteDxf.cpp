// rewrite-dxf IN OUT [binary]: reads a DXF with the kit and writes it again with the kit's writer.
// Used by the tests that let another reader check the writer's output.
#include "kit/dxf/DxfReader.h"
#include "kit/dxf/DxfWriter.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: rewrite-dxf IN OUT [binary]\n");
        return 2;
    }
    kit::Error error;
    const auto db = kit::DxfReader::readFile(QString::fromLocal8Bit(argv[1]), &error);
    if (!db) {
        std::fprintf(stderr, "%d %s\n", error.number(), qPrintable(error.description));
        return 1;
    }
    const auto format = argc > 3 && std::strcmp(argv[3], "binary") == 0 ? kit::DxfWriter::Format::Binary
                                                                        : kit::DxfWriter::Format::Ascii;
    if (!kit::DxfWriter::writeFile(*db, QString::fromLocal8Bit(argv[2]), &error, format)) {
        std::fprintf(stderr, "%d %s\n", error.number(), qPrintable(error.description));
        return 1;
    }
    return 0;
}
