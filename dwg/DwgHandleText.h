#pragma once
// Database handles as the project file keeps them: hexadecimal digits without leading zeros.
#include "kit/db/Handle.h"

#include <QString>

class DwgHandleText {
public:
    static QString Write(kit::Handle handle) { return handle.toString(); }
    // Up to 16 hexadecimal digits of either case, after leading blanks; a character that is no
    // hexadecimal digit counts as the digit 0, as handles have always been read back.
    static kit::Handle Read(const QString& text);
};
