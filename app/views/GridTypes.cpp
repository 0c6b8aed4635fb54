/*
 * Converts between QColor and a packed value with red in the lowest byte, so 0x0000FF is pure red;
 * packing drops alpha, and kDefaultColorRef pairs with an invalid colour.
 */
#include "app/views/GridTypes.h"

QColor ColorFromColorRef(std::uint32_t ref)
{
    if (ref == kDefaultColorRef)
        return {};
    return QColor(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                  static_cast<int>((ref >> 16) & 0xFF));
}

std::uint32_t ColorRefFromColor(const QColor& colour)
{
    if (!colour.isValid())
        return kDefaultColorRef;
    return static_cast<std::uint32_t>(colour.red()) | (static_cast<std::uint32_t>(colour.green()) << 8) |
           (static_cast<std::uint32_t>(colour.blue()) << 16);
}
