/*
 * Keeps one bit for each row of a store, set for shown and clear for hidden, as rows come and go.
 * insert and erase ask placeOf where a row of one side stands among all, then build a new RowFlags
 * through FlagRuns from the flags before that place, any new run, and the flags after it. m_shown
 * changes with the bits, so the size of either side is known without counting.
 */
#include "dw/row_sides.h"

#include <algorithm>
#include <bit>

namespace rt {

namespace {

// A shift by 64 is undefined, so a count of 64 or more is answered apart; lowBits(3) is binary
// 111.
quint64 lowBits(size_t count)
{
    return count >= 64 ? ~quint64(0) : (quint64(1) << count) - 1;
}

// The 64 bits of `flags` from row `at` on, zeros past the end.
quint64 bitsFrom(const RowFlags &flags, size_t at)
{
    const size_t word = at >> 6, shift = at & 63;
    const quint64 low = word < flags.wordCount() ? flags.words()[word] >> shift : 0;
    // With shift 0 one word holds all 64 bits, and the shift here would be by 64. For at = 70 the
    // shift is 6: bits 6 to 63 of word 1 come first, then the low 6 bits of word 2.
    const quint64 high = shift != 0 && word + 1 < flags.wordCount() ? flags.words()[word + 1] << (64 - shift) : 0;
    return low | high;
}

// Flags written one run after another into `out`, 64 at a time: rows coming or going move the
// flags after them by a word's worth at each step.
class FlagRuns
{
public:
    explicit FlagRuns(RowFlags &out) : m_out(out) {}
    void appendFrom(const RowFlags &from, size_t at, size_t count)
    {
        for (size_t i = 0; i < count; i += 64) {
            const size_t n = std::min<size_t>(64, count - i);
            append(bitsFrom(from, at + i) & lowBits(n), n);
        }
    }
    void appendSame(bool set, size_t count)
    {
        for (size_t i = 0; i < count; i += 64) {
            const size_t n = std::min<size_t>(64, count - i);
            append(set ? lowBits(n) : 0, n);
        }
    }

private:
    // `count` (1 to 64) flags, none set above them, into words that start clear.
    void append(quint64 bits, size_t count)
    {
        quint64 *words = m_out.words();
        const size_t word = m_size >> 6, shift = m_size & 63;
        words[word] |= bits << shift;
        // A run that ends just at a word's edge must not touch the next word, which may not exist.
        // From flag 60, a run of 10 puts 4 in this word and 6 in the next.
        if (shift + count > 64)
            words[word + 1] = bits >> (64 - shift);
        m_size += count;
    }
    RowFlags &m_out;
    size_t m_size = 0;
};

} // namespace

void RowSides::assign(size_t shown, size_t hidden)
{
    RowFlags bits(shown + hidden);
    FlagRuns runs(bits);
    runs.appendSame(true, shown);
    m_bits = std::move(bits);
    m_shown = shown;
}

void RowSides::assign(RowFlags &&shown)
{
    m_bits = std::move(shown);
    m_shown = m_bits.count();
}

void RowSides::clear()
{
    m_bits = RowFlags();
    m_shown = 0;
}

size_t RowSides::placeOf(bool shown, size_t at) const
{
    const quint64 *words = m_bits.words();
    for (size_t w = 0; w < m_bits.wordCount(); ++w) {
        // Hidden rows are the clear bits, so the word is inverted and cut at the last row;
        // otherwise the clear bits past the end would count as hidden rows.
        quint64 bits = shown ? words[w] : ~words[w] & lowBits(size() - w * 64);
        const size_t here = RowFlags::countBits(bits);
        if (at >= here) {
            at -= here;
            continue;
        }
        // Each step drops the lowest bit set, so the row sought ends up lowest: binary 10110 with
        // at = 1 becomes 10100, place 2.
        for (; at > 0; --at)
            bits &= bits - 1;
        return w * 64 + size_t(std::countr_zero(bits));
    }
    Q_ASSERT(false);
    return size();
}

void RowSides::insert(bool shown, size_t at, size_t count)
{
    const size_t ofSide = shown ? m_shown : size() - m_shown;
    Q_ASSERT(at <= ofSide);
    // In the order s0 h0 s1 h1, a shown row put in at 1 goes to place 1, right behind s0 and
    // before h0. At the end of a side it goes behind every row, not just behind that side's last
    // one.
    const size_t place = at == 0 ? 0 : at == ofSide ? size() : placeOf(shown, at - 1) + 1;
    RowFlags bits(size() + count);
    FlagRuns runs(bits);
    runs.appendFrom(m_bits, 0, place);
    runs.appendSame(shown, count);
    runs.appendFrom(m_bits, place, size() - place);
    m_bits = std::move(bits);
    m_shown += shown ? count : 0;
}

void RowSides::erase(bool shown, size_t at)
{
    // The side must have a row `at`: unlike insert, its count is not a valid position here.
    const size_t place = placeOf(shown, at);
    RowFlags bits(size() - 1);
    FlagRuns runs(bits);
    runs.appendFrom(m_bits, 0, place);
    runs.appendFrom(m_bits, place + 1, size() - place - 1);
    m_bits = std::move(bits);
    m_shown -= shown ? 1 : 0;
}

} // namespace rt
