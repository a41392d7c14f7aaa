/*
 * Runs SQL texts through parsePlaceholders() and writtenRows() and compares what they tell of the
 * changed rows with one expected line of text. Each case carries a statement with its host values,
 * and described() turns the result into that line, so a single comparison covers table, columns
 * and values. Cases whose rows can't be told expect the empty string, which described() gives for
 * nullopt.
 */
#include "db/written_rows.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rt::sql {
namespace {

// One statement of the table below. Only the label is there for the reader of a failure; the
// test's own name is built from the case's index.
struct WrittenCase
{
    const char *label;
    QString sql;
    // One value for each placeholder from the start of the statement, those in SET and in brackets
    // included. In the first case "7" is number 0, "I2" number 1 and "9" number 2; only number 1
    // comes out, because the column compared with "9" is also set.
    QVariantList values;
    QString expected; // "TABLE: COLUMN=value, ..." (a null value as <null>); empty: not told
};

// GoogleTest finds this through the argument's namespace, so it has to stay in the namespace of
// WrittenCase; a failure then shows the label.
void PrintTo(const WrittenCase &c, std::ostream *os)
{
    *os << c.label;
}

// Indexes values by the columns' positions, which holds because rowsNamedBy() adds a column and
// its placeholder together and writtenRows() adds one value per placeholder.
QString described(const std::optional<WrittenRows> &rows)
{
    // Can't be mistaken for rows that were told, whose text holds at least the colon after the
    // table.
    if (!rows)
        return {};
    QStringList terms;
    for (qsizetype i = 0; i < rows->columns.size(); ++i)
        terms << rows->columns.at(i) + u'='
                     + (rows->values.at(i).isNull() ? u"<null>"_s : rows->values.at(i).toString());
    return rows->table + u": "_s + terms.join(u", "_s);
}

class WrittenRowsOf : public ::testing::TestWithParam<WrittenCase>
{
};

// The statement has to go through parsePlaceholders(), as writtenRows() reads only what is kept in
// the ParsedSql and doesn't look at the text again.
TEST_P(WrittenRowsOf, NamesTheRowsOnlyWhereTheTextTellsThem)
{
    const WrittenCase &c = GetParam();
    ParsedSql parsed;
    QString error;
    // Stops here on a failed parse: without rows named in it, writtenRows() gives nullopt, and a
    // case that expects the empty string would pass for the wrong reason.
    ASSERT_TRUE(parsePlaceholders(c.sql, &parsed, &error)) << error.toStdString();
    EXPECT_EQ(described(writtenRows(parsed, c.values)), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Statements, WrittenRowsOf,
    ::testing::Values(
        WrittenCase{"a data window's update, the figure it read checked",
                    u"UPDATE item_master SET d_stock_on_hand = ? WHERE s_item_code = ? AND d_stock_on_hand = ?"_s,
                    {u"7"_s, u"I2"_s, u"9"_s}, u"ITEM_MASTER: S_ITEM_CODE=I2"_s},
        WrittenCase{"named host values, a schema and a table before the columns",
                    u"UPDATE main.item_master SET d_cost = :cost * 2, s_name = upper(:name) "
                    u"WHERE item_master.s_item_code = :code AND s_unit IS NULL"_s,
                    {1, u"x"_s, u"I9"_s}, u"ITEM_MASTER: S_ITEM_CODE=I9, S_UNIT=<null>"_s},
        WrittenCase{"a literal holding a placeholder's mark and a keyword",
                    u"UPDATE t SET s_note = 'why? WHERE, AND' || ? WHERE k = ?"_s, {u"a"_s, 5},
                    u"T: K=5"_s},
        WrittenCase{"a delete", u"DELETE FROM lines WHERE s_tran_no = ? AND i_no = ?"_s, {u"S1"_s, 2},
                    u"LINES: S_TRAN_NO=S1, I_NO=2"_s},
        WrittenCase{"a posting's guard in brackets on the figure it moves, its host values passed over",
                    u"UPDATE item_master SET d_stock_on_hand = ROUND(COALESCE(d_stock_on_hand, 0) + ?, 4) "
                    u"WHERE s_item_code = ? AND (ROUND(COALESCE(d_stock_on_hand, 0) + ?, 4) BETWEEN -9 AND 9) "
                    u"AND (d_stock_on_hand + ? >= 0 OR ? = 1) AND s_unit = ?"_s,
                    {-1, u"I2"_s, -1, -1, 0, u"pc"_s}, u"ITEM_MASTER: S_ITEM_CODE=I2, S_UNIT=pc"_s},
        WrittenCase{"nothing but a condition in brackets", u"UPDATE t SET a = ? WHERE (k = ?)"_s, {1, 2}, QString()},
        WrittenCase{"a subquery in brackets", u"DELETE FROM t WHERE k = ? AND (a IN (SELECT a FROM u))"_s, {1},
                    QString()},
        WrittenCase{"brackets left open", u"DELETE FROM t WHERE k = ? AND (a = ?"_s, {1, 2}, QString()},
        WrittenCase{"OR after brackets", u"DELETE FROM t WHERE (a = ?) OR k = ?"_s, {1, 2}, QString()},
        WrittenCase{"a key set by the update is not told by its old value",
                    u"UPDATE t SET k = ? WHERE k = ?"_s, {1, 2}, QString()},
        WrittenCase{"every row", u"UPDATE t SET a = ?"_s, {1}, QString()},
        WrittenCase{"a delete of every row", u"DELETE FROM t"_s, {}, QString()},
        WrittenCase{"an insert", u"INSERT INTO t (a) VALUES (?)"_s, {1}, QString()},
        WrittenCase{"OR", u"UPDATE t SET a = ? WHERE k = ? OR k = ?"_s, {1, 2, 3}, QString()},
        WrittenCase{"another comparison", u"UPDATE t SET a = ? WHERE k < ?"_s, {1, 2}, QString()},
        WrittenCase{"a literal compared", u"DELETE FROM t WHERE k = 'x'"_s, {}, QString()},
        WrittenCase{"a subquery", u"DELETE FROM t WHERE k = ? AND a IN (SELECT a FROM u)"_s, {1}, QString()},
        WrittenCase{"rows of other tables", u"UPDATE t SET a = u.a FROM u WHERE t.k = ?"_s, {1}, QString()},
        WrittenCase{"a column in quotes", u"UPDATE t SET a = ? WHERE \"k\" = ?"_s, {1, 2}, QString()},
        WrittenCase{"more after the comparisons", u"DELETE FROM t WHERE k = ? RETURNING a"_s, {1}, QString()}),
    [](const auto &p) { return "case" + std::to_string(p.index); });
// clang-format on

} // namespace
} // namespace rt::sql
