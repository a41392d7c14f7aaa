#include "dw/data_row.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

using rt::RowBuffer;
using rt::RowStatus;
using rt::Value;

namespace {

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
    all.moveRowsTo(std::vector<char>{0, 1, 1, 0}.data(), true, out);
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

    all.moveRowsTo(std::vector<char>{1, 1}.data(), false, out);
    EXPECT_EQ(all.size(), 2u) << "no row flagged to leave";

    // Most rows leaving for an empty buffer: the same rows end up on the same sides.
    RowBuffer none(2);
    out.moveRowsTo(std::vector<char>{1, 0, 1}.data(), true, none);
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
        rows.moveRowsTo(leave.data(), true, gone);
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

    // Down to a few rows: the block goes back to the heap with the rows kept.
    std::vector<char> leave(Rows, 1);
    for (const int i : {3, 70'000, Rows - 1})
        leave[size_t(i)] = 0;
    RowBuffer gone(2);
    rows.moveRowsTo(leave.data(), true, gone);
    rows.squeeze();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rowText(rows, 0), q("3|3"));
    EXPECT_EQ(rowText(rows, 1), q("70000|70000"));
    EXPECT_EQ(rowText(rows, 2), q("199999|changed"));
    EXPECT_EQ(gone.size(), size_t(Rows - 3));
    EXPECT_EQ(rowText(gone, 3), q("4|4"));
    gone.clear();
    EXPECT_EQ(copy.size(), size_t(Rows));
    EXPECT_EQ(rowText(copy, 70'000), q("70000|70000"));
}

} // namespace
