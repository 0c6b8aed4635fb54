/*
 * Writes table values back into a drawing's database as text and picture entities placed in the
 * cells of a sheet. WriteTable matches fields to columns and calls WriteCell for each value;
 * WriteCell finds the layout's block and hands over to WriteText and WritePicture, which takes its
 * image definition from DefinitionOf. Whatever is added or changed is noted in the members, and
 * Undo takes it back from there. Those notes are plain pointers into the database of the last
 * WriteCell, so that database must stay alive and be the same one until Undo.
 */
#include "dwg/CDWGQuorelUpdateHelper.h"

#include "core/extraction/CQuorelCell.h"
#include "core/extraction/CQuorelTable.h"
#include "core/extraction/CQuorelTableFilter.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/TextUtilities.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/DWGFileModule.h"
#include "host/CDelvanContex.h"
#include "kit/db/Database.h"
#include "kit/db/Entities.h"

#include <cmath>
#include <exception>
#include <new>

namespace {

constexpr double kTextShare = 0.67;      // of the cell's height (or width, upright)
constexpr double kPictureShare = 0.8;    // of the largest size that fits the cell
constexpr double kQuarterTurn = 1.5707963267948966;
constexpr int kWhite = 7;                // colour index 7: black on paper
// A picture signed again under a name another folder's picture already has gets a number.
constexpr int kMaxSameNames = 1000;

// The picture's name in the image dictionary: the file's name without folder and extension.
QString ImageName(const QString& path)
{
    QString name = path.mid(std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/'))) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

void Report(CDelvanContex* contex, int code, const QString& description)
{
    if (!contex)
        return;
    if (CReport* report = contex->GetReport())
        report->addRecord(code, description);
    // Set even when the context has no report, so the failure still shows in the status.
    contex->SetStatus(-1);
}

} // namespace

// Either part may be empty and is then skipped. The result is 0 or -1, and only exceptions leave a
// report record. When the picture fails after the text was written, the text stays in the drawing
// until Undo.
int CDWGQuorelUpdateHelper::WriteCell(CViewPort* viewPort, CQuorelCell* cell, const QString& text,
                                      const QString& picturePath, CDelvanContex* contex)
{
    auto* dwg = platform::RuntimeCast<CDWGViewPort>(viewPort);
    auto* doc = dwg ? platform::RuntimeCast<CDWGDrawingDoc>(dwg->GetDrawingDoc()) : nullptr;
    kit::Database* db = doc ? doc->GetDatabase().get() : nullptr;
    if (!db || !cell)
        return -1;
    kit::BlockRecord* block = dwg->GetLayout() ? db->blockOfLayout(*dwg->GetLayout()) : nullptr;
    if (!block)
        return -1;
    // Set before anything is written, because Undo needs it even if the write below throws
    // halfway.
    m_pDatabase = db;
    try {
        if (!text.isEmpty() && WriteText(*db, *block, *cell, text) != 0)
            return -1;
        if (!picturePath.isEmpty() && WritePicture(*db, *block, *cell, picturePath) != 0)
            return -1;
    } catch (const std::bad_alloc&) {
        Report(contex, ERRCODE_OUT_OF_MEMORY, QStringLiteral("Out of Memory!"));
        return -1;
    } catch (const std::exception& e) {
        Report(contex, static_cast<int>(kit::ErrorCode::Internal), QString::fromLocal8Bit(e.what()));
        return -1;
    }
    return 0;
}

// HZ-HS wins over the configured style. "Standard" is returned without a look-up, so a name always
// comes back.
QString CDWGQuorelUpdateHelper::TextStyleOf(const kit::Database& db) const
{
    if (const kit::TextStyleRecord* style = db.textStyle(QStringLiteral("HZ-HS")))
        return style->name;
    if (!m_strTextStyle.isEmpty())
        if (const kit::TextStyleRecord* style = db.textStyle(m_strTextStyle))
            return style->name;
    return QStringLiteral("Standard");
}

int CDWGQuorelUpdateHelper::WriteText(kit::Database& db, kit::BlockRecord& block, const CQuorelCell& cell,
                                      const QString& text)
{
    const double cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
    std::unique_ptr<kit::Entity> entity;
    // A horizontal cell 10 high gets text 6.7 high, centred on the cell by its attachment point.
    if (cell.horizontal) {
        auto mtext = std::make_unique<kit::MText>();
        mtext->location = {cx, cy, 0};
        mtext->direction = {1, 0, 0};
        mtext->hasDirection = true;
        mtext->height = std::fabs(cell.top - cell.bottom) * kTextShare;
        mtext->attachment = kit::MText::kMiddleCenter;
        mtext->contents = text;
        mtext->style = TextStyleOf(db);
        mtext->color.index = kWhite;
        entity = std::move(mtext);
    } else {
        // Upright: the text runs upward, its height taken from the cell's width.
        auto single = std::make_unique<kit::Text>();
        const double h = std::fabs(cell.right - cell.left) * kTextShare;
        single->height = h;
        single->horizontalMode = kit::Text::kCenter;
        single->verticalMode = kit::Text::kVMiddle;
        single->rotation = kQuarterTurn;
        // Turned a quarter, the letters extend to the left of their baseline, so it lies half a
        // text height right of the centre. For a cell from x 100 to 110 the height is 6.7 and the
        // baseline is at 105 + 3.35 = 108.35.
        single->position = {cx + h / 2, cell.bottom, 0};
        single->alignmentPoint = {cx, cy, 0};
        single->text = text;
        single->style = TextStyleOf(db);
        single->color.index = kWhite;
        entity = std::move(single);
    }
    // The database takes ownership; m_entities keeps the plain pointer for Undo.
    m_entities.push_back(db.appendEntity(block, std::move(entity)));
    return 0;
}

// Gives the definition of the picture file, reusing one with the same path, or null when none can
// be made. The path is compared exactly as written.
kit::RasterImageDef* CDWGQuorelUpdateHelper::DefinitionOf(kit::Database& db, const QString& path)
{
    kit::Dictionary* images = db.imageDictionary(true);
    // The definition is found by its file's full path: a picture of the same name from another
    // folder gets a name of its own.
    const QString base = ImageName(path);
    QString name = base;
    // With "logo" taken by D:\a\logo.png, D:\b\logo.png becomes "logo_2", and a second call for it
    // finds that entry and returns it.
    for (int n = 2; n <= kMaxSameNames; ++n) {
        auto* existing = db.objectAs<kit::RasterImageDef>(images->find(name));
        if (!existing)
            break;
        if (existing->fileName == path)
            return existing;
        name = QStringLiteral("%1_%2").arg(base).arg(n);
    }
    // The loop also ends at a name held by some other kind of object, or once all its numbers are
    // used up. Setting the entry would then overwrite a stranger's, so nothing is made.
    if (images->find(name).value() != 0)
        return nullptr;

    // Fetched before anything is added, so a missing service leaves the database without a new
    // definition.
    const std::shared_ptr<kit::RasterServices> services = LoadRasterServices();
    if (!services)
        return nullptr;
    auto made = std::make_unique<kit::RasterImageDef>();
    auto* def = static_cast<kit::RasterImageDef*>(db.addObject(std::move(made)));
    def->ownerHandle = images->handle;
    images->set(name, def->handle);
    // Noted before the picture is loaded: if loading fails, the entry is already in the dictionary
    // and Undo can still remove it.
    m_definitions.emplace_back(name, def);
    const QImage picture = services->loadImage(path);
    if (picture.isNull())
        return nullptr;
    def->fileName = path;
    def->widthPixels = picture.width();
    def->heightPixels = picture.height();
    def->loaded = true;
    // A drawing that has never shown pictures gets millimetres, no frames and high quality.
    kit::RasterVariables* variables = db.rasterVariables();
    if (!variables) {
        variables = db.rasterVariables(true);
        m_pMadeVariables = variables;
    }
    if (variables->units == 0) {
        // The old values are saved once, and only for variables the drawing already had; those
        // made here are removed whole by Undo. Later pictures find units at 1 and skip this block.
        if (!m_pMadeVariables && !m_pChangedVariables) {
            m_pChangedVariables = variables;
            m_nSavedUnits = variables->units;
            m_nSavedFrame = variables->imageFrame;
            m_nSavedQuality = variables->imageQuality;
        }
        variables->units = 1;
        variables->imageFrame = 0;
        variables->imageQuality = 1;
    }
    return def;
}

int CDWGQuorelUpdateHelper::WritePicture(kit::Database& db, kit::BlockRecord& block, const CQuorelCell& cell,
                                         const QString& path)
{
    kit::RasterImageDef* def = DefinitionOf(db, path);
    // Both sizes are divisors below, and a definition found in the drawing may carry none.
    if (!def || !(def->widthPixels > 0) || !(def->heightPixels > 0))
        return -1;
    const double w = def->widthPixels, h = def->heightPixels;
    const double cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
    // a along the text, b across it; the picture keeps its proportions at 0.8 of what fits.
    const double a = cell.horizontal ? std::fabs(cell.right - cell.left) : std::fabs(cell.top - cell.bottom);
    const double b = cell.horizontal ? std::fabs(cell.top - cell.bottom) : std::fabs(cell.right - cell.left);
    double U = 0, V = 0;
    // Compares the cell's proportions with the picture's to find the side that limits it. A
    // 200x100 picture in a 40x10 cell has 0.25 <= 0.5, so the height limits: V = 10*0.8 = 8 and U
    // = 10*200/100*0.8 = 16. An 800x100 picture has 0.25 > 0.125, so the width limits: U = 32 and
    // V = 4. Testing a first avoids a division by zero.
    if (a > 0 && b / a <= h / w) {
        U = b * w / h * kPictureShare;
        V = b * kPictureShare;
    } else {
        U = a * kPictureShare;
        V = a * h / w * kPictureShare;
    }
    auto image = std::make_unique<kit::RasterImage>();
    image->imageDef = def->handle;
    image->widthPixels = w;
    image->heightPixels = h;
    // The image's vectors are those of one pixel.
    if (cell.horizontal) {
        // With U = 16 over 200 pixels one pixel is 0.08 wide. The origin is the picture's lower
        // left corner, half its size from the cell's centre.
        image->uVector = {U / w, 0, 0};
        image->vVector = {0, V / h, 0};
        image->origin = {cx - U / 2, cy - V / 2, 0};
    } else {
        // The same picture turned a quarter anticlockwise: its width runs up and its height to the
        // left, so the origin is the lower right corner of the area it covers.
        image->uVector = {0, U / w, 0};
        image->vVector = {-V / h, 0, 0};
        image->origin = {cx + V / 2, cy - U / 2, 0};
    }
    image->displayFlags = kit::RasterImage::kShow | kit::RasterImage::kShowUnaligned | kit::RasterImage::kTransparent;
    image->clipping = false;
    image->brightness = 50;
    image->contrast = 50;
    m_entities.push_back(db.appendEntity(block, std::move(image)));
    return 0;
}

// A cell that cannot be written does not stop the others; the result is -1 if at least one failed.
// A null table counts as done.
int CDWGQuorelUpdateHelper::WriteTable(CViewPort* viewPort, CQuorelTableFilter& filter, CQuorelTable* table,
                                       CDelvanContex* contex)
{
    if (!table)
        return 0;
    // A fixed item count below 1 means no limit of its own, and 65535 stands in for it. Records
    // beyond the limit are not written.
    const int rows = filter.GetFixItemNum() < 1 ? 65535 : filter.GetFixItemNum();
    const auto records = static_cast<int>(table->Records.size());
    int result = 0;
    for (const CDrawingInfoField& field : table->Prototype) {
        const std::vector<CQuorelFieldFilter>& columns = filter.FieldFilters();
        for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
            // Names are compared without regard to case, and the search goes on after a match, so
            // a field used by several columns is written into each.
            if (columns[static_cast<std::size_t>(column)].GetName().compare(field.Name, Qt::CaseInsensitive) != 0)
                continue;
            for (int k = 0; k < records && k < rows; ++k) {
                CQuorelCell cell;
                if (!filter.GetCell(k, column, cell, 1))
                    continue;
                QString value;
                if (!GetRecordFieldText(&table->Prototype, &table->Records[static_cast<std::size_t>(k)], field.Name, value))
                    continue;
                // "text%%Fpicture path": the text before the marker, the picture after it.
                qsizetype marker = value.indexOf(QLatin1String("%%F"));
                if (marker < 0)
                    marker = value.indexOf(QLatin1String("%%f"));
                const QString text = marker < 0 ? value : value.left(marker);
                const QString picture = marker < 0 ? QString() : value.mid(marker + 3);
                if (WriteCell(viewPort, &cell, text, picture, contex) == -1)
                    result = -1;
            }
        }
    }
    return result;
}

// Objects are only marked erased and stay in the database, so the order of these steps does not
// leave pointers dangling. Every note is cleared once used, and a second call finds nothing to do.
void CDWGQuorelUpdateHelper::Undo()
{
    for (kit::Entity* entity : m_entities)
        entity->erased = true;
    m_entities.clear();
    if (!m_pDatabase)
        return;
    if (kit::Dictionary* images = m_pDatabase->imageDictionary())
        for (const auto& [name, def] : m_definitions) {
            // The dictionary entry goes as well as the object; otherwise DefinitionOf could find
            // the erased definition by its name and reuse it.
            images->remove(name);
            def->erased = true;
        }
    m_definitions.clear();
    // Variables made by DefinitionOf are unhooked from the named objects and erased, while those
    // the drawing already had get their saved values back. DefinitionOf does not save values for
    // variables it made.
    if (m_pMadeVariables) {
        if (kit::Dictionary* named = m_pDatabase->namedObjects())
            named->remove(QStringLiteral("ACAD_IMAGE_VARS"));
        m_pMadeVariables->erased = true;
        m_pMadeVariables = nullptr;
    }
    if (m_pChangedVariables) {
        m_pChangedVariables->units = m_nSavedUnits;
        m_pChangedVariables->imageFrame = m_nSavedFrame;
        m_pChangedVariables->imageQuality = m_nSavedQuality;
        m_pChangedVariables = nullptr;
    }
}
