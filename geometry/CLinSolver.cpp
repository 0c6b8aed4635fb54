#include "geometry/CLinSolver.h"

#include <cmath>
#include <new>
#include <utility>

namespace {
constexpr short kLargest = 100;
constexpr double kTiny = 1e-9;
} // namespace

CLinSolver::~CLinSolver() = default;

void CLinSolver::Purge()
{
    m_m = m_n = m_goodRows = m_relevant = 0;
    m_matrix.clear();
    m_rhs.clear();
    m_variables.clear();
    m_work.clear();
    m_householder.clear();
    m_colOrder.clear();
    m_rowOrder.clear();
    m_relevantFlags.clear();
    m_state = 0;
}

void CLinSolver::Initialize()
{
    m_matrix.assign(static_cast<std::size_t>(m_m) * m_n, 0.0);
    m_rhs.assign(m_m, 0.0);
    m_variables.assign(m_n, 0.0);
    m_work.assign(static_cast<std::size_t>(m_m) * (m_n + 1), 0.0);
    m_householder.clear();
    m_colOrder.resize(m_n);
    m_rowOrder.resize(m_m);
    for (short j = 0; j < m_n; ++j)
        m_colOrder[j] = j;
    for (short i = 0; i < m_m; ++i)
        m_rowOrder[i] = i;
    m_relevantFlags.assign(m_n, 0);
    m_goodRows = m_m;
    m_relevant = m_n;
    m_state = 0;
}

GeoStatus CLinSolver::Construct(short m, short n)
{
    Purge();
    if (m > kLargest || n > kLargest || m < 0 || n < 0)
        return GEO_NOT_AVAILABLE;
    m_m = m;
    m_n = n;
    try {
        Initialize();
    } catch (const std::bad_alloc&) {
        Purge();
        return GEO_NOT_AVAILABLE;
    }
    return GEO_OK;
}

GeoStatus CLinSolver::put_Entry(short i, short j, double value)
{
    if (!InRows(i) || !InColumns(j))
        return GEO_NOT_AVAILABLE;
    m_matrix[static_cast<std::size_t>(i) * m_n + j] = value;
    m_state = 0;
    return GEO_OK;
}

GeoStatus CLinSolver::get_Entry(short i, short j, double* value) const
{
    if (!InRows(i) || !InColumns(j) || !value)
        return GEO_NOT_AVAILABLE;
    *value = Matrix(i, j);
    return GEO_OK;
}

GeoStatus CLinSolver::put_RightHandSide(short i, double value)
{
    if (!InRows(i))
        return GEO_NOT_AVAILABLE;
    m_rhs[i] = value;
    return GEO_OK;
}

GeoStatus CLinSolver::get_RightHandSide(short i, double* value) const
{
    if (!InRows(i) || !value)
        return GEO_NOT_AVAILABLE;
    *value = m_rhs[i];
    return GEO_OK;
}

GeoStatus CLinSolver::put_Variable(short j, double value)
{
    if (!InColumns(j))
        return GEO_NOT_AVAILABLE;
    m_variables[j] = value;
    return GEO_OK;
}

GeoStatus CLinSolver::get_Variable(short j, double* value) const
{
    if (!InColumns(j) || !value)
        return GEO_NOT_AVAILABLE;
    *value = m_variables[j];
    return GEO_OK;
}

GeoStatus CLinSolver::get_RowCount(short* count) const
{
    *count = m_m;
    return GEO_OK;
}

GeoStatus CLinSolver::get_ColumnCount(short* count) const
{
    *count = m_n;
    return GEO_OK;
}

GeoStatus CLinSolver::get_GoodRowCount(short* count) const
{
    *count = m_goodRows;
    return GEO_OK;
}

GeoStatus CLinSolver::get_RedundantCount(short* count) const
{
    *count = static_cast<short>(m_m - m_goodRows);
    return GEO_OK;
}

GeoStatus CLinSolver::get_Redundant(short k, short* row) const
{
    if (k < 0 || k >= m_m - m_goodRows)
        return GEO_NOT_AVAILABLE;
    *row = m_rowOrder[m_goodRows + k];
    return GEO_OK;
}

GeoStatus CLinSolver::get_RelevantCount(short* count) const
{
    *count = m_relevant;
    return GEO_OK;
}

GeoStatus CLinSolver::get_Relevant(short j, short* flag) const
{
    if (!InColumns(j))
        return GEO_NOT_AVAILABLE;
    *flag = static_cast<short>(m_relevantFlags[j]);
    return GEO_OK;
}

void CLinSolver::Swap(short* order, short i, short j)
{
    std::swap(order[i], order[j]);
}

bool CLinSolver::Pivot(short i)
{
    const int r = m_rowOrder[i];
    short best = -1;
    double largest = 0.0;
    for (short p = i; p < m_n; ++p) {
        const double magnitude = std::fabs(Work(r, m_colOrder[p]));
        if (best < 0 || magnitude > largest) {
            best = p;
            largest = magnitude;
        }
    }
    if (best < 0 || largest <= kTiny)
        return false;
    Swap(m_colOrder.data(), i, best);
    return true;
}

void CLinSolver::LUFactor()
{
    // Every factorisation starts from all equations and unknowns, so that factoring again after
    // a solve (or after new entries) sees the whole system.
    m_goodRows = m_m;
    m_relevant = m_n;
    for (int r = 0; r < m_m; ++r)
        for (int c = 0; c < m_n; ++c)
            Work(r, c) = Matrix(r, c);
    short i = 0;
    while (i < m_goodRows) {
        const int r = m_rowOrder[i];
        for (short j = 0; j < i; ++j) {
            const int s = m_rowOrder[j];
            const int c = m_colOrder[j];
            if (Work(r, c) == 0.0)
                continue;
            Work(r, c) /= Work(s, c);
            for (short k = static_cast<short>(j + 1); k < m_n; ++k) {
                const int c2 = m_colOrder[k];
                if (Work(s, c2) != 0.0)
                    Work(r, c2) -= Work(r, c) * Work(s, c2);
            }
        }
        if (Pivot(i)) {
            ++i;
            continue;
        }
        // The equation depends on the earlier ones.
        --m_goodRows;
        if (i < m_goodRows)
            Swap(m_rowOrder.data(), i, m_goodRows);
        else
            break;
    }
    RemoveIrrelevant();
    if (m_goodRows == 0)
        m_state = 1;
    else if (m_goodRows == m_relevant)
        m_state = 2;
    else
        m_state = 3;
}

void CLinSolver::RemoveIrrelevant()
{
    short i = m_goodRows;
    while (i < m_relevant) {
        const int unknown = m_colOrder[i];
        bool irrelevant = true;
        for (short j = 0; j < m_goodRows && irrelevant; ++j)
            irrelevant = std::fabs(Work(m_rowOrder[j], unknown)) <= kTiny;
        if (irrelevant) {
            --m_relevant;
            Swap(m_colOrder.data(), i, m_relevant);
        } else {
            ++i;
        }
    }
    m_relevantFlags.assign(m_n, 0);
    for (short p = 0; p < m_relevant; ++p)
        m_relevantFlags[m_colOrder[p]] = 1;
}

void CLinSolver::LUSolve()
{
    const short g = m_goodRows;
    for (short j = 0; j < g; ++j) {
        double x = B(j);
        for (short k = 0; k < j; ++k)
            x -= X(k) * A(j, k);
        X(j) = x;
    }
    for (short j = static_cast<short>(g - 1); j >= 0; --j) {
        for (short k = static_cast<short>(j + 1); k < g; ++k)
            X(j) -= X(k) * A(j, k);
        X(j) /= A(j, j);
    }
}

GeoStatus CLinSolver::ResetForLQ()
{
    try {
        m_householder.assign(m_goodRows, 0.0);
    } catch (const std::bad_alloc&) {
        return GEO_NOT_AVAILABLE;
    }
    // The good rows and relevant columns, compacted in pivot order.
    for (short i = 0; i < m_goodRows; ++i)
        for (short j = 0; j <= m_n; ++j)
            Work(i, j) = j < m_relevant ? Matrix(m_rowOrder[i], m_colOrder[j]) : 0.0;
    return GEO_OK;
}

void CLinSolver::Householder(short i, double* v) const
{
    const double* h = m_work.data() + static_cast<std::size_t>(i) * (m_n + 1) + 1;
    double t = 0.0;
    for (short k = i; k < m_relevant; ++k)
        t += h[k] * v[k];
    t *= C(i);
    for (short k = i; k < m_relevant; ++k)
        v[k] -= t * h[k];
}

GeoStatus CLinSolver::LQFactor()
{
    GeoStatus status = ResetForLQ();
    if (status != GEO_OK)
        return status;
    const short g = m_goodRows;
    const short r = m_relevant;
    for (short i = 0; i < g; ++i) {
        double sigma = 0.0;
        for (short j = static_cast<short>(i + 1); j < r; ++j)
            sigma += L(i, j) * L(i, j);
        const double e = L(i, i);
        const double f = std::sqrt(sigma + e * e);
        const double gamma = e < 0.0 ? -f : f;
        if (std::fabs(gamma) <= kTiny)
            return GEO_NOT_AVAILABLE;
        L(i, i) = -gamma;
        for (short k = static_cast<short>(r - 1); k > i; --k)
            H(i, k) = L(i, k); // H(i, k) is one place to the right of L(i, k)
        H(i, i) = e + gamma;
        m_householder[i] = 2.0 / (sigma + (e + gamma) * (e + gamma));
        for (short j = static_cast<short>(i + 1); j < g; ++j)
            Householder(i, &L(j, 0));
    }
    m_state = 4;
    return GEO_OK;
}

GeoStatus CLinSolver::LQSolve()
{
    const short g = m_goodRows;
    const short r = m_relevant;
    std::vector<double> y;
    try {
        y.assign(r, 0.0);
    } catch (const std::bad_alloc&) {
        return GEO_NOT_AVAILABLE;
    }
    for (short i = 0; i < g; ++i) {
        const int row = m_rowOrder[i];
        double rho = m_rhs[row];
        for (short j = 0; j < r; ++j)
            rho -= Matrix(row, m_colOrder[j]) * m_variables[m_colOrder[j]];
        for (short j = 0; j < i; ++j)
            rho -= L(i, j) * y[j];
        y[i] = rho / L(i, i);
    }
    for (short i = static_cast<short>(g - 1); i >= 0; --i)
        Householder(i, y.data());
    for (short j = 0; j < r; ++j)
        m_variables[m_colOrder[j]] += y[j];
    return GEO_OK;
}

GeoStatus CLinSolver::Factor()
{
    LUFactor();
    if (m_state == 3)
        return LQFactor();
    return GEO_OK;
}

bool CLinSolver::Residuals()
{
    bool moved = false;
    short i = static_cast<short>(m_m - 1);
    while (i >= m_goodRows) {
        const int e = m_rowOrder[i];
        double residual = -m_rhs[e];
        for (short k = 0; k < m_n; ++k)
            residual += Matrix(e, k) * m_variables[k];
        if (std::fabs(residual) <= kTiny) {
            Swap(m_rowOrder.data(), i, m_goodRows);
            ++m_goodRows;
            moved = true;
        } else {
            --i;
        }
    }
    return moved;
}

GeoStatus CLinSolver::Solve()
{
    GeoStatus status = GEO_OK;
    switch (m_state) {
    case 1:
        break;
    case 2:
        LUSolve();
        break;
    case 4:
        status = LQSolve();
        break;
    default:
        return GEO_NOT_AVAILABLE;
    }
    // Rows that joined the good ones no longer match the factors: solving again needs Factor.
    if (Residuals())
        m_state = 0;
    return status;
}
