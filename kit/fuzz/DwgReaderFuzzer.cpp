// libFuzzer target: any bytes given to the DWG reader end in a database or an error, never in a
// crash, a hang or unbounded memory. The input gets a DWG version magic so that the fuzzer
// spends its time inside the reader rather than on the first six bytes. tools/run-fuzzers seeds it
// with the shared sample drawings of each version (from R2.6 on), whose encrypted page headers a
// fuzzer would not find by itself.
#include "kit/dwg/DwgReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const kMagics[] = {"AC1012", "AC1014", "AC1015", "AC1018", "AC1021", "AC1024",
                                          "AC1027", "AC1032", "AC2.10", "AC1002", "AC1004", "AC1006",
                                          "AC1009"};
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (size > 0 && !(bytes.startsWith("AC1") || bytes.startsWith("AC2")))
        bytes.prepend(kMagics[data[0] % std::size(kMagics)]);
    kit::Error error;
    std::vector<kit::ReadWarning> warnings;
    auto db = kit::DwgReader::readBytes(bytes, &error, &warnings);
    return 0;
}
