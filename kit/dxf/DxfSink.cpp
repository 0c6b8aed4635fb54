/*
 * Turns group codes and typed values into DXF output, appended to one growing buffer that take()
 * moves out at the end. The format fixed at construction decides between text lines and
 * little-endian binary records. Every value follows its group code, so each writer emits the code
 * first, and text goes through one routine that strips what would break the record. Order of calls
 * is the order of groups in the output.
 */
#include "kit/dxf/DxfSink.h"

#include "kit/dxf/DxfGroup.h"

#include <charconv>
#include <cstring>

namespace kit {

DxfSink::DxfSink(Format format, TextCodec& codec, bool startOfFile) : m_format(format), m_codec(codec)
{
    // The length 22 counts the literal's terminating zero, which belongs to the sentinel.
    if (m_format == Format::Binary && startOfFile)
        m_out.append("AutoCAD Binary DXF\r\n\x1a", 22);
}

void DxfSink::code(int code)
{
    if (m_format == Format::Binary) {
        m_out += static_cast<char>(code & 0xFF);
        m_out += static_cast<char>((code >> 8) & 0xFF);
        return;
    }
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, code);
    (void)ec;
    const int width = static_cast<int>(end - buffer);
    // Right-aligns short codes to three columns, so 0 becomes two spaces and "0"; longer codes
    // stay as they are.
    for (int i = width; i < 3; ++i)
        m_out += ' ';
    m_out.append(buffer, width);
    m_out += '\n';
}

void DxfSink::rawString(int c, const QByteArray& bytes)
{
    code(c);
    // A line break would end an ASCII value early, a zero byte a binary one.
    if (bytes.contains('\n') || bytes.contains('\r') || bytes.contains('\0')) {
        // Both formats get the same cleaning: "a\r\nb" becomes "a^Jb".
        QByteArray clean = bytes;
        clean.replace('\n', "^J").replace("\r", "").replace(QByteArray(1, '\0'), "");
        m_out += clean;
    } else {
        m_out += bytes;
    }
    m_out += m_format == Format::Binary ? '\0' : '\n';
}

void DxfSink::string(int c, const QString& value)
{
    rawString(c, m_codec.encode(value));
}

void DxfSink::latin(int c, const char* value)
{
    rawString(c, QByteArray(value));
}

void DxfSink::real(int c, double value)
{
    code(c);
    if (m_format == Format::Binary) {
        char bytes[8];
        std::memcpy(bytes, &value, 8);
        m_out.append(bytes, 8); // little-endian host
        return;
    }
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    m_out.append(buffer, static_cast<qsizetype>(end - buffer));
    // Keeps a whole number recognisable as a real: 5 is written "5.0". Exponents, "nan" and "inf"
    // (caught by the 'n') get no suffix.
    if (std::memchr(buffer, '.', static_cast<std::size_t>(end - buffer)) == nullptr
        && std::memchr(buffer, 'e', static_cast<std::size_t>(end - buffer)) == nullptr
        && std::memchr(buffer, 'n', static_cast<std::size_t>(end - buffer)) == nullptr)
        m_out += ".0";
    m_out += '\n';
}

void DxfSink::integer(int c, std::int64_t value)
{
    code(c);
    if (m_format == Format::Binary) {
        int size = 2;
        // Binary integers carry no length, so the width must follow from the group code, not from
        // the value's size.
        switch (dxfValueType(c)) {
        case DxfValueType::Int32: size = 4; break;
        case DxfValueType::Int64: size = 8; break;
        case DxfValueType::Bool: size = 1; break;
        default: size = 2; break;
        }
        for (int i = 0; i < size; ++i)
            m_out += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
        return;
    }
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    m_out.append(buffer, static_cast<qsizetype>(end - buffer));
    m_out += '\n';
}

void DxfSink::bytes(int c, const QByteArray& value)
{
    // 300 bytes become three groups of 127, 127 and 46 under the same code; empty data writes no
    // group.
    for (qsizetype at = 0; at < value.size(); at += 127) {
        const QByteArray chunk = value.mid(at, 127);
        code(c);
        if (m_format == Format::Binary) {
            m_out += static_cast<char>(chunk.size());
            m_out += chunk;
        } else {
            m_out += chunk.toHex().toUpper();
            m_out += '\n';
        }
    }
}

void DxfSink::point(int c, const Point3& p, bool withZ)
{
    // Code 10 yields groups 10, 20 and 30.
    real(c, p.x);
    real(c + 10, p.y);
    if (withZ)
        real(c + 20, p.z);
}

} // namespace kit
