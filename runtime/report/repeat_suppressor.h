#pragma once
// Leaves out repeated values of listed columns, row after row of one page. A value is left out
// when it equals the previous row's and every listed column before it is left out as well, so
// an inner value still prints under a new outer one (the first code under a new type label).
#include <QStringList>
#include <vector>

namespace rt {

class RepeatSuppressor
{
public:
    explicit RepeatSuppressor(int columns = 0) : m_columns(columns) {}

    int columns() const { return m_columns; }
    // A new page: the next row prints every value.
    void reset() { m_previous.clear(); }
    // The row's shown texts, one per listed column; per column, whether to leave it out.
    std::vector<bool> next(const QStringList &texts);

private:
    int m_columns;
    QStringList m_previous;
};

} // namespace rt
