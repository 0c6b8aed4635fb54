#pragma once
// A short-lived array of control vertices: built from a curve's control points (and weights),
// combined by knot-insertion matrices and appended to one another, then turned back into control
// points and weights. Vertices are 3-dimensional without weights and 4-dimensional (homogeneous
// point and weight) with them.
#include <memory>

#include "geometry/CVertex.h"
#include "geometry/GeoDefs.h"

class CControlPoints;
class CMatrix;
class CRealArray;

class CControlVertices {
public:
    CControlVertices() = default;
    // One vertex per point: (x, y, z) without weights, (x, y, z, w) with them, the point as stored.
    // A weight array shorter than the points gives weight 1 to the rest. 2 when memory runs out
    // (the array is then empty).
    CControlVertices(const CControlPoints& points, const CRealArray* weights, GeoStatus& status);
    // take: other's vertices move here and other becomes empty; otherwise they are copied.
    CControlVertices(CControlVertices& other, bool take, GeoStatus& status);
    CControlVertices(const CControlVertices&) = delete;
    CControlVertices& operator=(const CControlVertices&) = delete;
    virtual ~CControlVertices();

    int Size() const { return m_nCount; }
    // The vertices' dimension; 3 for an empty array.
    int Dimension() const { return m_nCount > 0 ? m_pVertices[0].Dimension() : 3; }
    CVertex& operator[](int i) { return m_pVertices[i]; }
    const CVertex& operator[](int i) const { return m_pVertices[i]; }

    // Replaces the vertices by count vertices of the dimension (3 for 3, 4 for any other) at 0.
    GeoStatus Resize(int count, int dimension);
    // This array's vertices followed by other's, in dimension 3 when this array is non-empty and
    // 3-dimensional, else 4. shared: this array's last vertex becomes the midpoint of itself and
    // other's first, which is left out. 2 (unchanged) when memory runs out.
    GeoStatus Append(const CControlVertices& other, bool shared);
    // A new array (caller owns) whose vertex r is the sum over j = 1 ... k of matrix(r, j) times
    // vertex f + j - 1, f = matrix(r, 0) (indices wrap). None for an empty array or when memory
    // runs out.
    CControlVertices* Product(const CMatrix& matrix) const;
    // A new array (caller owns) of the first three coordinates of every vertex; none when empty.
    CControlPoints* Points() const;
    // A new array (caller owns) of the weights: the fourth coordinate, 1 for a 3-dimensional
    // vertex; none when empty.
    CRealArray* Weights() const;

private:
    GeoStatus Allocate(int count);

    std::unique_ptr<CVertex[]> m_pVertices;
    int m_nCount = 0;
};
