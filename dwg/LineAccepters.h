#pragma once
// Accepters of line work: lines, polylines, viewports and proxy entities. In the frame walk they
// deliver axis-parallel, continuous, long-enough segments to the fragment, one path per segment,
// and viewport rectangles to its embedded-object frames; in the table walks they deliver straight
// segments to the frame filter. Arcs are never delivered, not even as chords.
#include "dwg/AccepterContext.h"
#include "geometry/C3Point.h"
#include "kit/db/Point3.h"

#include <QString>

namespace kit {
class Entity;
}

// Coordinates tolerance of every equality test of the accepters.
constexpr double kAccepterTolerance = 1e-5;

void AcceptLine(kit::Entity& entity, kit::BlockRecord& owner, AccepterContext* context);
void AcceptLwPolyline(kit::Entity& entity, kit::BlockRecord& owner, AccepterContext* context);
// 2D and 3D polylines; meshes accept nothing.
void AcceptPolyline(kit::Entity& entity, kit::BlockRecord& owner, AccepterContext* context);
void AcceptViewport(kit::Entity& entity, kit::BlockRecord& owner, AccepterContext* context);
void AcceptProxyEntity(kit::Entity& entity, kit::BlockRecord& owner, AccepterContext* context);

// The point in layout coordinates: transformed when the walk is inside a block.
C3Point Transformed(const kit::Point3& point, const AccepterContext* context);
// Delivers the segment for the walk mode's bits; false when it could not be made (no memory).
bool DeliverSegment(const C3Point& p, const C3Point& q, AccepterContext* context);
// The test of a polyline's straight segment (ends already transformed). With zeroLengthFails a
// segment of no length fails in the frame walk.
bool PassesSegmentRule(const C3Point& p, const C3Point& q, const AccepterContext* context, bool zeroLengthFails);

// In every font switch ("\F...;") that names a ".ttf" file the ".ttf" is removed; true when the
// contents changed.
bool ShortenTtfFontSwitches(QString& contents);
