#include "kit/dwg/DwgCrc.h"

#include <array>

namespace kit {

namespace {

using Table = std::array<std::array<std::uint16_t, 256>, 4>;

// Four tables, so that the check value advances four bytes a step (slicing by four).
constexpr Table MakeTables()
{
    Table tables{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xA001u : value >> 1;
        tables[0][i] = static_cast<std::uint16_t>(value);
    }
    for (unsigned i = 0; i < 256; ++i)
        for (int k = 1; k < 4; ++k)
            tables[k][i] = static_cast<std::uint16_t>((tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xff]);
    return tables;
}

constexpr Table kTables = MakeTables();

} // namespace

std::uint16_t DwgCrc16(std::uint16_t seed, const std::uint8_t* data, std::size_t size)
{
    std::uint16_t crc = seed;
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        const unsigned low = (crc ^ data[i]) & 0xff;
        const unsigned high = ((crc >> 8) ^ data[i + 1]) & 0xff;
        crc = static_cast<std::uint16_t>(kTables[3][low] ^ kTables[2][high] ^ kTables[1][data[i + 2]]
                                         ^ kTables[0][data[i + 3]]);
    }
    for (; i < size; ++i)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kTables[0][(crc ^ data[i]) & 0xff]);
    return crc;
}

} // namespace kit
