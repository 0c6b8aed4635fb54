#include "kit/dwg/DwgBitReader.h"

#include <cstring>

namespace kit {

DwgBitReader::DwgBitReader(const std::uint8_t* data, std::size_t size)
    : m_data(data), m_bits(static_cast<std::uint64_t>(size) * 8)
{
}

void DwgBitReader::seekBit(std::uint64_t bit)
{
    if (bit > m_bits) {
        m_ok = false;
        m_bit = m_bits;
        return;
    }
    m_bit = bit;
}

void DwgBitReader::limitBits(std::uint64_t bit)
{
    if (bit < m_bits)
        m_bits = bit;
    if (m_bit > m_bits)
        m_bit = m_bits;
}

unsigned DwgBitReader::bits(unsigned count)
{
    if (!m_ok || m_bits - m_bit < count) {
        m_ok = false;
        m_bit = m_bits;
        return 0;
    }
    unsigned value = 0;
    for (unsigned i = 0; i < count; ++i) {
        const std::uint8_t byte = m_data[m_bit >> 3];
        value = (value << 1) | ((byte >> (7 - (m_bit & 7))) & 1u);
        ++m_bit;
    }
    return value;
}

unsigned DwgBitReader::B()
{
    if (!m_ok || m_bit >= m_bits) {
        m_ok = false;
        m_bit = m_bits;
        return 0;
    }
    const unsigned value = (m_data[m_bit >> 3] >> (7 - (m_bit & 7))) & 1u;
    ++m_bit;
    return value;
}

unsigned DwgBitReader::BB()
{
    if (!m_ok || m_bits - m_bit < 2) {
        m_ok = false;
        m_bit = m_bits;
        return 0;
    }
    const unsigned offset = static_cast<unsigned>(m_bit & 7);
    const std::uint64_t index = m_bit >> 3;
    m_bit += 2;
    if (offset < 7)
        return (m_data[index] >> (6 - offset)) & 3u;
    // The two bits straddle a byte boundary; the second byte lies inside the window.
    return ((m_data[index] & 1u) << 1) | (m_data[index + 1] >> 7);
}

unsigned DwgBitReader::B3()
{
    unsigned value = 0;
    for (int i = 0; i < 3; ++i) {
        const unsigned bit = B();
        value = (value << 1) | bit;
        if (!bit)
            break;
    }
    return value;
}

std::uint8_t DwgBitReader::RC()
{
    if (!m_ok || m_bits - m_bit < 8) {
        m_ok = false;
        m_bit = m_bits;
        return 0;
    }
    const std::uint64_t index = m_bit >> 3;
    const unsigned shift = static_cast<unsigned>(m_bit & 7);
    m_bit += 8;
    if (shift == 0)
        return m_data[index];
    // The second byte exists: 8 bits were available from a position inside the first one.
    return static_cast<std::uint8_t>((m_data[index] << shift) | (m_data[index + 1] >> (8 - shift)));
}

void DwgBitReader::RBytes(std::uint8_t* out, std::size_t count)
{
    // An empty run reads nothing; its buffer (an empty vector's data()) may be null, which
    // memset and memcpy must not see even for zero bytes.
    if (count == 0)
        return;
    if (!m_ok || (m_bits - m_bit) / 8 < count) {
        m_ok = false;
        m_bit = m_bits;
        std::memset(out, 0, count);
        return;
    }
    if ((m_bit & 7) == 0) {
        std::memcpy(out, m_data + (m_bit >> 3), count);
        m_bit += static_cast<std::uint64_t>(count) * 8;
        return;
    }
    // Each byte straddles two stored ones; the last one read lies inside the window, since
    // count whole bytes were checked to be left.
    const std::uint8_t* p = m_data + (m_bit >> 3);
    const unsigned shift = static_cast<unsigned>(m_bit & 7);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::uint8_t>((p[i] << shift) | (p[i + 1] >> (8 - shift)));
    m_bit += static_cast<std::uint64_t>(count) * 8;
}

std::uint16_t DwgBitReader::RS()
{
    std::uint8_t b[2];
    RBytes(b, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t DwgBitReader::RL()
{
    std::uint8_t b[4];
    RBytes(b, 4);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8)
        | (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

double DwgBitReader::RD()
{
    if (!m_ok || m_bits - m_bit < 64) {
        m_ok = false;
        m_bit = m_bits;
        return 0.0;
    }
    // Eight little-endian bytes from any bit; when they straddle stored bytes, the ninth one
    // read lies inside the window, since 64 bits were checked to be left.
    const std::uint8_t* p = m_data + (m_bit >> 3);
    const unsigned shift = static_cast<unsigned>(m_bit & 7);
    std::uint64_t raw = 0;
    if (shift == 0) {
        for (int i = 7; i >= 0; --i)
            raw = (raw << 8) | p[i];
    } else {
        for (int i = 7; i >= 0; --i)
            raw = (raw << 8) | static_cast<std::uint8_t>((p[i] << shift) | (p[i + 1] >> (8 - shift)));
    }
    m_bit += 64;
    double value;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

std::int16_t DwgBitReader::BS()
{
    switch (BB()) {
    case 0: return static_cast<std::int16_t>(RS());
    case 1: return static_cast<std::int16_t>(RC());
    case 2: return 0;
    default: return 256;
    }
}

std::int32_t DwgBitReader::BL()
{
    switch (BB()) {
    case 0: return static_cast<std::int32_t>(RL());
    case 1: return static_cast<std::int32_t>(RC());
    case 2: return 0;
    default:
        // Code 3 is not used for longs: the data is out of step.
        m_ok = false;
        return 0;
    }
}

std::uint64_t DwgBitReader::BLL()
{
    const unsigned count = bits(3);
    std::uint64_t value = 0;
    for (unsigned i = 0; i < count; ++i)
        value |= static_cast<std::uint64_t>(RC()) << (8 * i);
    return value;
}

double DwgBitReader::BD()
{
    switch (BB()) {
    case 0: return RD();
    case 1: return 1.0;
    case 2: return 0.0;
    default:
        m_ok = false;
        return 0.0;
    }
}

double DwgBitReader::DD(double defaultValue)
{
    const unsigned code = BB();
    if (code == 0)
        return defaultValue;
    if (code == 3)
        return RD();
    std::uint8_t b[8];
    std::memcpy(b, &defaultValue, 8);
    // Little-endian layout of the default: its low four bytes (and for code 2 also bytes
    // five and six) are replaced by the bytes that follow.
    if (code == 2) {
        b[4] = RC();
        b[5] = RC();
    }
    for (int i = 0; i < 4; ++i)
        b[i] = RC();
    double value;
    std::memcpy(&value, b, 8);
    return value;
}

double DwgBitReader::BT(bool r2000Plus)
{
    if (r2000Plus && B())
        return 0.0;
    return BD();
}

DwgPoint DwgBitReader::BE(bool r2000Plus)
{
    if (r2000Plus && B())
        return {0.0, 0.0, 1.0};
    return BD3();
}

DwgPoint DwgBitReader::BD3()
{
    DwgPoint p;
    p.x = BD();
    p.y = BD();
    p.z = BD();
    return p;
}

DwgPoint DwgBitReader::BD2()
{
    DwgPoint p;
    p.x = BD();
    p.y = BD();
    return p;
}

DwgPoint DwgBitReader::RD2()
{
    DwgPoint p;
    p.x = RD();
    p.y = RD();
    return p;
}

DwgPoint DwgBitReader::RD3()
{
    DwgPoint p;
    p.x = RD();
    p.y = RD();
    p.z = RD();
    return p;
}

std::uint64_t DwgBitReader::UMC()
{
    std::uint64_t value = 0;
    for (unsigned shift = 0; shift < 64; shift += 7) {
        const std::uint8_t byte = RC();
        if (!m_ok)
            return 0;
        value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return value;
    }
    m_ok = false;
    return 0;
}

std::int64_t DwgBitReader::MC()
{
    std::uint64_t value = 0;
    for (unsigned shift = 0; shift < 63; shift += 7) {
        const std::uint8_t byte = RC();
        if (!m_ok)
            return 0;
        if (!(byte & 0x80)) {
            // The last byte carries the sign in its 0x40 bit.
            value |= static_cast<std::uint64_t>(byte & 0x3f) << shift;
            const auto magnitude = static_cast<std::int64_t>(value);
            return (byte & 0x40) ? -magnitude : magnitude;
        }
        value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    }
    m_ok = false;
    return 0;
}

std::uint32_t DwgBitReader::MS()
{
    std::uint32_t value = 0;
    for (unsigned shift = 0; shift < 32; shift += 15) {
        const std::uint16_t word = RS();
        if (!m_ok)
            return 0;
        value |= static_cast<std::uint32_t>(word & 0x7fff) << shift;
        if (!(word & 0x8000))
            return value;
    }
    m_ok = false;
    return 0;
}

DwgHandleRef DwgBitReader::H()
{
    DwgHandleRef ref;
    const std::uint8_t head = RC();
    ref.code = head >> 4;
    const unsigned counter = head & 0x0f;
    if (counter > 8) {
        m_ok = false;
        return {};
    }
    for (unsigned i = 0; i < counter; ++i)
        ref.value = (ref.value << 8) | RC();
    return ref;
}

std::string DwgBitReader::TV()
{
    const auto length = static_cast<std::uint16_t>(BS());
    if (!m_ok || length > bitsLeft() / 8) {
        m_ok = false;
        return {};
    }
    std::string text(length, '\0');
    RBytes(reinterpret_cast<std::uint8_t*>(text.data()), length);
    // Writers end some texts with a zero byte that is counted in the length.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

std::u16string DwgBitReader::TU()
{
    const auto length = static_cast<std::uint16_t>(BS());
    if (!m_ok || length > bitsLeft() / 16) {
        m_ok = false;
        return {};
    }
    std::u16string text(length, u'\0');
    for (auto& unit : text)
        unit = RS();
    while (!text.empty() && text.back() == u'\0')
        text.pop_back();
    return text;
}

int DwgBitReader::OT()
{
    switch (BB()) {
    case 0: return RC();
    case 1: return RC() + 0x1F0;
    default: return RS();
    }
}

} // namespace kit
