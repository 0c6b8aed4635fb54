// The compression of 2007 files: literal runs in their shuffled order, copies, and damaged
// streams. (The 2007 samples themselves run through the tests of the page container.)
#include "kit/dwg/DwgDecompressor2007.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

TEST(DwgDecompressor2007, ExpandsShuffledLiteralsAndCopies)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> packed;
        std::size_t maxSize;
        bool ok;
        std::vector<std::uint8_t> expanded;
    };
    const Case cases[] = {
        // The opening mark gives two literals (stored swapped), a copy of six from one back
        // with three more literals (stored reversed): the start of a file header.
        {"mark, literals and a copy", Bytes({0x20, 0x00, 0x00, 0x02, 0x00, 0x70, 0x60, 0x03, 0x06, 0xF5, 0x40}), 64,
         true, Bytes({0x70, 0, 0, 0, 0, 0, 0, 0, 0x40, 0xF5, 0x06})},
        // A literal run of eight (opcode 0) is kept in order.
        {"run of eight", Bytes({0x00, 1, 2, 3, 4, 5, 6, 7, 8}), 64, true, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {"copy before the start", Bytes({0x20, 0x00, 0x00, 0x01, 0x41, 0x60, 0xFF}), 64, false, {}},
        {"literal past the input", Bytes({0x05, 1, 2}), 64, false, {}},
        {"operand past the input", Bytes({0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x10}), 64, false, {}},
        {"more than allowed", Bytes({0x00, 1, 2, 3, 4, 5, 6, 7, 8}), 4, false, {}},
        {"empty", {}, 64, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> out;
        EXPECT_EQ(c.ok, kit::DwgDecompressor2007::expand(c.packed.data(), c.packed.size(), c.maxSize, out));
        EXPECT_LE(out.size(), c.maxSize);
        if (c.ok) {
            EXPECT_EQ(c.expanded, out);
        }
    }
}

} // namespace
