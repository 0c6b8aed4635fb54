#pragma once
// Small DWG files made by the tests: a bit writer for the packed values and a 2000 file with
// the sections the structure reader needs.
#include "kit/dwg/DwgCrc.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace dwgtest {

using Bytes = std::vector<std::uint8_t>;

// Packs values most significant bit first, as DWG files store them.
class BitWriter {
public:
    void bits(std::uint64_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            if (m_bit % 8 == 0)
                m_bytes.push_back(0);
            if ((value >> i) & 1)
                m_bytes.back() |= static_cast<std::uint8_t>(0x80 >> (m_bit % 8));
            ++m_bit;
        }
    }
    void byte(std::uint8_t b) { bits(b, 8); }
    void le(std::uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void rd(double d)
    {
        std::uint64_t raw;
        std::memcpy(&raw, &d, 8);
        le(raw, 8);
    }
    // BS as a full short.
    void bs(std::uint16_t value)
    {
        bits(0, 2);
        le(value, 2);
    }
    // TV up to 2004: its length as BS, then the bytes in the drawing's code page.
    void tv(std::string_view bytes)
    {
        bs(static_cast<std::uint16_t>(bytes.size()));
        for (const char c : bytes)
            byte(static_cast<std::uint8_t>(c));
    }
    const std::vector<std::uint8_t>& data() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_bit = 0;
};

inline void PutLE(Bytes& out, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void SetLE(Bytes& out, std::size_t at, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

constexpr std::uint8_t kFileSentinel[16] = {0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5,
                                            0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};
constexpr std::uint8_t kHeaderSentinel[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                              0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
constexpr std::uint8_t kClassesSentinel[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                               0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};

// A 2000 file with an empty header variables section, the given classes section data and the
// given object map sections (each the entries' bytes; sizes and check values are added).
struct DwgFixture {
    int codePage = 30;   // ANSI_1252
    Bytes classes;
    std::vector<Bytes> mapSections;
    std::uint32_t mapSizeOverride = 0;
    std::uint32_t headerOffsetOverride = 0;

    Bytes build() const
    {
        Bytes out(0x19, 0);
        std::memcpy(out.data(), "AC1015", 6);
        SetLE(out, 0x13, static_cast<std::uint64_t>(codePage), 2);
        SetLE(out, 0x15, 3, 4);
        const std::size_t locators = out.size();
        out.resize(locators + 3 * 9);
        const std::size_t crcAt = out.size();
        out.resize(crcAt + 2);
        out.insert(out.end(), kFileSentinel, kFileSentinel + 16);

        auto section = [&out](const std::uint8_t* sentinel, const Bytes& data) {
            const std::size_t start = out.size();
            out.insert(out.end(), sentinel, sentinel + 16);
            PutLE(out, data.size(), 4);
            out.insert(out.end(), data.begin(), data.end());
            PutLE(out, kit::DwgCrc16(0xC0C1, out.data() + start + 16, data.size() + 4), 2);
            out.insert(out.end(), 16, 0);
            return start;
        };
        const std::size_t header = section(kHeaderSentinel, Bytes(8, 0));
        const std::size_t classesAt = section(kClassesSentinel, classes);
        const std::size_t map = out.size();
        for (const Bytes& entries : mapSections) {
            const std::size_t start = out.size();
            const std::size_t size = entries.size() + 2;
            out.push_back(static_cast<std::uint8_t>(size >> 8));
            out.push_back(static_cast<std::uint8_t>(size));
            out.insert(out.end(), entries.begin(), entries.end());
            const std::uint16_t crc = kit::DwgCrc16(0xC0C1, out.data() + start, size);
            out.push_back(static_cast<std::uint8_t>(crc >> 8));
            out.push_back(static_cast<std::uint8_t>(crc));
        }
        const std::uint32_t mapSize = static_cast<std::uint32_t>(out.size() - map);
        const std::uint32_t locatorValues[3][3] = {
            {0, headerOffsetOverride ? headerOffsetOverride : std::uint32_t(header), 8 + 38},
            {1, std::uint32_t(classesAt), std::uint32_t(classes.size() + 38)},
            {2, std::uint32_t(map), mapSizeOverride ? mapSizeOverride : mapSize},
        };
        for (int i = 0; i < 3; ++i) {
            out[locators + i * 9] = static_cast<std::uint8_t>(locatorValues[i][0]);
            SetLE(out, locators + i * 9 + 1, locatorValues[i][1], 4);
            SetLE(out, locators + i * 9 + 5, locatorValues[i][2], 4);
        }
        SetLE(out, crcAt, kit::DwgCrc16(0, out.data(), crcAt) ^ 0xA598, 2);
        return out;
    }
};

} // namespace dwgtest
