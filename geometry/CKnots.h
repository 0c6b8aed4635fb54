#pragma once
// The knot vector of a spline: one period of non-decreasing knots t[0] ... t[n - 1], the length of
// the parameter interval they cover, and the curve's degree p. Every knot index outside the stored
// ones follows by periodic extension, Knot(i + n) = Knot(i) + interval, so Knot(n) is the (never
// stored) end knot.
//
// A vector is clamped (open) when p < n and t[0] = t[p]: read conventionally it is t[0] ... t[n - 1]
// followed by p + 1 copies of the end knot, and its curve has n control points. Any other vector is
// periodic: its n knots are one period, its curve has n control points addressed cyclically.
//
// Span searches start from the span found last. That cursor is a hint only: it is kept in a relaxed
// atomic, so const searches (curve evaluation) may run on one vector from several threads at once.
// Every other operation changes the vector and needs the usual single-thread use.
#include <atomic>

#include "geometry/CRealArray.h"
#include "geometry/GeoDefs.h"

// Asks a knot-vector or curve constructor for the Bezier-segmented form; the value is not read.
enum BEZTYPE : int { BEZIER_SEGMENTS = 0 };

class CKnots : public CRealArray {
public:
    // Stored knots at most; longer vectors are refused.
    static constexpr int kMaxKnots = 1640;
    // Highest degree: the basis triangle lives in rows of kMaxDegree + 1 values.
    static constexpr int kMaxDegree = 9;

    CKnots() = default;
    // Copies; a copy that cannot allocate is empty (the status constructor reports 2).
    CKnots(const CKnots& source);
    CKnots(const CKnots& source, GeoStatus& status);
    CKnots& operator=(const CKnots& source);
    // Reads the packed form and advances the cursor. 2102 for a count outside 0 ... 1640.
    CKnots(unsigned char*& cursor, GeoStatus& status);
    // values are the stored knots followed by the end knot. 2102 for fewer than 2 or more than
    // 1640 values, or a degree outside 1 ... 9.
    CKnots(const CRealArray& values, int degree, GeoStatus& status);
    // count knots, all 0. 2102 for a count outside 0 ... 1640 or a degree outside 1 ... 9.
    CKnots(int degree, int count, GeoStatus& status);
    // The vector of the same curve in another degree: every run of equal knots changes its
    // multiplicity by the change of degree (at least 1 remains). -1 when a run is longer than the
    // source degree (a first run may have one more), 2101 over 1640 knots, 2102 for a bad degree.
    CKnots(const CKnots& source, int degree, GeoStatus& status);
    // Bezier-segmented: the first run p + 1 times, every later distinct knot p times.
    CKnots(const CKnots& source, BEZTYPE, GeoStatus& status);
    // A clamped vector of the given degree over [from, to] with the source's knots inside.
    // 2100 for a missing source or a bad degree; else the span search's or Sanitize's status.
    CKnots(const CKnots* source, double from, double to, int degree, GeoStatus& status);
    ~CKnots() override;

    int Degree() const { return m_nDegree; }
    int Order() const { return m_nDegree + 1; }
    void SetDegree(int degree) { m_nDegree = degree; }
    double Interval() const { return m_dInterval; }
    void SetInterval(double interval) { m_dInterval = interval; }
    // n + p + 1 for a clamped vector, n for a periodic one.
    int KnotCount() const;
    bool Clamped() const { return m_nDegree >= 0 && m_nDegree < m_nSize && m_pData[0] == m_pData[m_nDegree]; }
    // 0 for a clamped vector, else the interval.
    double Period() const;
    // The i-th knot of the periodic extension; 0 for an empty vector.
    double Knot(int i) const;
    // i = n sets the end knot (the interval becomes x - t[0]); an index of a stored knot sets it;
    // any other index is ignored.
    void Set(int i, double x);
    int CurrentSpan() const { return m_nCurrentSpan.load(std::memory_order_relaxed); }
    // The cursor goes to the last stored knot.
    void SetCurrentSpan();

    // start = Knot(0), end = start + interval.
    void GetDomainInterval(double& start, double& end) const;
    // The curve's domain members from the vector: start = t[0], end = t[0] + interval, period.
    void SetInterval(double& start, double& end, double& period) const;

    // The span [Knot(span), Knot(span + 1)) that holds t: the last of a run of equal knots, so never
    // empty. A periodic vector first brings t into its interval; the span index then counts the
    // periods, so Knot(span) <= t < Knot(span + 1) holds for t itself. 2102 for an empty vector,
    // -1 for t more than 8 periods away.
    GeoStatus FindSpan(double t, int& span) const;
    // The p + 1 basis functions nonzero on span (those of control points span - p ... span) at t,
    // and their first and second derivatives where asked for. 2102 for a degree outside 1 ... 9 or
    // an empty vector.
    GeoStatus EvaluateBasis(int span, double t, double* values, double* first, double* second) const;
    GeoStatus EvaluateBasis(int span, double t, double* values) const;
    GeoStatus EvaluateBasis(double t, double* values) const;
    // Adds or subtracts the interval until t[0] <= t <= t[0] + interval; shift is the number of
    // intervals added (negative: subtracted) times n. -1 (t unchanged) beyond 8 intervals.
    GeoStatus PullToInterval(double& t, int& shift) const;
    // The run of knots at t: t within 1e-9 of a knot snaps to it, and first and last index its run
    // of equal knots (multiplicity its length); otherwise first = span, last = span + 1 and
    // multiplicity 0.
    GeoStatus GetKnot(double& t, int& first, int& last, int& multiplicity) const;
    // Appends each distinct knot whose run has at least minimum members (and, for a clamped vector
    // or a zero interval, the end knot); returns the resulting size of breaks + 1, or 0 (nothing
    // appended) when minimum exceeds the order.
    int GetKnots(int minimum, CRealArray& breaks) const;
    // A new array (caller owns) of the parameters in [a, b] where a curve on this vector has less
    // than the given continuity. 2 when memory runs out (breaks is then none).
    GeoStatus Breaks(double a, double b, int continuity, CRealArray*& breaks) const;
    // The conventional full knot list: the stored knots, for a clamped vector (or a zero interval)
    // followed by p + 1 copies of the end knot.
    CRealArray GetAllKnots() const;

    // count copies of x before index (0 ... n). 2102 for a negative count, 2101 over 1640 knots,
    // 2100 for an index outside 0 ... n, 2 when memory runs out.
    GeoStatus Insert(double x, int index, int count);
    // Inserts t until its multiplicity is p - continuity (t snaps to a knot within 1e-9); count
    // receives how many copies were inserted (0: none needed) and index the stored position of the
    // first of them.
    GeoStatus InsertKnot(double& t, int continuity, int& index, int& count);
    using CRealArray::Remove;
    // Removes count knots from the wrapped index on, continuing at the front; returns the new count.
    int Remove(int index, int count) override;
    // Appends a span ending at x: the former end knot becomes the last stored knot. On an empty
    // vector x becomes the first knot. 2102 when x is before the end knot, 2101 over 1640 knots.
    GeoStatus AddAsLast(double x);
    // Rotation: stored knot i becomes Knot(k + i). 2 when memory runs out.
    GeoStatus StartAt(int k);
    // Shifts every knot by x - t[0].
    GeoStatus StartAt(double x);
    // Maps the interval onto [0, 1] (a zero interval is left alone).
    CKnots& Normalized();
    // Maps the interval onto [a, b]; -1 (unchanged) for an empty interval or an empty target.
    GeoStatus Stretch(double a, double b);
    // The sequence reversed and reflected: stored knot i becomes Knot(n + p) - Knot(n + p - i).
    // 2 (unchanged) when memory runs out.
    GeoStatus Reverse();
    // The vector of the same curve one degree higher: every run gains one member. -1 for an empty
    // vector or one already of the highest degree, 2101 over 1640 knots.
    GeoStatus Elevate();
    // Appends other's stored knots (without its first when shared); the intervals add up. The
    // caller first shifts other to start at this vector's end knot. 2101 over 1640 knots.
    GeoStatus JoinWith(const CKnots& other, bool shared);
    // Checks the invariants (degree 1 ... 9, interval at least 1e-9, n between min(p, 3) and 1640,
    // non-decreasing knots, no run longer than p + 1, the last knot before the end) and snaps knots
    // within 1e-9 of their run's first knot onto it. 2102 on any violation.
    GeoStatus Sanitize();

    // Knots keep their order: they are never sorted.
    void Sort() override {}

    // Packed form: n, degree (32-bit), interval, then the n knots (little-endian binary64).
    GeoStatus Pack(unsigned char*& cursor) const;
    int PackingSize() const { return 8 * m_nSize + 16; }

private:
    // Knot(span - p + 1 + k) for k = 0 ... 2p - 1: the knots the basis functions of span read.
    void Window(int span, double* u) const;
    GeoStatus CopyFrom(const CKnots& source);
    // Replaces the stored knots by values[0 ... count - 1].
    GeoStatus Assign(const double* values, int count);
    // Builds this vector from source with each run's multiplicity given by `multiplicity`.
    template <class Rule>
    GeoStatus FromRuns(const CKnots& source, int degree, Rule multiplicity);

    int m_nDegree = 0;
    mutable std::atomic<int> m_nCurrentSpan{0};
    double m_dInterval = 0.0;
};
