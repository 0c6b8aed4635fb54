#include "core/config/IntPreference.h"

IntPreference& IntPreference::operator=(int value)
{
    Assign(value);
    return *this;
}
