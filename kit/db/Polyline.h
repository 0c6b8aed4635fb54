#pragma once
#include "kit/db/Entity.h"

#include <vector>

namespace kit {

// POLYLINE with its VERTEX records (the SEQEND is implied): 2D polylines (points in the entity's
// coordinate system, z the elevation), 3D polylines, polygon meshes and polyface meshes.
class Polyline : public Entity {
public:
    enum class Kind { Polyline2d, Polyline3d, PolygonMesh, PolyfaceMesh };

    // Flags of a polyline (group 70).
    enum Flag : int {
        kClosed = 1, kCurveFit = 2, kSplineFit = 4, kIs3d = 8, kIsMesh = 16, kMeshClosedN = 32,
        kPolyface = 64, kLinetypeGenerated = 128
    };
    // Flags of a vertex (group 70).
    enum VertexFlag : int {
        kExtraVertex = 1, kCurveFitTangent = 2, kSplineVertex = 8, kSplineControl = 16,
        k3dVertex = 32, kMeshVertex = 64, kPolyfaceVertex = 128
    };

    struct Vertex {
        Handle handle;
        Point3 position;
        double startWidth = 0.0;
        double endWidth = 0.0;
        double bulge = 0.0;
        int flags = 0;
        double tangent = 0.0;                // radians, when kCurveFitTangent
        int faceIndices[4] = {0, 0, 0, 0};   // polyface face records
        QString layer;                       // vertices carry their own layer in the file

        // A plain vertex: no spline control, spline fit or curve-fit vertex.
        bool isSimple() const { return (flags & (kExtraVertex | kSplineVertex | kSplineControl)) == 0; }
    };

    Polyline() : Entity(QStringLiteral("POLYLINE")) {}

    Kind kind() const
    {
        if (flags & kPolyface) return Kind::PolyfaceMesh;
        if (flags & kIsMesh) return Kind::PolygonMesh;
        if (flags & kIs3d) return Kind::Polyline3d;
        return Kind::Polyline2d;
    }
    bool closed() const { return (flags & kClosed) != 0; }

    int flags = 0;
    double elevation = 0.0;          // 2D polylines: z of every vertex
    double defaultStartWidth = 0.0;
    double defaultEndWidth = 0.0;
    int meshM = 0;                   // mesh vertex counts, or polyface vertex and face counts
    int meshN = 0;
    int smoothType = 0;
    double thickness = 0.0;
    Point3 normal{0, 0, 1};
    std::vector<Vertex> vertices;
    Handle seqendHandle;
};

} // namespace kit
