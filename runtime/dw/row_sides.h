#pragma once
// Where each row of a store stands while a filter hides some: the store's rows in their
// order, a bit each, set for a row shown (in the primary buffer) and clear for one hidden (in
// the filter buffer). Each buffer keeps its rows in the store's order, so the bits alone tell
// which row of which buffer comes next; a filter that lets rows back in puts them where they
// were. A bit a row is all a filter of a big list reads and writes of it at each key.
#include "dw/row_flags.h"

#include <cstddef>

namespace rt {

class RowSides
{
public:
    // No bits: while every row is shown, the primary buffer's order is the store's.
    bool empty() const { return m_bits.size() == 0; }
    size_t size() const { return m_bits.size(); }
    // Whether the bits are those of `shown` rows shown and `hidden` hidden.
    bool fits(size_t shown, size_t hidden) const { return size() == shown + hidden && m_shown == shown; }
    // `shown` rows shown, then `hidden` rows hidden.
    void assign(size_t shown, size_t hidden);
    // The rows' sides in the store's order, as a filter deals them out.
    void assign(RowFlags &&shown);
    void clear();
    bool isShown(size_t at) const { return m_bits[at]; }
    const quint64 *words() const { return m_bits.words(); }
    // `count` rows come in before row `at` (0-based) of the shown rows or of the hidden ones:
    // right after the row of that side before it (before any rows of the other side between
    // the two), or before every row for the first and after every row at the end.
    void insert(bool shown, size_t at, size_t count);
    // Row `at` (0-based) of the shown rows or of the hidden ones is gone.
    void erase(bool shown, size_t at);

private:
    // Where row `at` (0-based) of the shown rows or of the hidden ones stands among all.
    size_t placeOf(bool shown, size_t at) const;

    RowFlags m_bits;
    size_t m_shown = 0;
};

} // namespace rt
