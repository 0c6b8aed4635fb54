// Conversion and arithmetic functions.
#include "platform/vbscript/BuiltinLibrary.h"
#include "platform/vbscript/ScriptError.h"
#include "platform/vbscript/Values.h"

#include <QTime>

#include <cmath>
#include <cstring>

namespace platform::vbscript::library {

namespace {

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
    case VT_CY: return ConvertOrRaise(Variant(r), VT_CY);
    case VT_DATE: return Variant::FromDate(r);
    default: return Variant(r);
    }
}

// Half to even at `digits` decimals, treating values within rounding noise of a half as halves
// (2.675 is held as 2.67499999...). The noise is relative to the scaled value's own size.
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
    if (std::fabs(fraction - 0.5) <= 1e-13 * std::max(1.0, std::fabs(scaled)))
        rounded = std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
    else
        rounded = std::round(scaled);
    return rounded / scale;
}

// A real function of one argument with a Double result; `valid` says which arguments it takes.
template <double (*F)(double)>
Variant RealFunction(const Args& a, bool (*valid)(double) = nullptr)
{
    const double x = ToDouble(a[0]);
    if (valid && !valid(x))
        Raise(kInvalidProcedureCall);
    const double r = F(x);
    if (!std::isfinite(r))
        Raise(kOverflow);
    return Variant(r);
}

double Floor(double d) { return std::floor(d); }
double Trunc(double d) { return std::trunc(d); }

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

// The bits Hex and Oct show: 16 of them for an Integer (or narrower), else 32 of a Long.
std::uint32_t RadixBits(const Variant& v)
{
    switch (v.Type()) {
    case VT_EMPTY: case VT_BOOL: case VT_I2: return std::uint16_t(v.Int64());
    case VT_UI1: return std::uint32_t(v.Int64());
    default: return std::uint32_t(ToLong(v));
    }
}

Variant InRadix(const Args& a, int radix)
{
    if (a[0].IsNull())
        return a[0];
    return Variant(QString::number(RadixBits(a[0]), radix).toUpper());
}

// The state of Rnd: the 24-bit linear congruential generator of the language.
struct RandomState {
    std::uint32_t seed = 0x50000;
    float last = 0.0f;
};

RandomState& Random()
{
    thread_local RandomState state;
    return state;
}

float NextRandom()
{
    RandomState& r = Random();
    r.seed = (r.seed * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    r.last = float(r.seed) / 16777216.0f;
    return r.last;
}

} // namespace

Variant CBool(const Args& a) { return Variant(ToBoolean(a[0])); }
Variant CByte(const Args& a) { return ConvertOrRaise(a[0], VT_UI1); }
Variant CCur(const Args& a) { return ConvertOrRaise(a[0], VT_CY); }
Variant CDate(const Args& a) { return Variant::FromDate(ToDateValue(a[0])); }
Variant CDbl(const Args& a) { return Variant(ToDouble(a[0])); }
Variant CInt(const Args& a) { return Variant::FromI2(ToInteger(a[0])); }
Variant CLng(const Args& a) { return Variant::FromI4(ToLong(a[0])); }
Variant CSng(const Args& a) { return ConvertOrRaise(a[0], VT_R4); }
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

Variant Atn(const Args& a) { return RealFunction<std::atan>(a); }
Variant Cos(const Args& a) { return RealFunction<std::cos>(a); }
Variant Sin(const Args& a) { return RealFunction<std::sin>(a); }
Variant Tan(const Args& a) { return RealFunction<std::tan>(a); }
Variant Exp(const Args& a) { return RealFunction<std::exp>(a); }
Variant Log(const Args& a) { return RealFunction<std::log>(a, [](double x) { return x > 0.0; }); }
Variant Sqr(const Args& a) { return RealFunction<std::sqrt>(a, [](double x) { return x >= 0.0; }); }
Variant Int(const Args& a) { return IntegerPart<Floor>(a); }
Variant Fix(const Args& a) { return IntegerPart<Trunc>(a); }
Variant Hex(const Args& a) { return InRadix(a, 16); }
Variant Oct(const Args& a) { return InRadix(a, 8); }

Variant Sgn(const Args& a)
{
    const double d = ToDouble(a[0]);
    return Variant::FromI2(std::int16_t(d > 0 ? 1 : d < 0 ? -1 : 0));
}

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

// Rnd: a number below 0 restarts the sequence at a seed made of its bits, 0 repeats the last
// number, anything else (or nothing) gives the next.
Variant Rnd(const Args& a)
{
    if (a.empty())
        return Variant::FromR4(NextRandom());
    const float n = ConvertOrRaise(a[0], VT_R4).Double();
    RandomState& r = Random();
    if (n == 0.0f)
        return Variant::FromR4(r.last);
    if (n < 0.0f) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &n, sizeof bits);
        r.seed = (bits + (bits >> 24)) & 0xFFFFFFu;
    }
    return Variant::FromR4(NextRandom());
}

// Randomize: a new seed from the number given, else from the time of day.
Variant Randomize(const Args& a)
{
    const double n = a.empty() ? QTime::currentTime().msecsSinceStartOfDay() / 1000.0 : ToDouble(a[0]);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &n, sizeof bits);
    std::uint32_t high = std::uint32_t(bits >> 32);
    high = ((high & 0xFFFFu) ^ (high >> 16)) << 8;
    RandomState& r = Random();
    r.seed = (r.seed & 0xFFu) | (high & 0xFFFF00u);
    return Variant();
}

Variant RGB(const Args& a)
{
    auto channel = [](const Variant& v) {
        const std::int32_t c = NonNegative(v);
        return c > 255 ? 255 : c;
    };
    return Variant::FromI4(channel(a[0]) | channel(a[1]) << 8 | channel(a[2]) << 16);
}

} // namespace platform::vbscript::library
