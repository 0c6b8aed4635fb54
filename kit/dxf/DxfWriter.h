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
    // The DXF text of the database, in the version of its header ($ACADVER; AC1009 is written
    // as AC1015 because R12 files have no layouts or handles worth keeping).
    static QByteArray write(const Database& db, Error* error = nullptr);
    static bool writeFile(const Database& db, const QString& path, Error* error);
};

} // namespace kit
