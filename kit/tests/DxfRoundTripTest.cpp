/*
 * Checks that a drawing written as DXF and read back is the same drawing, in text and binary form
 * and for several versions and code pages. A builder makes a database in memory, the writer turns
 * it into bytes, the reader makes a second database from them, and the comparison walks both:
 * header, records, blocks with their entities, then layouts, page setups and images. Plain fields
 * are compared through the schema tables of the DXF groups, lists and nested objects by code for
 * their class. Further tests look at the written bytes, at the image dictionary, and at names
 * holding line breaks or zero bytes.
 */
#include "kit/db/Entities.h"
#include "kit/db/UnknownEntity.h"
#include "kit/db/UnknownObject.h"
#include "kit/dxf/DxfReader.h"
#include "kit/dxf/DxfSchema.h"
#include "kit/dxf/DxfWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kit::Point3;

// A drawing with one entity of every kind the kit has a class for, each with values away from
// the defaults, and a multi-line attribute, a named block, a page setup and a thumbnail.
std::unique_ptr<kit::Database> richDrawing(const char* version, const char* codePage)
{
    // Records, entities and objects are handed over with std::move, so the database owns them
    // afterwards and the local pointers are null. Whatever is needed later, such as a handle,
    // comes from the pointer that the adding call returns.
    auto db = kit::Database::createDefault();
    db->header.version = QString::fromLatin1(version);
    db->header.codePage = QString::fromLatin1(codePage);
    db->header.insertionBase = {1, 2, 3};
    db->header.extentsMax = {420, 297, 0};
    db->header.lineweightDisplay = true;
    // The length is given because the bytes are binary: 22 characters of text and three bytes
    // outside plain text make 25.
    db->thumbnail = QByteArray("BM-like picture bytes \x01\x02\xff", 25);

    auto layer = std::make_unique<kit::LayerRecord>();
    layer->name = QStringLiteral("图框");
    layer->on = false;
    layer->flags = kit::LayerRecord::kFrozen;
    layer->color = {3, true, 0x112233};
    // The link to the linetype is its name, not a pointer, so the layer can go in before the
    // DASHED record that follows.
    layer->linetype = QStringLiteral("DASHED");
    layer->lineweight = 35;
    db->addRecord(db->layers, std::move(layer));
    auto dashed = std::make_unique<kit::LinetypeRecord>();
    dashed->name = QStringLiteral("DASHED");
    dashed->patternLength = 9.5;
    dashed->dashes = {6.35, -3.15};
    db->addRecord(db->linetypes, std::move(dashed));
    auto style = std::make_unique<kit::TextStyleRecord>();
    style->name = QStringLiteral("HZ");
    style->fontFile = QStringLiteral("gbenor.shx");
    style->bigFontFile = QStringLiteral("gbcbig.shx");
    style->widthFactor = 0.7;
    style->oblique = 0.25;
    db->addRecord(db->textStyles, std::move(style));

    kit::BlockRecord* block = db->addRecord(db->blocks, std::make_unique<kit::BlockRecord>());
    block->name = QStringLiteral("TK_A3");
    block->basePoint = {5, 6, 0};
    block->flags = kit::BlockRecord::kHasAttributes;
    // The definition in the block and the attribute of the insert further down share the tag TH
    // but hold different texts, QD-000 and QD-200-00, so mixing up the two shows in the
    // comparison.
    auto attdef = std::make_unique<kit::AttributeDefinition>();
    attdef->tag = QStringLiteral("TH");
    attdef->prompt = QStringLiteral("图号");
    attdef->text = QStringLiteral("QD-000");
    attdef->flags = kit::kAttributeInvisible;
    attdef->verticalMode = 2;
    db->appendEntity(*block, std::move(attdef));
    auto inBlock = std::make_unique<kit::Line>();
    inBlock->end = {420, 0, 0};
    db->appendEntity(*block, std::move(inBlock));

    kit::BlockRecord& model = *db->modelSpace();
    auto line = std::make_unique<kit::Line>();
    line->start = {1.25, -2.5, 0.125};
    // One point holds a very large and a very small number. Printed with six fixed decimals,
    // 3.0e-7 would come back as 0 and miss the tolerance of 1e-12.
    line->end = {1e6, 3.0e-7, 0};
    line->layer = QStringLiteral("图框");
    line->linetype = QStringLiteral("ByBlock");
    line->color = {1, true, 0xFF8000};
    line->lineweight = 50;
    line->linetypeScale = 2.5;
    line->invisible = true;
    db->appendEntity(model, std::move(line));

    auto arc = std::make_unique<kit::Arc>();
    arc->center = {10, 20, 0};
    arc->radius = 5;
    // Angles are in radians in memory and in degrees in a DXF arc, so 0.5 and 4.0 travel as about
    // 28.65 and 229.18.
    arc->startAngle = 0.5;
    arc->endAngle = 4.0;
    db->appendEntity(model, std::move(arc));
    auto circle = std::make_unique<kit::Circle>();
    circle->radius = 7;
    // A normal pointing down differs from (0, 0, 1), which DXF lets a file leave out, so here the
    // extrusion has to be written.
    circle->normal = {0, 0, -1};
    db->appendEntity(model, std::move(circle));
    auto ellipse = std::make_unique<kit::Ellipse>();
    ellipse->majorAxis = {10, 0, 0};
    ellipse->ratio = 0.5;
    ellipse->startParam = 1;
    ellipse->endParam = 2;
    db->appendEntity(model, std::move(ellipse));

    auto lw = std::make_unique<kit::LwPolyline>();
    lw->vertices = {{0, 0, 0.5, 0, 0}, {10, 0, 0, 0, 2}, {10, 10, -1, 0, 0}};
    lw->closed = true;
    lw->elevation = 3;
    db->appendEntity(model, std::move(lw));

    auto poly = std::make_unique<kit::Polyline>();
    poly->flags = kit::Polyline::kIs3d | kit::Polyline::kClosed;
    for (int i = 0; i < 3; ++i) {
        kit::Polyline::Vertex v;
        // Gives the vertices (0, 0, 1.5), (1, 1, 1.5) and (2, 4, 1.5): three different positions,
        // so a lost or swapped vertex is noticed.
        v.position = {double(i), double(i * i), 1.5};
        v.flags = kit::Polyline::k3dVertex;
        poly->vertices.push_back(v);
    }
    db->appendEntity(model, std::move(poly));

    auto spline = std::make_unique<kit::Spline>();
    spline->degree = 2;
    // The counts have to fit together: 3 control points of degree 2 need 3 + 2 + 1 = 6 knots, and
    // a rational spline one weight for each control point.
    spline->knots = {0, 0, 0, 1, 1, 1};
    spline->controlPoints = {{0, 0, 0}, {5, 5, 0}, {10, 0, 0}};
    spline->weights = {1, 0.5, 1};
    spline->flags = kit::Spline::kRational | kit::Spline::kPlanar;
    db->appendEntity(model, std::move(spline));

    auto text = std::make_unique<kit::Text>();
    text->text = QStringLiteral("设计 %%c20 한글");  // Korean is outside GBK: escaped there
    text->position = {241, 29.5, 0};
    // DXF places a centred text by its alignment point and keeps the position in a group of its
    // own. The two differ here, so swapping them would show.
    text->alignmentPoint = {250, 30, 0};
    text->height = 2.5;
    text->rotation = 1.5707963267948966;
    text->horizontalMode = kit::Text::kCenter;
    text->verticalMode = kit::Text::kVMiddle;
    text->style = QStringLiteral("HZ");
    text->widthFactor = 0.8;
    db->appendEntity(model, std::move(text));

    auto mtext = std::make_unique<kit::MText>();
    // The 300 leading characters exceed the 250 that one DXF string group of an MTEXT takes, so
    // the contents have to be split on writing and joined in order on reading. The paragraph and
    // font codes after them must come through unchanged.
    mtext->contents = QString(300, QLatin1Char('x')) + QStringLiteral("\\P{\\fSimSun|b0;技术要求}");
    mtext->location = {10, 280, 0};
    mtext->height = 3.5;
    mtext->width = 120;
    mtext->attachment = kit::MText::kMiddleCenter;
    mtext->direction = {0, 1, 0};
    mtext->hasDirection = true;
    db->appendEntity(model, std::move(mtext));

    auto insert = std::make_unique<kit::BlockReference>();
    insert->blockName = QStringLiteral("TK_A3");
    insert->position = {100, 50, 0};
    insert->scale = {2, 2, 1};
    insert->rotation = 3.141592653589793;
    auto single = std::make_unique<kit::Attribute>();
    single->tag = QStringLiteral("TH");
    single->text = QStringLiteral("QD-200-00");
    single->verticalMode = 3;
    insert->attributes.push_back(std::move(single));
    auto multi = std::make_unique<kit::Attribute>();
    multi->tag = QStringLiteral("BZ");
    // This attribute has its text in an MText of its own, while the one before has a plain string.
    // The comparison first checks that both sides agree on which of the two forms is used.
    multi->mtext = std::make_unique<kit::MText>();
    multi->mtext->contents = QStringLiteral("第一行\\P第二行");
    multi->mtext->location = {7, 8, 0};
    multi->mtext->attachment = kit::MText::kBottomRight;
    insert->attributes.push_back(std::move(multi));
    db->appendEntity(model, std::move(insert));

    auto minsert = std::make_unique<kit::MInsertBlock>();
    minsert->blockName = QStringLiteral("TK_A3");
    minsert->rows = 2;
    minsert->columns = 3;
    minsert->rowSpacing = 300;
    minsert->columnSpacing = 430;
    db->appendEntity(model, std::move(minsert));

    auto dim = std::make_unique<kit::Dimension>();
    // No block of this name is added here, so the name has to survive by itself, without a record
    // behind it.
    dim->blockName = QStringLiteral("*D1");
    dim->text = QStringLiteral("%%c<>");
    // The kind is stored together with a further bit, so kind() must give the diametric kind on
    // both sides with 32 set.
    dim->dimType = kit::Dimension::kDiametric | 32;
    dim->defPoint4 = {3, 4, 0};
    dim->measurement = 20;
    db->appendEntity(model, std::move(dim));

    // The class takes its DXF name as an argument. The name TRACE has to come back as well as the
    // class, which is why the comparison looks at both.
    auto solid = std::make_unique<kit::Solid>(QStringLiteral("TRACE"));
    // The corners go in the zigzag order DXF uses for solids: 2 lies above 0 and 3 above 1, not
    // round the outline.
    solid->corners[0] = {0, 0, 0};
    solid->corners[1] = {1, 0, 0};
    solid->corners[2] = {0, 1, 0};
    solid->corners[3] = {1, 1, 0};
    db->appendEntity(model, std::move(solid));
    auto point = std::make_unique<kit::Point>();
    point->position = {9, 9, 9};
    db->appendEntity(model, std::move(point));

    auto hatch = std::make_unique<kit::Hatch>();
    hatch->patternName = QStringLiteral("ANSI31");
    hatch->patternAngle = 0.7853981633974483;
    hatch->patternScale = 2;
    // A loop is given either by vertices, marked with kPolyline, or by a list of edges. The hatch
    // gets one of each so that both ways of writing a boundary are used.
    kit::Hatch::Loop polyLoop;
    polyLoop.flags = kit::Hatch::Loop::kPolyline | kit::Hatch::Loop::kExternal;
    polyLoop.vertices = {{0, 0, 0}, {10, 0, 0.4}, {10, 10, 0}};
    hatch->loops.push_back(polyLoop);
    kit::Hatch::Loop edgeLoop;
    edgeLoop.flags = kit::Hatch::Loop::kOutermost;
    kit::Hatch::Edge edge;
    edge.start = {0, 0, 0};
    edge.end = {5, 0, 0};
    edgeLoop.edges.push_back(edge);
    // The three edges join into a closed boundary. The line ends at (5, 0); the arc about (5, 5)
    // with radius 5 starts there at minus a quarter turn and ends at (5, 10); the spline leads
    // from there back to (0, 0).
    kit::Hatch::Edge arcEdge;
    arcEdge.type = kit::Hatch::Edge::kArc;
    arcEdge.center = {5, 5, 0};
    arcEdge.radius = 5;
    arcEdge.startAngle = -1.5707963267948966;
    arcEdge.endAngle = 1.5707963267948966;
    edgeLoop.edges.push_back(arcEdge);
    // A rational spline back to the start, drawn through fit points (kept from 2010 on).
    kit::Hatch::Edge splineEdge;
    splineEdge.type = kit::Hatch::Edge::kSpline;
    splineEdge.degree = 2;
    splineEdge.rational = true;
    // With 4 control points and degree 2 there must be 4 + 2 + 1 = 7 knots. The weights differ
    // from 1 in the middle, so dropping them would change the curve.
    splineEdge.knots = {0, 0, 0, 0.5, 1, 1, 1};
    splineEdge.controlPoints = {{5, 10, 0}, {2, 9, 0}, {-1, 4, 0}, {0, 0, 0}};
    splineEdge.weights = {1, 0.8, 1.25, 1};
    splineEdge.start = splineEdge.controlPoints.front();
    splineEdge.end = splineEdge.controlPoints.back();
    // Wrapping the version in a QByteArray compares its characters, where two plain pointers would
    // compare addresses. The names have equal length, so their order as text is their order in
    // time: AC1015 and AC1018 fall below AC1024, AC1032 above. In the older versions the points
    // and tangents would not come back, so they are left out from the start.
    if (QByteArray(version) >= "AC1024") {
        splineEdge.fitPoints = {{5, 10, 0}, {0.5, 6, 0}, {0, 0, 0}};
        splineEdge.startTangent = {-1, -0.2, 0};
        splineEdge.endTangent = {0.1, -1, 0};
    }
    edgeLoop.edges.push_back(splineEdge);
    hatch->loops.push_back(edgeLoop);
    // The offset (-2.245, 2.245) is at right angles to the 45 degrees of the line and sets the
    // rows about 3.175 apart. The empty dash list means an unbroken line and has to come back
    // empty.
    hatch->patternLines.push_back({0.7853981633974483, {0, 0, 0}, {-2.245, 2.245, 0}, {}});
    // In a dash list a positive number is a stroke, a negative one a gap and zero a dot, so the
    // signs and the zero have to be kept.
    hatch->patternLines.push_back({0.7853981633974483, {1, 0, 0}, {-2.245, 2.245, 0}, {3, -1.5, 0}});
    db->appendEntity(model, std::move(hatch));

    // A table of two rows and three columns, one cell empty, shown by its block.
    auto tableBlock = std::make_unique<kit::BlockRecord>();
    tableBlock->name = QStringLiteral("*T1");
    tableBlock->flags = 1;
    kit::BlockRecord* shownBy = db->addRecord(db->blocks, std::move(tableBlock));
    auto cellLine = std::make_unique<kit::Line>();
    cellLine->end = {30, 0, 0};
    db->appendEntity(*shownBy, std::move(cellLine));
    auto table = std::make_unique<kit::Table>();
    table->blockName = shownBy->name;
    table->position = {100, 50, 0};
    table->rows = 2;
    table->columns = 3;
    // There must be rows times columns texts, here 2 * 3 = 6. The empty one at index 2 has to keep
    // its place, or the later texts would move up by one cell.
    table->cellTexts = {QStringLiteral("零件"), QStringLiteral("Qty"), QString(),
                        QStringLiteral("M8 bolt"), QStringLiteral("4"), QStringLiteral("DIN 933")};
    db->appendEntity(model, std::move(table));

    auto leader = std::make_unique<kit::Leader>();
    leader->vertices = {{0, 0, 0}, {5, 5, 0}, {10, 5, 0}};
    db->appendEntity(model, std::move(leader));

    auto imageDef = std::make_unique<kit::RasterImageDef>();
    imageDef->fileName = QStringLiteral("签名.png");
    imageDef->widthPixels = 200;
    imageDef->heightPixels = 80;
    // The definition goes in before the image because the image refers to it by handle, which is
    // read from the added object.
    kit::Object* def = db->addObject(std::move(imageDef));
    auto image = std::make_unique<kit::RasterImage>();
    image->origin = {300, 20, 0};
    // The vectors give the size of one pixel, so 200 by 80 pixels at 0.1 cover 20 by 8 drawing
    // units.
    image->uVector = {0.1, 0, 0};
    image->vVector = {0, 0.1, 0};
    image->widthPixels = 200;
    image->heightPixels = 80;
    image->imageDef = def->handle;
    db->appendEntity(model, std::move(image));

    auto proxy = std::make_unique<kit::ProxyEntity>();
    // 300 bytes are more than the 127 that one binary group of DXF holds, so the data is spread
    // over several groups and has to be joined again without loss. The 200 bytes of the OLE frame
    // below do the same.
    proxy->graphicsData = QByteArray(300, '\x5a');
    proxy->entityData = QByteArray("\x01\x02\x03\x04", 4);
    db->appendEntity(model, std::move(proxy));
    auto ole = std::make_unique<kit::Ole2Frame>();
    ole->upperLeft = {0, 10, 0};
    ole->lowerRight = {10, 0, 0};
    ole->data = QByteArray(200, '\x07');
    db->appendEntity(model, std::move(ole));
    // An entity without a class of its own keeps its groups as pairs of code and value. Their
    // order matters, since the comparison goes through them by index.
    auto other = std::make_unique<kit::UnknownEntity>(QStringLiteral("WIPEOUT"));
    other->groups = {{100, QStringLiteral("AcDbRasterImage")}, {10, QStringLiteral("1.5")}, {90, QStringLiteral("7")}};
    db->appendEntity(model, std::move(other));

    auto viewport = std::make_unique<kit::Viewport>();
    viewport->center = {148.5, 105, 0};
    viewport->width = 297;
    viewport->height = 210;
    viewport->id = 1;
    viewport->viewCenter = {200, 100, 0};
    viewport->viewHeight = 400;
    db->appendEntity(*db->paperSpace(), std::move(viewport));

    // The layout of paper space exists already in a default drawing, so it is changed in place and
    // not added.
    kit::Layout* sheet = db->layoutOfBlock(*db->paperSpace());
    sheet->paperSizeName = QStringLiteral("ISO_A3_(420.00_x_297.00_MM)");
    sheet->marginLeft = 7.5;
    sheet->marginTop = 20;
    sheet->plotRotation = 1;
    sheet->plotType = kit::PlotSettings::kWindow;
    sheet->windowMax = {420, 297, 0};
    sheet->styleSheet = QStringLiteral("monochrome.ctb");
    sheet->setPlotPlotStyles(true);
    auto setup = std::make_unique<kit::PlotSettings>();
    setup->pageSetupName = QStringLiteral("A3横向");
    setup->plotFlags = kit::PlotSettings::kModelType;
    setup->paperWidth = 420;
    setup->paperHeight = 297;
    // The object comes first, since the dictionary entry needs its handle. The comparison later
    // expects this to be the drawing's one page setup.
    kit::Object* added = db->addObject(std::move(setup));
    db->plotSettingsDictionary()->set(QStringLiteral("A3横向"), added->handle);
    return db;
}

// Compares two records field by field through the DXF tables: every plain field that the
// writer writes must come back.
void expectSameFields(const kit::Object& a, const kit::Object& b, const kit::DxfType& type, const std::string& what)
{
    // The schema gives access to members of a non-const object, hence the casts. Nothing is
    // changed through them.
    auto& x = const_cast<kit::Object&>(a);
    auto& y = const_cast<kit::Object&>(b);
    for (const auto& part : type.parts)
        for (const kit::DxfField& field : part) {
            // Custom fields have no plain member to point at; the class by class comparison in
            // expectSameEntity covers lists and nested data. Fields marked read-only are not
            // written, so nothing can be expected of them.
            if (field.kind == kit::DxfFieldKind::Custom || (field.flags & kit::DxfField::kReadOnly))
                continue;
            const std::string where = what + " group " + std::to_string(field.code);
            // The pointer carries no type. The field's kind alone says what it points to, so each
            // cast below must match the type that the schema means by that kind.
            void* p = field.member(x);
            void* q = field.member(y);
            switch (field.kind) {
            case kit::DxfFieldKind::String:
                EXPECT_EQ(*static_cast<QString*>(p), *static_cast<QString*>(q)) << where;
                break;
            case kit::DxfFieldKind::Double:
            case kit::DxfFieldKind::Angle:
                // The tolerance is for angles above all: turning radians into degrees and back may
                // change the last digits.
                EXPECT_NEAR(*static_cast<double*>(p), *static_cast<double*>(q), 1e-12) << where;
                break;
            case kit::DxfFieldKind::Int:
                EXPECT_EQ(*static_cast<int*>(p), *static_cast<int*>(q)) << where;
                break;
            case kit::DxfFieldKind::Bool:
                EXPECT_EQ(*static_cast<bool*>(p), *static_cast<bool*>(q)) << where;
                break;
            case kit::DxfFieldKind::Point:
            case kit::DxfFieldKind::Point2: {
                const auto* u = static_cast<Point3*>(p);
                const auto* v = static_cast<Point3*>(q);
                EXPECT_NEAR(u->x, v->x, 1e-12) << where;
                EXPECT_NEAR(u->y, v->y, 1e-12) << where;
                // A Point2 group carries x and y alone, so a difference in z is no error there.
                if (field.kind == kit::DxfFieldKind::Point) {
                    EXPECT_NEAR(u->z, v->z, 1e-12) << where;
                }
                break;
            }
            case kit::DxfFieldKind::Handle:
                EXPECT_EQ(*static_cast<kit::Handle*>(p), *static_cast<kit::Handle*>(q)) << where;
                break;
            case kit::DxfFieldKind::Color:
                EXPECT_EQ(*static_cast<kit::Color*>(p), *static_cast<kit::Color*>(q)) << where;
                break;
            // A kind that is added to the schema needs a case above to be compared.
            default:
                break;
            }
        }
}

// Compares one entity in two steps: first the plain fields through the schema, then by class the
// lists and nested objects that the schema does not describe as plain members. The label with type
// name and handle goes into the messages, so a failure can be traced to its entity.
void expectSameEntity(const kit::Entity& a, const kit::Entity& b)
{
    const std::string what = a.typeName().toStdString() + " " + a.handle.toString().toStdString();
    // Stops here if the names differ, since everything below casts b to the class found for a.
    ASSERT_EQ(a.typeName(), b.typeName()) << what;
    EXPECT_EQ(typeid(a), typeid(b)) << what;
    const QByteArray name = a.typeName().toLatin1();
    const kit::DxfType* type = kit::findDxfEntityType(name.toStdString());
    // A name without a schema entry of its own, as an unknown entity may have, is compared by the
    // generic table.
    expectSameFields(a, b, type ? *type : kit::genericDxfEntityType(), what);

    // The first cast that succeeds decides the branch. A class derived from another one in this
    // chain has to be tested before it or inside its branch, otherwise its own members are not
    // reached.
    if (auto* p = dynamic_cast<const kit::LwPolyline*>(&a)) {
        auto* q = static_cast<const kit::LwPolyline*>(&b);
        EXPECT_EQ(p->vertices, q->vertices) << what;
        EXPECT_EQ(p->closed, q->closed) << what;
    } else if (auto* p = dynamic_cast<const kit::Polyline*>(&a)) {
        auto* q = static_cast<const kit::Polyline*>(&b);
        // The sizes are asserted, not just expected, because the loop indexes both lists by the
        // size of the first. The other loops in this function rely on the same check.
        ASSERT_EQ(p->vertices.size(), q->vertices.size()) << what;
        for (std::size_t i = 0; i < p->vertices.size(); ++i) {
            EXPECT_EQ(p->vertices[i].position, q->vertices[i].position) << what;
            EXPECT_EQ(p->vertices[i].flags, q->vertices[i].flags) << what;
        }
    } else if (auto* p = dynamic_cast<const kit::Spline*>(&a)) {
        auto* q = static_cast<const kit::Spline*>(&b);
        EXPECT_EQ(p->knots, q->knots) << what;
        EXPECT_EQ(p->controlPoints, q->controlPoints) << what;
        EXPECT_EQ(p->weights, q->weights) << what;
        EXPECT_EQ(p->degree, q->degree) << what;
    } else if (auto* p = dynamic_cast<const kit::MText*>(&a)) {
        auto* q = static_cast<const kit::MText*>(&b);
        EXPECT_EQ(p->contents, q->contents) << what;
        EXPECT_EQ(p->direction, q->direction) << what;
    } else if (auto* p = dynamic_cast<const kit::BlockReference*>(&a)) {
        auto* q = static_cast<const kit::BlockReference*>(&b);
        ASSERT_EQ(p->attributes.size(), q->attributes.size()) << what;
        for (std::size_t i = 0; i < p->attributes.size(); ++i) {
            const kit::Attribute& x = *p->attributes[i];
            const kit::Attribute& y = *q->attributes[i];
            expectSameFields(x, y, *kit::findDxfEntityType("ATTRIB"), what + " attribute");
            // Both sides must agree on the form before y.mtext is followed, since only x.mtext is
            // tested below.
            ASSERT_EQ(x.isMTextAttribute(), y.isMTextAttribute()) << what;
            if (x.mtext) {
                EXPECT_EQ(x.mtext->contents, y.mtext->contents) << what;
                expectSameFields(*x.mtext, *y.mtext, kit::dxfMTextType(), what + " attribute text");
            }
        }
        // MInsertBlock is a BlockReference too, so its grid is compared here in addition to the
        // attributes.
        if (auto* m = dynamic_cast<const kit::MInsertBlock*>(&a)) {
            auto* n = static_cast<const kit::MInsertBlock*>(&b);
            EXPECT_EQ(m->rows, n->rows);
            EXPECT_EQ(m->columns, n->columns);
            EXPECT_EQ(m->rowSpacing, n->rowSpacing);
            EXPECT_EQ(m->columnSpacing, n->columnSpacing);
        }
    } else if (auto* p = dynamic_cast<const kit::Dimension*>(&a)) {
        auto* q = static_cast<const kit::Dimension*>(&b);
        EXPECT_EQ(p->kind(), q->kind()) << what;
        EXPECT_EQ(p->defPoint4, q->defPoint4) << what;
    } else if (auto* p = dynamic_cast<const kit::Hatch*>(&a)) {
        auto* q = static_cast<const kit::Hatch*>(&b);
        EXPECT_EQ(p->patternName, q->patternName);
        EXPECT_NEAR(p->patternAngle, q->patternAngle, 1e-12);
        ASSERT_EQ(p->patternLines.size(), q->patternLines.size());
        for (std::size_t i = 0; i < p->patternLines.size(); ++i) {
            EXPECT_NEAR(p->patternLines[i].angle, q->patternLines[i].angle, 1e-12);
            EXPECT_EQ(p->patternLines[i].base, q->patternLines[i].base);
            EXPECT_EQ(p->patternLines[i].offset, q->patternLines[i].offset);
            EXPECT_EQ(p->patternLines[i].dashes, q->patternLines[i].dashes);
        }
        ASSERT_EQ(p->loops.size(), q->loops.size());
        for (std::size_t i = 0; i < p->loops.size(); ++i) {
            EXPECT_EQ(p->loops[i].flags, q->loops[i].flags);
            EXPECT_EQ(p->loops[i].vertices, q->loops[i].vertices);
            ASSERT_EQ(p->loops[i].edges.size(), q->loops[i].edges.size());
            for (std::size_t j = 0; j < p->loops[i].edges.size(); ++j) {
                const kit::Hatch::Edge& e = p->loops[i].edges[j];
                const kit::Hatch::Edge& f = q->loops[i].edges[j];
                EXPECT_EQ(e.type, f.type);
                EXPECT_EQ(e.start, f.start);
                EXPECT_EQ(e.end, f.end);
                // Angles get the tolerance because of the conversion between radians and degrees;
                // the other members of the edge are compared with ==.
                EXPECT_NEAR(e.startAngle, f.startAngle, 1e-12);
                EXPECT_EQ(e.degree, f.degree);
                EXPECT_EQ(e.rational, f.rational);
                EXPECT_EQ(e.knots, f.knots);
                EXPECT_EQ(e.controlPoints, f.controlPoints);
                EXPECT_EQ(e.weights, f.weights);
                EXPECT_EQ(e.fitPoints, f.fitPoints);
                EXPECT_EQ(e.startTangent, f.startTangent);
                EXPECT_EQ(e.endTangent, f.endTangent);
            }
        }
    } else if (auto* p = dynamic_cast<const kit::Table*>(&a)) {
        auto* q = static_cast<const kit::Table*>(&b);
        EXPECT_EQ(p->blockName, q->blockName) << what;
        EXPECT_EQ(p->rows, q->rows) << what;
        EXPECT_EQ(p->columns, q->columns) << what;
        EXPECT_EQ(p->cellTexts, q->cellTexts) << what;
    } else if (auto* p = dynamic_cast<const kit::Leader*>(&a)) {
        EXPECT_EQ(p->vertices, static_cast<const kit::Leader*>(&b)->vertices);
    } else if (auto* p = dynamic_cast<const kit::ProxyEntity*>(&a)) {
        EXPECT_EQ(p->graphicsData, static_cast<const kit::ProxyEntity*>(&b)->graphicsData);
        EXPECT_EQ(p->entityData, static_cast<const kit::ProxyEntity*>(&b)->entityData);
    } else if (auto* p = dynamic_cast<const kit::Ole2Frame*>(&a)) {
        EXPECT_EQ(p->data, static_cast<const kit::Ole2Frame*>(&b)->data);
    } else if (auto* p = dynamic_cast<const kit::UnknownEntity*>(&a)) {
        auto* q = static_cast<const kit::UnknownEntity*>(&b);
        ASSERT_EQ(p->groups.size(), q->groups.size());
        for (std::size_t i = 0; i < p->groups.size(); ++i) {
            EXPECT_EQ(p->groups[i].code, q->groups[i].code);
            // Values are compared as numbers and not as text, so 1.5 and 1.500 count as equal when
            // the writer chooses another notation.
            EXPECT_EQ(p->groups[i].value.toDouble(), q->groups[i].value.toDouble());
        }
    }
}

// Compares two whole drawings, with a as the expected one. A failed ASSERT leaves the function it
// stands in, so one inside expectSameEntity ends that entity while the walk goes on with the next.
void expectSameDrawing(const kit::Database& a, const kit::Database& b)
{
    EXPECT_EQ(a.header.codePage, b.header.codePage);
    EXPECT_EQ(a.header.insertionBase, b.header.insertionBase);
    EXPECT_EQ(a.header.lineweightDisplay, b.header.lineweightDisplay);
    EXPECT_EQ(a.thumbnail, b.thumbnail);

    const kit::LayerRecord* layer = b.layer(QStringLiteral("图框"));
    ASSERT_NE(layer, nullptr);
    expectSameFields(*a.layer(QStringLiteral("图框")), *layer, *kit::findDxfTableRecordType("LAYER"), "layer");
    // DXF marks a layer as off by a negative colour number, so being off and colour 3 share one
    // group and must be separated again on reading.
    EXPECT_TRUE(layer->isOff());
    EXPECT_TRUE(layer->isFrozen());
    // The dashes are a vector of doubles compared without tolerance, so 6.35 and -3.15 have to be
    // written with enough digits to give the same doubles.
    EXPECT_EQ(b.linetype(QStringLiteral("DASHED"))->dashes, a.linetype(QStringLiteral("DASHED"))->dashes);
    expectSameFields(*a.textStyle(QStringLiteral("HZ")), *b.textStyle(QStringLiteral("HZ")),
                     *kit::findDxfTableRecordType("STYLE"), "style");

    ASSERT_EQ(a.blocks.size(), b.blocks.size());
    for (const auto& block : a.blocks.records()) {
        // Blocks are found by name, so their order may differ. Entities are compared by position
        // and must have kept their handles, because drawing order and references depend on these.
        const kit::BlockRecord* other = b.block(block->name);
        ASSERT_NE(other, nullptr) << block->name.toStdString();
        EXPECT_EQ(block->basePoint, other->basePoint);
        ASSERT_EQ(block->entityCount(), other->entityCount()) << block->name.toStdString();
        for (std::size_t i = 0; i < block->entityCount(); ++i) {
            EXPECT_EQ(block->entityAt(i)->handle, other->entityAt(i)->handle);
            expectSameEntity(*block->entityAt(i), *other->entityAt(i));
        }
    }

    const auto layouts = a.layouts();
    const auto otherLayouts = b.layouts();
    ASSERT_EQ(layouts.size(), otherLayouts.size());
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        expectSameFields(*layouts[i], *otherLayouts[i], *kit::findDxfObjectType("LAYOUT"), "layout");
        // The link between a layout and its block is checked by the block's name, as the two
        // records live in different databases.
        EXPECT_EQ(b.blockOfLayout(*otherLayouts[i])->name, a.blockOfLayout(*layouts[i])->name);
    }
    ASSERT_EQ(b.pageSetups().size(), 1u);
    expectSameFields(*a.pageSetups()[0], *b.pageSetups()[0], *kit::findDxfObjectType("PLOTSETTINGS"), "page setup");
    const kit::RasterImage* image = nullptr;
    for (const auto& e : b.modelSpace()->entities())
        if (auto* i = dynamic_cast<const kit::RasterImage*>(e.get()))
            image = i;
    ASSERT_NE(image, nullptr);
    // Follows the handle stored in the image to its definition in the copy, which shows that the
    // reference still leads to an object of the right class.
    const auto* def = b.objectAs<kit::RasterImageDef>(image->imageDef);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->fileName, QStringLiteral("签名.png"));
}

TEST(DxfRoundTrip, WrittenDrawingReadsBackEqual)
{
    struct Case {
        const char* version;
        const char* codePage;
        kit::DxfWriter::Format format;
    };
    // The cases mix the ways of storing text. AC1015 and AC1018 use the code page, and ANSI_1252
    // has no Chinese characters, so there these have to be escaped; AC1032 stores UTF-8 whatever
    // the code page says.
    const Case cases[] = {
        {"AC1015", "ANSI_936", kit::DxfWriter::Format::Ascii},
        {"AC1015", "ANSI_936", kit::DxfWriter::Format::Binary},
        {"AC1018", "ANSI_1252", kit::DxfWriter::Format::Ascii},
        {"AC1032", "ANSI_936", kit::DxfWriter::Format::Ascii},
        {"AC1032", "ANSI_1252", kit::DxfWriter::Format::Binary},
    };
    for (const Case& c : cases) {
        // The helpers do not know which case they run for, so the trace adds version, code page
        // and format to their messages.
        SCOPED_TRACE(std::string(c.version) + " " + c.codePage + (c.format == kit::DxfWriter::Format::Binary ? " binary" : " ascii"));
        const auto original = richDrawing(c.version, c.codePage);
        kit::Error error;
        const QByteArray data = kit::DxfWriter::write(*original, c.format, &error);
        ASSERT_TRUE(error.isOk());
        const auto copy = kit::DxfReader::readBytes(data, &error);
        ASSERT_TRUE(copy) << error.description.toStdString();
        expectSameDrawing(*original, *copy);
        // The thumbnail can also be read from the bytes directly, without building a database.
        EXPECT_EQ(kit::DxfReader::readThumbnail(data), original->thumbnail);
        // Written again, the copy gives the same file.
        const QByteArray again = kit::DxfWriter::write(*copy, c.format);
        // Comparing with == inside EXPECT_TRUE keeps a failure from printing both files whole. The
        // text after it, with the search for the first difference, is evaluated on failure. Equal
        // files also mean that nothing may be written that changes from one write to the next.
        EXPECT_TRUE(again == data) << "written again differs from byte " << [&] {
            qsizetype i = 0;
            while (i < again.size() && i < data.size() && again[i] == data[i])
                ++i;
            // Shows 120 bytes around the difference from both files; for a difference at byte 1000
            // these are the bytes 940 to 1059.
            return std::to_string(i) + ": " + data.mid(i - 60, 120).toStdString() + "\n---\n" + again.mid(i - 60, 120).toStdString();
        }();
    }
}

TEST(DxfRoundTrip, CodePageDecidesTheBytesOfTexts)
{
    const auto gbk = richDrawing("AC1015", "ANSI_936");
    const QByteArray gbkData = kit::DxfWriter::write(*gbk);
    // The two characters are the byte pairs C9 E8 and BC C6. The UTF-8 form of the same text must
    // be absent, which is checked below.
    EXPECT_TRUE(gbkData.contains("\xC9\xE8\xBC\xC6"));        // 设计 in GBK
    EXPECT_TRUE(gbkData.contains("\\U+D55C\\U+AE00"));        // 한글 is not in GBK
    EXPECT_FALSE(gbkData.contains(QStringLiteral("设计").toUtf8()));

    // The code page is the same as above, so the different bytes come from the version alone. The
    // Korean part needs no escape here, and the code %%c stays as typed.
    const auto utf8 = richDrawing("AC1032", "ANSI_936");
    const QByteArray utf8Data = kit::DxfWriter::write(*utf8);
    EXPECT_TRUE(utf8Data.contains(QStringLiteral("设计 %%c20 한글").toUtf8()));
}

} // namespace

namespace {

TEST(DxfRoundTrip, ImageDictionaryIsMadeWhenMissingAndKept)
{
    auto db = kit::Database::createDefault();
    EXPECT_EQ(db->imageDictionary(), nullptr);
    kit::Dictionary* images = db->imageDictionary(true);
    ASSERT_NE(images, nullptr);
    // Asking again must return the dictionary made before; a second one would lose the entries of
    // the first.
    EXPECT_EQ(db->imageDictionary(true), images);
    auto def = std::make_unique<kit::RasterImageDef>();
    def->fileName = QStringLiteral("/signs/li.bmp");
    kit::Object* added = db->addObject(std::move(def));
    images->set(QStringLiteral("li"), added->handle);

    const auto copy = kit::DxfReader::readBytes(kit::DxfWriter::write(*db), nullptr);
    ASSERT_TRUE(copy);
    ASSERT_NE(copy->imageDictionary(), nullptr);
    const auto* found = copy->objectAs<kit::RasterImageDef>(copy->imageDictionary()->find(QStringLiteral("li")));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->fileName, QStringLiteral("/signs/li.bmp"));
    // A default drawing has no picture, and the reader then answers with empty bytes.
    EXPECT_TRUE(kit::DxfReader::readThumbnail(kit::DxfWriter::write(*db)).isEmpty());
}

TEST(DxfRoundTrip, LineBreaksAndZeroBytesInNamesDoNotBreakTheFile)
{
    // A text DXF puts each code and each value on a line of its own, so a line break inside a
    // value would shift everything after it. In binary form a zero byte ends a string. Hence both
    // formats are tried with both characters.
    for (auto format : {kit::DxfWriter::Format::Ascii, kit::DxfWriter::Format::Binary}) {
        auto db = kit::Database::createDefault();
        db->appendEntity(*db->modelSpace(), std::make_unique<kit::UnknownEntity>(QStringLiteral("ODD\nTYPE")));
        auto text = std::make_unique<kit::Text>();
        // The zero is added as a QChar to make it part of the string.
        text->text = QStringLiteral("a\r\nb") + QChar(0) + QStringLiteral("c");
        db->appendEntity(*db->modelSpace(), std::move(text));
        db->addObject(std::make_unique<kit::UnknownObject>(QStringLiteral("DICTIO\nE")));
        // With the line break dropped, this name would be the word that ends a section. It is read
        // back as ENDSEC_, which is an ordinary name.
        db->appendEntity(*db->modelSpace(), std::make_unique<kit::UnknownEntity>(QStringLiteral("ENDSEC\r")));
        db->appendEntity(*db->modelSpace(), std::make_unique<kit::UnknownEntity>(QStringLiteral("EOF"))); // not written
        kit::Error error;
        const auto copy = kit::DxfReader::readBytes(kit::DxfWriter::write(*db, format), &error);
        ASSERT_TRUE(copy) << error.description.toStdString();
        // Four entities were added and EOF is left out, so three remain, in the order ODD_TYPE,
        // the text, ENDSEC_.
        ASSERT_EQ(copy->modelSpace()->entityCount(), 3u);
        EXPECT_EQ(copy->modelSpace()->entityAt(0)->typeName(), "ODD_TYPE");
        EXPECT_EQ(copy->modelSpace()->entityAt(2)->typeName(), "ENDSEC_");
        // The pair of carriage return and line feed becomes one ^J, the DXF notation for a line
        // break, and the zero is dropped.
        EXPECT_EQ(static_cast<kit::Text*>(copy->modelSpace()->entityAt(1))->text, "a^Jbc");
    }
}

} // namespace
