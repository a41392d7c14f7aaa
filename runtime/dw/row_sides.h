#pragma once
// Where each row of a store stands while a filter hides some: the store's rows in their
// order, a bit each, set for a row shown (in the primary buffer) and clear for one hidden (in
// the filter buffer). Each buffer keeps its rows in the store's order, so the bits alone tell
// which row of which buffer comes next; a filter that lets rows back in puts them where they
// were. A bit a row is all a filter of a big list reads and writes of it at each key.
#include <QtGlobal>
#include <cstddef>
#include <vector>

namespace rt {

class RowSides
{
public:
    // No bits: while every row is shown, the primary buffer's order is the store's.
    bool empty() const { return m_size == 0; }
    size_t size() const { return m_size; }
    // Whether the bits are those of `shown` rows shown and `hidden` hidden.
    bool fits(size_t shown, size_t hidden) const { return m_size == shown + hidden && m_shown == shown; }
    // `shown` rows shown, then `hidden` rows hidden.
    void assign(size_t shown, size_t hidden);
    void clear();
    bool isShown(size_t at) const { return (m_words[at >> 6] >> (at & 63)) & 1; }
    // The bits of rows 64 * i to 64 * i + 63 in word i, row 64 * i in its lowest bit.
    const quint64 *words() const { return m_words.data(); }
    // `count` rows come in before row `at` (0-based) of the shown rows or of the hidden ones:
    // right after the row of that side before it (before any rows of the other side between
    // the two), or before every row for the first and after every row at the end.
    void insert(bool shown, size_t at, size_t count);
    // Row `at` (0-based) of the shown rows or of the hidden ones is gone.
    void erase(bool shown, size_t at);

    // The bits written anew a word at a time, as a filter deals the rows out in the store's
    // order: the word is made up where the deal keeps it, in a register.
    class Writer
    {
    public:
        explicit Writer(size_t rows) : m_words((rows + 63) / 64), m_rows(rows) {}
        // The bits of rows 64 * index to 64 * index + 63, as words() gives them; none set past
        // the last row.
        void putWord(size_t index, quint64 bits) { m_words[index] = bits; }

    private:
        friend class RowSides;
        std::vector<quint64> m_words;
        size_t m_rows;
    };
    void assign(Writer &&written);

private:
    // Where row `at` (0-based) of the shown rows or of the hidden ones stands among all.
    size_t placeOf(bool shown, size_t at) const;

    std::vector<quint64> m_words;
    size_t m_size = 0;
    size_t m_shown = 0;
};

} // namespace rt
