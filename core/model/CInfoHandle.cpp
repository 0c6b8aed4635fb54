#include "core/model/CInfoHandle.h"

CInfoHandle::CInfoHandle(const CInfoHandle& handle, int n)
    : m_nLow(handle.m_nLow + static_cast<std::uint32_t>(n)), m_nHigh(handle.m_nHigh)
{
}

CInfoHandle& CInfoHandle::operator=(std::int64_t value)
{
    const auto bits = static_cast<std::uint64_t>(value);
    m_nLow = static_cast<std::uint32_t>(bits);
    m_nHigh = static_cast<std::uint32_t>(bits >> 32);
    return *this;
}

CInfoHandle& CInfoHandle::operator++()
{
    return *this = static_cast<std::int64_t>(Value() + 1);
}

QString CInfoHandle::ToAscii() const
{
    return QString::number(Value(), 16).toUpper();
}

void CInfoHandle::InitHandle(const QString& text)
{
    Nullify();
    if (text.isEmpty() || text.size() > 16)
        return;
    std::uint64_t value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        unsigned digit = 0;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        value = (value << 4) | digit;
    }
    *this = static_cast<std::int64_t>(value);
}
