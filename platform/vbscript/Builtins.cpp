#include "platform/vbscript/Builtins.h"

#include "platform/vbscript/ScriptError.h"
#include "platform/vbscript/Values.h"

#include <cmath>
#include <iterator>

namespace platform::vbscript {

namespace {

using Args = std::vector<Variant>;

// A value of an integer type that the language holds as an Integer or Long (the wider integer
// types only while their value fits 32 bits).
bool IsIntegerLike(const Variant& v)
{
    switch (v.Type()) {
    case VT_EMPTY: case VT_BOOL: case VT_UI1: case VT_I2: case VT_I1: case VT_UI2: case VT_I4:
    case VT_INT: return true;
    case VT_UI4: case VT_UINT: case VT_I8: return v.Int64() >= INT32_MIN && v.Int64() <= INT32_MAX;
    case VT_UI8: return v.UInt64() <= std::uint64_t(INT32_MAX);
    default: return false;
    }
}

// The value of an integer-like argument in the narrowest type of the language that holds it
// (Empty and Booleans are Integers).
Variant AsLanguageInteger(const Variant& v, std::int64_t value)
{
    if (v.Type() == VT_UI1 && value >= 0 && value <= 255)
        return Variant::FromUI1(std::uint8_t(value));
    const bool narrow = v.Type() == VT_EMPTY || v.Type() == VT_BOOL || v.Type() == VT_UI1 || v.Type() == VT_I2;
    return WidenInteger(value, !narrow);
}

// Applies `f` to a real argument keeping its type (Single, Currency, Date); texts become Doubles.
template <typename F>
Variant MapReal(const Variant& v, F f)
{
    const double r = f(ToDouble(v));
    switch (v.Type()) {
    case VT_R4: return Variant::FromR4(float(r));
    case VT_CY: {
        Variant c(r);
        if (!c.ChangeType(VT_CY))
            Raise(kOverflow);
        return c;
    }
    case VT_DATE: return Variant::FromDate(r);
    default: return Variant(r);
    }
}

// Half to even at `digits` decimals, treating values within rounding noise of a half as halves.
double RoundHalfEven(double value, int digits)
{
    if (digits > 22 || !std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, digits);
    const double scaled = value * scale;
    if (!std::isfinite(scaled))
        return value;
    const double below = std::floor(scaled);
    const double fraction = scaled - below;
    double rounded;
    if (std::fabs(fraction - 0.5) <= 1e-9 * std::max(1.0, std::fabs(scaled)))
        rounded = std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
    else
        rounded = std::round(scaled);
    return rounded / scale;
}

std::int32_t NonNegative(const Variant& v)
{
    const std::int32_t n = ToLong(v);
    if (n < 0)
        Raise(kInvalidProcedureCall);
    return n;
}

Qt::CaseSensitivity CompareMode(const Variant& v)
{
    const std::int32_t mode = ToLong(v);
    if (mode != 0 && mode != 1)
        Raise(kInvalidProcedureCall);
    return mode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

Variant CBool(const Args& a) { return Variant(ToBoolean(a[0])); }
Variant CDbl(const Args& a) { return Variant(ToDouble(a[0])); }
Variant CInt(const Args& a) { return Variant::FromI2(ToInteger(a[0])); }
Variant CLng(const Args& a) { return Variant::FromI4(ToLong(a[0])); }
Variant CStr(const Args& a) { return Variant(ToText(a[0])); }

Variant Abs(const Args& a)
{
    const Variant& v = a[0];
    if (v.IsNull())
        return v;
    if (IsIntegerLike(v)) {
        const std::int64_t n = v.Int64();
        return AsLanguageInteger(v, n < 0 ? -n : n);
    }
    return MapReal(v, [](double d) { return std::fabs(d); });
}

template <double (*Rounding)(double)>
Variant IntegerPart(const Args& a)
{
    const Variant& v = a[0];
    if (v.IsNull())
        return v;
    if (IsIntegerLike(v))
        return AsLanguageInteger(v, v.Int64());
    return MapReal(v, Rounding);
}

double Floor(double d) { return std::floor(d); }
double Trunc(double d) { return std::trunc(d); }

Variant Round(const Args& a)
{
    const Variant& v = a[0];
    const int digits = a.size() > 1 ? NonNegative(a[1]) : 0;
    if (v.IsNull())
        return v;
    if (IsIntegerLike(v))
        return AsLanguageInteger(v, v.Int64());
    return MapReal(v, [digits](double d) { return RoundHalfEven(d, digits); });
}

Variant Sqr(const Args& a)
{
    const double d = ToDouble(a[0]);
    if (d < 0)
        Raise(kInvalidProcedureCall);
    return Variant(std::sqrt(d));
}

Variant Len(const Args& a)
{
    if (a[0].IsNull())
        return a[0];
    return Variant::FromI4(std::int32_t(ToText(a[0]).size()));
}

Variant Left(const Args& a)
{
    const std::int32_t n = NonNegative(a[1]);
    return a[0].IsNull() ? a[0] : Variant(ToText(a[0]).left(n));
}

Variant Right(const Args& a)
{
    const std::int32_t n = NonNegative(a[1]);
    return a[0].IsNull() ? a[0] : Variant(ToText(a[0]).right(n));
}

Variant Mid(const Args& a)
{
    const std::int32_t start = ToLong(a[1]);
    if (start < 1)
        Raise(kInvalidProcedureCall);
    const std::int32_t length = a.size() > 2 ? NonNegative(a[2]) : -1;
    if (a[0].IsNull())
        return a[0];
    const QString text = ToText(a[0]);
    if (start > text.size())
        return Variant(QString());
    return Variant(text.mid(start - 1, length));
}

// The language trims blanks (U+0020) only.
template <bool Leading, bool Trailing>
Variant TrimBlanks(const Args& a)
{
    if (a[0].IsNull())
        return a[0];
    const QString text = ToText(a[0]);
    qsizetype first = 0, last = text.size();
    while (Leading && first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (Trailing && last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return Variant(text.mid(first, last - first));
}

Variant UCase(const Args& a) { return a[0].IsNull() ? a[0] : Variant(ToText(a[0]).toUpper()); }
Variant LCase(const Args& a) { return a[0].IsNull() ? a[0] : Variant(ToText(a[0]).toLower()); }

// InStr([start,] text, sought[, compare])
Variant InStr(const Args& a)
{
    const bool withStart = a.size() >= 3;
    const std::int32_t start = withStart ? ToLong(a[0]) : 1;
    if (start < 1)
        Raise(kInvalidProcedureCall);
    const Variant& text = a[withStart ? 1 : 0];
    const Variant& sought = a[withStart ? 2 : 1];
    const Qt::CaseSensitivity cs = a.size() == 4 ? CompareMode(a[3]) : Qt::CaseSensitive;
    if (text.IsNull() || sought.IsNull())
        return Variant::Null();
    const QString haystack = ToText(text), needle = ToText(sought);
    if (haystack.isEmpty() || start > haystack.size())
        return Variant::FromI4(0);
    if (needle.isEmpty())
        return Variant::FromI4(start);
    return Variant::FromI4(std::int32_t(haystack.indexOf(needle, start - 1, cs) + 1));
}

// Replace(text, find, with[, start[, count[, compare]]]): the text from `start` on, with up to
// `count` (-1: all) occurrences replaced.
Variant Replace(const Args& a)
{
    const QString text = ToText(a[0]);
    const QString find = ToText(a[1]);
    const QString with = ToText(a[2]);
    const std::int32_t start = a.size() > 3 ? ToLong(a[3]) : 1;
    const std::int32_t count = a.size() > 4 ? ToLong(a[4]) : -1;
    const Qt::CaseSensitivity cs = a.size() > 5 ? CompareMode(a[5]) : Qt::CaseSensitive;
    if (start < 1 || count < -1)
        Raise(kInvalidProcedureCall);
    const QString rest = text.mid(start - 1);
    if (find.isEmpty() || count == 0)
        return Variant(rest);
    QString result;
    qsizetype from = 0;
    for (std::int32_t done = 0; count == -1 || done < count; ++done) {
        const qsizetype at = rest.indexOf(find, from, cs);
        if (at < 0)
            break;
        if (result.size() + (at - from) + with.size() > kMaxTextLength)
            Raise(kOutOfStringSpace);
        result += QStringView(rest).mid(from, at - from);
        result += with;
        from = at + find.size();
    }
    result += QStringView(rest).mid(from);
    return Variant(result);
}

Variant IsNumeric(const Args& a) { return Variant(IsNumericValue(a[0])); }
Variant IsEmpty(const Args& a) { return Variant(a[0].IsEmpty()); }
Variant IsNull(const Args& a) { return Variant(a[0].IsNull()); }

const Builtin kBuiltins[] = {
    {"cbool", 1, 1, CBool},
    {"cdbl", 1, 1, CDbl},
    {"cint", 1, 1, CInt},
    {"clng", 1, 1, CLng},
    {"cstr", 1, 1, CStr},
    {"abs", 1, 1, Abs},
    {"int", 1, 1, IntegerPart<Floor>},
    {"fix", 1, 1, IntegerPart<Trunc>},
    {"round", 1, 2, Round},
    {"sqr", 1, 1, Sqr},
    {"len", 1, 1, Len},
    {"left", 2, 2, Left},
    {"right", 2, 2, Right},
    {"mid", 2, 3, Mid},
    {"trim", 1, 1, TrimBlanks<true, true>},
    {"ltrim", 1, 1, TrimBlanks<true, false>},
    {"rtrim", 1, 1, TrimBlanks<false, true>},
    {"ucase", 1, 1, UCase},
    {"lcase", 1, 1, LCase},
    {"instr", 2, 4, InStr},
    {"replace", 3, 6, Replace},
    {"isnumeric", 1, 1, IsNumeric},
    {"isempty", 1, 1, IsEmpty},
    {"isnull", 1, 1, IsNull},
};

} // namespace

int FindBuiltin(const QString& lowerCaseName)
{
    for (int i = 0; i < int(std::size(kBuiltins)); ++i)
        if (lowerCaseName == QLatin1String(kBuiltins[i].name))
            return i;
    return -1;
}

const Builtin& BuiltinAt(int index) { return kBuiltins[index]; }

} // namespace platform::vbscript
