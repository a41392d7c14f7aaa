#pragma once
// A flag for each row of a list, 64 rows a word: row r in bit r % 64 of word r / 64, no bit set
// past the last row. What a filter finds of a big list's rows at each key is written, counted
// and read again a word, not a byte, at a time.
#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <vector>

namespace rt {

class RowFlags
{
public:
    RowFlags() = default;
    explicit RowFlags(size_t rows, bool set = false) { assign(rows, set); }

    void assign(size_t rows, bool set)
    {
        m_size = rows;
        m_words.assign((rows + 63) / 64, set ? ~quint64(0) : 0);
        if (set && (rows & 63))
            m_words.back() = (quint64(1) << (rows & 63)) - 1;
    }
    size_t size() const { return m_size; }
    bool operator[](size_t row) const { return (m_words[row >> 6] >> (row & 63)) & 1; }
    void set(size_t row) { m_words[row >> 6] |= quint64(1) << (row & 63); }
    // Flags every row by `flagOf(row)` (0 or 1), called for each row in order; each word is
    // made up in a register and written once.
    template <class FlagOf>
    void writeEach(FlagOf flagOf)
    {
        for (size_t first = 0; first < m_size; first += 64) {
            quint64 bits = 0;
            for (size_t r = first, end = std::min(m_size, first + 64); r < end; ++r)
                bits |= quint64(flagOf(r)) << (r & 63);
            m_words[first >> 6] = bits;
        }
    }
    // Words are written whole, each with no bit past the last row.
    quint64 *words() { return m_words.data(); }
    const quint64 *words() const { return m_words.data(); }
    size_t wordCount() const { return m_words.size(); }
    // The rows flagged, of rows `from` to `to` - 1.
    size_t count(size_t from, size_t to) const
    {
        size_t n = 0;
        for (size_t w = from >> 6; w < ((to + 63) >> 6); ++w) {
            quint64 word = m_words[w];
            if (w == from >> 6)
                word &= ~quint64(0) << (from & 63);
            if (w == (to - 1) >> 6 && (to & 63))
                word &= (quint64(1) << (to & 63)) - 1;
            n += countBits(word);
        }
        return n;
    }
    size_t count() const { return count(0, m_size); }

    // The bits set in a word, by halves, quarters and bytes added in the word itself: without
    // a processor's own count (not assumed of every machine) std::popcount calls a function
    // for each word.
    static size_t countBits(quint64 word)
    {
        word -= (word >> 1) & 0x5555555555555555ULL;
        word = (word & 0x3333333333333333ULL) + ((word >> 2) & 0x3333333333333333ULL);
        word = (word + (word >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
        return size_t((word * 0x0101010101010101ULL) >> 56);
    }

private:
    std::vector<quint64> m_words;
    size_t m_size = 0;
};

} // namespace rt
