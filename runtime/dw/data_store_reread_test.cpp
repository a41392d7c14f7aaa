// A list offered again after its own connection wrote a few of its rows (a posting's stock)
// reads only those rows again; whatever else changed, it is read whole. Either way it shows
// what a whole read shows, in the same order.
#include "dw/testing/data_store_test_fixture.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace rt::dwtest {
namespace {

// What a view of the list is told.
class ListViewRecorder : public DataStoreObserver
{
public:
    void aboutToReset() override { ++resets; }
    void itemChanged(int row, int column) override { changed.push_back({row, column}); }
    void rowsRemoved(int first, int last) override { removed.push_back({first, last}); }

    int resets = 0;
    std::vector<std::pair<int, int>> changed;
    std::vector<std::pair<int, int>> removed;
};

// Stock items, listed by name when they have stock (F is left out, below zero), and the store
// that changes one item's row as a posting does: the row read by its code, written back with
// the figure it read checked.
class ListAfterWrites : public LinesDatabase
{
protected:
    void SetUp() override
    {
        LinesDatabase::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(m_tx.executeImmediate(u"CREATE TABLE stock (s_code TEXT PRIMARY KEY, s_name TEXT, d_stock NUMERIC);"
                                        "INSERT INTO stock VALUES ('A', 'Anchor', 5), ('B', 'Bolt', 7),"
                                        " ('C', 'Clamp', 0), ('D', 'Dowel', 2.5), ('E', 'Eyelet', 1),"
                                        " ('F', 'Fuse', -1);"_s),
                  0)
            << m_tx.SQLErrText().toStdString();
        ASSERT_EQ(m_tx.commit(), 0);
        m_list.setDataObject(listDefinition());
        m_list.setTransaction(&m_tx);
        ASSERT_EQ(m_list.retrieveIfChanged(), 5) << m_list.lastError().toStdString();
        m_list.addObserver(&m_view);
        m_other.useSettingsOf(m_tx);
        ASSERT_EQ(m_other.connect(), 0) << m_other.SQLErrText().toStdString();
    }
    void TearDown() override { m_list.removeObserver(&m_view); }

    static Definition listDefinition()
    {
        Definition d;
        d.name = u"d_test_stock_list"_s;
        d.sql = u"SELECT s_code, s_name, d_stock FROM stock WHERE d_stock >= 0 ORDER BY s_name"_s;
        d.columns = {column(u"s_code"_s, u"stock.s_code"_s, ValueType::String),
                     column(u"s_name"_s, u"stock.s_name"_s, ValueType::String),
                     column(u"d_stock"_s, u"stock.d_stock"_s, ValueType::Decimal)};
        return d;
    }
    static Definition itemDefinition()
    {
        Definition d = listDefinition();
        d.name = u"d_test_stock_item"_s;
        d.sql = u"SELECT s_code, s_name, d_stock FROM stock WHERE s_code = :as_code"_s;
        d.arguments = {{u"as_code"_s, ValueType::String}};
        d.updateTable = u"stock"_s;
        d.updateWhere = UpdateWhere::KeyAndModified;
        for (ColumnDef &c : d.columns)
            c.updatable = true;
        d.columns[0].key = true;
        return d;
    }

    // One item's column set through its row, as a posting's updater does; committed unless told.
    void write(const QString &code, const char *column, const Value &value, bool commit = true)
    {
        DataStore item;
        item.setDataObject(itemDefinition());
        item.setTransaction(&m_tx);
        ASSERT_EQ(item.retrieve({Value(code)}), 1) << item.lastError().toStdString();
        ASSERT_EQ(item.setItem(1, column, value), 1);
        ASSERT_EQ(item.update(), 1) << item.lastError().toStdString();
        if (commit) {
            ASSERT_EQ(m_tx.commit(), 0) << m_tx.SQLErrText().toStdString();
        }
    }
    void removeItem(const QString &code)
    {
        DataStore item;
        item.setDataObject(itemDefinition());
        item.setTransaction(&m_tx);
        ASSERT_EQ(item.retrieve({Value(code)}), 1) << item.lastError().toStdString();
        ASSERT_EQ(item.deleteRow(1), 1);
        ASSERT_EQ(item.update(), 1) << item.lastError().toStdString();
        ASSERT_EQ(m_tx.commit(), 0) << m_tx.SQLErrText().toStdString();
    }
    void run(Transaction &t, const QString &sql)
    {
        ASSERT_EQ(t.execute(sql), 0) << t.SQLErrText().toStdString();
        ASSERT_EQ(t.commit(), 0) << t.SQLErrText().toStdString();
    }

    static std::vector<std::string> rowsOf(const DataStore &list)
    {
        std::vector<std::string> out;
        for (int r = 1; r <= list.rowCount(); ++r)
            out.push_back(str(list.getItemString(r, 1)) + '|' + str(list.getItemString(r, 2)) + '|'
                          + str(list.getItemString(r, 3)));
        return out;
    }
    // The list as a whole read on the list's connection gives it now.
    std::vector<std::string> wholeRead()
    {
        DataStore whole;
        whole.setDataObject(listDefinition());
        whole.setTransaction(&m_tx);
        EXPECT_GE(whole.retrieve(), 0) << whole.lastError().toStdString();
        return rowsOf(whole);
    }

    DataStore m_list;
    ListViewRecorder m_view;
    Transaction m_other;
};

class ListAfterWrite;

struct WriteCase
{
    const char *label;
    std::function<void(ListAfterWrite &)> change;
    bool readWhole;
    std::vector<std::pair<int, int>> changed; // (row, column) told changed when not read whole
    std::vector<std::pair<int, int>> removed;
};

void PrintTo(const WriteCase &c, std::ostream *os)
{
    *os << c.label;
}

class ListAfterWrite : public ListAfterWrites, public ::testing::WithParamInterface<WriteCase>
{
public:
    // The cases reach the fixture's helpers through these.
    void stock(const QString &code, double value, bool commit = true)
    {
        write(code, "d_stock", Value(Decimal::fromDouble(value)), commit);
    }
    void rename(const QString &code, const QString &name) { write(code, "s_name", Value(name)); }
    void remove(const QString &code) { removeItem(code); }
    void own(const QString &sql) { run(m_tx, sql); }
    void others(const QString &sql) { run(m_other, sql); }
    void offerList() { ASSERT_GE(m_list.retrieveIfChanged(), 0) << m_list.lastError().toStdString(); }
    void rollBack() { ASSERT_EQ(m_tx.rollback(), 0); }
};

TEST_P(ListAfterWrite, ShowsWhatAWholeReadShowsReadingOnlyTheRowsWritten)
{
    const WriteCase &c = GetParam();
    c.change(*this);
    if (HasFatalFailure())
        return;
    const int resetsBefore = m_view.resets;
    m_view.changed.clear();
    m_view.removed.clear();
    ASSERT_GE(m_list.retrieveIfChanged(), 0) << m_list.lastError().toStdString();
    const std::vector<std::string> whole = wholeRead();
    EXPECT_EQ(rowsOf(m_list), whole);
    // The server's mark moves with every transaction on the server, other tests' included: there
    // the list may be read whole in any case.
    if (!m_tx.isServer()) {
        EXPECT_EQ(m_view.resets - resetsBefore, c.readWhole ? 1 : 0);
        if (!c.readWhole) {
            EXPECT_EQ(m_view.changed, c.changed);
            EXPECT_EQ(m_view.removed, c.removed);
        }
    }
    // A sheet opened now on the same connection offers the same rows.
    DataStore again;
    again.setDataObject(listDefinition());
    again.setTransaction(&m_tx);
    ASSERT_GE(again.retrieveIfChanged(), 0) << again.lastError().toStdString();
    EXPECT_EQ(rowsOf(again), whole);
    // And nothing changed since: the list stays as it is (on the server, other tests'
    // transactions may have moved the mark meanwhile).
    m_view.resets = 0;
    ASSERT_GE(m_list.retrieveIfChanged(), 0);
    EXPECT_EQ(rowsOf(m_list), whole);
    if (!m_tx.isServer()) {
        EXPECT_EQ(m_view.resets, 0);
    }
}

// A drop-down asks its list at every key how many rows were changed in it: after a read in
// part (rows changed or taken away) the count is the rows' own, as after a whole read (a list
// holding a changed row is read whole).
TEST_F(ListAfterWrites, CountsItsChangedRowsAsTheirStatusesSayAfterAReadInPart)
{
    const auto changedRows = [&] {
        int n = 0;
        for (int r = 1; r <= m_list.rowCount(); ++r) {
            const std::optional<RowStatus> status = m_list.getItemStatus(r, 0);
            n += status == RowStatus::DataModified || status == RowStatus::NewModified;
        }
        return n;
    };
    EXPECT_EQ(m_list.modifiedCount(), 0);
    write(u"B"_s, "d_stock", Value(Decimal::fromDouble(6)));
    ASSERT_GE(m_list.retrieveIfChanged(), 0);
    EXPECT_EQ(m_list.modifiedCount(), 0);
    write(u"C"_s, "d_stock", Value(Decimal::fromDouble(-2)));
    ASSERT_GE(m_list.retrieveIfChanged(), 0);
    EXPECT_EQ(rowsOf(m_list), wholeRead());
    EXPECT_EQ(m_list.modifiedCount(), 0);
    ASSERT_EQ(m_list.setItem(3, "s_name", Value(u"Dowel pin"_s)), 1);
    EXPECT_EQ(m_list.modifiedCount(), 1);
    write(u"E"_s, "d_stock", Value(Decimal::fromDouble(3)));
    ASSERT_GE(m_list.retrieveIfChanged(), 0);
    EXPECT_EQ(m_list.modifiedCount(), changedRows());
    write(u"A"_s, "d_stock", Value(Decimal::fromDouble(-1)));
    ASSERT_GE(m_list.retrieveIfChanged(), 0);
    EXPECT_EQ(m_list.modifiedCount(), changedRows());
}

// The list by name: Anchor (A), Bolt (B), Clamp (C), Dowel (D), Eyelet (E).
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Writes, ListAfterWrite,
    ::testing::Values(
        WriteCase{"one item's stock", [](ListAfterWrite &list) { list.stock(u"B"_s, 6); }, false, {{2, 3}}, {}},
        WriteCase{"two items' stock, one of them twice", [](ListAfterWrite &list) {
            list.stock(u"D"_s, 1);
            list.stock(u"A"_s, 4);
            list.stock(u"D"_s, 0.5);
        }, false, {{1, 3}, {4, 3}}, {}},
        WriteCase{"written again to what it held", [](ListAfterWrite &list) {
            list.stock(u"C"_s, 3);
            list.offerList();
            list.stock(u"C"_s, 0);
        }, false, {{3, 3}}, {}},
        WriteCase{"sale after sale, the list offered between, before another sheet takes it",
                  [](ListAfterWrite &list) {
            for (int sale = 1; sale <= 12; ++sale) {
                list.stock(u"B"_s, 20 - sale);
                list.offerList();
            }
            list.stock(u"B"_s, 2);
        }, false, {{2, 3}}, {}},
        WriteCase{"not yet committed", [](ListAfterWrite &list) { list.stock(u"E"_s, 9, false); }, false, {{5, 3}}, {}},
        WriteCase{"an item's stock below zero: out of the list", [](ListAfterWrite &list) {
            list.stock(u"C"_s, -2);
        }, false, {}, {{3, 3}}},
        WriteCase{"an item deleted", [](ListAfterWrite &list) { list.remove(u"A"_s); }, false, {}, {{1, 1}}},
        WriteCase{"a name the list is ordered by", [](ListAfterWrite &list) { list.rename(u"A"_s, u"Zinc plug"_s); },
                  true, {}, {}},
        WriteCase{"an item's stock above zero: into the list", [](ListAfterWrite &list) { list.stock(u"F"_s, 3); },
                  true, {}, {}},
        WriteCase{"an item added", [](ListAfterWrite &list) {
            list.own(u"INSERT INTO stock VALUES ('G', 'Bracket', 4)"_s);
        }, true, {}, {}},
        WriteCase{"rows written by a condition", [](ListAfterWrite &list) {
            list.own(u"UPDATE stock SET d_stock = d_stock + 1 WHERE d_stock < 3"_s);
        }, true, {}, {}},
        WriteCase{"another connection's change", [](ListAfterWrite &list) {
            list.stock(u"A"_s, 4);
            list.others(u"UPDATE stock SET s_name = 'Axle' WHERE s_code = 'E'"_s);
        }, true, {}, {}},
        WriteCase{"a write rolled back", [](ListAfterWrite &list) {
            list.stock(u"B"_s, 1, false);
            list.offerList();
            list.rollBack();
        }, true, {}, {}}),
    [](const auto &paramInfo) { return "case" + std::to_string(paramInfo.index); });
// clang-format on

} // namespace
} // namespace rt::dwtest
