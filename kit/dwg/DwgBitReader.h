#pragma once
// Bounds-checked reader of the bit-packed data of a DWG file (R13 to 2000).
//
// Values are packed most significant bit first and are not byte aligned. A read past the end
// of the window sets a sticky failure flag and yields zero, so that a decoder can run a whole
// record and test `ok()` once instead of checking every value.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kit {

struct DwgPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A handle reference as stored: the reference code (upper nibble) and the value it carries.
struct DwgHandleRef {
    std::uint8_t code = 0;
    std::uint64_t value = 0;
};

class DwgBitReader {
public:
    DwgBitReader() = default;
    // Reads the bytes [data, data + size); the reader never looks outside them.
    DwgBitReader(const std::uint8_t* data, std::size_t size);

    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }
    std::uint64_t bitPos() const { return m_bit; }
    std::uint64_t bitSize() const { return m_bits; }
    std::uint64_t bitsLeft() const { return m_bit <= m_bits ? m_bits - m_bit : 0; }
    // Moves to an absolute bit position; a position past the end fails the reader.
    void seekBit(std::uint64_t bit);
    // Narrows the window so that reads stop at `bit` (never widens it).
    void limitBits(std::uint64_t bit);
    std::size_t bytePos() const { return static_cast<std::size_t>((m_bit + 7) / 8); }

    // Raw values (not aligned to bytes).
    unsigned B();
    unsigned BB();
    unsigned B3();
    std::uint8_t RC();
    std::uint16_t RS();
    std::uint32_t RL();
    double RD();
    void RBytes(std::uint8_t* out, std::size_t count);
    // Compressed values.
    std::int16_t BS();
    std::int32_t BL();
    std::uint64_t BLL();
    double BD();
    double DD(double defaultValue);
    double BT(bool r2000Plus);
    DwgPoint BE(bool r2000Plus);
    DwgPoint BD3();
    DwgPoint BD2();
    DwgPoint RD2();
    DwgPoint RD3();
    std::int64_t MC();
    std::uint64_t UMC();
    std::uint32_t MS();
    DwgHandleRef H();
    // Colour index of R13-2000 (CMC is a plain BS there).
    std::int16_t CMC() { return BS(); }
    // A text of R13-2004: BS length, then that many bytes in the drawing's code page.
    std::string TV();
    // A text of 2007 and later: BS length in characters, then UTF-16 (little-endian) units.
    std::u16string TU();
    // Object type of 2010 and later: a BB code, then one byte (plus 0x1F0 for code 1) or a
    // little-endian short.
    int OT();

private:
    unsigned bits(unsigned count);

    const std::uint8_t* m_data = nullptr;
    std::uint64_t m_bits = 0;
    std::uint64_t m_bit = 0;
    bool m_ok = true;
};

} // namespace kit
