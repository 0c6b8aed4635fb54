#include "core/extraction/CQuorelField.h"

unsigned long CQuorelField::Compare(const CQuorelField& other) const
{
    unsigned long diff = 0;
    if (Label != other.Label)
        diff |= FIELD_DIFF_LABEL;
    if (Name != other.Name)
        diff |= FIELD_DIFF_NAME;
    if (Type != other.Type)
        diff |= FIELD_DIFF_TYPE;
    if (Flag != other.Flag)
        diff |= FIELD_DIFF_FLAG;
    if (Rect != other.Rect)
        diff |= FIELD_DIFF_RECT;
    return diff;
}
