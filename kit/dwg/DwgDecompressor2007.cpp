#include "kit/dwg/DwgDecompressor2007.h"

namespace kit {

namespace {

// How a literal run of 1 to 31 bytes is laid out: pieces of the source (offset, length) in
// output order. A piece of 2 or 3 bytes is reversed, one of 4 or 8 kept, one of 16 is its
// two halves swapped.
struct Piece {
    std::uint8_t offset;
    std::uint8_t length;
};

struct Layout {
    std::uint8_t count;
    Piece pieces[5];
};

constexpr Layout kLayouts[32] = {
    {0, {}},
    {1, {{0, 1}}},
    {1, {{0, 2}}},
    {1, {{0, 3}}},
    {1, {{0, 4}}},
    {2, {{4, 1}, {0, 4}}},
    {3, {{5, 1}, {1, 4}, {0, 1}}},
    {3, {{5, 2}, {1, 4}, {0, 1}}},
    {1, {{0, 8}}},
    {2, {{8, 1}, {0, 8}}},
    {3, {{9, 1}, {1, 8}, {0, 1}}},
    {3, {{9, 2}, {1, 8}, {0, 1}}},
    {2, {{8, 4}, {0, 8}}},
    {3, {{12, 1}, {8, 4}, {0, 8}}},
    {4, {{13, 1}, {9, 4}, {1, 8}, {0, 1}}},
    {4, {{13, 2}, {9, 4}, {1, 8}, {0, 1}}},
    {1, {{0, 16}}},
    {3, {{9, 8}, {8, 1}, {0, 8}}},
    {3, {{17, 1}, {1, 16}, {0, 1}}},
    {2, {{16, 3}, {0, 16}}},
    {2, {{16, 4}, {0, 16}}},
    {3, {{20, 1}, {16, 4}, {0, 16}}},
    {3, {{20, 2}, {16, 4}, {0, 16}}},
    {3, {{20, 3}, {16, 4}, {0, 16}}},
    {2, {{16, 8}, {0, 16}}},
    {3, {{17, 8}, {16, 1}, {0, 16}}},
    {4, {{25, 1}, {17, 8}, {16, 1}, {0, 16}}},
    {4, {{25, 2}, {17, 8}, {16, 1}, {0, 16}}},
    {4, {{24, 4}, {16, 8}, {8, 8}, {0, 8}}},
    {4, {{28, 1}, {24, 4}, {16, 8}, {0, 16}}},
    {4, {{28, 2}, {24, 4}, {16, 8}, {0, 16}}},
    {5, {{30, 1}, {26, 4}, {18, 8}, {2, 16}, {0, 2}}},
};

void CopyPiece(const std::uint8_t* src, std::uint8_t length, std::vector<std::uint8_t>& out)
{
    switch (length) {
    case 2:
    case 3:
        for (int i = length - 1; i >= 0; --i)
            out.push_back(src[i]);
        break;
    case 16:
        out.insert(out.end(), src + 8, src + 16);
        out.insert(out.end(), src, src + 8);
        break;
    default:
        out.insert(out.end(), src, src + length);
    }
}

class Expander {
public:
    Expander(const std::uint8_t* data, std::size_t size, std::size_t maxSize, std::vector<std::uint8_t>& out)
        : m_data(data), m_size(size), m_max(maxSize), m_out(out)
    {
    }

    bool run();

private:
    bool next(unsigned& byte)
    {
        if (m_pos >= m_size)
            return false;
        byte = m_data[m_pos++];
        return true;
    }
    bool literalLength(unsigned op, std::size_t& length);
    bool instruction(unsigned& op, std::size_t& length, std::size_t& offset);
    bool literal(std::size_t length);
    bool copy(std::size_t length, std::size_t offset);

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::size_t m_max;
    std::vector<std::uint8_t>& m_out;
};

bool Expander::literalLength(unsigned op, std::size_t& length)
{
    length = op + 8;
    if (length != 0x17)
        return true;
    unsigned n = 0;
    if (!next(n))
        return false;
    length += n;
    if (n != 0xFF)
        return true;
    while (true) {
        unsigned lo = 0;
        unsigned hi = 0;
        if (!next(lo) || !next(hi))
            return false;
        const unsigned add = lo | (hi << 8);
        length += add;
        if (length > m_max)
            return false;
        if (add != 0xFFFF)
            return true;
    }
}

bool Expander::instruction(unsigned& op, std::size_t& length, std::size_t& offset)
{
    unsigned a = 0;
    unsigned b = 0;
    switch (op >> 4) {
    case 0:
        if (!next(a) || !next(b))
            return false;
        length = (op & 0xF) + 0x13 + ((b >> 3) & 0x10);
        offset = ((b & 0x78) << 5) + 1 + a;
        op = b;
        return true;
    case 1:
        if (!next(a) || !next(b))
            return false;
        length = (op & 0xF) + 3;
        offset = ((b & 0xF8) << 5) + 1 + a;
        op = b;
        return true;
    case 2: {
        if (!next(a) || !next(b))
            return false;
        offset = a | (b << 8);
        length = op & 7;
        unsigned c = 0;
        if ((op & 8) == 0) {
            if (!next(c))
                return false;
            length += c & 0xF8;
            op = c;
        } else {
            unsigned d = 0;
            if (!next(c) || !next(d))
                return false;
            ++offset;
            length += (c << 3) + ((d & 0xF8) << 8) + 0x100;
            op = d;
        }
        return true;
    }
    default:
        if (!next(b))
            return false;
        length = op >> 4;
        offset = ((b & 0xF8) << 1) + (op & 0xF) + 1;
        op = b;
        return true;
    }
}

bool Expander::literal(std::size_t length)
{
    if (length > m_size - m_pos || m_out.size() + length > m_max)
        return false;
    const std::uint8_t* src = m_data + m_pos;
    m_pos += length;
    // Whole blocks of 32 bytes: their 16-byte halves swapped.
    while (length >= 32) {
        CopyPiece(src + 16, 16, m_out);
        CopyPiece(src, 16, m_out);
        src += 32;
        length -= 32;
    }
    const Layout& layout = kLayouts[length];
    for (int i = 0; i < layout.count; ++i)
        CopyPiece(src + layout.pieces[i].offset, layout.pieces[i].length, m_out);
    return true;
}

bool Expander::copy(std::size_t length, std::size_t offset)
{
    if (offset == 0 || offset > m_out.size() || m_out.size() + length > m_max)
        return false;
    const std::size_t from = m_out.size() - offset;
    for (std::size_t i = 0; i < length; ++i)
        m_out.push_back(m_out[from + i]);
    return true;
}

bool Expander::run()
{
    std::size_t length = 0;
    unsigned op = 0;
    if (m_size == 0)
        return false;
    // A stream may open with a four-byte mark whose last byte gives the first literal count.
    if ((m_data[0] & 0xF0) == 0x20) {
        if (m_size < 4)
            return false;
        m_pos = 4;
        length = m_data[3] & 7;
    }
    while (m_pos < m_size) {
        if (length == 0) {
            if (!next(op) || !literalLength(op, length))
                return false;
        }
        if (!literal(length))
            return false;
        length = 0;
        if (m_pos >= m_size)
            break;
        if (!next(op))
            return false;
        std::size_t offset = 0;
        if (!instruction(op, length, offset))
            return false;
        while (true) {
            if (!copy(length, offset))
                return false;
            length = op & 7;
            if (length != 0 || m_pos >= m_size)
                break;
            if (!next(op))
                return false;
            if ((op >> 4) == 0) {
                if (!literalLength(op, length))
                    return false;
                break;
            }
            if ((op >> 4) == 0xF)
                op &= 0xF;
            if (!instruction(op, length, offset))
                return false;
        }
    }
    return true;
}

} // namespace

bool DwgDecompressor2007::expand(const std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                 std::vector<std::uint8_t>& out)
{
    out.clear();
    Expander expander(data, size, maxSize, out);
    return expander.run();
}

} // namespace kit
