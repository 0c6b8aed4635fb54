#include "geometry/CKnots.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

#include "geometry/GeoPacking.h"

namespace {
constexpr double kSameKnot = 1e-9;

bool ValidDegree(int degree)
{
    return degree >= 1 && degree <= CKnots::kMaxDegree;
}

// a / b, with the convention 0 / 0 = 0 of the basis recurrences (a zero-length knot span
// contributes nothing).
double BasisRatio(double a, double b)
{
    return b == 0.0 ? 0.0 : a / b;
}
} // namespace

// ---- construction ----------------------------------------------------------------------------

CKnots::CKnots(const CKnots& source) : CRealArray()
{
    CopyFrom(source);
}

CKnots::CKnots(const CKnots& source, GeoStatus& status) : CRealArray()
{
    status = CopyFrom(source);
}

CKnots& CKnots::operator=(const CKnots& source)
{
    if (this != &source)
        CopyFrom(source);
    return *this;
}

GeoStatus CKnots::CopyFrom(const CKnots& source)
{
    m_nDegree = source.m_nDegree;
    m_dInterval = source.m_dInterval;
    m_nCurrentSpan.store(source.CurrentSpan(), std::memory_order_relaxed);
    return Assign(source.m_pData.get(), source.m_nSize);
}

GeoStatus CKnots::Assign(const double* values, int count)
{
    RemoveAll();
    if (count <= 0)
        return GEO_OK;
    auto block = AllocateBlock<double>(count);
    if (!block)
        return GEO_NO_MEMORY;
    std::copy_n(values, count, block.get());
    m_pData = std::move(block);
    m_nSize = m_nCapacity = count;
    return GEO_OK;
}

CKnots::CKnots(unsigned char*& cursor, GeoStatus& status)
{
    const std::int32_t n = GeoUnpackInt32(cursor);
    m_nDegree = GeoUnpackInt32(cursor);
    m_dInterval = GeoUnpackDouble(cursor);
    if (n < 0 || n > kMaxKnots) {
        status = GEO_BAD_NURBS;
        return;
    }
    status = GEO_OK;
    if (n == 0)
        return;
    auto block = AllocateBlock<double>(n);
    if (!block) {
        status = GEO_NO_MEMORY;
        return;
    }
    for (int i = 0; i < n; ++i)
        block[i] = GeoUnpackDouble(cursor);
    m_pData = std::move(block);
    m_nSize = m_nCapacity = n;
    SetCurrentSpan();
}

CKnots::CKnots(const CRealArray& values, int degree, GeoStatus& status)
{
    const int m = values.Size();
    if (m < 2 || m > kMaxKnots || !ValidDegree(degree)) {
        status = GEO_BAD_NURBS;
        return;
    }
    status = Assign(values.GetData(), m - 1);
    if (status != GEO_OK)
        return;
    m_nDegree = degree;
    m_dInterval = values[m - 1] - values[0];
    SetCurrentSpan();
}

CKnots::CKnots(int degree, int count, GeoStatus& status)
{
    if (count < 0 || count > kMaxKnots || !ValidDegree(degree)) {
        status = GEO_BAD_NURBS;
        return;
    }
    status = GEO_OK;
    if (count > 0) {
        m_pData = AllocateBlock<double>(count);
        if (!m_pData) {
            status = GEO_NO_MEMORY;
            return;
        }
        m_nSize = m_nCapacity = count;
    }
    m_nDegree = degree;
    SetCurrentSpan();
}

template <class Rule>
GeoStatus CKnots::FromRuns(const CKnots& source, int degree, Rule multiplicity)
{
    if (!ValidDegree(degree))
        return GEO_BAD_NURBS;
    const int n = source.Size();
    const int p = source.Degree();
    CRealArray knots;
    for (int i = 0; i < n;) {
        int j = i;
        while (j + 1 < n && std::fabs(source.m_pData[j + 1] - source.m_pData[i]) <= kSameKnot)
            ++j;
        const int run = j - i + 1;
        // A run longer than the degree would make the curve discontinuous; only a clamped start
        // may have one more.
        if (run > p && !(i == 0 && run <= p + 1))
            return GEO_NOT_AVAILABLE;
        const int copies = multiplicity(i == 0, run);
        if (knots.Size() + copies > kMaxKnots)
            return GEO_TOO_MANY;
        for (int k = 0; k < copies; ++k)
            if (knots.Add(source.m_pData[i]) != GEO_OK)
                return GEO_NO_MEMORY;
        i = j + 1;
    }
    const GeoStatus status = Assign(knots.GetData(), knots.Size());
    if (status != GEO_OK)
        return status;
    m_nDegree = degree;
    m_dInterval = source.m_dInterval;
    SetCurrentSpan();
    return GEO_OK;
}

CKnots::CKnots(const CKnots& source, int degree, GeoStatus& status)
{
    const int change = degree - source.Degree();
    status = FromRuns(source, degree, [change](bool, int run) { return std::max(1, run + change); });
    if (status != GEO_OK)
        RemoveAll();
}

CKnots::CKnots(const CKnots& source, BEZTYPE, GeoStatus& status)
{
    const int p = source.Degree();
    status = FromRuns(source, p, [p](bool first, int) { return first ? p + 1 : p; });
    if (status != GEO_OK)
        RemoveAll();
}

CKnots::CKnots(const CKnots* source, double from, double to, int degree, GeoStatus& status)
{
    if (!source || !ValidDegree(degree)) {
        status = GEO_BAD_ARGUMENT;
        return;
    }
    int span = 0;
    if ((status = source->FindSpan(from, span)) != GEO_OK)
        return;
    CRealArray knots;
    for (int k = 0; k <= degree; ++k)
        if ((status = knots.Add(from)) != GEO_OK)
            return;
    // Past the limit Sanitize refuses the vector; stop collecting there.
    for (int j = span + 1; knots.Size() <= kMaxKnots; ++j) {
        const double x = source->Knot(j);
        if (!(x < to - kSameKnot))
            break;
        if ((status = knots.Add(x)) != GEO_OK)
            return;
    }
    if ((status = Assign(knots.GetData(), knots.Size())) != GEO_OK)
        return;
    m_nDegree = degree;
    m_dInterval = to - from;
    if ((status = Sanitize()) != GEO_OK)
        RemoveAll();
}

CKnots::~CKnots() = default;

// ---- accessors -------------------------------------------------------------------------------

int CKnots::KnotCount() const
{
    return Clamped() ? m_nSize + m_nDegree + 1 : m_nSize;
}

double CKnots::Period() const
{
    return Clamped() ? 0.0 : m_dInterval;
}

double CKnots::Knot(int i) const
{
    if (m_nSize <= 0)
        return 0.0;
    const int periods = GeoWrapIndex(i, m_nSize);
    return m_pData[i] + periods * m_dInterval;
}

void CKnots::Set(int i, double x)
{
    if (i == m_nSize) {
        if (m_nSize > 0)
            m_dInterval = x - m_pData[0];
        return;
    }
    if (i >= 0 && i < m_nSize)
        m_pData[i] = x;
}

void CKnots::SetCurrentSpan()
{
    m_nCurrentSpan.store(m_nSize > 0 ? m_nSize - 1 : 0, std::memory_order_relaxed);
}

void CKnots::GetDomainInterval(double& start, double& end) const
{
    start = Knot(0);
    end = start + m_dInterval;
}

void CKnots::SetInterval(double& start, double& end, double& period) const
{
    if (m_nSize <= 0) {
        start = end = period = 0.0;
        return;
    }
    start = m_pData[0];
    end = start + m_dInterval;
    period = Period();
}

// ---- locating and evaluating -----------------------------------------------------------------

GeoStatus CKnots::PullToInterval(double& t, int& shift) const
{
    shift = 0;
    if (m_nSize <= 0)
        return GEO_BAD_NURBS;
    const double first = m_pData[0];
    double u = t;
    int periods = 0;
    // Counted loops: a zero, negative or non-finite interval ends after the limit instead of
    // looping for ever.
    while (u < first && periods <= 8) {
        u += m_dInterval;
        ++periods;
    }
    while (u > first + m_dInterval && periods >= -8) {
        u -= m_dInterval;
        --periods;
    }
    if (periods > 8 || periods < -8)
        return GEO_NOT_AVAILABLE;
    t = u;
    shift = periods * m_nSize;
    return GEO_OK;
}

GeoStatus CKnots::FindSpan(double t, int& span) const
{
    const int n = m_nSize;
    if (n <= 0)
        return GEO_BAD_NURBS;
    int shift = 0;
    if (!Clamped() && m_dInterval != 0.0) {
        const GeoStatus status = PullToInterval(t, shift);
        if (status != GEO_OK)
            return status;
    }
    const double* k = m_pData.get();
    // The last index in [lo, hi] whose knot is not above t (lo when t is below all of them).
    const auto floorIndex = [k, t](int lo, int hi) {
        if (t < k[lo])
            return lo;
        while (lo < hi) {
            const int mid = lo + (hi - lo + 1) / 2;
            if (k[mid] <= t)
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    };
    // The cursor is a hint that another thread may have moved: any value in range will do.
    const int c = std::clamp(m_nCurrentSpan.load(std::memory_order_relaxed), 0, n - 1);
    int r = 0;
    if (t >= k[c]) {
        if (c == n - 1 || t < k[c + 1])
            r = c;
        else if (c + 1 == n - 1 || t < k[c + 2])
            r = c + 1;
        else
            r = floorIndex(c + 2, n - 1);
    } else if (c >= 1 && (c == 1 || t >= k[c - 1])) {
        r = c - 1;
    } else if (c == 0) {
        r = 0;
    } else {
        r = floorIndex(0, c - 1);
    }
    // The last of a run of equal knots, so that the span is not empty.
    while (r < n - 1 && k[r + 1] <= k[r])
        ++r;
    m_nCurrentSpan.store(r, std::memory_order_relaxed);
    // t was moved by `shift` / n periods: its span lies that many periods the other way.
    span = r - shift;
    return GEO_OK;
}

void CKnots::Window(int span, double* u) const
{
    const int p = m_nDegree;
    int index = span - p + 1;
    int periods = GeoWrapIndex(index, m_nSize);
    for (int k = 0; k < 2 * p; ++k) {
        u[k] = m_pData[index] + periods * m_dInterval;
        if (++index == m_nSize) {
            index = 0;
            ++periods;
        }
    }
}

GeoStatus CKnots::EvaluateBasis(int span, double t, double* values, double* first, double* second) const
{
    const int p = m_nDegree;
    if (!ValidDegree(p) || m_nSize <= 0)
        return GEO_BAD_NURBS;
    constexpr int kRow = kMaxDegree + 1;
    double u[2 * kMaxDegree];
    Window(span, u);
    // ndu holds the basis functions of every degree above the diagonal and the knot differences
    // below it (the Cox-de Boor triangle).
    double ndu[kRow][kRow];
    double left[kRow];
    double right[kRow];
    ndu[0][0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = t - u[p - j];
        right[j] = u[p - 1 + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            ndu[j][r] = right[r + 1] + left[j - r];
            const double temp = BasisRatio(ndu[r][j - 1], ndu[j][r]);
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    if (values)
        for (int j = 0; j <= p; ++j)
            values[j] = ndu[j][p];
    if (!first && !second)
        return GEO_OK;

    // Derivatives from the rows of degree p - 1 and p - 2.
    const int orders = std::min(2, p);
    double ders[3][kRow] = {};
    double a[2][kRow];
    for (int r = 0; r <= p; ++r) {
        int s1 = 0;
        int s2 = 1;
        a[0][0] = 1.0;
        for (int k = 1; k <= orders; ++k) {
            double d = 0.0;
            const int rk = r - k;
            const int pk = p - k;
            if (r >= k) {
                a[s2][0] = BasisRatio(a[s1][0], ndu[pk + 1][rk]);
                d = a[s2][0] * ndu[rk][pk];
            }
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = r - 1 <= pk ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                a[s2][j] = BasisRatio(a[s1][j] - a[s1][j - 1], ndu[pk + 1][rk + j]);
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                a[s2][k] = BasisRatio(-a[s1][k - 1], ndu[pk + 1][r]);
                d += a[s2][k] * ndu[r][pk];
            }
            ders[k][r] = d;
            std::swap(s1, s2);
        }
    }
    if (first)
        for (int j = 0; j <= p; ++j)
            first[j] = ders[1][j] * p;
    if (second)
        for (int j = 0; j <= p; ++j)
            second[j] = orders >= 2 ? ders[2][j] * p * (p - 1) : 0.0;
    return GEO_OK;
}

GeoStatus CKnots::EvaluateBasis(int span, double t, double* values) const
{
    return EvaluateBasis(span, t, values, nullptr, nullptr);
}

GeoStatus CKnots::EvaluateBasis(double t, double* values) const
{
    int span = 0;
    const GeoStatus status = FindSpan(t, span);
    if (status != GEO_OK)
        return status;
    return EvaluateBasis(span, t, values, nullptr, nullptr);
}

GeoStatus CKnots::GetKnot(double& t, int& first, int& last, int& multiplicity) const
{
    int span = 0;
    const GeoStatus status = FindSpan(t, span);
    if (status != GEO_OK)
        return status;
    int at = 0;
    if (std::fabs(t - Knot(span)) <= kSameKnot)
        at = span;
    else if (std::fabs(t - Knot(span + 1)) <= kSameKnot)
        at = span + 1;
    else {
        first = span;
        last = span + 1;
        multiplicity = 0;
        return GEO_OK;
    }
    const double x = Knot(at);
    t = x;
    // A run never covers more than a period and the end copies of a clamped vector.
    const int limit = m_nSize + m_nDegree + 1;
    first = last = at;
    while (at - first < limit && std::fabs(Knot(first - 1) - x) <= kSameKnot)
        --first;
    while (last - at < limit && std::fabs(Knot(last + 1) - x) <= kSameKnot)
        ++last;
    multiplicity = last - first + 1;
    return GEO_OK;
}

int CKnots::GetKnots(int minimum, CRealArray& breaks) const
{
    if (minimum > m_nDegree + 1)
        return 0;
    const int n = m_nSize;
    for (int i = 0; i < n;) {
        int j = i;
        while (j + 1 < n && std::fabs(m_pData[j + 1] - m_pData[i]) <= kSameKnot)
            ++j;
        const int run = j - i + 1;
        const bool lastRun = j == n - 1;
        if (run >= minimum && (!lastRun || run >= 2))
            breaks.Add(m_pData[i]);
        i = j + 1;
    }
    if (n > 0 && (Clamped() || m_dInterval == 0.0))
        breaks.Add(m_pData[0] + m_dInterval);
    return breaks.Size() + 1;
}

GeoStatus CKnots::Breaks(double a, double b, int continuity, CRealArray*& breaks) const
{
    breaks = new (std::nothrow) CRealArray();
    if (!breaks)
        return GEO_NO_MEMORY;
    const int p = m_nDegree;
    const auto append = [&breaks](double x) -> GeoStatus {
        // A knot run at a itself is already there.
        if (breaks->Size() > 0 && std::as_const(*breaks).Last() == x)
            return GEO_OK;
        return breaks->Add(x);
    };
    GeoStatus status = GEO_OK;
    if (a > Knot(p))
        status = append(a);
    int run = 1;
    for (int j = 1; j <= m_nSize && status == GEO_OK; ++j) {
        const double knot = Knot(j);
        const double previous = Knot(j - 1);
        if (knot > b) {
            // The run before lies inside [a, b] and is complete: it counts too.
            if (knot != previous && previous >= a && previous <= b && run > p - continuity)
                status = append(previous);
            break;
        }
        if (knot == previous) {
            ++run;
            continue;
        }
        if (previous >= a && run > p - continuity)
            status = append(previous);
        run = 1;
    }
    if (status == GEO_OK && b > Knot(p) + m_dInterval)
        status = append(b);
    if (status != GEO_OK) {
        delete breaks;
        breaks = nullptr;
    }
    return status;
}

CRealArray CKnots::GetAllKnots() const
{
    CRealArray all;
    for (int i = 0; i < m_nSize; ++i)
        all.Add(m_pData[i]);
    if (m_nSize > 0 && (Clamped() || m_dInterval == 0.0))
        for (int k = 0; k <= m_nDegree; ++k)
            all.Add(m_pData[0] + m_dInterval);
    return all;
}

// ---- editing ---------------------------------------------------------------------------------

GeoStatus CKnots::Insert(double x, int index, int count)
{
    if (count < 0)
        return GEO_BAD_NURBS;
    if (m_nSize + count > kMaxKnots)
        return GEO_TOO_MANY;
    if (index < 0 || index > m_nSize)
        return GEO_BAD_ARGUMENT;
    const GeoStatus status = MakeRoom(index, count);
    if (status != GEO_OK)
        return status;
    std::fill(m_pData.get() + index, m_pData.get() + index + count, x);
    return GEO_OK;
}

GeoStatus CKnots::InsertKnot(double& t, int continuity, int& index, int& count)
{
    int first = 0;
    int last = 0;
    int multiplicity = 0;
    double u = t;
    GeoStatus status = GetKnot(u, first, last, multiplicity);
    if (status != GEO_OK)
        return status;
    t = u;
    count = m_nDegree - multiplicity - continuity;
    if (count < 1) {
        count = 0;
        return GEO_OK;
    }
    // The stored position and value: a periodic index may lie periods away from the stored ones.
    int position = 0;
    double value = 0.0;
    if (multiplicity > 0) {
        position = last;
        const int periods = GeoWrapIndex(position, m_nSize);
        value = u - periods * m_dInterval;
    } else {
        // A new knot inside span `first`: it goes after that span's stored knot.
        position = first;
        const int periods = GeoWrapIndex(position, m_nSize);
        ++position;
        value = u - periods * m_dInterval;
    }
    if ((status = Insert(value, position, count)) != GEO_OK)
        return status;
    index = position;
    SetCurrentSpan();
    return GEO_OK;
}

int CKnots::Remove(int index, int count)
{
    if (m_nSize <= 0)
        return 0;
    if (count >= m_nSize) {
        RemoveAll();
        SetCurrentSpan();
        return 0;
    }
    if (count > 0) {
        GeoWrapIndex(index, m_nSize);
        const int tail = std::min(count, m_nSize - index);
        CloseBlock(m_pData, index, tail);
        if (count > tail)
            CloseBlock(m_pData, 0, count - tail);
    }
    SetCurrentSpan();
    return m_nSize;
}

GeoStatus CKnots::AddAsLast(double x)
{
    if (m_nSize <= 0)
        return Add(x);
    if (x - m_pData[0] < m_dInterval)
        return GEO_BAD_NURBS;
    if (m_nSize + 1 > kMaxKnots)
        return GEO_TOO_MANY;
    const GeoStatus status = Add(m_pData[0] + m_dInterval);
    if (status != GEO_OK)
        return status;
    m_dInterval = x - m_pData[0];
    return GEO_OK;
}

GeoStatus CKnots::StartAt(int k)
{
    const int n = m_nSize;
    if (n <= 0)
        return GEO_OK;
    auto block = AllocateBlock<double>(n);
    if (!block)
        return GEO_NO_MEMORY;
    GeoWrapIndex(k, n);
    for (int i = 0; i < n; ++i)
        block[i] = Knot(k + i);
    std::copy_n(block.get(), n, m_pData.get());
    SetCurrentSpan();
    return GEO_OK;
}

GeoStatus CKnots::StartAt(double x)
{
    if (m_nSize <= 0)
        return GEO_OK;
    const double shift = x - m_pData[0];
    for (int i = 0; i < m_nSize; ++i)
        m_pData[i] += shift;
    return GEO_OK;
}

CKnots& CKnots::Normalized()
{
    if (m_nSize <= 0 || std::fabs(m_dInterval) <= 1e-15)
        return *this;
    const double first = m_pData[0];
    for (int i = 0; i < m_nSize; ++i)
        m_pData[i] = (m_pData[i] - first) / m_dInterval;
    m_dInterval = 1.0;
    return *this;
}

GeoStatus CKnots::Stretch(double a, double b)
{
    if (std::fabs(m_dInterval) <= 1e-15 || std::fabs(b - a) <= 1e-15)
        return GEO_NOT_AVAILABLE;
    if (m_nSize > 0) {
        const double first = m_pData[0];
        const double scale = (b - a) / m_dInterval;
        for (int i = 0; i < m_nSize; ++i)
            m_pData[i] = a + (m_pData[i] - first) * scale;
    }
    m_dInterval = b - a;
    return GEO_OK;
}

GeoStatus CKnots::Reverse()
{
    const int n = m_nSize;
    if (n <= 0)
        return GEO_OK;
    auto block = AllocateBlock<double>(n);
    if (!block)
        return GEO_NO_MEMORY;
    const int p = m_nDegree;
    const double e = Knot(n + p);
    for (int i = 0; i < n; ++i)
        block[i] = e - Knot(n + p - i);
    std::copy_n(block.get(), n, m_pData.get());
    SetCurrentSpan();
    return GEO_OK;
}

GeoStatus CKnots::Elevate()
{
    const int n = m_nSize;
    if (n <= 0 || m_nDegree >= kMaxDegree)
        return GEO_NOT_AVAILABLE;
    CRealArray knots;
    for (int i = 0; i < n;) {
        int j = i;
        while (j + 1 < n && m_pData[j + 1] == m_pData[i])
            ++j;
        for (int k = i; k <= j + 1; ++k)
            if (knots.Add(m_pData[i]) != GEO_OK)
                return GEO_NO_MEMORY;
        if (knots.Size() > kMaxKnots)
            return GEO_TOO_MANY;
        i = j + 1;
    }
    const GeoStatus status = Assign(knots.GetData(), knots.Size());
    if (status != GEO_OK)
        return status;
    ++m_nDegree;
    SetCurrentSpan();
    return GEO_OK;
}

GeoStatus CKnots::JoinWith(const CKnots& other, bool shared)
{
    const int from = shared ? 1 : 0;
    const int added = std::max(0, other.m_nSize - from);
    if (m_nSize + added > kMaxKnots)
        return GEO_TOO_MANY;
    if (added > 0) {
        const int oldSize = m_nSize;
        const GeoStatus status = MakeRoom(oldSize, added);
        if (status != GEO_OK)
            return status;
        std::copy_n(other.m_pData.get() + from, added, m_pData.get() + oldSize);
    }
    m_dInterval += other.m_dInterval;
    SetCurrentSpan();
    return GEO_OK;
}

GeoStatus CKnots::Sanitize()
{
    const int p = m_nDegree;
    const int n = m_nSize;
    if (!ValidDegree(p) || !(m_dInterval >= 1e-9) || n < std::min(p, 3) || n > kMaxKnots)
        return GEO_BAD_NURBS;
    double* k = m_pData.get();
    int runStart = 0;
    for (int i = 1; i < n; ++i) {
        // Written so that a NaN knot fails as well.
        if (!(k[i] >= k[i - 1]))
            return GEO_BAD_NURBS;
        if (k[i] - k[runStart] < kSameKnot) {
            k[i] = k[runStart];
            if (i - runStart + 1 > p + 1)
                return GEO_BAD_NURBS;
        } else {
            runStart = i;
        }
    }
    if (!(k[0] + m_dInterval - k[n - 1] > kSameKnot))
        return GEO_BAD_NURBS;
    SetCurrentSpan();
    return GEO_OK;
}

GeoStatus CKnots::Pack(unsigned char*& cursor) const
{
    GeoPackInt32(cursor, m_nSize);
    GeoPackInt32(cursor, m_nDegree);
    GeoPackDouble(cursor, m_dInterval);
    for (int i = 0; i < m_nSize; ++i)
        GeoPackDouble(cursor, m_pData[i]);
    return GEO_OK;
}
