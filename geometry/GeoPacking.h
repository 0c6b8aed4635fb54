#pragma once
// Little-endian field writers and readers of the packed forms, whatever the host byte order;
// the cursor advances past each field.
#include <cstdint>

void GeoPackInt32(unsigned char*& cursor, std::int32_t value);
std::int32_t GeoUnpackInt32(unsigned char*& cursor);
void GeoPackDouble(unsigned char*& cursor, double value);
double GeoUnpackDouble(unsigned char*& cursor);
