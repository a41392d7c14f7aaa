#pragma once
// The texts a filter "<row's text> like '<pattern>'" tests, kept from one filter to the next.
// A list narrowed as the user types gets such a filter at every key, each with another
// pattern; working every row's text out again (a conversion, an upper-case copy, a folded
// copy) was nearly all that a key cost in a list of many rows.
#include "core/unset_allocator.h"
#include "dw/expression.h"
#include "dw/like_pattern.h"
#include "dw/row_flags.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace rt {

class DataStore;
class ExpressionNode;

class LikeFilterTexts
{
public:
    // A filter "<subject> [not] like '<pattern>'" whose subject reads nothing but the row's
    // own columns (no computed field, argument, aggregate, getrow(), now() or other function
    // of no arguments).
    struct Test
    {
        std::shared_ptr<const ExpressionNode> tree;
        const ExpressionNode *subject = nullptr; // within `tree`
        QString subjectKey;                      // the filter's text up to its pattern: one key, one subject
        const LikePattern *pattern = nullptr;    // within `tree`
        bool negated = false;
        // The column (1-based) whose text the subject is, seen through string(), upper() and
        // lower() only; 0 for any other subject.
        int textColumn = 0;
    };
    // nullopt for a filter of any other kind.
    static std::optional<Test> testOf(const QString &filter, const QStringList &columns);

    // Flags in `keep` every row of `rows` (the primary buffer, then the filter buffer) that
    // `test` keeps; the texts are worked out anew only when the subject or the rows'
    // `generation` changed since they were kept.
    void test(const Test &test, const ExpressionContext &rows, quint64 generation, RowFlags &keep);
    // The rows, at generation `before`, are put in a new order, a row at a time as a filter
    // deals them out (see Following), and then stand at `after`. Texts kept for other rows
    // than those are dropped.
    class Following;
    Following following(quint64 before, size_t rows) const;
    void follow(Following &&dealt, quint64 after);
    // The rows, at generation `before`, kept their order and stand at `after`.
    void stay(quint64 before, quint64 after);
    // The rows, at generation `before`, lost rows `removed` (ascending, as numbered then) and
    // the others kept their order; rows `changed` (as numbered after) may hold other texts, worked
    // out again at the next test. They now stand at `after`.
    void followEdit(const std::vector<quint32> &changed, const std::vector<quint32> &removed, quint64 before,
                    quint64 after);

private:
    // Where a row's folded text lies, in one word: an ASCII text's ordinal (its place among
    // the texts kept in m_ascii, whatever order the rows take later), or, with NotAscii, its
    // place in m_others (a text kept in m_chars, or none for a null subject). A reordering of
    // a big list's rows moves no more than this, into room left unset (Spans) until written.
    using Span = quint32;
    static constexpr Span NotAscii = quint32(1) << 31;
    static constexpr Span NullSpan = NotAscii; // m_others' first entry, always null
    using Spans = std::vector<Span, UnsetAllocator<Span>>;
    struct OtherText
    {
        quint32 at = 0;
        qint32 length = -1; // negative: a null subject
    };
    void fold(const Test &test, const ExpressionContext &rows);
    void foldRow(const Test &test, const ExpressionContext &rows, size_t row);
    void drop(quint64 after);
    Span append(QStringView folded);
    // An ASCII text's length, from where it starts to where the next one does.
    qsizetype asciiLength(quint32 ordinal) const;
    // Text `ordinal` taken into the bits made that its characters' `bits` name.
    void hold(quint32 ordinal, quint64 bits);
    // The ordinals of the ASCII texts whose characters set `bit`, a bit each; of the texts that
    // may hold every character of `chars`.
    const std::vector<quint64> &holding(int bit);
    std::vector<quint64> holdingAll(const std::vector<char32_t> &chars);

    QString m_key;
    quint64 m_generation = 0;
    // Every row's case-folded text side by side in one block: no allocation a row, and a
    // reordering of the rows moves their spans only. Most names are ASCII, kept a byte a
    // character: a big list's texts take half the memory and half the reading at each key.
    std::vector<char> m_ascii;
    std::vector<char16_t> m_chars;
    std::vector<OtherText> m_others;
    bool m_anyWide = false; // a text kept in m_chars, if only an empty one
    Spans m_spans;
    std::vector<quint32> m_stale; // rows whose texts are worked out again at the next test
    // Where each ASCII text starts in m_ascii (each ends where the next starts, the last at
    // the end of m_ascii) and the characters it holds (a word, a bit a character, a few
    // characters sharing one), by its ordinal; and for each of these bits the texts whose
    // characters set it, a bit an ordinal: a key tests only the texts that may hold
    // every character its pattern names, a few of a big list's. A bit's texts are gathered
    // when a pattern first names one of its characters (`m_made`): gathered with the texts, a
    // list's first key would set a bit for each character of each text. A text worked out
    // again takes the next ordinal; its old one stays unused until the next fold.
    std::vector<quint32> m_startOf;
    std::vector<quint64> m_charsOf;
    std::array<std::vector<quint64>, 64> m_holding;
    quint64 m_made = 0;
};

class LikeFilterTexts::Following
{
public:
    // Whether texts are kept for these rows; put() is called only if so.
    bool keeps() const { return m_spans != nullptr; }
    // Row `from` of the old order is row `to` of the new; every row is put once.
    void put(size_t from, size_t to) { m_ordered[to] = m_spans[from]; }

private:
    friend class LikeFilterTexts;
    Following(const Span *spans, size_t rows) : m_spans(spans), m_ordered(spans ? rows : 0) {}
    const Span *m_spans; // none: no texts are kept for these rows, and none will be
    Spans m_ordered;
};

// The texts kept for one store's filters, made on first use; dropped with the store.
LikeFilterTexts &likeFilterTextsOf(const DataStore *store);
void dropLikeFilterTexts(const DataStore *store);

} // namespace rt
