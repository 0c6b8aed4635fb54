#pragma once
// Writes a Database as ASCII DXF. Versions before 2007 are written in the drawing's code page
// (characters outside it as "\U+XXXX"), later ones in UTF-8.
#include "kit/db/Database.h"
#include "kit/db/Error.h"

#include <QByteArray>
#include <QString>

namespace kit {

class DxfWriter {
public:
    enum class Format { Ascii, Binary };

    // The DXF data of the database, in the version of its header ($ACADVER); drawings older
    // than 2000 are written as 2000 (AC1015), the oldest form with layouts.
    // Objects and entities of types the kit keeps only by name are written with their common
    // values alone.
    static QByteArray write(const Database& db, Format format = Format::Ascii, Error* error = nullptr);
    static bool writeFile(const Database& db, const QString& path, Error* error, Format format = Format::Ascii);
};

} // namespace kit
