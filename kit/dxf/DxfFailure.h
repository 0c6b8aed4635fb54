#pragma once
// Raised inside the DXF code on bad input and caught where the reader or writer returns; it
// never leaves the kit.
#include "kit/db/Error.h"

namespace kit {

struct DxfFailure {
    Error error;
};

[[noreturn]] inline void throwDxf(ErrorCode code, const QString& detail)
{
    throw DxfFailure{Error::make(code, detail)};
}

} // namespace kit
