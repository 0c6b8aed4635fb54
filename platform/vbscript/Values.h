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
    int number;
    QString name; // the name involved, shown as "Description: 'name'"; may be empty
};

[[noreturn]] void Raise(int number, const QString& name = QString());

// Longest text a script may build; longer ones raise 14 ("Out of string space"), so that
// expressions that keep doubling a text end with an error instead of exhausting the memory.
constexpr qsizetype kMaxTextLength = 16 * 1024 * 1024;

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

// IsNumeric: numbers, Booleans, Empty and numeric text.
bool IsNumericValue(const Variant& value);

Variant ApplyUnary(UnaryOp op, const Variant& operand);
Variant ApplyBinary(BinaryOp op, const Variant& left, const Variant& right);

// The number as the narrowest of Integer, Long and Double that holds it (the widening of
// integer results on overflow). `atLeastLong` skips Integer.
Variant WidenInteger(std::int64_t value, bool atLeastLong = false);

} // namespace platform::vbscript
