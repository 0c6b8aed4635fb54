#pragma once
// The built-in functions and constants of the language: conversions, arithmetic, texts, arrays,
// dates, formatting and inspection. There is deliberately nothing that reaches files, processes,
// the user interface or other programs: CreateObject and GetObject are known names only so that
// the engine can refuse them with a clear error. Eval and Execute are run by the engine itself.
#include "platform/Variant.h"

#include <QString>

#include <vector>

namespace platform::vbscript {

using BuiltinFunction = Variant (*)(const std::vector<Variant>& arguments);

// What the engine does itself instead of a function of the table.
enum class BuiltinSpecial { None, Eval, Execute, ExecuteGlobal, CreateObject };

struct Builtin {
    const char* name;
    int minArguments;
    int maxArguments;
    BuiltinFunction call; // raises RuntimeError on a bad argument; null for a special
    BuiltinSpecial special = BuiltinSpecial::None;
};

// Index of the built-in of that lower-case name, -1 when there is none.
int FindBuiltin(const QString& lowerCaseName);
const Builtin& BuiltinAt(int index);

// The value of a constant of the language (vbCrLf, vbTextCompare, vbSunday ...) by lower-case
// name; false when there is none.
bool FindConstant(const QString& lowerCaseName, Variant& value);

} // namespace platform::vbscript
