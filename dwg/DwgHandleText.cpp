#include "dwg/DwgHandleText.h"

namespace {

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    const char16_t lower = u | 0x20;
    if (lower >= u'a' && lower <= u'f')
        return lower - u'a' + 10;
    return 0;
}

} // namespace

kit::Handle DwgHandleText::Read(const QString& text)
{
    std::uint64_t value = 0;
    for (const QChar c : text.trimmed().left(16))
        value = (value << 4) | static_cast<std::uint64_t>(HexDigit(c));
    return kit::Handle(value);
}
