#pragma once
// A database handle: the 64-bit number that names an object for the life of its drawing.
#include <QString>
#include <QStringView>
#include <cstdint>

namespace kit {

class Handle {
public:
    constexpr Handle() = default;
    constexpr explicit Handle(std::uint64_t value) : m_value(value) {}

    constexpr std::uint64_t value() const { return m_value; }
    constexpr bool isNull() const { return m_value == 0; }

    // Upper-case hexadecimal without leading zeros ("1C0"); "0" for the null handle.
    QString toString() const;

    // Hexadecimal digits of either case; surrounding blanks are ignored. A text that holds no
    // hexadecimal number (or one that overflows 64 bits) gives the null handle.
    static Handle fromString(QStringView text);

    friend constexpr bool operator==(Handle a, Handle b) { return a.m_value == b.m_value; }
    friend constexpr bool operator<(Handle a, Handle b) { return a.m_value < b.m_value; }

private:
    std::uint64_t m_value = 0;
};

} // namespace kit
