#pragma once
// Numbers typed into and shown by the settings pages, always in the C locale: a typed text counts
// for the number it begins with (a text without one counts 0), and numbers are shown with a fixed
// count of decimals.
#include <QString>

#include <charconv>
#include <string>

namespace page_numbers {

inline double LeadingNumber(const QString& text)
{
    const std::string bytes = text.trimmed().toStdString();
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    double value = 0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return 0;
    return negative ? -value : value;
}

inline QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace page_numbers
