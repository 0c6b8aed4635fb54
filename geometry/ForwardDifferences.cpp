#include "geometry/ForwardDifferences.h"

void ForwardDifferences::Start(const double (*samples)[4], int order)
{
    m_nOrder = order < 0 ? 0 : (order > kMaxOrder ? kMaxOrder : order);
    for (int j = 0; j <= m_nOrder; ++j)
        for (int c = 0; c < 4; ++c)
            m_table[j][c] = samples[j][c];
    // Entry k becomes the k-th difference at the first sample.
    for (int level = 1; level <= m_nOrder; ++level)
        for (int j = m_nOrder; j >= level; --j)
            for (int c = 0; c < 4; ++c)
                m_table[j][c] -= m_table[j - 1][c];
    // Moved on to the last given sample, so that the next step gives a new one.
    for (int j = 0; j < m_nOrder; ++j)
        Step();
}

void ForwardDifferences::Step()
{
    // Ascending: each entry adds the next one's value from before this step.
    for (int k = 0; k < m_nOrder; ++k)
        for (int c = 0; c < 4; ++c)
            m_table[k][c] += m_table[k + 1][c];
}
