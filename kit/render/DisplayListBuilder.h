#pragma once
// Makes the display list of one block of a database (model space, or the paper space of a sheet):
// walks its entities in stored order, expands block references, multiple inserts, dimensions and
// tables through their blocks (nested transforms, attributes, layer 0 and ByBlock properties
// taken from the reference), leaves out what is invisible or on layers that are off or frozen,
// resolves colours, lineweights and linetypes (by layer, by block or the entity's own), and turns
// every entity into lines, filled areas or text outlines in world coordinates.
#include "kit/render/CurveSampler.h"
#include "kit/render/DisplayList.h"

#include <QHash>
#include <QString>
#include <QTransform>

#include <vector>

namespace kit {

class BlockRecord;
class BlockReference;
class Database;
class Entity;
class FontProvider;
class Hatch;
class LayerRecord;
class LwPolyline;
class MText;
class PictureProvider;
class Polyline;
class RasterImage;
class Text;
class TextStyleRecord;
class Viewport;

class DisplayListBuilder {
public:
    // Block references nested deeper than this are taken for a cycle and left out.
    static constexpr int kMaxDepth = 32;
    // Past this many entities (block references expanded) the rest of the block is left out.
    static constexpr std::size_t kMaxEntities = 1000000;

    // pictures: where raster images get their pictures; without one they show their frames.
    DisplayListBuilder(const Database& database, FontProvider& fonts, PictureProvider* pictures = nullptr);
    DisplayList build(const BlockRecord& block);

private:
    // What a block reference passes on to the entities of its block.
    struct Inherited {
        QTransform transform;                 // block coordinates to world
        const LayerRecord* layer = nullptr;   // for entities on layer "0"
        DisplayColor color = DisplayColor::index(7);
        int lineweight = 25;
        QString linetype = QStringLiteral("Continuous");
        double linetypeScale = 1.0;
        int depth = 0;
        bool inBlock = false;
    };
    // How one entity is drawn.
    struct Style {
        DisplayItem item;
        std::vector<double> dashes;           // scaled to world units; empty for continuous
        const LayerRecord* layer = nullptr;
    };

    bool resolve(const Entity& entity, const Inherited& in, Style& style);
    Inherited passOn(const Entity& reference, const Style& style, const Inherited& in, const QTransform& blockToWorld) const;

    void addBlock(const BlockRecord& block, const Inherited& in);
    void addEntity(const Entity& entity, const Inherited& in);
    void addReference(const BlockReference& reference, const Style& style, const Inherited& in);
    void addBlockAt(const QString& blockName, const Entity& owner, const Style& style, const Inherited& in,
                    const QTransform& placement);
    void addLwPolyline(const LwPolyline& pl, const Style& style, const QTransform& toWorld);
    void addPolyline(const Polyline& pl, const Style& style, const Inherited& in);
    void addHatch(const Hatch& hatch, const Style& style, const QTransform& toWorld);
    void addText(const Text& text, const QString& contents, const Style& style, const Inherited& in);
    void addMText(const MText& mtext, const QString& contents, const Style& style, const Inherited& in);
    void addViewport(const Viewport& viewport, const Style& style, const Inherited& in);
    // A text style's fonts (its shape font with its big font, or its TrueType face).
    QString familyOf(const TextStyleRecord* textStyle);
    void addTextPaths(const QPainterPath& outline, const QPainterPath& strokes, const DisplayItem& style);
    void addUnknown(const Entity& entity, const Style& style, const Inherited& in);
    void addRasterImage(const RasterImage& image, const Style& style, const QTransform& toWorld);

    // Lines in world coordinates, dashed by the style's linetype.
    void addCurve(const std::vector<QPointF>& world, bool closed, const Style& style);
    // A band of varying width along a chain of segments (wide polylines), in plane coordinates.
    void addWideSegment(const QPointF& a, const QPointF& b, double bulge, double startWidth, double endWidth,
                        const Style& style, const QTransform& toWorld);

    static std::vector<QPointF> mapAll(const QTransform& t, const std::vector<QPointF>& pts);

    const Database& m_db;
    FontProvider& m_fonts;
    PictureProvider* m_pictures = nullptr;
    int m_imageFrame = 1;   // the drawing's raster variables: 0 no frames, 2 frames not plotted
    CurveSampler m_sampler;
    DisplayList m_list;
    std::size_t m_entities = 0;
    std::vector<const BlockRecord*> m_open;   // blocks being expanded, against cycles
    const BlockRecord* m_root = nullptr;
    QHash<std::uint64_t, QString> m_plotStyleNames;   // by the handle layers refer to them with
    QHash<const TextStyleRecord*, QString> m_styleFamilies;
};

} // namespace kit
