#pragma once
// The built-in functions of the engine: conversions, arithmetic and text functions. There is
// deliberately nothing that creates objects, evaluates text as code, or reaches files, processes
// or the user interface.
#include "platform/Variant.h"

#include <QString>

#include <vector>

namespace platform::vbscript {

using BuiltinFunction = Variant (*)(const std::vector<Variant>& arguments);

struct Builtin {
    const char* name;
    int minArguments;
    int maxArguments;
    BuiltinFunction call; // raises RuntimeError on a bad argument
};

// Index of the built-in of that lower-case name, -1 when there is none.
int FindBuiltin(const QString& lowerCaseName);
const Builtin& BuiltinAt(int index);

} // namespace platform::vbscript
