#include "platform/vbscript/Values.h"

#include "platform/vbscript/ScriptError.h"

#include <cfloat>
#include <cmath>

namespace platform::vbscript {

namespace {

// The number classes of arithmetic, from the narrowest.
enum class NumClass { Byte, Integer, Long, Single, Double, Currency, Date };

struct Numeric {
    NumClass cls = NumClass::Integer;
    std::int64_t i = 0; // Byte, Integer, Long
    double d = 0.0;     // the others

    bool IsIntegral() const { return cls <= NumClass::Long; }
    double AsDouble() const { return IsIntegral() ? double(i) : d; }
};

bool FitsLong(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

Numeric ToNumeric(const Variant& v)
{
    switch (v.Type()) {
    case VT_EMPTY: return {NumClass::Integer, 0, 0};
    case VT_BOOL:
    case VT_I2: return {NumClass::Integer, v.Int64(), 0};
    case VT_UI1: return {NumClass::Byte, v.Int64(), 0};
    case VT_I1:
    case VT_UI2:
    case VT_I4:
    case VT_INT: return {NumClass::Long, v.Int64(), 0};
    case VT_UI4:
    case VT_UINT:
    case VT_I8:
        return FitsLong(v.Int64()) ? Numeric{NumClass::Long, v.Int64(), 0}
                                   : Numeric{NumClass::Double, 0, double(v.Int64())};
    case VT_UI8:
        return v.UInt64() <= INT32_MAX ? Numeric{NumClass::Long, std::int64_t(v.UInt64()), 0}
                                       : Numeric{NumClass::Double, 0, double(v.UInt64())};
    case VT_R4: return {NumClass::Single, 0, v.Double()};
    case VT_R8:
    case VT_DECIMAL: return {NumClass::Double, 0, v.Double()};
    case VT_CY: return {NumClass::Currency, 0, v.Double()};
    case VT_DATE: return {NumClass::Date, 0, v.Double()};
    case VT_BSTR: {
        double d = 0;
        if (!Variant::ParseNumber(v.String(), d))
            Raise(kTypeMismatch);
        return {NumClass::Double, 0, d};
    }
    case VT_NULL: Raise(kInvalidUseOfNull);
    default: Raise(kTypeMismatch);
    }
}

Variant RealResult(NumClass cls, double r)
{
    if (!std::isfinite(r))
        Raise(kOverflow);
    switch (cls) {
    case NumClass::Single:
        if (std::fabs(r) <= FLT_MAX)
            return Variant::FromR4(float(r));
        return Variant(r);
    case NumClass::Currency: {
        Variant v(r);
        if (!v.ChangeType(VT_CY))
            Raise(kOverflow);
        return v;
    }
    case NumClass::Date: {
        Variant v(r);
        if (!v.ChangeType(VT_DATE))
            Raise(kOverflow);
        return v;
    }
    default: return Variant(r);
    }
}

Variant IntegerResult(NumClass cls, std::int64_t value)
{
    if (cls == NumClass::Byte && value >= 0 && value <= 255)
        return Variant::FromUI1(std::uint8_t(value));
    return WidenInteger(value, cls == NumClass::Long);
}

// The class of a sum, difference or product.
NumClass Combine(NumClass a, NumClass b)
{
    if (a == NumClass::Date || b == NumClass::Date)
        return NumClass::Date;
    if (a == NumClass::Double || b == NumClass::Double)
        return NumClass::Double;
    if (a == NumClass::Currency || b == NumClass::Currency)
        return NumClass::Currency;
    if (a == NumClass::Single || b == NumClass::Single)
        return (a == NumClass::Long || b == NumClass::Long) ? NumClass::Double : NumClass::Single;
    return std::max(a, b);
}

Variant Arithmetic(BinaryOp op, const Numeric& a, const Numeric& b)
{
    NumClass cls = Combine(a.cls, b.cls);
    if (cls == NumClass::Date && (op == BinaryOp::Multiply || (op == BinaryOp::Subtract && a.cls == b.cls)))
        cls = NumClass::Double; // a product of dates, or the days between two dates
    if (cls <= NumClass::Long) {
        const std::int64_t r = op == BinaryOp::Add ? a.i + b.i : op == BinaryOp::Subtract ? a.i - b.i : a.i * b.i;
        return IntegerResult(cls, r);
    }
    const double x = a.AsDouble(), y = b.AsDouble();
    return RealResult(cls, op == BinaryOp::Add ? x + y : op == BinaryOp::Subtract ? x - y : x * y);
}

// An operand of "\" and Mod: rounded to a Long.
std::int64_t IntegerOperand(const Numeric& n)
{
    if (n.IsIntegral())
        return n.i;
    const double r = std::nearbyint(n.d);
    if (!(r >= INT32_MIN && r <= INT32_MAX))
        Raise(kOverflow);
    return std::int64_t(r);
}

Variant IntegerDivision(BinaryOp op, const Numeric& a, const Numeric& b)
{
    const std::int64_t x = IntegerOperand(a), y = IntegerOperand(b);
    if (y == 0)
        Raise(kDivisionByZero);
    const std::int64_t r = op == BinaryOp::IntDivide ? x / y : x % y;
    NumClass cls = NumClass::Long;
    if (a.cls == NumClass::Byte && b.cls == NumClass::Byte)
        cls = NumClass::Byte;
    else if (a.cls <= NumClass::Integer && b.cls <= NumClass::Integer)
        cls = NumClass::Integer;
    if (!FitsLong(r))
        Raise(kOverflow);
    return IntegerResult(cls, r);
}

Variant Divide(const Numeric& a, const Numeric& b)
{
    const double x = a.AsDouble(), y = b.AsDouble();
    if (y == 0.0)
        Raise(x == 0.0 ? kOverflow : kDivisionByZero);
    return RealResult(NumClass::Double, x / y);
}

Variant Power(const Numeric& a, const Numeric& b)
{
    const double x = a.AsDouble(), y = b.AsDouble();
    if ((x < 0.0 && y != std::trunc(y)) || (x == 0.0 && y < 0.0))
        Raise(kInvalidProcedureCall);
    return RealResult(NumClass::Double, std::pow(x, y));
}

Variant Add(const Variant& a, const Variant& b)
{
    // Two texts join; a text and Empty give the text; a text and a number add as numbers.
    if (a.IsString() && b.IsString())
        return Variant(JoinTexts(a.String(), b.String()));
    if (a.IsString() && b.IsEmpty())
        return a;
    if (b.IsString() && a.IsEmpty())
        return b;
    return Arithmetic(BinaryOp::Add, ToNumeric(a), ToNumeric(b));
}

// Comparison result: negative, 0, positive.
int Compare(const Variant& a, const Variant& b)
{
    if (a.IsString() || b.IsString()) {
        if (a.IsString() && b.IsString())
            return a.String().compare(b.String());
        if (a.IsEmpty())
            return QString().compare(b.String());
        if (b.IsEmpty())
            return a.String().compare(QString());
        return a.IsString() ? 1 : -1; // a number is less than any text
    }
    const Numeric x = ToNumeric(a), y = ToNumeric(b);
    if (x.IsIntegral() && y.IsIntegral())
        return x.i < y.i ? -1 : x.i > y.i ? 1 : 0;
    const double dx = x.AsDouble(), dy = y.AsDouble();
    return dx < dy ? -1 : dx > dy ? 1 : 0;
}

Variant Comparison(BinaryOp op, const Variant& a, const Variant& b)
{
    const int c = Compare(a, b);
    switch (op) {
    case BinaryOp::Equal: return Variant(c == 0);
    case BinaryOp::NotEqual: return Variant(c != 0);
    case BinaryOp::Less: return Variant(c < 0);
    case BinaryOp::Greater: return Variant(c > 0);
    case BinaryOp::LessEqual: return Variant(c <= 0);
    default: return Variant(c >= 0);
    }
}

// An operand of the logical operators, which work bit by bit on 32-bit integers.
struct Logical {
    bool isNull = false;
    bool isBool = false;
    bool isShort = false; // Integer or narrower (Booleans too)
    std::int32_t value = 0;
};

Logical ToLogical(const Variant& v)
{
    switch (v.Type()) {
    case VT_NULL: return {true, false, false, 0};
    case VT_EMPTY: return {false, false, true, 0};
    case VT_BOOL: return {false, true, true, std::int32_t(v.Int64())};
    case VT_UI1:
    case VT_I2: return {false, false, true, std::int32_t(v.Int64())};
    case VT_BSTR: {
        const QString t = v.String().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return {false, true, true, -1};
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return {false, true, true, 0};
        return {false, false, false, ToLong(v)};
    }
    default: return {false, false, false, ToLong(v)};
    }
}

Variant LogicalValue(std::int32_t value, bool isBool, bool isShort)
{
    if (isBool)
        return Variant(value != 0);
    if (isShort)
        return Variant::FromI2(std::int16_t(value));
    return Variant::FromI4(value);
}

Variant Logic(BinaryOp op, const Variant& left, const Variant& right)
{
    const Logical a = ToLogical(left), b = ToLogical(right);
    const bool isBool = (a.isNull || a.isBool) && (b.isNull || b.isBool) && !(a.isNull && b.isNull);
    const bool isShort = (a.isNull || a.isShort) && (b.isNull || b.isShort);
    auto value = [&](std::int32_t v) { return LogicalValue(v, isBool, isShort); };
    if (a.isNull || b.isNull) {
        if (a.isNull && b.isNull)
            return Variant::Null();
        const Logical& known = a.isNull ? b : a;
        switch (op) {
        case BinaryOp::And: return known.value == 0 ? value(0) : Variant::Null();
        case BinaryOp::Or: return known.value == -1 ? value(-1) : Variant::Null();
        case BinaryOp::Imp:
            if (a.isNull)
                return b.value == -1 ? value(-1) : Variant::Null();
            return a.value == 0 ? value(-1) : Variant::Null();
        default: return Variant::Null();
        }
    }
    switch (op) {
    case BinaryOp::And: return value(a.value & b.value);
    case BinaryOp::Or: return value(a.value | b.value);
    case BinaryOp::Xor: return value(a.value ^ b.value);
    case BinaryOp::Eqv: return value(~(a.value ^ b.value));
    default: return value(~a.value | b.value); // Imp
    }
}

Variant Negate(const Variant& v)
{
    const Numeric n = ToNumeric(v);
    if (n.IsIntegral())
        return WidenInteger(-n.i, n.cls == NumClass::Long);
    return RealResult(n.cls, -n.d);
}

} // namespace

void Raise(int number, const QString& name)
{
    throw RuntimeError(number, name);
}

Variant ConvertOrRaise(const Variant& value, VarType type)
{
    if (value.IsNull())
        Raise(kInvalidUseOfNull);
    Variant converted;
    ConversionError error = ConversionError::None;
    if (!value.ConvertTo(type, converted, &error))
        Raise(error == ConversionError::Overflow ? kOverflow : kTypeMismatch);
    return converted;
}

double ToDateValue(const Variant& value)
{
    return ConvertOrRaise(value, VT_DATE).Double();
}

std::int32_t NonNegative(const Variant& value)
{
    const std::int32_t n = ToLong(value);
    if (n < 0)
        Raise(kInvalidProcedureCall);
    return n;
}

QString JoinTexts(const QString& first, const QString& second)
{
    if (first.size() + second.size() > kMaxTextLength)
        Raise(kOutOfStringSpace);
    return first + second;
}

double ToDouble(const Variant& value)
{
    if (value.IsNull())
        Raise(kInvalidUseOfNull);
    return ToNumeric(value).AsDouble();
}

std::int32_t ToLong(const Variant& value) { return std::int32_t(ConvertOrRaise(value, VT_I4).Int64()); }

std::int16_t ToInteger(const Variant& value) { return std::int16_t(ConvertOrRaise(value, VT_I2).Int64()); }

bool ToBoolean(const Variant& value)
{
    if (value.IsNull())
        Raise(kInvalidUseOfNull);
    Variant converted;
    if (!value.ConvertTo(VT_BOOL, converted))
        Raise(kTypeMismatch);
    return converted.Bool();
}

QString ToText(const Variant& value)
{
    if (value.IsNull())
        Raise(kInvalidUseOfNull);
    Variant converted;
    if (!value.ConvertTo(VT_BSTR, converted))
        Raise(kTypeMismatch);
    return converted.String();
}

bool IsNumericValue(const Variant& value)
{
    if (value.IsEmpty() || value.IsNumeric())
        return true;
    double d = 0;
    return value.IsString() && Variant::ParseNumber(value.String(), d);
}

Variant WidenInteger(std::int64_t value, bool atLeastLong)
{
    if (!atLeastLong && value >= INT16_MIN && value <= INT16_MAX)
        return Variant::FromI2(std::int16_t(value));
    if (FitsLong(value))
        return Variant::FromI4(std::int32_t(value));
    return Variant(double(value));
}

Variant ApplyUnary(UnaryOp op, const Variant& operand)
{
    if (operand.IsNull())
        return operand;
    switch (op) {
    case UnaryOp::Plus: return operand;
    case UnaryOp::Negate: return Negate(operand);
    case UnaryOp::Not: {
        const Logical a = ToLogical(operand);
        return LogicalValue(~a.value, a.isBool, a.isShort);
    }
    }
    return operand;
}

Variant ApplyBinary(BinaryOp op, const Variant& left, const Variant& right)
{
    switch (op) {
    case BinaryOp::Imp:
    case BinaryOp::Eqv:
    case BinaryOp::Xor:
    case BinaryOp::Or:
    case BinaryOp::And: return Logic(op, left, right);
    case BinaryOp::Concat:
        if (left.IsNull() && right.IsNull())
            return Variant::Null();
        return Variant(JoinTexts(left.IsNull() ? QString() : ToText(left), right.IsNull() ? QString() : ToText(right)));
    default: break;
    }
    if (left.IsNull() || right.IsNull())
        return Variant::Null();
    switch (op) {
    case BinaryOp::Equal:
    case BinaryOp::NotEqual:
    case BinaryOp::Less:
    case BinaryOp::Greater:
    case BinaryOp::LessEqual:
    case BinaryOp::GreaterEqual: return Comparison(op, left, right);
    case BinaryOp::Add: return Add(left, right);
    case BinaryOp::Subtract:
    case BinaryOp::Multiply: return Arithmetic(op, ToNumeric(left), ToNumeric(right));
    case BinaryOp::Divide: return Divide(ToNumeric(left), ToNumeric(right));
    case BinaryOp::IntDivide:
    case BinaryOp::Mod: return IntegerDivision(op, ToNumeric(left), ToNumeric(right));
    case BinaryOp::Power: return Power(ToNumeric(left), ToNumeric(right));
    default: return Variant();
    }
}

} // namespace platform::vbscript
