#pragma once
// A tagged value standing in for the automation VARIANT. The type numbers are those of the
// automation VARTYPE, because files store them next to the values.
//
// Conversions (ChangeType) never depend on the user's locale: numbers are read and written with
// a "." decimal point, reals print as the script language's CStr prints them (up to 15
// significant digits, exponent form outside 1E-5 .. 1E+15), dates as ISO text.
#include <QString>
#include <cstdint>
#include <vector>

namespace platform {

enum VarType : std::uint16_t {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000, // a flag: an array of the element type it is combined with
};

struct VariantArray;

// Why a conversion failed.
enum class ConversionError {
    None,
    TypeMismatch, // the value has no meaning in the target type (text that is no number, Null ...)
    Overflow,     // the value is outside the target type's range
};

class Variant {
public:
    // The boolean values as stored: True is -1.
    static constexpr std::int16_t True = -1;
    static constexpr std::int16_t False = 0;

    Variant() = default; // empty
    // Copies and moves are inline for the common values; only arrays take the slow path.
    Variant(const Variant& other) : m_type(other.m_type), m_value(other.m_value), m_text(other.m_text)
    {
        if (IsArray())
            RetainArray();
    }
    Variant(Variant&& other) noexcept : m_type(other.m_type), m_value(other.m_value), m_text(std::move(other.m_text))
    {
        if (IsArray())
            other.Forget();
    }
    Variant& operator=(const Variant& other)
    {
        if (other.IsArray())
            other.RetainArray();
        if (IsArray())
            ReleaseArray();
        m_type = other.m_type;
        m_value = other.m_value;
        m_text = other.m_text;
        return *this;
    }
    Variant& operator=(Variant&& other) noexcept
    {
        if (this == &other)
            return *this;
        if (IsArray())
            ReleaseArray();
        m_type = other.m_type;
        m_value = other.m_value;
        m_text = std::move(other.m_text);
        if (IsArray())
            other.Forget();
        return *this;
    }
    ~Variant()
    {
        if (IsArray())
            ReleaseArray();
    }
    Variant(bool value);
    Variant(int value);           // VT_I4
    Variant(long value);          // VT_I8 (std::int64_t)
    Variant(long long value);     // VT_I8 (qint64)
    Variant(double value);        // VT_R8
    Variant(const QString& value);
    Variant(const char* utf8);    // text; keeps a literal from turning into a bool

    // Values of any other type, by their exact type.
    static Variant Null();
    static Variant FromI1(std::int8_t value);
    static Variant FromUI1(std::uint8_t value);
    static Variant FromI2(std::int16_t value);
    static Variant FromUI2(std::uint16_t value);
    static Variant FromI4(std::int32_t value);
    static Variant FromUI4(std::uint32_t value);
    static Variant FromI8(std::int64_t value);
    static Variant FromUI8(std::uint64_t value);
    static Variant FromInt(int value);
    static Variant FromUInt(unsigned value);
    static Variant FromR4(float value);
    static Variant FromR8(double value);
    // Currency in units of 1/10000.
    static Variant FromCurrencyUnits(std::int64_t units);
    // Days since 1899-12-30; the fraction is the time of day.
    static Variant FromDate(double days);
    // DECIMAL is held as a double: 15 significant digits, not the 28 of the automation type.
    static Variant FromDecimal(double value);
    // An array of variants (VT_ARRAY | VT_VARIANT). Copies share the elements until one of them
    // is changed through MutableArray, so a copy behaves as a value of its own.
    static Variant FromArray(VariantArray array);

    VarType Type() const { return m_type; }
    bool IsEmpty() const { return m_type == VT_EMPTY; }
    bool IsNull() const { return m_type == VT_NULL; }
    bool IsString() const { return m_type == VT_BSTR; }
    bool IsArray() const { return m_type == kArrayType; }
    // Every integer type, BOOL excluded.
    bool IsInteger() const;
    // Integers, reals, currency, decimal and BOOL (not dates, texts, Empty or Null).
    bool IsNumeric() const;

    // Raw access by type; a value of another type gives 0, false or empty text.
    std::int64_t Int64() const;    // signed integer types, BOOL (-1/0), UI1..UI4, UINT
    std::uint64_t UInt64() const;  // VT_UI8 (and non-negative signed values)
    double Double() const;         // R4, R8, DATE, DECIMAL; CY in currency units / 10000
    std::int64_t CurrencyUnits() const;
    bool Bool() const;             // VT_BOOL only
    const QString& String() const; // VT_BSTR only
    const VariantArray* Array() const; // arrays only, else null
    // The array for changing, no longer shared with copies; null for a value of another type.
    VariantArray* MutableArray();

    // Converts the value in place to `type`. On failure the value is unchanged, false is returned
    // and `error` (when given) says why. Never throws.
    bool ChangeType(VarType type, ConversionError* error = nullptr);
    bool ChangeType(int type, ConversionError* error = nullptr) { return ChangeType(static_cast<VarType>(type), error); }
    // A converted copy; the original stays as it is.
    bool ConvertTo(VarType type, Variant& out, ConversionError* error = nullptr) const;

    // Conveniences over ConvertTo: the converted value, or `fallback` when it cannot be converted.
    QString ToString(const QString& fallback = QString()) const;
    double ToDouble(double fallback = 0.0) const;
    std::int64_t ToInt64(std::int64_t fallback = 0) const;

    void Clear() { *this = Variant(); }

    // Same type and same value (texts compared character by character).
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

    // Text of a real with `digits` significant digits as CStr prints it: "." decimal point,
    // no trailing zeros, exponent form "1.5E+20" / "1E-05" outside 1E-5 .. 1E+digits.
    static QString FormatReal(double value, int digits = 15);
    // Reads a number from text in the C locale: blanks around it, optional sign, digits with one
    // ".", optional exponent, or "&H" hexadecimal / "&O" octal. False for anything else.
    static bool ParseNumber(const QString& text, double& value);

private:
    static Variant Signed(VarType type, std::int64_t value);
    static Variant Unsigned(VarType type, std::uint64_t value);
    static Variant Real(VarType type, double value);

    // The elements of an array with the count of the variants that share them. The pointer lives
    // in m_value, so that a variant is no bigger for the rare arrays: records hold many variants.
    struct ArrayBlock;
    static constexpr VarType kArrayType = static_cast<VarType>(VT_ARRAY | VT_VARIANT);
    void RetainArray() const;
    void ReleaseArray(); // of an array only
    void Forget()        // a moved-from array: Empty, without its elements
    {
        m_type = VT_EMPTY;
        m_value.i = 0;
    }

    VarType m_type = VT_EMPTY;
    union {
        std::int64_t i;
        std::uint64_t u;
        double d;
        ArrayBlock* array;
    } m_value{0};
    QString m_text;
};

// The elements of an array variant, the first dimension varying slowest. Every dimension starts
// at 0; `upper` holds the upper bound of each (-1 for an empty array of one dimension).
struct VariantArray {
    std::vector<std::int32_t> upper;
    std::vector<Variant> items;
    bool fixed = false; // declared with its bounds (Dim a(3)): ReDim refuses it, Erase empties it

    // An array of the given upper bounds, its elements Empty.
    static VariantArray WithBounds(std::vector<std::int32_t> upperBounds);
    // A one-dimensional array of these values.
    static VariantArray FromValues(std::vector<Variant> values);
    int Dimensions() const { return int(upper.size()); }
};

} // namespace platform
