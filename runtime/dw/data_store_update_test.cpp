// Retrieve and Update against a real database: statuses, statement order, keys, failures.
#include "core/stored_figures.h"
#include "dw/testing/data_store_test_fixture.h"
#include "testing/server_trace.h"

#include <cctype>
#include <functional>

using namespace Qt::StringLiterals;

namespace rt::dwtest {
namespace {

// ---- row status transitions, one step after another on the same store ----

struct StatusStep
{
    // Shown by SCOPED_TRACE when a check of this step fails. Some labels continue the step before
    // them, such as "its column" after "SetItem on New".
    const char *label;
    // Returns a positive number when it worked: 1 for most calls, the new row's number for
    // insertRow. A step that only looks at a second status of the same state returns 1 without
    // touching the store.
    std::function<int(DataStore &)> act;
    // Counted from 1. A negative number means that row of the Delete buffer, so -1 is the first
    // deleted row.
    int row;
    const char *column; // nullptr: the row's status
    RowStatus expected;
    // Rows that are DataModified or NewModified. A New row that holds just its initial values does
    // not count.
    int modifiedCount;
    int deletedCount;
};

// The steps run on one store and each builds on the state the ones before it left, so moving or
// removing a step changes what the later ones must expect.
TEST_F(LinesDatabase, StatusTransitions)
{
    retrieveT1();
    // The counts add up along the list: marking row 2 DataModified gives 1 and row 3 NewModified
    // gives 2. Deleting row 4 (New) leaves 2, deleting row 3 brings it to 1, and deleting row 2
    // turns that into 0 modified and 1 deleted. Deletions go from the bottom up, so the rows still
    // to be tested keep their numbers.
    const std::vector<StatusStep> steps = {
        {"retrieved", [](DataStore &) { return 1; }, 1, nullptr, RowStatus::NotModified, 0, 0},
        {"insert is New", [](DataStore &s) { return s.insertRow(0); }, 4, nullptr, RowStatus::New, 0, 0},
        {"initial value is no change", [](DataStore &) { return 1; }, 4, "d_qty", RowStatus::NotModified, 0, 0},
        {"SetItem on New", [](DataStore &s) { return s.setItem(4, "s_item", u"B"_s); }, 4, nullptr,
         RowStatus::NewModified, 1, 0},
        {"its column", [](DataStore &) { return 1; }, 4, "s_item", RowStatus::DataModified, 1, 0},
        {"NotModified turns NewModified into New",
         [](DataStore &s) { return s.setItemStatus(4, 0, Buffer::Primary, RowStatus::NotModified); }, 4, nullptr,
         RowStatus::New, 0, 0},
        {"SetItem on stored", [](DataStore &s) { return s.setItem(1, "d_qty", 5); }, 1, nullptr,
         RowStatus::DataModified, 1, 0},
        {"NotModified turns DataModified into NotModified",
         [](DataStore &s) { return s.setItemStatus(1, 0, Buffer::Primary, RowStatus::NotModified); }, 1, nullptr,
         RowStatus::NotModified, 0, 0},
        {"and clears its columns", [](DataStore &) { return 1; }, 1, "d_qty", RowStatus::NotModified, 0, 0},
        {"a column marked DataModified",
         [](DataStore &s) { return s.setItemStatus(2, "d_price", Buffer::Primary, RowStatus::DataModified); }, 2,
         "d_price", RowStatus::DataModified, 1, 0},
        {"marks its row", [](DataStore &) { return 1; }, 2, nullptr, RowStatus::DataModified, 1, 0},
        {"NotModified to NewModified",
         [](DataStore &s) { return s.setItemStatus(3, 0, Buffer::Primary, RowStatus::NewModified); }, 3, nullptr,
         RowStatus::NewModified, 2, 0},
        {"deleting a New row keeps nothing", [](DataStore &s) { return s.deleteRow(4); }, 3, nullptr,
         RowStatus::NewModified, 2, 0},
        {"deleting a NewModified row keeps nothing", [](DataStore &s) { return s.deleteRow(3); }, 2, nullptr,
         RowStatus::DataModified, 1, 0},
        {"deleting a stored row counts", [](DataStore &s) { return s.deleteRow(2); }, 1, nullptr,
         RowStatus::NotModified, 0, 1},
        {"the deleted row keeps its status", [](DataStore &) { return 1; }, -1, nullptr, RowStatus::DataModified, 0, 1},
    };
    for (const StatusStep &step : steps) {
        SCOPED_TRACE(step.label);
        // An assertion rather than an expectation: once an action fails, the steps after it would
        // start from the wrong state.
        ASSERT_GT(step.act(m_store), 0) << m_store.lastError().toStdString();
        const Buffer buffer = step.row < 0 ? Buffer::Delete : Buffer::Primary;
        const int row = step.row < 0 ? -step.row : step.row;
        // Column 0 stands for the row as a whole, so the same call reads either a row's status or
        // a column's.
        const ColumnRef col = step.column ? ColumnRef(step.column) : ColumnRef(0);
        EXPECT_EQ(m_store.getItemStatus(row, col, buffer), step.expected);
        EXPECT_EQ(m_store.modifiedCount(), step.modifiedCount);
        EXPECT_EQ(m_store.deletedCount(), step.deletedCount);
    }
}

// Three rows leave the store with something to decide: one added and deleted again, one added and
// left empty, and one stored and deleted. Of these, the last alone may reach the database.
TEST_F(LinesDatabase, DeletedNeverStoredRowSendsNothing)
{
    retrieveT1();
    const int added = m_store.insertRow(0);
    // Filling in the key makes the row NewModified, so without the deletion below it would be sent
    // as an INSERT.
    ASSERT_EQ(m_store.setItem(added, "i_no", 9), 1);
    ASSERT_EQ(m_store.setItem(added, "s_tran_no", u"T1"_s), 1);
    ASSERT_EQ(m_store.deleteRow(added), 1);
    // The number is 4 again because the deleted new row has left the Primary buffer, which is back
    // to the three stored rows.
    ASSERT_EQ(m_store.insertRow(0), 4); // New, never edited: not sent either
    ASSERT_EQ(m_store.deleteRow(3), 1);

    ASSERT_EQ(m_store.update(), 1) << m_store.lastError().toStdString();
    EXPECT_EQ(m_events.verbs(), std::vector<std::string>{"DELETE"});
    ASSERT_EQ(m_events.updateEnds.size(), 1u);
    // The three counts are rows inserted, updated and deleted, in that order.
    EXPECT_EQ(m_events.updateEnds[0], (std::array<int, 3>{0, 0, 1}));
    EXPECT_EQ(lines(), (std::vector<std::string>{"1|A|2|n1", "2|B|3|n2"}));
    // The empty row was row 4 and moved up to 3 when the stored row 3 was deleted.
    EXPECT_EQ(m_store.getItemStatus(3, 0), RowStatus::New) << "the empty row was not stored";
    EXPECT_EQ(m_store.deletedCount(), 0);
}

// ---- statement order when lines are renumbered ----

struct RenumberCase
{
    // Also becomes the test's name, with every character that is no letter or digit replaced, so
    // two labels must still differ after that.
    const char *label;
    // Changes the rows after T1 has been read; the test itself calls update.
    std::function<void(DataStore &)> edit;
    // Each line reads i_no|s_item|d_qty|s_note, in the order of i_no, with "null" for an empty
    // column.
    std::vector<std::string> expected; // lines of T1 after the update
};

// GoogleTest finds this by its name and argument types and uses it to print the parameter; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const RenumberCase &c, std::ostream *os)
{
    *os << c.label;
}

class Renumbering : public LinesDatabase, public ::testing::WithParamInterface<RenumberCase>
{
};

// The line number is part of the key, so renumbering rewrites keys. A row may be given a number
// that a deleted or not yet moved row still holds in the database, and the order of the statements
// has to avoid that clash.
TEST_P(Renumbering, StoresExactlyTheNewNumbers)
{
    retrieveT1();
    GetParam().edit(m_store);
    ASSERT_EQ(m_store.update(), 1) << m_store.lastError().toStdString();
    ASSERT_EQ(m_tx.commit(), 0);
    EXPECT_EQ(lines(), GetParam().expected);
    // A successful update resets the statuses and empties the Delete buffer; otherwise a second
    // update would send the same statements again.
    EXPECT_EQ(m_store.modifiedCount(), 0);
    EXPECT_EQ(m_store.deletedCount(), 0);
    // After the reset the originals are the stored values: a second round works on them.
    ASSERT_EQ(m_store.setItem(1, "s_note", u"again"_s), 1);
    // None of the cases leaves a quantity of 7, so counting the rows that hold it shows that this
    // edit reached exactly one row. The note changed above is not an updatable column and takes no
    // part in that.
    ASSERT_EQ(m_store.setItem(m_store.rowCount(), "d_qty", 7), 1);
    ASSERT_EQ(m_store.update(), 1) << m_store.lastError().toStdString();
    EXPECT_EQ(table(u"SELECT count(*) FROM lines WHERE s_tran_no = 'T1' AND d_qty = 7"_s),
              std::vector<std::string>{"1"});
}

// Gives each row its position as its line number, the way a screen would after lines are inserted
// or deleted.
void renumber(DataStore &s)
{
    for (int r = 1; r <= s.rowCount(); ++r) {
        // Rows that already have the right number are left alone, so they stay NotModified and
        // cause no UPDATE.
        if (s.getItemLong(r, "i_no").toLong() != r)
            s.setItem(r, "i_no", r);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, Renumbering,
    ::testing::Values(
        RenumberCase{"delete line 2, renumber",
                     [](DataStore &s) {
                         s.deleteRow(2);
                         renumber(s);
                     },
                     {"1|A|2|n1", "2|C|4|n3"}},
        RenumberCase{"delete line 1, renumber",
                     [](DataStore &s) {
                         s.deleteRow(1);
                         renumber(s);
                     },
                     {"1|B|3|n2", "2|C|4|n3"}},
        RenumberCase{"insert at the top, renumber",
                     [](DataStore &s) {
                         s.insertRow(1);
                         s.setItem(1, "s_tran_no", u"T1"_s);
                         s.setItem(1, "s_item", u"C"_s);
                         renumber(s);
                     },
                     {"1|C|1|null", "2|A|2|n1", "3|B|3|n2", "4|C|4|n3"}},
        RenumberCase{"insert in the middle after a delete",
                     [](DataStore &s) {
                         // After the deletion the rows are B and C, and the new row goes in
                         // between them. B moves from 2 to 1, the new row takes the 2 that B
                         // leaves, and C keeps 3 and needs no UPDATE.
                         s.deleteRow(1);
                         s.insertRow(2);
                         s.setItem(2, "s_tran_no", u"T1"_s);
                         s.setItem(2, "s_item", u"A"_s);
                         s.setItem(2, "d_qty", 9);
                         renumber(s);
                     },
                     {"1|B|3|n2", "2|A|9|null", "3|C|4|n3"}}),
    [](const auto &paramInfo) {
        std::string name = paramInfo.param.label;
        for (char &c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });
// clang-format on

TEST_F(LinesDatabase, DeletesComeFirstThenUpdatesThenInserts)
{
    retrieveT1();
    ASSERT_EQ(m_store.deleteRow(2), 1);
    ASSERT_EQ(m_store.setItem(2, "i_no", 2), 1); // old line 3 moves onto the deleted key
    const int added = m_store.insertRow(0);
    m_store.setItem(added, "s_tran_no", u"T1"_s);
    m_store.setItem(added, "i_no", 3);
    ASSERT_EQ(m_store.update(), 1) << m_store.lastError().toStdString();
    ASSERT_EQ(m_events.statements.size(), 3u);
    EXPECT_EQ(m_events.statements[0].sql.toStdString(), "DELETE FROM lines WHERE s_tran_no = ? AND i_no = ?");
    // Only the changed column is set, while the key in the WHERE clause is compared with the
    // values as they were read.
    EXPECT_EQ(m_events.statements[1].sql.toStdString(), "UPDATE lines SET i_no = ? WHERE s_tran_no = ? AND i_no = ?");
    // The values follow the question marks: 0 is the new i_no, 1 is s_tran_no and 2 is the i_no to
    // look for. It is 3 although the row now holds 2.
    EXPECT_EQ(str(m_events.statements[1].values[2]), "3") << "the WHERE clause uses the original key";
    // An INSERT names the updatable columns whether or not they were filled in, so s_item goes in
    // as null and d_qty with its initial 1. The columns s_note and s_desc are left out.
    EXPECT_EQ(m_events.statements[2].sql.toStdString(),
              "INSERT INTO lines (s_tran_no, i_no, s_item, d_qty, d_price) VALUES (?, ?, ?, ?, ?)");
    EXPECT_EQ(m_events.statements[2].row, 3);
    EXPECT_EQ(lines(), (std::vector<std::string>{"1|A|2|n1", "2|C|4|n3", "3|null|1|null"}));
}

// ---- only the update table's updatable columns are written ----

TEST_F(LinesDatabase, WritesOnlyUpdatableColumnsOfTheUpdateTable)
{
    retrieveT1();
    ASSERT_EQ(m_store.setItem(1, "s_desc", u"Changed"_s), 1); // joined
    ASSERT_EQ(m_store.setItem(1, "s_note", u"changed"_s), 1); // not updatable
    ASSERT_EQ(m_store.update(), 1);
    // The streamed text is evaluated only when the check fails, so the first statement is not
    // reached for in an empty list.
    EXPECT_TRUE(m_events.statements.empty()) << m_events.statements[0].sql.toStdString();

    // Row 2 mixes one updatable column with two that are not, so an UPDATE has to be sent, but
    // with d_qty alone.
    ASSERT_EQ(m_store.setItem(2, "d_qty", 8), 1);
    ASSERT_EQ(m_store.setItem(2, "s_note", u"changed"_s), 1);
    ASSERT_EQ(m_store.setItem(2, "s_desc", u"Changed"_s), 1);
    EXPECT_EQ(m_store.setItem(2, "f_amount", 1), -1) << "computed fields take no value";
    const int added = m_store.insertRow(0);
    m_store.setItem(added, "s_tran_no", u"T1"_s);
    m_store.setItem(added, "i_no", 4);
    m_store.setItem(added, "s_note", u"new"_s);
    m_store.setItem(added, "s_desc", u"Durian"_s);
    ASSERT_EQ(m_store.update(), 1) << m_store.lastError().toStdString();
    ASSERT_EQ(m_events.statements.size(), 2u);
    EXPECT_EQ(m_events.statements[0].sql.toStdString(), "UPDATE lines SET d_qty = ? WHERE s_tran_no = ? AND i_no = ?");
    EXPECT_FALSE(m_events.statements[1].sql.contains(u"s_note"_s));
    EXPECT_FALSE(m_events.statements[1].sql.contains(u"s_desc"_s));
    // The new line's note is null in the database although the row holds "new", because the INSERT
    // left that column out.
    EXPECT_EQ(lines(), (std::vector<std::string>{"1|A|2|n1", "2|B|8|n2", "3|C|4|n3", "4|null|1|null"}));
    // The descriptions come from the joined items table, which must stay as it was even though two
    // rows and the new one were given other descriptions.
    EXPECT_EQ(table(u"SELECT s_desc FROM items ORDER BY s_item"_s),
              (std::vector<std::string>{"Apple", "Banana", "Cherry"}));
}

// An insert-only column (a figure only its own routine moves) is written by a new row's INSERT
// and by no UPDATE, whatever the row holds.
TEST_F(LinesDatabase, AnInsertOnlyColumnIsWrittenByTheInsertAlone)
{
    Definition definition = linesDefinition();
    // Changed in a copy of the definition and handed to the store before it retrieves, so the rows
    // are read under the changed definition.
    definition.columns[size_t(definition.columnIndex(u"s_note"_s))].insertOnly = true;
    m_store.setDataObject(definition);
    retrieveT1();
    // This row has no other change, so no statement may be sent for it; the row below also changes
    // d_qty and gets an UPDATE without the note.
    ASSERT_EQ(m_store.setItem(1, "s_note", u"changed"_s), 1);
    ASSERT_EQ(m_store.setItem(2, "s_note", u"changed"_s), 1);
    ASSERT_EQ(m_store.setItem(2, "d_qty", 8), 1);
    const int added = m_store.insertRow(0);
    m_store.setItem(added, "s_tran_no", u"T1"_s);
    m_store.setItem(added, "i_no", 4);
    m_store.setItem(added, "s_note", u"new"_s);
    ASSERT_EQ(m_store.update(), 1) << m_store.lastError().toStdString();
    ASSERT_EQ(m_events.statements.size(), 2u);
    EXPECT_EQ(m_events.statements[0].sql.toStdString(), "UPDATE lines SET d_qty = ? WHERE s_tran_no = ? AND i_no = ?");
    EXPECT_TRUE(m_events.statements[1].sql.contains(u"s_note"_s)) << m_events.statements[1].sql.toStdString();
    // The notes n1 and n2 survive the edits of rows 1 and 2, and only the new line's note is
    // stored.
    EXPECT_EQ(lines(), (std::vector<std::string>{"1|A|2|n1", "2|B|8|n2", "3|C|4|n3", "4|null|1|new"}));
}

// The text holds both kinds of quote, a percent sign, a semicolon and a comment mark. It is used
// once as a value to write and once as an argument to retrieve by.
TEST_F(LinesDatabase, QuotesAndSqlTextAreStoredLiterally)
{
    const QString tricky = u"O'Brien \"50%\"; DELETE FROM lines; --"_s;
    retrieveT1();
    ASSERT_EQ(m_store.setItem(1, "s_item", tricky), 1);
    ASSERT_EQ(m_store.update(), 1) << m_store.lastError().toStdString();
    // Read again so that the comparison below is with what the database holds, not with what was
    // typed into the buffer.
    retrieveT1();
    EXPECT_EQ(m_store.getItemString(1, "s_item").toString(), tricky);
    EXPECT_EQ(m_store.retrieve({tricky}), 0) << "an argument is a value, never SQL";
    // Three lines of T1 and one of T2: the DELETE inside the text has not run.
    EXPECT_EQ(table(u"SELECT count(*) FROM lines"_s), std::vector<std::string>{"4"});
}

// ---- figures as storage keeps them ----

// A decimal is rounded once, half away from zero, to the 4 places storage keeps, when it lands
// in a column; up to 15 significant digits it comes back from either database unchanged.
TEST_F(LinesDatabase, AFigureIsRoundedOnceToTheStoredPlacesAndComesBackUnchanged)
{
    retrieveT1();
    // Both figures lie exactly halfway between two stored values. 0.33335 becomes 0.3334 and
    // -0.00025 becomes -0.0003; rounding half to even would give -0.0002 for the second, so the
    // sign and the direction are both tested.
    ASSERT_EQ(m_store.setItem(1, "d_price", Value(*Decimal::parse(u"0.33335"_s))), 1);
    ASSERT_EQ(m_store.setItem(2, "d_price", Value(*Decimal::parse(u"-0.00025"_s))), 1);
    // The largest figure has 11 digits before the point and 4 after it, which are the full 15
    // significant digits.
    ASSERT_EQ(m_store.setItem(3, "d_price", Value(stored::largest())), 1);
    ASSERT_EQ(m_store.setItem(3, "d_qty", Value(*Decimal::parse(u"-12345678901.2345"_s))), 1);
    // Checked before the update, which shows that the rounding happens in setItem and not on the
    // way to the database.
    EXPECT_EQ(str(m_store.getItemValue(1, "d_price")), "0.3334");
    EXPECT_EQ(str(m_store.getItemValue(2, "d_price")), "-0.0003");
    ASSERT_EQ(m_store.update(), 1) << m_store.lastError().toStdString();
    retrieveT1();
    EXPECT_EQ(str(m_store.getItemValue(1, "d_price")), "0.3334");
    EXPECT_EQ(str(m_store.getItemValue(2, "d_price")), "-0.0003");
    EXPECT_EQ(str(m_store.getItemValue(3, "d_price")), "99999999999.9999");
    EXPECT_EQ(str(m_store.getItemValue(3, "d_qty")), "-12345678901.2345");
}

// A figure beyond what both databases keep exactly (a product of large typed figures) stops the
// save naming its column and line, with the largest amount kept; nothing is stored changed.
TEST_F(LinesDatabase, AFigureBeyondTheStoredDigitsIsNeverStored)
{
    retrieveT1();
    // A valid change on an earlier row. It must stay unsent too, which shows that the figures are
    // checked before the first statement goes out.
    ASSERT_EQ(m_store.setItem(1, "s_item", u"B"_s), 1);
    // The figure has 14 digits before the point, three more than are kept. setItem still accepts
    // it; the refusal comes from update.
    ASSERT_EQ(m_store.setItem(2, "d_qty", Value(*Decimal::parse(u"99999999999999.99"_s))), 1);
    EXPECT_EQ(m_store.update(), -1);
    ASSERT_EQ(m_events.errors.size(), 1u);
    EXPECT_EQ(m_events.errors[0].text.toStdString(),
              "d_qty on line 2, 99,999,999,999,999.99, is larger than the largest amount kept, "
              "99,999,999,999.9999; it was not saved.");
    EXPECT_EQ(m_events.errors[0].row, 2);
    EXPECT_EQ(m_events.errors[0].code, Transaction::FigureTooLargeCode) << "told as no other failure is";
    EXPECT_FALSE(m_tx.inTransaction()) << "nothing was sent";
    EXPECT_EQ(lines(), (std::vector<std::string>{"1|A|2|n1", "2|B|3|n2", "3|C|4|n3"}));
}

// ---- codes that name no master row ----

// s_item holds codes of the items table, except on a line whose quantity is above 100, which
// holds free text (a code of no table).
class CodesOfMasterRows : public LinesDatabase
{
protected:
    // The definition has to be in place before T1 is read, and the base class has to set up the
    // database before either.
    void SetUp() override
    {
        LinesDatabase::SetUp();
        Definition def = linesDefinition();
        // The expression after the tab is worked out for each row and gives the master column, or
        // an empty text for none: a quantity of 3 gives items.s_item and a quantity of 500 gives
        // nothing to look up.
        def.columns[size_t(def.columnIndex(u"s_item"_s))].codeOf = {
            u"items.s_item\tif(d_qty > 100, '', 'items.s_item')"_s};
        m_store.setDataObject(def);
        retrieveT1();
    }
    // The first code found missing as "row|column|code|master", "" when none is, "error" on -1.
    std::string unknown(DataStore::CodedRows rows = DataStore::CodedRows::Written)
    {
        DataStore::UnknownCode found;
        // 0 means that no code is missing, 1 that one was found and described in found, and -1
        // that the lookup itself failed.
        switch (m_store.lookUpCodes(&found, rows)) {
        case 0: return {};
        // The last three texts are filled in by one call, so a code that happens to contain
        // something like %4 is not taken for a place to fill.
        case 1: return u"%1|%2|%3|%4"_s.arg(found.row).arg(found.column, found.code, found.master).toStdString();
        default: return "error: " + m_store.lastError().toStdString();
        }
    }
};

TEST_F(CodesOfMasterRows, OnlyTheRowsToBeWrittenAreLookedUpAsTheDatabaseComparesCodesAndHeldAsTheMasterSpellsThem)
{
    EXPECT_EQ(m_store.describe(u"s_item.codeof"_s), u"items.s_item\tif(d_qty > 100, '', 'items.s_item')"_s);
    // Changes the stored line behind the store's back, so the next line has to read T1 again
    // before the buffer holds the unknown code.
    ASSERT_EQ(m_tx.execute(u"UPDATE lines SET s_item = 'GONE' WHERE i_no = 3"_s), 0);
    ASSERT_EQ(m_store.retrieve({u"T1"_s}), 3);
    EXPECT_EQ(unknown(), "") << "a stored row nothing changes is not looked at again";
    EXPECT_EQ(unknown(DataStore::CodedRows::Stored), "3|s_item|GONE|items.s_item") << "unless every stored row counts";

    // What the step's row holds in s_item once looked up: a code found as the item spells it.
    struct Step
    {
        const char *label;
        int row;
        const char *column;
        Value value;
        // What unknown() must answer after the change, in its "row|column|code|master" form, or
        // empty when no code is missing.
        std::string expected;
        const char *held;
    };
    // The changes pile up on the same rows, and the lookup tells the first missing code. Row 2 is
    // therefore given a known code again before row 3 is tried; otherwise its ZZ or " A" would
    // still be the one reported.
    const Step steps[] = {
        {"a code found without regard to case", 1, "s_item", Value(u"b"_s), "", "B"},
        {"a blank code names nothing", 2, "s_item", Value(u"   "_s), "", "   "},
        {"a code of no item", 2, "s_item", Value(u"ZZ"_s), "2|s_item|ZZ|items.s_item", "ZZ"},
        {"blanks around a code are part of it", 2, "s_item", Value(u" A"_s), "2|s_item| A|items.s_item", " A"},
        {"back to a known code, in another case", 2, "s_item", Value(u"a"_s), "", "A"},
        {"the stored row's code, once the row is changed", 3, "s_note", Value(u"x"_s), "3|s_item|GONE|items.s_item",
         "GONE"},
        {"a line whose column holds codes of no table", 3, "d_qty", Value(500), "", "GONE"},
        {"nor is its code spelt as an item's", 3, "s_item", Value(u"c"_s), "", "c"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.label);
        ASSERT_EQ(m_store.setItem(step.row, QString::fromLatin1(step.column), step.value), 1);
        // Has to run before the value is read below: the lookup itself replaces a code in the
        // buffer with the master's spelling, as "b" becomes "B".
        EXPECT_EQ(unknown(), step.expected);
        EXPECT_EQ(m_store.getItemString(step.row, "s_item").toString(), QString::fromLatin1(step.held));
    }
    ASSERT_EQ(m_store.update(), 1) << m_store.lastError().toStdString();
    EXPECT_EQ(lines(), (std::vector<std::string>{"1|B|2|n1", "2|A|3|n2", "3|c|500|n3"}))
        << "stored as the items spell their codes";
    // A new line nobody typed into is never written, nor looked up.
    const int added = m_store.insertRow(0);
    ASSERT_EQ(m_store.setItem(added, "s_item", u"NEW"_s), 1);
    EXPECT_EQ(unknown(), "4|s_item|NEW|items.s_item");
    // This turns the row from NewModified back to New. It still holds the code NEW, but as a row
    // that will not be written it is passed over.
    ASSERT_EQ(m_store.setItemStatus(added, 0, Buffer::Primary, RowStatus::NotModified), 1);
    EXPECT_EQ(unknown(), "");
    EXPECT_EQ(unknown(DataStore::CodedRows::Stored), "") << "nor when every stored row counts";
}

// The master column named per row goes into the statement: anything but a table.column is
// refused, never run.
TEST_F(CodesOfMasterRows, AMasterColumnThatIsNoNameIsRefused)
{
    Definition def = linesDefinition();
    // Row 2 has a quantity of 3, so the condition holds and the expression gives the text that is
    // no column name.
    def.columns[size_t(def.columnIndex(u"s_item"_s))].codeOf = {
        u"items.s_item\tif(d_qty > 1, 'items; DELETE FROM lines', '')"_s};
    m_store.setDataObject(def);
    retrieveT1();
    // An unchanged row is not looked up, so the row needs an edit for its expression to matter.
    ASSERT_EQ(m_store.setItem(2, "s_item", u"A"_s), 1);
    // A null pointer is allowed for a caller who wants just the result and not the code that was
    // found.
    EXPECT_EQ(m_store.lookUpCodes(nullptr), -1);
    EXPECT_TRUE(m_store.lastError().contains(u"items; DELETE FROM lines"_s)) << m_store.lastError().toStdString();
    EXPECT_EQ(lines().size(), 3u);
}

// ---- a statement that fails in the middle ----

TEST_F(LinesDatabase, FailedInsertChangesNothingAndRetryStoresOnce)
{
    retrieveT1();
    // The update will send a DELETE, an UPDATE and the INSERT of number 4 before the INSERT of
    // number 2 fails, so there is work done that the store must not take for stored.
    ASSERT_EQ(m_store.deleteRow(3), 1);
    ASSERT_EQ(m_store.setItem(1, "d_qty", 20), 1);
    for (int no : {4, 2, 5}) { // 2 is taken
        const int r = m_store.insertRow(0);
        m_store.setItem(r, "s_tran_no", u"T1"_s);
        m_store.setItem(r, "i_no", no);
        m_store.setItem(r, "s_item", u"B"_s);
    }
    // Takes the row statuses as they are now, to compare them before and after the failed update.
    const auto statuses = [this] {
        std::vector<RowStatus> out;
        for (int r = 1; r <= m_store.rowCount(); ++r)
            out.push_back(*m_store.getItemStatus(r, 0));
        return out;
    };
    const std::vector<RowStatus> before = statuses();

    EXPECT_EQ(m_store.update(), -1);
    ASSERT_EQ(m_events.errors.size(), 1u);
    EXPECT_EQ(m_events.errors[0].code, 2627);
    EXPECT_TRUE(m_events.errors[0].sql.startsWith(u"INSERT INTO lines"_s)) << m_events.errors[0].sql.toStdString();
    EXPECT_EQ(m_events.errors[0].buffer, Buffer::Primary);
    // With row 3 deleted, the new rows stand at 3, 4 and 5 with the numbers 4, 2 and 5, so the
    // taken number is on row 4.
    EXPECT_EQ(m_events.errors[0].row, 4);
    EXPECT_TRUE(m_events.updateEnds.empty());
    EXPECT_EQ(statuses(), before);
    EXPECT_EQ(m_store.getItemStatus(1, "d_qty"), RowStatus::DataModified);
    EXPECT_EQ(m_store.deletedCount(), 1);
    // Row 1 and the three new rows, including the one whose INSERT had succeeded.
    EXPECT_EQ(m_store.modifiedCount(), 4);
    // The last argument asks for the value as it was read: 2, while the current value is 20. The
    // retry needs it unchanged.
    EXPECT_EQ(str(m_store.getItemValue(1, "d_qty", Buffer::Primary, true)), "2") << "original kept";

    // The statements before the failure have run in the open transaction, and update does not undo
    // them. Without this the retry would insert number 4 a second time.
    ASSERT_EQ(m_tx.rollback(), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"1|A|2|n1", "2|B|3|n2", "3|C|4|n3"}));
    ASSERT_EQ(m_store.setItem(4, "i_no", 6), 1);
    m_events.errors.clear();
    ASSERT_EQ(m_store.update(), 1) << m_store.lastError().toStdString();
    ASSERT_EQ(m_tx.commit(), 0);
    EXPECT_TRUE(m_events.errors.empty());
    // Three rows inserted, one updated and one deleted: the retry sends everything again, not just
    // the statement that failed.
    EXPECT_EQ(m_events.updateEnds.back(), (std::array<int, 3>{3, 1, 1}));
    EXPECT_EQ(lines(), (std::vector<std::string>{"1|A|20|n1", "2|B|3|n2", "4|B|1|null", "5|B|1|null", "6|B|1|null"}));
    EXPECT_EQ(m_store.modifiedCount(), 0);
    EXPECT_EQ(m_store.deletedCount(), 0);
}

// An UPDATE that finds no row is no error to the database, so the store has to notice it and treat
// it as a failure.
TEST_F(LinesDatabase, RowChangedByAnotherUserFailsTheUpdate)
{
    retrieveT1();
    // Run on the same connection after the store has read T1, in place of the other user.
    ASSERT_EQ(m_tx.execute(u"DELETE FROM lines WHERE s_tran_no = 'T1' AND i_no = 2"_s), 0);
    ASSERT_EQ(m_store.setItem(2, "d_qty", 1), 1);
    EXPECT_EQ(m_store.update(), -1);
    ASSERT_EQ(m_events.errors.size(), 1u);
    EXPECT_EQ(m_events.errors[0].row, 2);
    EXPECT_EQ(m_store.getItemStatus(2, 0), RowStatus::DataModified);
}

// The statements before a conflict or failure run as they would one at a time; the one that
// stopped the update is told with its row.
TEST_F(LinesDatabase, AConflictInTheMiddleIsToldAtItsRow)
{
    retrieveT1();
    ASSERT_EQ(m_tx.execute(u"DELETE FROM lines WHERE s_tran_no = 'T1' AND i_no = 2"_s), 0);
    for (int row = 1; row <= 3; ++row)
        ASSERT_EQ(m_store.setItem(row, "d_qty", 10 * row), 1);
    EXPECT_EQ(m_store.update(), -1);
    EXPECT_TRUE(m_store.updateConflicted());
    ASSERT_EQ(m_events.errors.size(), 1u);
    // The code is 0 because the database reported no error; the statement ran but matched no row.
    EXPECT_EQ(m_events.errors[0].code, 0);
    EXPECT_EQ(m_events.errors[0].buffer, Buffer::Primary);
    EXPECT_EQ(m_events.errors[0].row, 2);
    EXPECT_EQ(m_events.errors[0].sql.toStdString(), "UPDATE lines SET d_qty = ? WHERE s_tran_no = ? AND i_no = ?");
    EXPECT_TRUE(m_events.updateEnds.empty());
    EXPECT_EQ(m_store.modifiedCount(), 3) << "nothing is marked stored";
    // Written in the open transaction only, so it is up to the caller to roll back after a
    // conflict.
    EXPECT_EQ(lines()[0], "1|A|10|n1") << "the row before it was written";
}

TEST_F(LinesDatabase, SqlPreviewSkipsOrStopsAStatement)
{
    retrieveT1();
    for (int row = 1; row <= 3; ++row)
        ASSERT_EQ(m_store.setItem(row, "d_qty", 10 * row), 1);
    // One answer per statement, in the order they are sent: 0 sends it, 2 skips it and goes on,
    // and 1 stops the whole update.
    m_events.previewAnswers = {0, 2, 1};
    EXPECT_EQ(m_store.update(), -1) << "the third statement was stopped";
    EXPECT_TRUE(m_store.lastError().contains(u"sqlpreview"_s)) << m_store.lastError().toStdString();
    // A stop is told by the result and lastError, not through the database error event.
    EXPECT_TRUE(m_events.errors.empty());
    EXPECT_TRUE(m_events.updateEnds.empty());
    // Row 1 counts as modified as well, though its statement ran, because an update that does not
    // finish marks nothing as stored.
    EXPECT_EQ(m_store.modifiedCount(), 3);
    EXPECT_EQ(lines(), (std::vector<std::string>{"1|A|10|n1", "2|B|3|n2", "3|C|4|n3"}))
        << "the statement before the stop ran, the skipped one did not";

    m_events.statements.clear();
    // There was no rollback, so row 1 is written again with the same 10. The third statement has
    // no answer left in the list and is sent.
    m_events.previewAnswers = {0, 2};
    ASSERT_EQ(m_store.update(), 1) << m_store.lastError().toStdString();
    ASSERT_EQ(m_events.updateEnds.size(), 1u);
    // Rows 1 and 3 are the two updates; row 2 was skipped and keeps its stored quantity of 3.
    EXPECT_EQ(m_events.updateEnds[0], (std::array<int, 3>{0, 2, 0})) << "a skipped statement is not counted";
    ASSERT_EQ(m_tx.commit(), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"1|A|10|n1", "2|B|3|n2", "3|C|30|n3"}));
}

// On the server a store's statements are sent in one round trip once they are prepared.
TEST_F(LinesDatabase, TheServerIsSentAStoresUpdateInOneRoundTrip)
{
    if (!rt::testing::onServer())
        GTEST_SKIP() << "SQLite runs in the program: there are no round trips";
    // Makes the same five changes each time it is called: one DELETE, two UPDATEs and two INSERTs.
    // An assertion that fails in here leaves only the lambda, not the test.
    const auto edit = [this] {
        retrieveT1();
        ASSERT_EQ(m_store.deleteRow(3), 1);
        ASSERT_EQ(m_store.setItem(1, "d_qty", 7), 1);
        ASSERT_EQ(m_store.setItem(2, "d_qty", 8), 1);
        for (int no : {4, 5}) {
            const int r = m_store.insertRow(0);
            m_store.setItem(r, "s_tran_no", u"T1"_s);
            m_store.setItem(r, "i_no", no);
        }
    };
    edit();
    ASSERT_EQ(m_store.update(), 1) << m_store.lastError().toStdString(); // prepares its statements
    // Puts the lines back so that the same edits can be made again, now with statements that are
    // already prepared.
    ASSERT_EQ(m_tx.rollback(), 0);
    edit();
    // Opened before the trace starts, so that beginning the transaction is not counted among the
    // queries.
    ASSERT_EQ(m_tx.begin(), 0) << "the write transaction is open";
    {
        // The trace lives in a block of its own and ends before the commit below.
        rt::testing::ServerTrace trace(m_tx);
        ASSERT_EQ(m_store.update(), 1) << m_store.lastError().toStdString();
        const QStringList sent = trace.queries();
        ASSERT_EQ(sent.size(), 1) << sent.join(u'\n').toStdString();
        // All five statements travel in the single query that was sent.
        EXPECT_EQ(sent.at(0).count(u"EXECUTE "_s), 5) << sent.at(0).toStdString();
    }
    ASSERT_EQ(m_tx.commit(), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"1|A|7|n1", "2|B|8|n2", "4|null|1|null", "5|null|1|null"}));
}

// Another user changes line 2 of T1 after it was read; this store then changes the line.
struct ConcurrentChangeCase
{
    const char *label;
    // Key compares the key alone, KeyAndModified adds the values read for the columns changed
    // here, and KeyAndUpdatable adds the values read for every updatable column.
    UpdateWhere where;
    const char *theirChange; // SET clause run by the other user
    const char *ourColumn;
    int ourValue;
    int expectedResult;      // of our update
    const char *storedAfter; // i_no|s_item|d_qty|s_note of line 2
};

// In the second case the UPDATE looks for a quantity of 3, finds 7 stored and matches nothing. In
// the third only the price has moved, which is not compared because this store changed the
// quantity alone.
TEST_F(LinesDatabase, WhereClauseDecidesWhetherAConcurrentChangeIsOverwritten)
{
    const ConcurrentChangeCase cases[] = {
        {"key only: the later save wins", UpdateWhere::Key, "d_qty = 7", "d_qty", 1, 1, "2|B|1|n2"},
        {"modified columns: the same column changed refuses", UpdateWhere::KeyAndModified, "d_qty = 7", "d_qty", 1, -1,
         "2|B|7|n2"},
        {"modified columns: another column changed is kept", UpdateWhere::KeyAndModified, "d_price = 9", "d_qty", 1, 1,
         "2|B|1|n2"},
        {"updatable columns: any updatable column changed refuses", UpdateWhere::KeyAndUpdatable, "d_price = 9",
         "d_qty", 1, -1, "2|B|3|n2"},
        {"updatable columns: a column not written is ignored", UpdateWhere::KeyAndUpdatable, "s_note = 'theirs'",
         "d_qty", 1, 1, "2|B|1|theirs"},
    };
    for (const ConcurrentChangeCase &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(m_tx.executeImmediate(u"UPDATE lines SET d_qty = 3, d_price = 2.25, s_note = 'n2' "
                                        u"WHERE s_tran_no = 'T1' AND i_no = 2; COMMIT"_s),
                  0);
        Definition def = linesDefinition();
        def.updateWhere = c.where;
        m_store.setDataObject(def);
        m_events.errors.clear();
        retrieveT1();
        // Runs after the store has read the line, so the values that the store compares with are
        // now out of date.
        ASSERT_EQ(m_tx.execute(u"UPDATE lines SET "_s + QString::fromLatin1(c.theirChange)
                               + u" WHERE s_tran_no = 'T1' AND i_no = 2"_s),
                  0);
        ASSERT_EQ(m_tx.commit(), 0);
        ASSERT_EQ(m_store.setItem(2, c.ourColumn, c.ourValue), 1);
        EXPECT_EQ(m_store.update(), c.expectedResult);
        EXPECT_EQ(m_events.errors.size(), c.expectedResult == -1 ? 1u : 0u);
        EXPECT_EQ(m_store.updateConflicted(), c.expectedResult == -1);
        if (c.expectedResult == -1) {
            EXPECT_EQ(m_store.getItemStatus(2, 0), RowStatus::DataModified);
        }
        // Ends the transaction after a refused update as well; in that case it holds no change of
        // this store.
        ASSERT_EQ(m_tx.commit(), 0);
        EXPECT_EQ(lines()[1], c.storedAfter);
    }
}

// Another user changes T1 after this store read it; this store then does its own part. The
// check finds any stored row no longer as read, whatever this store changed of it (nothing,
// too), and leaves the database as it was.
struct StoredAsReadCase
{
    const char *label;
    const char *theirs;                    // run and committed by the other user; "" for nothing
    // Runs after the other user's change has been committed, and before the check.
    std::function<void(DataStore &)> ours; // this store's own edits
    int expected;
    Buffer buffer; // where the row found changed stands, when one is
    // The row's number within that buffer; 0 when nothing is to be found.
    int row;
};

// The check looks at rows that an update would send nothing for, which is how a change to an
// untouched line is noticed at all.
TEST_F(LinesDatabase, TheCheckOfStoredRowsFindsEveryRowChangedSinceItWasRead)
{
    const auto nothing = [](DataStore &) {};
    const StoredAsReadCase cases[] = {
        {"nobody changed anything", "", nothing, 1, Buffer::Primary, 0},
        {"a row this store left alone, changed by them", "UPDATE lines SET d_price = 9 WHERE i_no = 2", nothing, -1,
         Buffer::Primary, 2},
        {"a row deleted by them", "DELETE FROM lines WHERE i_no = 3", nothing, -1, Buffer::Primary, 3},
        {"a column that is not updatable is not compared", "UPDATE lines SET s_note = 'theirs' WHERE i_no = 2", nothing,
         1, Buffer::Primary, 0},
        {"a row changed here is compared by what was read", "",
         [](DataStore &store) { ASSERT_EQ(store.setItem(2, "d_qty", 1), 1); }, 1, Buffer::Primary, 0},
        {"the same column changed by both", "UPDATE lines SET d_qty = 7 WHERE i_no = 2",
         [](DataStore &store) { ASSERT_EQ(store.setItem(2, "d_qty", 1), 1); }, -1, Buffer::Primary, 2},
        {"a row deleted here, changed by them", "UPDATE lines SET s_item = 'C' WHERE i_no = 1",
         [](DataStore &store) { ASSERT_EQ(store.deleteRow(1), 1); }, -1, Buffer::Delete, 1},
        {"a new row was never read", "",
         [](DataStore &store) {
             // The key is filled in, so the row would be written by an update, but there is no
             // value read before to compare it with.
             const int row = store.insertRow(0);
             store.setItem(row, "s_tran_no", u"T1"_s);
             store.setItem(row, "i_no", 9);
         },
         1, Buffer::Primary, 0},
    };
    for (const StoredAsReadCase &c : cases) {
        SCOPED_TRACE(c.label);
        // Some cases delete or change lines of T1, so each one starts from freshly inserted rows;
        // the T2 line is left alone.
        ASSERT_EQ(m_tx.executeImmediate(u"DELETE FROM lines WHERE s_tran_no = 'T1';"
                                        u"INSERT INTO lines VALUES ('T1', 1, 'A', 2, 1.5, 'n1'),"
                                        u" ('T1', 2, 'B', 3, 2.25, 'n2'), ('T1', 3, 'C', 4, 0.1, 'n3'); COMMIT"_s),
                  0)
            << m_tx.SQLErrText().toStdString();
        m_events.errors.clear();
        retrieveT1();
        if (*c.theirs) {
            // The condition on T1 is added at the end, so a change in the table of cases must
            // already have a WHERE clause.
            ASSERT_EQ(m_tx.execute(QString::fromLatin1(c.theirs) + u" AND s_tran_no = 'T1'"_s), 0);
            ASSERT_EQ(m_tx.commit(), 0);
        }
        // Taken after the other user's change and before this store's edits, so that the last
        // check shows that the store added nothing to it.
        const std::vector<std::string> stored = lines();
        c.ours(m_store);
        ASSERT_EQ(m_tx.begin(), 0) << "under the write lock, as a save checks";
        EXPECT_EQ(m_store.checkStoredAsRead(), c.expected);
        EXPECT_EQ(m_store.updateConflicted(), c.expected == -1);
        ASSERT_EQ(m_events.errors.size(), c.expected == -1 ? 1u : 0u);
        if (c.expected == -1) {
            EXPECT_EQ(m_events.errors[0].code, 0);
            EXPECT_TRUE(m_events.errors[0].text.startsWith(u"Another user changed or deleted this row"_s))
                << m_events.errors[0].text.toStdString();
            // A row deleted in this store is still checked, and is then told by its place in the
            // Delete buffer.
            EXPECT_EQ(m_events.errors[0].buffer, c.buffer);
            EXPECT_EQ(m_events.errors[0].row, c.row);
        }
        EXPECT_TRUE(m_events.statements.empty()) << "nothing is written";
        // Ends the transaction opened for the check, so the next case can start with its own.
        ASSERT_EQ(m_tx.rollback(), 0);
        EXPECT_EQ(lines(), stored);
    }
}

// In SQL a comparison with "= NULL" matches no row. Had the WHERE clause used that for the empty
// s_item, the update would look like a conflict although nobody else touched the line.
TEST_F(LinesDatabase, ModifiedColumnOriginallyNullIsComparedAsNull)
{
    ASSERT_EQ(m_tx.executeImmediate(u"UPDATE lines SET s_item = NULL WHERE s_tran_no = 'T1' AND i_no = 1; COMMIT"_s),
              0);
    Definition def = linesDefinition();
    def.updateWhere = UpdateWhere::KeyAndModified;
    m_store.setDataObject(def);
    retrieveT1();
    ASSERT_EQ(m_store.setItem(1, "s_item", u"C"_s), 1);
    // The original must still be null after the edit, because the WHERE clause is built from it.
    EXPECT_TRUE(m_store.getItemValue(1, "s_item", Buffer::Primary, true).isNull());
    ASSERT_EQ(m_store.update(), 1) << m_store.lastError().toStdString();
    ASSERT_EQ(m_events.statements.size(), 1u);
    EXPECT_TRUE(m_events.statements[0].sql.endsWith(u"AND s_item IS NULL"_s))
        << m_events.statements[0].sql.toStdString();
    ASSERT_EQ(m_tx.commit(), 0);
    EXPECT_EQ(lines()[0], "1|C|2|n1");
}

TEST_F(LinesDatabase, UpdateRefusedWithoutAWayToStore)
{
    Definition noKeys = linesDefinition();
    // Without a key column no WHERE clause could pick out a single row, so the update is refused
    // and the edit stays pending.
    for (ColumnDef &c : noKeys.columns)
        c.key = false;
    m_store.setDataObject(noKeys);
    retrieveT1();
    ASSERT_EQ(m_store.setItem(1, "d_qty", 1), 1);
    EXPECT_EQ(m_store.update(), -1);
    EXPECT_TRUE(m_store.lastError().contains(u"key"_s)) << m_store.lastError().toStdString();
    EXPECT_EQ(m_store.modifiedCount(), 1);

    // An answer of 1 from the start event calls the update off before any statement is sent. The
    // definition with its keys is restored first, so the missing key cannot be the reason.
    m_events.updateStartAnswer = 1;
    m_store.setDataObject(linesDefinition());
    retrieveT1();
    ASSERT_EQ(m_store.setItem(1, "d_qty", 1), 1);
    EXPECT_EQ(m_store.update(), -1) << "updatestart answered 1";
    EXPECT_TRUE(m_events.statements.empty());
    EXPECT_EQ(m_store.modifiedCount(), 1);
}

// ---- retrieve ----

TEST_F(LinesDatabase, RetrieveBindsAnArgumentUsedTwice)
{
    Definition d = linesDefinition();
    // The name :as_tran stands twice in the statement but is given once, so the arguments are
    // matched by name and not by counting places.
    d.sql = u"SELECT s_tran_no, i_no, s_item, d_qty, d_price, s_note, NULL AS s_desc FROM lines "
            u"WHERE s_tran_no = :as_tran OR (:as_tran = 'all' AND i_no = :al_no) ORDER BY s_tran_no, i_no"_s;
    d.arguments.push_back({u"al_no"_s, ValueType::Long});
    m_store.setDataObject(d);
    EXPECT_EQ(m_store.retrieve({u"T2"_s, 0}), 1);
    // Number 1 exists in both T1 and T2, hence two rows, and the ORDER BY puts T2 second.
    EXPECT_EQ(m_store.retrieve({u"all"_s, u"1"_s}), 2) << "text argument converted to its long type";
    EXPECT_EQ(str(m_store.getItemString(2, "s_tran_no")), "T2");
    // The argument is converted before the old rows are dropped, which is why the two rows from
    // the call above are still there.
    EXPECT_EQ(m_store.retrieve({u"all"_s, u"one"_s}), -1) << "not a long";
    EXPECT_EQ(m_store.rowCount(), 2) << "a refused retrieve keeps the rows";
}

TEST_F(LinesDatabase, RetrieveConvertsTypesAndStartsClean)
{
    ASSERT_EQ(m_store.retrieve({u"T1"_s}), 3);
    m_store.deleteRow(1);
    m_store.setItem(1, "d_qty", 1);
    ASSERT_EQ(m_store.retrieve({u"T1"_s}), 3);
    EXPECT_EQ(m_store.deletedCount(), 0);
    EXPECT_EQ(m_store.modifiedCount(), 0);
    EXPECT_EQ(m_store.getRow(), 1);
    EXPECT_EQ(m_store.getItemValue(2, "i_no").type(), ValueType::Long);
    EXPECT_EQ(m_store.getItemDecimal(2, "d_price").toDecimal(), Decimal::parse(u"2.25"_s).value());
    EXPECT_EQ(str(m_store.getItemString(3, "s_desc")), "Cherry");
    EXPECT_EQ(m_events.retrieveEnds, (std::vector<int>{3, 3}));
    // A retrieve is recorded as a statement too, one for each call here, with its arguments as the
    // values.
    ASSERT_EQ(m_events.statements.size(), 2u);
    EXPECT_EQ(str(m_events.statements[0].values.at(0)), "T1");
}

TEST_F(LinesDatabase, RetrieveStartAppendsOrCancels)
{
    ASSERT_EQ(m_store.retrieve({u"T1"_s}), 3);
    m_store.setItem(1, "d_qty", 99);
    // The start event's answer decides what happens to the rows already there: 0 replaces them, 1
    // cancels the retrieve and 2 appends to them.
    m_events.retrieveStartAnswer = 2;
    // The result is the number of rows now in the store, 3 old and 1 new, not the number just
    // read.
    ASSERT_EQ(m_store.retrieve({u"T2"_s}), 4);
    EXPECT_EQ(str(m_store.getItemString(4, "s_tran_no")), "T2");
    EXPECT_EQ(str(m_store.getItemDecimal(1, "d_qty")), "99") << "appending keeps the edited rows";
    EXPECT_EQ(m_store.modifiedCount(), 1);

    m_events.retrieveStartAnswer = 1;
    // A cancelled retrieve returns -1 and leaves all four rows in place.
    EXPECT_EQ(m_store.retrieve({u"T1"_s}), -1);
    EXPECT_EQ(m_store.rowCount(), 4);

    m_events.retrieveStartAnswer = 0;
    ASSERT_EQ(m_store.retrieveAppend({u"T2"_s}), 5) << "an append asks nothing";
    EXPECT_EQ(str(m_store.getItemDecimal(1, "d_qty")), "99");
    // Appended rows count as stored, so an update sends nothing for them until they are edited.
    EXPECT_EQ(m_store.getItemStatus(5, 0), RowStatus::NotModified);
    ASSERT_EQ(m_store.retrieve({u"T2"_s}), 1) << "the next plain retrieve replaces the rows again";
}

TEST_F(LinesDatabase, RetrieveErrorRaisesDbError)
{
    Definition d = linesDefinition();
    d.sql = u"SELECT s_tran_no FROM no_such_table WHERE s_tran_no = :as_tran"_s;
    m_store.setDataObject(d);
    EXPECT_EQ(m_store.retrieve({u"T1"_s}), -1);
    ASSERT_EQ(m_events.errors.size(), 1u);
    // The error carries the statement as the definition spells it, with :as_tran still in it.
    EXPECT_EQ(m_events.errors[0].sql, d.sql);
    EXPECT_TRUE(m_events.errors[0].text.contains(u"no_such_table"_s)) << m_events.errors[0].text.toStdString();

    d = linesDefinition();
    // This statement runs without an error in the database; the failure comes when the value read
    // for i_no has to become a long.
    d.sql =
        u"SELECT 'T1' AS s_tran_no, 'x' AS i_no, '' AS s_item, 1 AS d_qty, 1 AS d_price, '' AS s_note, '' AS s_desc "
        u"WHERE :as_tran IS NOT NULL"_s;
    m_store.setDataObject(d);
    EXPECT_EQ(m_store.retrieve({u"T1"_s}), -1) << "'x' is no long";
    // The first error is still in the list, so this failure has added one of its own and is told
    // in the same way.
    EXPECT_EQ(m_events.errors.size(), 2u);
}

} // namespace
} // namespace rt::dwtest
