#pragma once
#include <cstddef>
#include <cstdint>

namespace kit {

// The 16-bit check value of DWG sections and objects (the reflected 0x8005 polynomial),
// continued from `seed` over [data, data + size).
std::uint16_t DwgCrc16(std::uint16_t seed, const std::uint8_t* data, std::size_t size);

} // namespace kit
