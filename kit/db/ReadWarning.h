#pragma once
// Something a reader left out or mended in a damaged drawing, while it read the rest.
#include "kit/db/Handle.h"

#include <QString>

namespace kit {

struct ReadWarning {
    Handle handle;      // the object concerned; null for the file as a whole
    QString message;
};

} // namespace kit
