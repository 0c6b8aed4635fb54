#pragma once
// The number at the start of a text, as configuration files, stored projects and keys have always
// been read: blanks first, then one optional sign and the number, always in the C locale. Whatever
// cannot belong to the number ends it; a text without one, or with a second sign ("--5", "+-5"),
// reads as 0.
#include <QString>
#include <cstdint>

namespace platform {

// The leading decimal integer, clamped to the type's range.
std::int64_t LeadingInt64(const QString& text);
int LeadingInt(const QString& text);
// For unsigned members: the leading integer narrowed as it is cast, so that "-1" reads as all
// bits set and flags written as unsigned read back unchanged.
std::uint32_t LeadingUInt32(const QString& text);
// The leading floating-point number; 0 when it lies beyond the double range. `consumed`, when
// given, receives the number of characters read (blanks and sign included), 0 for none.
double LeadingDouble(const QString& text, int* consumed = nullptr);

} // namespace platform
