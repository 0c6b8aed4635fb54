#include "dwg/TextAccepters.h"

#include "core/extraction/CQuorelFieldFilter.h"
#include "core/extraction/CQuorelFilter.h"
#include "core/extraction/CText.h"
#include "dwg/LineAccepters.h"
#include "dwg/TextDecoding.h"
#include "dwg/WalkRecord.h"
#include "geometry/CExtents.h"
#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/db/EntityIterator.h"

namespace {

bool InsideBox(const ZPPoint& p, const AccepterContext* context)
{
    return !context->m_pBox || context->m_pBox->Contain(C3Point(p.x, p.y, 0.0), 1);
}

ZPPoint LayoutPoint(const kit::Point3& point, const AccepterContext* context)
{
    const C3Point p = Transformed(point, context);
    return ZPPoint(p.x, p.y);
}

// Whether a text at p goes anywhere in this walk: decoding it is wasted otherwise.
bool TakesTextAt(const ZPPoint& p, const AccepterContext* context)
{
    if (!context->HasMode(ACCEPT_TABLE_TEXTS | ACCEPT_FIELD_TEXTS))
        return false;
    return context->m_pRecord || (context->m_pFilter && InsideBox(p, context));
}

// Horizontal (left, center, right) and vertical (top, middle, bottom) codes of an attachment.
void MTextAlignment(int attachment, char& hAlign, char& vAlign)
{
    hAlign = static_cast<char>((attachment - 1) % 3);
    vAlign = static_cast<char>((attachment - 1) / 3 + 1);
}

void DeliverSingleLine(const kit::Text& text, AccepterContext* context)
{
    const ZPPoint at = LayoutPoint(text.anchor(), context);
    if (!TakesTextAt(at, context))
        return;
    QString contents = text.text;
    DecodeTextString(contents);
    DeliverText(at, static_cast<char>(text.horizontalMode), static_cast<char>(text.verticalMode), contents, context);
}

void DeliverMultiLine(const kit::MText& mtext, AccepterContext* context)
{
    const ZPPoint at = LayoutPoint(mtext.location, context);
    if (!TakesTextAt(at, context))
        return;
    QString contents = mtext.contents;
    DecodeMTextString(contents);
    char hAlign = 0;
    char vAlign = 0;
    MTextAlignment(mtext.attachment, hAlign, vAlign);
    DeliverText(at, hAlign, vAlign, contents, context);
}

bool RewriteSingleLine(kit::Text& text)
{
    QString value = text.text;
    if (!ReplaceDiameterSymbols(value, false))
        return false;
    text.setTextString(value);
    return true;
}

bool RewriteMultiLine(kit::MText& mtext)
{
    QString value = mtext.contents;
    if (!ReplaceDiameterSymbols(value, true))
        return false;
    mtext.setContents(value);
    return true;
}

bool RewriteAttribute(kit::Attribute& attribute)
{
    if (kit::MText* mtext = attribute.getMTextAttribute())
        return RewriteMultiLine(*mtext);
    return RewriteSingleLine(attribute);
}

} // namespace

void NoteDrawingChanged(AccepterContext* context)
{
    if (context->m_pRecord)
        context->m_pRecord->NoteChange();
}

void HandTextToFilter(CQuorelFilter& filter, std::uint16_t mode, const ZPPoint& p, char hAlign, char vAlign,
                      const QString& contents)
{
    if (mode & ACCEPT_FIELD_TEXTS) {
        if (CQuorelFieldFilter* field = filter.HitTest(p))
            field->Accept(CText(p, contents, hAlign, vAlign), 0);
    }
    if (mode & ACCEPT_TABLE_TEXTS)
        filter.Accept(CText(p, contents, hAlign, vAlign), 1);
}

void DeliverText(const ZPPoint& p, char hAlign, char vAlign, const QString& contents, AccepterContext* context)
{
    if (context->m_pRecord) {
        if (context->HasMode(ACCEPT_TABLE_TEXTS | ACCEPT_FIELD_TEXTS))
            context->m_pRecord->AddText(p, hAlign, vAlign, contents);
        return;
    }
    CQuorelFilter* filter = context->m_pFilter;
    if (!filter || !InsideBox(p, context))
        return;
    HandTextToFilter(*filter, context->m_nMode, p, hAlign, vAlign, contents);
}

void AcceptText(kit::Entity& entity, kit::BlockRecord&, AccepterContext* context)
{
    auto* text = dynamic_cast<kit::Text*>(&entity);
    if (!text)
        return;
    if (RewriteSingleLine(*text))
        NoteDrawingChanged(context);
    DeliverSingleLine(*text, context);
}

void AcceptMText(kit::Entity& entity, kit::BlockRecord&, AccepterContext* context)
{
    auto* mtext = dynamic_cast<kit::MText*>(&entity);
    if (!mtext)
        return;
    if (RewriteMultiLine(*mtext))
        NoteDrawingChanged(context);
    DeliverMultiLine(*mtext, context);
}

void AcceptDimension(kit::Entity& entity, kit::BlockRecord&, AccepterContext* context)
{
    auto* dimension = dynamic_cast<kit::Dimension*>(&entity);
    if (!dimension)
        return;
    QString value = dimension->dimensionText();
    if (!ReplaceDiameterSymbols(value, true))
        return;
    dimension->setDimensionText(value);
    NoteDrawingChanged(context);
    RewriteDimensionBlockTexts(*dimension, *context->m_pDatabase);
}

bool RewriteDimensionBlockTexts(const kit::Dimension& dimension, kit::Database& database)
{
    const kit::BlockRecord* block = database.block(dimension.blockName);
    if (!block)
        return false;
    bool changed = false;
    for (kit::EntityIterator it(*block); !it.done(); it.step()) {
        if (auto* mtext = dynamic_cast<kit::MText*>(it.entity()))
            changed = RewriteMultiLine(*mtext) || changed;
        else if (auto* text = dynamic_cast<kit::Text*>(it.entity()))
            changed = RewriteSingleLine(*text) || changed;
    }
    return changed;
}

void DeliverReferenceAttributes(kit::BlockReference& reference, AccepterContext* context)
{
    for (const auto& attribute : reference.attributes) {
        if (attribute->erased || attribute->isInvisible())
            continue;
        if (RewriteAttribute(*attribute))
            NoteDrawingChanged(context);
        if (const kit::MText* mtext = attribute->getMTextAttribute())
            DeliverMultiLine(*mtext, context);
        else
            DeliverSingleLine(*attribute, context);
    }
}

bool RewriteMInsertAttributes(kit::BlockReference& insert)
{
    bool changed = false;
    for (const auto& attribute : insert.attributes)
        if (!attribute->erased)
            changed = RewriteAttribute(*attribute) || changed;
    return changed;
}
