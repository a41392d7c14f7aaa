#include "dw/data_row.h"

#include <algorithm>

namespace rt {

DataRow::Changes &DataRow::changes()
{
    if (!m_changes)
        m_changes = std::make_unique<Changes>();
    return *m_changes;
}

bool DataRow::anyModified() const
{
    return m_changes && std::find(m_changes->modified.begin(), m_changes->modified.end(), true) != m_changes->modified.end();
}

void DataRow::setModified(size_t column, bool on)
{
    if (!on && !m_changes)
        return;
    std::vector<bool> &modified = changes().modified;
    if (modified.size() <= column)
        modified.resize(std::max(values.size(), column + 1), false);
    modified[column] = on;
}

void DataRow::clearModified()
{
    if (m_changes)
        m_changes->modified.clear();
}

void DataRow::keepOriginals()
{
    Changes &c = changes();
    if (c.originals.empty())
        c.originals = values;
}

void DataRow::markStored()
{
    m_changes.reset();
    status = RowStatus::NotModified;
}

} // namespace rt
