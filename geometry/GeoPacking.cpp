#include "geometry/GeoPacking.h"

#include <bit>

void GeoPackInt32(unsigned char*& cursor, std::int32_t value)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        *cursor++ = static_cast<unsigned char>(bits >> (8 * i));
}

std::int32_t GeoUnpackInt32(unsigned char*& cursor)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(*cursor++) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

void GeoPackDouble(unsigned char*& cursor, double value)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        *cursor++ = static_cast<unsigned char>(bits >> (8 * i));
}

double GeoUnpackDouble(unsigned char*& cursor)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(*cursor++) << (8 * i);
    return std::bit_cast<double>(bits);
}
