#include "kit/dxf/DxfTokenizer.h"

#include "kit/dxf/DxfFailure.h"

#include <charconv>
#include <cstring>

namespace kit {

DxfValueType dxfValueType(int code)
{
    struct Range {
        int first;
        int last;
        DxfValueType type;
    };
    static constexpr Range kRanges[] = {
        {10, 59, DxfValueType::Double},    {60, 79, DxfValueType::Int16},
        {90, 99, DxfValueType::Int32},     {110, 149, DxfValueType::Double},
        {160, 169, DxfValueType::Int64},   {170, 179, DxfValueType::Int16},
        {210, 239, DxfValueType::Double},  {270, 289, DxfValueType::Int16},
        {290, 299, DxfValueType::Bool},    {310, 319, DxfValueType::Binary},
        {370, 389, DxfValueType::Int16},   {400, 409, DxfValueType::Int16},
        {420, 429, DxfValueType::Int32},   {440, 459, DxfValueType::Int32},
        {460, 469, DxfValueType::Double},  {1004, 1004, DxfValueType::Binary},
        {1010, 1059, DxfValueType::Double}, {1060, 1070, DxfValueType::Int16},
        {1071, 1071, DxfValueType::Int32},
    };
    for (const Range& r : kRanges)
        if (code >= r.first && code <= r.last)
            return r.type;
    return DxfValueType::String;
}

namespace {
constexpr std::size_t kSentinelSize = sizeof(DxfTokenizer::kBinarySentinel); // with its final NUL
}

DxfTokenizer::DxfTokenizer(QByteArrayView data)
    : m_data(data.data()), m_size(static_cast<std::size_t>(data.size()))
{
    if (m_size >= kSentinelSize && std::memcmp(m_data, kBinarySentinel, kSentinelSize) == 0) {
        m_format = Format::Binary;
        m_pos = kSentinelSize;
        // The first group is (0, "SECTION"): a second zero byte means two-byte group codes.
        m_oneByteCodes = m_size > m_pos + 1 && m_data[m_pos + 1] != 0;
        return;
    }
    // An ASCII DXF starts, after blanks, with a group code: a number on its own line. Some
    // programs put a UTF-8 byte-order mark before it.
    if (m_size >= 3 && std::memcmp(m_data, "\xEF\xBB\xBF", 3) == 0)
        m_pos = 3;
    std::size_t i = m_pos;
    while (i < m_size && (m_data[i] == ' ' || m_data[i] == '\t' || m_data[i] == '\r' || m_data[i] == '\n'))
        ++i;
    if (i < m_size && m_data[i] == '-')
        ++i;
    const std::size_t digits = i;
    while (i < m_size && m_data[i] >= '0' && m_data[i] <= '9')
        ++i;
    while (i < m_size && (m_data[i] == ' ' || m_data[i] == '\r'))
        ++i;
    if (i == digits || i >= m_size || m_data[i] != '\n')
        throwDxf(ErrorCode::NotADrawing, QStringLiteral("no DXF group at the start of the file"));
}

std::string_view DxfTokenizer::line()
{
    const char* start = m_data + m_pos;
    const void* nl = std::memchr(start, '\n', m_size - m_pos);
    std::size_t length = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : m_size - m_pos;
    m_pos += nl ? length + 1 : length;
    ++m_line;
    if (length > 0 && start[length - 1] == '\r')
        --length;
    return std::string_view(start, length);
}

bool DxfTokenizer::next(DxfGroup& group)
{
    if (m_pushedBack) {
        m_pushedBack = false;
        group = m_current;
        return true;
    }
    const bool ok = m_format == Format::Ascii ? nextAscii(m_current) : nextBinary(m_current);
    if (ok)
        group = m_current;
    return ok;
}

bool DxfTokenizer::nextAscii(DxfGroup& group)
{
    // The code line is parsed by hand: it is half of all lines and always a short number.
    const char* p = m_data + m_pos;
    const char* const end = m_data + m_size;
    const std::size_t codeLine = m_line + 1;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    const char* const digits = p;
    int code = 0;
    while (p < end && *p >= '0' && *p <= '9' && p - digits < 6)
        code = code * 10 + (*p++ - '0');
    const bool hasDigits = p != digits;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r'))
        ++p;
    if (!hasDigits) {
        // Blank lines after the last group end the data; anywhere else they are an error.
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
        if (p >= end && !negative)
            return false;
        throwDxf(ErrorCode::BadGroupCode, QStringLiteral("invalid group code at line %1").arg(codeLine));
    }
    if (negative)
        code = -code;
    if ((p < end && *p != '\n') || code < -5 || code > 1071)
        throwDxf(ErrorCode::BadGroupCode, QStringLiteral("invalid group code at line %1").arg(codeLine));
    if (p >= end || p + 1 >= end)
        throwDxf(ErrorCode::Truncated, QStringLiteral("group %1 at line %2 has no value").arg(code).arg(codeLine));
    m_pos = static_cast<std::size_t>(p + 1 - m_data);
    ++m_line;
    group.code = code;
    group.text = line();
    group.typed = false;
    group.raw = false;
    group.position = codeLine;
    return true;
}

void DxfTokenizer::need(std::size_t bytes) const
{
    if (bytes > m_size - m_pos)
        throwDxf(ErrorCode::Truncated, QStringLiteral("binary data ends at byte %1").arg(m_size));
}

bool DxfTokenizer::nextBinary(DxfGroup& group)
{
    if (m_pos >= m_size)
        return false;
    group.position = m_pos;
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_data);
    int code;
    if (m_oneByteCodes) {
        code = bytes[m_pos++];
        if (code == 255) {
            need(2);
            code = bytes[m_pos] | (bytes[m_pos + 1] << 8);
            m_pos += 2;
        }
    } else {
        need(2);
        code = static_cast<std::int16_t>(bytes[m_pos] | (bytes[m_pos + 1] << 8));
        m_pos += 2;
    }
    if (code < -5 || code > 1071)
        throwDxf(ErrorCode::BadGroupCode, QStringLiteral("invalid group code %1 at byte %2").arg(code).arg(group.position));
    group.code = code;
    group.typed = true;
    group.raw = false;
    group.text = std::string_view();
    auto little = [&](std::size_t size) {
        need(size);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < size; ++i)
            v |= static_cast<std::uint64_t>(bytes[m_pos + i]) << (8 * i);
        m_pos += size;
        return v;
    };
    switch (dxfValueType(code)) {
    case DxfValueType::Double: {
        const std::uint64_t v = little(8);
        double d;
        std::memcpy(&d, &v, sizeof d);
        group.number = d;
        group.integer = 0;
        break;
    }
    case DxfValueType::Int16:
        group.integer = static_cast<std::int16_t>(little(2));
        group.number = static_cast<double>(group.integer);
        break;
    case DxfValueType::Int32:
        group.integer = static_cast<std::int32_t>(little(4));
        group.number = static_cast<double>(group.integer);
        break;
    case DxfValueType::Int64:
        group.integer = static_cast<std::int64_t>(little(8));
        group.number = static_cast<double>(group.integer);
        break;
    case DxfValueType::Bool:
        group.integer = static_cast<std::int64_t>(little(1));
        group.number = static_cast<double>(group.integer);
        break;
    case DxfValueType::Binary: {
        const std::size_t length = static_cast<std::size_t>(little(1));
        need(length);
        group.text = std::string_view(m_data + m_pos, length);
        m_pos += length;
        group.typed = false;
        group.raw = true;
        break;
    }
    case DxfValueType::String: {
        const void* nul = std::memchr(m_data + m_pos, 0, m_size - m_pos);
        if (!nul)
            throwDxf(ErrorCode::Truncated, QStringLiteral("unterminated string at byte %1").arg(m_pos));
        const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(nul) - (m_data + m_pos));
        group.text = std::string_view(m_data + m_pos, length);
        m_pos += length + 1;
        group.typed = false;
        break;
    }
    }
    return true;
}

} // namespace kit
