#include "core/config/CDrawingProportion.h"

unsigned long CDrawingProportion::Compare(const CDrawingProportion& other) const
{
    return Name == other.Name && Paper == other.Paper && Drawing == other.Drawing ? 0 : 2;
}

double CDrawingProportion::GetScale() const
{
    if (Paper < 1e-10 || Drawing < 1e-10)
        return 1;
    return Drawing / Paper;
}
