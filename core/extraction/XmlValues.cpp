#include "core/extraction/XmlValues.h"

#include "platform/Variant.h"

#include <charconv>
#include <limits>
#include <string>

namespace xmlvalues {

namespace {

// The text from its first non-blank character, with a leading '+' dropped (from_chars takes
// only '-'). A sign after that '+' ("+-5") starts no number: empty then.
std::string NumberStart(const QString& text)
{
    std::string s = text.toStdString();
    const std::size_t start = s.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return std::string();
    s.erase(0, start);
    if (!s.empty() && s[0] == '+') {
        s.erase(0, 1);
        if (!s.empty() && (s[0] == '+' || s[0] == '-'))
            return std::string();
    }
    return s;
}

} // namespace

std::int64_t ReadInt64(const QString& text)
{
    const std::string s = NumberStart(text);
    std::int64_t value = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    if (r.ec == std::errc::result_out_of_range)
        return !s.empty() && s[0] == '-' ? std::numeric_limits<std::int64_t>::min()
                                         : std::numeric_limits<std::int64_t>::max();
    return r.ec == std::errc() ? value : 0;
}

std::uint32_t ReadUInt32(const QString& text)
{
    return static_cast<std::uint32_t>(ReadInt64(text));
}

int ReadInt(const QString& text)
{
    const std::int64_t value = ReadInt64(text);
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

double ReadDouble(const QString& text)
{
    const std::string s = NumberStart(text);
    double value = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    return r.ec == std::errc() ? value : 0.0;
}

QString WriteInt(std::int64_t value)
{
    return QString::number(value);
}

QString WriteDouble(double value)
{
    // Seventeen significant digits only where fifteen would not read back as the same value.
    QString text = platform::Variant::FormatReal(value, 15);
    if (ReadDouble(text) != value)
        text = platform::Variant::FormatReal(value, 17);
    return text;
}

} // namespace xmlvalues
