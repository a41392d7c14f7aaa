/*
 * Keeps the rows found by recent searches in a ring that belongs to one generation of the rows;
 * keeping a row under another generation empties it first.
 */
#include "dw/lookup_memo.h"

namespace rt {

namespace {

bool same(const LookupMemo::Search &a, const LookupMemo::Search &b)
{
    return a.column == b.column && a.start == b.start && a.end == b.end && a.byText == b.byText
           && a.value.identical(b.value);
}

} // namespace

std::optional<int> LookupMemo::found(quint64 generation, const Search &search) const
{
    if (generation != m_generation)
        return std::nullopt;
    for (size_t i = 0; i < m_count; ++i) {
        if (same(m_kept[i].search, search))
            return m_kept[i].row;
    }
    return std::nullopt;
}

void LookupMemo::keep(quint64 generation, Search search, int row)
{
    if (generation != m_generation) {
        m_generation = generation;
        m_count = 0;
        m_next = 0;
    }
    m_kept[m_next] = Kept{std::move(search), row};
    m_next = (m_next + 1) % Size;
    // Until the ring wraps, m_next is also the count; the 16th keep sets m_next to 0 and the count
    // to 16, where it stays while older slots are overwritten.
    m_count = std::max(m_count, m_next == 0 ? Size : m_next);
}

} // namespace rt
