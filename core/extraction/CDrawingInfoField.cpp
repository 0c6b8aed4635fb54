#include "core/extraction/CDrawingInfoField.h"

CDrawingInfoField::CDrawingInfoField(const QString& name, const QString& label, int type, int flag)
    : Name(name), Label(label), Type(type), Flag(flag)
{
}

unsigned long CDrawingInfoField::Compare(const CDrawingInfoField& other) const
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
    return diff;
}
