#pragma once
// Small general linear systems (at most 100 equations in at most 100 unknowns): dependent
// equations and unconstrained unknowns are recognised; square full-rank systems are solved by LU
// with column pivoting, underdetermined ones by a Householder LQ factorisation giving the
// least-norm change of the current unknowns. Equations the solution violates are reported.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/GeoDefs.h"

class CLinSolver {
public:
    CLinSolver() = default;
    CLinSolver(const CLinSolver&) = default;
    CLinSolver& operator=(const CLinSolver&) = default;
    virtual ~CLinSolver();

    // -1 (and an empty solver) when m or n exceeds 100 or is negative.
    GeoStatus Construct(short m, short n);

    // Writing a coefficient discards the factors: Factor again before solving.
    GeoStatus put_Entry(short i, short j, double value);
    GeoStatus get_Entry(short i, short j, double* value) const;
    GeoStatus put_RightHandSide(short i, double value);
    GeoStatus get_RightHandSide(short i, double* value) const;
    // Starting value in, result out.
    GeoStatus put_Variable(short j, double value);
    GeoStatus get_Variable(short j, double* value) const;
    GeoStatus get_RowCount(short* count) const;
    GeoStatus get_ColumnCount(short* count) const;
    GeoStatus get_GoodRowCount(short* count) const;
    GeoStatus get_RedundantCount(short* count) const;
    GeoStatus get_Redundant(short k, short* row) const;
    GeoStatus get_RelevantCount(short* count) const;
    GeoStatus get_Relevant(short j, short* flag) const;

    GeoStatus Factor();
    // -1 unless factored; afterwards the redundant rows are the equations the solution violates.
    // When that check moved equations back among the good rows, Factor again before solving again.
    GeoStatus Solve();

protected:
    void Initialize();
    void Purge();
    // Chooses the pivot column of position i; false when the row depends on the earlier ones.
    bool Pivot(short i);
    static void Swap(short* order, short i, short j);
    void RemoveIrrelevant();
    void LUFactor();
    void LUSolve();
    GeoStatus ResetForLQ();
    void Householder(short i, double* v) const;
    GeoStatus LQFactor();
    GeoStatus LQSolve();

    double& Work(int row, int col) { return m_work[static_cast<std::size_t>(row) * (m_n + 1) + col]; }
    double Matrix(int row, int col) const { return m_matrix[static_cast<std::size_t>(row) * m_n + col]; }
    double& A(int i, int j) { return Work(m_rowOrder[i], m_colOrder[j]); }
    double& L(int i, int j) { return Work(i, j); }
    double& H(int i, int j) { return Work(i, j + 1); }
    double B(int i) const { return m_rhs[m_rowOrder[i]]; }
    double& X(int j) { return m_variables[m_colOrder[j]]; }
    double C(int i) const { return m_householder[i]; }

private:
    bool InRows(short i) const { return i >= 0 && i < m_m; }
    bool InColumns(short j) const { return j >= 0 && j < m_n; }
    // Moves satisfied equations back among the good rows; true when any moved.
    bool Residuals();

    short m_m = 0;
    short m_n = 0;
    short m_goodRows = 0;
    short m_relevant = 0;
    std::vector<double> m_matrix;
    std::vector<double> m_rhs;
    std::vector<double> m_variables;
    std::vector<double> m_work;
    std::vector<double> m_householder;
    std::vector<short> m_colOrder;
    std::vector<short> m_rowOrder;
    std::vector<int> m_relevantFlags;
    int m_state = 0;
};
