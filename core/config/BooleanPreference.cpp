#include "core/config/BooleanPreference.h"

BooleanPreference& BooleanPreference::operator=(bool value)
{
    Assign(value);
    return *this;
}

bool BooleanPreference::setKey()
{
    return WriteBack();
}
