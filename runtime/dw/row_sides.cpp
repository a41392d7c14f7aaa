#include "dw/row_sides.h"

#include <algorithm>
#include <bit>

namespace rt {

namespace {

quint64 lowBits(size_t count)
{
    return count >= 64 ? ~quint64(0) : (quint64(1) << count) - 1;
}

// The 64 bits of `words` from bit `at` on, zeros past the end.
quint64 bitsFrom(const std::vector<quint64> &words, size_t at)
{
    const size_t word = at >> 6, shift = at & 63;
    const quint64 low = word < words.size() ? words[word] >> shift : 0;
    const quint64 high = shift != 0 && word + 1 < words.size() ? words[word + 1] << (64 - shift) : 0;
    return low | high;
}

// Bits laid one after another, 64 at a time: rows coming or going move the bits after them by
// a word's worth at each step.
class BitRow
{
public:
    void appendFrom(const std::vector<quint64> &from, size_t at, size_t count)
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
    std::vector<quint64> words;

private:
    // `count` (1 to 64) bits, none set above them.
    void append(quint64 bits, size_t count)
    {
        const size_t shift = m_size & 63;
        if (shift == 0) {
            words.push_back(bits);
        } else {
            words.back() |= bits << shift;
            if (shift + count > 64)
                words.push_back(bits >> (64 - shift));
        }
        m_size += count;
    }
    size_t m_size = 0;
};

} // namespace

void RowSides::assign(size_t shown, size_t hidden)
{
    BitRow bits;
    bits.appendSame(true, shown);
    bits.appendSame(false, hidden);
    m_words = std::move(bits.words);
    m_size = shown + hidden;
    m_shown = shown;
}

void RowSides::assign(Writer &&written)
{
    m_words = std::move(written.m_words);
    m_size = written.m_rows;
    m_shown = 0;
    for (const quint64 word : m_words)
        m_shown += size_t(std::popcount(word));
}

void RowSides::clear()
{
    m_words = {};
    m_size = 0;
    m_shown = 0;
}

size_t RowSides::placeOf(bool shown, size_t at) const
{
    for (size_t w = 0; w < m_words.size(); ++w) {
        quint64 bits = shown ? m_words[w] : ~m_words[w] & lowBits(m_size - w * 64);
        const size_t here = size_t(std::popcount(bits));
        if (at >= here) {
            at -= here;
            continue;
        }
        for (; at > 0; --at)
            bits &= bits - 1;
        return w * 64 + size_t(std::countr_zero(bits));
    }
    Q_ASSERT(false);
    return m_size;
}

void RowSides::insert(bool shown, size_t at, size_t count)
{
    const size_t ofSide = shown ? m_shown : m_size - m_shown;
    Q_ASSERT(at <= ofSide);
    const size_t place = at == 0 ? 0 : at == ofSide ? m_size : placeOf(shown, at - 1) + 1;
    BitRow bits;
    bits.appendFrom(m_words, 0, place);
    bits.appendSame(shown, count);
    bits.appendFrom(m_words, place, m_size - place);
    m_words = std::move(bits.words);
    m_size += count;
    m_shown += shown ? count : 0;
}

void RowSides::erase(bool shown, size_t at)
{
    const size_t place = placeOf(shown, at);
    BitRow bits;
    bits.appendFrom(m_words, 0, place);
    bits.appendFrom(m_words, place + 1, m_size - place - 1);
    m_words = std::move(bits.words);
    --m_size;
    m_shown -= shown ? 1 : 0;
}

} // namespace rt
