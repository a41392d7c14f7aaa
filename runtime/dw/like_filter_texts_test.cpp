// The texts kept for a filter "<text> [not] like '<pattern>'" rule most rows out by the
// characters each text holds; whatever the pattern, the texts and what happened to the rows
// since they were kept (put in another order, changed, removed), each row must be kept exactly
// when the filter's own expression is true for it.
#include "dw/like_filter_texts.h"

#include "dw/expression_node.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

// A list's rows in memory: a name (text or null) and a number.
class ListRows : public ExpressionContext
{
public:
    std::vector<std::vector<Value>> rows;

    int rowCount() const override { return int(rows.size()); }
    std::optional<Value> item(int row, const QString &name) const override
    {
        const qsizetype c = columns().indexOf(name.toLower());
        return c < 0 ? std::nullopt : itemByNumber(row, int(c) + 1);
    }
    std::optional<Value> itemByNumber(int row, int columnNumber) const override
    {
        const Value *v = storedItem(row, columnNumber);
        return v ? std::optional<Value>(*v) : std::nullopt;
    }
    const Value *storedItem(int row, int columnNumber) const override
    {
        if (row < 0 || row >= rowCount() || columnNumber < 1 || columnNumber > 2)
            return nullptr;
        return &rows[size_t(row)][size_t(columnNumber) - 1];
    }
    static QStringList columns() { return {u"s_name"_s, u"n_value"_s}; }
};

// More rows than one word of bits holds, ASCII names in either case, names beyond ASCII, nulls.
ListRows listOfNames()
{
    const Value names[] = {u"Hex Bolt"_s,
                           u"bolt cutter"_s,
                           u"LLAMA wool"_s,
                           u"Anchor BOLT_1"_s,
                           u"O'Brien 50%"_s,
                           u"a_b"_s,
                           u"tilde ~ mark"_s,
                           u"Washer"_s,
                           u"Stra\u00dfe Bolt"_s,
                           u"\u0131nce B\u00d6LT"_s,
                           u"KELVIN key"_s,
                           Value(),
                           u""_s,
                           u"x"_s,
                           u"Hello"_s,
                           u"\u00dcBER ll"_s,
                           u"Bolt $5"_s,
                           u"Nut [M8]"_s,
                           u"a=b^c"_s};
    ListRows list;
    const int count = 200;
    for (int i = 0; i < count; ++i) {
        const Value &name = names[size_t(i) % std::size(names)];
        const bool numbered = !name.isNull() && i % 3 != 0;
        list.rows.push_back({numbered ? Value(name.toString() + u' ' + QString::number(i)) : name, Value(i)});
    }
    return list;
}

// The same with the names beyond ASCII left out: a list whose every text is kept a byte a
// character, as most are.
ListRows listOfAsciiNames()
{
    ListRows list = listOfNames();
    std::erase_if(list.rows, [](const std::vector<Value> &row) {
        const QStringView name = row[0].stringView();
        return std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0x80; });
    });
    return list;
}

const char16_t *const Patterns[] = {
    u"%b%",
    u"%B%",
    u"%ll%",
    u"%LL%",
    u"%bolt%",
    u"%BOLT%CUT%",
    u"h_x%",
    u"%a~_b%",
    u"%50~%%",
    u"%~~%",
    u"%l~%",
    u"%\u00f6%",
    u"%\u00d6%",
    u"%\u00df%",
    u"%ss%",
    u"%\u212a%",
    u"%k%",
    u"%",
    u"",
    u"_",
    u"%_%",
    u"b%",
    u"%t",
    u"%z%",
    u"%q%",
    u"x",
    u"%1%",
    u"%'%",
    u"%i%",
    u"%\u0131%",
    u"%E%R%",
    u"%w__l%",
    u"%j%",
    u"%qu%",
    // Characters that share their bit of a text's characters: '$' and '[', '=' and '^'.
    u"%$%",
    u"%[%",
    u"%=%",
    u"%^%",
    u"%$5%",
    u"%@%",
};

class LikeFilterTextsTest : public ::testing::Test
{
protected:
    // Every pattern after `like` (the subject and `like` are the same from one key to the
    // next, and the texts kept for them), over the rows as they stand at m_generation.
    void expectEveryPatternAsTheExpression(const QString &like, const char *when)
    {
        for (const char16_t *p : Patterns) {
            const QString filter = like + quoteLiteral(QString::fromUtf16(p));
            const std::optional<LikeFilterTexts::Test> test = LikeFilterTexts::testOf(filter, ListRows::columns());
            ASSERT_TRUE(test) << filter.toStdString();
            RowFlags keep;
            m_texts.test(*test, m_rows, m_generation, keep);
            ASSERT_EQ(keep.size(), m_rows.rows.size());
            for (size_t r = 0; r < keep.size(); ++r) {
                const Value v = test->tree->evaluate(m_rows, int(r));
                const bool expected = !v.isNull() && v.toBool();
                EXPECT_EQ(bool(keep[r]), expected) << filter.toStdString() << " " << when << ", row " << r << " '"
                                                   << m_rows.rows[r][0].toString().toStdString() << "'";
            }
        }
    }
    // The rows put in a new order, as a filter does: row i is row from[i] before.
    void reorder(const std::vector<quint32> &from)
    {
        if (!from.empty()) {
            std::vector<std::vector<Value>> ordered;
            for (const quint32 r : from)
                ordered.push_back(m_rows.rows[r]);
            m_rows.rows = std::move(ordered);
        }
        if (from.empty()) {
            m_texts.stay(m_generation, m_generation + 1);
        } else {
            LikeFilterTexts::Following following = m_texts.following(m_generation, from.size());
            for (size_t i = 0; following.keeps() && i < from.size(); ++i)
                following.put(from[i], i);
            m_texts.follow(std::move(following), m_generation + 1);
        }
        ++m_generation;
    }
    // Rows `removed` (as numbered before) taken out, then rows `changed` (as numbered after)
    // given other names, as a read again does.
    void edit(const std::vector<quint32> &removed, const std::vector<std::pair<quint32, Value>> &changed)
    {
        for (auto it = removed.rbegin(); it != removed.rend(); ++it)
            m_rows.rows.erase(m_rows.rows.begin() + qsizetype(*it));
        std::vector<quint32> rows;
        for (const auto &[row, name] : changed) {
            m_rows.rows[row][0] = name;
            rows.push_back(row);
        }
        m_texts.followEdit(rows, removed, m_generation, m_generation + 1);
        ++m_generation;
    }

    ListRows m_rows = listOfNames();
    LikeFilterTexts m_texts;
    quint64 m_generation = 1;
};

TEST_F(LikeFilterTextsTest, KeepsTheRowsTheExpressionKeepsWhateverBecameOfThem)
{
    // A computed subject is kept beyond ASCII only; then the texts are worked out anew for
    // each other subject, or the same negated, into the same kept texts: the rows as the last
    // one left them, other texts at the same places.
    for (const QString &like :
         {u"s_name + '' like "_s, u"s_name like "_s, u"upper(s_name) like "_s, u"lower(string(s_name)) like "_s,
          u"s_name not like "_s, u"upper(s_name) not like "_s}) {
        expectEveryPatternAsTheExpression(like, "as read");

        // Put in reverse order, then the odd rows after the even ones: each text keeps its
        // characters, wherever its row went.
        std::vector<quint32> from(m_rows.rows.size());
        std::iota(from.rbegin(), from.rend(), 0u);
        reorder(from);
        expectEveryPatternAsTheExpression(like, "reversed");
        std::vector<quint32> evenFirst;
        for (const quint32 parity : {0u, 1u}) {
            for (quint32 r = parity; r < m_rows.rows.size(); r += 2)
                evenFirst.push_back(r);
        }
        reorder(evenFirst);
        reorder({});
        expectEveryPatternAsTheExpression(like, "reordered");

        // Rows read again: names changed to others (one with a character no name had, one
        // beyond ASCII, one null, a null one named), rows gone; then again, and put in another
        // order before the next key.
        const std::vector<quint32> removed = {0, 5, 64, 130};
        const auto nullAt = quint32(std::find_if(m_rows.rows.begin() + 20, m_rows.rows.end(),
                                                 [](const std::vector<Value> &row) { return row[0].isNull(); })
                                    - m_rows.rows.begin());
        ASSERT_LT(nullAt, m_rows.rows.size());
        ASSERT_TRUE(std::find(removed.begin(), removed.end(), nullAt) == removed.end());
        const auto nullRow =
            quint32(nullAt - std::count_if(removed.begin(), removed.end(), [&](quint32 r) { return r < nullAt; }));
        edit(removed, {{1, Value(u"Zinc plug"_s)},
                       {2, Value(u"\u00d6lkanne"_s)},
                       {3, Value()},
                       {10, Value(u"Pull LL"_s)},
                       {70, u"bolt"_s},
                       {nullRow, u"Quill"_s}});
        ASSERT_EQ(m_rows.rows[nullRow][0].toString(), u"Quill"_s);
        expectEveryPatternAsTheExpression(like, "read again");
        // Enough rows named anew that their texts run into words of bits not made before.
        std::vector<std::pair<quint32, Value>> renamed = {{0, Value(u"Hex bolt"_s)}, {120, Value(u"jig"_s)}};
        for (quint32 r = 40; r < 110; ++r)
            renamed.emplace_back(r, Value(u"Wing nut "_s + QString::number(r)));
        edit({1, 2}, renamed);
        expectEveryPatternAsTheExpression(like, "read again twice");
        std::vector<quint32> back(m_rows.rows.size());
        std::iota(back.rbegin(), back.rend(), 0u);
        reorder(back);
        expectEveryPatternAsTheExpression(like, "read again and reordered");
    }
}

// A list of ASCII texts only, nulls and an empty text among them, is told by the characters
// its texts hold; a subject worked out by the expression, or one name beyond ASCII read in, is
// tested text by text again.
TEST_F(LikeFilterTextsTest, KeepsTheRowsOfAListOfAsciiTextsAsTheExpressionDoes)
{
    for (const QString &like : {u"s_name like "_s, u"upper(s_name) not like "_s, u"s_name + '' like "_s}) {
        m_rows = listOfAsciiNames();
        m_texts = LikeFilterTexts();
        ASSERT_GT(m_rows.rows.size(), 64u);
        expectEveryPatternAsTheExpression(like, "as read");
        std::vector<quint32> from(m_rows.rows.size());
        std::iota(from.rbegin(), from.rend(), 0u);
        reorder(from);
        expectEveryPatternAsTheExpression(like, "reversed");
        edit({}, {{3, Value(u"\u00d6lkanne"_s)}, {4, Value(u""_s)}});
        expectEveryPatternAsTheExpression(like, "read again beyond ASCII");
    }
}

} // namespace
} // namespace rt
