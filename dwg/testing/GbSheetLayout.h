#pragma once
// Drawings of many GB sheets for the speed cases and the tests that compare whole-layout
// extraction with sheet-by-sheet extraction: the A3 assembly sheet as design offices draw it
// (outer border, inner border with a 25 mm binding margin, the 180 x 56 title block at the inner
// border's lower-right corner and a five-row detail list on top of it), repeated over model space.
#include "kit/db/Database.h"
#include "kit/db/Error.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace gbsheets {

// Width and height of the sheet and the room left between neighbouring sheets.
constexpr double kSheetWidth = 420;
constexpr double kSheetHeight = 297;
constexpr double kSheetGap = 30;

// The number of sheets in each row of a layout of that many sheets: about as many rows as columns.
int ColumnsFor(int sheets);

// A drawing whose model space holds that many sheets drawn with lines and texts, in rows from the
// bottom up, left to right. The drawing number of sheet i (from 0) is "QD-<i>-00".
std::unique_ptr<kit::Database> SheetLayout(int sheets);

// A drawing whose model space holds one multiple insert of the block "GB_A3" (the sheet's frame
// and title-block lines) with that many rows and columns, spaced by a sheet and a gap unless other
// spacings are given (spacings below the sheet's size make the frames overlap).
std::unique_ptr<kit::Database> FrameArray(int rows, int columns, double columnSpacing = kSheetWidth + kSheetGap,
                                          double rowSpacing = kSheetHeight + kSheetGap);

// What one sheet shows: its title-block values and its detail list (none on a part sheet). Rows
// are given from the first item (drawn at the bottom, on the header) upwards; their columns are
// 序号, 代号, 名称, 数量, 材料, 重量, 备注. The designers' signatures are those of the timing sheets.
struct SheetContent {
    QString number;
    QString name;
    QString material;
    QString weight;
    QString scale = QStringLiteral("1:1");
    std::vector<std::array<QString, 7>> details;
};

// The content of the timing sheets: the reducer's title block and its five detail rows.
SheetContent ReducerSheet(const QString& number);

// A drawing with the layers "FRAME" and "TITLE" and nothing drawn yet (model space and one paper
// space, "Layout1", of an A3 page).
std::unique_ptr<kit::Database> NewDrawing();

// Draws one sheet into the block (model space or a paper space) with its lower-left corner at
// (dx, dy), at 1:1: the frame, the title block with its values and, when the content has rows, the
// detail list with its header and rows. DrawFrame and DrawContent draw its two parts: what a
// template drawing holds (frame, title-block lines, labels and designers) and what is the sheet's
// own (title-block values, detail list).
void DrawSheet(kit::Database& database, kit::BlockRecord& block, const SheetContent& content, double dx, double dy);
void DrawFrame(kit::Database& database, kit::BlockRecord& block, double dx, double dy);
void DrawContent(kit::Database& database, kit::BlockRecord& block, const SheetContent& content, double dx, double dy);

// Writes the drawing as DXF with the kit's writer; false with the error filled in on failure.
bool WriteDxf(const kit::Database& database, const QString& path, kit::Error* error);

} // namespace gbsheets
