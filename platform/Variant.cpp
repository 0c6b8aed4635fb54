#include "platform/Variant.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace platform {

namespace {

// An intermediate number on the way from one type to another: integers stay exact.
struct Number {
    enum Kind { Signed, Unsigned, Real } kind = Signed;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0.0;
};

struct IntegerType {
    VarType type;
    bool isSigned;
    std::int64_t min;
    std::uint64_t max;
};

constexpr IntegerType kIntegerTypes[] = {
    {VT_I1, true, INT8_MIN, INT8_MAX},
    {VT_I2, true, INT16_MIN, INT16_MAX},
    {VT_I4, true, INT32_MIN, INT32_MAX},
    {VT_INT, true, INT32_MIN, INT32_MAX},
    {VT_I8, true, INT64_MIN, INT64_MAX},
    {VT_UI1, false, 0, UINT8_MAX},
    {VT_UI2, false, 0, UINT16_MAX},
    {VT_UI4, false, 0, UINT32_MAX},
    {VT_UINT, false, 0, UINT32_MAX},
    {VT_UI8, false, 0, UINT64_MAX},
};

const IntegerType* FindIntegerType(VarType type)
{
    for (const IntegerType& entry : kIntegerTypes)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

bool IsRealType(VarType type)
{
    return type == VT_R4 || type == VT_R8 || type == VT_DATE || type == VT_DECIMAL;
}

// Day 0 of the automation date.
const QDate& DateOrigin()
{
    static const QDate origin(1899, 12, 30);
    return origin;
}

constexpr double kMinDate = -657434.0;         // 0100-01-01
constexpr double kMaxDate = 2958465.999988426; // 9999-12-31 23:59:59
constexpr double kMaxDecimal = 7.9228162514264337593543950335e28;
constexpr std::int64_t kCurrencyScale = 10000;

bool Fail(ConversionError* error, ConversionError why)
{
    if (error)
        *error = why;
    return false;
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString FormatDate(double days)
{
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    const long long seconds = std::min<long long>(std::llround(fraction * 86400.0), 86399);
    const QString time = TwoDigits(int(seconds / 3600)) + QLatin1Char(':') + TwoDigits(int(seconds / 60 % 60))
        + QLatin1Char(':') + TwoDigits(int(seconds % 60));
    if (whole == 0.0)
        return time;
    const QDate date = DateOrigin().addDays(static_cast<qint64>(whole));
    const QString dateText = QStringLiteral("%1-%2-%3")
                                 .arg(date.year(), 4, 10, QLatin1Char('0'))
                                 .arg(TwoDigits(date.month()), TwoDigits(date.day()));
    return seconds == 0 ? dateText : dateText + QLatin1Char(' ') + time;
}

// Dates as ISO text ("2024-03-05", "2024/3/5 14:30[:00]"), as month/day/year of the invariant
// culture ("3/5/2024 14:30"), or a time of day alone ("14:30:05").
bool ParseDate(const QString& text, double& days)
{
    static const QRegularExpression iso(QStringLiteral(
        R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:[ T]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    static const QRegularExpression us(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    static const QRegularExpression timeOnly(QStringLiteral(R"(^\s*(\d{1,2}):(\d{2})(?::(\d{2}))?\s*$)"));

    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
    auto readTime = [&](const QRegularExpressionMatch& m, int first) {
        hour = m.captured(first).toInt();
        minute = m.captured(first + 1).toInt();
        second = m.captured(first + 2).toInt();
    };
    if (const auto m = iso.match(text); m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
        readTime(m, 4);
    } else if (const auto m2 = us.match(text); m2.hasMatch()) {
        month = m2.captured(1).toInt();
        day = m2.captured(2).toInt();
        year = m2.captured(3).toInt();
        readTime(m2, 4);
    } else if (const auto m3 = timeOnly.match(text); m3.hasMatch()) {
        readTime(m3, 1);
    } else {
        return false;
    }
    const QDate date(year, month, day);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return false;
    const double whole = double(DateOrigin().daysTo(date));
    const double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before day 0 the fraction still counts forward from midnight: -1.25 is 1899-12-29 06:00.
    days = whole < 0 ? whole - fraction : whole + fraction;
    return days >= kMinDate && days <= kMaxDate;
}

QString FormatCurrency(std::int64_t units)
{
    const bool negative = units < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    QString text = QString::number(magnitude / kCurrencyScale);
    std::uint64_t fraction = magnitude % kCurrencyScale;
    if (fraction != 0) {
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

// ASCII text of a number with blanks removed, or empty when the text holds anything else.
std::string AsciiNumberText(const QString& text)
{
    const QString trimmed = text.trimmed();
    std::string ascii;
    ascii.reserve(size_t(trimmed.size()));
    for (QChar c : trimmed) {
        if (c.unicode() > 0x7f)
            return {};
        ascii.push_back(char(c.unicode()));
    }
    return ascii;
}

bool ParseRadix(const std::string& digits, int radix, double& value)
{
    if (digits.empty() || digits.size() > 22)
        return false;
    std::uint64_t raw = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), raw, radix);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return false;
    // As literals of the script language: up to 16 bits is an Integer, up to 32 bits a Long, so
    // "&HFFFF" is -1.
    if (raw <= 0xffff)
        value = double(std::int16_t(std::uint16_t(raw)));
    else if (raw <= 0xffffffffu)
        value = double(std::int32_t(std::uint32_t(raw)));
    else
        value = double(std::int64_t(raw));
    return true;
}

// The power of ten of a decimal number's leading digit, roughly: enough to tell a number too
// large for a double from one too small.
long DecimalMagnitude(const char* first, const char* last)
{
    long magnitude = 0;
    bool beforePoint = true, leading = true;
    const char* p = first;
    for (; p != last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            beforePoint = false;
        } else if (leading && *p == '0') {
            if (!beforePoint)
                --magnitude;
        } else {
            if (leading && !beforePoint)
                --magnitude;
            leading = false;
            if (beforePoint)
                ++magnitude;
        }
    }
    long exponent = 0;
    if (p != last)
        std::from_chars(p + 1 + (p[1] == '+'), last, exponent);
    return magnitude + exponent;
}

// Decimal or &H/&O text to a number; Overflow for a real beyond the double range.
ConversionError ParseNumberText(const QString& text, Number& number)
{
    std::string ascii = AsciiNumberText(text);
    if (ascii.empty())
        return ConversionError::TypeMismatch;
    if (ascii.size() > 2 && ascii[0] == '&') {
        const char radix = char(std::toupper(static_cast<unsigned char>(ascii[1])));
        double value = 0;
        if ((radix == 'H' && ParseRadix(ascii.substr(2), 16, value))
            || (radix == 'O' && ParseRadix(ascii.substr(2), 8, value))) {
            number = Number{Number::Signed, std::int64_t(value), 0, 0};
            return ConversionError::None;
        }
        return ConversionError::TypeMismatch;
    }
    std::string body = ascii;
    if (body[0] == '+') {
        body.erase(0, 1);
        if (body.empty() || body[0] == '-')
            return ConversionError::TypeMismatch;
    }
    const char* first = body.data();
    const char* last = body.data() + body.size();
    const bool negative = first != last && *first == '-';
    const char* digitsStart = negative ? first + 1 : first;
    // from_chars would also take "inf" and "nan"; only digits, one point and an exponent pass.
    bool sawDigit = false;
    for (const char* p = digitsStart; p != last; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9')
            sawDigit = true;
        else if (c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
            return ConversionError::TypeMismatch;
    }
    if (!sawDigit || digitsStart == last || (*digitsStart != '.' && (*digitsStart < '0' || *digitsStart > '9')))
        return ConversionError::TypeMismatch;

    const bool integerOnly = std::all_of(digitsStart, last, [](char c) { return c >= '0' && c <= '9'; });
    if (integerOnly) {
        std::int64_t i = 0;
        if (auto r = std::from_chars(first, last, i); r.ec == std::errc() && r.ptr == last) {
            number = Number{Number::Signed, i, 0, 0};
            return ConversionError::None;
        }
        std::uint64_t u = 0;
        if (auto r = std::from_chars(first, last, u); !negative && r.ec == std::errc() && r.ptr == last) {
            number = Number{Number::Unsigned, 0, u, 0};
            return ConversionError::None;
        }
    }
    double d = 0;
    const auto r = std::from_chars(first, last, d, std::chars_format::general);
    if (r.ptr != last)
        return ConversionError::TypeMismatch;
    if (r.ec == std::errc::result_out_of_range) {
        if (DecimalMagnitude(digitsStart, last) > 0)
            return ConversionError::Overflow;
        number = Number{Number::Real, 0, 0, 0.0}; // too small to hold: zero, as the language reads it
        return ConversionError::None;
    }
    if (r.ec != std::errc())
        return ConversionError::TypeMismatch;
    number = Number{Number::Real, 0, 0, d};
    return ConversionError::None;
}

bool ParseBoolText(const QString& text, bool& value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        value = true;
    else if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        value = false;
    else
        return false;
    return true;
}

double NumberAsDouble(const Number& n)
{
    switch (n.kind) {
    case Number::Signed: return double(n.i);
    case Number::Unsigned: return double(n.u);
    case Number::Real: return n.d;
    }
    return 0;
}

bool IsZero(const Number& n)
{
    return n.kind == Number::Signed ? n.i == 0 : n.kind == Number::Unsigned ? n.u == 0 : n.d == 0.0;
}

} // namespace

Variant::Variant(bool value) : m_type(VT_BOOL) { m_value.i = value ? True : False; }
Variant::Variant(int value) : m_type(VT_I4) { m_value.i = value; }
Variant::Variant(long value) : m_type(VT_I8) { m_value.i = value; }
Variant::Variant(long long value) : m_type(VT_I8) { m_value.i = value; }
Variant::Variant(double value) : m_type(VT_R8) { m_value.d = value; }
Variant::Variant(const QString& value) : m_type(VT_BSTR), m_text(value) {}
Variant::Variant(const char* utf8) : m_type(VT_BSTR), m_text(QString::fromUtf8(utf8)) {}

Variant Variant::Null() { Variant v; v.m_type = VT_NULL; return v; }

Variant Variant::Signed(VarType type, std::int64_t value) { Variant v; v.m_type = type; v.m_value.i = value; return v; }
Variant Variant::Unsigned(VarType type, std::uint64_t value) { Variant v; v.m_type = type; v.m_value.u = value; return v; }
Variant Variant::Real(VarType type, double value) { Variant v; v.m_type = type; v.m_value.d = value; return v; }

Variant Variant::FromI1(std::int8_t value) { return Signed(VT_I1, value); }
Variant Variant::FromI2(std::int16_t value) { return Signed(VT_I2, value); }
Variant Variant::FromI4(std::int32_t value) { return Signed(VT_I4, value); }
Variant Variant::FromI8(std::int64_t value) { return Signed(VT_I8, value); }
Variant Variant::FromInt(int value) { return Signed(VT_INT, value); }
Variant Variant::FromCurrencyUnits(std::int64_t units) { return Signed(VT_CY, units); }
Variant Variant::FromUI1(std::uint8_t value) { return Unsigned(VT_UI1, value); }
Variant Variant::FromUI2(std::uint16_t value) { return Unsigned(VT_UI2, value); }
Variant Variant::FromUI4(std::uint32_t value) { return Unsigned(VT_UI4, value); }
Variant Variant::FromUI8(std::uint64_t value) { return Unsigned(VT_UI8, value); }
Variant Variant::FromUInt(unsigned value) { return Unsigned(VT_UINT, value); }
Variant Variant::FromR4(float value) { return Real(VT_R4, value); }
Variant Variant::FromR8(double value) { return Real(VT_R8, value); }
Variant Variant::FromDate(double days) { return Real(VT_DATE, days); }

struct Variant::ArrayBlock {
    std::atomic<int> references{1};
    VariantArray array;
};

void Variant::RetainArray() const { m_value.array->references.fetch_add(1, std::memory_order_relaxed); }

void Variant::ReleaseArray()
{
    if (m_value.array->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete m_value.array;
}

Variant Variant::FromArray(VariantArray array)
{
    Variant v;
    v.m_value.array = new ArrayBlock{{1}, std::move(array)};
    v.m_type = kArrayType;
    return v;
}

const VariantArray* Variant::Array() const { return IsArray() ? &m_value.array->array : nullptr; }

VariantArray* Variant::MutableArray()
{
    if (!IsArray())
        return nullptr;
    if (m_value.array->references.load(std::memory_order_acquire) > 1) {
        auto* copy = new ArrayBlock{{1}, m_value.array->array};
        ReleaseArray();
        m_value.array = copy;
    }
    return &m_value.array->array;
}

VariantArray VariantArray::WithBounds(std::vector<std::int32_t> upperBounds)
{
    VariantArray array;
    std::size_t count = 1;
    for (std::int32_t bound : upperBounds)
        count *= std::size_t(std::max(bound + 1, 0));
    array.upper = std::move(upperBounds);
    array.items.resize(count);
    return array;
}

VariantArray VariantArray::FromValues(std::vector<Variant> values)
{
    VariantArray array;
    array.upper = {std::int32_t(values.size()) - 1};
    array.items = std::move(values);
    return array;
}
Variant Variant::FromDecimal(double value) { return Real(VT_DECIMAL, value); }

bool Variant::IsInteger() const { return FindIntegerType(m_type) != nullptr; }

bool Variant::IsNumeric() const
{
    return IsInteger() || m_type == VT_BOOL || m_type == VT_R4 || m_type == VT_R8 || m_type == VT_CY
        || m_type == VT_DECIMAL;
}

std::int64_t Variant::Int64() const
{
    if (m_type == VT_BOOL)
        return m_value.i;
    if (const IntegerType* t = FindIntegerType(m_type))
        return t->isSigned ? m_value.i : std::int64_t(m_value.u);
    return 0;
}

std::uint64_t Variant::UInt64() const
{
    if (const IntegerType* t = FindIntegerType(m_type))
        return t->isSigned ? std::uint64_t(m_value.i) : m_value.u;
    return 0;
}

double Variant::Double() const
{
    if (IsRealType(m_type))
        return m_value.d;
    if (m_type == VT_CY)
        return double(m_value.i) / double(kCurrencyScale);
    return 0.0;
}

std::int64_t Variant::CurrencyUnits() const { return m_type == VT_CY ? m_value.i : 0; }

bool Variant::Bool() const { return m_type == VT_BOOL && m_value.i != 0; }

const QString& Variant::String() const
{
    static const QString empty;
    return m_type == VT_BSTR ? m_text : empty;
}

namespace {

ConversionError ToNumber(const Variant& v, Number& n)
{
    switch (v.Type()) {
    case VT_EMPTY: n = Number{}; return ConversionError::None;
    case VT_BOOL: n = Number{Number::Signed, v.Int64(), 0, 0}; return ConversionError::None;
    case VT_BSTR: return ParseNumberText(v.String(), n);
    case VT_CY: n = Number{Number::Real, 0, 0, v.Double()}; return ConversionError::None;
    default: break;
    }
    if (IsRealType(v.Type())) {
        n = Number{Number::Real, 0, 0, v.Double()};
        return ConversionError::None;
    }
    if (const IntegerType* t = FindIntegerType(v.Type())) {
        n = t->isSigned ? Number{Number::Signed, v.Int64(), 0, 0} : Number{Number::Unsigned, 0, v.UInt64(), 0};
        return ConversionError::None;
    }
    return ConversionError::TypeMismatch;
}

// Rounds half to even, as every conversion of a real to an integer does.
bool RoundToInteger(double d, const IntegerType& t, Number& out)
{
    if (!std::isfinite(d))
        return false;
    const double r = std::nearbyint(d);
    if (t.isSigned) {
        if (r < -9223372036854775808.0 || r >= 9223372036854775808.0)
            return false;
        out = Number{Number::Signed, static_cast<std::int64_t>(r), 0, 0};
    } else {
        if (r < 0.0 || r >= 18446744073709551616.0)
            return false;
        out = Number{Number::Unsigned, 0, static_cast<std::uint64_t>(r), 0};
    }
    return true;
}

bool FitsInteger(const Number& n, const IntegerType& t)
{
    if (n.kind == Number::Signed)
        return n.i >= t.min && (n.i < 0 || std::uint64_t(n.i) <= t.max);
    return n.u <= t.max && (t.isSigned ? n.u <= std::uint64_t(INT64_MAX) : true);
}

} // namespace

bool Variant::ConvertTo(VarType type, Variant& out, ConversionError* error) const
{
    if (error)
        *error = ConversionError::None;
    if (type == m_type) {
        out = *this;
        return true;
    }
    if (type == VT_EMPTY) {
        out = Variant();
        return true;
    }
    if (m_type == VT_NULL || type == VT_NULL) {
        if (m_type == VT_EMPTY) { // Empty becomes Null; any value else has no Null form
            out = Null();
            return true;
        }
        return Fail(error, ConversionError::TypeMismatch);
    }

    if (type == VT_BSTR) {
        Variant v;
        v.m_type = VT_BSTR;
        switch (m_type) {
        case VT_EMPTY: break;
        case VT_BOOL: v.m_text = m_value.i ? QStringLiteral("True") : QStringLiteral("False"); break;
        case VT_R4: v.m_text = FormatReal(m_value.d, 7); break;
        case VT_R8:
        case VT_DECIMAL: v.m_text = FormatReal(m_value.d, 15); break;
        case VT_CY: v.m_text = FormatCurrency(m_value.i); break;
        case VT_DATE:
            // A date built from a bare number may lie outside the calendar, or be no number.
            if (!(m_value.d >= kMinDate && m_value.d <= kMaxDate))
                return Fail(error, ConversionError::Overflow);
            v.m_text = FormatDate(m_value.d);
            break;
        default:
            if (const IntegerType* t = FindIntegerType(m_type))
                v.m_text = t->isSigned ? QString::number(m_value.i) : QString::number(m_value.u);
            else
                return Fail(error, ConversionError::TypeMismatch);
        }
        out = std::move(v);
        return true;
    }

    if (type == VT_BOOL && m_type == VT_BSTR) {
        bool b = false;
        if (ParseBoolText(m_text, b)) {
            out = Variant(b);
            return true;
        }
    }
    if (type == VT_DATE && m_type == VT_BSTR) {
        double days = 0;
        if (ParseDate(m_text, days)) {
            out = FromDate(days);
            return true;
        }
    }

    Number n;
    if (const ConversionError e = ToNumber(*this, n); e != ConversionError::None)
        return Fail(error, e);

    if (const IntegerType* t = FindIntegerType(type)) {
        if (n.kind == Number::Real && !RoundToInteger(n.d, *t, n))
            return Fail(error, ConversionError::Overflow);
        if (!FitsInteger(n, *t))
            return Fail(error, ConversionError::Overflow);
        Variant v;
        v.m_type = type;
        if (t->isSigned)
            v.m_value.i = n.kind == Number::Signed ? n.i : std::int64_t(n.u);
        else
            v.m_value.u = n.kind == Number::Unsigned ? n.u : std::uint64_t(n.i);
        out = v;
        return true;
    }

    const double d = NumberAsDouble(n);
    switch (type) {
    case VT_BOOL: out = Variant(!IsZero(n)); return true;
    case VT_R8: out = FromR8(d); return true;
    case VT_R4:
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
            return Fail(error, ConversionError::Overflow);
        out = FromR4(float(d));
        return true;
    case VT_DECIMAL:
        if (!std::isfinite(d) || std::fabs(d) > kMaxDecimal)
            return Fail(error, ConversionError::Overflow);
        out = FromDecimal(d);
        return true;
    case VT_DATE:
        if (!(d >= kMinDate && d <= kMaxDate))
            return Fail(error, ConversionError::Overflow);
        out = FromDate(d);
        return true;
    case VT_CY: {
        std::int64_t units = 0;
        if (n.kind == Number::Real) {
            const double scaled = std::nearbyint(d * double(kCurrencyScale));
            if (!std::isfinite(scaled) || scaled < -9223372036854775808.0 || scaled >= 9223372036854775808.0)
                return Fail(error, ConversionError::Overflow);
            units = static_cast<std::int64_t>(scaled);
        } else {
            constexpr std::int64_t limit = INT64_MAX / kCurrencyScale;
            if (n.kind == Number::Unsigned ? n.u > std::uint64_t(limit) : (n.i > limit || n.i < -limit))
                return Fail(error, ConversionError::Overflow);
            units = (n.kind == Number::Unsigned ? std::int64_t(n.u) : n.i) * kCurrencyScale;
        }
        out = FromCurrencyUnits(units);
        return true;
    }
    default: return Fail(error, ConversionError::TypeMismatch);
    }
}

bool Variant::ChangeType(VarType type, ConversionError* error)
{
    Variant converted;
    if (!ConvertTo(type, converted, error))
        return false;
    *this = std::move(converted);
    return true;
}

QString Variant::ToString(const QString& fallback) const
{
    if (m_type == VT_BSTR)
        return m_text;
    Variant v;
    return ConvertTo(VT_BSTR, v) ? v.m_text : fallback;
}

double Variant::ToDouble(double fallback) const
{
    Variant v;
    return ConvertTo(VT_R8, v) ? v.m_value.d : fallback;
}

std::int64_t Variant::ToInt64(std::int64_t fallback) const
{
    Variant v;
    return ConvertTo(VT_I8, v) ? v.m_value.i : fallback;
}

bool Variant::operator==(const Variant& other) const
{
    if (m_type != other.m_type)
        return false;
    if (m_type == VT_BSTR)
        return m_text == other.m_text;
    if (IsArray())
        return m_value.array == other.m_value.array
            || (Array()->upper == other.Array()->upper && Array()->items == other.Array()->items);
    if (IsRealType(m_type))
        return m_value.d == other.m_value.d;
    if (m_type == VT_EMPTY || m_type == VT_NULL)
        return true;
    return m_value.u == other.m_value.u;
}

QString Variant::FormatReal(double value, int digits)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0.0)
        return QStringLiteral("0");
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    QString text = QString::fromLatin1(buffer, int(r.ptr - buffer));
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text;
}

bool Variant::ParseNumber(const QString& text, double& value)
{
    Number n;
    if (ParseNumberText(text, n) != ConversionError::None)
        return false;
    value = NumberAsDouble(n);
    return true;
}

} // namespace platform
