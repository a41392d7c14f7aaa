/*
 * Runs the master data definitions against a test database and checks what they read, what they
 * write and how they describe their columns. The parameterised tests take each maintenance
 * definition through insert, read back, change and delete, and then through two connections
 * changing the same row. The remaining tests cover rules of single definitions: figures that only
 * postings may move, starting values, edit limits, drop-downs, pick lists and the list of time
 * tracking days. Stores opened by the fixture share its one transaction, so a test must commit
 * before a second connection can see its rows.
 */
#include "core/decimal.h"
#include "db/transaction.h"
#include "dw/data_store.h"
#include "dw/definition_registry.h"
#include "testing/test_database.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each test gets a database of its own, since googletest builds a new fixture object for every
// test. Rows left behind by one test therefore never reach another.
class MasterDefinitions : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(db.ok()) << qPrintable(db.error()); }

    // A store on the test database for the definition.
    std::unique_ptr<rt::DataStore> open(const QString &name)
    {
        // Returns a store that holds no rows until it retrieves or inserts some. A definition that
        // cannot be loaded is reported with EXPECT, because ASSERT cannot be used in a function
        // that returns a value.
        auto ds = std::make_unique<rt::DataStore>();
        EXPECT_TRUE(ds->setDataObject(name)) << qPrintable(ds->lastError());
        ds->setTransaction(&sqlca());
        return ds;
    }
    void exec(const QString &sql)
    {
        // Only -1 counts as a failure here. The commit that follows makes the rows visible to
        // other connections and ends the transaction, so it does not stand in the way of their
        // writes.
        ASSERT_NE(sqlca().execute(sql), -1) << qPrintable(sql) << qPrintable(sqlca().SQLErrText());
        ASSERT_EQ(sqlca().commit(), 0);
    }
    // Every value of one column, in the order retrieved.
    static QStringList column(const rt::DataStore &ds, const QString &name)
    {
        QStringList values;
        for (int row = 1; row <= ds.rowCount(); ++row)
            values << ds.getItemString(row, name).toString();
        return values;
    }
    rt::Transaction &sqlca() { return db.transaction(); }

    rt::testing::TestDatabase db;
};

// The maintenance definitions: what each writes and how a row comes back. A value is given to
// every column, so a column missing from the table, the select list or the update settings
// shows up as a failed save or a value that does not come back.
struct MaintenanceCase
{
    // Also the name of the case in the test output, so each definition can appear only once in the
    // table.
    const char *definition;
    // Used for direct SQL, so that stored values and row counts are checked without going through
    // the definition under test.
    const char *table;
    const char *key;
    // The order matters beyond the select list: the tests change entry 1 as an ordinary column and
    // entry 2, where there is one, as a second independent column. Neither may be the code or one
    // of the posted figures.
    QStringList columns; // in select-list order
    // When true, retrieve takes the code as its argument; when false it takes none and returns
    // every row of the table.
    bool byCode;         // one row, read by its code
    // Read and shown, never written: figures only postings move. A new row takes the table's 0.
    QStringList postedOnly = {};
    // Figures only postings move that a new row writes (its zero): never by an update.
    QStringList insertedOnly = {};
};

// Lets googletest print a case by its definition name; it is found by argument type and so must
// share a namespace with MaintenanceCase.
void PrintTo(const MaintenanceCase &c, std::ostream *os)
{
    *os << c.definition;
}

// clang-format off
const MaintenanceCase kMaintenance[] = {
    {"dw_m_item_master", "item_master", "s_item_code",
     {u"s_item_code"_s, u"s_item_name"_s, u"s_type_code"_s, u"s_class_code"_s, u"s_unit"_s,
      u"d_current_unit_cost"_s, u"d_stock_on_hand"_s, u"d_current_selling_price"_s},
     true, {u"d_current_unit_cost"_s, u"d_stock_on_hand"_s}},
    {"dw_m_item_type", "item_type", "s_type_code", {u"s_type_code"_s, u"s_type_name"_s}, false},
    {"dw_m_class", "class", "s_class_code", {u"s_class_code"_s, u"s_class_name"_s}, false},
    {"dw_location", "location", "s_location_code",
     {u"s_location_code"_s, u"s_location_name"_s}, false},
    {"dw_m_customer_file", "customer", "s_customer_code",
     {u"s_customer_code"_s, u"s_customer_name"_s, u"s_customer_type_code"_s, u"s_address_1"_s,
      u"s_address_2"_s, u"s_tel_no"_s, u"d_balance"_s, u"d_adv_pay"_s},
     true, {}, {u"d_balance"_s}},
    {"dw_m_customer_type", "customer_type", "s_customer_type_code",
     {u"s_customer_type_code"_s, u"s_customer_type_name"_s}, false},
    {"dw_m_supplier", "supplier", "s_supplier_code",
     {u"s_supplier_code"_s, u"s_supplier_name"_s, u"s_address_1"_s, u"s_address_2"_s,
      u"s_tel_no"_s, u"d_balance"_s, u"d_adv_pay"_s},
     true, {}, {u"d_balance"_s}},
    {"dw_m_services", "services", "s_service_code",
     {u"s_service_code"_s, u"s_description"_s, u"d_amount"_s}, false},
    {"dw_m_accounts_master", "accounts", "s_account_code",
     {u"s_account_code"_s, u"s_account_title"_s}, false},
    {"dw_misc_payables_master_file", "misc_payables_master", "s_misc_ap_code",
     {u"s_misc_ap_code"_s, u"s_description"_s}, false},
};
// clang-format on

class MaintenanceDefinition : public MasterDefinitions, public ::testing::WithParamInterface<MaintenanceCase>
{
};

// A test value for a column: text for s_ columns (as long as the column allows), a number for
// the amounts.
rt::Value valueFor(const rt::DataStore &ds, const QString &column, int n)
{
    // Different numbers give different amounts: n = 1 gives 1007.25 and n = 9 gives 9007.25. The
    // fraction would show an amount that was cut to a whole number.
    if (column.startsWith(u"d_"_s))
        return rt::Value(*rt::Decimal::parse(u"%1.25"_s.arg(1000 * n + 7)));
    // The text is the first letter after "s_" in upper case, followed by n, so s_item_name with n
    // = 1 gives "I1". It is cut to the edit limit; a missing or unreadable limit converts to 0 and
    // falls back to 10.
    const int limit = ds.describe(column + u".edit.limit"_s).toInt();
    return rt::Value(u"%1%2"_s.arg(column.at(2).toUpper()).arg(n).left(limit > 0 ? limit : 10));
}

// Follows rows through their whole life: two are inserted, one is read back through a new store,
// changed, and deleted. The settings are compared first, so a wrong update or key flag is named by
// its column before any save depends on it.
TEST_P(MaintenanceDefinition, WritesEveryColumnByItsCodeAndReadsItBack)
{
    const MaintenanceCase &c = GetParam();
    const QString key = QString::fromLatin1(c.key);
    auto ds = open(QString::fromLatin1(c.definition));

    QStringList shape;
    // Columns are addressed by position from #1, so the collected names also prove the order of
    // the select list.
    for (int i = 1; i <= ds->columnCount(); ++i) {
        const QString n = u"#%1"_s.arg(i);
        shape << ds->describe(n + u".name"_s);
        // Both kinds of figure are marked as not updatable. They differ only at the insert, which
        // the read back below tells apart.
        const bool figure = c.postedOnly.contains(shape.last()) || c.insertedOnly.contains(shape.last());
        EXPECT_EQ(ds->describe(n + u".update"_s), figure ? u"no"_s : u"yes"_s) << qPrintable(shape.last());
        // Compares two yes-or-no answers, so it fails both when the code is not a key and when
        // another column is one. An extra key column would make a change or deletion depend on
        // more than the code.
        EXPECT_EQ(ds->describe(n + u".key"_s) == u"yes"_s, shape.last() == key)
            << "the code is the only key: " << qPrintable(shape.last());
    }
    EXPECT_EQ(shape, c.columns);

    // Two rows are needed to show that reading, changing and deleting by code touch one row and
    // leave the other.
    for (int n = 1; n <= 2; ++n) {
        const int row = ds->insertRow(0);
        // The posted figures are given values too. For the postedOnly ones these must be lost at
        // the insert.
        for (const QString &column : c.columns)
            ds->setItem(row, column, valueFor(*ds, column, n));
    }
    ASSERT_EQ(ds->update(), 1) << qPrintable(ds->lastError());
    ASSERT_EQ(sqlca().commit(), 0);

    const rt::Value firstCode = valueFor(*ds, key, 1);
    // A new store has nothing buffered, so what it returns comes from the database and not from
    // the values set above.
    auto back = open(QString::fromLatin1(c.definition));
    // A definition read by code must return one of the two rows, and one without an argument must
    // return both.
    ASSERT_EQ(c.byCode ? back->retrieve({firstCode}) : back->retrieve(), c.byCode ? 1 : 2);
    // The position of the first code depends on the order of the definition, so the row is
    // searched for instead of assumed.
    const int row = back->findValue(key, firstCode, 1, back->rowCount());
    ASSERT_GT(row, 0);
    // For the item's stock on hand 1007.25 was set, but "0" must come back, which is the table's
    // own default. A customer's balance is written by the insert and so comes back as 1007.25.
    for (const QString &column : c.columns)
        EXPECT_EQ(back->getItemString(row, column).toString(),
                  c.postedOnly.contains(column) ? u"0"_s : valueFor(*ds, column, 1).toString())
            << qPrintable(column);

    // Changed and deleted by the code alone; a changed figure is never written back.
    back->setItem(row, c.columns.at(1), valueFor(*ds, c.columns.at(1), 9));
    // Sets the figures to 9007.25 in the same row as an ordinary change, so the row does get an
    // UPDATE and the figures have a chance to be written by mistake.
    for (const QString &figure : c.postedOnly + c.insertedOnly)
        back->setItem(row, figure, valueFor(*ds, figure, 9));
    ASSERT_EQ(back->update(), 1) << qPrintable(back->lastError());
    // Reads the figures with plain SQL on the same connection, which sees the change before it is
    // committed.
    for (const QString &figure : c.postedOnly + c.insertedOnly) {
        QVariantList stored;
        ASSERT_EQ(sqlca().selectInto(u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(figure, QString::fromLatin1(c.table), key),
                                     {firstCode.toVariant()}, stored),
                  0);
        // Compared as decimals, so 0 and 0.00 count as equal. A postedOnly figure must still be
        // zero and an insertedOnly one must still be 1007.25 from the insert, not 9007.25.
        EXPECT_EQ(rt::Decimal::parse(stored.value(0).toString()),
                  c.postedOnly.contains(figure) ? rt::Decimal() : valueFor(*ds, figure, 1).toDecimal())
            << qPrintable(figure) << " was written back";
    }
    back->deleteRow(row);
    ASSERT_EQ(back->update(), 1) << qPrintable(back->lastError());
    ASSERT_EQ(sqlca().commit(), 0);
    QVariantList count;
    ASSERT_EQ(sqlca().selectInto(u"SELECT COUNT(*) FROM %1"_s.arg(QString::fromLatin1(c.table)), {}, count), 0);
    // One row left of two shows that the deletion was limited to the first code.
    EXPECT_EQ(count.value(0).toInt(), 1);
}

// Two programs change the same stored row: the later save of the same column is refused rather
// than overwriting the first, while a change to another column of the row goes through.
TEST_P(MaintenanceDefinition, ASecondSaveOfTheSameRowFromAnotherProgramIsRefused)
{
    // Both stores read the row before either writes. With the item's name as the example, both
    // read I1, the other program stores I2, and this one then tries to store I3.
    const MaintenanceCase &c = GetParam();
    const QString definition = QString::fromLatin1(c.definition);
    const QString name = c.columns.at(1);
    auto seed = open(definition);
    const int seeded = seed->insertRow(0);
    for (const QString &column : c.columns)
        seed->setItem(seeded, column, valueFor(*seed, column, 1));
    ASSERT_EQ(seed->update(), 1) << qPrintable(seed->lastError());
    // Without this commit the second connection would not find the row.
    ASSERT_EQ(sqlca().commit(), 0);

    auto otherConnection = db.connectAnother(200);
    ASSERT_TRUE(otherConnection);
    const rt::Value code = valueFor(*seed, QString::fromLatin1(c.key), 1);
    // Both programs read with the same arguments: the code, or nothing for a definition that lists
    // the whole table.
    const std::vector<rt::Value> args = c.byCode ? std::vector<rt::Value>{code} : std::vector<rt::Value>{};
    auto mine = open(definition);
    auto theirs = open(definition);
    theirs->setTransaction(otherConnection.get());
    ASSERT_EQ(mine->retrieve(args), 1);
    ASSERT_EQ(theirs->retrieve(args), 1);

    theirs->setItem(1, name, valueFor(*theirs, name, 2));
    ASSERT_EQ(theirs->update(), 1) << qPrintable(theirs->lastError());
    // The first save has to be committed before the second one starts, so that the second meets a
    // changed row and not just a lock.
    ASSERT_EQ(otherConnection->commit(), 0);

    mine->setItem(1, name, valueFor(*mine, name, 3));
    // The save looks for the name it read, I1, but I2 is stored now, so no row matches and the
    // update fails.
    EXPECT_EQ(mine->update(), -1);
    // Tells a row changed by someone else apart from a failure of the database, which also returns
    // -1.
    EXPECT_TRUE(mine->updateConflicted());
    // Ends the transaction of the refused save; the other connection writes again further down.
    ASSERT_EQ(sqlca().rollback(), 0);
    QVariantList stored;
    // Needs no condition, since the seeded row is the only one in the table.
    ASSERT_EQ(sqlca().selectInto(u"SELECT %1 FROM %2"_s.arg(name, QString::fromLatin1(c.table)), {}, stored), 0);
    EXPECT_EQ(stored.value(0).toString(), valueFor(*mine, name, 2).toString()) << "not overwritten";

    // Definitions with only a code and a name have no second ordinary column, so this part does
    // not apply to them.
    if (c.columns.size() > 2) {
        // A new read is needed: it holds the name now stored, where `mine` still holds the old one
        // and would be refused again.
        auto again = open(definition);
        ASSERT_EQ(again->retrieve(args), 1);
        const QString another = c.columns.at(2);
        // `theirs` changes its other column after `again` has read the row, so the row is out of
        // date in `again`, but not in the column that `again` is about to change.
        theirs->setItem(1, another, valueFor(*theirs, another, 4));
        ASSERT_EQ(theirs->update(), 1);
        ASSERT_EQ(otherConnection->commit(), 0);
        again->setItem(1, name, valueFor(*again, name, 5));
        // Passes because only the changed column is compared with what was read. Comparing every
        // column would refuse this save although nobody touched the name.
        EXPECT_EQ(again->update(), 1) << "another column's change does not stand in the way";
        ASSERT_EQ(sqlca().commit(), 0);
    }
}

// The definition name serves as the test name, which works because it holds only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Masters, MaintenanceDefinition, ::testing::ValuesIn(kMaintenance),
                         [](const auto &param) { return std::string(param.param.definition); });

// The item sheet and the markup sheet read an item's last cost and stock on hand, which
// postings move while the sheet shows them: a save of the sheet writes what the user changed
// and never puts back the figures it read, whatever the sheet's row holds for them.
TEST_F(MasterDefinitions, TheItemSheetsNeverWriteTheFiguresPostingsMove)
{
    // Both sheets must keep the same rule, so both go through the same steps; the trace says which
    // one failed.
    for (const QString &definition : {u"dw_m_item_master"_s, u"dw_item_markup_update"_s}) {
        SCOPED_TRACE(qPrintable(definition));
        // The second pass inserts the same code again, so the row of the first pass has to go
        // first.
        exec(u"DELETE FROM item_master"_s);
        exec(u"INSERT INTO item_master (s_item_code, s_item_name, s_unit, d_current_unit_cost, d_stock_on_hand, "
             u"d_current_selling_price) VALUES ('NAIL', 'Nails', 'box', 2, 10, 3)"_s);
        // The sheet reads cost 2, stock 10 and price 3, and the posting then stores cost 2.5 and
        // stock 4 behind its back.
        auto sheet = open(definition);
        ASSERT_EQ(sheet->retrieve({rt::Value(u"NAIL"_s)}), 1);
        // A posting moves the figures after the sheet has read them.
        exec(u"UPDATE item_master SET d_stock_on_hand = 4, d_current_unit_cost = 2.5"_s);
        sheet->setItem(1, u"d_current_selling_price"_s, rt::Value(5));
        // Puts the outdated stock and cost into the row on purpose. Even a figure that was set
        // explicitly must stay out of the UPDATE.
        sheet->setItem(1, u"d_stock_on_hand"_s, rt::Value(10));
        sheet->setItem(1, u"d_current_unit_cost"_s, rt::Value(2));
        ASSERT_EQ(sheet->update(), 1) << qPrintable(sheet->lastError());
        ASSERT_EQ(sqlca().commit(), 0);
        QVariantList stored;
        ASSERT_EQ(sqlca().selectInto(u"SELECT d_stock_on_hand, d_current_unit_cost, d_current_selling_price "
                                     u"FROM item_master"_s,
                                     {}, stored),
                  0);
        QStringList figures;
        // Parsing first removes differences in how the database writes a number. A figure that
        // cannot be read becomes -1, which matches none of the expected values.
        for (const QVariant &figure : stored)
            figures << rt::Decimal::parse(figure.toString()).value_or(-1).toString();
        // Stock 4 and cost 2.5 come from the posting and price 5 from the sheet; 10 or 2 here
        // would mean the sheet had undone the posting.
        EXPECT_EQ(figures, (QStringList{u"4"_s, u"2.5"_s, u"5"_s}));
    }
}

// Looks at inserted rows that are never saved, so the values seen are the ones the definition
// gives a new row.
TEST_F(MasterDefinitions, NewRowsStartAtZeroOnlyWhereTheTableSaysSo)
{
    auto item = open(u"dw_m_item_master"_s);
    const int row = item->insertRow(0);
    for (const QString &amount : {u"d_current_unit_cost"_s, u"d_stock_on_hand"_s, u"d_current_selling_price"_s})
        EXPECT_EQ(item->getItemString(row, amount).toString(), u"0"_s) << qPrintable(amount);

    auto service = open(u"dw_m_services"_s);
    EXPECT_EQ(service->getItemString(service->insertRow(0), u"d_amount"_s).toString(), u"0"_s);

    // The forms give customers and suppliers their zero balances, not the definitions.
    for (const QString &name : {u"dw_m_customer_file"_s, u"dw_m_supplier"_s}) {
        auto ds = open(name);
        const int r = ds->insertRow(0);
        // Null and not 0: a caller that inserts a customer or supplier through these definitions
        // has to set the balance itself.
        EXPECT_TRUE(ds->getItemString(r, u"d_balance"_s).isNull()) << qPrintable(name);
        EXPECT_TRUE(ds->getItemString(r, u"d_adv_pay"_s).isNull()) << qPrintable(name);
    }
}

TEST_F(MasterDefinitions, EditLimitsFollowTheWidthsAndAmountsAreOutOfReach)
{
    // A limit belongs to one definition: s_description is checked here on the payables file only,
    // although the services definition has a column of the same name.
    struct Limit
    {
        QString definition, column, limit;
    };
    const std::vector<Limit> limits = {
        {u"dw_m_supplier"_s, u"s_supplier_name"_s, u"40"_s},
        {u"dw_m_customer_file"_s, u"s_customer_name"_s, u"80"_s},
        {u"dw_m_item_master"_s, u"s_item_name"_s, u"80"_s},
        {u"dw_m_item_master"_s, u"s_unit"_s, u"5"_s},
        {u"dw_m_item_master"_s, u"s_item_code"_s, u"10"_s},
        {u"dw_m_customer_file"_s, u"s_customer_code"_s, u"10"_s},
        {u"dw_m_supplier"_s, u"s_supplier_code"_s, u"10"_s},
        {u"dw_m_accounts_master"_s, u"s_account_title"_s, u"80"_s},
        {u"dw_misc_payables_master_file"_s, u"s_description"_s, u"80"_s},
    };
    for (const Limit &l : limits) {
        auto ds = open(l.definition);
        // describe answers in text, which is why the limits are kept as strings.
        EXPECT_EQ(ds->describe(l.column + u".edit.limit"_s), l.limit) << qPrintable(l.definition + u'.' + l.column);
    }
    const std::vector<std::pair<QString, QString>> amounts = {
        {u"dw_m_item_master"_s, u"d_current_unit_cost"_s},
        {u"dw_m_item_master"_s, u"d_stock_on_hand"_s},
        {u"dw_m_item_master"_s, u"d_current_selling_price"_s},
        {u"dw_m_customer_file"_s, u"d_balance"_s},
        {u"dw_m_customer_file"_s, u"d_adv_pay"_s},
        {u"dw_m_supplier"_s, u"d_balance"_s},
        {u"dw_m_supplier"_s, u"d_adv_pay"_s},
    };
    for (const auto &[definition, amount] : amounts) {
        auto ds = open(definition);
        // A tab sequence of 0 takes the column out of the tab order, so the user cannot enter it
        // to type. It does not stop code from setting the value.
        EXPECT_EQ(ds->describe(amount + u".tabsequence"_s), u"0"_s) << qPrintable(amount);
        EXPECT_EQ(ds->describe(amount + u".format"_s), u"##,###,###.00"_s) << qPrintable(amount);
    }
}

// A drop-down is described twice, by the column on the form and by the list it names, and the two
// have to agree. The test checks the form's settings first and then opens the list on its own to
// see which name belongs to the code.
TEST_F(MasterDefinitions, DropDownsStoreTheCodeAndShowTheName)
{
    // These inserts name no columns, so they rely on the column order of the tables and need
    // changing when a column is added.
    exec(u"INSERT INTO item_type VALUES ('T1', 'Tools')"_s);
    exec(u"INSERT INTO class VALUES ('C1', 'Hardware')"_s);
    exec(u"INSERT INTO customer_type VALUES ('R', 'Retail')"_s);
    struct DropDown
    {
        // `list`, `data` and `display` are the list's definition, the column whose value is stored
        // and the column the user sees; `shown` is the text expected for the single stored row.
        QString form, column, list, data, display;
        QString shown;
    };
    const std::vector<DropDown> dropDowns = {
        {u"dw_m_item_master"_s, u"s_type_code"_s, u"dw_dd_item_type"_s, u"s_type_code"_s, u"s_type_name"_s, u"Tools"_s},
        {u"dw_m_item_master"_s, u"s_class_code"_s, u"dw_dd_class"_s, u"s_class_code"_s, u"s_class_name"_s,
         u"Hardware"_s},
        {u"dw_m_customer_file"_s, u"s_customer_type_code"_s, u"dw_dd_customer_type"_s, u"s_customer_type_code"_s,
         u"s_customer_type_name"_s, u"Retail"_s},
    };
    for (const DropDown &d : dropDowns) {
        SCOPED_TRACE(qPrintable(d.column));
        auto form = open(d.form);
        EXPECT_EQ(form->describe(d.column + u".edit.style"_s), u"dddw"_s);
        EXPECT_EQ(form->describe(d.column + u".dddw.name"_s), d.list);
        EXPECT_EQ(form->describe(d.column + u".dddw.datacolumn"_s), d.data);
        EXPECT_EQ(form->describe(d.column + u".dddw.displaycolumn"_s), d.display);
        auto list = open(d.list);
        // One row is stored in each looked-up table, so row 1 is the entry whose text is checked.
        ASSERT_EQ(list->retrieve(), 1);
        EXPECT_EQ(list->getItemString(1, d.display).toString(), d.shown);
    }
    auto types = open(u"dw_dd_item_type"_s);
    EXPECT_EQ(types->describe(u"s_type_code.visible"_s), u"0"_s) << "the code is not shown";
}

TEST_F(MasterDefinitions, ItemPickListLeavesOutItemsWithoutTheirClassOrType)
{
    exec(u"INSERT INTO item_type VALUES ('T1', 'Tools')"_s);
    exec(u"INSERT INTO class VALUES ('C1', 'Hardware')"_s);
    // Only I1 has both its class and its type stored. I2 names the class C9 and I3 the type T9,
    // neither of which exists, so each of them fails one of the two lookups.
    exec(u"INSERT INTO item_master VALUES "
         "('I1', 'Hammer', 'T1', 'C1', 'pc', 10, 5, 12),"
         "('I2', 'Nails', 'T1', 'C9', 'box', 1, 100, 2),"
         "('I3', 'Saw', 'T9', 'C1', 'pc', 20, 1, 25)"_s);
    auto list = open(u"dw_browse_item"_s);
    ASSERT_EQ(list->retrieve(), 1);
    EXPECT_EQ(list->getItemString(1, u"s_item_code"_s).toString(), u"I1"_s);
    EXPECT_EQ(list->getItemString(1, u"s_type_name"_s).toString(), u"Tools"_s);
    EXPECT_EQ(list->getItemString(1, u"s_class_name"_s).toString(), u"Hardware"_s);
    // The select list starts with the name although the code is what identifies an item, so code
    // that reads this list by column number must not expect the code first.
    EXPECT_EQ(list->describe(u"#1.name"_s), u"s_item_name"_s) << "the name comes first";

    // The item form and the sales drop-down still show all three.
    EXPECT_EQ(open(u"dddw_item_master"_s)->retrieve(), 3);
    auto form = open(u"dw_m_item_master"_s);
    // I2 is missing from the pick list but can still be opened by its code, so its missing class
    // can be put right on the form.
    EXPECT_EQ(form->retrieve({rt::Value(u"I2"_s)}), 1);
}

// For each pick list this checks the code a choice returns and the headings the user sees. Each
// table holds one row, so a single retrieve without arguments gives the row to compare.
TEST_F(MasterDefinitions, PickListsReturnTheirCodeColumn)
{
    exec(u"INSERT INTO customer VALUES ('CUS0000001', 'Ann', 'R', 'a1', 'a2', 't', 12.5, 0)"_s);
    exec(u"INSERT INTO supplier VALUES ('SUP0000001', 'Acme', 'a1', 'a2', 't', 7, 0, 3)"_s);
    exec(u"INSERT INTO services VALUES ('SV1', 'Scanning', 15)"_s);
    struct Pick
    {
        QString list, code, value;
        // The headings of the visible columns, left to right in definition order; an added, hidden
        // or renamed column changes this list.
        QStringList shown;
    };
    const std::vector<Pick> picks = {
        {u"dw_customer_browse"_s,
         u"s_customer_code"_s,
         u"CUS0000001"_s,
         {u"CustomerCode"_s, u"Customer Name"_s, u"Type Code"_s, u"Balance"_s, u"Adv. Pay"_s}},
        {u"dw_supplier_browse"_s,
         u"s_supplier_code"_s,
         u"SUP0000001"_s,
         {u"Supplier Code"_s, u"Supplier Name"_s, u"Balance"_s, u"Adv. Pay"_s}},
        {u"dw_browse_service"_s, u"s_service_code"_s, u"SV1"_s, {u"Service Code"_s, u"Description"_s, u"Amount"_s}},
    };
    for (const Pick &p : picks) {
        SCOPED_TRACE(qPrintable(p.list));
        auto ds = open(p.list);
        ASSERT_EQ(ds->retrieve(), 1);
        EXPECT_EQ(ds->getItemString(1, p.code).toString(), p.value);
        QStringList shown;
        for (const rt::ColumnDef &c : ds->definition().columns) {
            // A column counts as shown unless its visible setting is exactly "0".
            if (ds->describe(c.name + u".visible"_s) != u"0"_s)
                shown << c.heading;
        }
        EXPECT_EQ(shown, p.shown);
    }
    auto customers = open(u"dw_customer_browse"_s);
    EXPECT_EQ(customers->describe(u"d_balance.format"_s), u"99,###,###.00"_s);
}

// The markup sheet writes the selling price only: a stock change made by another program
// after the row was read is kept.
TEST_F(MasterDefinitions, MarkupUpdateWritesOnlyTheSellingPrice)
{
    // The row starts with stock 5 and price 12, the two values that the two programs change below.
    exec(u"INSERT INTO item_master VALUES ('I1', 'Hammer', 'T1', 'C1', 'pc', 10, 5, 12)"_s);
    auto markup = open(u"dw_item_markup_update"_s);
    ASSERT_EQ(markup->retrieve({rt::Value(u"I1"_s)}), 1);
    QStringList order;
    for (const rt::ColumnDef &c : markup->definition().columns)
        order << c.name;
    // The price is the column to be edited, and it has to stand before the stock in the
    // definition.
    EXPECT_LT(order.indexOf(u"d_current_selling_price"_s), order.indexOf(u"d_stock_on_hand"_s));

    // The stock goes from 5 to 3 between the sheet's read and its save, so the sheet still holds 5
    // when it writes.
    auto other = db.connectAnother();
    ASSERT_TRUE(other);
    ASSERT_EQ(other->execute(u"UPDATE item_master SET d_stock_on_hand = 3 WHERE s_item_code = 'I1'"_s), 0);
    ASSERT_EQ(other->commit(), 0);

    markup->setItem(1, u"d_current_selling_price"_s, rt::Value(*rt::Decimal::parse(u"13.5"_s)));
    // Must succeed although the row has changed since it was read, because the other program
    // changed the stock and not the price.
    ASSERT_EQ(markup->update(), 1) << qPrintable(markup->lastError());
    ASSERT_EQ(sqlca().commit(), 0);
    QVariantList row;
    ASSERT_EQ(sqlca().selectInto(u"SELECT d_current_selling_price, d_stock_on_hand FROM "
                                 u"item_master WHERE s_item_code = 'I1'"_s,
                                 {}, row),
              0);
    EXPECT_EQ(row.value(0).toString(), u"13.5"_s);
    // A 5 here would mean that the save had written back the stock it read.
    EXPECT_EQ(row.value(1).toString(), u"3"_s);
}

// The day chooser's list: one row per calendar day with entries, whatever their status.
TEST_F(MasterDefinitions, TimeTrackingDaysSumTheirEntries)
{
    // Creates the table only where the test database lacks it; the inserts below name their
    // columns, so they do not depend on the column order of an existing one.
    exec(u"CREATE TABLE IF NOT EXISTS service_time_tracking_entry (s_tran_no TEXT PRIMARY KEY, "
         "dt_date TEXT, s_service_code TEXT, dt_time_in TEXT, dt_time_out TEXT, "
         "dt_total_time TEXT, d_amount NUMERIC, c_status TEXT)"_s);
    auto days = open(u"dw_browse_time_tracking"_s);
    // No entries must give no rows, and not one row with an empty day and total.
    EXPECT_EQ(days->retrieve(), 0);
    exec(u"INSERT INTO service_time_tracking_entry (s_tran_no, dt_date, d_amount, c_status) "
         "VALUES ('TTE0000001', '2006-03-05 09:00:00', 10, 'OP'),"
         "('TTE0000002', '2006-03-05 17:30:00', 2.5, 'SV'),"
         "('TTE0000003', '2007-01-02 08:00:00', 4, 'CL')"_s);
    // Three entries fall on two days: the two of 5 March 2006 make one row in spite of their
    // different times and statuses.
    ASSERT_EQ(days->retrieve(), 2);
    // The day comes back at midnight, so the 09:00 and 17:30 of its entries are dropped.
    EXPECT_EQ(days->getItemDateTime(1, u"dt_date_hdr"_s).toDateTime(), QDateTime(QDate(2006, 3, 5), QTime(0, 0)))
        << "earliest day first";
    // 10 and 2.5 add up to 12.5, written with two decimals as 12.50.
    EXPECT_EQ(days->getItemDecimal(1, u"d_total_amount"_s).toDecimal().toString(2), u"12.50"_s);
    EXPECT_EQ(days->getItemDateTime(2, u"dt_date_hdr"_s).toDateTime(), QDateTime(QDate(2007, 1, 2), QTime(0, 0)))
        << "a day whose entries are all closed is listed";
    EXPECT_EQ(days->describe(u"dt_date_hdr.format"_s), u"mm/dd/yyyy"_s);
}

} // namespace
