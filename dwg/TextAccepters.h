#pragma once
// Accepters of texts: single-line and multi-line texts, attributes of block references and the
// texts of dimensions. In every walk mode they rewrite the diameter symbols of the drawing's texts
// in memory; in the text modes they deliver the decoded texts to the frame filter: to the field
// their point hits (field mode) or to every table filter (table mode), never outside the walk's
// window.
#include "dwg/AccepterContext.h"

#include <QString>

class CQuorelFilter;
class ZPPoint;
namespace kit {
class BlockReference;
class Dimension;
class Entity;
}

// TEXT, and attribute definitions lying directly in a layout (their default value).
void AcceptText(kit::Entity& entity, kit::BlockRecord& owner, AccepterContext* context);
void AcceptMText(kit::Entity& entity, kit::BlockRecord& owner, AccepterContext* context);
// Every kind of dimension: rewrites its text and its block's texts, delivers nothing.
void AcceptDimension(kit::Entity& entity, kit::BlockRecord& owner, AccepterContext* context);

// The visible attributes of a walked reference, rewritten and delivered.
void DeliverReferenceAttributes(kit::BlockReference& reference, AccepterContext* context);
// Every attribute of a multi-insert, visible or not, rewritten; nothing is delivered. True when
// a text changed.
bool RewriteMInsertAttributes(kit::BlockReference& insert);
// Rewrites the texts of the dimension's own block (nested blocks are not entered). True when a
// text changed.
bool RewriteDimensionBlockTexts(const kit::Dimension& dimension, kit::Database& database);

// Delivers one decoded text at p (layout coordinates) for the walk mode's text bits: to the
// walk's record, or to its filter when p lies inside the walk's window.
void DeliverText(const ZPPoint& p, char hAlign, char vAlign, const QString& contents, AccepterContext* context);
// What a text delivered by a walk of that mode does in the filter.
void HandTextToFilter(CQuorelFilter& filter, std::uint16_t mode, const ZPPoint& p, char hAlign, char vAlign,
                      const QString& contents);
// The walk changed the drawing (a recording walk notes it).
void NoteDrawingChanged(AccepterContext* context);
