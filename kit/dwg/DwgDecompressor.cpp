#include "kit/dwg/DwgDecompressor.h"

#include <cstring>

namespace kit {

namespace {

class Expander {
public:
    // The output is written into room made for all of it, and cut to what was written at the end.
    Expander(const std::uint8_t* data, std::size_t size, std::size_t expected, std::vector<std::uint8_t>& out)
        : m_data(data), m_size(size), m_out(out), m_begin(out.size()), m_limit(out.size() + expected),
          m_room(expected)
    {
        m_out.resize(m_begin + expected);
        m_to = m_out.data() + m_begin;
    }
    ~Expander() { m_out.resize(m_begin + m_written); }

    bool run();

private:
    bool next(unsigned& byte)
    {
        if (m_pos >= m_size)
            return false;
        byte = m_data[m_pos++];
        return true;
    }
    // A run length continued by zero bytes (each adding 0xFF) and closed by a nonzero one.
    bool longCount(unsigned first, std::size_t base, std::size_t& count)
    {
        count = first;
        if (first != 0)
            return true;
        count = base;
        unsigned b = 0;
        while (true) {
            if (!next(b))
                return false;
            if (b != 0)
                break;
            count += 0xFF;
            if (count > m_limit)
                return false;
        }
        count += b;
        return true;
    }
    bool literal(std::size_t count)
    {
        if (count > m_size - m_pos || count > m_room - m_written)
            return false;
        std::memcpy(m_to + m_written, m_data + m_pos, count);
        m_written += count;
        m_pos += count;
        return true;
    }
    bool copy(std::size_t count, std::size_t offset)
    {
        if (offset + 1 > m_written || count > m_room - m_written)
            return false;
        std::uint8_t* to = m_to + m_written;
        const std::uint8_t* from = to - offset - 1;
        if (offset + 1 >= count) {
            std::memcpy(to, from, count);
        } else {
            // The source overlaps what this copy writes: byte by byte.
            for (std::size_t i = 0; i < count; ++i)
                to[i] = from[i];
        }
        m_written += count;
        return true;
    }
    bool twoByteOffset(std::size_t& offset, std::size_t& literals)
    {
        unsigned first = 0;
        unsigned second = 0;
        if (!next(first) || !next(second))
            return false;
        offset = (first >> 2) | (second << 6);
        literals = first & 3;
        return true;
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::vector<std::uint8_t>& m_out;
    std::size_t m_begin;
    std::size_t m_limit;
    std::size_t m_room;
    std::uint8_t* m_to = nullptr;
    std::size_t m_written = 0;
};

bool Expander::run()
{
    unsigned op = 0;
    if (!next(op))
        return false;
    while (true) {
        std::size_t count = 0;
        std::size_t offset = 0;
        std::size_t literals = 0;
        if (op < 0x10) {
            // A literal run of more than three bytes.
            std::size_t n = 0;
            if (!longCount(op, 0x0F, n) || !literal(n + 3))
                return false;
            if (!next(op))
                return true;
            continue;
        }
        if (op == 0x11)
            return true;
        if (op < 0x20) {
            unsigned b = 0;
            if (op == 0x10) {
                if (!next(b) || !longCount(b, 0xFF, count))
                    return false;
                count += 9;
            } else {
                count = (op & 0x0F) + 2;
            }
            if (!twoByteOffset(offset, literals))
                return false;
            offset += 0x3FFF;
        } else if (op < 0x40) {
            if (op == 0x20) {
                unsigned b = 0;
                if (!next(b) || !longCount(b, 0xFF, count))
                    return false;
                count += 0x21;
            } else {
                count = op - 0x1E;
            }
            if (!twoByteOffset(offset, literals))
                return false;
        } else {
            unsigned second = 0;
            if (!next(second))
                return false;
            count = ((op & 0xF0) >> 4) - 1;
            offset = (second << 2) | ((op & 0x0C) >> 2);
            literals = op & 3;
        }
        if (!copy(count, offset))
            return false;
        if (literals && !literal(literals))
            return false;
        if (!next(op))
            return true;
    }
}

} // namespace

bool DwgDecompressor::expand(const std::uint8_t* data, std::size_t size, std::size_t maxSize,
                             std::vector<std::uint8_t>& out)
{
    Expander expander(data, size, maxSize, out);
    return expander.run();
}

} // namespace kit
