// libFuzzer target: any bytes given to the DWG reader end in a database or an error, never in a
// crash, a hang or unbounded memory. The input gets a DWG version magic so that the fuzzer
// spends its time inside the reader rather than on the first six bytes.
#include "kit/dwg/DwgReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const kMagics[] = {"AC1012", "AC1014", "AC1015"};
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (size > 0 && !(bytes.startsWith("AC1")))
        bytes.prepend(kMagics[data[0] % 3]);
    kit::Error error;
    std::vector<kit::DwgWarning> warnings;
    auto db = kit::DwgReader::readBytes(bytes, &error, &warnings);
    return 0;
}
