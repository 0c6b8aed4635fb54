#pragma once
// The graphics of a proxy entity: what the application that made it drew, kept so that drawings
// show the entity without the application. The data is a count of commands, then commands each
// with its size and kind: primitives (circles, arcs, polylines, polygons, texts, light-weight
// polylines) and the traits they are drawn with (colour, layer and linetype by table index,
// lineweight, linetype scale, thickness) and model transforms pushed and popped around them.
//
// Decoding turns the primitives into entities of the kit: lines, polylines, circles, arcs and
// texts, in the order drawn, with their traits and the transform in force. Meshes, shells, rays,
// construction lines and clip boundaries are left out. Every command's size is checked against the
// data; decoding stops at the first command that does not fit, keeping what came before.
#include "kit/db/Entity.h"

#include <QByteArrayView>

#include <memory>
#include <vector>

namespace kit {

class Database;

class ProxyGraphics {
public:
    // Graphics with more commands than this are taken for damaged.
    static constexpr int kMaxCommands = 100000;
    // The kinds of commands.
    enum Command : std::uint32_t {
        kExtents = 1,
        kCircle = 2,
        kCircle3p = 3,
        kArc = 4,
        kArc3p = 5,
        kPolyline = 6,
        kPolygon = 7,
        kMesh = 8,
        kShell = 9,
        kText = 10,
        kText2 = 11,
        kXline = 12,
        kRay = 13,
        kColor = 14,
        kLayer = 16,
        kLinetype = 18,
        kMarker = 19,
        kFill = 20,
        kTrueColor = 22,
        kLineweight = 23,
        kLinetypeScale = 24,
        kThickness = 25,
        kPlotStyle = 26,
        kPushClip = 27,
        kPopClip = 28,
        kPushMatrix = 29,
        kPushMatrix2 = 30,
        kPopMatrix = 31,
        kPolylineWithNormal = 32,
        kLwPolyline = 33,
        kMaterial = 34,
        kMapper = 35,
        kUnicodeText = 36,
        kUnicodeText2 = 38,
    };

    // The entities the graphics draw. database: where layer, linetype and text style tables, the
    // code page of texts and the version (for light-weight polylines) come from; null for none.
    // owner: the proxy, whose layer, colour, linetype and lineweight the entities start with.
    static std::vector<std::unique_ptr<Entity>> decode(QByteArrayView graphics, const Database* database = nullptr,
                                                       const Entity* owner = nullptr);
};

} // namespace kit
