/*
 * Turns constant tables of one A3 sheet, measured from its lower-left corner, into the lines and
 * texts of a drawing database. The drawing functions add an offset to those coordinates and append
 * to whichever block they are given, so the same tables serve model space and block definitions.
 * NewDrawing comes first, because the lines name the layers it creates. SheetLayout then draws
 * every sheet afresh, while FrameArray draws the frame lines once and repeats them through a
 * single insert.
 */
#include "dwg/testing/GbSheetLayout.h"

#include "kit/db/Entities.h"
#include "kit/dxf/DxfWriter.h"

#include <cmath>

namespace gbsheets {

namespace {

struct LineEntry {
    double x1, y1, x2, y2;
    const char* layer;
};

// The frame and title block of the sheet, with its lower-left corner at the origin.
constexpr LineEntry kFrameLines[] = {
    {0, 0, 420, 0, "FRAME"},       {420, 0, 420, 297, "FRAME"},   {420, 297, 0, 297, "FRAME"},
    {0, 297, 0, 0, "FRAME"},       {25, 5, 415, 5, "FRAME"},      {415, 5, 415, 292, "FRAME"},
    {415, 292, 25, 292, "FRAME"},  {25, 292, 25, 5, "FRAME"},     {235, 61, 415, 61, "TITLE"},
    {235, 5, 235, 61, "TITLE"},    {235, 12, 315, 12, "TITLE"},   {235, 19, 315, 19, "TITLE"},
    {235, 26, 315, 26, "TITLE"},   {235, 33, 315, 33, "TITLE"},   {235, 40, 315, 40, "TITLE"},
    {235, 47, 315, 47, "TITLE"},   {235, 54, 315, 54, "TITLE"},   {247, 5, 247, 61, "TITLE"},
    {259, 5, 259, 61, "TITLE"},    {275, 5, 275, 61, "TITLE"},    {287, 5, 287, 61, "TITLE"},
    {299, 5, 299, 61, "TITLE"},    {315, 5, 315, 61, "TITLE"},    {315, 33, 415, 33, "TITLE"},
    {365, 5, 365, 61, "TITLE"},    {315, 23, 365, 23, "TITLE"},   {341, 5, 341, 23, "TITLE"},
    {353, 5, 353, 23, "TITLE"},    {315, 14, 365, 14, "TITLE"},   {365, 23, 415, 23, "TITLE"},
    {365, 43, 415, 43, "TITLE"},
};

struct TextEntry {
    double x, y, height;
    const char16_t* text;
};

// Title block labels and the designers' names.
constexpr TextEntry kTitleTexts[] = {
    {241, 29.5, 2.5, u"设计"}, {241, 15.5, 2.5, u"审核"}, {241, 8.5, 2.5, u"工艺"},
    {281, 29.5, 2.5, u"标准化"}, {281, 8.5, 2.5, u"批准"}, {253, 29.5, 3.5, u"李工"},
    {253, 15.5, 3.5, u"赵工"}, {293, 8.5, 3.5, u"钱工"},
};

// The detail list stands on the title block (top at 61): a 14 mm header, then 7 mm item rows.
constexpr double kDetailLeft = 235;
constexpr double kDetailRight = 415;
constexpr double kDetailBottom = 61;
constexpr double kDetailHeaderTop = 75;
constexpr double kDetailRowHeight = 7;
constexpr double kDetailSeparators[] = {243, 283, 327, 335, 373, 395};

// Each centre lies midway between its column's edges: the second column runs from 243 to 283, so
// its texts stand at 263. Moving a separator means moving the centres on both sides of it.
constexpr double kDetailColumns[] = {239, 263, 305, 331, 354, 384, 405};
constexpr const char16_t* kDetailHeader[] = {u"序号", u"代号", u"名称", u"数量", u"材料", u"重量", u"备注"};
constexpr const char16_t* kReducerRows[][7] = {
    {u"1", u"QD-100-01", u"箱体", u"1", u"HT200", u"12.5", u""},
    {u"2", u"QD-100-02", u"箱盖", u"1", u"HT200", u"8.2", u""},
    {u"3", u"GB/T 5782-2000", u"螺栓 M10×40", u"6", u"Q235", u"0.03", u"标准件"},
    {u"4", u"QD-100-03", u"输入轴", u"1", u"45", u"2.1", u"调质"},
    {u"5", u"GB/T 276-1994", u"轴承 6208", u"2", u"", u"0.37", u"外购"},
};

} // namespace

std::unique_ptr<kit::Database> NewDrawing()
{
    auto database = kit::Database::createDefault();
    database->header.version = QStringLiteral("AC1032");
    for (const char* name : {"FRAME", "TITLE"}) {
        auto layer = std::make_unique<kit::LayerRecord>();
        layer->name = QString::fromLatin1(name);
        database->addRecord(database->layers, std::move(layer));
    }
    return database;
}

namespace {

void AddLine(kit::Database& database, kit::BlockRecord& block, const LineEntry& entry, double dx, double dy)
{
    auto line = std::make_unique<kit::Line>();
    line->start = {entry.x1 + dx, entry.y1 + dy, 0};
    line->end = {entry.x2 + dx, entry.y2 + dy, 0};
    line->layer = QString::fromLatin1(entry.layer);
    database.appendEntity(block, std::move(line));
}

// A text centred on its point, as the sample sheets write them.
void AddText(kit::Database& database, kit::BlockRecord& block, double x, double y, double height, const QString& text)
{
    // In DXF a text with a justification other than the default is placed by its alignment point,
    // so the centre goes there as well as into the position. No layer is set, so texts keep the
    // one a new entity has.
    auto entity = std::make_unique<kit::Text>();
    entity->text = text;
    entity->position = {x, y, 0};
    entity->alignmentPoint = {x, y, 0};
    entity->height = height;
    entity->horizontalMode = kit::Text::kCenter;
    entity->verticalMode = kit::Text::kVMiddle;
    database.appendEntity(block, std::move(entity));
}

void AddLine(kit::Database& database, kit::BlockRecord& block, double x1, double y1, double x2, double y2, double dx, double dy)
{
    AddLine(database, block, LineEntry{x1, y1, x2, y2, "TITLE"}, dx, dy);
}

// The list draws only its left edge, separators and row lines. Its bottom is the title block's top
// line at 61 and its right edge the inner border at 415, both from DrawFrame, so without the frame
// it stays open on two sides.
void DrawDetailList(kit::Database& database, kit::BlockRecord& block, const SheetContent& content, double dx, double dy)
{
    // Five rows give 75 + 7 x 5 = 110; 31 rows just reach the inner border at 292.
    const double top = kDetailHeaderTop + kDetailRowHeight * static_cast<double>(content.details.size());
    AddLine(database, block, kDetailLeft, kDetailHeaderTop, kDetailRight, kDetailHeaderTop, dx, dy);
    // Counting starts at 1 because the header's top line is also the first row's bottom; the last
    // pass draws the top edge.
    for (std::size_t r = 1; r <= content.details.size(); ++r) {
        const double y = kDetailHeaderTop + kDetailRowHeight * static_cast<double>(r);
        AddLine(database, block, kDetailLeft, y, kDetailRight, y, dx, dy);
    }
    AddLine(database, block, kDetailLeft, kDetailBottom, kDetailLeft, top, dx, dy);
    for (double x : kDetailSeparators)
        AddLine(database, block, x, kDetailBottom, x, top, dx, dy);
    for (std::size_t c = 0; c < std::size(kDetailColumns); ++c)
        AddText(database, block, kDetailColumns[c] + dx, 68 + dy, 3.5, QString::fromUtf16(kDetailHeader[c]));
    // Row 0 lies between 75 and 82, so its texts centre on 78.5, and those of row 4 on 106.5.
    // Empty cells get no text entity.
    for (std::size_t r = 0; r < content.details.size(); ++r)
        for (std::size_t c = 0; c < std::size(kDetailColumns); ++c)
            if (!content.details[r][c].isEmpty())
                AddText(database, block, kDetailColumns[c] + dx, 78.5 + kDetailRowHeight * static_cast<double>(r) + dy, 3,
                        content.details[r][c]);
}

} // namespace

// Material stays empty, so DrawContent leaves that cell blank, and the scale keeps its default.
SheetContent ReducerSheet(const QString& number)
{
    SheetContent content;
    content.number = number;
    content.name = QStringLiteral("减速器");
    content.weight = QStringLiteral("45.6");
    for (const auto& row : kReducerRows) {
        std::array<QString, 7> texts;
        for (std::size_t c = 0; c < texts.size(); ++c)
            texts[c] = QString::fromUtf16(row[c]);
        content.details.push_back(texts);
    }
    return content;
}

void DrawSheet(kit::Database& database, kit::BlockRecord& block, const SheetContent& content, double dx, double dy)
{
    DrawFrame(database, block, dx, dy);
    DrawContent(database, block, content, dx, dy);
}

void DrawFrame(kit::Database& database, kit::BlockRecord& block, double dx, double dy)
{
    for (const LineEntry& entry : kFrameLines)
        AddLine(database, block, entry, dx, dy);
    for (const TextEntry& entry : kTitleTexts)
        AddText(database, block, entry.x + dx, entry.y + dy, entry.height, QString::fromUtf16(entry.text));
}

// The points are centres of title-block cells: the number at (390, 14) is midway between 365 and
// 415 and between 5 and 23. Number, name and scale are written even when empty; material, weight
// and the detail list only when there is something to show.
void DrawContent(kit::Database& database, kit::BlockRecord& block, const SheetContent& content, double dx, double dy)
{
    AddText(database, block, 390 + dx, 14 + dy, 5, content.number);
    AddText(database, block, 390 + dx, 33 + dy, 5, content.name);
    if (!content.material.isEmpty())
        AddText(database, block, 340 + dx, 47 + dy, 5, content.material);
    if (!content.weight.isEmpty())
        AddText(database, block, 347 + dx, 18.5 + dy, 3.5, content.weight);
    AddText(database, block, 359 + dx, 18.5 + dy, 3.5, content.scale);
    if (!content.details.empty())
        DrawDetailList(database, block, content, dx, dy);
}

// Rounding the root up gives 4 columns for 10 sheets, in rows of 4, 4 and 2. The lower bound of 1
// keeps the result usable as a divisor when there are no sheets.
int ColumnsFor(int sheets)
{
    return std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(sheets)))));
}

std::unique_ptr<kit::Database> SheetLayout(int sheets)
{
    auto database = NewDrawing();
    kit::BlockRecord& model = *database->modelSpace();
    const int columns = ColumnsFor(sheets);
    // Of 10 sheets in 4 columns, sheet 5 falls in column 1 of row 1 and is drawn at (450, 327).
    for (int i = 0; i < sheets; ++i)
        DrawSheet(*database, model, ReducerSheet(QStringLiteral("QD-%1-00").arg(i)), (i % columns) * (kSheetWidth + kSheetGap),
                  (i / columns) * (kSheetHeight + kSheetGap));
    return database;
}

std::unique_ptr<kit::Database> FrameArray(int rows, int columns, double columnSpacing, double rowSpacing)
{
    auto database = NewDrawing();
    auto block = std::make_unique<kit::BlockRecord>();
    block->name = QStringLiteral("GB_A3");
    kit::BlockRecord& frame = *database->addRecord(database->blocks, std::move(block));
    // Only lines go into the block, without DrawFrame's labels, and with no offset, so the block's
    // origin is the frame's lower-left corner.
    for (const LineEntry& entry : kFrameLines)
        AddLine(*database, frame, entry, 0, 0);
    // However many frames are asked for, model space holds this one entity, tied to the block by
    // name.
    auto insert = std::make_unique<kit::MInsertBlock>();
    insert->blockName = frame.name;
    insert->rows = rows;
    insert->columns = columns;
    insert->columnSpacing = columnSpacing;
    insert->rowSpacing = rowSpacing;
    database->appendEntity(*database->modelSpace(), std::move(insert));
    return database;
}

bool WriteDxf(const kit::Database& database, const QString& path, kit::Error* error)
{
    return kit::DxfWriter::writeFile(database, path, error);
}

} // namespace gbsheets
