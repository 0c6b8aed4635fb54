#pragma once
// Numbers in the element texts of the extraction files, always in the C locale. Readers take the
// number at the start of the text, as the files have always been read: blanks first, then a sign
// and digits; whatever cannot belong to the number ends it, and a text without one reads as 0.
#include <QString>
#include <cstdint>

namespace xmlvalues {

// The integer at the start of text (0 when there is none), clipped to the type's range.
std::int64_t ReadInt64(const QString& text);
int ReadInt(const QString& text);
// For unsigned members: the integer narrowed as it is cast, so that -1 reads as all bits set.
std::uint32_t ReadUInt32(const QString& text);
// The decimal number at the start of text (0 when there is none).
double ReadDouble(const QString& text);

QString WriteInt(std::int64_t value);
// The shortest text that reads back as the same double ("0.5", "1E-10").
QString WriteDouble(double value);

} // namespace xmlvalues
