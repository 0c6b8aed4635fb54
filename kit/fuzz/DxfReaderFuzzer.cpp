// libFuzzer target: the DXF reader on arbitrary bytes, then the writer on whatever it read.
// Any input must end in a database or an error; crashes, hangs and leaks are faults.
#include "kit/dxf/DxfReader.h"
#include "kit/dxf/DxfWriter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kit::Error error;
    const auto db = kit::DxfReader::readBytes(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &error);
    if (db) {
        const QByteArray written = kit::DxfWriter::write(*db);
        if (!kit::DxfReader::readBytes(written, &error))
            __builtin_trap(); // what the writer makes must always read back
    } else if (error.isOk() || error.description.isEmpty()) {
        __builtin_trap();
    }
    return 0;
}
