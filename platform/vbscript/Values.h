#pragma once
// The language's value semantics on platform::Variant: the coercions of its conversion functions
// and the results of its operators (type of the result, overflow into the next wider type, Null
// propagation, the run-time errors they raise).
#include "platform/Variant.h"
#include "platform/vbscript/Ast.h"

#include <QString>

namespace platform::vbscript {

// A run-time error on its way to the engine's entry point; never leaves the library.
struct RuntimeError {
    explicit RuntimeError(int n, QString what = QString(), QString text = QString())
        : number(n), name(std::move(what)), description(std::move(text))
    {
    }

    int number;
    QString name;        // the name involved, shown as "Description: 'name'"; may be empty
    QString description; // a text of the script's own (Err.Raise); empty for the language's
    // Where it happened, filled in on the way out by the innermost place that knows.
    bool located = false; // token and line are set
    QString token;
    int line = 0;
    bool inProcedure = false; // procedure is set (empty for code outside procedures)
    QString procedure;
};

[[noreturn]] void Raise(int number, const QString& name = QString());

// Longest text a script may build; longer ones raise 14 ("Out of string space"), so that
// expressions that keep doubling a text end with an error instead of exhausting the memory.
constexpr qsizetype kMaxTextLength = 16 * 1024 * 1024;

// Most elements an array may have; more raise 7 ("Out of memory").
constexpr std::size_t kMaxArrayElements = 1'000'000;

// `first` followed by `second`, within kMaxTextLength.
QString JoinTexts(const QString& first, const QString& second);

// CDbl: Empty is 0, True -1, numeric text its number; Null raises 94, other text 13.
double ToDouble(const Variant& value);
// CLng and CInt: rounded half to even; beyond the type's range raises 6.
std::int32_t ToLong(const Variant& value);
std::int16_t ToInteger(const Variant& value);
// CBool: numbers are true when not 0, texts "True"/"False" or numbers.
bool ToBoolean(const Variant& value);
// CStr: Empty is "", reals as the language prints them; Null raises 94.
QString ToText(const Variant& value);

// The value converted to `type` as the language's conversion functions do: Null raises 94, a value
// outside the type's range 6, any other failure 13.
Variant ConvertOrRaise(const Variant& value, VarType type);
// CDate as days since 1899-12-30: dates, numbers within the calendar, and date texts.
double ToDateValue(const Variant& value);
// A count or length argument: a Long that is not negative, else 5.
std::int32_t NonNegative(const Variant& value);

// IsNumeric: numbers, Booleans, Empty and numeric text.
bool IsNumericValue(const Variant& value);

Variant ApplyUnary(UnaryOp op, const Variant& operand);
Variant ApplyBinary(BinaryOp op, const Variant& left, const Variant& right);

// The number as the narrowest of Integer, Long and Double that holds it (the widening of
// integer results on overflow). `atLeastLong` skips Integer.
Variant WidenInteger(std::int64_t value, bool atLeastLong = false);

} // namespace platform::vbscript
