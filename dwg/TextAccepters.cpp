#include "dwg/TextAccepters.h"

#include "core/extraction/CQuorelFieldFilter.h"
#include "core/extraction/CQuorelFilter.h"
#include "core/extraction/CText.h"
#include "dwg/LineAccepters.h"
#include "dwg/TextDecoding.h"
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

// Horizontal (left, center, right) and vertical (top, middle, bottom) codes of an attachment.
void MTextAlignment(int attachment, char& hAlign, char& vAlign)
{
    hAlign = static_cast<char>((attachment - 1) % 3);
    vAlign = static_cast<char>((attachment - 1) / 3 + 1);
}

void DeliverSingleLine(const kit::Text& text, AccepterContext* context)
{
    QString contents = text.text;
    DecodeTextString(contents);
    DeliverText(LayoutPoint(text.anchor(), context), static_cast<char>(text.horizontalMode),
                static_cast<char>(text.verticalMode), contents, context);
}

void DeliverMultiLine(const kit::MText& mtext, AccepterContext* context)
{
    QString contents = mtext.contents;
    DecodeMTextString(contents);
    char hAlign = 0;
    char vAlign = 0;
    MTextAlignment(mtext.attachment, hAlign, vAlign);
    DeliverText(LayoutPoint(mtext.location, context), hAlign, vAlign, contents, context);
}

void RewriteSingleLine(kit::Text& text)
{
    QString value = text.text;
    if (ReplaceDiameterSymbols(value, false))
        text.setTextString(value);
}

void RewriteMultiLine(kit::MText& mtext)
{
    QString value = mtext.contents;
    if (ReplaceDiameterSymbols(value, true))
        mtext.setContents(value);
}

void RewriteAttribute(kit::Attribute& attribute)
{
    if (kit::MText* mtext = attribute.getMTextAttribute())
        RewriteMultiLine(*mtext);
    else
        RewriteSingleLine(attribute);
}

} // namespace

void DeliverText(const ZPPoint& p, char hAlign, char vAlign, const QString& contents, AccepterContext* context)
{
    CQuorelFilter* filter = context->m_pFilter;
    if (!filter || !InsideBox(p, context))
        return;
    if (context->HasMode(ACCEPT_FIELD_TEXTS)) {
        if (CQuorelFieldFilter* field = filter->HitTest(p))
            field->Accept(CText(p, contents, hAlign, vAlign), 0);
    }
    if (context->HasMode(ACCEPT_TABLE_TEXTS))
        filter->Accept(CText(p, contents, hAlign, vAlign), 1);
}

void AcceptText(kit::Entity& entity, kit::BlockRecord&, AccepterContext* context)
{
    auto* text = dynamic_cast<kit::Text*>(&entity);
    if (!text)
        return;
    RewriteSingleLine(*text);
    DeliverSingleLine(*text, context);
}

void AcceptMText(kit::Entity& entity, kit::BlockRecord&, AccepterContext* context)
{
    auto* mtext = dynamic_cast<kit::MText*>(&entity);
    if (!mtext)
        return;
    RewriteMultiLine(*mtext);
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
    RewriteDimensionBlockTexts(*dimension, *context->m_pDatabase);
}

void RewriteDimensionBlockTexts(const kit::Dimension& dimension, kit::Database& database)
{
    const kit::BlockRecord* block = database.block(dimension.blockName);
    if (!block)
        return;
    for (kit::EntityIterator it(*block); !it.done(); it.step()) {
        if (auto* mtext = dynamic_cast<kit::MText*>(it.entity()))
            RewriteMultiLine(*mtext);
        else if (auto* text = dynamic_cast<kit::Text*>(it.entity()))
            RewriteSingleLine(*text);
    }
}

void DeliverReferenceAttributes(kit::BlockReference& reference, AccepterContext* context)
{
    for (const auto& attribute : reference.attributes) {
        if (attribute->erased || attribute->isInvisible())
            continue;
        RewriteAttribute(*attribute);
        if (const kit::MText* mtext = attribute->getMTextAttribute())
            DeliverMultiLine(*mtext, context);
        else
            DeliverSingleLine(*attribute, context);
    }
}

void RewriteMInsertAttributes(kit::BlockReference& insert)
{
    for (const auto& attribute : insert.attributes)
        if (!attribute->erased)
            RewriteAttribute(*attribute);
}
