#pragma once
// A control vertex of dimension 3 (x, y, z of a non-rational curve) or 4 (homogeneous x, y, z and
// the weight of a rational one), on which knot insertion, splitting and joining compute. The
// coordinates live in the vertex itself, so vertex arithmetic never allocates.
class CVertex {
public:
    static constexpr int kMaxDimension = 4;

    CVertex() = default;
    // A dimension other than 3 gives 4; the coordinates start at 0.
    explicit CVertex(int dimension);
    CVertex(const CVertex&) = default;
    // Copies the coordinates and the dimension.
    CVertex& operator=(const CVertex&) = default;
    virtual ~CVertex();

    int Dimension() const { return m_nDimension; }
    double& operator[](int i) { return m_coordinates[i]; }
    double operator[](int i) const { return m_coordinates[i]; }

    // A vertex of the same dimension with every coordinate times factor.
    CVertex Scaled(double factor) const;
    // The element-wise sum, in this vertex's dimension (a coordinate other lacks counts as 0).
    CVertex operator+(const CVertex& other) const;
    // The same point in another dimension: a 3-dimensional vertex gets weight 1, a 4-dimensional one
    // loses its weight.
    CVertex InDimension(int dimension) const;

protected:
    double m_coordinates[kMaxDimension] = {};
    int m_nDimension = 3;
};
