/*
 * Declares the script-callable functions with one shared signature, so that Builtins.cpp can hold
 * each of them as a plain function pointer in its table. A call arrives as a vector of Variants
 * and leaves as one Variant. The vector holds just the arguments that were written, so a function
 * with optional ones looks at its size to tell which are there. Eval, Execute, ExecuteGlobal,
 * CreateObject and GetObject are not declared, because their table rows carry a special marker
 * instead of a pointer.
 */
#pragma once
// The functions behind the built-in table, by family; each takes the call's arguments (their
// count already checked against the table) and raises RuntimeError with the language's error
// number on a bad argument.
#include "platform/Variant.h"

#include <vector>

namespace platform::vbscript::library {

using Args = std::vector<Variant>;

// Conversions and arithmetic (BuiltinsMath.cpp).
Variant CBool(const Args& a);
Variant CByte(const Args& a);
Variant CCur(const Args& a);
Variant CDate(const Args& a);
Variant CDbl(const Args& a);
Variant CInt(const Args& a);
Variant CLng(const Args& a);
Variant CSng(const Args& a);
Variant CStr(const Args& a);
Variant Abs(const Args& a);
Variant Atn(const Args& a);
Variant Cos(const Args& a);
Variant Exp(const Args& a);
Variant Fix(const Args& a);
Variant Int(const Args& a);
Variant Log(const Args& a);
Variant Oct(const Args& a);
Variant Hex(const Args& a);
// The table allows zero or one argument here and for Randomize, so a[0] may be read only after a
// look at the size.
Variant Rnd(const Args& a);
Variant Randomize(const Args& a);
Variant Round(const Args& a);
Variant Sgn(const Args& a);
Variant Sin(const Args& a);
Variant Sqr(const Args& a);
Variant Tan(const Args& a);
Variant RGB(const Args& a);

// Texts, arrays, formatting and inspection (BuiltinsText.cpp).
Variant Asc(const Args& a);
Variant Chr(const Args& a);
Variant ChrW(const Args& a);
Variant InStr(const Args& a);
Variant InStrRev(const Args& a);
Variant Join(const Args& a);
Variant LCase(const Args& a);
Variant Left(const Args& a);
Variant Len(const Args& a);
Variant LTrim(const Args& a);
Variant Mid(const Args& a);
Variant Replace(const Args& a);
Variant Right(const Args& a);
Variant RTrim(const Args& a);
Variant Space(const Args& a);
Variant Split(const Args& a);
Variant StrComp(const Args& a);
Variant String(const Args& a);
Variant StrReverse(const Args& a);
Variant Trim(const Args& a);
Variant UCase(const Args& a);
Variant Filter(const Args& a);
Variant FormatNumber(const Args& a);
Variant FormatPercent(const Args& a);
Variant FormatCurrency(const Args& a);
Variant IsArray(const Args& a);
Variant IsDate(const Args& a);
Variant IsEmpty(const Args& a);
Variant IsNull(const Args& a);
Variant IsNumeric(const Args& a);
Variant IsObject(const Args& a);
Variant TypeName(const Args& a);
Variant VarType(const Args& a);
// The one function whose table row sets no practical upper limit; with no arguments the vector is
// empty.
Variant Array(const Args& a);
Variant UBound(const Args& a);
Variant LBound(const Args& a);
Variant ScriptEngine(const Args& a);
Variant ScriptEngineMajorVersion(const Args& a);
Variant ScriptEngineMinorVersion(const Args& a);

// Dates and times (BuiltinsDate.cpp).
Variant Date(const Args& a);
// The table gives Date, Time, Now and Timer no arguments, so their vector is always empty.
Variant Time(const Args& a);
Variant Now(const Args& a);
Variant Timer(const Args& a);
Variant Year(const Args& a);
Variant Month(const Args& a);
Variant Day(const Args& a);
Variant Hour(const Args& a);
Variant Minute(const Args& a);
Variant Second(const Args& a);
Variant Weekday(const Args& a);
Variant WeekdayName(const Args& a);
Variant MonthName(const Args& a);
Variant DateAdd(const Args& a);
Variant DateDiff(const Args& a);
Variant DatePart(const Args& a);
Variant DateSerial(const Args& a);
Variant DateValue(const Args& a);
Variant TimeSerial(const Args& a);
Variant TimeValue(const Args& a);
Variant FormatDateTime(const Args& a);

} // namespace platform::vbscript::library
