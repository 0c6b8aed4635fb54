#include "kit/db/Handle.h"

namespace kit {

QString Handle::toString() const
{
    return QString::number(m_value, 16).toUpper();
}

Handle Handle::fromString(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty() || text.size() > 16)
        return Handle();
    std::uint64_t value = 0;
    for (QChar c : text) {
        const int digit = QStringView(u"0123456789abcdef").indexOf(c.toLower());
        if (digit < 0)
            return Handle();
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return Handle(value);
}

} // namespace kit
