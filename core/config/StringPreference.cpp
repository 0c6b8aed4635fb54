#include "core/config/StringPreference.h"

StringPreference& StringPreference::operator=(const QString& value)
{
    Assign(value);
    return *this;
}
