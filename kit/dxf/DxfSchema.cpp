#include "kit/dxf/DxfSchema.h"

#include "kit/db/DatabaseHeader.h"
#include "kit/db/Dictionary.h"
#include "kit/db/Entities.h"
#include "kit/db/Layout.h"
#include "kit/db/LayerRecord.h"
#include "kit/db/LinetypeRecord.h"
#include "kit/db/BlockRecord.h"
#include "kit/db/TextStyleRecord.h"
#include "kit/db/ViewRecord.h"
#include "kit/db/ViewportRecord.h"
#include "kit/dxf/DxfSink.h"
#include "kit/dxf/DxfBlockBegin.h"
#include "kit/dxf/DxfVertex.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kit {

namespace {

// The member of a plain field, checked against the field's kind when the table is compiled.
#define KIT_MEMBER(kind, Class, m) \
    (+[](Object& o) -> void* { return DxfMemberAddress<DxfFieldKind::kind>(static_cast<Class&>(o).m); })
#define FIELD(sub, code, kind, Class, m) DxfField{sub, code, DxfFieldKind::kind, KIT_MEMBER(kind, Class, m)}
#define FIELD_F(sub, code, kind, Class, m, flags) DxfField{sub, code, DxfFieldKind::kind, KIT_MEMBER(kind, Class, m), nullptr, nullptr, flags}
#define CUSTOM(sub, code, readFn, writeFn) DxfField{sub, code, DxfFieldKind::Custom, nullptr, readFn, writeFn}
#define CUSTOM_F(sub, code, readFn, writeFn, flags) DxfField{sub, code, DxfFieldKind::Custom, nullptr, readFn, writeFn, flags}

template <class T>
std::unique_ptr<Object> make() { return std::make_unique<T>(); }

template <class T>
T& as(Object& o) { return static_cast<T&>(o); }
template <class T>
const T& as(const Object& o) { return static_cast<const T&>(o); }

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// ---------------------------------------------------------------------------------------------
// Fields every object has.

const DxfField kObjectFields[] = {
    FIELD_F("", 5, Handle, Object, handle, DxfField::kStrict),
    FIELD_F("", 330, Handle, Object, ownerHandle, DxfField::kStrict),
};

const DxfField kDimStyleObjectFields[] = {
    FIELD_F("", 105, Handle, Object, handle, DxfField::kStrict),
    FIELD_F("", 330, Handle, Object, ownerHandle, DxfField::kStrict),
};

const DxfField kEntityFields[] = {
    FIELD("AcDbEntity", 67, Bool, Entity, inPaperSpace),
    FIELD("AcDbEntity", 8, String, Entity, layer),
    FIELD("AcDbEntity", 6, String, Entity, linetype),
    FIELD("AcDbEntity", 62, Color, Entity, color),
    FIELD("AcDbEntity", 370, Int, Entity, lineweight),
    FIELD("AcDbEntity", 48, Double, Entity, linetypeScale),
    FIELD("AcDbEntity", 60, Bool, Entity, invisible),
};

// ---------------------------------------------------------------------------------------------
// Entities.

const DxfField kLineFields[] = {
    FIELD("AcDbLine", 39, Double, Line, thickness),
    FIELD("AcDbLine", 10, Point, Line, start),
    FIELD("AcDbLine", 11, Point, Line, end),
    FIELD("AcDbLine", 210, Point, Line, normal),
};

const DxfField kPointFields[] = {
    FIELD("AcDbPoint", 10, Point, Point, position),
    FIELD("AcDbPoint", 39, Double, Point, thickness),
    FIELD("AcDbPoint", 210, Point, Point, normal),
    FIELD("AcDbPoint", 50, Angle, Point, xAxisAngle),
};

const DxfField kCircleFields[] = {
    FIELD("AcDbCircle", 39, Double, Circle, thickness),
    FIELD("AcDbCircle", 10, Point, Circle, center),
    FIELD("AcDbCircle", 40, Double, Circle, radius),
    FIELD("AcDbCircle", 210, Point, Circle, normal),
};

const DxfField kArcFields[] = {
    FIELD("AcDbCircle", 39, Double, Arc, thickness),
    FIELD("AcDbCircle", 10, Point, Arc, center),
    FIELD("AcDbCircle", 40, Double, Arc, radius),
    FIELD("AcDbCircle", 210, Point, Arc, normal),
    FIELD("AcDbArc", 50, Angle, Arc, startAngle),
    FIELD("AcDbArc", 51, Angle, Arc, endAngle),
};

const DxfField kEllipseFields[] = {
    FIELD("AcDbEllipse", 10, Point, Ellipse, center),
    FIELD("AcDbEllipse", 11, Point, Ellipse, majorAxis),
    FIELD("AcDbEllipse", 210, Point, Ellipse, normal),
    FIELD("AcDbEllipse", 40, Double, Ellipse, ratio),
    FIELD("AcDbEllipse", 41, Double, Ellipse, startParam),
    FIELD("AcDbEllipse", 42, Double, Ellipse, endParam),
};

void readLwFlags(Object& o, const DxfGroup& g, DxfValues& v)
{
    const int flags = v.integer(g);
    as<LwPolyline>(o).closed = (flags & 1) != 0;
    as<LwPolyline>(o).plinegen = (flags & 128) != 0;
}
void writeLwHead(const Object& o, DxfSink& s)
{
    const auto& p = as<LwPolyline>(o);
    s.integer(90, static_cast<std::int64_t>(p.vertices.size()));
    s.integer(70, (p.closed ? 1 : 0) | (p.plinegen ? 128 : 0));
}
void readLwVertex(Object& o, const DxfGroup& g, DxfValues& v)
{
    auto& p = as<LwPolyline>(o);
    if (g.code == 10) {
        p.vertices.emplace_back();
        p.vertices.back().x = v.real(g);
        return;
    }
    if (p.vertices.empty())
        return;
    LwPolyline::Vertex& last = p.vertices.back();
    switch (g.code) {
    case 20: last.y = v.real(g); break;
    case 40: last.startWidth = v.real(g); break;
    case 41: last.endWidth = v.real(g); break;
    case 42: last.bulge = v.real(g); break;
    default: break;
    }
}
void writeLwVertices(const Object& o, DxfSink& s)
{
    const auto& p = as<LwPolyline>(o);
    const bool widths = p.hasWidths();
    for (const LwPolyline::Vertex& vx : p.vertices) {
        s.real(10, vx.x);
        s.real(20, vx.y);
        if (widths) {
            s.real(40, vx.startWidth);
            s.real(41, vx.endWidth);
        }
        if (vx.bulge != 0.0)
            s.real(42, vx.bulge);
    }
}

const DxfField kLwPolylineFields[] = {
    CUSTOM("AcDbPolyline", 90, nullptr, writeLwHead),
    CUSTOM("AcDbPolyline", 70, readLwFlags, nullptr),
    FIELD("AcDbPolyline", 43, Double, LwPolyline, constantWidth),
    FIELD("AcDbPolyline", 38, Double, LwPolyline, elevation),
    FIELD("AcDbPolyline", 39, Double, LwPolyline, thickness),
    CUSTOM("AcDbPolyline", 10, readLwVertex, writeLwVertices),
    CUSTOM("AcDbPolyline", 20, readLwVertex, nullptr),
    CUSTOM("AcDbPolyline", 40, readLwVertex, nullptr),
    CUSTOM("AcDbPolyline", 41, readLwVertex, nullptr),
    CUSTOM("AcDbPolyline", 42, readLwVertex, nullptr),
    FIELD("AcDbPolyline", 210, Point, LwPolyline, normal),
};

const char* polylineMarker(int flags)
{
    if (flags & Polyline::kPolyface) return "AcDbPolyFaceMesh";
    if (flags & Polyline::kIsMesh) return "AcDbPolygonMesh";
    if (flags & Polyline::kIs3d) return "AcDb3dPolyline";
    return "AcDb2dPolyline";
}
void writePolylineHead(const Object& o, DxfSink& s)
{
    const auto& p = as<Polyline>(o);
    s.latin(100, polylineMarker(p.flags));
    s.integer(66, 1);
    s.point(10, Point3{0, 0, p.elevation});
}
void readPolylineElevation(Object& o, const DxfGroup& g, DxfValues& v)
{
    as<Polyline>(o).elevation = v.real(g);
}

const DxfField kPolylineFields[] = {
    CUSTOM(nullptr, 66, nullptr, writePolylineHead),
    CUSTOM(nullptr, 30, readPolylineElevation, nullptr),
    FIELD(nullptr, 39, Double, Polyline, thickness),
    FIELD(nullptr, 70, Int, Polyline, flags),
    FIELD(nullptr, 40, Double, Polyline, defaultStartWidth),
    FIELD(nullptr, 41, Double, Polyline, defaultEndWidth),
    FIELD(nullptr, 71, Int, Polyline, meshM),
    FIELD(nullptr, 72, Int, Polyline, meshN),
    FIELD(nullptr, 75, Int, Polyline, smoothType),
    FIELD(nullptr, 210, Point, Polyline, normal),
};

const char* vertexMarker(int vertexFlags, int polylineFlags)
{
    if (polylineFlags & Polyline::kPolyface)
        return (vertexFlags & Polyline::kMeshVertex) ? "AcDbPolyFaceMeshVertex" : "AcDbFaceRecord";
    if (polylineFlags & Polyline::kIsMesh) return "AcDbPolygonMeshVertex";
    if (polylineFlags & Polyline::kIs3d) return "AcDb3dPolylineVertex";
    return "AcDb2dVertex";
}
void writeVertexMarker(const Object& o, DxfSink& s)
{
    const auto& v = as<DxfVertex>(o);
    s.latin(100, "AcDbVertex");
    s.latin(100, vertexMarker(v.vertex.flags, v.polylineFlags));
}
void readVertexFace(Object& o, const DxfGroup& g, DxfValues& v)
{
    as<DxfVertex>(o).vertex.faceIndices[g.code - 71] = v.integer(g);
}
void writeVertexFaces(const Object& o, DxfSink& s)
{
    const auto& v = as<DxfVertex>(o);
    for (int i = 0; i < 4; ++i)
        if (v.vertex.faceIndices[i] != 0)
            s.integer(71 + i, v.vertex.faceIndices[i]);
}

const DxfField kVertexFields[] = {
    CUSTOM(nullptr, 100, nullptr, writeVertexMarker),
    FIELD(nullptr, 10, Point, DxfVertex, vertex.position),
    FIELD(nullptr, 40, Double, DxfVertex, vertex.startWidth),
    FIELD(nullptr, 41, Double, DxfVertex, vertex.endWidth),
    FIELD(nullptr, 42, Double, DxfVertex, vertex.bulge),
    FIELD(nullptr, 70, Int, DxfVertex, vertex.flags),
    FIELD(nullptr, 50, Angle, DxfVertex, vertex.tangent),
    CUSTOM(nullptr, 71, readVertexFace, writeVertexFaces),
    CUSTOM(nullptr, 72, readVertexFace, nullptr),
    CUSTOM(nullptr, 73, readVertexFace, nullptr),
    CUSTOM(nullptr, 74, readVertexFace, nullptr),
};

void readSplineList(Object& o, const DxfGroup& g, DxfValues& v)
{
    auto& sp = as<Spline>(o);
    switch (g.code) {
    case 40: sp.knots.push_back(v.real(g)); break;
    case 41: sp.weights.push_back(v.real(g)); break;
    case 10: sp.controlPoints.push_back(Point3{v.real(g), 0, 0}); break;
    case 20: if (!sp.controlPoints.empty()) sp.controlPoints.back().y = v.real(g); break;
    case 30: if (!sp.controlPoints.empty()) sp.controlPoints.back().z = v.real(g); break;
    case 11: sp.fitPoints.push_back(Point3{v.real(g), 0, 0}); break;
    case 21: if (!sp.fitPoints.empty()) sp.fitPoints.back().y = v.real(g); break;
    case 31: if (!sp.fitPoints.empty()) sp.fitPoints.back().z = v.real(g); break;
    default: break;
    }
}
void writeSplineLists(const Object& o, DxfSink& s)
{
    const auto& sp = as<Spline>(o);
    s.integer(71, sp.degree);
    s.integer(72, static_cast<std::int64_t>(sp.knots.size()));
    s.integer(73, static_cast<std::int64_t>(sp.controlPoints.size()));
    s.integer(74, static_cast<std::int64_t>(sp.fitPoints.size()));
    s.real(42, sp.knotTolerance);
    s.real(43, sp.controlTolerance);
    if (!sp.fitPoints.empty())
        s.real(44, sp.fitTolerance);
    for (double k : sp.knots)
        s.real(40, k);
    for (double w : sp.weights)
        s.real(41, w);
    for (const Point3& p : sp.controlPoints)
        s.point(10, p);
    for (const Point3& p : sp.fitPoints)
        s.point(11, p);
}

const DxfField kSplineFields[] = {
    FIELD("AcDbSpline", 210, Point, Spline, normal),
    FIELD("AcDbSpline", 70, Int, Spline, flags),
    CUSTOM("AcDbSpline", 71, nullptr, writeSplineLists),
    FIELD_F("AcDbSpline", 71, Int, Spline, degree, DxfField::kReadOnly),
    FIELD_F("AcDbSpline", 42, Double, Spline, knotTolerance, DxfField::kReadOnly),
    FIELD_F("AcDbSpline", 43, Double, Spline, controlTolerance, DxfField::kReadOnly),
    FIELD_F("AcDbSpline", 44, Double, Spline, fitTolerance, DxfField::kReadOnly),
    FIELD("AcDbSpline", 12, Point, Spline, startTangent),
    FIELD("AcDbSpline", 13, Point, Spline, endTangent),
    CUSTOM_F("AcDbSpline", 40, readSplineList, nullptr, DxfField::kReadOnly),
    CUSTOM_F("AcDbSpline", 41, readSplineList, nullptr, DxfField::kReadOnly),
    CUSTOM_F("AcDbSpline", 10, readSplineList, nullptr, DxfField::kReadOnly),
    CUSTOM_F("AcDbSpline", 20, readSplineList, nullptr, DxfField::kReadOnly),
    CUSTOM_F("AcDbSpline", 30, readSplineList, nullptr, DxfField::kReadOnly),
    CUSTOM_F("AcDbSpline", 11, readSplineList, nullptr, DxfField::kReadOnly),
    CUSTOM_F("AcDbSpline", 21, readSplineList, nullptr, DxfField::kReadOnly),
    CUSTOM_F("AcDbSpline", 31, readSplineList, nullptr, DxfField::kReadOnly),
};

// TEXT and the text part of attributes and their definitions.
#define TEXT_FIELDS(Class)                                              \
    FIELD("AcDbText", 39, Double, Class, thickness),                    \
    FIELD("AcDbText", 10, Point, Class, position),                      \
    FIELD("AcDbText", 40, Double, Class, height),                       \
    FIELD("AcDbText", 1, String, Class, text),                          \
    FIELD("AcDbText", 50, Angle, Class, rotation),                      \
    FIELD("AcDbText", 41, Double, Class, widthFactor),                  \
    FIELD("AcDbText", 51, Angle, Class, oblique),                       \
    FIELD("AcDbText", 7, String, Class, style),                         \
    FIELD("AcDbText", 71, Int, Class, generationFlags),                 \
    FIELD("AcDbText", 72, Int, Class, horizontalMode),                  \
    FIELD("AcDbText", 11, Point, Class, alignmentPoint),                \
    FIELD("AcDbText", 210, Point, Class, normal)

void readTextVertical(Object& o, const DxfGroup& g, DxfValues& v)
{
    as<Text>(o).verticalMode = v.integer(g);
}
void writeTextVertical(const Object& o, DxfSink& s)
{
    // The vertical mode has a second AcDbText subclass of its own.
    s.latin(100, "AcDbText");
    s.integer(73, as<Text>(o).verticalMode);
}

const DxfField kTextFields[] = {
    TEXT_FIELDS(Text),
    CUSTOM(nullptr, 73, readTextVertical, writeTextVertical),
};

const DxfField kAttdefFields[] = {
    TEXT_FIELDS(AttributeDefinition),
    FIELD("AcDbAttributeDefinition", 3, String, AttributeDefinition, prompt),
    FIELD("AcDbAttributeDefinition", 2, String, AttributeDefinition, tag),
    FIELD("AcDbAttributeDefinition", 70, Int, AttributeDefinition, flags),
    FIELD("AcDbAttributeDefinition", 73, Int, AttributeDefinition, fieldLength),
    FIELD("AcDbAttributeDefinition", 74, Int, AttributeDefinition, verticalMode),
    FIELD("AcDbAttributeDefinition", 280, Bool, AttributeDefinition, lockPosition),
};

const DxfField kAttribFields[] = {
    TEXT_FIELDS(Attribute),
    FIELD("AcDbAttribute", 2, String, Attribute, tag),
    FIELD("AcDbAttribute", 70, Int, Attribute, flags),
    FIELD("AcDbAttribute", 73, Int, Attribute, fieldLength),
    FIELD("AcDbAttribute", 74, Int, Attribute, verticalMode),
    FIELD("AcDbAttribute", 280, Bool, Attribute, lockPosition),
};

void readMTextContents(Object& o, const DxfGroup& g, DxfValues& v)
{
    as<MText>(o).contents += v.string(g);
}
void writeMTextContents(const Object& o, DxfSink& s)
{
    // Chunks of at most 250 characters: 3 for all but the last, which is 1.
    const QString& text = as<MText>(o).contents;
    qsizetype at = 0;
    while (text.size() - at > 250) {
        qsizetype length = 250;
        if (text[at + length - 1].isHighSurrogate())
            --length;
        s.string(3, text.mid(at, length));
        at += length;
    }
    s.string(1, text.mid(at));
}
void readMTextDirection(Object& o, const DxfGroup& g, DxfValues& v)
{
    auto& m = as<MText>(o);
    m.hasDirection = true;
    (g.code == 11 ? m.direction.x : g.code == 21 ? m.direction.y : m.direction.z) = v.real(g);
}
void writeMTextDirection(const Object& o, DxfSink& s)
{
    const auto& m = as<MText>(o);
    if (m.hasDirection)
        s.point(11, m.direction);
    else
        s.real(50, m.rotation / kDegree);
}

const DxfField kMTextFields[] = {
    FIELD("AcDbMText", 10, Point, MText, location),
    FIELD("AcDbMText", 40, Double, MText, height),
    FIELD("AcDbMText", 41, Double, MText, width),
    FIELD("AcDbMText", 46, Double, MText, definedHeight),
    FIELD("AcDbMText", 71, Int, MText, attachment),
    FIELD("AcDbMText", 72, Int, MText, drawingDirection),
    CUSTOM("AcDbMText", 3, readMTextContents, nullptr),
    CUSTOM("AcDbMText", 1, readMTextContents, writeMTextContents),
    FIELD("AcDbMText", 7, String, MText, style),
    FIELD("AcDbMText", 210, Point, MText, normal),
    CUSTOM("AcDbMText", 11, readMTextDirection, writeMTextDirection),
    CUSTOM("AcDbMText", 21, readMTextDirection, nullptr),
    CUSTOM("AcDbMText", 31, readMTextDirection, nullptr),
    FIELD_F("AcDbMText", 50, Angle, MText, rotation, DxfField::kReadOnly),
    FIELD("AcDbMText", 73, Int, MText, lineSpacingStyle),
    FIELD("AcDbMText", 44, Double, MText, lineSpacingFactor),
};

void writeInsertHead(const Object& o, DxfSink& s)
{
    const auto& r = as<BlockReference>(o);
    if (!r.attributes.empty())
        s.integer(66, 1);
}
void writeMInsert(const Object& o, DxfSink& s)
{
    if (const auto* m = dynamic_cast<const MInsertBlock*>(&o)) {
        s.integer(70, m->columns);
        s.integer(71, m->rows);
        s.real(44, m->columnSpacing);
        s.real(45, m->rowSpacing);
    }
}
void readMInsert(Object& o, const DxfGroup& g, DxfValues& v)
{
    auto* m = dynamic_cast<MInsertBlock*>(&o);
    if (!m)
        return;
    switch (g.code) {
    case 70: m->columns = v.integer(g); break;
    case 71: m->rows = v.integer(g); break;
    case 44: m->columnSpacing = v.real(g); break;
    case 45: m->rowSpacing = v.real(g); break;
    default: break;
    }
}

const DxfField kInsertFields[] = {
    CUSTOM("AcDbBlockReference", 66, nullptr, writeInsertHead),
    FIELD("AcDbBlockReference", 2, String, BlockReference, blockName),
    FIELD("AcDbBlockReference", 10, Point, BlockReference, position),
    FIELD("AcDbBlockReference", 41, Double, BlockReference, scale.x),
    FIELD("AcDbBlockReference", 42, Double, BlockReference, scale.y),
    FIELD("AcDbBlockReference", 43, Double, BlockReference, scale.z),
    FIELD("AcDbBlockReference", 50, Angle, BlockReference, rotation),
    CUSTOM("AcDbBlockReference", 70, readMInsert, writeMInsert),
    CUSTOM("AcDbBlockReference", 71, readMInsert, nullptr),
    CUSTOM("AcDbBlockReference", 44, readMInsert, nullptr),
    CUSTOM("AcDbBlockReference", 45, readMInsert, nullptr),
    FIELD("AcDbBlockReference", 210, Point, BlockReference, normal),
};

const DxfField kViewportFields[] = {
    FIELD("AcDbViewport", 10, Point, Viewport, center),
    FIELD("AcDbViewport", 40, Double, Viewport, width),
    FIELD("AcDbViewport", 41, Double, Viewport, height),
    FIELD("AcDbViewport", 68, Int, Viewport, status),
    FIELD("AcDbViewport", 69, Int, Viewport, id),
    FIELD("AcDbViewport", 12, Point2, Viewport, viewCenter),
    FIELD("AcDbViewport", 13, Point2, Viewport, snapBase),
    FIELD("AcDbViewport", 16, Point, Viewport, viewDirection),
    FIELD("AcDbViewport", 17, Point, Viewport, viewTarget),
    FIELD("AcDbViewport", 42, Double, Viewport, lensLength),
    FIELD("AcDbViewport", 45, Double, Viewport, viewHeight),
    FIELD("AcDbViewport", 51, Angle, Viewport, twistAngle),
    FIELD("AcDbViewport", 90, Int, Viewport, flags),
    FIELD("AcDbViewport", 1, String, Viewport, plotStyleSheet),
    FIELD("AcDbViewport", 281, Int, Viewport, renderMode),
};

void writeDimensionKind(const Object& o, DxfSink& s)
{
    const auto& d = as<Dimension>(o);
    switch (d.kind()) {
    case Dimension::kRotated:
    case Dimension::kAligned:
        s.latin(100, "AcDbAlignedDimension");
        s.point(12, d.insertionPoint);
        s.point(13, d.defPoint2);
        s.point(14, d.defPoint3);
        if (d.kind() == Dimension::kRotated) {
            s.real(50, d.rotation / kDegree);
            s.real(52, d.obliqueAngle / kDegree);
            s.latin(100, "AcDbRotatedDimension");
        }
        break;
    case Dimension::kAngular2Line:
        s.latin(100, "AcDb2LineAngularDimension");
        s.point(13, d.defPoint2);
        s.point(14, d.defPoint3);
        s.point(15, d.defPoint4);
        s.point(16, d.arcPoint);
        break;
    case Dimension::kDiametric:
    case Dimension::kRadial:
        s.latin(100, d.kind() == Dimension::kDiametric ? "AcDbDiametricDimension" : "AcDbRadialDimension");
        s.point(15, d.defPoint4);
        s.real(40, d.leaderLength);
        break;
    case Dimension::kAngular3Point:
        s.latin(100, "AcDb3PointAngularDimension");
        s.point(13, d.defPoint2);
        s.point(14, d.defPoint3);
        s.point(15, d.defPoint4);
        break;
    case Dimension::kOrdinate:
        s.latin(100, "AcDbOrdinateDimension");
        s.point(13, d.defPoint2);
        s.point(14, d.defPoint3);
        break;
    case Dimension::kArc:
        s.latin(100, "AcDbArcDimension");
        s.point(13, d.defPoint2);
        s.point(14, d.defPoint3);
        s.point(15, d.defPoint4);
        break;
    default:
        break;
    }
}

const DxfField kDimensionFields[] = {
    FIELD("AcDbDimension", 2, String, Dimension, blockName),
    FIELD("AcDbDimension", 10, Point, Dimension, definitionPoint),
    FIELD("AcDbDimension", 11, Point, Dimension, textMidpoint),
    // Strict: the arc dimension's subclass repeats 70 and 71 with meanings of its own.
    FIELD_F("AcDbDimension", 70, Int, Dimension, dimType, DxfField::kStrict),
    FIELD_F("AcDbDimension", 71, Int, Dimension, attachment, DxfField::kStrict),
    FIELD("AcDbDimension", 42, Double, Dimension, measurement),
    FIELD("AcDbDimension", 1, String, Dimension, text),
    FIELD("AcDbDimension", 53, Angle, Dimension, textRotation),
    FIELD("AcDbDimension", 210, Point, Dimension, normal),
    FIELD("AcDbDimension", 3, String, Dimension, dimStyle),
    CUSTOM(nullptr, 100, nullptr, writeDimensionKind),
    FIELD_F(nullptr, 12, Point, Dimension, insertionPoint, DxfField::kReadOnly),
    FIELD_F(nullptr, 13, Point, Dimension, defPoint2, DxfField::kReadOnly),
    FIELD_F(nullptr, 14, Point, Dimension, defPoint3, DxfField::kReadOnly),
    FIELD_F(nullptr, 15, Point, Dimension, defPoint4, DxfField::kReadOnly),
    FIELD_F(nullptr, 16, Point, Dimension, arcPoint, DxfField::kReadOnly),
    FIELD_F(nullptr, 40, Double, Dimension, leaderLength, DxfField::kReadOnly),
    FIELD_F(nullptr, 50, Angle, Dimension, rotation, DxfField::kReadOnly),
    FIELD_F(nullptr, 52, Angle, Dimension, obliqueAngle, DxfField::kReadOnly),
};

const DxfField kSolidFields[] = {
    FIELD("AcDbTrace", 10, Point, Solid, corners[0]),
    FIELD("AcDbTrace", 11, Point, Solid, corners[1]),
    FIELD("AcDbTrace", 12, Point, Solid, corners[2]),
    FIELD("AcDbTrace", 13, Point, Solid, corners[3]),
    FIELD("AcDbTrace", 39, Double, Solid, thickness),
    FIELD("AcDbTrace", 210, Point, Solid, normal),
};

const DxfField kFaceFields[] = {
    FIELD("AcDbFace", 10, Point, Solid, corners[0]),
    FIELD("AcDbFace", 11, Point, Solid, corners[1]),
    FIELD("AcDbFace", 12, Point, Solid, corners[2]),
    FIELD("AcDbFace", 13, Point, Solid, corners[3]),
    FIELD("AcDbFace", 70, Int, Solid, invisibleEdges),
};

// HATCH: the boundary data is a nested structure, read by one state machine.
enum HatchState { kHatchHead = 0, kHatchPaths = 1, kHatchTail = 2, kHatchSeeds = 3 };

void readHatchPathGroup(Hatch& h, const DxfGroup& g, DxfValues& v)
{
    if (g.code == 92) {
        h.loops.emplace_back();
        h.loops.back().flags = v.integer(g);
        v.counter = 0;
        return;
    }
    if (h.loops.empty())
        return;
    Hatch::Loop& loop = h.loops.back();
    if (loop.flags & Hatch::Loop::kPolyline) {
        switch (g.code) {
        case 73: loop.closed = v.integer(g) != 0; break;
        case 10: loop.vertices.push_back(Point3{v.real(g), 0, 0}); break;
        case 20: if (!loop.vertices.empty()) loop.vertices.back().y = v.real(g); break;
        case 42: if (!loop.vertices.empty()) loop.vertices.back().z = v.real(g); break;
        default: break;
        }
        return;
    }
    if (g.code == 72) {
        loop.edges.emplace_back();
        loop.edges.back().type = v.integer(g);
        v.counter = 0;
        return;
    }
    if (loop.edges.empty())
        return;
    Hatch::Edge& e = loop.edges.back();
    const double value = (g.code >= 10 && g.code < 60) ? v.real(g) : 0.0;
    switch (e.type) {
    case Hatch::Edge::kLine:
        if (g.code == 10) e.start.x = value;
        else if (g.code == 20) e.start.y = value;
        else if (g.code == 11) e.end.x = value;
        else if (g.code == 21) e.end.y = value;
        break;
    case Hatch::Edge::kArc:
    case Hatch::Edge::kEllipse:
        if (g.code == 10) e.center.x = value;
        else if (g.code == 20) e.center.y = value;
        else if (g.code == 11) e.majorAxis.x = value;
        else if (g.code == 21) e.majorAxis.y = value;
        else if (g.code == 40) e.radius = value;
        else if (g.code == 50) e.startAngle = value * kDegree;
        else if (g.code == 51) e.endAngle = value * kDegree;
        else if (g.code == 73) e.counterClockwise = v.integer(g) != 0;
        break;
    case Hatch::Edge::kSpline:
        switch (g.code) {
        case 94: e.degree = v.integer(g); break;
        case 73: e.rational = v.integer(g) != 0; break;
        case 74: e.periodic = v.integer(g) != 0; break;
        case 40: e.knots.push_back(value); break;
        case 10: e.controlPoints.push_back(Point3{value, 0, 0}); break;
        case 20:
            if (!e.controlPoints.empty()) {
                e.controlPoints.back().y = value;
                // The ends, for code that only needs the edge's chord.
                e.start = e.controlPoints.front();
                e.end = e.controlPoints.back();
            }
            break;
        case 42: e.weights.push_back(value); break;
        case 11: e.fitPoints.push_back(Point3{value, 0, 0}); break;
        case 21: if (!e.fitPoints.empty()) e.fitPoints.back().y = value; break;
        case 12: e.startTangent.x = value; break;
        case 22: e.startTangent.y = value; break;
        case 13: e.endTangent.x = value; break;
        case 23: e.endTangent.y = value; break;
        default: break;
        }
        break;
    default:
        break;
    }
}

void readHatch(Object& o, const DxfGroup& g, DxfValues& v)
{
    auto& h = as<Hatch>(o);
    switch (v.state) {
    case kHatchHead:
        switch (g.code) {
        case 30: h.elevation = v.real(g); break;
        case 210: h.normal.x = v.real(g); break;
        case 220: h.normal.y = v.real(g); break;
        case 230: h.normal.z = v.real(g); break;
        case 2: h.patternName = v.string(g); break;
        case 70: h.solidFill = v.integer(g) != 0; break;
        case 71: h.associative = v.integer(g) != 0; break;
        case 91: v.state = kHatchPaths; break;
        default: break;
        }
        break;
    case kHatchPaths:
        if (g.code == 75) {
            h.style = v.integer(g);
            v.state = kHatchTail;
        } else if (g.code != 97 && g.code != 330) {
            readHatchPathGroup(h, g, v);
        }
        break;
    case kHatchTail:
        switch (g.code) {
        case 76: h.patternType = v.integer(g); break;
        case 52: h.patternAngle = v.real(g) * kDegree; break;
        case 41: h.patternScale = v.real(g); break;
        case 53: h.patternLines.emplace_back(); h.patternLines.back().angle = v.real(g) * kDegree; break;
        case 43: if (!h.patternLines.empty()) h.patternLines.back().base.x = v.real(g); break;
        case 44: if (!h.patternLines.empty()) h.patternLines.back().base.y = v.real(g); break;
        case 45: if (!h.patternLines.empty()) h.patternLines.back().offset.x = v.real(g); break;
        case 46: if (!h.patternLines.empty()) h.patternLines.back().offset.y = v.real(g); break;
        case 49: if (!h.patternLines.empty()) h.patternLines.back().dashes.push_back(v.real(g)); break;
        case 98: v.state = kHatchSeeds; break;
        default: break;
        }
        break;
    case kHatchSeeds:
        if (g.code == 10)
            h.seedPoints.push_back(Point3{v.real(g), 0, 0});
        else if (g.code == 20 && !h.seedPoints.empty())
            h.seedPoints.back().y = v.real(g);
        break;
    default:
        break;
    }
}

void writeHatchSplineEdge(const Hatch::Edge& e, DxfSink& s)
{
    const bool weighted = e.rational && e.weights.size() == e.controlPoints.size();
    s.integer(94, e.degree);
    s.integer(73, weighted ? 1 : 0);
    s.integer(74, e.periodic ? 1 : 0);
    s.integer(95, static_cast<std::int64_t>(e.knots.size()));
    s.integer(96, static_cast<std::int64_t>(e.controlPoints.size()));
    for (double knot : e.knots)
        s.real(40, knot);
    for (std::size_t i = 0; i < e.controlPoints.size(); ++i) {
        s.point(10, e.controlPoints[i], false);
        if (weighted)
            s.real(42, e.weights[i]);
    }
    // Fit data came with 2010.
    if (s.release() < 2010)
        return;
    s.integer(97, static_cast<std::int64_t>(e.fitPoints.size()));
    for (const Point3& p : e.fitPoints)
        s.point(11, p, false);
    if (!e.fitPoints.empty()) {
        s.point(12, e.startTangent, false);
        s.point(13, e.endTangent, false);
    }
}

void writeHatch(const Object& o, DxfSink& s)
{
    const auto& h = as<Hatch>(o);
    s.point(10, Point3{0, 0, h.elevation});
    s.point(210, h.normal);
    s.string(2, h.patternName);
    s.integer(70, h.solidFill ? 1 : 0);
    s.integer(71, h.associative ? 1 : 0);
    s.integer(91, static_cast<std::int64_t>(h.loops.size()));
    for (const Hatch::Loop& loop : h.loops) {
        s.integer(92, loop.flags);
        if (loop.flags & Hatch::Loop::kPolyline) {
            bool bulges = false;
            for (const Point3& p : loop.vertices)
                bulges = bulges || p.z != 0.0;
            s.integer(72, bulges ? 1 : 0);
            s.integer(73, loop.closed ? 1 : 0);
            s.integer(93, static_cast<std::int64_t>(loop.vertices.size()));
            for (const Point3& p : loop.vertices) {
                s.real(10, p.x);
                s.real(20, p.y);
                if (bulges)
                    s.real(42, p.z);
            }
        } else {
            s.integer(93, static_cast<std::int64_t>(loop.edges.size()));
            for (const Hatch::Edge& e : loop.edges) {
                const int type = e.type;
                s.integer(72, type);
                if (type == Hatch::Edge::kSpline) {
                    writeHatchSplineEdge(e, s);
                } else if (type == Hatch::Edge::kLine) {
                    s.point(10, e.start, false);
                    s.point(11, e.end, false);
                } else {
                    s.point(10, e.center, false);
                    if (type == Hatch::Edge::kEllipse)
                        s.point(11, e.majorAxis, false);
                    s.real(40, e.radius);
                    s.real(50, e.startAngle / kDegree);
                    s.real(51, e.endAngle / kDegree);
                    s.integer(73, e.counterClockwise ? 1 : 0);
                }
            }
        }
        s.integer(97, 0);
    }
    s.integer(75, h.style);
    s.integer(76, h.patternType);
    if (!h.solidFill) {
        s.real(52, h.patternAngle / kDegree);
        s.real(41, h.patternScale);
        s.integer(77, 0);
        s.integer(78, static_cast<std::int64_t>(h.patternLines.size()));
        for (const Hatch::PatternLine& line : h.patternLines) {
            s.real(53, line.angle / kDegree);
            s.real(43, line.base.x);
            s.real(44, line.base.y);
            s.real(45, line.offset.x);
            s.real(46, line.offset.y);
            s.integer(79, static_cast<std::int64_t>(line.dashes.size()));
            for (double dash : line.dashes)
                s.real(49, dash);
        }
    }
    s.integer(98, static_cast<std::int64_t>(h.seedPoints.size()));
    for (const Point3& seed : h.seedPoints)
        s.point(10, seed, false);
}

const DxfField kHatchFields[] = {
    CUSTOM("AcDbHatch", -1, readHatch, writeHatch),
};

void readLeaderVertex(Object& o, const DxfGroup& g, DxfValues& v)
{
    auto& l = as<Leader>(o);
    if (g.code == 10)
        l.vertices.push_back(Point3{v.real(g), 0, 0});
    else if (!l.vertices.empty())
        (g.code == 20 ? l.vertices.back().y : l.vertices.back().z) = v.real(g);
}
void writeLeaderVertices(const Object& o, DxfSink& s)
{
    const auto& l = as<Leader>(o);
    s.integer(76, static_cast<std::int64_t>(l.vertices.size()));
    for (const Point3& p : l.vertices)
        s.point(10, p);
}

const DxfField kLeaderFields[] = {
    FIELD("AcDbLeader", 3, String, Leader, dimStyle),
    FIELD("AcDbLeader", 71, Bool, Leader, hasArrowhead),
    FIELD("AcDbLeader", 72, Int, Leader, pathType),
    CUSTOM("AcDbLeader", 10, readLeaderVertex, writeLeaderVertices),
    CUSTOM("AcDbLeader", 20, readLeaderVertex, nullptr),
    CUSTOM("AcDbLeader", 30, readLeaderVertex, nullptr),
    FIELD("AcDbLeader", 340, Handle, Leader, annotation),
    FIELD("AcDbLeader", 210, Point, Leader, normal),
};

void readImageClip(Object& o, const DxfGroup& g, DxfValues& v)
{
    auto& im = as<RasterImage>(o);
    if (g.code == 14)
        im.clipBoundary.push_back(Point3{v.real(g), 0, 0});
    else if (!im.clipBoundary.empty())
        im.clipBoundary.back().y = v.real(g);
}
void writeImageClip(const Object& o, DxfSink& s)
{
    const auto& im = as<RasterImage>(o);
    s.integer(71, 1);
    s.integer(91, static_cast<std::int64_t>(im.clipBoundary.size()));
    for (const Point3& p : im.clipBoundary)
        s.point(14, p, false);
}
void readImageSize(Object& o, const DxfGroup& g, DxfValues& v)
{
    auto& im = as<RasterImage>(o);
    (g.code == 13 ? im.widthPixels : im.heightPixels) = v.real(g);
}
void writeImageSize(const Object& o, DxfSink& s)
{
    const auto& im = as<RasterImage>(o);
    s.real(13, im.widthPixels);
    s.real(23, im.heightPixels);
}

const DxfField kImageFields[] = {
    FIELD("AcDbRasterImage", 10, Point, RasterImage, origin),
    FIELD("AcDbRasterImage", 11, Point, RasterImage, uVector),
    FIELD("AcDbRasterImage", 12, Point, RasterImage, vVector),
    CUSTOM("AcDbRasterImage", 13, readImageSize, writeImageSize),
    CUSTOM("AcDbRasterImage", 23, readImageSize, nullptr),
    FIELD("AcDbRasterImage", 340, Handle, RasterImage, imageDef),
    FIELD("AcDbRasterImage", 70, Int, RasterImage, displayFlags),
    FIELD("AcDbRasterImage", 280, Bool, RasterImage, clipping),
    FIELD("AcDbRasterImage", 281, Int, RasterImage, brightness),
    FIELD("AcDbRasterImage", 282, Int, RasterImage, contrast),
    FIELD("AcDbRasterImage", 283, Int, RasterImage, fade),
    FIELD("AcDbRasterImage", 360, Handle, RasterImage, imageDefReactor),
    CUSTOM("AcDbRasterImage", 14, readImageClip, writeImageClip),
    CUSTOM("AcDbRasterImage", 24, readImageClip, nullptr),
};

void readProxyData(Object& o, const DxfGroup& g, DxfValues& v)
{
    auto& p = as<ProxyEntity>(o);
    if (g.code == 93) {
        v.state = 1;
        return;
    }
    (v.state == 1 ? p.entityData : p.graphicsData) += v.bytes(g);
}
void writeProxyData(const Object& o, DxfSink& s)
{
    const auto& p = as<ProxyEntity>(o);
    s.integer(92, p.graphicsData.size());
    s.bytes(310, p.graphicsData);
    s.integer(93, p.entityData.size() * 8);
    s.bytes(310, p.entityData);
}

const DxfField kProxyFields[] = {
    FIELD("AcDbProxyEntity", 90, Int, ProxyEntity, classId),
    FIELD("AcDbProxyEntity", 91, Int, ProxyEntity, applicationClassId),
    CUSTOM("AcDbProxyEntity", 310, readProxyData, writeProxyData),
    CUSTOM("AcDbProxyEntity", 93, readProxyData, nullptr),
};

void readOleData(Object& o, const DxfGroup& g, DxfValues& v)
{
    as<Ole2Frame>(o).data += v.bytes(g);
}
void writeOleData(const Object& o, DxfSink& s)
{
    const auto& f = as<Ole2Frame>(o);
    s.integer(90, f.data.size());
    s.bytes(310, f.data);
    s.latin(1, "OLE");
}

const DxfField kOleFields[] = {
    FIELD("AcDbOle2Frame", 70, Int, Ole2Frame, oleVersion),
    FIELD("AcDbOle2Frame", 3, String, Ole2Frame, sourceApplication),
    FIELD("AcDbOle2Frame", 10, Point, Ole2Frame, upperLeft),
    FIELD("AcDbOle2Frame", 11, Point, Ole2Frame, lowerRight),
    FIELD("AcDbOle2Frame", 71, Int, Ole2Frame, objectType),
    FIELD("AcDbOle2Frame", 72, Bool, Ole2Frame, inPaperSpaceTile),
    CUSTOM("AcDbOle2Frame", 310, readOleData, writeOleData),
};

// Table cells, row by row: 171 starts a cell; its text is group 1, after the chunks of a long one
// in groups 2; from 2007 a cell value without group 1 shows its value string (302).
void readTableCell(Object& o, const DxfGroup& g, DxfValues& v)
{
    auto& t = as<Table>(o);
    if (g.code == 171) {
        t.cellTexts.emplace_back();
        v.pendingName.clear();
        v.counter = 0;
        return;
    }
    if (t.cellTexts.empty())
        return;
    QString& text = t.cellTexts.back();
    switch (g.code) {
    case 2: v.pendingName += v.string(g); break;
    case 1:
        text = v.pendingName + v.string(g);
        v.pendingName.clear();
        v.counter = 1;
        break;
    case 302:
        if (v.counter == 0)
            text = v.string(g);
        break;
    default: break;
    }
}

// Rows (91) and columns (92) come before the cells, whose values reuse these codes from 2007.
void readTableGrid(Object& o, const DxfGroup& g, DxfValues& v)
{
    auto& t = as<Table>(o);
    if (!t.cellTexts.empty())
        return;
    (g.code == 91 ? t.rows : t.columns) = v.integer(g);
}

void writeTableGrid(const Object& o, DxfSink& s)
{
    const auto& t = as<Table>(o);
    s.integer(91, t.rows);
    s.integer(92, t.columns);
}

// Cells as plain text cells: up to 2004 the text follows the cell's flags; from 2007 it is the
// cell's value (flags 7 for an empty one). Texts longer than 250 characters are cut into chunks
// of group 2 before the last part in group 1.
void writeTableCellText(DxfSink& s, const QString& text)
{
    constexpr qsizetype kChunk = 250;
    qsizetype at = 0;
    for (; text.size() - at > kChunk; at += kChunk)
        s.string(2, text.mid(at, kChunk));
    s.string(1, text.mid(at));
}

void writeTableCells(const Object& o, DxfSink& s)
{
    const auto& t = as<Table>(o);
    const bool values = s.release() >= 2007;
    for (const QString& text : t.cellTexts) {
        s.integer(171, 1);
        s.integer(172, 0);
        s.integer(173, 0);
        s.integer(174, 0);
        s.integer(175, 1);
        s.integer(176, 1);
        if (!values) {
            s.integer(177, 0);
            s.integer(178, 0);
            s.real(145, 0.0);
            writeTableCellText(s, text);
            continue;
        }
        s.integer(91, 0);
        s.integer(178, 0);
        s.real(145, 0.0);
        s.integer(92, 0);
        s.latin(301, "CELL_VALUE");
        s.integer(93, text.isEmpty() ? 7 : 6);
        s.integer(90, text.isEmpty() ? 0 : 4);
        if (!text.isEmpty())
            writeTableCellText(s, text);
        s.integer(94, 0);
        s.string(300, QString());
        s.string(302, text);
        s.latin(304, "ACVALUE_END");
    }
}

const DxfField kTableFields[] = {
    FIELD_F("AcDbBlockReference", 2, String, Table, blockName, DxfField::kStrict),
    FIELD_F("AcDbBlockReference", 10, Point, Table, position, DxfField::kStrict),
    FIELD_F("AcDbTable", 11, Point, Table, direction, DxfField::kStrict),
    CUSTOM_F("AcDbTable", 91, readTableGrid, writeTableGrid, DxfField::kStrict),
    CUSTOM_F("AcDbTable", 92, readTableGrid, nullptr, DxfField::kStrict | DxfField::kReadOnly),
    CUSTOM_F("AcDbTable", 171, readTableCell, writeTableCells, DxfField::kStrict),
    CUSTOM_F("AcDbTable", 1, readTableCell, nullptr, DxfField::kReadOnly),
    CUSTOM_F("AcDbTable", 2, readTableCell, nullptr, DxfField::kReadOnly),
    CUSTOM_F("AcDbTable", 302, readTableCell, nullptr, DxfField::kReadOnly),
};

// ---------------------------------------------------------------------------------------------
// Symbol table records.

void writeSymbolMarker(const Object&, DxfSink& s)
{
    s.latin(100, "AcDbSymbolTableRecord");
}

// Name and flags are written under the record's own subclass, after the common marker.
#define SYMBOL_HEAD(sub)                                               \
    CUSTOM(nullptr, 100, nullptr, writeSymbolMarker),                   \
    FIELD(sub, 2, String, SymbolRecord, name),                          \
    FIELD(sub, 70, Int, SymbolRecord, flags)

const DxfField kUcsFields[] = {SYMBOL_HEAD("AcDbUCSTableRecord")};
const DxfField kAppIdFields[] = {SYMBOL_HEAD("AcDbRegAppTableRecord")};

void readLayerColor(Object& o, const DxfGroup& g, DxfValues& v)
{
    auto& l = as<LayerRecord>(o);
    if (g.code == 420) {
        l.color.hasTrueColor = true;
        l.color.rgb = static_cast<std::uint32_t>(v.integer(g)) & 0xFFFFFF;
        return;
    }
    const int index = v.integer(g);
    l.on = index >= 0;
    l.color.index = index < 0 ? -index : index;
}
void writeLayerColor(const Object& o, DxfSink& s)
{
    const auto& l = as<LayerRecord>(o);
    s.integer(62, l.on ? l.color.index : -l.color.index);
    if (l.color.hasTrueColor)
        s.integer(420, l.color.rgb);
}

const DxfField kLayerFields[] = {
    SYMBOL_HEAD("AcDbLayerTableRecord"),
    CUSTOM("AcDbLayerTableRecord", 62, readLayerColor, writeLayerColor),
    CUSTOM("AcDbLayerTableRecord", 420, readLayerColor, nullptr),
    FIELD("AcDbLayerTableRecord", 6, String, LayerRecord, linetype),
    FIELD("AcDbLayerTableRecord", 290, Bool, LayerRecord, plottable),
    FIELD("AcDbLayerTableRecord", 370, Int, LayerRecord, lineweight),
    FIELD("AcDbLayerTableRecord", 390, Handle, LayerRecord, plotStyle),
};

void readDash(Object& o, const DxfGroup& g, DxfValues& v)
{
    as<LinetypeRecord>(o).dashes.push_back(v.real(g));
}
void writeDashes(const Object& o, DxfSink& s)
{
    const auto& lt = as<LinetypeRecord>(o);
    s.integer(72, 65);
    s.integer(73, static_cast<std::int64_t>(lt.dashes.size()));
    s.real(40, lt.patternLength);
    for (double d : lt.dashes) {
        s.real(49, d);
        s.integer(74, 0);
    }
}

const DxfField kLinetypeFields[] = {
    SYMBOL_HEAD("AcDbLinetypeTableRecord"),
    FIELD("AcDbLinetypeTableRecord", 3, String, LinetypeRecord, description),
    CUSTOM("AcDbLinetypeTableRecord", 49, readDash, writeDashes),
    FIELD_F("AcDbLinetypeTableRecord", 40, Double, LinetypeRecord, patternLength, DxfField::kReadOnly),
};

const DxfField kTextStyleFields[] = {
    SYMBOL_HEAD("AcDbTextStyleTableRecord"),
    FIELD("AcDbTextStyleTableRecord", 40, Double, TextStyleRecord, height),
    FIELD("AcDbTextStyleTableRecord", 41, Double, TextStyleRecord, widthFactor),
    FIELD("AcDbTextStyleTableRecord", 50, Angle, TextStyleRecord, oblique),
    FIELD("AcDbTextStyleTableRecord", 71, Int, TextStyleRecord, generationFlags),
    FIELD("AcDbTextStyleTableRecord", 42, Double, TextStyleRecord, lastHeight),
    FIELD("AcDbTextStyleTableRecord", 3, String, TextStyleRecord, fontFile),
    FIELD("AcDbTextStyleTableRecord", 4, String, TextStyleRecord, bigFontFile),
};

const DxfField kViewFields[] = {
    SYMBOL_HEAD("AcDbViewTableRecord"),
    FIELD("AcDbViewTableRecord", 40, Double, ViewRecord, height),
    FIELD("AcDbViewTableRecord", 10, Point2, ViewRecord, center),
    FIELD("AcDbViewTableRecord", 41, Double, ViewRecord, width),
    FIELD("AcDbViewTableRecord", 11, Point, ViewRecord, direction),
    FIELD("AcDbViewTableRecord", 12, Point, ViewRecord, target),
    FIELD("AcDbViewTableRecord", 42, Double, ViewRecord, lensLength),
    FIELD("AcDbViewTableRecord", 50, Angle, ViewRecord, twistAngle),
    FIELD("AcDbViewTableRecord", 71, Int, ViewRecord, viewMode),
};

const DxfField kVportFields[] = {
    SYMBOL_HEAD("AcDbViewportTableRecord"),
    FIELD("AcDbViewportTableRecord", 10, Point2, ViewportRecord, lowerLeft),
    FIELD("AcDbViewportTableRecord", 11, Point2, ViewportRecord, upperRight),
    FIELD("AcDbViewportTableRecord", 12, Point2, ViewportRecord, center),
    FIELD("AcDbViewportTableRecord", 16, Point, ViewportRecord, direction),
    FIELD("AcDbViewportTableRecord", 17, Point, ViewportRecord, target),
    FIELD("AcDbViewportTableRecord", 40, Double, ViewportRecord, height),
    FIELD("AcDbViewportTableRecord", 41, Double, ViewportRecord, aspectRatio),
    FIELD("AcDbViewportTableRecord", 42, Double, ViewportRecord, lensLength),
    FIELD("AcDbViewportTableRecord", 51, Angle, ViewportRecord, twistAngle),
};

const DxfField kBlockRecordFields[] = {
    CUSTOM(nullptr, 100, nullptr, writeSymbolMarker),
    FIELD("AcDbBlockTableRecord", 2, String, SymbolRecord, name),
    FIELD("AcDbBlockTableRecord", 340, Handle, BlockRecord, layout),
    FIELD("AcDbBlockTableRecord", 70, Int, BlockRecord, insertUnits),
};

const DxfField kDimStyleFields[] = {SYMBOL_HEAD("AcDbDimStyleTableRecord")};

// ---------------------------------------------------------------------------------------------
// Objects.

void readDictionaryEntry(Object& o, const DxfGroup& g, DxfValues& v)
{
    if (g.code == 3) {
        v.pendingName = v.string(g);
        v.state = 1;
        return;
    }
    if (v.state != 1)
        return;
    as<Dictionary>(o).set(v.pendingName, v.handle(g));
    v.state = 0;
}
void writeDictionaryEntries(const Object& o, DxfSink& s)
{
    const auto& d = as<Dictionary>(o);
    for (const Dictionary::Entry& e : d.entries()) {
        s.string(3, e.name);
        s.handle(d.hardOwner ? 360 : 350, e.object);
    }
}

const DxfField kDictionaryFields[] = {
    FIELD("AcDbDictionary", 280, Bool, Dictionary, hardOwner),
    FIELD("AcDbDictionary", 281, Int, Dictionary, cloning),
    CUSTOM("AcDbDictionary", 3, readDictionaryEntry, writeDictionaryEntries),
    CUSTOM("AcDbDictionary", 350, readDictionaryEntry, nullptr),
    CUSTOM("AcDbDictionary", 360, readDictionaryEntry, nullptr),
};

#define PS(code, kind, m) FIELD_F("AcDbPlotSettings", code, kind, PlotSettings, m, DxfField::kStrict)
const DxfField kPlotSettingsFields[] = {
    PS(1, String, pageSetupName),
    PS(2, String, plotConfigurationName),
    PS(4, String, paperSizeName),
    PS(6, String, plotViewName),
    PS(40, Double, marginLeft),
    PS(41, Double, marginBottom),
    PS(42, Double, marginRight),
    PS(43, Double, marginTop),
    PS(44, Double, paperWidth),
    PS(45, Double, paperHeight),
    PS(46, Double, plotOrigin.x),
    PS(47, Double, plotOrigin.y),
    PS(48, Double, windowMin.x),
    PS(49, Double, windowMin.y),
    PS(140, Double, windowMax.x),
    PS(141, Double, windowMax.y),
    PS(142, Double, customScaleNumerator),
    PS(143, Double, customScaleDenominator),
    PS(70, Int, plotFlags),
    PS(72, Int, paperUnits),
    PS(73, Int, plotRotation),
    PS(74, Int, plotType),
    PS(7, String, styleSheet),
    PS(75, Int, standardScaleType),
    PS(76, Int, shadePlotMode),
    PS(77, Int, shadePlotResolution),
    PS(78, Int, shadePlotDpi),
    PS(147, Double, standardScale),
    PS(148, Double, paperImageOrigin.x),
    PS(149, Double, paperImageOrigin.y),
};

#define LO(code, kind, m) FIELD_F("AcDbLayout", code, kind, Layout, m, DxfField::kStrict)
const DxfField kLayoutFields[] = {
    LO(1, String, layoutName),
    LO(70, Int, layoutFlags),
    LO(71, Int, tabOrder),
    LO(10, Point2, limitsMin),
    LO(11, Point2, limitsMax),
    LO(12, Point, insertionBase),
    LO(14, Point, extentsMin),
    LO(15, Point, extentsMax),
    LO(146, Double, elevation),
    LO(330, Handle, blockRecord),
    LO(331, Handle, lastActiveViewport),
};

void readImageDefSize(Object& o, const DxfGroup& g, DxfValues& v)
{
    auto& d = as<RasterImageDef>(o);
    switch (g.code) {
    case 10: d.widthPixels = v.real(g); break;
    case 20: d.heightPixels = v.real(g); break;
    case 11: d.pixelWidth = v.real(g); break;
    case 21: d.pixelHeight = v.real(g); break;
    default: break;
    }
}
void writeImageDefSize(const Object& o, DxfSink& s)
{
    const auto& d = as<RasterImageDef>(o);
    s.point(10, Point3{d.widthPixels, d.heightPixels, 0}, false);
    s.point(11, Point3{d.pixelWidth, d.pixelHeight, 0}, false);
}

const DxfField kImageDefFields[] = {
    FIELD("AcDbRasterImageDef", 1, String, RasterImageDef, fileName),
    CUSTOM("AcDbRasterImageDef", 10, readImageDefSize, writeImageDefSize),
    CUSTOM("AcDbRasterImageDef", 20, readImageDefSize, nullptr),
    CUSTOM("AcDbRasterImageDef", 11, readImageDefSize, nullptr),
    CUSTOM("AcDbRasterImageDef", 21, readImageDefSize, nullptr),
    FIELD("AcDbRasterImageDef", 280, Bool, RasterImageDef, loaded),
    FIELD("AcDbRasterImageDef", 281, Int, RasterImageDef, resolutionUnits),
};

const DxfField kRasterVariablesFields[] = {
    FIELD("AcDbRasterVariables", 90, Int, RasterVariables, classVersion),
    FIELD("AcDbRasterVariables", 70, Int, RasterVariables, imageFrame),
    FIELD("AcDbRasterVariables", 71, Int, RasterVariables, imageQuality),
    FIELD("AcDbRasterVariables", 72, Int, RasterVariables, units),
};

void readBlockUnloaded(Object& o, const DxfGroup& g, DxfValues& v)
{
    as<DxfBlockBegin>(o).unloaded = v.integer(g) != 0;
}
void writeBlockUnloaded(const Object& o, DxfSink& s)
{
    // Written only for an unloaded reference, as CAD programs do.
    if (as<DxfBlockBegin>(o).unloaded)
        s.integer(71, 1);
}

const DxfField kBlockBeginFields[] = {
    FIELD("AcDbBlockBegin", 2, String, DxfBlockBegin, name),
    FIELD("AcDbBlockBegin", 70, Int, DxfBlockBegin, flags),
    CUSTOM("AcDbBlockBegin", 71, readBlockUnloaded, writeBlockUnloaded),
    FIELD("AcDbBlockBegin", 10, Point, DxfBlockBegin, basePoint),
    FIELD("AcDbBlockBegin", 3, String, DxfBlockBegin, repeatedName),
    FIELD("AcDbBlockBegin", 1, String, DxfBlockBegin, xrefPath),
    FIELD_F("AcDbBlockBegin", 4, String, DxfBlockBegin, description, DxfField::kReadOnly),
};

const DxfField kBlockEndFields[] = {
    CUSTOM("AcDbBlockEnd", 100, nullptr, nullptr),
};

// ---------------------------------------------------------------------------------------------
// The type tables.

std::unique_ptr<Object> makeInsert() { return std::make_unique<MInsertBlock>(); }
std::unique_ptr<Object> makeTrace() { return std::make_unique<Solid>(QStringLiteral("TRACE")); }
std::unique_ptr<Object> make3dFace() { return std::make_unique<Solid>(QStringLiteral("3DFACE")); }
std::unique_ptr<Object> makeArcDimension() { return std::make_unique<Dimension>(QStringLiteral("ARC_DIMENSION")); }
std::unique_ptr<Object> makeDimStyle() { return std::make_unique<SymbolRecord>(QStringLiteral("DIMSTYLE")); }
std::unique_ptr<Object> makeUcs() { return std::make_unique<SymbolRecord>(QStringLiteral("UCS")); }
std::unique_ptr<Object> makeAppId() { return std::make_unique<SymbolRecord>(QStringLiteral("APPID")); }
std::unique_ptr<Object> makeGenericEntity() { return std::make_unique<Entity>(QString()); }
std::unique_ptr<Object> makeGenericObject() { return std::make_unique<Object>(QString()); }

#define ENTITY(name, create, fields) DxfType{name, create, {kObjectFields, kEntityFields, fields}, true}

const DxfType kEntityTypes[] = {
    ENTITY("LINE", make<Line>, kLineFields),
    ENTITY("POINT", make<Point>, kPointFields),
    ENTITY("CIRCLE", make<Circle>, kCircleFields),
    ENTITY("ARC", make<Arc>, kArcFields),
    ENTITY("ELLIPSE", make<Ellipse>, kEllipseFields),
    ENTITY("LWPOLYLINE", make<LwPolyline>, kLwPolylineFields),
    ENTITY("POLYLINE", make<Polyline>, kPolylineFields),
    ENTITY("SPLINE", make<Spline>, kSplineFields),
    ENTITY("TEXT", make<Text>, kTextFields),
    ENTITY("MTEXT", make<MText>, kMTextFields),
    ENTITY("ATTDEF", make<AttributeDefinition>, kAttdefFields),
    ENTITY("ATTRIB", make<Attribute>, kAttribFields),
    ENTITY("INSERT", makeInsert, kInsertFields),
    ENTITY("VIEWPORT", make<Viewport>, kViewportFields),
    ENTITY("DIMENSION", make<Dimension>, kDimensionFields),
    ENTITY("ARC_DIMENSION", makeArcDimension, kDimensionFields),
    ENTITY("SOLID", make<Solid>, kSolidFields),
    ENTITY("TRACE", makeTrace, kSolidFields),
    ENTITY("3DFACE", make3dFace, kFaceFields),
    ENTITY("HATCH", make<Hatch>, kHatchFields),
    ENTITY("LEADER", make<Leader>, kLeaderFields),
    ENTITY("MULTILEADER", make<MLeader>, std::span<const DxfField>()),
    ENTITY("IMAGE", make<RasterImage>, kImageFields),
    ENTITY("ACAD_PROXY_ENTITY", make<ProxyEntity>, kProxyFields),
    ENTITY("OLE2FRAME", make<Ole2Frame>, kOleFields),
    ENTITY("ACAD_TABLE", make<Table>, kTableFields),
};

const DxfType kGenericEntity = DxfType{"", makeGenericEntity, {kObjectFields, kEntityFields, {}}, true};
const DxfType kVertexType = ENTITY("VERTEX", make<DxfVertex>, kVertexFields);
const DxfType kBlockBeginType = ENTITY("BLOCK", make<DxfBlockBegin>, kBlockBeginFields);
std::unique_ptr<Object> makeBlockEnd() { return std::make_unique<Entity>(QStringLiteral("ENDBLK")); }
const DxfType kBlockEndType = ENTITY("ENDBLK", makeBlockEnd, kBlockEndFields);
const DxfType kMTextType = DxfType{"MTEXT", make<MText>, {kMTextFields, {}, {}}, true};

const DxfType kTableRecordTypes[] = {
    {"LAYER", make<LayerRecord>, {kObjectFields, kLayerFields, {}}},
    {"LTYPE", make<LinetypeRecord>, {kObjectFields, kLinetypeFields, {}}},
    {"STYLE", make<TextStyleRecord>, {kObjectFields, kTextStyleFields, {}}},
    {"VIEW", make<ViewRecord>, {kObjectFields, kViewFields, {}}},
    {"VPORT", make<ViewportRecord>, {kObjectFields, kVportFields, {}}},
    {"BLOCK_RECORD", make<BlockRecord>, {kObjectFields, kBlockRecordFields, {}}},
    {"DIMSTYLE", makeDimStyle, {kDimStyleObjectFields, kDimStyleFields, {}}},
    {"UCS", makeUcs, {kObjectFields, kUcsFields, {}}},
    {"APPID", makeAppId, {kObjectFields, kAppIdFields, {}}},
};

const DxfType kObjectTypes[] = {
    {"DICTIONARY", make<Dictionary>, {kObjectFields, kDictionaryFields, {}}},
    {"PLOTSETTINGS", make<PlotSettings>, {kObjectFields, kPlotSettingsFields, {}}},
    {"LAYOUT", make<Layout>, {kObjectFields, kPlotSettingsFields, kLayoutFields}},
    {"IMAGEDEF", make<RasterImageDef>, {kObjectFields, kImageDefFields, {}}},
    {"RASTERVARIABLES", make<RasterVariables>, {kObjectFields, kRasterVariablesFields, {}}},
};

const DxfType kGenericObject = DxfType{"", makeGenericObject, {kObjectFields, {}, {}}};

template <std::size_t N>
const DxfType* findIn(const DxfType (&types)[N], std::string_view name)
{
    for (const DxfType& t : types)
        if (name == t.name)
            return &t;
    return nullptr;
}

#define HV(name, kind, code, m) \
    DxfHeaderVariable{name, DxfFieldKind::kind, code, \
                      +[](DatabaseHeader& h) -> void* { return DxfMemberAddress<DxfFieldKind::kind>(h.m); }}
const DxfHeaderVariable kHeaderVariables[] = {
    HV("$ACADVER", String, 1, version),
    HV("$ACADMAINTVER", Int, 70, maintenanceVersion),
    HV("$DWGCODEPAGE", String, 3, codePage),
    HV("$INSBASE", Point, 10, insertionBase),
    HV("$EXTMIN", Point, 10, extentsMin),
    HV("$EXTMAX", Point, 10, extentsMax),
    HV("$LIMMIN", Point2, 10, limitsMin),
    HV("$LIMMAX", Point2, 10, limitsMax),
    HV("$PINSBASE", Point, 10, paperInsertionBase),
    HV("$PEXTMIN", Point, 10, paperExtentsMin),
    HV("$PEXTMAX", Point, 10, paperExtentsMax),
    HV("$PLIMMIN", Point2, 10, paperLimitsMin),
    HV("$PLIMMAX", Point2, 10, paperLimitsMax),
    HV("$LWDISPLAY", Bool, 290, lineweightDisplay),
    HV("$INSUNITS", Int, 70, insertUnits),
    HV("$MEASUREMENT", Int, 70, measurement),
    HV("$LUNITS", Int, 70, linearUnits),
    HV("$LUPREC", Int, 70, linearPrecision),
    HV("$LTSCALE", Double, 40, linetypeScale),
    HV("$TEXTSIZE", Double, 40, textSize),
    HV("$TEXTSTYLE", String, 7, textStyle),
    HV("$CLAYER", String, 8, currentLayer),
    HV("$PDMODE", Int, 70, pointMode),
    HV("$PDSIZE", Double, 40, pointSize),
    HV("$FILLMODE", Int, 70, fillMode),
    HV("$TILEMODE", Int, 70, tileMode),
};

} // namespace

const DxfType* findDxfEntityType(std::string_view name) { return findIn(kEntityTypes, name); }
const DxfType* findDxfObjectType(std::string_view name) { return findIn(kObjectTypes, name); }
const DxfType* findDxfTableRecordType(std::string_view name) { return findIn(kTableRecordTypes, name); }

void readMLeaderGroups(MLeader& leader)
{
    // The context holds the content and the leaders, each leader its lines: "CONTEXT_DATA{"
    // (300), "LEADER{" (302) and "LEADER_LINE{" (304) open them, 301, 303 and 305 close them.
    enum State { kBefore, kContext, kLeader, kLine, kAfter } state = kBefore;
    for (const RawGroup& g : leader.groups) {
        switch (state) {
        case kBefore:
            if (g.code == 300 && g.value == QLatin1String("CONTEXT_DATA{"))
                state = kContext;
            break;
        case kContext:
            if (g.code == 302 && g.value == QLatin1String("LEADER{"))
                state = kLeader;
            else if (g.code == 304)
                leader.text = g.value;
            else if (g.code == 341)
                leader.block = Handle::fromString(g.value);
            else if (g.code == 301)
                state = kAfter;
            break;
        case kLeader:
            if (g.code == 304 && g.value == QLatin1String("LEADER_LINE{")) {
                leader.leaderLines.emplace_back();
                state = kLine;
            } else if (g.code == 303) {
                state = kContext;
            }
            break;
        case kLine: {
            std::vector<Point3>& points = leader.leaderLines.back();
            if (g.code == 10)
                points.push_back(Point3{g.value.toDouble(), 0, 0});
            else if ((g.code == 20 || g.code == 30) && !points.empty())
                (g.code == 20 ? points.back().y : points.back().z) = g.value.toDouble();
            else if (g.code == 305)
                state = kLeader;
            break;
        }
        case kAfter:
            return;
        }
    }
}

const DxfType& genericDxfEntityType() { return kGenericEntity; }
const DxfType& genericDxfObjectType() { return kGenericObject; }
const DxfType& dxfVertexType() { return kVertexType; }
const DxfType& dxfMTextType() { return kMTextType; }
const DxfType& dxfBlockBeginType() { return kBlockBeginType; }
const DxfType& dxfBlockEndType() { return kBlockEndType; }
std::span<const DxfHeaderVariable> dxfHeaderVariables() { return kHeaderVariables; }

const DxfFieldIndex& dxfFieldIndex(const DxfType& type)
{
    static const std::unordered_map<const DxfType*, DxfFieldIndex> indexes = [] {
        std::unordered_map<const DxfType*, DxfFieldIndex> map;
        auto add = [&map](const DxfType& t) { map.emplace(&t, DxfFieldIndex(t)); };
        for (const DxfType& t : kEntityTypes) add(t);
        for (const DxfType& t : kTableRecordTypes) add(t);
        for (const DxfType& t : kObjectTypes) add(t);
        for (const DxfType* t : {&kGenericEntity, &kGenericObject, &kVertexType, &kMTextType,
                                 &kBlockBeginType, &kBlockEndType})
            add(*t);
        return map;
    }();
    return indexes.at(&type);
}

bool dxfFieldMatches(const DxfField& field, int code, int* component)
{
    *component = 0;
    switch (field.kind) {
    case DxfFieldKind::Point:
        if (code == field.code + 20) {
            *component = 2;
            return true;
        }
        [[fallthrough]];
    case DxfFieldKind::Point2:
        if (code == field.code + 10) {
            *component = 1;
            return true;
        }
        return code == field.code;
    case DxfFieldKind::Color:
        return code == field.code || code == 420;
    case DxfFieldKind::Custom:
        return field.code == -1 || code == field.code;
    default:
        return code == field.code;
    }
}

} // namespace kit
