// DataStore rows and items, computed fields, filter / sort / find, copyRows, GetChild and
// Describe / Modify.
#include "dw/definition_registry.h"
#include "dw/testing/data_store_test_fixture.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace rt::dwtest {
namespace {

// Rows kept in memory: a name, a group and a number per row.
Definition peopleDefinition()
{
    Definition d;
    d.name = u"d_test_people"_s;
    // An external definition has no statement behind it: retrieve() on such a store leaves the
    // rows alone and answers with their count, which InsertAndDeleteKeepTheCurrentRowInRange
    // relies on. Tests with this definition therefore need no connection.
    d.external = true;
    d.columns = {column(u"s_name"_s, {}, ValueType::String), column(u"s_group"_s, {}, ValueType::String),
                 column(u"n_value"_s, {}, ValueType::Long)};
    // "group 1" in the expression is the first entry of d.groups below, so the sum runs over the
    // rows with the same s_group. Values 1 and 2 in "a" and 5 in "b" read as 3, 3 and 5.
    ComputeDef groupSum;
    groupSum.name = u"f_group_sum"_s;
    groupSum.expression = u"sum(n_value for group 1)"_s;
    // The two loop fields read each other on purpose, so neither can be worked out. They must stay
    // paired for GroupsAndSelfReferenceInComputedFields, which expects null.
    ComputeDef loopA;
    loopA.name = u"f_loop_a"_s;
    loopA.expression = u"f_loop_b + 1"_s;
    ComputeDef loopB;
    loopB.name = u"f_loop_b"_s;
    loopB.expression = u"f_loop_a + 1"_s;
    d.computes = {groupSum, loopA, loopB};
    GroupDef byGroup;
    // This is what "for group 1" in f_group_sum refers to. Another group put in front of it would
    // change what that field sums over.
    byGroup.by = QStringList{u"s_group"_s};
    d.groups = {byGroup};
    TextDef title;
    title.name = u"t_title"_s;
    title.text = u"People"_s;
    d.texts = {title};
    return d;
}

struct Person
{
    // A Value rather than a string, so that a row can be given a null name; the sorting and like
    // tests depend on that.
    Value name;
    const char *group;
    int value;
};

// Appends the people after the rows already there, so a second call extends the list, as the like
// test does to get more rows. The rows count as modified afterwards (three people give a
// modifiedCount() of 3) until resetUpdate() is called.
void fill(DataStore &s, const std::vector<Person> &people)
{
    for (const Person &p : people) {
        // Position 0 appends, and the number returned is the new row's 1-based place, which the
        // three setItem() calls need.
        const int r = s.insertRow(0);
        s.setItem(r, "s_name", p.name);
        s.setItem(r, "s_group", QString::fromLatin1(p.group));
        s.setItem(r, "n_value", p.value);
    }
}

// Reads one column or computed field of each row as text, in row order, so that a whole buffer can
// be compared in one expectation. Pass Primary or Filter only: the row count is taken from
// filteredCount() for anything but Primary. A null comes out as "<null>".
std::vector<std::string> values(const DataStore &s, const char *name, Buffer buffer = Buffer::Primary)
{
    std::vector<std::string> out;
    const int n = buffer == Buffer::Primary ? s.rowCount() : s.filteredCount();
    // Store rows count from 1, so the loop runs up to and including n.
    for (int r = 1; r <= n; ++r)
        out.push_back(str(s.getItemString(r, name, buffer)));
    return out;
}

// ---- items ----

struct SetItemCase
{
    const char *label;
    // The T1 lines are three rows, so 0 and 4 are the nearest numbers outside the list on either
    // side.
    int row;
    // Takes a column's name, its number, or its number written as "#4"; the cases use all three
    // forms for d_qty.
    ColumnRef column;
    Value value;
    // 1 when the value was taken, -1 when it was refused. The test also derives the expected row
    // status from it.
    int result;
    const char *stored; // d_qty / i_no of row 1 afterwards, as text
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label when a case
// fails, instead of the bytes of the struct. The other PrintTo functions here serve the same
// purpose.
void PrintTo(const SetItemCase &c, std::ostream *os)
{
    *os << c.label;
}

// LinesDatabase is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class SetItem : public LinesDatabase, public ::testing::WithParamInterface<SetItemCase>
{
};

// Sets one item and then reads back what row 1 holds. A refused value must leave both the stored
// value and the row's status as they were, and must leave an error text.
TEST_P(SetItem, ConvertsOrRefusesAndKeepsTheOldValue)
{
    retrieveT1();
    const SetItemCase &c = GetParam();
    // Chooses the column to read back. Only a case that names i_no reads i_no; the others read
    // d_qty, also where the case's own column does not exist: "d_qtyy" and column 8 are refused,
    // and d_qty must still read "2". byName() is asked first because a reference by number has no
    // name to compare.
    const ColumnRef target = c.column.byName() && c.column.name() == u"i_no"_s ? c.column : ColumnRef("d_qty");
    EXPECT_EQ(m_store.setItem(c.row, c.column, c.value), c.result);
    EXPECT_EQ(str(m_store.getItemString(1, target)), c.stored);
    // Column 0 asks for the status of the row as a whole. Setting a null counts as a change just
    // like setting a number.
    EXPECT_EQ(m_store.getItemStatus(1, 0), c.result == 1 ? RowStatus::DataModified : RowStatus::NotModified);
    if (c.result == -1) {
        EXPECT_FALSE(m_store.lastError().isEmpty());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, SetItem,
    ::testing::Values(SetItemCase{"decimal from text", 1, "d_qty", u"12.5"_s, 1, "12.5"},
                      SetItemCase{"decimal by number", 1, 4, Decimal::parse(u"0.125"_s).value(), 1, "0.125"},
                      SetItemCase{"decimal by #n", 1, "#4", 3, 1, "3"},
                      SetItemCase{"null", 1, "d_qty", Value::null(ValueType::Decimal), 1, "<null>"},
                      SetItemCase{"text that is no number", 1, "d_qty", u"abc"_s, -1, "2"},
                      SetItemCase{"fraction into a long", 1, "i_no", u"1.5"_s, -1, "1"},
                      SetItemCase{"row 0", 0, "d_qty", 5, -1, "2"},
                      SetItemCase{"row past the end", 4, "d_qty", 5, -1, "2"},
                      SetItemCase{"unknown column", 1, "d_qtyy", 5, -1, "2"},
                      SetItemCase{"column 0", 1, 0, 5, -1, "2"},
                      SetItemCase{"column past the end", 1, 8, 5, -1, "2"}),
    [](const auto &paramInfo) { return "case" + std::to_string(paramInfo.index); });
// clang-format on

TEST_F(LinesDatabase, GetItemReadsEveryTypeAndTheOriginal)
{
    retrieveT1();
    EXPECT_EQ(str(m_store.getItemString(2, "d_price")), "2.25");
    // Column 2 is i_no, so row 2 reads its own line number here.
    EXPECT_EQ(str(m_store.getItemString(2, 2)), "2");
    EXPECT_EQ(m_store.getItemNumber(3, "i_no").toDecimal(), Decimal(3));
    // f_amount is computed as a decimal; getItemString() must hand back a Value of type String and
    // not the number itself.
    EXPECT_EQ(m_store.getItemString(3, "f_amount").type(), ValueType::String);
    EXPECT_TRUE(m_store.getItemDate(1, "s_item").isNull()) << "'A' is no date";
    // T1 has three rows. Reading a row past the end gives null, where setItem() on such a row
    // returns -1.
    EXPECT_TRUE(m_store.getItemValue(9, "s_item").isNull());
    // The store keeps the value as retrieved beside the changed one. The fourth argument of
    // getItemString() chooses the original, so "B" is still readable after "Z" was set.
    ASSERT_EQ(m_store.setItem(2, "s_item", u"Z"_s), 1);
    EXPECT_EQ(str(m_store.getItemString(2, "s_item")), "Z");
    EXPECT_EQ(str(m_store.getItemString(2, "s_item", Buffer::Primary, true)), "B");
}

// Rows that repeat a text share it as read; what each row reads is still its own stored text,
// down to case, to UTF-8 that spells other characters than the row before's, and to null.
TEST_F(LinesDatabase, RepeatedTextsReadAsStoredRowByRow)
{
    // The order matters, since each text is compared with its neighbours. "pc" repeats, then
    // differs in case only. U+00C3 U+00A9 are the two characters that the UTF-8 bytes of U+00E9
    // spell when taken one by one, so mixing up bytes and characters would make those two rows
    // equal. The null stands between two empty texts, which must not become null. The last "pc"
    // repeats a text from several rows back.
    const std::vector<std::optional<QString>> notes{
        u"pc"_s, u"pc"_s, u"PC"_s, u"\u00C3\u00A9"_s, u"\u00E9"_s, u""_s, std::nullopt, u""_s, u"pc"_s};
    ASSERT_EQ(m_tx.begin(), 0);
    for (size_t i = 0; i < notes.size(); ++i) {
        // A QVariant made from a type alone is null, so the statement binds NULL. A default
        // QString in its place could be stored as an empty text, and the null case would be lost.
        const QVariant note = notes[i] ? QVariant(*notes[i]) : QVariant(QMetaType::fromType<QString>());
        // The line number is i + 1, so the rows come back in the order of the notes and row i + 1
        // can be checked against notes[i].
        ASSERT_EQ(m_tx.execute(u"INSERT INTO lines VALUES ('T3', ?, 'A', 1, 1, ?)"_s, {int(i + 1), note}), 0)
            << m_tx.SQLErrText().toStdString();
    }
    ASSERT_EQ(m_tx.commit(), 0);
    ASSERT_EQ(m_store.retrieve({u"T3"_s}), int(notes.size())) << m_store.lastError().toStdString();
    for (size_t i = 0; i < notes.size(); ++i) {
        const Value read = m_store.getItemString(int(i + 1), "s_note");
        SCOPED_TRACE(i + 1);
        // Null is compared before the text is read, because a null and an empty text could both
        // turn into an empty QString.
        ASSERT_EQ(read.isNull(), !notes[i].has_value());
        if (notes[i]) {
            EXPECT_EQ(read.toString(), *notes[i]);
        }
    }
    // Rows 1, 2 and 9 all read "pc" and may share the text. Writing row 2 must replace its own
    // value only, so the other two are read again.
    ASSERT_EQ(m_store.setItem(2, "s_note", u"box"_s), 1);
    EXPECT_EQ(str(m_store.getItemString(1, "s_note")), "pc");
    EXPECT_EQ(str(m_store.getItemString(2, "s_note")), "box");
    EXPECT_EQ(str(m_store.getItemString(9, "s_note")), "pc");
}

// Whole numbers are stored as integers: a decimal column reads them exactly, past what a
// double holds, and beside a fraction stored as a real.
TEST_F(LinesDatabase, WholeNumbersReadExactlyIntoDecimalColumns)
{
    ASSERT_EQ(m_tx.begin(), 0);
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; going through a
    // double would give ...992. In d_price a whole number and 0.0625 (1/16, exact in binary) stand
    // in one column, so the two rows reach the same decimal column from different storage.
    ASSERT_EQ(m_tx.execute(u"INSERT INTO lines VALUES ('T3', 1, 'A', 9007199254740993, -7, NULL),"
                           u" ('T3', 2, 'B', 0, 0.0625, NULL)"_s),
              0)
        << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.commit(), 0);
    ASSERT_EQ(m_store.retrieve({u"T3"_s}), 2) << m_store.lastError().toStdString();
    EXPECT_EQ(str(m_store.getItemString(1, "d_qty")), "9007199254740993");
    EXPECT_EQ(m_store.getItemNumber(1, "d_price").toDecimal(), Decimal(-7));
    // The value was stored as an integer, yet the column's declared type decides the type of the
    // Value.
    EXPECT_EQ(m_store.getItemValue(1, "d_price").type(), ValueType::Decimal);
    EXPECT_EQ(str(m_store.getItemString(2, "d_qty")), "0");
    EXPECT_EQ(str(m_store.getItemString(2, "d_price")), "0.0625");
    EXPECT_EQ(m_store.getItemNumber(2, "i_no").toDecimal(), Decimal(2));
}

// Every kind of stored value reads into each column type as the database's driver gives it,
// nulls included, on either database (the server's texts are read as sent).
TEST_F(LinesDatabase, EveryStoredTypeReadsAsTheDriverGivesIt)
{
    // The rows cover ordinary values, zeros and empty texts with a number one above the lowest
    // 64-bit integer, nulls in every column but the key, and values that could pass for another
    // type, such as the text '12', a date in a text column and a time stamp with a fraction of a
    // second.
    ASSERT_EQ(m_tx.executeImmediate(
                  u"CREATE TABLE kinds (k INTEGER PRIMARY KEY, n_small SMALLINT, n_big BIGINT, d_num NUMERIC,"
                  u" s_text TEXT, s_nocase TEXT COLLATE NOCASE, dt_stamp TIMESTAMP, dt_day DATE, t_time TIME,"
                  u" f_real DOUBLE PRECISION);"
                  u"INSERT INTO kinds VALUES"
                  u" (1, -7, 9007199254740993, 1234.5625, 'Gr\u00fc\u00dfe', 'Mixed Case', '2024-03-01 10:15:30',"
                  u"  '2024-02-29', '23:59:58', 2.5),"
                  u" (2, 0, -9223372036854775807, -0.0001, '', 'x', '2024-12-31 00:00:00', '1999-01-01', '00:00:00',"
                  u"  -1.25),"
                  u" (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
                  u" (4, 12, 12, 12, '12', '2024-05-06', '2024-05-06 07:08:09.250', '2024-05-06', '07:08:09', 12)"_s),
              0)
        << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.commit(), 0);
    // names and types run in parallel and in the table's column order: types[c] is the type of
    // names[c]. A column added to one must be added to the other at the same place, as the loops
    // take their bound from names alone.
    const QStringList names{u"k"_s,        u"n_small"_s,  u"n_big"_s,  u"d_num"_s,  u"s_text"_s,
                            u"s_nocase"_s, u"dt_stamp"_s, u"dt_day"_s, u"t_time"_s, u"f_real"_s};
    const std::vector<ValueType> types{ValueType::Long,   ValueType::Long,   ValueType::Long,     ValueType::Decimal,
                                       ValueType::String, ValueType::String, ValueType::DateTime, ValueType::DateTime,
                                       ValueType::Time,   ValueType::Decimal};
    // Each column read as its own type and as a string.
    for (const bool asString : {false, true}) {
        SCOPED_TRACE(asString ? "as strings" : "as their types");
        Definition d;
        d.name = u"d_test_kinds"_s;
        // ORDER BY k fixes the row order. The store and the plain query run this same text and are
        // compared row by row, so both must give the rows in one order.
        d.sql = u"SELECT "_s + names.join(u", "_s) + u" FROM kinds ORDER BY k"_s;
        for (qsizetype c = 0; c < names.size(); ++c)
            d.columns.push_back(column(names[c], u"kinds."_s + names[c],
                                       asString ? ValueType::String : types[size_t(c)]));
        DataStore store;
        store.setDataObject(d);
        store.setTransaction(&m_tx);
        ASSERT_EQ(store.retrieve(), 4) << store.lastError().toStdString();
        // The plain query is the yardstick: its driver values are converted by
        // Value::fromVariant() to the column's type, and the store has to arrive at the same Value
        // by its own reading.
        std::optional<QSqlQuery> plain = m_tx.query(d.sql);
        ASSERT_TRUE(plain);
        // QSqlQuery stands before its first record until next() is called, so the loop condition
        // also steps onto row 1. The row number moves along with it.
        for (int row = 1; plain->next(); ++row) {
            for (qsizetype c = 0; c < names.size(); ++c) {
                const ValueType type = asString ? ValueType::String : types[size_t(c)];
                const std::optional<Value> driver = Value::fromVariant(plain->value(int(c)), type);
                // The query counts columns from 0 and the store from 1, hence int(c) on one side
                // and int(c) + 1 on the other.
                const Value read = store.getItemValue(row, int(c) + 1);
                // Stops before the optional is dereferenced: an empty one means the driver's value
                // could not be converted to the type at all, which is different from a null Value.
                ASSERT_TRUE(driver) << "row " << row << " " << names[c].toStdString();
                // Checked apart from the text, since a null prints as "<null>" and a mismatch of
                // null against text is easier to read this way.
                EXPECT_EQ(read.isNull(), driver->isNull()) << "row " << row << " " << names[c].toStdString();
                EXPECT_EQ(str(read), str(*driver)) << "row " << row << " " << names[c].toStdString();
            }
        }
    }
}

// A column whose texts have stopped repeating is read without looking back; its rows still
// read their own texts, and a repeat after that is read as stored too.
TEST_F(LinesDatabase, TextsThatStopRepeatingAreReadAsStored)
{
    std::vector<QString> notes;
    // Rows 1 to 50 have fifty different notes, so no text repeats. From row 51 on they take turns,
    // "pc" in odd rows and "PC" in even ones: the texts repeat again, but each row differs from
    // the one before it by case alone.
    for (int i = 1; i <= 80; ++i)
        notes.push_back(i <= 50 ? u"note %1"_s.arg(i) : i % 2 ? u"pc"_s : u"PC"_s);
    ASSERT_EQ(m_tx.begin(), 0);
    for (size_t i = 0; i < notes.size(); ++i) {
        ASSERT_EQ(m_tx.execute(u"INSERT INTO lines VALUES ('T4', ?, 'A', 1, 1, ?)"_s, {int(i + 1), notes[i]}), 0)
            << m_tx.SQLErrText().toStdString();
    }
    ASSERT_EQ(m_tx.commit(), 0);
    ASSERT_EQ(m_store.retrieve({u"T4"_s}), int(notes.size())) << m_store.lastError().toStdString();
    for (size_t i = 0; i < notes.size(); ++i)
        EXPECT_EQ(m_store.getItemString(int(i + 1), "s_note").toString(), notes[i]) << "row " << i + 1;
}

// Follows f_amount (quantity times price) and f_total (their sum over the rows) through a set, a
// delete and an insert, with no call in between that asks for a new calculation.
TEST_F(LinesDatabase, ComputedFieldsAreCurrentAfterEveryChange)
{
    retrieveT1();
    // Row 1 has quantity 2 at 1.5. The three amounts 3, 6.75 and 0.4 make the total of 10.15,
    // which any row can be asked for.
    EXPECT_EQ(str(m_store.getItemDecimal(1, "f_amount")), "3");
    EXPECT_EQ(str(m_store.getItemDecimal(3, "f_total")), "10.15");
    // Quantity 4 at 1.5 is 6, which is 3 more than before, so the total goes from 10.15 to 13.15.
    ASSERT_EQ(m_store.setItem(1, "d_qty", 4), 1);
    EXPECT_EQ(str(m_store.getItemDecimal(1, "f_amount")), "6");
    EXPECT_EQ(str(m_store.getItemDecimal(3, "f_total")), "13.15");
    // Row 3 took part with 4 times 0.1, so the total drops by 0.4 to 12.75.
    ASSERT_EQ(m_store.deleteRow(3), 1);
    EXPECT_EQ(str(m_store.getItemDecimal(1, "f_total")), "12.75");
    const int r = m_store.insertRow(0);
    // Only the price is set. The quantity of 1 comes from the definition, so the new row adds 10
    // to the total.
    m_store.setItem(r, "d_price", 10);
    EXPECT_EQ(str(m_store.getItemDecimal(1, "f_total")), "22.75") << "new row: initial quantity 1";
    // evaluate() works out an expression that is no field of the definition, for the given row,
    // and may use computed fields in it: 10 * 2.
    EXPECT_EQ(str(m_store.evaluate(u"f_amount * 2"_s, r)), "20");
}

TEST(DataStore, GroupsAndSelfReferenceInComputedFields)
{
    DataStore s;
    s.setDataObject(peopleDefinition());
    fill(s, {{u"x"_s, "a", 1}, {u"y"_s, "a", 2}, {u"z"_s, "b", 5}});
    EXPECT_EQ(values(s, "f_group_sum"), (std::vector<std::string>{"3", "3", "5"}));
    // Moving row 3 from "b" to "a" changes the groups themselves and not only a number: all three
    // rows now share the sum 1 + 2 + 5 = 8.
    ASSERT_EQ(s.setItem(3, "s_group", u"a"_s), 1);
    EXPECT_EQ(values(s, "f_group_sum"), (std::vector<std::string>{"8", "8", "8"}));
    EXPECT_TRUE(s.getItemValue(1, "f_loop_a").isNull()) << "a field that reads itself gives null";
}

// Stored cells are read in place: the same values itemByNumber copies, current after a change,
// and nothing outside the rows and columns.
TEST(DataStore, ContextReadsStoredCellsInPlace)
{
    DataStore s;
    s.setDataObject(peopleDefinition());
    fill(s, {{u"x"_s, "a", 1}, {u"y"_s, "b", 2}});
    // The context counts rows from 0 but columns from 1, unlike the store's own methods, which
    // count both from 1. The reference is kept across the change below, while the cell pointers
    // are fetched again after it.
    const ExpressionContext &ctx = s.context();
    for (int row = 0; row < 2; ++row) {
        for (int column = 1; column <= 3; ++column) {
            const Value *stored = ctx.storedItem(row, column);
            ASSERT_NE(stored, nullptr) << row << ", " << column;
            // identical() sets the cell itself against the copy that itemByNumber() returns, so
            // the two ways of reading cannot drift apart.
            EXPECT_TRUE(stored->identical(*ctx.itemByNumber(row, column))) << row << ", " << column;
        }
    }
    ASSERT_EQ(s.setItem(2, "s_group", u"c"_s), 1);
    // Row 1 of the context is row 2 of the store, the one just set; column 2 is s_group.
    EXPECT_EQ(ctx.storedItem(1, 2)->toString(), u"c"_s);
    EXPECT_EQ(ctx.storedItem(1, 2)->stringView(), u"c");
    EXPECT_TRUE(ctx.storedItem(1, 3)->stringView().isEmpty()) << "a number has no text to view";
    // One step outside on each side: the row before the first, the row after the second, column 0,
    // and column 4 of three. Computed fields are not reachable by a number past the columns
    // either.
    for (const auto &[row, column] : {std::pair{-1, 1}, {2, 1}, {0, 0}, {0, 4}})
        EXPECT_EQ(ctx.storedItem(row, column), nullptr) << row << ", " << column;
}

TEST(DataStore, InsertAndDeleteKeepTheCurrentRowInRange)
{
    DataStore s;
    s.setDataObject(peopleDefinition());
    // An empty store has current row 0, which is no row. The first row put in becomes the current
    // one, as the checks further down show.
    EXPECT_EQ(s.getRow(), 0);
    // A row can only be put in before a row that exists, or at the end with 0. Position 2 in an
    // empty store is refused and adds nothing.
    EXPECT_EQ(s.insertRow(2), -1);
    EXPECT_EQ(s.insertRow(0), 1);
    EXPECT_EQ(s.insertRow(1), 1) << "before row 1";
    EXPECT_EQ(s.insertRow(0), 3);
    // The current row is still number 1 after a row was put in before it and one after it.
    EXPECT_EQ(s.getRow(), 1);
    ASSERT_EQ(s.setRow(3), 1);
    EXPECT_EQ(s.setRow(4), -1);
    // The current row is 3, the last one. With it gone the number would point past the end, so it
    // falls back to 2.
    ASSERT_EQ(s.deleteRow(0), 1) << "0: the current row";
    EXPECT_EQ(s.rowCount(), 2);
    EXPECT_EQ(s.getRow(), 2);
    EXPECT_EQ(s.deleteRow(3), -1);
    EXPECT_EQ(s.retrieve(), 2) << "an external store keeps its rows";
    EXPECT_EQ(s.reset(), 1);
    EXPECT_EQ(s.rowCount(), 0);
    EXPECT_EQ(s.getRow(), 0);
}

// ---- filter, sort, find ----

TEST_F(LinesDatabase, FilterMovesRowsWithTheirStatuses)
{
    retrieveT1();
    // Quantity 3 becomes 1, so row 2 fails the filter set next and is at the same time the one
    // changed row. Both facts are followed through the rest of the test.
    ASSERT_EQ(m_store.setItem(2, "d_qty", 1), 1);
    ASSERT_EQ(m_store.setFilter(u"d_qty >= 2"_s), 1);
    // setFilter() only checks and keeps the expression; the rows move when filter() is called.
    ASSERT_EQ(m_store.filter(), 1);
    EXPECT_EQ(values(m_store, "i_no"), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(m_store.filteredCount(), 1);
    // Rows of the filter buffer have their own numbering from 1, so the former row 2 is row 1
    // there and has kept its status.
    EXPECT_EQ(m_store.getItemStatus(1, 0, Buffer::Filter), RowStatus::DataModified);
    EXPECT_EQ(m_store.modifiedCount(), 1) << "filtered rows still count";
    // Computed fields also work for a hidden row, with its own values: 1 * 2.25.
    EXPECT_EQ(str(m_store.getItemDecimal(1, "f_amount", Buffer::Filter)), "2.25");

    // Two ways to be refused: an expression that does not parse, and one that parses but names an
    // unknown column.
    EXPECT_EQ(m_store.setFilter(u"d_qty >"_s), -1);
    EXPECT_EQ(m_store.setFilter(u"no_such_column = 1"_s), -1);
    EXPECT_EQ(m_store.describe(u"DataWindow.Table.Filter"_s).toStdString(), "d_qty >= 2") << "the old filter stays";

    // A filtered row is stored too.
    ASSERT_EQ(m_store.update(), 1) << m_store.lastError().toStdString();
    // The one statement belongs to the one changed row; the two rows shown were not touched and
    // cause no write.
    ASSERT_EQ(m_events.statements.size(), 1u);
    EXPECT_EQ(m_events.statements[0].buffer, Buffer::Filter);
    EXPECT_EQ(lines(), (std::vector<std::string>{"1|A|2|n1", "2|B|1|n2", "3|C|4|n3"}));

    // An empty filter is valid and lets every row through, but here too the rows return only with
    // filter().
    ASSERT_EQ(m_store.setFilter(QString()), 1);
    ASSERT_EQ(m_store.filter(), 1);
    EXPECT_EQ(m_store.rowCount(), 3);
    EXPECT_EQ(m_store.filteredCount(), 0);
}

TEST_F(LinesDatabase, RetrieveAppliesFilterAndSort)
{
    ASSERT_EQ(m_store.setFilter(u"i_no <> 2"_s), 1);
    ASSERT_EQ(m_store.setSort(u"i_no D"_s), 1);
    EXPECT_EQ(m_store.retrieve({u"T1"_s}), 2);
    EXPECT_EQ(values(m_store, "i_no"), (std::vector<std::string>{"3", "1"}));
    EXPECT_EQ(m_store.filteredCount(), 1);
}

// A list whose statement sets no order comes back in its key order on every database, not in
// the order the rows were stored; a statement that orders its rows keeps that order.
struct StatementOrderCase
{
    const char *tail; // what follows the WHERE clause
    // The line numbers expected from top to bottom. An ORDER BY inside a subquery does not order
    // the statement, so that case expects key order too.
    std::vector<std::string> iNo;
};

void PrintTo(const StatementOrderCase &c, std::ostream *os)
{
    *os << (*c.tail ? c.tail : "(no order)");
}

class StatementOrder : public LinesDatabase, public ::testing::WithParamInterface<StatementOrderCase>
{
};

TEST_P(StatementOrder, KeyOrderUnlessTheStatementGivesOne)
{
    // Storage order, key order and the orders of the statements all differ. The lines go in as 3,
    // 1, 2 with items A, C, B and notes c, a, b: by key they are 1, 2, 3, while both by item and
    // by note descending they are 3, 2, 1.
    ASSERT_EQ(m_tx.executeImmediate(u"INSERT INTO lines VALUES ('T3', 3, 'A', 1, 1, 'c'), ('T3', 1, 'C', 1, 1, 'a'),"
                                    " ('T3', 2, 'B', 1, 1, 'b')"_s),
              0)
        << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.commit(), 0);
    Definition d = linesDefinition();
    // Only the statement is replaced; the select list keeps the columns of linesDefinition() in
    // place. The text ends in a blank so that the case's tail can be joined directly.
    d.sql = u"SELECT lines.s_tran_no, lines.i_no, lines.s_item, lines.d_qty, lines.d_price, lines.s_note, items.s_desc "
            "FROM lines LEFT JOIN items ON items.s_item = lines.s_item WHERE lines.s_tran_no = :as_tran "_s
            + QString::fromLatin1(GetParam().tail);
    m_store.setDataObject(d);
    m_store.setTransaction(&m_tx);
    ASSERT_EQ(m_store.retrieve({u"T3"_s}), 3) << m_store.lastError().toStdString();
    EXPECT_EQ(values(m_store, "i_no"), GetParam().iNo);
}

INSTANTIATE_TEST_SUITE_P(
    DataStore, StatementOrder,
    ::testing::Values(StatementOrderCase{"", {"1", "2", "3"}},
                      StatementOrderCase{"AND lines.s_item IN (SELECT s_item FROM items ORDER BY s_desc DESC)",
                                         {"1", "2", "3"}},
                      StatementOrderCase{"ORDER BY lines.s_item", {"3", "2", "1"}},
                      StatementOrderCase{"ORDER BY lines.s_note DESC", {"3", "2", "1"}}));

struct SortCase
{
    const char *sort;
    // Names as values() prints them, so a null name is written "<null>".
    std::vector<std::string> names;
};

void PrintTo(const SortCase &c, std::ostream *os)
{
    *os << c.sort;
}

class Sorting : public ::testing::TestWithParam<SortCase>
{
};

TEST_P(Sorting, IsStableWithNullsFirstAndTextWithoutCase)
{
    DataStore s;
    s.setDataObject(peopleDefinition());
    // "Apple" comes before "apple" here, and the two are equal when case is ignored. They must
    // keep that order even under "s_name D", where the rest turns round; this is how the cases
    // show that the sort is stable. The null name turns round as well: first ascending, last
    // descending.
    fill(s, {{u"banana"_s, "g1", 2},
             {u"Apple"_s, "g2", 1},
             {Value::null(ValueType::String), "g1", 3},
             {u"apple"_s, "g1", 1},
             {u"Cherry"_s, "g2", 2}});
    // Like a filter, a sort is checked and kept by setSort() and moves rows only when sort() is
    // called. In the case "s_group A, n_value D", g1 gives 3, 2, 1 (null, banana, apple) and then
    // g2 gives 2, 1 (Cherry, Apple).
    ASSERT_EQ(s.setSort(QString::fromLatin1(GetParam().sort)), 1) << s.lastError().toStdString();
    ASSERT_EQ(s.sort(), 1);
    EXPECT_EQ(values(s, "s_name"), GetParam().names);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    People, Sorting,
    ::testing::Values(SortCase{"s_name A", {"<null>", "Apple", "apple", "banana", "Cherry"}},
                      SortCase{"s_name", {"<null>", "Apple", "apple", "banana", "Cherry"}},
                      SortCase{"s_name D", {"Cherry", "banana", "Apple", "apple", "<null>"}},
                      SortCase{"s_group A, n_value D", {"<null>", "banana", "apple", "Cherry", "Apple"}},
                      SortCase{"len(s_name) D, #1 A", {"banana", "Cherry", "Apple", "apple", "<null>"}},
                      SortCase{"if(s_group = 'g2', 0, 1), upper(s_name)", {"Apple", "Cherry", "<null>", "apple", "banana"}}));
// clang-format on

TEST(DataStore, BadSortKeepsTheOldOne)
{
    DataStore s;
    s.setDataObject(peopleDefinition());
    ASSERT_EQ(s.setSort(u"n_value D"_s), 1);
    // A comma with no term after it is refused as a whole; the valid part in front of it is not
    // taken on its own.
    EXPECT_EQ(s.setSort(u"n_value D,"_s), -1);
    EXPECT_EQ(s.setSort(u"no_such A"_s), -1);
    fill(s, {{u"a"_s, "g", 1}, {u"b"_s, "g", 2}});
    // The rows were filled in after the two refusals. The order b, a (2 before 1) can only come
    // from the first sort, "n_value D".
    ASSERT_EQ(s.sort(), 1);
    EXPECT_EQ(values(s, "s_name"), (std::vector<std::string>{"b", "a"}));
}

TEST(DataStore, FindSearchesForwardBackwardAndMatchesUserTextLiterally)
{
    DataStore s;
    s.setDataObject(peopleDefinition());
    // The quote would end a literal and the percent sign is a wildcard in a like pattern. Rows
    // such as "O'Brien 500" and "O'Brien 50X" are there to be found wrongly if the text were taken
    // as a pattern.
    const QString typed = u"O'Brien 50%"_s;
    fill(s, {{u"O'Brien 500"_s, "a", 1},
             {u"o'brien 50%"_s, "a", 2},
             {typed, "b", 3},
             {u"O'Brien 50X"_s, "b", 4},
             {typed, "c", 5}});
    // find() returns the number of the first matching row, 0 when none matches and -1 when the
    // expression is wrong. Callers must tell the last two apart.
    EXPECT_EQ(s.find(u"n_value > 1"_s, 1, 5), 2);
    // A start greater than the end turns the search round, so row 5 is tested first and matches at
    // once.
    EXPECT_EQ(s.find(u"n_value > 1"_s, 5, 1), 5) << "backwards";
    EXPECT_EQ(s.find(u"n_value > 1"_s, 4, 99), 4) << "the end may lie past the last row";
    EXPECT_EQ(s.find(u"n_value > 9"_s, 1, 5), 0);
    EXPECT_EQ(s.find(u"n_value >"_s, 1, 5), -1);

    // findValue() minds the case: row 2 holds the same text in lower case and is passed over for
    // row 3.
    EXPECT_EQ(s.findValue("s_name", typed, 1, 5), 3);
    EXPECT_EQ(s.findValue("s_name", typed, 4, 5), 5);
    EXPECT_EQ(s.findValue("s_name", typed, 5, 1), 5);
    // The text is converted to the column's type before comparing, so "4" finds the number 4.
    // "four" cannot be converted and counts as not found (0), while an unknown column is an error
    // (-1).
    EXPECT_EQ(s.findValue("n_value", u"4"_s, 1, 5), 4);
    EXPECT_EQ(s.findValue("n_value", u"four"_s, 1, 5), 0);
    EXPECT_EQ(s.findValue("no_such", typed, 1, 5), -1);
    // The same through an expression, with the text quoted as a literal.
    EXPECT_EQ(s.find(u"s_name = "_s + quoteLiteral(typed), 1, 5), 3);

    // A text shown is found without regard to case, in a text column or as a number reads.
    EXPECT_EQ(s.findText("s_name", u"O'BRIEN 50%"_s), 2);
    EXPECT_EQ(s.findText("s_name", u"o'brien 50"_s), 0) << "the whole text, not a part";
    // The trailing blank is part of the text asked for, so row 4, which has none, does not match.
    EXPECT_EQ(s.findText("s_name", u"O'Brien 50X "_s), 0);
    EXPECT_EQ(s.findText("n_value", u"4"_s), 4);
    EXPECT_EQ(s.findText("no_such", typed), -1);
}

// A drop-down asks its list at every key how many rows the script changed: the count follows
// every change of a row's status, and a filter or a sort, which change none, keep it.
TEST(DataStore, TheCountOfChangedRowsFollowsEveryChangeOfAStatus)
{
    DataStore s;
    s.setDataObject(peopleDefinition());
    fill(s, {{u"Bolt"_s, "a", 1}, {u"Nut"_s, "a", 2}, {u"Washer"_s, "b", 3}});
    // One step of a script: what to print on failure, the change itself, and the count expected
    // after it. The steps build on each other, so one cannot be moved or left out without working
    // out the later numbers again.
    struct Step
    {
        const char *change;
        std::function<void()> make;
        int changed;
    };
    // The filter hides Bolt and Nut, so the changed row Nut is row 2 of the filter buffer, the row
    // both setItemStatus() steps address. Deleting Nut at the end takes the count from 2 to 1: a
    // deleted row no longer counts, and the new row Rivet is what remains.
    const std::vector<Step> steps = {
        {"rows put in", [] {}, 3},
        {"stored", [&] { s.resetUpdate(); }, 0},
        {"a value changed", [&] { s.setItem(2, "n_value", 20); }, 1},
        {"the changed row filtered out", [&] { s.setFilter(u"s_group = 'b'"_s), s.filter(); }, 1},
        {"sorted", [&] { s.setSort(u"n_value D"_s), s.sort(); }, 1},
        {"the hidden row marked unchanged", [&] { s.setItemStatus(2, 0, Buffer::Filter, RowStatus::NotModified); }, 0},
        {"marked changed again", [&] { s.setItemStatus(2, 0, Buffer::Filter, RowStatus::DataModified); }, 1},
        {"let back in", [&] { s.setFilter(QString()), s.filter(); }, 1},
        {"a row put in", [&] { s.setItem(s.insertRow(0), "s_name", u"Rivet"_s); }, 2},
        {"the changed row deleted", [&] { s.deleteRow(s.findValue("s_name", u"Nut"_s, 1, s.rowCount())); }, 1},
        {"stored again", [&] { s.resetUpdate(); }, 0},
    };
    for (const Step &step : steps) {
        step.make();
        // Asked twice with nothing in between, because the second answer may come from a count
        // that was kept, and it has to agree with the first.
        EXPECT_EQ(s.modifiedCount(), step.changed) << step.change;
        EXPECT_EQ(s.modifiedCount(), step.changed) << step.change << ", asked again";
    }
}

// A drop-down shows each code through a search of its list, repeated at every paint: a search
// asked again finds what the rows hold then, whatever changed them in between.
TEST(DataStore, ASearchAskedAgainFollowsEveryChangeOfTheRows)
{
    DataStore s;
    s.setDataObject(peopleDefinition());
    fill(s, {{u"Bolt"_s, "a", 1}, {u"Nut"_s, "a", 2}, {u"Washer"_s, "b", 3}, {u"Rivet"_s, "b", 4}});
    // Each step gives the row where an exact search for "Washer", a search for it without regard
    // to case, and a search for the number 4 must end, with 0 for not found. The steps work on
    // what the ones before them left.
    struct Step
    {
        const char *change;
        std::function<void()> make;
        int washerAt, washerTextAt, fourAt;
    };
    // Numbers in list order: after the first change 1 and 3 are both "Washer". Narrowing to group
    // b leaves 3, 4, and the sort turns them into 4, 3. Widening puts the hidden 1 and 2 behind
    // these. Deleting row 1 removes the only 4, and the inserted row brings one back. "WASHER" in
    // row 2 then parts the two text searches: the exact one goes on to row 3, the other stops at
    // 2.
    const std::vector<Step> steps = {
        {"as read", [] {}, 3, 3, 4},
        {"a value changed", [&] { s.setItem(1, "s_name", u"Washer"_s); }, 1, 1, 4},
        {"narrowed", [&] { s.setFilter(u"s_group = 'b'"_s), s.filter(); }, 1, 1, 2},
        {"sorted", [&] { s.setSort(u"n_value D"_s), s.sort(); }, 2, 2, 1},
        {"widened", [&] { s.setFilter(QString()), s.filter(); }, 2, 2, 1},
        {"a row deleted", [&] { s.deleteRow(1); }, 1, 1, 0},
        {"a row inserted", [&] { s.insertRow(1), s.setItem(1, "n_value", 4); }, 2, 2, 1},
        {"a text of another case", [&] { s.setItem(2, "s_name", u"WASHER"_s); }, 3, 2, 1},
        {"read anew", [&] { s.reset(); }, 0, 0, 0},
    };
    for (const Step &step : steps) {
        step.make();
        SCOPED_TRACE(step.change);
        // The first round searches after a change, the second repeats the same searches with
        // nothing changed, where a kept answer may be used.
        for (int asked = 0; asked < 2; ++asked) {
            EXPECT_EQ(s.findValue("s_name", u"Washer"_s, 1, s.rowCount()), step.washerAt);
            EXPECT_EQ(s.findText("s_name", u"WASHER"_s), step.washerTextAt);
            EXPECT_EQ(s.findValue("n_value", 4, 1, s.rowCount()), step.fourAt);
            // The same column and value over row 1 alone. A kept answer for the whole list must
            // not be given for this shorter range.
            EXPECT_EQ(s.findValue("s_name", u"Washer"_s, 1, 1), step.washerAt == 1 ? 1 : 0) << "another range";
        }
    }
    // More searches than are kept at once, then the first again.
    fill(s, {{u"Bolt"_s, "a", 1}, {u"Nut"_s, "a", 2}});
    // Only 1 and 2 occur, in the rows of the same number, so the expected row is i for these two
    // and 0 for the other 38 values.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(s.findValue("n_value", i, 1, s.rowCount()), i == 1 || i == 2 ? i : 0);
    EXPECT_EQ(s.findValue("n_value", 2, 1, s.rowCount()), 2);
    EXPECT_EQ(s.findText("s_name", u"nut"_s), 2);
}

// A list narrowed as the user types filters it at every key with "<text> like '<pattern>'",
// whose row texts the store keeps between filters. Each step is checked against the same filter
// written so that it is worked out row by row ("and 1 = 1"): the rows, their order in both
// buffers and their changes must be the same, whatever changed the rows in between.
TEST(DataStore, LikeFiltersAtEveryKeyKeepRowsAsTheFullTestDoes)
{
    // Both stores get the same rows and the same steps. Only the form of the filter differs, so a
    // difference between them comes from the way the filter was worked out.
    DataStore kept, full;
    for (DataStore *s : {&kept, &full}) {
        s->setDataObject(peopleDefinition());
        fill(*s, {{u"Hex Bolt"_s, "a", 1},
                  {u"O'Brien 50%"_s, "a", 2},
                  {Value(), "b", 3},
                  {u"bolt cutter"_s, "b", 4},
                  {u"Anchor BOLT_1"_s, "c", 5},
                  {u"Washer"_s, "c", 6},
                  {u"Stra\u00dfe Bolt"_s, "d", 7},
                  {u"\u0131nce B\u00d6LT"_s, "d", 8}});
        // More rows than one word of the characters' bits holds.
        std::vector<Person> more;
        // Six kinds of name take turns, with double letters, an underscore, a tilde and letters
        // beyond ASCII for the characters typed later. The running number makes each name unique
        // and supplies digits. Together with the first eight there are 80 rows.
        const char16_t *const names[] = {u"Hello", u"LLAMA wool", u"a_b", u"tilde ~ mark", u"\u00dcBER ll", u"KELVIN"};
        for (int i = 0; i < 72; ++i)
            more.push_back({QString::fromUtf16(names[i % 6]) + u' ' + QString::number(i), "e", 10 + i});
        fill(*s, more);
    }
    // Changes go through this helper so that both stores stay row for row alike. A change made to
    // one store alone would make all later comparisons meaningless.
    const auto both = [&](const std::function<void(DataStore &)> &step) {
        step(kept);
        step(full);
    };
    // Sets the same condition in both stores, filters them and compares both buffers. The typed
    // text is escaped first and gets its percent signs after that, so only the outer two act as
    // wildcards; quoting comes last because it has to cover the finished pattern. A failed ASSERT
    // in here leaves only the lambda, and the test goes on with its next step.
    const auto filterBoth = [&](const QString &subject, const QString &typed, bool negated = false) {
        const QString like = subject + (negated ? u" not like "_s : u" like "_s)
                             + quoteLiteral(u"%"_s + escapeLikePattern(typed) + u"%"_s);
        ASSERT_EQ(kept.setFilter(like), 1);
        // The brackets keep the like test whole, negated or not, when the second condition is
        // joined to it.
        ASSERT_EQ(full.setFilter(u"("_s + like + u") and 1 = 1"_s), 1);
        both([](DataStore &s) { s.filter(); });
        // Numbers are compared as well as names, since a name alone does not say which row it is
        // once names repeat. The filter buffer is checked too, so a hidden row in the wrong place
        // also shows.
        for (const Buffer buffer : {Buffer::Primary, Buffer::Filter}) {
            EXPECT_EQ(values(kept, "s_name", buffer), values(full, "s_name", buffer)) << qPrintable(like);
            EXPECT_EQ(values(kept, "n_value", buffer), values(full, "n_value", buffer)) << qPrintable(like);
        }
    };
    const QString upperName = u"upper(string(s_name))"_s;
    // Typed like a user would: letters added one by one, then taken back ("BOLT_" to "BO"), then
    // all removed, then texts made of a wildcard's character and a quote. Shortening matters as
    // much as lengthening, because rows hidden before have to return.
    for (const char *typed : {"B", "BO", "BOLT", "BOLT_", "BO", "", "50%", "'"})
        filterBoth(upperName, QString::fromLatin1(typed).toUpper());
    filterBoth(upperName, u"BOLT"_s, true);
    // Each character the index rules rows out by: repeated, a wildcard's or an escape's own
    // character typed, beyond ASCII, in either case, none of any row, negated.
    for (const QString &subject : {upperName, u"s_name"_s}) {
        // U+212A is the Kelvin sign, whose lower case is a plain k, so it is a character beyond
        // ASCII that is related to an ASCII letter by case. "z" stands in no name and must leave
        // nothing.
        for (const QString &typed : {u"L"_s, u"LL"_s, u"l"_s, u"ll"_s, u"_"_s, u"a_b"_s, u"~"_s, u"E ~"_s, u"\u00fc"_s,
                                     u"\u00dcB"_s, u"\u212a"_s, u"z"_s, u"1"_s, u"7"_s})
            filterBoth(subject, typed);
        for (const QString &typed : {u"L"_s, u"LL"_s, u"\u00dc"_s, u"z"_s})
            filterBoth(subject, typed, true);
    }
    // Names beyond ASCII, and the name read as it is or in lower case.
    for (const QString &subject : {upperName, u"lower(s_name)"_s, u"s_name"_s, u"upper(lower(s_name))"_s}) {
        // These letters change more than their form with the case. In Unicode the upper case of
        // U+00DF is the two letters SS and that of U+0131 is a plain I, so "STRASSE" and "INCE"
        // can meet names that do not contain them as written.
        for (const QString &typed :
             {u"STRASSE"_s, u"stra\u00dfe"_s, u"INCE"_s, u"\u0131nce"_s, u"b\u00f6lt"_s, u"bolt"_s})
            filterBoth(subject, typed);
    }

    // A name changed, a row added and one deleted between two keys are seen at the next one.
    filterBoth(upperName, u"O"_s);
    // Row 1 means the first row shown by the filter "O". It is the same row in both stores because
    // their orders were just compared.
    both([](DataStore &s) { s.setItem(1, "s_name", u"Washer bolt"_s); });
    filterBoth(upperName, u"BOLT"_s);
    both([](DataStore &s) { s.setItem(s.insertRow(1), "s_name", u"Bolt shear"_s); });
    filterBoth(upperName, u"BOLT"_s);
    both([](DataStore &s) { s.deleteRow(2); });
    filterBoth(upperName, u"BO"_s);
    // Another subject, and a filter of another kind in between, change what is kept.
    filterBoth(u"s_group"_s, u"B"_s);
    both([](DataStore &s) {
        s.setFilter(u"n_value > 2"_s);
        s.filter();
    });
    filterBoth(upperName, u"BOLT"_s);
    // The name is changed under a like filter, but the next filter is on a number. The change must
    // still be seen when the like test returns with "NUT".
    both([](DataStore &s) { s.setItem(1, "s_name", u"Nut"_s); });
    both([](DataStore &s) {
        s.setFilter(u"n_value > 1"_s);
        s.filter();
    });
    filterBoth(upperName, u"NUT"_s);
}

// Rows a filter lets back in take their places again, whatever filter hid them and whatever
// changed the shown rows meanwhile: a list narrowed and widened again is in its order.
TEST(DataStore, AFilterLetsRowsBackInTheirPlaces)
{
    DataStore s;
    s.setDataObject(peopleDefinition());
    fill(s, {{u"Anchor"_s, "a", 1},
             {u"Bolt"_s, "b", 2},
             {u"Clamp"_s, "a", 3},
             {u"Drill"_s, "b", 4},
             {u"Eyelet"_s, "a", 5},
             {u"File"_s, "b", 6}});
    // Sets and applies a filter in one go. The expectations after each call are about the order of
    // the rows, in either buffer.
    const auto filterBy = [&](const QString &filter) {
        ASSERT_EQ(s.setFilter(filter), 1);
        ASSERT_EQ(s.filter(), 1);
    };
    using Names = std::vector<std::string>;
    // Narrowed key by key and taken back, by a like test and by one of another kind.
    filterBy(u"upper(s_name) like '%L%'"_s);
    EXPECT_EQ(values(s, "s_name"), (Names{"Bolt", "Clamp", "Drill", "Eyelet", "File"}));
    // Only Drill has a double L. The five hidden rows stand in list order in the filter buffer,
    // even though Anchor was hidden by the filter before and the other four only now.
    filterBy(u"upper(s_name) like '%LL%'"_s);
    EXPECT_EQ(values(s, "s_name"), (Names{"Drill"}));
    EXPECT_EQ(values(s, "s_name", Buffer::Filter), (Names{"Anchor", "Bolt", "Clamp", "Eyelet", "File"}));
    // Not a narrowing of the last filter: Drill goes while Eyelet and File return, so rows pass in
    // both directions in one step.
    filterBy(u"upper(s_name) like '%E%'"_s);
    EXPECT_EQ(values(s, "s_name"), (Names{"Eyelet", "File"}));
    filterBy(u"n_value <> 3"_s);
    EXPECT_EQ(values(s, "s_name"), (Names{"Anchor", "Bolt", "Drill", "Eyelet", "File"}));
    filterBy(QString());
    EXPECT_EQ(values(s, "s_name"), (Names{"Anchor", "Bolt", "Clamp", "Drill", "Eyelet", "File"}));
    EXPECT_EQ(s.filteredCount(), 0);

    // A row put in, and one deleted, while others are hidden.
    filterBy(u"s_group = 'a'"_s);
    EXPECT_EQ(values(s, "s_name"), (Names{"Anchor", "Clamp", "Eyelet"}));
    // Before row 2 of the rows shown, which is Clamp. In the whole list the hidden Bolt stands
    // between Anchor and Clamp, and the new row takes the place directly after Anchor.
    s.setItem(s.insertRow(2), "s_name", u"Brace"_s);
    s.setItem(s.insertRow(0), "s_name", u"Gauge"_s);
    // The rows shown are now Anchor, Brace, Clamp, Eyelet and Gauge, so row 4 is Eyelet.
    s.deleteRow(4);
    filterBy(QString());
    EXPECT_EQ(values(s, "s_name"), (Names{"Anchor", "Brace", "Bolt", "Clamp", "Drill", "File", "Gauge"}))
        << "a row put in comes right after the row before it, a row added after every row";

    // Sorted while rows are hidden: the hidden ones come back after the sorted ones.
    filterBy(u"s_group = 'b'"_s);
    // Sorts the shown rows Bolt, Drill and File only. Anchor, Brace, Clamp and Gauge keep their
    // own order in the filter buffer and follow behind once the filter is removed.
    ASSERT_EQ(s.setSort(u"s_name D"_s), 1);
    ASSERT_EQ(s.sort(), 1);
    filterBy(QString());
    EXPECT_EQ(values(s, "s_name"), (Names{"File", "Drill", "Bolt", "Anchor", "Brace", "Clamp", "Gauge"}));
}

// A list longer than a few words of the rows' sides, narrowed and widened key by key with
// rows put in and deleted while others are hidden: both buffers always hold their rows in the
// list's order, checked against a list of the rows kept apart.
TEST(DataStore, ALongListKeepsItsOrderThroughFiltersAndChanges)
{
    DataStore s;
    s.setDataObject(peopleDefinition());
    std::vector<Person> people;
    // The three digits with leading zeros give each typed digit many matches spread over the list,
    // and n_value equals the row's first place in the list.
    for (int i = 0; i < 300; ++i)
        people.push_back({QString::asprintf("Row %03d", i), "a", i});
    fill(s, people);
    // A plain model of the full list, hidden rows included. Each change made to the store has to
    // be made here too, at the place the store is expected to choose.
    std::vector<std::pair<int, QString>> order; // n_value and name, in the list's order
    for (const Person &p : people)
        order.emplace_back(p.value, p.name.toString());
    QString typed;
    // Splits the model into the rows that contain the typed text and the rest, and compares each
    // part with its buffer. An empty text is contained in every name, so the hidden part is then
    // empty, as with no filter.
    const auto expect = [&](const char *when) {
        std::vector<std::string> shown, hidden;
        for (const auto &[value, name] : order)
            (name.contains(typed) ? shown : hidden).push_back(std::to_string(value));
        EXPECT_EQ(values(s, "n_value"), shown) << when << " '" << qPrintable(typed) << "'";
        EXPECT_EQ(values(s, "n_value", Buffer::Filter), hidden) << when << " '" << qPrintable(typed) << "'";
    };
    // The text goes into the pattern without escaping, so only texts free of quotes and wildcards
    // may be passed; the test uses digits and "x". The model compares with case, which these texts
    // also make safe to do.
    const auto type = [&](const char *text) {
        typed = QString::fromLatin1(text);
        ASSERT_EQ(s.setFilter(typed.isEmpty() ? QString() : u"s_name like '%"_s + typed + u"%'"_s), 1);
        ASSERT_EQ(s.filter(), 1);
        expect("filtered");
    };
    // New rows are numbered from 1000, clear of 0 to 299, so n_value remains a unique mark by
    // which the model finds a row.
    int added = 1000;
    // Put in before shown row `row` (1-based; 0 adds it after every row), as the store places it.
    const auto insertBefore = [&](int row, const QString &name) {
        // Read before the insert, because the place is worked out from the rows shown until then.
        // Row 1 goes to the head of the whole list; otherwise the new row goes right after the
        // shown row above it. With "2" typed, row 3 follows shown row 2, whose value is 12, so it
        // lands at place 13, ahead of the hidden 13.
        const std::vector<std::string> shown = values(s, "n_value");
        const size_t place =
            row == 0 ? order.size()
            : row == 1
                ? 0
                : size_t(std::find_if(order.begin(), order.end(),
                                      [&](const auto &o) { return std::to_string(o.first) == shown[size_t(row - 2)]; })
                         - order.begin())
                      + 1;
        // The new row stays in the primary buffer until the next filter(), whatever its name. The
        // model sorts it by its name at once, so a name passed here must contain the text typed at
        // that moment; all three contain "2".
        const int r = s.insertRow(row);
        s.setItem(r, "s_name", name);
        s.setItem(r, "n_value", added);
        order.insert(order.begin() + qsizetype(place), {added++, name});
        expect("row put in");
    };
    type("1");
    type("12");
    type("2");
    insertBefore(3, u"Row x2"_s);
    insertBefore(1, u"Row y2"_s);
    insertBefore(0, u"Row z2"_s);
    type("");
    type("0");
    // The value is taken before the delete, as the row number means another row afterwards. The
    // names 000 to 099 all contain a 0, so this is the row with the value 39.
    const int gone = s.getItemNumber(40, "n_value").toString().toInt();
    s.deleteRow(40);
    order.erase(std::find_if(order.begin(), order.end(), [&](const auto &o) { return o.first == gone; }));
    expect("row deleted");
    // From here the rows put in are filtered again: "x" leaves only "Row x2", and "2" brings all
    // three back among the original rows.
    type("x");
    type("2");
    type("29");
    type("9");
    type("");
}

// ---- copyRows ----

TEST_F(LinesDatabase, CopyRowsMakesNewModifiedRowsInTheTarget)
{
    retrieveT1();
    DataStore target;
    target.setDataObject(linesDefinition());
    // An empty row already in the target shows where the copies go: before row 1, so B and C stand
    // ahead of it.
    target.insertRow(0);
    ASSERT_EQ(m_store.copyRows(2, 3, Buffer::Primary, target, 1, Buffer::Primary), 1);
    EXPECT_EQ(values(target, "s_item"), (std::vector<std::string>{"B", "C", "<null>"}));
    // Copied rows are to be inserted by the target whatever their status in the source was, while
    // the row put in without values stays New. This is why modifiedCount() is 2 and not 3.
    EXPECT_EQ(target.getItemStatus(1, 0), RowStatus::NewModified);
    EXPECT_EQ(target.getItemStatus(3, 0), RowStatus::New);
    EXPECT_EQ(target.modifiedCount(), 2);
    EXPECT_EQ(m_store.modifiedCount(), 0) << "the source is unchanged";
    EXPECT_EQ(m_store.rowCount(), 3);

    // Copies within one store, to the filter buffer.
    ASSERT_EQ(m_store.copyRows(1, 1, Buffer::Primary, m_store, 0, Buffer::Filter), 1);
    EXPECT_EQ(m_store.filteredCount(), 1);
    EXPECT_EQ(m_store.getItemStatus(1, 0, Buffer::Filter), RowStatus::NewModified);
}

TEST_F(LinesDatabase, CopyRowsRefusesWithoutChangingTheTarget)
{
    retrieveT1();
    DataStore people;
    people.setDataObject(peopleDefinition());
    // Columns are matched by position. The first two, the transaction number and the line number,
    // fit into texts; the third, s_item, would have to become n_value. One value that cannot be
    // converted refuses the whole copy, so no row may be left behind.
    EXPECT_EQ(m_store.copyRows(1, 3, Buffer::Primary, people, 0, Buffer::Primary), -1) << "column 3 'A' is no long";
    EXPECT_EQ(people.rowCount(), 0);
    // T1 has three rows, so the range 4 to 5 lies wholly outside.
    EXPECT_EQ(m_store.copyRows(4, 5, Buffer::Primary, people, 0, Buffer::Primary), -1);
    // The delete buffer is not accepted as a target, though the row itself could be read.
    EXPECT_EQ(m_store.copyRows(1, 1, Buffer::Primary, people, 0, Buffer::Delete), -1);
    EXPECT_EQ(people.rowCount(), 0);
}

// ---- drop-down children ----

class Children : public LinesDatabase
{
protected:
    void SetUp() override
    {
        // The base makes the database and m_store ready first; the definitions below are then laid
        // over them.
        LinesDatabase::SetUp();
        Definition items;
        items.name = u"d_test_items_dddw"_s;
        items.sql = u"SELECT s_item, s_desc FROM items ORDER BY s_item"_s;
        items.columns = {column(u"s_item"_s, u"items.s_item"_s, ValueType::String),
                         column(u"s_desc"_s, u"items.s_desc"_s, ValueType::String)};
        QString error;
        // The drop-down refers to its list by name only, so the list's definition has to be in the
        // registry before getChild() looks for it.
        ASSERT_TRUE(DefinitionRegistry::registerDefinition(items, &error)) << error.toStdString();
        Definition lines = linesDefinition();
        // The vector counts from 0, so columns[2] is column 3, s_item. The list supplies its codes
        // from s_item and the texts to show from s_desc.
        lines.columns[2].edit.kind = EditStyleKind::DropDownDataWindow;
        lines.columns[2].edit.ddName = items.name;
        lines.columns[2].edit.ddDataColumn = u"s_item"_s;
        lines.columns[2].edit.ddDisplayColumn = u"s_desc"_s;
        m_store.setDataObject(lines);
    }
    // The registry is reached through static functions and outlives the fixture, so the name is
    // given up here and the next test's SetUp() can register it again.
    void TearDown() override { DefinitionRegistry::unregisterDefinition(u"d_test_items_dddw"_s); }
};

TEST_F(Children, ChildIsRetrievedOnceAndKeepsItsOwnFilterAndRow)
{
    DataStore *child = m_store.getChild("s_item");
    ASSERT_NE(child, nullptr) << m_store.lastError().toStdString();
    EXPECT_EQ(child->rowCount(), 3);
    // The child reads over its parent's connection; no transaction was set on it here.
    EXPECT_EQ(child->transaction(), &m_tx);
    // A fourth item in the table makes a second read visible: the child would then have 4 rows.
    ASSERT_EQ(m_tx.execute(u"INSERT INTO items VALUES ('D', 'Date')"_s), 0);
    // The column's name is found without regard to case, and the same child is returned, so
    // pointers to it remain usable between calls.
    EXPECT_EQ(m_store.getChild("S_ITEM"), child);
    EXPECT_EQ(child->rowCount(), 3) << "not retrieved again";

    ASSERT_EQ(child->setFilter(u"s_item <> 'A'"_s), 1);
    ASSERT_EQ(child->filter(), 1);
    ASSERT_EQ(child->setRow(2), 1);
    EXPECT_EQ(child->rowCount(), 2);
    // Retrieving the parent sets its own current row to 1. The child's filter and its row 2 belong
    // to the child and are left alone.
    retrieveT1();
    EXPECT_EQ(m_store.rowCount(), 3);
    EXPECT_EQ(m_store.getRow(), 1);
    EXPECT_EQ(m_store.getChild("s_item")->getRow(), 2);
    // A column without a drop-down list has no child.
    EXPECT_EQ(m_store.getChild("d_qty"), nullptr);
}

// A list asked for Later is made without its rows; they are read, as they stand then, by the
// next request Now or by a retrieve, and never twice.
TEST_F(Children, ChildLeftForLaterIsReadByTheNextRequestNowOrARetrieve)
{
    DataStore *child = m_store.getChild("s_item", DataStore::ChildRead::Later);
    ASSERT_NE(child, nullptr) << m_store.lastError().toStdString();
    EXPECT_TRUE(child->readPending());
    EXPECT_EQ(child->rowCount(), 0);
    EXPECT_EQ(m_store.getChild("s_item", DataStore::ChildRead::Later), child);
    EXPECT_TRUE(child->readPending()) << "asked for Later again, it stays unread";
    // A filter set meanwhile holds for the rows read.
    ASSERT_EQ(child->setFilter(u"s_item <> 'A'"_s), 1);
    ASSERT_EQ(child->filter(), 1);
    // Written between making the child and reading it. The later count of 3 shown (B, C, D) and 1
    // hidden (A) proves that the rows were read after this insert.
    ASSERT_EQ(m_tx.execute(u"INSERT INTO items VALUES ('D', 'Date')"_s), 0);

    EXPECT_EQ(m_store.getChild("s_item"), child);
    EXPECT_FALSE(child->readPending());
    EXPECT_EQ(child->rowCount(), 3) << "read as the table stands now, through the filter";
    EXPECT_EQ(child->filteredCount(), 1);
    ASSERT_EQ(m_tx.execute(u"DELETE FROM items WHERE s_item = 'D'"_s), 0);
    EXPECT_EQ(m_store.getChild("s_item")->rowCount(), 3) << "read once, not on every request";

    // A script's own retrieve reads it as well.
    m_store.setDataObject(m_store.definition());
    DataStore *again = m_store.getChild("s_item", DataStore::ChildRead::Later);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->readPending());
    EXPECT_EQ(again->retrieve(), 3);
    EXPECT_FALSE(again->readPending());
}

// A list offered again reads the database again only when something may have changed there:
// a write to a table it reads or a rollback on the list's own connection, a commit on another,
// or a change to the list's rows other than a filter or a sort.
struct ReadAgainCase
{
    const char *label;
    // Gets the list's own connection, a second connection to the same database, and the list. A
    // change made on the second one is seen by the first only after a commit.
    std::function<void(Transaction &own, Transaction &other, DataStore &child)> change;
    bool readAgain;
    int rows; // the child's rows afterwards, its filter set aside
};

void PrintTo(const ReadAgainCase &c, std::ostream *os)
{
    *os << c.label;
}

class ChildReadAgain : public Children, public ::testing::WithParamInterface<ReadAgainCase>
{
};

TEST_P(ChildReadAgain, OnlyWhenTheDatabaseOrTheRowsMayHaveChanged)
{
    const ReadAgainCase &c = GetParam();
    // This first getChild() reads the rows. What follows is measured against that read.
    DataStore *child = m_store.getChild("s_item");
    ASSERT_NE(child, nullptr) << m_store.lastError().toStdString();
    Transaction other;
    rt::testing::pointAt(other, m_dir.filePath(QStringLiteral("lines.db")));
    ASSERT_EQ(other.connect(), 0) << other.SQLErrText().toStdString();
    EventRecorder events;
    // The recorder is attached after the first read, so it counts later ones only.
    child->setEvents(&events);
    c.change(m_tx, other, *child);
    // The server's mark moves with every write on the server, other databases' included: the
    // shared test server is seldom still, so there a read again is only ever required.
    const bool still = !m_tx.isServer();
    // The change may itself read the list, as the case "a write rolled back" does. Only reads
    // beyond this mark belong to the call under test.
    const size_t readBefore = events.retrieveEnds.size();
    EXPECT_GE(child->retrieveIfChanged(), 0) << child->lastError().toStdString();
    if (c.readAgain || still) {
        EXPECT_EQ(events.retrieveEnds.size() - readBefore, c.readAgain ? 1u : 0u);
    }
    // Some cases leave a filter on the list, which would hide rows from the count; it is removed
    // before the rows are compared.
    ASSERT_EQ(child->setFilter(QString()), 1);
    ASSERT_EQ(child->filter(), 1);
    EXPECT_EQ(child->rowCount(), c.rows);
    events.retrieveEnds.clear();
    // Asked again straight away, it must return the row count without reading, so the read before
    // has to have renewed what the list compares against.
    EXPECT_EQ(child->retrieveIfChanged(), c.rows);
    if (still) {
        EXPECT_TRUE(events.retrieveEnds.empty()) << "nothing changed since the last read";
    }
    // The recorder is a local variable while the child lives on in m_store, so it has to be
    // detached before it goes out of scope.
    child->setEvents(nullptr);
}

// Adds a fourth item and leaves it uncommitted, which is enough for the connection that wrote it;
// a case that writes through the other connection commits afterwards. A failed ASSERT ends this
// lambda only, not the test that called it.
const auto insertDate = [](Transaction &t) {
    ASSERT_EQ(t.execute(u"INSERT INTO items VALUES ('D', 'Date')"_s), 0) << t.SQLErrText().toStdString();
};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Children, ChildReadAgain,
    ::testing::Values(
        ReadAgainCase{"nothing", [](Transaction &, Transaction &, DataStore &) {}, false, 3},
        ReadAgainCase{"filtered and sorted", [](Transaction &, Transaction &, DataStore &child) {
            ASSERT_EQ(child.setFilter(u"s_item <> 'A'"_s), 1);
            ASSERT_EQ(child.filter(), 1);
            ASSERT_EQ(child.setSort(u"s_desc d"_s), 1);
            ASSERT_EQ(child.sort(), 1);
        }, false, 3},
        ReadAgainCase{"a read on its connection", [](Transaction &own, Transaction &, DataStore &) {
            QVariantList count;
            ASSERT_EQ(own.selectInto(u"SELECT count(*) FROM items"_s, {}, count), 0);
        }, false, 3},
        ReadAgainCase{"a write on its connection", [](Transaction &own, Transaction &, DataStore &) {
            insertDate(own);
        }, true, 4},
        ReadAgainCase{"a write on its connection to a table it does not read",
            [](Transaction &own, Transaction &, DataStore &) {
            ASSERT_EQ(own.execute(u"INSERT INTO lines VALUES ('T3', 1, 'A', 1, 1, 'y')"_s), 0)
                << own.SQLErrText().toStdString();
        }, false, 3},
        ReadAgainCase{"a write naming its table in quotes", [](Transaction &own, Transaction &, DataStore &) {
            ASSERT_EQ(own.execute(u"INSERT INTO \"items\" VALUES ('D', 'Date')"_s), 0) << own.SQLErrText().toStdString();
        }, true, 4},
        ReadAgainCase{"a write rolled back", [](Transaction &own, Transaction &, DataStore &child) {
            // The list is read with the uncommitted fourth row in it. The rollback then takes that
            // row from the table, so the list's 4 rows are out of date and have to be read again,
            // down to 3.
            insertDate(own);
            ASSERT_EQ(child.retrieveIfChanged(), 4);
            ASSERT_EQ(own.rollback(), 0);
        }, true, 3},
        ReadAgainCase{"another connection's commit", [](Transaction &, Transaction &other, DataStore &) {
            insertDate(other);
            ASSERT_EQ(other.commit(), 0) << other.SQLErrText().toStdString();
        }, true, 4},
        ReadAgainCase{"its rows reset", [](Transaction &, Transaction &, DataStore &child) {
            // Here the database is unchanged and only the list has lost its rows. The read must
            // happen all the same, or the list would stay empty.
            ASSERT_EQ(child.reset(), 1);
        }, true, 3}),
    [](const auto &paramInfo) { return "case" + std::to_string(paramInfo.index); });
// clang-format on

// The same list offered by a sheet opened again on the same connection: a copy of the rows the
// first sheet read while nothing the list reads from may have changed (its texts are the very
// ones read then), read anew otherwise; never the first sheet's own changes to its list.
struct OtherSheetCase
{
    const char *label;
    std::function<void(Transaction &own, Transaction &other)> change;
    // Whether the second list must have texts of its own. False expects it to share the very texts
    // that the first list read.
    bool readAgain;
    int rows;
};

void PrintTo(const OtherSheetCase &c, std::ostream *os)
{
    *os << c.label;
}

class OtherSheetList : public Children, public ::testing::WithParamInterface<OtherSheetCase>
{
protected:
    // A text of row `row` of a list, and where the list keeps it.
    static const QChar *textAt(DataStore &list, int row)
    {
        // Only the address is used, to tell a shared text from an equal one; the characters are
        // not read through this pointer.
        return list.getItemString(row, "s_desc").stringView().data();
    }
};

TEST_P(OtherSheetList, TakesTheRowsReadUnlessTheyMayHaveChanged)
{
    const OtherSheetCase &c = GetParam();
    DataStore *first = m_store.getChild("s_item");
    ASSERT_NE(first, nullptr) << m_store.lastError().toStdString();
    // The first sheet alters its own list. The second must still show "Apple" in that row, so rows
    // cannot simply be taken from the first list as it stands now.
    ASSERT_EQ(first->setItem(1, "s_desc", u"Apricot"_s), 1);
    Transaction other;
    rt::testing::pointAt(other, m_dir.filePath(QStringLiteral("lines.db")));
    ASSERT_EQ(other.connect(), 0) << other.SQLErrText().toStdString();
    c.change(m_tx, other);

    // Plays the second sheet: a separate store with the same definition on the same connection, so
    // it makes a child of its own.
    DataStore sheet;
    sheet.setDataObject(m_store.definition());
    sheet.setTransaction(&m_tx);
    DataStore *second = sheet.getChild("s_item");
    ASSERT_NE(second, nullptr) << sheet.lastError().toStdString();
    ASSERT_EQ(second->rowCount(), c.rows);
    EXPECT_EQ(str(second->getItemString(1, "s_desc")), "Apple");
    EXPECT_EQ(str(second->getItemString(3, "s_desc")), "Cherry");
    // The server's mark moves with every write on the shared test server: there only a read
    // again can be required.
    if (c.readAgain || !m_tx.isServer()) {
        // Row 2 is compared because row 1 of the first list was overwritten above. An equal
        // address means the rows were taken over, a different one that they were read again.
        EXPECT_EQ(textAt(*second, 2) == textAt(*first, 2), !c.readAgain);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Children, OtherSheetList,
    ::testing::Values(
        OtherSheetCase{"nothing", [](Transaction &, Transaction &) {}, false, 3},
        OtherSheetCase{"a write on its connection", [](Transaction &own, Transaction &) {
            insertDate(own);
        }, true, 4},
        OtherSheetCase{"a write on its connection to a table it does not read", [](Transaction &own, Transaction &) {
            ASSERT_EQ(own.execute(u"INSERT INTO lines VALUES ('T3', 1, 'A', 1, 1, 'y')"_s), 0)
                << own.SQLErrText().toStdString();
        }, false, 3},
        OtherSheetCase{"another connection's commit", [](Transaction &, Transaction &other) {
            insertDate(other);
            ASSERT_EQ(other.commit(), 0) << other.SQLErrText().toStdString();
        }, true, 4},
        OtherSheetCase{"its connection made again", [](Transaction &own, Transaction &) {
            // After a new connection, rows read over the old one may no longer be reused, even
            // though the table is the same and the count stays 3.
            ASSERT_EQ(own.disconnect(), 0);
            ASSERT_EQ(own.connect(), 0) << own.SQLErrText().toStdString();
        }, true, 3}),
    [](const auto &paramInfo) { return "case" + std::to_string(paramInfo.index); });
// clang-format on

// A list of other columns by the same statement reads its own rows.
TEST_F(Children, AListOfOtherColumnsBySameStatementIsReadItself)
{
    DataStore *first = m_store.getChild("s_item");
    ASSERT_NE(first, nullptr) << m_store.lastError().toStdString();
    Definition swapped = *DefinitionRegistry::find(u"d_test_items_dddw"_s);
    swapped.name = u"d_test_items_swapped"_s;
    // Only the definition's columns change places; the statement is still the same text. Rows kept
    // under the statement alone would put the codes where this list expects the names.
    std::swap(swapped.columns[0], swapped.columns[1]);
    DataStore list;
    list.setDataObject(swapped);
    list.setTransaction(&m_tx);
    ASSERT_EQ(list.retrieveIfChanged(), 3) << list.lastError().toStdString();
    // Column 1 is now s_desc, so "Apple" is expected there although the SELECT names s_item first.
    EXPECT_EQ(str(list.getItemString(1, 1)), "Apple");
    EXPECT_EQ(str(list.getItemString(1, 2)), "A");
    EXPECT_EQ(str(first->getItemString(1, 1)), "A");
}

// ---- Describe and Modify ----

TEST_F(LinesDatabase, DescribeReturnsWhatModifySet)
{
    // A property can hold a default and, after a tab written as ~t, an expression. The text mixes
    // single, double and no quotes, names and "#3", and ordinary and list properties, so one call
    // goes through each way of writing an assignment.
    const QString changes =
        u"d_qty.Protect='0~tif(isnull(s_item), 1, 0)' #3.background.color=\"16777215~tif(d_qty > 2, 255, 16777215)\" "
        u"d_price.tag='Unit price' DataWindow.Color=12632256 s_item.edit.required=yes d_qty.x=120"_s;
    // modify() returns an empty text when all went well and otherwise the error, so callers must
    // test for empty and not for a number.
    ASSERT_EQ(m_store.modify(changes).toStdString(), "");
    EXPECT_EQ(m_store.describe(u"d_qty.protect"_s).toStdString(), "0\tif(isnull(s_item), 1, 0)");
    EXPECT_EQ(m_store.describe(u"S_ITEM.Background.Color"_s).toStdString(), "16777215\tif(d_qty > 2, 255, 16777215)");
    // Several properties asked for in one call come back in the order asked, one per line.
    EXPECT_EQ(m_store.describe(u"d_price.tag datawindow.color s_item.edit.required d_qty.x"_s).toStdString(),
              "Unit price\n12632256\nyes\n120");
    // "!" answers for an object or property that does not exist, "?" for one that exists but has
    // no value set.
    EXPECT_EQ(m_store.describe(u"no_such.x d_qty.no_such d_qty.pointer"_s).toStdString(), "!\n!\n?");
    EXPECT_EQ(m_store.describe(u"DataWindow.Column.Count #2.name d_qty.coltype s_item.coltype"_s).toStdString(),
              "7\ni_no\ndecimal\nchar(10)");
    EXPECT_EQ(m_store.definition().columns[2].required, true);
    DataStore other;
    other.setDataObject(linesDefinition());
    EXPECT_EQ(other.describe(u"d_qty.protect"_s).toStdString(), "0") << "each store has its own copy";
}

TEST_F(LinesDatabase, AColourCanBeSetBackToNoValueOfItsOwn)
{
    const QString before = m_store.describe(u"d_qty.background.color"_s);
    ASSERT_EQ(before.toStdString(), "?");
    ASSERT_EQ(m_store.modify(u"d_qty.background.color=14800298 d_qty.color=255"_s).toStdString(), "");
    // Both kinds of quotes around nothing must work, and the colour then describes as "?" again,
    // as if it had never been set.
    ASSERT_EQ(m_store.modify(u"d_qty.background.color=\"\" d_qty.color=''"_s).toStdString(), "");
    EXPECT_EQ(m_store.describe(u"d_qty.background.color d_qty.color"_s).toStdString(), "?\n?");
    EXPECT_NE(m_store.modify(u"d_qty.protect=''"_s), QString()) << "only colours may be emptied";
}

TEST_F(LinesDatabase, ProtectAndVisibleTakeYesNoAndTrueFalseAsFlags)
{
    ASSERT_EQ(m_store.modify(u"d_qty.protect='yes' s_item.visible=false"_s).toStdString(), "");
    // Whatever word was given, the flag is kept and described as 1 or 0.
    EXPECT_EQ(m_store.describe(u"d_qty.protect s_item.visible"_s).toStdString(), "1\n0");
    ASSERT_EQ(m_store.modify(u"d_qty.protect=NO s_item.visible='True'"_s).toStdString(), "");
    EXPECT_EQ(m_store.describe(u"d_qty.protect s_item.visible"_s).toStdString(), "0\n1");
    EXPECT_NE(m_store.modify(u"d_qty.protect=maybe"_s), QString());
    EXPECT_NE(m_store.modify(u"d_qty.x=yes"_s), QString()) << "a position is no flag";
}

TEST_F(LinesDatabase, PropertyExpressionsAreEvaluatedPerRow)
{
    retrieveT1();
    ASSERT_EQ(
        m_store.modify(u"d_qty.protect='0~tif(d_qty > 2, 1, 0)' d_price.x='10~tif(i_no = 1, 50, 60)'"_s).toStdString(),
        "");
    // Quantity 2 is not above 2 and gives 0; row 3 has 4 and gives 1. Setting row 1 to 7 below
    // turns its answer without another modify().
    EXPECT_EQ(str(m_store.propertyValue(1, u"d_qty"_s, u"protect"_s)), "0");
    EXPECT_EQ(str(m_store.propertyValue(3, u"d_qty"_s, u"protect"_s)), "1");
    ASSERT_EQ(m_store.setItem(1, "d_qty", 7), 1);
    EXPECT_EQ(str(m_store.propertyValue(1, u"d_qty"_s, u"protect"_s)), "1");
    EXPECT_EQ(str(m_store.propertyValue(1, u"d_price"_s, u"x"_s)), "50");
    EXPECT_EQ(str(m_store.propertyValue(2, u"d_price"_s, u"x"_s)), "60");
    EXPECT_EQ(str(m_store.propertyValue(9, u"d_price"_s, u"x"_s)), "10") << "no such row: the default";
    // No expression was set for visible, so the row gets the plain value of the property, 1.
    EXPECT_EQ(str(m_store.propertyValue(1, u"s_item"_s, u"visible"_s)), "1");
    EXPECT_TRUE(m_store.propertyValue(1, u"s_item"_s, u"no_such"_s).isNull());
    // An expression can also be evaluated through describe(). With row 1 now at 7 the sum is 7 + 3
    // + 4 = 14.
    EXPECT_EQ(m_store.describe(u"evaluate('sum(d_qty for all)', 0)"_s).toStdString(), "14");
    // Inside the single-quoted argument ~' stands for a quote, so the expression is s_item + "'"
    // and row 2 gives B followed by a quote.
    EXPECT_EQ(m_store.describe(u"Evaluate('s_item + \"~'\"', 2)"_s).toStdString(), "B'");
}

TEST_F(LinesDatabase, IsRowNewHoldsUntilTheRowIsStored)
{
    retrieveT1();
    ASSERT_EQ(m_store.modify(u"s_item.protect='0~tif(isrownew(), 0, 1)'"_s).toStdString(), "");
    const int added = m_store.insertRow(0);
    ASSERT_EQ(m_store.setItem(added, "s_item", Value(u"Z"_s)), 1);
    EXPECT_EQ(str(m_store.propertyValue(1, u"s_item"_s, u"protect"_s)), "1") << "retrieved";
    EXPECT_EQ(str(m_store.propertyValue(added, u"s_item"_s, u"protect"_s)), "0") << "new, given values";
    ASSERT_EQ(m_store.setItem(1, "d_qty", 8), 1);
    EXPECT_EQ(str(m_store.propertyValue(1, u"s_item"_s, u"protect"_s)), "1") << "changed, still stored";
    // Marking a new row with values as not modified makes it New and not NotModified, as it has no
    // stored counterpart yet.
    ASSERT_EQ(m_store.setItemStatus(added, 0, Buffer::Primary, RowStatus::NotModified), 1);
    EXPECT_EQ(str(m_store.propertyValue(added, u"s_item"_s, u"protect"_s)), "0") << "back to New";
    // resetUpdate() treats rows with changes as stored. The added row is merely New at this point,
    // so it is passed over; after the next setItem() the same call does turn it into a stored row.
    m_store.resetUpdate();
    EXPECT_EQ(str(m_store.propertyValue(added, u"s_item"_s, u"protect"_s)), "0")
        << "a row never given values stays new";
    ASSERT_EQ(m_store.setItem(added, "s_item", Value(u"Y"_s)), 1);
    m_store.resetUpdate();
    EXPECT_EQ(str(m_store.propertyValue(added, u"s_item"_s, u"protect"_s)), "1") << "saved";
}

struct BadModify
{
    const char *label;
    const char *text;
    const char *message; // the start of the error
};

void PrintTo(const BadModify &c, std::ostream *os)
{
    *os << c.label;
}

class ModifyErrors : public LinesDatabase, public ::testing::WithParamInterface<BadModify>
{
};

TEST_P(ModifyErrors, ChangeNothing)
{
    // Kept from before the call, so that the stored protect expression can be compared as well as
    // the described values.
    const Definition before = m_store.definition();
    const QString error = m_store.modify(QString::fromUtf8(GetParam().text));
    // Only the start of the message is compared. The line and column count from 1 and point at the
    // part at fault: in "d_qty.protect=1 d_qty.tag='x' nosuch.x=5" the name nosuch begins at
    // character 31.
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(GetParam().message))) << error.toStdString();
    // Most cases put valid assignments in front of the faulty one. All four properties must still
    // read as untouched, so modify() has to check the whole text before any part takes effect.
    EXPECT_EQ(m_store.describe(u"d_qty.protect d_qty.tag d_qty.x datawindow.color"_s), u"0\n?\n0\n?"_s);
    EXPECT_EQ(m_store.definition().columns[3].protect.text, before.columns[3].protect.text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, ModifyErrors,
    ::testing::Values(BadModify{"unknown object last", "d_qty.protect=1 d_qty.tag='x' nosuch.x=5",
                                "Line 1 Column 31: unknown object 'nosuch'"},
                      BadModify{"unknown property", "d_qty.protect=1 d_qty.colour=5",
                                "Line 1 Column 23: unknown property 'colour'"},
                      BadModify{"not a number", "d_qty.tag=a d_qty.x=abc", "Line 1 Column 21: 'abc' is not a number"},
                      BadModify{"bad expression", "d_qty.protect='0~tif(('", "Line 1 Column 15: bad expression"},
                      BadModify{"read only", "d_qty.tag=a d_qty.name=b", "Line 1 Column 19: property 'name'"},
                      BadModify{"no equals sign", "d_qty.protect 1", "Line 1 Column 14: expecting '='"},
                      BadModify{"unterminated quote", "d_qty.tag='abc", "Line 1 Column 11: unterminated"},
                      BadModify{"second line", "d_qty.protect=1\n  DataWindow.color=red",
                                "Line 2 Column 20: 'red' is not a colour"}),
    [](const auto &paramInfo) { return "case" + std::to_string(paramInfo.index); });
// clang-format on

TEST(DataStore, ModifyTextsAndColumnsByNumber)
{
    DataStore s;
    s.setDataObject(peopleDefinition());
    // ~" inside the single-quoted text stands for a double quote, and #3 is n_value. Text objects
    // and columns are set in the same call.
    ASSERT_EQ(s.modify(u"t_title.text='Staff ~\"all~\"' #3.visible=0 t_title.y=12"_s).toStdString(), "");
    EXPECT_EQ(s.describe(u"t_title.text n_value.visible t_title.y t_title.type n_value.type"_s).toStdString(),
              "Staff \"all\"\n0\n12\ntext\ncolumn");
}

} // namespace
} // namespace rt::dwtest
