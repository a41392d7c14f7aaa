/*
 * Compares each row's texts with the row before, from the outermost column inwards; the first one
 * that differs makes all columns after it print.
 */
#include "report/repeat_suppressor.h"

namespace rt {

std::vector<bool> RepeatSuppressor::next(const QStringList &texts)
{
    std::vector<bool> out(size_t(m_columns), false);
    const bool havePrevious = m_previous.size() == m_columns;
    bool outerRepeated = true;
    for (int i = 0; i < m_columns; ++i) {
        const QString text = i < texts.size() ? texts[i] : QString();
        const bool repeated = havePrevious && outerRepeated && text == m_previous[i];
        out[size_t(i)] = repeated;
        outerRepeated = repeated;
    }
    m_previous = texts.mid(0, m_columns);
    // Short rows are padded, because next() takes a full-length list as the sign of a previous
    // row.
    while (m_previous.size() < m_columns)
        m_previous << QString();
    return out;
}

} // namespace rt
