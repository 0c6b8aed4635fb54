#include "platform/LeadingNumber.h"

#include <charconv>
#include <limits>
#include <string>

namespace platform {

namespace {

// Blanks as the C conversions skip them.
bool IsBlank(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The text after its leading blanks and sign: the characters that may belong to a number (a
// number holds ASCII characters only and no blanks) and where they start in the text.
struct NumberText {
    std::string chars;
    int start = 0;
    bool negative = false;
};

NumberText SplitSign(const QString& text)
{
    NumberText number;
    int i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        number.negative = text[i] == u'-';
        ++i;
    }
    number.start = i;
    for (; i < text.size() && text[i].unicode() < 0x80 && !IsBlank(text[i]); ++i)
        number.chars.push_back(static_cast<char>(text[i].unicode()));
    return number;
}

} // namespace

std::int64_t LeadingInt64(const QString& text)
{
    const NumberText number = SplitSign(text);
    const char* begin = number.chars.data();
    // Unsigned parsing takes no sign, so a second sign starts no number.
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(begin, begin + number.chars.size(), magnitude);
    if (end == begin)
        return 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
    if (ec == std::errc::result_out_of_range)
        magnitude = std::numeric_limits<std::uint64_t>::max();
    if (number.negative)
        return magnitude > kMax ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    return magnitude > kMax ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(magnitude);
}

int LeadingInt(const QString& text)
{
    const std::int64_t value = LeadingInt64(text);
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

std::uint32_t LeadingUInt32(const QString& text)
{
    return static_cast<std::uint32_t>(LeadingInt64(text));
}

double LeadingDouble(const QString& text, int* consumed)
{
    const NumberText number = SplitSign(text);
    const char* begin = number.chars.data();
    const char* end = begin + number.chars.size();
    double value = 0;
    // from_chars would take a minus sign after the sign already read.
    const bool secondSign = begin != end && (*begin == '+' || *begin == '-');
    const auto [last, ec] =
        secondSign ? std::from_chars_result{begin, std::errc::invalid_argument}
                   : std::from_chars(begin, end, value, std::chars_format::general);
    if (consumed)
        *consumed = last == begin ? 0 : number.start + static_cast<int>(last - begin);
    if (last == begin || ec != std::errc())
        return 0;
    return number.negative ? -value : value;
}

} // namespace platform
