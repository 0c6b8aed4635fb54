#pragma once
// Reads ASCII and binary DXF files of every version from R12 to 2018 into a Database. The format
// is told by the content, not the file name. Strings are decoded with the drawing's code page
// ($DWGCODEPAGE) before 2007 and as UTF-8 from 2007 on; "\U+XXXX" and "\M+nXXXX" escapes are
// decoded. Bad input gives a null database and an Error, never an exception.
#include "kit/db/Database.h"
#include "kit/db/Error.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

namespace kit {

class DxfReader {
public:
    // A damaged drawing that still reads leaves warnings about what was left out.
    static std::unique_ptr<Database> readFile(const QString& path, Error* error,
                                              std::vector<ReadWarning>* warnings = nullptr);
    static std::unique_ptr<Database> readBytes(QByteArrayView data, Error* error,
                                               std::vector<ReadWarning>* warnings = nullptr);

    // The preview picture of a DXF file (its THUMBNAILIMAGE: a device-independent bitmap without
    // file header), without reading the drawing; empty when the file has none or is no DXF.
    static QByteArray readThumbnail(QByteArrayView data);
    static QByteArray readThumbnailFile(const QString& path);

    // Whether the first bytes of a file look like DXF (ASCII or binary).
    static bool looksLikeDxf(QByteArrayView head);
};

} // namespace kit
