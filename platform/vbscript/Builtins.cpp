/*
 * Maps lower-case script names to what they stand for, through two constant tables that are
 * searched from the front. A built-in is found in two steps: FindBuiltin turns the name into an
 * index, which can be kept in the parsed tree, and BuiltinAt turns that index back into the
 * argument limits and the function to call. A constant is resolved in one step, since FindConstant
 * hands out the value itself. Neither table changes after start-up, so lookups share no mutable
 * state.
 */
#include "platform/vbscript/Builtins.h"

#include "platform/vbscript/BuiltinLibrary.h"

#include <iterator>

namespace platform::vbscript {

namespace {

using namespace library;

// This is 65536, an ordinary int that sits in maxArguments like a real limit.
constexpr int kMany = 1 << 16; // no upper limit of arguments

// A row's position is the index FindBuiltin returns, so an index is only meaningful for this very
// order of rows. Names must be lower case because the comparison is exact. A row with a null
// function must name a BuiltinSpecial, which is how a caller knows not to call through the
// pointer. Two names may share a function, as asc and ascw do.
const Builtin kBuiltins[] = {
    // Conversions.
    {"cbool", 1, 1, CBool}, {"cbyte", 1, 1, CByte}, {"ccur", 1, 1, CCur}, {"cdate", 1, 1, CDate},
    {"cdbl", 1, 1, CDbl}, {"cint", 1, 1, CInt}, {"clng", 1, 1, CLng}, {"csng", 1, 1, CSng},
    {"cstr", 1, 1, CStr},
    // Arithmetic.
    {"abs", 1, 1, Abs}, {"atn", 1, 1, Atn}, {"cos", 1, 1, Cos}, {"exp", 1, 1, Exp}, {"fix", 1, 1, Fix},
    {"int", 1, 1, Int}, {"log", 1, 1, Log}, {"oct", 1, 1, Oct}, {"hex", 1, 1, Hex}, {"rnd", 0, 1, Rnd},
    {"randomize", 0, 1, Randomize}, {"round", 1, 2, Round}, {"sgn", 1, 1, Sgn}, {"sin", 1, 1, Sin},
    {"sqr", 1, 1, Sqr}, {"tan", 1, 1, Tan}, {"rgb", 3, 3, RGB},
    // Texts.
    {"asc", 1, 1, Asc}, {"ascw", 1, 1, Asc}, {"chr", 1, 1, Chr}, {"chrw", 1, 1, ChrW},
    {"instr", 2, 4, InStr}, {"instrrev", 2, 4, InStrRev}, {"join", 1, 2, Join}, {"lcase", 1, 1, LCase},
    {"left", 2, 2, Left}, {"len", 1, 1, Len}, {"ltrim", 1, 1, LTrim}, {"mid", 2, 3, Mid},
    {"replace", 3, 6, Replace}, {"right", 2, 2, Right}, {"rtrim", 1, 1, RTrim}, {"space", 1, 1, Space},
    {"split", 1, 4, Split}, {"strcomp", 2, 3, StrComp}, {"string", 2, 2, String},
    {"strreverse", 1, 1, StrReverse}, {"trim", 1, 1, Trim}, {"ucase", 1, 1, UCase}, {"filter", 2, 4, Filter},
    // Formatting.
    {"formatnumber", 1, 5, FormatNumber}, {"formatpercent", 1, 5, FormatPercent},
    {"formatcurrency", 1, 5, FormatCurrency}, {"formatdatetime", 1, 2, FormatDateTime},
    // Inspection.
    {"isarray", 1, 1, IsArray}, {"isdate", 1, 1, IsDate}, {"isempty", 1, 1, IsEmpty}, {"isnull", 1, 1, IsNull},
    {"isnumeric", 1, 1, IsNumeric}, {"isobject", 1, 1, IsObject}, {"typename", 1, 1, TypeName},
    {"vartype", 1, 1, VarType},
    // Arrays.
    {"array", 0, kMany, Array}, {"ubound", 1, 2, UBound}, {"lbound", 1, 2, LBound},
    // Dates.
    {"date", 0, 0, Date}, {"time", 0, 0, Time}, {"now", 0, 0, Now}, {"timer", 0, 0, Timer},
    {"year", 1, 1, Year}, {"month", 1, 1, Month}, {"day", 1, 1, Day}, {"hour", 1, 1, Hour},
    {"minute", 1, 1, Minute}, {"second", 1, 1, Second}, {"weekday", 1, 2, Weekday},
    {"weekdayname", 1, 3, WeekdayName}, {"monthname", 1, 2, MonthName}, {"dateadd", 3, 3, DateAdd},
    {"datediff", 3, 5, DateDiff}, {"datepart", 2, 4, DatePart}, {"dateserial", 3, 3, DateSerial},
    {"datevalue", 1, 1, DateValue}, {"timeserial", 3, 3, TimeSerial}, {"timevalue", 1, 1, TimeValue},
    // The engine's own.
    {"scriptengine", 0, 0, ScriptEngine}, {"scriptenginemajorversion", 0, 0, ScriptEngineMajorVersion},
    {"scriptengineminorversion", 0, 0, ScriptEngineMinorVersion},
    {"eval", 1, 1, nullptr, BuiltinSpecial::Eval}, {"execute", 1, 1, nullptr, BuiltinSpecial::Execute},
    {"executeglobal", 1, 1, nullptr, BuiltinSpecial::ExecuteGlobal},
    {"createobject", 1, 2, nullptr, BuiltinSpecial::CreateObject},
    {"getobject", 0, 2, nullptr, BuiltinSpecial::CreateObject},
};

// The value is a function rather than a Variant, so the table holds only pointers and the Variant
// is built when the name is looked up.
struct Constant {
    const char* name;
    Variant (*value)();
};

// N has to fit 16 bits, from -32768 to 32767, or the cast would change it; 8192 fits, while
// vbobjecterror needs Long.
template <int N>
Variant Integer() { return Variant::FromI2(std::int16_t(N)); }
// The colours use this even where the number is small: vbred is 255 and would fit an Integer, but
// all eight then have the same type.
template <int N>
Variant Long() { return Variant::FromI4(N); }
template <char16_t... Chars>
Variant Text()
{
    // The array has no terminating zero, so its length must be passed along. That also lets
    // vbnullchar be a text of one character, U+0000, instead of ending at it.
    const char16_t text[] = {Chars...};
    return Variant(QString::fromUtf16(text, qsizetype(sizeof...(Chars))));
}
// Text cannot serve here: without characters it would declare an array of no elements, which C++
// does not allow.
Variant EmptyText() { return Variant(QString()); }

// Each name must begin with "vb", because FindConstant turns down other names before it searches.
const Constant kConstants[] = {
    {"vbcr", Text<u'\r'>}, {"vblf", Text<u'\n'>}, {"vbcrlf", Text<u'\r', u'\n'>}, {"vbnewline", Text<u'\r', u'\n'>},
    {"vbtab", Text<u'\t'>}, {"vbnullchar", Text<u'\0'>}, {"vbnullstring", EmptyText}, {"vbformfeed", Text<u'\f'>},
    {"vbverticaltab", Text<u'\v'>},
    {"vbbinarycompare", Integer<0>}, {"vbtextcompare", Integer<1>},
    {"vbusesystemdayofweek", Integer<0>}, {"vbsunday", Integer<1>}, {"vbmonday", Integer<2>},
    {"vbtuesday", Integer<3>}, {"vbwednesday", Integer<4>}, {"vbthursday", Integer<5>}, {"vbfriday", Integer<6>},
    {"vbsaturday", Integer<7>},
    {"vbusesystem", Integer<0>}, {"vbfirstjan1", Integer<1>}, {"vbfirstfourdays", Integer<2>},
    {"vbfirstfullweek", Integer<3>},
    {"vbgeneraldate", Integer<0>}, {"vblongdate", Integer<1>}, {"vbshortdate", Integer<2>},
    {"vblongtime", Integer<3>}, {"vbshorttime", Integer<4>},
    {"vbtrue", Integer<-1>}, {"vbfalse", Integer<0>}, {"vbusedefault", Integer<-2>},
    {"vbempty", Integer<0>}, {"vbnull", Integer<1>}, {"vbinteger", Integer<2>}, {"vblong", Integer<3>},
    {"vbsingle", Integer<4>}, {"vbdouble", Integer<5>}, {"vbcurrency", Integer<6>}, {"vbdate", Integer<7>},
    {"vbstring", Integer<8>}, {"vbobject", Integer<9>}, {"vberror", Integer<10>}, {"vbboolean", Integer<11>},
    {"vbvariant", Integer<12>}, {"vbdataobject", Integer<13>}, {"vbdecimal", Integer<14>}, {"vbbyte", Integer<17>},
    {"vbarray", Integer<8192>},
    {"vbobjecterror", Long<-2147221504>},
    {"vbblack", Long<0x000000>}, {"vbred", Long<0x0000ff>}, {"vbgreen", Long<0x00ff00>},
    {"vbyellow", Long<0x00ffff>}, {"vbblue", Long<0xff0000>}, {"vbmagenta", Long<0xff00ff>},
    {"vbcyan", Long<0xffff00>}, {"vbwhite", Long<0xffffff>},
};

} // namespace

// The caller lower-cases the name first: "left" is found, "Left" gives -1.
int FindBuiltin(const QString& lowerCaseName)
{
    for (int i = 0; i < int(std::size(kBuiltins)); ++i)
        if (lowerCaseName == QLatin1String(kBuiltins[i].name))
            return i;
    return -1;
}

// The index must be one FindBuiltin returned, and not its -1; there is no range check. The
// reference stays valid for the whole run, as the table is static.
const Builtin& BuiltinAt(int index) { return kBuiltins[index]; }

bool FindConstant(const QString& lowerCaseName, Variant& value)
{
    // Spares ordinary variable and procedure names the walk through the table.
    if (!lowerCaseName.startsWith(QLatin1String("vb")))
        return false;
    for (const Constant& constant : kConstants)
        if (lowerCaseName == QLatin1String(constant.name)) {
            // Written only on a match, so after a false return the caller's variable still holds
            // what it held before.
            value = constant.value();
            return true;
        }
    return false;
}

} // namespace platform::vbscript
