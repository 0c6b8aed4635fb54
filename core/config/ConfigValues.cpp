#include "core/config/ConfigValues.h"

#include <QLocale>
#include <charconv>
#include <climits>
#include <cstring>
#include <string>

namespace config {

namespace {

// Leading blanks as the C conversions skip them.
int SkipBlanks(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    return i;
}

// The ASCII characters from `from` on that may belong to a number; a number never holds others.
std::string NumberChars(const QString& text, int from)
{
    std::string out;
    for (int i = from; i < text.size() && text[i].unicode() < 0x80; ++i)
        out.push_back(static_cast<char>(text[i].unicode()));
    return out;
}

} // namespace

QString DoubleText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

int LeadingInt(const QString& text)
{
    const int start = SkipBlanks(text);
    std::string chars = NumberChars(text, start);
    bool negative = false;
    std::size_t pos = 0;
    if (pos < chars.size() && (chars[pos] == '+' || chars[pos] == '-')) {
        negative = chars[pos] == '-';
        ++pos;
    }
    long long value = 0;
    for (; pos < chars.size() && chars[pos] >= '0' && chars[pos] <= '9'; ++pos) {
        value = value * 10 + (chars[pos] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double LeadingDouble(const QString& text, int* consumed)
{
    const int start = SkipBlanks(text);
    const std::string chars = NumberChars(text, start);
    const char* begin = chars.data();
    const char* end = chars.data() + chars.size();
    bool negative = false;
    // from_chars takes a minus sign but not a plus sign.
    if (begin != end && *begin == '+') {
        ++begin;
    } else if (begin != end && *begin == '-') {
        negative = true;
        ++begin;
    }
    // A second sign ("--5", "+-5") starts no number; from_chars would take it.
    if (begin != end && (*begin == '+' || *begin == '-')) {
        if (consumed)
            *consumed = 0;
        return 0;
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ptr == begin) {
        if (consumed)
            *consumed = 0;
        return 0;
    }
    if (consumed)
        *consumed = start + static_cast<int>(ptr - chars.data());
    // A number beyond the double range reads as 0, never as a half-converted value.
    if (ec != std::errc())
        value = 0;
    return negative ? -value : value;
}

QString TrimmedFixed(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

bool AppendInt(pugi::xml_node parent, const char* name, int value, int level)
{
    return static_cast<bool>(platform::xml::AppendTextElement(parent, name, QString::number(value), level));
}

bool AppendUnsigned(pugi::xml_node parent, const char* name, unsigned value, int level)
{
    return static_cast<bool>(platform::xml::AppendTextElement(parent, name, QString::number(value), level));
}

bool AppendDouble(pugi::xml_node parent, const char* name, double value, int level)
{
    return static_cast<bool>(platform::xml::AppendTextElement(parent, name, DoubleText(value), level));
}

bool AppendText(pugi::xml_node parent, const char* name, const QString& value, int level)
{
    return static_cast<bool>(platform::xml::AppendTextElement(parent, name, value, level));
}

bool IsElement(pugi::xml_node node, const char* name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

} // namespace config
