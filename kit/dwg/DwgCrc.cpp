#include "kit/dwg/DwgCrc.h"

#include <array>

namespace kit {

namespace {

constexpr std::array<std::uint16_t, 256> MakeTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xA001u : value >> 1;
        table[i] = static_cast<std::uint16_t>(value);
    }
    return table;
}

constexpr auto kTable = MakeTable();

} // namespace

std::uint16_t DwgCrc16(std::uint16_t seed, const std::uint8_t* data, std::size_t size)
{
    std::uint16_t crc = seed;
    for (std::size_t i = 0; i < size; ++i)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kTable[(crc ^ data[i]) & 0xff]);
    return crc;
}

} // namespace kit
