#pragma once
// One group of a record the kit has no class for, kept so that the record can be written again.
#include <QString>

namespace kit {

struct RawGroup {
    int code = 0;
    QString value; // as text: numbers in the C locale, binary chunks as hexadecimal digits
};

} // namespace kit
