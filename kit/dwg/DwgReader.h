#pragma once
// Reads DWG files of R1.4 to 2018 ("AC1.40", "AC1.50", "AC2.10", "AC1001" to "AC1009", "AC1012" to
// "AC1032") into a Database. Other versions give an UnsupportedVersion error. Bad input gives a
// null database and an Error, never an exception; an object that cannot be decoded is left out,
// or kept as an unknown entity or object, with a warning, and the rest of the drawing still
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

    // Whether the first bytes of a file are a DWG version magic ("AC" and four digits or points:
    // "AC1015", "AC2.10").
    static bool looksLikeDwg(QByteArrayView head);
};

} // namespace kit
