#pragma once
// The entity walk: visits the entities of one layout in their stored order and hands every
// visible entity on a visible layer to the accepter of its type, which delivers frame lines to a
// CFragment or table lines and texts to a CQuorelFilter, as the walk mode says. Block references
// walk their blocks through the same steps.
#include "dwg/AccepterContext.h"
#include "kit/db/Error.h"

#include <QString>

class CDwgSettingConfig;
class WalkRecord;
namespace kit {
class Entity;
class Layout;
}

// Walks the layout's entities. The progress meter of the context is started with a fixed limit of
// 1000 and stepped once per entity; a cancellation between two entities sets the context's status
// to cancelled and ends the walk. An error when the layout has no block of its own.
kit::Error WalkLayoutEntities(CFragment* fragment, CQuorelFilter* filter, kit::Database& database,
                              const kit::Layout& layout, int mode, CExtents* box, CDelvanContex* contex,
                              double minFrameLineLength = 0.0);

// How an entity's linetype draws: through its layer, through the reference it lies in, or with
// or without dashes of its own.
enum class LinetypeUse : unsigned char { ByLayer, ByBlock, Continuous, Dashed };

// The same walk for an extraction (mode of table and text bits only), keeping what it delivers in
// the record, texts wherever they lie, instead of handing it to a filter.
kit::Error RecordLayoutEntities(WalkRecord& record, kit::Database& database, const kit::Layout& layout, int mode,
                                CDelvanContex* contex);
// Hands the filter its share of a recorded walk of that mode as the walk would, with the meter
// and cancellation of a walk: the meter steps once per delivery. False when the record's budget
// was spent, so that the filter got nothing.
bool ReplayLayoutWalk(const WalkRecord& record, CQuorelFilter& filter, int mode, CExtents* box,
                      CDelvanContex* contex);

// The per-entity step of every walk: an invisible entity, or one on a layer that is off, frozen
// or named with a leading '*', is skipped with everything under it; any other goes to its accepter.
void AcceptEntity(kit::Entity& entity, kit::BlockRecord& owner, AccepterContext* context);
// Whether the walk takes the entity at all (visibility and layer).
bool IsEntityShown(const kit::Entity& entity, const kit::Database& database);
// The same, with the layer found through the walk's names.
bool IsEntityShown(const kit::Entity& entity, const AccepterContext* context);
// Hands the entity to the accepter of its type, without the tests of AcceptEntity. Entity types
// without an accepter of their own accept nothing.
void CallAccepter(kit::Entity& entity, kit::BlockRecord& owner, AccepterContext* context);

// Whether the entity's effective linetype has no dashes, with ByLayer and ByBlock resolved through
// the layer, the top-level reference and the reference being walked.
bool IsContinuousLinetype(const kit::Entity& entity, const AccepterContext* context);
// Whether the named linetype of the drawing has dashes; an unknown name has none.
bool LinetypeHasDashes(const kit::Database& database, const QString& name);
// Whether the layer of that name draws its ByLayer entities with dashes.
bool LayerLinetypeHasDashes(const kit::Database& database, const QString& layer);
// The walk's look-ups of the same, each name searched in the drawing once per walk.
const kit::LayerRecord* LayerOf(const QString& name, const AccepterContext* context);
bool LayerLinetypeHasDashes(const QString& layer, const AccepterContext* context);
LinetypeUse LinetypeUseOf(const kit::Entity& entity, const AccepterContext* context);
// Layer "0", whose entities inside blocks take the linetype of the reference's layer.
bool IsLayerZero(const QString& layer);
bool IsEqualWithin(double a, double b, double tolerance);

// The shortest frame line of the settings in drawing units: the ISO limit for metric drawings,
// the ANSI one for inch drawings (units system 0), as decimal numbers; 0 when unreadable.
double MinFrameLineLengthOf(const CDwgSettingConfig& settings, int unitsSystem);
