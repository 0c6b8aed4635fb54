#pragma once
// The compression of 2007 DWG files (other than that of 2004): literal runs stored in a
// shuffled byte order, copies coded in one to four bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

class DwgDecompressor2007 {
public:
    // Expands [data, data + size) into `out` (replacing its content). False when the stream is
    // damaged: an operand or literal past the end of the input, a copy reaching before the
    // start of the output, or more than `maxSize` bytes of output.
    static bool expand(const std::uint8_t* data, std::size_t size, std::size_t maxSize,
                       std::vector<std::uint8_t>& out);
};

} // namespace kit
