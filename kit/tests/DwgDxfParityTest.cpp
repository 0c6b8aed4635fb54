// The example drawings read from DWG hold what the kit's DXF reader finds in the DXF files saved
// beside them: the same entities under the same handles, on the same layers, with the same
// values (the fields the drawing dump prints).
#include "kit/db/Entities.h"
#include "kit/dwg/DwgReader.h"
#include "kit/dxf/DxfReader.h"
#include "kit/tests/DwgSampleSupport.h"
#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

QString Sample(const QString& relative)
{
    return platform::testing::SharedDataDir() + QStringLiteral("/drawings/") + relative;
}

QHash<QString, const kit::Entity*> EntitiesByHandle(const kit::Database& db)
{
    QHash<QString, const kit::Entity*> result;
    for (const auto& block : db.blocks.records())
        for (const auto& entity : block->entities())
            result.insert(entity->handle.toString(), entity.get());
    return result;
}

// Values of an entity as one list of numbers and one list of texts.
struct Values {
    std::vector<double> numbers;
    QStringList texts;
};

void Add(Values& v, const kit::Point3& p)
{
    v.numbers.insert(v.numbers.end(), {p.x, p.y, p.z});
}

template <class T>
const T* As(const kit::Entity& e) { return dynamic_cast<const T*>(&e); }

double gTolerance = 1e-9;
bool gCompareViewportIds = true;
bool gCompareHandles = true;

// The fields the drawing dump prints for each entity type, and more.
Values ValuesOf(const kit::Entity& e)
{
    Values v;
    v.numbers.push_back(e.linetypeScale);
    v.numbers.push_back(e.lineweight);
    v.numbers.push_back(e.invisible ? 1 : 0);
    v.texts << e.linetype.toUpper();
    if (auto* line = As<kit::Line>(e)) {
        Add(v, line->start);
        Add(v, line->end);
    } else if (auto* arc = As<kit::Arc>(e)) {
        Add(v, arc->center);
        v.numbers.insert(v.numbers.end(), {arc->radius, arc->startAngle, arc->endAngle});
    } else if (auto* circle = As<kit::Circle>(e)) {
        Add(v, circle->center);
        v.numbers.push_back(circle->radius);
    } else if (auto* lw = As<kit::LwPolyline>(e)) {
        for (const auto& vertex : lw->vertices)
            v.numbers.insert(v.numbers.end(), {vertex.x, vertex.y, vertex.bulge, vertex.startWidth, vertex.endWidth});
        v.numbers.insert(v.numbers.end(), {lw->closed ? 1.0 : 0.0, lw->constantWidth, lw->elevation, lw->thickness});
        Add(v, lw->normal);
    } else if (auto* poly = As<kit::Polyline>(e)) {
        for (const auto& vertex : poly->vertices) {
            if (vertex.flags != kit::Polyline::kPolyfaceVertex)
                Add(v, vertex.position);
            // A DXF vertex without widths has the polyline's (the kit's DXF reader leaves 0).
            const double start = vertex.startWidth != 0.0 ? vertex.startWidth : poly->defaultStartWidth;
            const double end = vertex.endWidth != 0.0 ? vertex.endWidth : poly->defaultEndWidth;
            v.numbers.insert(v.numbers.end(), {vertex.bulge, start, end, double(vertex.flags)});
            for (int index : vertex.faceIndices)
                v.numbers.push_back(index);
        }
        v.numbers.insert(v.numbers.end(), {double(poly->flags), double(poly->meshM), double(poly->meshN)});
    } else if (auto* attdef = As<kit::AttributeDefinition>(e)) {
        Add(v, attdef->position);
        v.numbers.insert(v.numbers.end(), {attdef->height, attdef->rotation, double(attdef->horizontalMode),
                                           double(attdef->verticalMode)});
        v.texts << attdef->text << attdef->style << attdef->tag << attdef->prompt;
        v.numbers.insert(v.numbers.end(), {double(attdef->flags), attdef->widthFactor, attdef->oblique});
    } else if (auto* text = As<kit::Text>(e)) {
        Add(v, text->position);
        v.numbers.insert(v.numbers.end(), {text->height, text->rotation, double(text->horizontalMode),
                                           double(text->verticalMode)});
        v.texts << text->text << text->style;
        v.numbers.insert(v.numbers.end(), {text->widthFactor, text->oblique, double(text->generationFlags)});
        if (text->horizontalMode != 0 || text->verticalMode != 0)
            Add(v, text->alignmentPoint);
    } else if (auto* mtext = As<kit::MText>(e)) {
        Add(v, mtext->location);
        Add(v, mtext->direction);
        v.numbers.insert(v.numbers.end(), {mtext->height, double(mtext->attachment), mtext->width,
                                           double(mtext->drawingDirection), mtext->lineSpacingFactor});
        v.texts << mtext->style;
        v.texts << mtext->contents;
    } else if (auto* insert = As<kit::BlockReference>(e)) {
        Add(v, insert->position);
        Add(v, insert->scale);
        Add(v, insert->normal);
        v.numbers.push_back(insert->rotation);
        v.texts << insert->blockName;
        for (const auto& attribute : insert->attributes) {
            v.texts << attribute->tag << attribute->text << attribute->layer;
            if (gCompareHandles)
                v.texts << attribute->handle.toString();
            Add(v, attribute->position);
            v.numbers.insert(v.numbers.end(), {attribute->height, double(attribute->flags)});
        }
        if (auto* minsert = As<kit::MInsertBlock>(e))
            v.numbers.insert(v.numbers.end(), {double(minsert->columns), double(minsert->rows)});
    } else if (auto* viewport = As<kit::Viewport>(e)) {
        Add(v, viewport->center);
        Add(v, viewport->viewCenter);
        Add(v, viewport->viewTarget);
        Add(v, viewport->viewDirection);
        v.numbers.insert(v.numbers.end(), {viewport->width, viewport->height, viewport->viewHeight,
                                           viewport->lensLength, viewport->twistAngle});
        if (gCompareViewportIds)
            v.numbers.push_back(viewport->id);
    } else if (auto* dimension = As<kit::Dimension>(e)) {
        v.texts << dimension->blockName << dimension->text << dimension->dimStyle;
        for (const auto& p : {dimension->definitionPoint, dimension->textMidpoint, dimension->defPoint2,
                              dimension->defPoint3, dimension->defPoint4})
            Add(v, p);
        v.numbers.insert(v.numbers.end(), {dimension->rotation, dimension->measurement, dimension->textRotation});
        // The DXF reader leaves the type and attachment of arc dimensions at 0 (it reads 37 and 5).
        if (dimension->typeName() == QLatin1String("DIMENSION"))
            v.numbers.insert(v.numbers.end(), {double(dimension->dimType), double(dimension->attachment)});
    } else if (auto* ellipse = As<kit::Ellipse>(e)) {
        Add(v, ellipse->center);
        Add(v, ellipse->majorAxis);
        v.numbers.insert(v.numbers.end(), {ellipse->ratio, ellipse->startParam, ellipse->endParam});
    } else if (auto* spline = As<kit::Spline>(e)) {
        v.numbers.push_back(spline->degree);
        // A spline drawn through fit points keeps only those in a DWG file; its DXF twin adds
        // the control points computed from them.
        if (spline->fitPoints.empty()) {
            v.numbers.push_back(spline->flags & 7);
            v.numbers.insert(v.numbers.end(), spline->knots.begin(), spline->knots.end());
            v.numbers.insert(v.numbers.end(), spline->weights.begin(), spline->weights.end());
            for (const auto& p : spline->controlPoints)
                Add(v, p);
        }
        for (const auto& p : spline->fitPoints)
            Add(v, p);
    } else if (auto* solid = As<kit::Solid>(e)) {
        for (const auto& p : solid->corners)
            Add(v, p);
        v.numbers.insert(v.numbers.end(), {solid->thickness, double(solid->invisibleEdges)});
    } else if (auto* point = As<kit::Point>(e)) {
        Add(v, point->position);
    } else if (auto* hatch = As<kit::Hatch>(e)) {
        v.texts << hatch->patternName;
        v.numbers.insert(v.numbers.end(), {double(hatch->solidFill), double(hatch->style), double(hatch->patternType),
                                           hatch->patternAngle, hatch->patternScale, double(hatch->loops.size()),
                                           double(hatch->patternLines.size()), double(hatch->seedPoints.size())});
        for (const auto& seed : hatch->seedPoints)
            Add(v, seed);
        for (const auto& line : hatch->patternLines) {
            v.numbers.insert(v.numbers.end(), {line.angle, double(line.dashes.size())});
            Add(v, line.offset);
        }
        for (const auto& loop : hatch->loops) {
            v.numbers.push_back(loop.flags);
            for (const auto& p : loop.vertices)
                Add(v, p);
            for (const auto& edge : loop.edges) {
                v.numbers.push_back(edge.type);
                Add(v, edge.start);
                Add(v, edge.center);
                v.numbers.insert(v.numbers.end(), {edge.radius, edge.startAngle, edge.endAngle});
                if (edge.type == kit::Hatch::Edge::kSpline) {
                    v.numbers.insert(v.numbers.end(), {double(edge.degree), double(edge.rational), double(edge.periodic)});
                    v.numbers.insert(v.numbers.end(), edge.knots.begin(), edge.knots.end());
                    v.numbers.insert(v.numbers.end(), edge.weights.begin(), edge.weights.end());
                    for (const auto& p : edge.controlPoints)
                        Add(v, p);
                    for (const auto& p : edge.fitPoints)
                        Add(v, p);
                    if (!edge.fitPoints.empty()) {
                        Add(v, edge.startTangent);
                        Add(v, edge.endTangent);
                    }
                }
            }
        }
    } else if (auto* table = As<kit::Table>(e)) {
        v.texts << table->blockName;
        Add(v, table->position);
        Add(v, table->direction);
        v.numbers.insert(v.numbers.end(), {double(table->rows), double(table->columns)});
        for (const QString& text : table->cellTexts)
            v.texts << text;
    } else if (auto* leader = As<kit::Leader>(e)) {
        v.texts << leader->dimStyle;
        for (const auto& p : leader->vertices)
            Add(v, p);
        v.numbers.insert(v.numbers.end(), {double(leader->hasArrowhead), double(leader->pathType)});
    } else if (auto* mleader = As<kit::MLeader>(e)) {
        v.texts << mleader->text;
        if (gCompareHandles)
            v.texts << mleader->block.toString();
        for (const auto& line : mleader->leaderLines) {
            v.numbers.push_back(double(line.size()));
            for (const auto& p : line)
                Add(v, p);
        }
    } else if (auto* repeat = As<kit::UnknownEntity>(e); repeat && e.typeName() == QLatin1String("ENDREP")) {
        // The end of a repeat (of the first releases) keeps its columns, rows and their spacing as groups.
        for (const kit::RawGroup& group : repeat->groups)
            v.numbers.insert(v.numbers.end(), {double(group.code), group.value.toDouble()});
    }
    return v;
}

QStringList Loose(QStringList texts)
{
    static const QRegularExpression anonymousNumber(QStringLiteral("^(\\*[A-Z])\\d+$"));
    for (QString& text : texts)
        text = text.toUpper().replace(anonymousNumber, QStringLiteral("\\1"));
    return texts;
}

bool Near(double a, double b)
{
    return std::fabs(a - b) <= gTolerance * std::max(1.0, std::fabs(a));
}

TEST(DwgDxfParity, ExamplesMatchTheirDxfTwins)
{
    QD_REQUIRE_SHARED_DATA();
    struct Case {
        const char* name;
        int extraInDxf;       // entities the saving program made up for the DXF file
        int otherTypeInDxf;   // entities it wrote as another type (proxies, blocks)
        bool looseNames;      // names of its own making: compared ignoring case and numbers
        double tolerance;     // relative: the DXF twin's numbers may have fewer digits
        bool sameView;        // saved with the same view and viewport numbering
        bool looseNumbers = false;  // anonymous blocks numbered its own way, all else alike
        bool tableGrid = true;      // the table entity holds its grid (before 2010)
        // Objects from this handle on were made by the session that saved either file.
        std::uint64_t savedObjectsFrom = ~std::uint64_t(0);
        // The named objects are alike (not when a later program saved the twin).
        bool sameObjects = true;
    };
    // The R14 twin was written by a later program: it drew an arc dimension and a multileader
    // as new plain entities and wrote a few newer entity types as proxies or blocks.
    // It also numbered anonymous blocks its own way and left the default text style unnamed
    // ("Standard" where the table holds "STANDARD").
    // The twin of PolyLine2D was saved with six decimals, from another view, and numbers the
    // viewports of every sheet. The 2004 and 2018 twins count their anonymous blocks from one
    // higher than the DWG file's order gives; the 2018 twin also has a new active viewport
    // record (another handle, another view), and its saves made round-trip and recomposition
    // records of their own (handles from 9B3 on). The Leader twins were saved by a later program,
    // with named objects of its own, and that of 2010 from another view. A leader's hook line
    // is part of its vertices in DXF files: the DWG reader adds it as they do.
    const Case cases[] = {{"example_2000", 0, 0, false, 1e-9, true},
                          {"example_r14", 11, 3, true, 1e-9, false},
                          {"2000/PolyLine2D", 0, 0, false, 1e-6, false},
                          {"example_2004", 0, 0, false, 1e-9, true, true},
                          {"example_2007", 0, 0, false, 1e-9, true, true},
                          {"example_2010", 0, 0, false, 1e-9, true, true},
                          {"2010/Leader", 0, 0, false, 1e-9, false, true, true, ~std::uint64_t(0), false},
                          {"example_2013", 0, 0, false, 1e-9, true, true},
                          {"2013/Leader", 0, 0, false, 1e-9, true, true, true, ~std::uint64_t(0), false},
                          {"example_2018", 0, 0, false, 1e-9, false, true, true, 0x9B3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gTolerance = c.tolerance;
        gCompareViewportIds = c.sameView;
        gCompareHandles = true;
        kit::Error error;
        auto fromDwg = kit::DwgReader::readFile(Sample(QLatin1String(c.name) + QStringLiteral(".dwg")), &error);
        ASSERT_TRUE(fromDwg) << error.description.toStdString();
        auto fromDxf = kit::DxfReader::readFile(Sample(QLatin1String(c.name) + QStringLiteral(".dxf")), &error);
        ASSERT_TRUE(fromDxf) << error.description.toStdString();

        EXPECT_EQ(fromDxf->header.version, fromDwg->header.version);
        EXPECT_EQ(fromDxf->header.codePage, fromDwg->header.codePage);
        EXPECT_EQ(fromDxf->header.measurement, fromDwg->header.measurement);
        EXPECT_EQ(fromDxf->header.insertUnits, fromDwg->header.insertUnits);
        EXPECT_EQ(fromDxf->header.linearUnits, fromDwg->header.linearUnits);
        EXPECT_EQ(fromDxf->header.linearPrecision, fromDwg->header.linearPrecision);
        EXPECT_EQ(fromDxf->header.lineweightDisplay, fromDwg->header.lineweightDisplay);
        EXPECT_EQ(fromDxf->header.currentLayer, fromDwg->header.currentLayer);
        EXPECT_EQ(fromDxf->header.textStyle.toUpper(), fromDwg->header.textStyle.toUpper());
        EXPECT_DOUBLE_EQ(fromDxf->header.linetypeScale, fromDwg->header.linetypeScale);
        EXPECT_DOUBLE_EQ(fromDxf->header.textSize, fromDwg->header.textSize);
        EXPECT_EQ(fromDxf->header.pointMode, fromDwg->header.pointMode);
        EXPECT_EQ(fromDxf->header.tileMode, fromDwg->header.tileMode);
        for (const auto& [a, b] : {std::pair{fromDxf->header.extentsMin, fromDwg->header.extentsMin},
                                   std::pair{fromDxf->header.extentsMax, fromDwg->header.extentsMax},
                                   std::pair{fromDxf->header.limitsMax, fromDwg->header.limitsMax},
                                   std::pair{fromDxf->header.insertionBase, fromDwg->header.insertionBase}}) {
            // The DXF writer recomputed the extents' z (a 3D solid), so x and y only.
            EXPECT_TRUE(Near(a.x, b.x) && Near(a.y, b.y));
        }
        // Layers by name, with their colours.
        EXPECT_EQ(fromDxf->layers.size(), fromDwg->layers.size());
        for (const auto& layer : fromDxf->layers.records()) {
            const kit::LayerRecord* other = fromDwg->layer(layer->name);
            ASSERT_TRUE(other) << layer->name.toStdString();
            EXPECT_EQ(layer->color.index, other->color.index) << layer->name.toStdString();
            EXPECT_EQ(layer->on, other->on) << layer->name.toStdString();
            EXPECT_EQ(layer->isFrozen(), other->isFrozen()) << layer->name.toStdString();
            EXPECT_EQ(layer->isLocked(), other->isLocked()) << layer->name.toStdString();
            EXPECT_EQ(layer->linetype.toUpper(), other->linetype.toUpper()) << layer->name.toStdString();
            if (c.sameView) {   // the other twins were written without these
                EXPECT_EQ(layer->lineweight, other->lineweight) << layer->name.toStdString();
                EXPECT_EQ(layer->plottable, other->plottable) << layer->name.toStdString();
            }
        }
        // Dictionaries by handle, with their entries.
        int dictionaries = 0;
        for (const auto& object : fromDxf->objects()) {
            const auto* dict = dynamic_cast<const kit::Dictionary*>(object.get());
            if (!dict || !c.sameObjects)
                continue;
            // Objects the DXF writer made while saving have handles past the DWG file's seed.
            const std::uint64_t seed = std::min<std::uint64_t>(fromDwg->header.handleSeed, c.savedObjectsFrom);
            if (dict->handle.value() >= seed)
                continue;
            const auto* other = fromDwg->objectAs<kit::Dictionary>(dict->handle);
            ASSERT_TRUE(other) << dict->handle.toString().toStdString();
            ++dictionaries;
            // Every entry of the twin is there; DXF writers leave out some data of their own
            // (the root's "AcDsDecomposeData", R14 writers newer dictionaries).
            for (const auto& entry : dict->entries())
                if (entry.object.value() < seed) {
                    EXPECT_EQ(entry.object, other->find(entry.name)) << entry.name.toStdString();
                }
        }
        EXPECT_TRUE(dictionaries > 10 || !c.sameObjects);
        EXPECT_EQ(fromDxf->namedObjectsHandle, fromDwg->namedObjectsHandle);

        // Linetypes and text styles by name.
        for (const auto& linetype : fromDxf->linetypes.records()) {
            const kit::LinetypeRecord* other = fromDwg->linetype(linetype->name);
            ASSERT_TRUE(other) << linetype->name.toStdString();
            EXPECT_EQ(linetype->dashes.size(), other->dashes.size()) << linetype->name.toStdString();
            EXPECT_TRUE(Near(linetype->patternLength, other->patternLength)) << linetype->name.toStdString();
            for (std::size_t i = 0; i < linetype->dashes.size() && i < other->dashes.size(); ++i)
                EXPECT_TRUE(Near(linetype->dashes[i], other->dashes[i])) << linetype->name.toStdString();
        }
        for (const auto& style : fromDxf->textStyles.records()) {
            const kit::TextStyleRecord* other = fromDwg->textStyle(style->name);
            ASSERT_TRUE(other) << style->name.toStdString();
            EXPECT_EQ(style->fontFile, other->fontFile);
            EXPECT_EQ(style->bigFontFile, other->bigFontFile);
            EXPECT_TRUE(Near(style->height, other->height));
            EXPECT_TRUE(Near(style->widthFactor, other->widthFactor));
            EXPECT_EQ(style->flags & 5, other->flags & 5);
        }

        // The active model-space viewport (its view was zoomed between the two saves: the
        // DXF twin's view width, height times aspect ratio, is what the DWG file keeps).
        const kit::ViewportRecord* active = fromDxf->viewports.find(QStringLiteral("*Active"));
        const kit::ViewportRecord* activeDwg = fromDwg->viewports.find(QStringLiteral("*Active"));
        ASSERT_TRUE(active && activeDwg);
        EXPECT_TRUE(Near(active->upperRight.x, activeDwg->upperRight.x));
        EXPECT_TRUE(Near(active->direction.z, activeDwg->direction.z));
        if (c.sameView) {
            EXPECT_TRUE(Near(active->center.x, activeDwg->center.x));
            EXPECT_TRUE(Near(active->height * active->aspectRatio, activeDwg->height * activeDwg->aspectRatio));
        }

        // Blocks by handle: name, base point and how many entities they hold.
        for (const auto& block : fromDxf->blocks.records()) {
            SCOPED_TRACE(block->name.toStdString());
            const auto* other = fromDwg->objectAs<kit::BlockRecord>(block->handle);
            if (!other) {
                EXPECT_TRUE(c.looseNames);
                continue;
            }
            if (c.looseNames || c.looseNumbers) {
                EXPECT_EQ(Loose({block->name}), Loose({other->name}));
                if (c.looseNumbers) {
                    EXPECT_EQ(block->entityCount(), other->entityCount());
                }
            } else {
                EXPECT_EQ(block->name, other->name);
                EXPECT_EQ(block->entityCount(), other->entityCount());
            }
            EXPECT_TRUE(Near(block->basePoint.x, other->basePoint.x) && Near(block->basePoint.y, other->basePoint.y));
        }
        // Layouts by name with their page setups.
        if (!c.looseNames) {
            const auto layouts = fromDxf->layouts();
            const auto dwgLayouts = fromDwg->layouts();
            ASSERT_EQ(layouts.size(), dwgLayouts.size());
            for (std::size_t i = 0; i < layouts.size(); ++i) {
                const kit::Layout& a = *layouts[i];
                const kit::Layout& b = *dwgLayouts[i];
                SCOPED_TRACE(a.layoutName.toStdString());
                EXPECT_EQ(a.layoutName, b.layoutName);
                EXPECT_EQ(a.handle, b.handle);
                EXPECT_EQ(a.blockRecord, b.blockRecord);
                EXPECT_EQ(a.tabOrder, b.tabOrder);
                EXPECT_EQ(a.plotFlags, b.plotFlags);
                EXPECT_EQ(a.paperSizeName, b.paperSizeName);
                EXPECT_EQ(a.plotConfigurationName, b.plotConfigurationName);
                EXPECT_EQ(a.styleSheet, b.styleSheet);
                EXPECT_EQ(a.plotRotation, b.plotRotation);
                EXPECT_EQ(a.plotType, b.plotType);
                for (const auto& [x, y] : {std::pair{a.paperWidth, b.paperWidth}, std::pair{a.paperHeight, b.paperHeight},
                                           std::pair{a.marginLeft, b.marginLeft}, std::pair{a.marginTop, b.marginTop},
                                           std::pair{a.customScaleNumerator, b.customScaleNumerator},
                                           std::pair{a.customScaleDenominator, b.customScaleDenominator},
                                           std::pair{a.limitsMax.x, b.limitsMax.x}, std::pair{a.extentsMin.x, b.extentsMin.x}}) {
                    EXPECT_TRUE(Near(x, y)) << x << " vs " << y;
                }
            }
        }

        const auto dwgEntities = EntitiesByHandle(*fromDwg);
        const auto dxfEntities = EntitiesByHandle(*fromDxf);
        int missing = 0;
        int otherType = 0;
        int compared = 0;
        for (auto it = dxfEntities.begin(); it != dxfEntities.end(); ++it) {
            const kit::Entity& want = *it.value();
            SCOPED_TRACE((want.typeName() + QLatin1Char(' ') + it.key()).toStdString());
            const kit::Entity* got = dwgEntities.value(it.key());
            if (!got) {
                ++missing;
                continue;
            }
            if (got->typeName() != want.typeName()) {
                ++otherType;
                continue;
            }
            ++compared;
            EXPECT_EQ(want.layer, got->layer);
            EXPECT_EQ(want.color.index, got->color.index);
            const Values a = ValuesOf(want);
            const Values b = ValuesOf(*got);
            if (c.looseNames || c.looseNumbers) {
                EXPECT_EQ(Loose(a.texts), Loose(b.texts));
            } else {
                EXPECT_EQ(a.texts, b.texts);
            }
            ASSERT_EQ(a.numbers.size(), b.numbers.size());
            // From 2010 a table's direction and grid live in its table content object, which
            // is not decoded: its placement is compared.
            const bool placementOnly = !c.tableGrid && want.typeName() == QLatin1String("ACAD_TABLE");
            for (std::size_t i = 0; i < (placementOnly ? std::size_t(6) : a.numbers.size()); ++i)
                EXPECT_TRUE(Near(a.numbers[i], b.numbers[i])) << i << ": " << a.numbers[i] << " vs " << b.numbers[i];
        }
        EXPECT_EQ(c.extraInDxf, missing);
        EXPECT_EQ(c.otherTypeInDxf, otherType);
        EXPECT_GT(compared, 0);
    }
}

} // namespace

namespace {

// Entities of every block, by block name and type, in the order the block holds them (files
// before R13 have no handles: the DXF twin's are numbered by its writer).
QHash<QString, std::vector<const kit::Entity*>> EntitiesByBlockAndType(const kit::Database& db)
{
    QHash<QString, std::vector<const kit::Entity*>> result;
    for (const auto& block : db.blocks.records())
        for (const auto& entity : block->entities())
            result[block->name.toUpper() + QLatin1Char(' ') + entity->typeName()].push_back(entity.get());
    return result;
}

TEST(DwgDxfParity, OldVersionsMatchTheirDxfTwins)
{
    QD_REQUIRE_SHARED_DATA();
    // The twins were written with six decimals; text styles left unnamed read as "Standard"
    // where the table holds "STANDARD" (names are compared without case).
    gTolerance = 1e-6;
    gCompareHandles = false;
    const QDir folder(platform::testing::SharedDataDir() + QStringLiteral("/pending/old"));
    QStringList files;
    for (const QString& file : folder.entryList({QStringLiteral("*.dwg")}, QDir::Files, QDir::Name))
        files << folder.filePath(file);
    files << Sample(dwgtest::BroughtInSample(QStringLiteral("old/r2.10_entities.dwg")));
    ASSERT_GT(files.size(), 1);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString dxf = file.chopped(4) + QStringLiteral(".dxf");
        if (!QFileInfo::exists(dxf))
            continue;
        kit::Error error;
        std::vector<kit::ReadWarning> warnings;
        auto fromDwg = kit::DwgReader::readFile(file, &error, &warnings);
        ASSERT_TRUE(fromDwg) << error.description.toStdString();
        EXPECT_TRUE(warnings.empty()) << warnings.front().message.toStdString();
        auto fromDxf = kit::DxfReader::readFile(dxf, &error);
        ASSERT_TRUE(fromDxf) << error.description.toStdString();

        EXPECT_EQ(fromDxf->header.version, fromDwg->header.version);
        EXPECT_EQ(fromDxf->header.currentLayer, fromDwg->header.currentLayer);
        EXPECT_EQ(fromDxf->header.textStyle.toUpper(), fromDwg->header.textStyle.toUpper());
        EXPECT_DOUBLE_EQ(fromDxf->header.linetypeScale, fromDwg->header.linetypeScale);
        EXPECT_DOUBLE_EQ(fromDxf->header.textSize, fromDwg->header.textSize);
        EXPECT_EQ(fromDxf->header.linearUnits, fromDwg->header.linearUnits);
        EXPECT_EQ(fromDxf->header.linearPrecision, fromDwg->header.linearPrecision);
        EXPECT_EQ(fromDxf->header.tileMode, fromDwg->header.tileMode);
        // Extents in x and y: before R11 the DXF writer leaves out their z.
        for (const auto& [a, b] : {std::pair{fromDxf->header.extentsMin, fromDwg->header.extentsMin},
                                   std::pair{fromDxf->header.extentsMax, fromDwg->header.extentsMax},
                                   std::pair{fromDxf->header.limitsMin, fromDwg->header.limitsMin},
                                   std::pair{fromDxf->header.limitsMax, fromDwg->header.limitsMax},
                                   std::pair{fromDxf->header.insertionBase, fromDwg->header.insertionBase}}) {
            EXPECT_TRUE(Near(a.x, b.x) && Near(a.y, b.y)) << a.x << "," << a.y << " vs " << b.x << "," << b.y;
        }

        EXPECT_EQ(fromDxf->layers.size(), fromDwg->layers.size());
        for (const auto& layer : fromDxf->layers.records()) {
            const kit::LayerRecord* other = fromDwg->layer(layer->name);
            ASSERT_TRUE(other) << layer->name.toStdString();
            EXPECT_EQ(layer->color.index, other->color.index) << layer->name.toStdString();
            EXPECT_EQ(layer->on, other->on) << layer->name.toStdString();
            EXPECT_EQ(layer->isFrozen(), other->isFrozen()) << layer->name.toStdString();
            EXPECT_EQ(layer->linetype.toUpper(), other->linetype.toUpper()) << layer->name.toStdString();
        }
        for (const auto& linetype : fromDxf->linetypes.records()) {
            const kit::LinetypeRecord* other = fromDwg->linetype(linetype->name);
            ASSERT_TRUE(other) << linetype->name.toStdString();
            EXPECT_EQ(linetype->description, other->description);
            ASSERT_EQ(linetype->dashes.size(), other->dashes.size()) << linetype->name.toStdString();
            for (std::size_t i = 0; i < linetype->dashes.size(); ++i)
                EXPECT_TRUE(Near(linetype->dashes[i], other->dashes[i])) << linetype->name.toStdString();
        }
        for (const auto& style : fromDxf->textStyles.records()) {
            const kit::TextStyleRecord* other = fromDwg->textStyle(style->name);
            ASSERT_TRUE(other) << style->name.toStdString();
            EXPECT_EQ(style->fontFile, other->fontFile);
            EXPECT_TRUE(Near(style->height, other->height));
            EXPECT_TRUE(Near(style->widthFactor, other->widthFactor));
        }
        for (const auto& block : fromDxf->blocks.records()) {
            SCOPED_TRACE(block->name.toStdString());
            const kit::BlockRecord* other = fromDwg->block(block->name);
            ASSERT_TRUE(other);
            EXPECT_EQ(block->entityCount(), other->entityCount());
            EXPECT_EQ(block->isLayout(), other->isLayout());
            EXPECT_TRUE(Near(block->basePoint.x, other->basePoint.x) && Near(block->basePoint.y, other->basePoint.y));
        }
        ASSERT_EQ(fromDxf->layouts().size(), fromDwg->layouts().size());

        const auto dwgEntities = EntitiesByBlockAndType(*fromDwg);
        const auto dxfEntities = EntitiesByBlockAndType(*fromDxf);
        EXPECT_EQ(QStringList(dxfEntities.keyBegin(), dxfEntities.keyEnd()).size(), dwgEntities.size());
        for (auto it = dxfEntities.begin(); it != dxfEntities.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const std::vector<const kit::Entity*> got = dwgEntities.value(it.key());
            ASSERT_EQ(it.value().size(), got.size());
            for (std::size_t n = 0; n < got.size(); ++n) {
                const kit::Entity& want = *it.value()[n];
                SCOPED_TRACE(n);
                EXPECT_EQ(want.layer, got[n]->layer);
                EXPECT_EQ(want.color.index, got[n]->color.index);
                EXPECT_EQ(want.inPaperSpace, got[n]->inPaperSpace);
                const Values a = ValuesOf(want);
                const Values b = ValuesOf(*got[n]);
                EXPECT_EQ(Loose(a.texts), Loose(b.texts));
                ASSERT_EQ(a.numbers.size(), b.numbers.size());
                for (std::size_t i = 0; i < a.numbers.size(); ++i)
                    EXPECT_TRUE(Near(a.numbers[i], b.numbers[i])) << i << ": " << a.numbers[i] << " vs " << b.numbers[i];
            }
        }
    }
}

} // namespace
