#include "core/extraction/CQuorelField.h"

#include "core/extraction/FieldColumn.h"

unsigned long CQuorelField::Compare(const CQuorelField& other) const
{
    unsigned long diff = fieldcolumn::Difference(*this, other);
    if (Rect != other.Rect)
        diff |= FIELD_DIFF_RECT;
    return diff;
}
