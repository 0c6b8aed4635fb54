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
    // An ASCII DXF starts, after blanks, with a group code: a number on its own line.
    std::size_t i = 0;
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
    // Blank lines between groups (a trailing line feed at the end) are not groups.
    while (m_pos < m_size) {
        const std::size_t codeLine = m_line + 1;
        std::string_view codeText = line();
        while (!codeText.empty() && (codeText.front() == ' ' || codeText.front() == '\t'))
            codeText.remove_prefix(1);
        while (!codeText.empty() && (codeText.back() == ' ' || codeText.back() == '\t'))
            codeText.remove_suffix(1);
        if (codeText.empty()) {
            if (m_pos >= m_size)
                return false;
            throwDxf(ErrorCode::BadGroupCode, QStringLiteral("empty group code at line %1").arg(codeLine));
        }
        int code = 0;
        auto [end, ec] = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
        if (ec != std::errc() || end != codeText.data() + codeText.size() || code < -5 || code > 1071)
            throwDxf(ErrorCode::BadGroupCode, QStringLiteral("invalid group code at line %1").arg(codeLine));
        if (m_pos >= m_size)
            throwDxf(ErrorCode::Truncated, QStringLiteral("group %1 at line %2 has no value").arg(code).arg(codeLine));
        group.code = code;
        group.text = line();
        group.typed = false;
        group.raw = false;
        group.position = codeLine;
        return true;
    }
    return false;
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
