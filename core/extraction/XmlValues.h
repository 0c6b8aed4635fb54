#pragma once
// Numbers written into the element texts of the extraction files, always in the C locale. They
// are read back with the leading-number readers of platform/LeadingNumber.h.
#include <QString>
#include <cstdint>

namespace xmlvalues {

QString WriteInt(std::int64_t value);
// The shortest text that reads back as the same double ("0.5", "1E-10").
QString WriteDouble(double value);

} // namespace xmlvalues
