#pragma once
// Reads DWG files of R13 to 2018 ("AC1012" to "AC1032") into a Database. Other versions give an
// UnsupportedVersion error. Bad input gives a null database and an Error, never an exception; an
// object that cannot be decoded is left out with a warning and the rest of the drawing still
// loads.
#include "kit/db/Database.h"
#include "kit/db/Error.h"
#include "kit/db/ReadWarning.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

namespace kit {

class DwgReader {
public:
    static std::unique_ptr<Database> readFile(const QString& path, Error* error,
                                              std::vector<ReadWarning>* warnings = nullptr);
    static std::unique_ptr<Database> readBytes(QByteArrayView data, Error* error,
                                               std::vector<ReadWarning>* warnings = nullptr);

    // Whether the first bytes of a file are a DWG version magic ("AC10xx", "AC1xxx").
    static bool looksLikeDwg(QByteArrayView head);
};

} // namespace kit
