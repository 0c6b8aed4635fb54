#pragma once
// Drawing files on disk: their bytes, with the reason when they cannot be had, and the reader
// their content calls for.
#include "kit/db/Database.h"
#include "kit/db/Error.h"
#include "kit/db/ReadWarning.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

namespace kit {

class DrawingFile {
public:
    // Files past this size are refused before anything is read: no drawing is that large, and
    // reading one would only exhaust memory.
    static constexpr qint64 kMaxSize = qint64(2) << 30;

    // The whole content of a file. False with an error that says why not: not found, a folder,
    // no permission to read it, empty, too large, or a read that stopped short.
    static bool load(const QString& path, QByteArray& data, Error* error);

    // Reads a DWG or a DXF file, told by its content, not by its name; a file that is neither is
    // no drawing (ErrorCode::NotADrawing). A damaged drawing that still reads leaves warnings.
    static std::unique_ptr<Database> read(const QString& path, Error* error,
                                          std::vector<ReadWarning>* warnings = nullptr);
    static std::unique_ptr<Database> readBytes(QByteArrayView data, Error* error,
                                               std::vector<ReadWarning>* warnings = nullptr);
};

} // namespace kit
