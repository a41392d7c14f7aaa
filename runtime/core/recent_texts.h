#pragma once
// Remembers a few values by the QString they were found for, recognised by its characters'
// address: code that looks the same names and formats up row after row passes the same shared
// QString each time, and comparing two pointers costs a small fraction of hashing the text.
// A copy of each key is kept, so its characters cannot be freed and reused by another text
// while it is remembered. A miss says nothing about the text: the caller looks it up the slow
// way and remembers the answer.
#include <QString>
#include <cstddef>
#include <utility>
#include <vector>

namespace rt {

template <class V, size_t Capacity = 32>
class RecentTexts
{
public:
    const V *find(const QString &key) const
    {
        for (const auto &entry : m_entries) {
            if (entry.first.constData() == key.constData() && entry.first.size() == key.size())
                return &entry.second;
        }
        return nullptr;
    }

    void remember(const QString &key, V value)
    {
        if (m_entries.size() >= Capacity)
            m_entries.erase(m_entries.begin());
        m_entries.emplace_back(key, std::move(value));
    }

    void clear() { m_entries.clear(); }

private:
    std::vector<std::pair<QString, V>> m_entries;
};

} // namespace rt
