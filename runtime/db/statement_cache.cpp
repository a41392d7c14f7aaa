#include "db/statement_cache.h"

namespace rt {

StatementCache::Entry *StatementCache::find(const QString &sqlText)
{
    // A statement run row after row is usually the very text of the last lookup: the same
    // shared characters need no hashing.
    if (!m_entries.empty()) {
        const QString &last = m_entries.front().first;
        if (last.constData() == sqlText.constData() && last.size() == sqlText.size())
            return &m_entries.front().second;
    }
    const auto it = m_index.constFind(sqlText);
    if (it == m_index.cend())
        return nullptr;
    m_entries.splice(m_entries.begin(), m_entries, *it);
    m_entries.front().first = sqlText; // the same text; its characters now meet the check above
    return &m_entries.front().second;
}

StatementCache::Entry *StatementCache::insert(const QString &sqlText, Entry entry, std::vector<Entry> *dropped)
{
    if (const auto it = m_index.constFind(sqlText); it != m_index.cend()) {
        m_entries.erase(*it);
        m_index.erase(it);
    }
    m_entries.emplace_front(sqlText, std::move(entry));
    m_index.insert(sqlText, m_entries.begin());
    while (m_entries.size() > size_t(m_capacity)) {
        m_index.remove(m_entries.back().first);
        if (dropped)
            dropped->push_back(std::move(m_entries.back().second));
        m_entries.pop_back();
    }
    return &m_entries.front().second;
}

void StatementCache::clear()
{
    m_index.clear();
    m_entries.clear();
}

} // namespace rt
