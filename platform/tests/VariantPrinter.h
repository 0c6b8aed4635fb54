#pragma once
// Readable test failure messages for variants: type number and text.
#include "platform/Variant.h"

#include <ostream>

namespace platform {

inline void PrintTo(const Variant& value, std::ostream* out)
{
    *out << "Variant(type " << int(value.Type());
    if (!value.IsEmpty() && !value.IsNull())
        *out << ", \"" << value.ToString(QStringLiteral("?")).toStdString() << '"';
    *out << ')';
}

} // namespace platform
