#pragma once
// The LZ77 variant that compresses the pages of 2004 and later DWG files.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

class DwgDecompressor {
public:
    // Expands [data, data + size) and appends the result to `out`. False when the stream is
    // damaged: a copy reaching before the start of the output, an operand past the end of the
    // input, or more than `maxSize` bytes of output (so `out` never grows by more than that).
    static bool expand(const std::uint8_t* data, std::size_t size, std::size_t maxSize,
                       std::vector<std::uint8_t>& out);
};

} // namespace kit
