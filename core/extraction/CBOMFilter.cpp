#include "core/extraction/CBOMFilter.h"

unsigned long CBOMFilter::Compare(const CBOMFilter& other) const
{
    return CompareDecision(other) | (Declare != other.Declare ? static_cast<unsigned long>(DECISION_DIFF_TEXT) : 0UL);
}
