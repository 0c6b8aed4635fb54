#pragma once
// The standard 56-colour palette of spreadsheet programs, by colour index (1 to 56), so that the
// reports can name their fills and fonts by index as the spreadsheet programs' users know them.
#include <cstdint>

// The colour of palette index 1 ... 56 as 0xRRGGBB; black for an index outside the palette.
std::uint32_t SpreadsheetPaletteColour(int index);
