#pragma once
// The 64-bit handle that names a stored object within its project. Written as upper-case
// hexadecimal without leading zeros ("0" for the null handle).
#include <QString>
#include <cstdint>

class CInfoHandle {
public:
    CInfoHandle() = default;
    // The argument is not used: a handle made from an int is always the null handle.
    explicit CInfoHandle(int) {}
    CInfoHandle(const CInfoHandle&) = default;
    // The handle with n added to its low 32-bit half only (no carry into the high half).
    CInfoHandle(const CInfoHandle& handle, int n);
    explicit CInfoHandle(std::int64_t value) { *this = value; }
    explicit CInfoHandle(const QString& text) { InitHandle(text); }

    CInfoHandle& operator=(const CInfoHandle&) = default;
    CInfoHandle& operator=(std::int64_t value);

    bool operator==(const CInfoHandle& other) const { return Value() == other.Value(); }
    bool operator!=(const CInfoHandle& other) const { return Value() != other.Value(); }
    bool operator<(const CInfoHandle& other) const { return Value() < other.Value(); }
    bool operator>(const CInfoHandle& other) const { return Value() > other.Value(); }
    CInfoHandle& operator++();

    void Nullify() { m_nLow = m_nHigh = 0; }
    bool IsNull() const { return m_nLow == 0 && m_nHigh == 0; }
    std::int64_t ToHugeInt() const { return static_cast<std::int64_t>(Value()); }
    std::uint64_t Value() const { return (static_cast<std::uint64_t>(m_nHigh) << 32) | m_nLow; }

    // Text form: upper-case hexadecimal, most significant digit first, no leading zeros.
    QString ToAscii() const;
    // Reads the text form. An empty text or one of more than 16 characters gives the null handle;
    // a character that is not a hexadecimal digit counts as 0.
    void InitHandle(const QString& text);

private:
    std::uint32_t m_nLow = 0;
    std::uint32_t m_nHigh = 0;
};
