#include "dw/data_row.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using rt::RowBuffer;
using rt::RowFlags;
using rt::RowStatus;
using rt::Value;

namespace {

// One flag a row, as written: a row flagged for each nonzero entry.
RowFlags flagsOf(const std::vector<char> &flags)
{
    RowFlags out(flags.size());
    for (size_t r = 0; r < flags.size(); ++r) {
        if (flags[r])
            out.set(r);
    }
    return out;
}

QString q(const char *text)
{
    return QString::fromLatin1(text);
}

// Appends a stored row of two text values.
void addRow(RowBuffer &rows, const char *first, const char *second, RowStatus status = RowStatus::NotModified)
{
    Value *values = rows.appendRow(status);
    values[0] = Value(q(first));
    values[1] = Value(q(second));
}

QString rowText(const RowBuffer &rows, size_t row)
{
    return rows[row].value(0).toString() + u'|' + rows[row].value(1).toString();
}

// Changes the second column of a stored row, as SetItem does.
void change(RowBuffer &rows, size_t row, const char *to)
{
    const rt::Row r = rows[row];
    r.keepOriginals();
    r.value(1) = Value(q(to));
    r.setModified(1, true);
    r.setStatus(RowStatus::DataModified);
}

// Rows move as a whole: values, status, which columns changed and the original values.
TEST(RowBuffer, RowsKeepTheirValuesStatusAndChangesWhereverTheyMove)
{
    RowBuffer rows(2);
    addRow(rows, "a", "1");
    addRow(rows, "b", "2");
    addRow(rows, "c", "3");
    change(rows, 1, "20");

    RowBuffer inserted(2);
    addRow(inserted, "n", "x", RowStatus::New);
    addRow(inserted, "m", "y", RowStatus::New);
    rows.insert(1, std::move(inserted));
    EXPECT_TRUE(inserted.empty());
    rows.erase(0);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rowText(rows, 0), q("n|x"));
    EXPECT_EQ(rowText(rows, 2), q("b|20"));

    rows.reorder({2, 3, 1, 0});
    EXPECT_EQ(rowText(rows, 0), q("b|20"));
    EXPECT_EQ(rows[0].status(), RowStatus::DataModified);
    EXPECT_EQ(rows[0].original(1).toString(), q("2"));
    EXPECT_TRUE(rows[0].isModified(1));
    EXPECT_FALSE(rows[0].isModified(0));
    EXPECT_EQ(rowText(rows, 1), q("c|3"));
    EXPECT_EQ(rows[1].original(1).toString(), q("3"));
    EXPECT_FALSE(rows[1].anyModified());
    EXPECT_EQ(rowText(rows, 3), q("n|x"));
    EXPECT_EQ(rows[3].status(), RowStatus::New);

    // To another buffer, as a deleted row goes to the delete buffer.
    RowBuffer deleted(2);
    deleted.takeRow(rows, 0);
    EXPECT_TRUE(rows[0].value(0).isNull());
    EXPECT_TRUE(rows[0].value(1).isNull());
    EXPECT_FALSE(rows[0].anyModified());
    rows.erase(0);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(rowText(deleted, 0), q("b|20"));
    EXPECT_EQ(deleted[0].original(1).toString(), q("2"));
    EXPECT_TRUE(deleted[0].isModified(1));
    EXPECT_EQ(rowText(rows, 0), q("c|3"));

    deleted[0].markStored();
    EXPECT_EQ(deleted[0].status(), RowStatus::NotModified);
    EXPECT_FALSE(deleted[0].anyModified());
    EXPECT_EQ(deleted[0].original(1).toString(), q("20"));

    // To a buffer with rows of its own block: the values move to a slot there, the status and
    // changes with them; the row left behind is empty and unchanged.
    change(rows, 0, "30");
    RowBuffer other(2);
    addRow(other, "o", "9");
    other.takeRow(rows, 0);
    EXPECT_TRUE(rows[0].value(0).isNull());
    EXPECT_EQ(rows[0].status(), RowStatus::NotModified);
    EXPECT_FALSE(rows[0].anyModified());
    rows.erase(0);
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(rowText(other, 0), q("o|9"));
    EXPECT_EQ(rowText(other, 1), q("c|30"));
    EXPECT_EQ(other[1].status(), RowStatus::DataModified);
    EXPECT_EQ(other[1].original(1).toString(), q("3"));
    // Its changes dropped, it keeps its values where they are.
    other[1].markStored();
    other.erase(0);
    other.squeeze();
    EXPECT_EQ(rowText(other, 0), q("c|30"));
    EXPECT_FALSE(other[0].anyModified());
}

// A copy has the same rows, statuses and changes, and goes its own way from then on.
TEST(RowBuffer, CopiesAreTheSameRowsAndChangeApart)
{
    RowBuffer rows(2);
    addRow(rows, "a", "1");
    addRow(rows, "b", "2");
    addRow(rows, "n", "x", RowStatus::New);
    change(rows, 1, "20");

    RowBuffer copy = rows.copy();
    ASSERT_EQ(copy.size(), 3u);
    for (size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(rowText(copy, r), rowText(rows, r));
        EXPECT_EQ(copy[r].status(), rows[r].status());
    }
    EXPECT_EQ(copy[1].original(1).toString(), q("2"));
    EXPECT_TRUE(copy[1].isModified(1));

    change(copy, 1, "200");
    copy[0].value(0) = Value(q("z"));
    copy.erase(2);
    EXPECT_EQ(rowText(rows, 0), q("a|1"));
    EXPECT_EQ(rowText(rows, 1), q("b|20"));
    EXPECT_EQ(rows[1].original(1).toString(), q("2"));
    EXPECT_EQ(rows.size(), 3u);
    rows[1].markStored();
    EXPECT_TRUE(copy[1].isModified(1)) << "the changes are the copy's own";
    EXPECT_EQ(copy[1].original(1).toString(), q("2"));
}

// As a filter moves rows between the rows shown and those filtered out: the rows that leave go
// in order, with their status and changes, and the rest close up in order.
TEST(RowBuffer, MovesTheFlaggedRowsOutAndClosesUp)
{
    RowBuffer all(2);
    addRow(all, "a", "1");
    addRow(all, "b", "2", RowStatus::New);
    addRow(all, "c", "3");
    addRow(all, "d", "4");
    change(all, 2, "30");
    change(all, 3, "40");
    RowBuffer out(2);
    addRow(out, "z", "0");
    all.moveRowsTo(flagsOf({0, 1, 1, 0}), true, out);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(rowText(all, 0), q("a|1"));
    EXPECT_EQ(rowText(all, 1), q("d|40"));
    EXPECT_EQ(all[1].original(1).toString(), q("4"));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(rowText(out, 1), q("b|2"));
    EXPECT_EQ(out[1].status(), RowStatus::New);
    EXPECT_EQ(rowText(out, 2), q("c|30"));
    EXPECT_EQ(out[2].original(1).toString(), q("3"));
    EXPECT_EQ(out[2].status(), RowStatus::DataModified);

    all.moveRowsTo(flagsOf({1, 1}), false, out);
    EXPECT_EQ(all.size(), 2u) << "no row flagged to leave";

    // Most rows leaving for an empty buffer: the same rows end up on the same sides.
    RowBuffer none(2);
    out.moveRowsTo(flagsOf({1, 0, 1}), true, none);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(rowText(out, 0), q("b|2"));
    EXPECT_EQ(out[0].status(), RowStatus::New);
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(rowText(none, 0), q("z|0"));
    EXPECT_EQ(rowText(none, 1), q("c|30"));
    EXPECT_EQ(none[1].original(1).toString(), q("3"));
    EXPECT_EQ(none[1].status(), RowStatus::DataModified);
}

// Rows leave and stay in runs of every length, a run that stays sliding over its own places:
// each side keeps its rows in order with their changes.
TEST(RowBuffer, RunsOfRowsLeaveAndStayInOrder)
{
    const std::vector<std::vector<char>> patterns = {
        {1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1}, {0, 0, 1, 1, 1, 0, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}};
    for (const std::vector<char> &leave : patterns) {
        RowBuffer rows(2);
        for (size_t i = 0; i < leave.size(); ++i)
            addRow(rows, qPrintable(QString::number(i)), "x");
        change(rows, 3, "changed");
        RowBuffer gone(2);
        addRow(gone, "before", "x");
        rows.moveRowsTo(flagsOf(leave), true, gone);
        QStringList stayed, left{q("before|x")};
        for (size_t i = 0; i < leave.size(); ++i)
            (leave[i] ? left : stayed) << QString::number(i) + (i == 3 ? q("|changed") : q("|x"));
        QStringList stayedNow, leftNow;
        for (size_t r = 0; r < rows.size(); ++r)
            stayedNow << rowText(rows, r);
        for (size_t r = 0; r < gone.size(); ++r)
            leftNow << rowText(gone, r);
        EXPECT_EQ(stayedNow, stayed);
        EXPECT_EQ(leftNow, left);
        const RowBuffer &holding = leave[3] ? gone : rows;
        const size_t at = size_t((leave[3] ? left : stayed).indexOf(q("3|changed")));
        EXPECT_EQ(holding[at].original(1).toString(), q("x"));
        EXPECT_EQ(holding[at].status(), RowStatus::DataModified);
    }
}

// Joining a large buffer to a small one at either end keeps every row in its place.
TEST(RowBuffer, JoinsAtEitherEndWhicheverSideIsLarger)
{
    const auto numbered = [](int from, int count) {
        RowBuffer rows(2);
        for (int i = from; i < from + count; ++i)
            addRow(rows, qPrintable(QString::number(i)), "x");
        return rows;
    };
    for (const bool atEnd : {true, false}) {
        RowBuffer small = numbered(atEnd ? 0 : 3, 3);
        change(small, 1, "changed");
        RowBuffer large = numbered(atEnd ? 3 : 0, 3);
        addRow(large, "extra", "x");
        if (atEnd)
            small.append(std::move(large));
        else
            small.insert(0, std::move(large));
        EXPECT_TRUE(large.empty());
        ASSERT_EQ(small.size(), 7u) << atEnd;
        const size_t changed = atEnd ? 1 : 5;
        EXPECT_EQ(rowText(small, changed).section(u'|', 1), q("changed")) << atEnd;
        EXPECT_EQ(small[changed].original(1).toString(), q("x"));
        EXPECT_EQ(rowText(small, atEnd ? 6 : 3), q("extra|x")) << atEnd;
        EXPECT_EQ(rowText(small, atEnd ? 3 : 4), q("3|x")) << atEnd;
    }
}

TEST(RowBuffer, GrowsShrinksAndStartsOverWithANewWidth)
{
    RowBuffer rows(2);
    for (int i = 0; i < 5000; ++i)
        addRow(rows, "row", i % 2 ? "odd" : "even");
    change(rows, 4999, "last");
    rows.squeeze();
    EXPECT_EQ(rows.size(), 5000u);
    EXPECT_EQ(rowText(rows, 4998), q("row|even"));
    EXPECT_EQ(rowText(rows, 4999), q("row|last"));
    EXPECT_EQ(rows[4999].original(1).toString(), q("odd"));

    RowBuffer moved = std::move(rows);
    EXPECT_EQ(moved.size(), 5000u);
    moved.clear(3);
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(moved.width(), 3u);
    Value *values = moved.appendRow(RowStatus::New);
    EXPECT_TRUE(values[2].isNull());
    EXPECT_EQ(moved[0].status(), RowStatus::New);
}

// A big list's block leaves the heap for a mapping of its own as it grows and goes back when
// it shrinks: every value comes through each move, and a copy shares texts but not changes.
TEST(RowBuffer, ABlockOfMegabytesGrowsCopiesAndShrinksBackIntact)
{
    constexpr int Rows = 200'000; // 6.4 MB of values, past the heap's share
    RowBuffer rows(2);
    for (int i = 0; i < Rows; ++i) {
        Value *values = rows.appendRow(RowStatus::NotModified);
        values[0] = Value(QString::number(i));
        values[1] = Value(i);
    }
    RowBuffer copy = rows.copy();
    change(rows, Rows - 1, "changed");
    for (const int i : {0, 1, 65'535, 65'536, 131'072, Rows - 2})
        EXPECT_EQ(rows[size_t(i)].value(0).toString(), QString::number(i)) << i;
    EXPECT_EQ(rows[Rows - 1].value(1).toString(), q("changed"));
    EXPECT_EQ(copy[Rows - 1].value(1).toString(), QString::number(Rows - 1));

    // Down to a few rows: once no other buffer shares the block, it closes up and goes back to
    // the heap with the rows kept.
    std::vector<char> leave(Rows, 1);
    for (const int i : {3, 70'000, Rows - 1})
        leave[size_t(i)] = 0;
    RowBuffer gone(2);
    rows.moveRowsTo(flagsOf(leave), true, gone);
    rows.squeeze();
    EXPECT_EQ(gone.size(), size_t(Rows - 3));
    EXPECT_EQ(rowText(gone, 3), q("4|4"));
    gone.clear();
    rows.squeeze();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rowText(rows, 0), q("3|3"));
    EXPECT_EQ(rowText(rows, 1), q("70000|70000"));
    EXPECT_EQ(rowText(rows, 2), q("199999|changed"));
    EXPECT_EQ(rows[2].original(1).toString(), QString::number(Rows - 1));
    rows.appendRow(RowStatus::New)[0] = Value(q("new"));
    EXPECT_EQ(rowText(rows, 3), q("new|"));
    EXPECT_EQ(copy.size(), size_t(Rows));
    EXPECT_EQ(rowText(copy, 70'000), q("70000|70000"));
}

// The rows shown and those filtered out dealt anew from both sides at once, as a filter does:
// each row lands where it is named, with its status and changes, from either buffer alike.
TEST(RowBuffer, RegroupDealsTheRowsOfTwoBuffersAnew)
{
    struct Case
    {
        int first, second;         // rows numbered 0.. in `first`, then on in `second`
        std::vector<quint32> from; // the new order
        size_t firstRows;          // how many of it `first` gets
    };
    const Case cases[] = {
        {5, 0, {0, 2, 4, 1, 3}, 3},    // a list of every row narrowed
        {2, 3, {0, 2, 1, 3, 4}, 4},    // widened again, rows coming back between others
        {3, 3, {3, 4, 5, 0, 1, 2}, 3}, // the sides swapped
        {0, 4, {3, 0, 1, 2}, 1},       // from nothing shown
        {4, 0, {0, 1, 2, 3}, 4},       // nothing moves
        {3, 2, {4, 3, 2, 1, 0}, 0},    // everything filtered out
    };
    for (const Case &c : cases) {
        for (const bool shared : {false, true}) {
            // The second buffer's rows moved out of the first's block, or made in one of its own.
            RowBuffer first(2), second(2);
            for (int i = 0; i < c.first + c.second; ++i)
                addRow(shared || i < c.first ? first : second, qPrintable(QString::number(i)), "x",
                       i % 2 ? RowStatus::New : RowStatus::NotModified);
            if (c.first > 1)
                change(first, 1, "changed");
            if (shared) {
                std::vector<char> toSecond(size_t(c.first + c.second), 0);
                std::fill(toSecond.begin() + c.first, toSecond.end(), 1);
                first.moveRowsTo(flagsOf(toSecond), true, second);
            }
            RowBuffer::Regrouping regrouping(first, second, c.firstRows);
            // The two sides' rows in turns, as a filter deals them: each written to the next
            // place of both sides, only the side it goes to moving on.
            size_t toFirst = 0, toSecond = 0;
            while (toFirst + toSecond < c.from.size()) {
                const bool side = toFirst < c.firstRows
                                  && (toFirst <= toSecond || toSecond == c.from.size() - c.firstRows);
                const size_t from = c.from[side ? toFirst : c.firstRows + toSecond];
                const bool fromFirst = from < size_t(c.first);
                regrouping.put(fromFirst, fromFirst ? from : from - size_t(c.first), toFirst, toSecond);
                toFirst += side;
                toSecond += !side;
            }
            regrouping.finish();
            ASSERT_EQ(first.size(), c.firstRows);
            ASSERT_EQ(second.size(), c.from.size() - c.firstRows);
            for (size_t i = 0; i < c.from.size(); ++i) {
                const RowBuffer &side = i < c.firstRows ? first : second;
                const size_t at = i < c.firstRows ? i : i - c.firstRows;
                const quint32 was = c.from[i];
                const bool changed = c.first > 1 && was == 1;
                EXPECT_EQ(rowText(side, at), QString::number(was) + (changed ? q("|changed") : q("|x"))) << i << shared;
                EXPECT_EQ(side[at].status(),
                          changed ? RowStatus::DataModified : (was % 2 ? RowStatus::New : RowStatus::NotModified));
                EXPECT_EQ(side[at].original(1).toString(), q("x"));
            }
        }
    }
}

// Buffers that traded rows share a block, yet each row stays its buffer's own: clearing,
// erasing, adding and dropping in one leaves the other's rows as they are.
TEST(RowBuffer, BuffersSharingABlockKeepTheirOwnRows)
{
    RowBuffer shown(2);
    for (int i = 0; i < 6; ++i)
        addRow(shown, qPrintable(QString::number(i)), "x");
    change(shown, 4, "changed");
    auto hidden = std::make_unique<RowBuffer>(2);
    shown.moveRowsTo(flagsOf({0, 1, 0, 1, 1, 0}), true, *hidden);
    ASSERT_EQ(hidden->size(), 3u);

    shown.erase(1); // "2" goes; its room, emptied, is the next row's
    hidden->appendRow(RowStatus::New)[0] = Value(q("added"));
    addRow(shown, "also", "z");
    RowBuffer deleted(2);
    deleted.takeRow(*hidden, 2); // "4|changed", as a deleted row leaves for the delete buffer
    EXPECT_TRUE((*hidden)[2].value(0).isNull());
    hidden->erase(2);
    const QStringList hiddenRows{q("1|x"), q("3|x"), q("added|")};
    for (size_t r = 0; r < hidden->size(); ++r)
        EXPECT_EQ(rowText(*hidden, r), hiddenRows[qsizetype(r)]);
    EXPECT_EQ(rowText(deleted, 0), q("4|changed"));
    EXPECT_EQ(deleted[0].original(1).toString(), q("x"));

    hidden.reset(); // dropped while the others still hold rows in the block
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(rowText(shown, 0), q("0|x"));
    EXPECT_EQ(rowText(shown, 1), q("5|x"));
    EXPECT_EQ(rowText(shown, 2), q("also|z"));
    shown.clear();
    EXPECT_EQ(rowText(deleted, 0), q("4|changed"));
    deleted.squeeze();
    EXPECT_EQ(rowText(deleted, 0), q("4|changed"));
    EXPECT_TRUE(deleted[0].isModified(1));
}

} // namespace
