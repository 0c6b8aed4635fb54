#pragma once
// One column of an information table: its name (records are matched to it by position, lookups
// by name ignore letter case), the label shown for it, the variant type of its values and its
// flag bits.
#include "platform/Variant.h"

#include <QString>

// Flag bits of a field, shared by table columns and the fields of table configurations.
enum : int {
    FIELD_KEY = 0x01,       // part of the drawing's or row's key
    FIELD_DECLARE = 0x02,   // gives the drawing's declaration (its name)
    FIELD_INDEX = 0x04,
    FIELD_HIDDEN = 0x08,    // left out of the property and detail views
    FIELD_SYSTEM = 0x10,    // value taken from the drawing's system properties
    FIELD_SIGNATURE = 0x20,
};

// Difference bits of the field comparisons.
enum : unsigned long {
    FIELD_DIFF_LABEL = 0x01,
    FIELD_DIFF_NAME = 0x02,
    FIELD_DIFF_TYPE = 0x04,
    FIELD_DIFF_FLAG = 0x08,
    FIELD_DIFF_RECT = 0x10,
};

class CDrawingInfoField {
public:
    CDrawingInfoField() = default;
    // A system field (FIELD_SYSTEM) given without a label takes the label of its entry in the
    // system field table; the name must match the entry exactly.
    CDrawingInfoField(const QString& name, const QString& label, int type, int flag);

    // 0 when equal, else the FIELD_DIFF_* bits of what differs (texts compared with case).
    unsigned long Compare(const CDrawingInfoField& other) const;

    QString Name;
    QString Label;
    int Type = platform::VT_BSTR;
    int Flag = 0;
};
