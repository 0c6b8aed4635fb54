#pragma once
// A small drawing written with the kit's DXF writer: the model layout, two paper layouts and two
// named page setups (one for model space, one for paper space).
#include "kit/db/Database.h"

#include <QString>
#include <memory>

class CReport;

namespace dwgtest {

// The records of a report besides those of missing fonts: the tests run without the program's
// font folder, so every read reports the fonts its drawing names.
unsigned RecordsBesideMissingFonts(const CReport& report);

std::unique_ptr<kit::Database> TwoSheetDrawing();
// Writes the drawing into the folder and returns its path (empty when it could not be written).
QString WriteTwoSheetDrawing(const QString& folder);

} // namespace dwgtest
