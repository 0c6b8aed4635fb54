// Text, array, number-formatting and inspection functions.
#include "platform/vbscript/BuiltinLibrary.h"
#include "platform/vbscript/ScriptError.h"
#include "platform/vbscript/Values.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace platform::vbscript::library {

namespace {

Qt::CaseSensitivity CompareMode(const Variant& v)
{
    const std::int32_t mode = ToLong(v);
    if (mode != 0 && mode != 1)
        Raise(kInvalidProcedureCall);
    return mode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// The optional compare argument at `index`; binary comparison when it is left out.
Qt::CaseSensitivity CompareArgument(const Args& a, std::size_t index)
{
    return a.size() > index ? CompareMode(a[index]) : Qt::CaseSensitive;
}

// The language trims blanks (U+0020) only.
Variant TrimBlanks(const Variant& v, bool leading, bool trailing)
{
    if (v.IsNull())
        return v;
    const QString text = ToText(v);
    qsizetype first = 0, last = text.size();
    while (leading && first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (trailing && last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return Variant(text.mid(first, last - first));
}

const VariantArray& OneDimensional(const Variant& v)
{
    if (v.IsNull())
        Raise(kInvalidUseOfNull);
    const VariantArray* array = v.Array();
    if (!array)
        Raise(kTypeMismatch);
    if (array->Dimensions() != 1)
        Raise(kSubscriptOutOfRange);
    return *array;
}

Variant TextArray(const QStringList& texts)
{
    if (std::size_t(texts.size()) > kMaxArrayElements)
        Raise(kOutOfMemory);
    std::vector<Variant> values;
    values.reserve(std::size_t(texts.size()));
    for (const QString& text : texts)
        values.emplace_back(text);
    return Variant::FromArray(VariantArray::FromValues(std::move(values)));
}

QString Repeated(QChar c, std::int32_t count)
{
    if (count > kMaxTextLength)
        Raise(kOutOfStringSpace);
    return QString(count, c);
}

// A tristate argument of the formatting functions: -1 True, 0 False, -2 the default.
bool Tristate(const Args& a, std::size_t index, bool byDefault)
{
    if (a.size() <= index)
        return byDefault;
    const std::int32_t value = ToLong(a[index]);
    if (value == -2)
        return byDefault;
    if (value != -1 && value != 0)
        Raise(kInvalidProcedureCall);
    return value == -1;
}

// The digits of |value| rounded half away from zero at `decimals` places, written without
// exponent. The shortest text that reads back as the value is rounded, so 0.125 gives 0.13.
QString FixedDigits(double value, int decimals)
{
    char buffer[400];
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    std::string digits(buffer, shortest.ptr);
    const auto point = digits.find('.');
    std::string whole = point == std::string::npos ? digits : digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
    const bool roundUp = int(fraction.size()) > decimals && fraction[std::size_t(decimals)] >= '5';
    fraction.resize(std::size_t(decimals), '0');
    std::string all = whole + fraction;
    if (roundUp) {
        int i = int(all.size()) - 1;
        while (i >= 0 && all[std::size_t(i)] == '9')
            all[std::size_t(i--)] = '0';
        if (i < 0)
            all.insert(all.begin(), '1');
        else
            ++all[std::size_t(i)];
    }
    whole = all.substr(0, all.size() - std::size_t(decimals));
    fraction = all.substr(all.size() - std::size_t(decimals));
    QString text = QString::fromStdString(whole);
    if (decimals > 0)
        text += QLatin1Char('.') + QString::fromStdString(fraction);
    return text;
}

QString Grouped(const QString& whole)
{
    QString out;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += whole.at(i);
    }
    return out;
}

// FormatNumber and its relatives: (value, decimals, leading digit, parentheses, grouping), with
// the fixed conventions of this engine: "." before the decimals, "," between groups of three.
Variant FormatWith(const Args& a, double scale, const QString& prefix, const QString& suffix)
{
    const double value = ToDouble(a[0]) * scale;
    const std::int32_t decimals = a.size() > 1 ? ToLong(a[1]) : -1;
    if (decimals < -1 || decimals > 255)
        Raise(kInvalidProcedureCall);
    const bool leadingDigit = Tristate(a, 2, true);
    const bool parentheses = Tristate(a, 3, false);
    const bool grouping = Tristate(a, 4, true);
    if (!std::isfinite(value))
        Raise(kOverflow);

    QString digits = FixedDigits(value, decimals < 0 ? 2 : decimals);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point);
    if (whole == QLatin1String("0") && !fraction.isEmpty() && !leadingDigit)
        whole.clear();
    if (grouping)
        whole = Grouped(whole);
    const bool zero = std::none_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    const QString body = prefix + whole + fraction + suffix;
    if (value >= 0 || zero)
        return Variant(body);
    return Variant(parentheses ? QLatin1Char('(') + body + QLatin1Char(')') : QLatin1Char('-') + body);
}

struct TypeEntry {
    platform::VarType type;
    const char* name;
};

// Every type a value can have here, with the language's name of it.
constexpr TypeEntry kTypeNames[] = {
    {VT_EMPTY, "Empty"},   {VT_NULL, "Null"},       {VT_I2, "Integer"},    {VT_I4, "Long"},
    {VT_R4, "Single"},     {VT_R8, "Double"},       {VT_CY, "Currency"},   {VT_DATE, "Date"},
    {VT_BSTR, "String"},   {VT_BOOL, "Boolean"},    {VT_DECIMAL, "Decimal"}, {VT_UI1, "Byte"},
    {VT_I1, "Integer"},    {VT_UI2, "Long"},        {VT_UI4, "Long"},      {VT_I8, "Long"},
    {VT_UI8, "Long"},      {VT_INT, "Long"},        {VT_UINT, "Long"},
};

} // namespace

Variant Asc(const Args& a)
{
    const QString text = ToText(a[0]);
    if (text.isEmpty())
        Raise(kInvalidProcedureCall);
    return Variant::FromI2(std::int16_t(text.at(0).unicode()));
}

Variant Chr(const Args& a)
{
    const std::int32_t code = ToLong(a[0]);
    if (code < 0 || code > 255)
        Raise(kInvalidProcedureCall);
    return Variant(QString(QChar(char16_t(code))));
}

Variant ChrW(const Args& a)
{
    const std::int32_t code = ToLong(a[0]);
    if (code < -32768 || code > 65535)
        Raise(kInvalidProcedureCall);
    return Variant(QString(QChar(char16_t(code < 0 ? code + 65536 : code))));
}

// InStr([start,] text, sought[, compare])
Variant InStr(const Args& a)
{
    const bool withStart = a.size() >= 3;
    const std::int32_t start = withStart ? ToLong(a[0]) : 1;
    if (start < 1)
        Raise(kInvalidProcedureCall);
    const Variant& text = a[withStart ? 1 : 0];
    const Variant& sought = a[withStart ? 2 : 1];
    const Qt::CaseSensitivity cs = CompareArgument(a, 3);
    if (text.IsNull() || sought.IsNull())
        return Variant::Null();
    const QString haystack = ToText(text), needle = ToText(sought);
    if (haystack.isEmpty() || start > haystack.size())
        return Variant::FromI4(0);
    if (needle.isEmpty())
        return Variant::FromI4(start);
    return Variant::FromI4(std::int32_t(haystack.indexOf(needle, start - 1, cs) + 1));
}

// InStrRev(text, sought[, start[, compare]]): the last match that ends by `start` (-1: the end).
Variant InStrRev(const Args& a)
{
    const std::int32_t start = a.size() > 2 ? ToLong(a[2]) : -1;
    if (start == 0 || start < -1)
        Raise(kInvalidProcedureCall);
    const Qt::CaseSensitivity cs = CompareArgument(a, 3);
    if (a[0].IsNull() || a[1].IsNull())
        return Variant::Null();
    const QString haystack = ToText(a[0]), needle = ToText(a[1]);
    const qsizetype end = start == -1 ? haystack.size() : start;
    if (end > haystack.size())
        return Variant::FromI4(0);
    if (needle.isEmpty())
        return Variant::FromI4(std::int32_t(end));
    const qsizetype from = end - needle.size();
    if (from < 0)
        return Variant::FromI4(0);
    return Variant::FromI4(std::int32_t(haystack.lastIndexOf(needle, from, cs) + 1));
}

Variant Join(const Args& a)
{
    const VariantArray& array = OneDimensional(a[0]);
    const QString separator = a.size() > 1 ? ToText(a[1]) : QStringLiteral(" ");
    QString joined;
    for (std::size_t i = 0; i < array.items.size(); ++i) {
        const Variant& item = array.items[i];
        joined = JoinTexts(joined, (i ? separator : QString()) + (item.IsNull() ? QString() : ToText(item)));
    }
    return Variant(joined);
}

Variant LCase(const Args& a) { return a[0].IsNull() ? a[0] : Variant(ToText(a[0]).toLower()); }
Variant UCase(const Args& a) { return a[0].IsNull() ? a[0] : Variant(ToText(a[0]).toUpper()); }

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

Variant Len(const Args& a)
{
    if (a[0].IsNull())
        return a[0];
    return Variant::FromI4(std::int32_t(ToText(a[0]).size()));
}

Variant Trim(const Args& a) { return TrimBlanks(a[0], true, true); }
Variant LTrim(const Args& a) { return TrimBlanks(a[0], true, false); }
Variant RTrim(const Args& a) { return TrimBlanks(a[0], false, true); }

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

// Replace(text, find, with[, start[, count[, compare]]]): the text from `start` on, with up to
// `count` (-1: all) occurrences replaced.
Variant Replace(const Args& a)
{
    const QString text = ToText(a[0]);
    const QString find = ToText(a[1]);
    const QString with = ToText(a[2]);
    const std::int32_t start = a.size() > 3 ? ToLong(a[3]) : 1;
    const std::int32_t count = a.size() > 4 ? ToLong(a[4]) : -1;
    const Qt::CaseSensitivity cs = CompareArgument(a, 5);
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

Variant Space(const Args& a) { return Variant(Repeated(QLatin1Char(' '), NonNegative(a[0]))); }

// Split(text[, separator[, limit[, compare]]]): a zero-based array of the pieces.
Variant Split(const Args& a)
{
    const QString separator = a.size() > 1 ? ToText(a[1]) : QStringLiteral(" ");
    const std::int32_t limit = a.size() > 2 ? ToLong(a[2]) : -1;
    const Qt::CaseSensitivity cs = CompareArgument(a, 3);
    if (limit < -1)
        Raise(kInvalidProcedureCall);
    const QString text = ToText(a[0]);
    QStringList pieces;
    if (text.isEmpty() || limit == 0)
        return TextArray(pieces);
    if (separator.isEmpty())
        return TextArray({text});
    qsizetype from = 0;
    while (limit == -1 || pieces.size() + 1 < limit) {
        const qsizetype at = text.indexOf(separator, from, cs);
        if (at < 0)
            break;
        if (std::size_t(pieces.size()) >= kMaxArrayElements)
            Raise(kOutOfMemory);
        pieces << text.mid(from, at - from);
        from = at + separator.size();
    }
    pieces << text.mid(from);
    return TextArray(pieces);
}

Variant StrComp(const Args& a)
{
    const Qt::CaseSensitivity cs = CompareArgument(a, 2);
    if (a[0].IsNull() || a[1].IsNull())
        return Variant::Null();
    const int c = ToText(a[0]).compare(ToText(a[1]), cs);
    return Variant::FromI2(std::int16_t(c < 0 ? -1 : c > 0 ? 1 : 0));
}

// String(count, character): a character given as a number is its code, modulo 256.
Variant String(const Args& a)
{
    const std::int32_t count = NonNegative(a[0]);
    const Variant& character = a[1];
    if (character.IsNull())
        return character;
    QChar c;
    if (character.IsString()) {
        if (character.String().isEmpty())
            Raise(kInvalidProcedureCall);
        c = character.String().at(0);
    } else {
        const std::int32_t code = ToLong(character);
        c = QChar(char16_t(((code % 256) + 256) % 256));
    }
    return Variant(Repeated(c, count));
}

Variant StrReverse(const Args& a)
{
    QString text = ToText(a[0]);
    std::reverse(text.begin(), text.end());
    return Variant(text);
}

// Filter(texts, sought[, include[, compare]]): the texts that hold `sought`, or with include
// False those that do not.
Variant Filter(const Args& a)
{
    const VariantArray& array = OneDimensional(a[0]);
    const QString sought = ToText(a[1]);
    const bool include = a.size() > 2 ? ToBoolean(a[2]) : true;
    const Qt::CaseSensitivity cs = CompareArgument(a, 3);
    QStringList kept;
    for (const Variant& item : array.items) {
        const QString text = item.IsNull() ? QString() : ToText(item);
        if (text.contains(sought, cs) == include)
            kept << text;
    }
    return TextArray(kept);
}

Variant FormatNumber(const Args& a) { return FormatWith(a, 1.0, QString(), QString()); }
Variant FormatPercent(const Args& a) { return FormatWith(a, 100.0, QString(), QStringLiteral("%")); }
// The currency symbol is the program's (its users' yuan), not the machine's locale.
Variant FormatCurrency(const Args& a) { return FormatWith(a, 1.0, QStringLiteral("¥"), QString()); }

Variant IsArray(const Args& a) { return Variant(a[0].IsArray()); }
Variant IsEmpty(const Args& a) { return Variant(a[0].IsEmpty()); }
Variant IsNull(const Args& a) { return Variant(a[0].IsNull()); }
Variant IsNumeric(const Args& a) { return Variant(IsNumericValue(a[0])); }
Variant IsObject(const Args&) { return Variant(false); } // scripts here can hold no objects

Variant IsDate(const Args& a)
{
    if (a[0].Type() == VT_DATE)
        return Variant(true);
    Variant date;
    return Variant(a[0].IsString() && a[0].ConvertTo(VT_DATE, date));
}

Variant TypeName(const Args& a)
{
    if (a[0].IsArray())
        return Variant(QStringLiteral("Variant()"));
    for (const TypeEntry& entry : kTypeNames)
        if (entry.type == a[0].Type())
            return Variant(QString::fromLatin1(entry.name));
    return Variant(QStringLiteral("Unknown"));
}

Variant VarType(const Args& a) { return Variant::FromI2(std::int16_t(a[0].Type())); }

Variant Array(const Args& a) { return Variant::FromArray(VariantArray::FromValues(a)); }

// UBound(array[, dimension]) and LBound: every dimension starts at 0.
Variant UBound(const Args& a)
{
    const VariantArray* array = a[0].Array();
    if (!array)
        Raise(kTypeMismatch);
    const std::int32_t dimension = a.size() > 1 ? ToLong(a[1]) : 1;
    if (dimension < 1 || dimension > array->Dimensions())
        Raise(kSubscriptOutOfRange);
    return Variant::FromI4(array->upper[std::size_t(dimension - 1)]);
}

Variant LBound(const Args& a)
{
    UBound(a); // the same checks
    return Variant::FromI4(0);
}

Variant ScriptEngine(const Args&) { return Variant(QStringLiteral("VBScript")); }
Variant ScriptEngineMajorVersion(const Args&) { return Variant::FromI4(5); }
Variant ScriptEngineMinorVersion(const Args&) { return Variant::FromI4(8); }

} // namespace platform::vbscript::library
