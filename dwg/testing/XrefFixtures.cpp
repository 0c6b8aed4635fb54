/*
 * Writes small DXF drawings that refer to one another as external references, each described by a
 * row of one table. WriteAll passes every row through Build, which draws the parts in model space,
 * fills the drawing's own blocks and places the references, and then through Write. A reference is
 * stored as a path only, so its target need not exist yet and the rows may stand in any order.
 * WriteGbSplit instead cuts an existing drawing into a frame file and a sheet file that attaches
 * it.
 */
#include "dwg/testing/XrefFixtures.h"

#include "dwg/testing/GbSheetLayout.h"
#include "kit/db/Entities.h"
#include "kit/file/DrawingFile.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace xreffixtures {

namespace {

enum Part : unsigned { kFrame = 1, kContent = 2, kLogo = 4 };
// An overlay is left out when the drawing that holds it is itself attached elsewhere; Local means
// a block of the same drawing, without a path.
enum class Kind { Attach, Overlay, Unloaded, Local };

constexpr kit::Point3 kOrigin{0, 0, 0};
constexpr kit::Point3 kLogoAt{40, 270, 0};
// The logo is drawn around this point, which is also its base point, so a reference at kLogoAt
// puts the circle's centre at (40, 270); with a base of (0, 0) it would land at (50, 280).
constexpr kit::Point3 kLogoBase{10, 10, 0};

// A block reference in model space: to another file (its saved path; "%DIR%" stands for the
// folder written to), or to a block of the drawing's own.
struct Attachment {
    const char* block;
    const char* path;
    Kind kind;
    kit::Point3 at = kOrigin;
};

// A block of the drawing's own, for the drawings that have the frame in place.
struct LocalBlock {
    const char* name;
    unsigned parts;
    std::vector<Attachment> inserts;
    kit::Point3 base = kOrigin;
};

struct FixtureDrawing {
    const char* file;
    unsigned parts;   // drawn in model space
    std::vector<Attachment> attachments;
    std::vector<LocalBlock> blocks;
};

const std::vector<FixtureDrawing>& Drawings()
{
    // No row writes frame_gone.dxf, so WriteAll leaves that reference without a target; cycle_a
    // and cycle_b attach each other; and the path in sheet_windows.dxf names a folder on another
    // drive and differs from frame_a3.dxf in case.
    static const std::vector<FixtureDrawing> drawings = {
        {"frame_a3.dxf", kFrame, {}, {}},
        {"logo.dxf", kLogo, {}, {}},
        {"title_block.dxf", kFrame, {{"LOGO", "logo.dxf", Kind::Attach, kLogoAt}}, {}},
        {"title_overlay_logo.dxf", kFrame, {{"LOGO", ".\\logo.dxf", Kind::Overlay, kLogoAt}}, {}},
        {"sheet_inplace.dxf", kContent, {{"FRAME_A3", nullptr, Kind::Local}}, {{"FRAME_A3", kFrame, {}}}},
        {"sheet_absolute.dxf", kContent, {{"FRAME_A3", "%DIR%/frame_a3.dxf", Kind::Attach}}, {}},
        {"sheets/sheet_relative.dxf", kContent, {{"FRAME_A3", "..\\frame_a3.dxf", Kind::Attach}}, {}},
        {"sheet_windows.dxf", kContent, {{"FRAME_A3", "D:\\CAD\\模板\\FRAME_A3.DXF", Kind::Attach}}, {}},
        {"sheet_overlay.dxf", kContent, {{"FRAME_A3", "frame_a3.dxf", Kind::Overlay}}, {}},
        {"sheet_nested.dxf", kContent, {{"TITLE", "title_block.dxf", Kind::Attach}}, {}},
        {"sheet_nested_inplace.dxf", kContent, {{"TITLE", nullptr, Kind::Local}},
         {{"TITLE", kFrame, {{"LOGO", nullptr, Kind::Local, kLogoAt}}}, {"LOGO", kLogo, {}, kLogoBase}}},
        {"sheet_nested_overlay.dxf", kContent, {{"TITLE", "title_overlay_logo.dxf", Kind::Attach}}, {}},
        {"cycle_a.dxf", kContent, {{"B", "cycle_b.dxf", Kind::Attach}}, {}},
        {"cycle_b.dxf", kFrame, {{"A", "cycle_a.dxf", Kind::Attach}}, {}},
        {"sheet_missing.dxf", kContent, {{"FRAME_A3", "frame_gone.dxf", Kind::Attach}}, {}},
        {"sheet_unloaded.dxf", kContent, {{"FRAME_A3", "frame_a3.dxf", Kind::Unloaded}}, {}},
    };
    return drawings;
}

// A red circle with the letters "QD" in a style of the logo's own, around the logo's base point.
void DrawLogo(kit::Database& database, kit::BlockRecord& block)
{
    if (!database.layer(QStringLiteral("LOGO"))) {
        auto layer = std::make_unique<kit::LayerRecord>();
        layer->name = QStringLiteral("LOGO");
        layer->color.index = 1;
        database.addRecord(database.layers, std::move(layer));
        auto style = std::make_unique<kit::TextStyleRecord>();
        style->name = QStringLiteral("QD_LOGO");
        style->fontFile = QStringLiteral("txt");
        style->widthFactor = 0.8;
        database.addRecord(database.textStyles, std::move(style));
    }
    auto circle = std::make_unique<kit::Circle>();
    circle->center = kLogoBase;
    circle->radius = 8;
    circle->layer = QStringLiteral("LOGO");
    database.appendEntity(block, std::move(circle));
    auto text = std::make_unique<kit::Text>();
    text->text = QStringLiteral("QD");
    text->position = text->alignmentPoint = kLogoBase;
    text->height = 6;
    text->horizontalMode = kit::Text::kCenter;
    text->verticalMode = kit::Text::kVMiddle;
    text->style = QStringLiteral("QD_LOGO");
    text->layer = QStringLiteral("LOGO");
    database.appendEntity(block, std::move(text));
}

void DrawParts(kit::Database& database, kit::BlockRecord& block, unsigned parts)
{
    if (parts & kFrame)
        gbsheets::DrawFrame(database, block, 0, 0);
    if (parts & kContent)
        gbsheets::DrawContent(database, block, gbsheets::ReducerSheet(QStringLiteral("QD-100-00")), 0, 0);
    if (parts & kLogo)
        DrawLogo(database, block);
}

// A block may be inserted before it is filled. In sheet_nested_inplace.dxf the insert inside TITLE
// creates LOGO empty, and Build later gets that same record back and draws into it.
kit::BlockRecord& AddBlock(kit::Database& database, const QString& name)
{
    if (kit::BlockRecord* existing = database.block(name))
        return *existing;
    auto block = std::make_unique<kit::BlockRecord>();
    block->name = name;
    return *database.addRecord(database.blocks, std::move(block));
}

void Attach(kit::Database& database, kit::BlockRecord& into, const Attachment& attachment, const QString& folder)
{
    kit::BlockRecord& block = AddBlock(database, QString::fromUtf8(attachment.block));
    if (attachment.kind != Kind::Local) {
        block.flags = kit::BlockRecord::kExternal | (attachment.kind == Kind::Overlay ? kit::BlockRecord::kOverlay : 0);
        block.xrefUnloaded = attachment.kind == Kind::Unloaded;
        // Only sheet_absolute.dxf has the placeholder: with the folder /tmp/x its path becomes
        // /tmp/x/frame_a3.dxf. Other paths go in as written, backslashes included.
        block.xrefPath = QString::fromUtf8(attachment.path).replace(QStringLiteral("%DIR%"), folder);
    }
    auto reference = std::make_unique<kit::BlockReference>();
    reference->blockName = block.name;
    reference->position = attachment.at;
    database.appendEntity(into, std::move(reference));
}

bool Write(const kit::Database& database, const QString& path, kit::Error* error)
{
    // Rows such as sheets/sheet_relative.dxf need a subfolder, which has to exist before the file
    // is written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return gbsheets::WriteDxf(database, path, error);
}

std::unique_ptr<kit::Database> Build(const FixtureDrawing& drawing, const QString& folder)
{
    auto database = gbsheets::NewDrawing();
    // An attached drawing is placed by its insertion base, so logo.dxf needs the same base as the
    // local LOGO block for both to land in the same place.
    if (drawing.parts & kLogo)
        database->header.insertionBase = kLogoBase;
    kit::BlockRecord& model = *database->modelSpace();
    DrawParts(*database, model, drawing.parts);
    for (const LocalBlock& local : drawing.blocks) {
        kit::BlockRecord& block = AddBlock(*database, QString::fromUtf8(local.name));
        block.basePoint = local.base;
        DrawParts(*database, block, local.parts);
        for (const Attachment& insert : local.inserts)
            Attach(*database, block, insert, folder);
    }
    for (const Attachment& attachment : drawing.attachments)
        Attach(*database, model, attachment, folder);
    return database;
}

// The border and the title block's lines: what the template file of the split sheet keeps.
bool IsFrameLine(const kit::Entity& entity)
{
    const auto* line = dynamic_cast<const kit::Line*>(&entity);
    if (!line)
        return false;
    // Both ends are tested because a column line of the detail list can start at 61 and rise above
    // it. The small margin lets a line at 61 pass when its coordinate was read slightly off.
    constexpr double kTitleBlockTop = 61 + 1e-6;
    return entity.layer == QLatin1String("FRAME")
        || (entity.layer == QLatin1String("TITLE") && line->start.y <= kTitleBlockTop && line->end.y <= kTitleBlockTop);
}

// True erases the frame lines, false everything else, texts included. Entities are only marked, so
// the list does not change under the loop.
void EraseWhere(kit::Database& database, bool frame)
{
    for (const auto& entity : database.modelSpace()->entities())
        if (IsFrameLine(*entity) == frame)
            entity->erased = true;
}

} // namespace

QStringList Files()
{
    QStringList files;
    for (const FixtureDrawing& drawing : Drawings())
        files << QString::fromUtf8(drawing.file);
    return files;
}

bool WriteAll(const QString& folder, kit::Error* error)
{
    // The placeholder has to give a full path even when the caller passes a relative folder.
    const QString absolute = QDir(folder).absolutePath();
    for (const FixtureDrawing& drawing : Drawings())
        if (!Write(*Build(drawing, absolute), absolute + QLatin1Char('/') + QString::fromUtf8(drawing.file), error))
            return false;
    return true;
}

bool WriteGbSplit(const QString& sample, const QString& folder, kit::Error* error)
{
    // Each half is erased from its own copy, hence the two reads; the second is tried only after
    // the first succeeds, so a failure of the first keeps its error.
    std::unique_ptr<kit::Database> frame = kit::DrawingFile::read(sample, error);
    std::unique_ptr<kit::Database> sheet = frame ? kit::DrawingFile::read(sample, error) : nullptr;
    if (!frame || !sheet)
        return false;
    EraseWhere(*frame, false);
    EraseWhere(*sheet, true);
    // The frame lines keep their coordinates, so the reference sits at the origin; a bare file
    // name is enough because both files go into the same folder.
    Attach(*sheet, *sheet->modelSpace(), {"GB_FRAME", "gb_frame.dxf", Kind::Attach}, folder);
    return Write(*frame, folder + QStringLiteral("/gb_frame.dxf"), error)
        && Write(*sheet, folder + QStringLiteral("/gb_sheet.dxf"), error);
}

} // namespace xreffixtures
