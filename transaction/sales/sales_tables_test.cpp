// The sales tables and the definitions the sales form reads and writes them through.
#include "db/transaction.h"
#include "dw/data_store.h"
#include "report/report_layout.h"
#include "testing/test_database.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the sales definitions against a test database and checks both what they read and what
// reaches the tables. A case usually stores rows with storeSales, which goes through exec and
// commits, then opens a definition with store and retrieves, edits or lays it out. Everything
// shares the one transaction of db, so a case that updates must itself commit or roll back there.
// The last case differs: it takes only the SQL text of two lists and asks the database how it
// would read them.
class SalesTables : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(db.ok()) << qPrintable(db.error()); }

    // Runs the statements in order and commits them together. A failed ASSERT leaves only this
    // function, not the test that called it, so a broken insert is followed by further failures in
    // the caller.
    void exec(const QStringList &statements)
    {
        rt::Transaction &t = db.transaction();
        for (const QString &sql : statements)
            ASSERT_NE(t.execute(sql), -1) << qPrintable(sql) << qPrintable(t.SQLErrText());
        ASSERT_EQ(t.commit(), 0);
    }
    // Uses EXPECT because ASSERT cannot return from a function that gives back a value. The caller
    // therefore gets a store even when the definition did not load. The store is bound to db's
    // transaction but holds no rows until retrieve or insertRow.
    std::unique_ptr<rt::DataStore> store(const QString &definition)
    {
        auto s = std::make_unique<rt::DataStore>();
        EXPECT_TRUE(s->setDataObject(definition)) << qPrintable(s->lastError());
        s->setTransaction(&db.transaction());
        return s;
    }
    // Three sales: one of a customer on file, one of a walk-in code that is no customer, one
    // with a status the form never writes.
    void storeSales()
    {
        // The figures are tied together: the lines of SAL0000009 add up to its total, 100 + 100 +
        // 100 = 300, and its cash of 500 leaves a change of 200. The numbers go in as 9, 10, 2, so
        // insertion order cannot pass for a sorted list.
        exec({u"INSERT INTO customer (s_customer_code, s_customer_name) VALUES ('C1', 'Ana Reyes')"_s,
              u"INSERT INTO sales_entry_hdr (s_tran_no, dt_date, s_customer_code, d_cash_payment,"
              " d_total_amount, c_status) VALUES"
              " ('SAL0000009', '2024-03-01 09:00:00', 'C1', 500, 300, 'CL'),"
              " ('SAL0000010', '2024-03-02 10:30:00', 'WALKIN', 20, 20, 'OP'),"
              " ('SAL0000002', '2024-02-01 08:00:00', 'C1', 0, 0, 'XX')"_s,
              u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, s_description,"
              " s_unit, d_qty, d_selling_price, d_amount) VALUES"
              " ('SAL0000009', '1', 'I1', 'Nails', 'box', 2, 50, 100),"
              " ('SAL0000009', '1', 'I2', 'Bolts', 'pc', 10, 10, 100),"
              " ('SAL0000009', '2', 'S1', 'Delivery', NULL, 1, 0, 100),"
              " ('SAL0000010', '2', 'S1', 'Delivery', NULL, 1, 0, 20)"_s});
    }

    rt::testing::TestDatabase db;
};

TEST_F(SalesTables, NewRowsStartAtZeroInEveryAmount)
{
    auto header = store(u"dw_sales_entry_hdr"_s);
    const int h = header->insertRow(0);
    for (const char *column : {"d_markup", "d_cash_payment", "d_discount", "d_total_amount"})
        EXPECT_EQ(header->getItemDecimal(h, column).toString(), u"0"_s) << column;
    // The status has no starting value, unlike the amounts: it stays null until something sets it.
    EXPECT_TRUE(header->getItemString(h, "c_status").isNull());

    auto lines = store(u"dw_sales_entry_dtl"_s);
    const int l = lines->insertRow(0);
    for (const char *column : {"d_unit_cost", "d_selling_price", "d_amount", "d_qty"})
        EXPECT_EQ(lines->getItemDecimal(l, column).toString(), u"0"_s) << column;
}

TEST_F(SalesTables, ASaleIsFoundWhetherOrNotItsCustomerIsOnFile)
{
    storeSales();
    auto header = store(u"dw_sales_entry_hdr"_s);
    ASSERT_EQ(header->retrieve({rt::Value(u"SAL0000009"_s)}), 1);
    EXPECT_EQ(header->getItemString(1, "s_customer_name").toString(), u"Ana Reyes"_s);
    EXPECT_EQ(header->getItemString(1, "f_status").toString(), u"CLOSED"_s);
    // Cash less total: 500 - 300 = 200.
    EXPECT_EQ(header->getItemDecimal(1, "f_change").toString(), u"200"_s);

    ASSERT_EQ(header->retrieve({rt::Value(u"SAL0000010"_s)}), 1) << "the walk-in sale";
    // The sale must come back with a null name; a join that demanded a customer would return no
    // row here.
    EXPECT_TRUE(header->getItemString(1, "s_customer_name").isNull());
    EXPECT_EQ(header->getItemString(1, "f_status").toString(), u"OPEN"_s);
    EXPECT_EQ(header->getItemDecimal(1, "f_change").toString(), u"0"_s);
}

TEST_F(SalesTables, TheBrowseListPutsTheHighestCounterFirstWithItsStatusText)
{
    storeSales();
    auto browse = store(u"dw_browse_sales_entry"_s);
    ASSERT_EQ(browse->retrieve(), 3);
    QStringList shown;
    for (int row = 1; row <= browse->rowCount(); ++row)
        shown << browse->getItemString(row, "s_tran_no").toString() + u':'
                     + browse->getItemString(row, "f_status").toString() + u':'
                     + browse->getItemString(row, "s_customer_name").toString();
    // The counters are padded with zeros, so text order and number order agree: 10, 9, 2. The
    // status XX has no text, which leaves two colons side by side in the last entry.
    EXPECT_EQ(shown,
              (QStringList{u"SAL0000010:OPEN:"_s, u"SAL0000009:CLOSED:Ana Reyes"_s, u"SAL0000002::Ana Reyes"_s}));
}

TEST_F(SalesTables, LinesReadTheirPickColumnsEmptyAndNeverWriteThem)
{
    storeSales();
    auto lines = store(u"dw_sales_entry_dtl"_s);
    ASSERT_EQ(lines->retrieve({rt::Value(u"SAL0000009"_s)}), 3);
    // A null also turns into an empty string here, so the check accepts either.
    EXPECT_EQ(lines->getItemString(1, "s_display_description").toString(), QString());
    EXPECT_EQ(lines->getItemString(3, "s_services").toString(), QString());
    EXPECT_EQ(lines->getItemDecimal(1, "f_amount").toString(), u"100"_s);
    // The total is over all the retrieved lines, 100 + 100 + 100, though it is read from the
    // first.
    EXPECT_EQ(lines->getItemDecimal(1, "f_total_amount").toString(), u"300"_s);

    lines->setItem(1, "s_display_description", rt::Value(u"Nails"_s));
    // A changed stored column gives update a row to write; the pick column set above must not stop
    // it.
    lines->setItem(1, "d_qty", rt::Value(3));
    ASSERT_EQ(lines->update(), 1) << qPrintable(lines->lastError());
    ASSERT_EQ(db.transaction().commit(), 0);
    QVariantList row;
    ASSERT_EQ(db.transaction().selectInto(
                  u"SELECT d_qty FROM sales_entry_dtl WHERE s_tran_no = 'SAL0000009' AND s_product_code = 'I1'"_s, {},
                  row),
              0);
    EXPECT_EQ(row.value(0).toString(), u"3"_s);
}

TEST_F(SalesTables, AnItemOrServiceAppearsOnceInASale)
{
    auto lines = store(u"dw_sales_entry_dtl"_s);
    const auto line = [&](const char *type, const char *code) {
        const int row = lines->insertRow(0);
        lines->setItem(row, "s_tran_no", rt::Value(u"SAL0000001"_s));
        lines->setItem(row, "c_sale_type", rt::Value(QString::fromLatin1(type)));
        lines->setItem(row, "s_product_code", rt::Value(QString::fromLatin1(code)));
    };
    // The same code under two sale types makes two different keys, so both lines are stored.
    line("1", "X1");
    line("2", "X1");
    ASSERT_EQ(lines->update(), 1) << "the same code as an item and as a service";
    // Committed before the duplicate is tried, so the rollback at the end undoes only the refused
    // insert.
    ASSERT_EQ(db.transaction().commit(), 0);

    line("1", "X1");
    EXPECT_EQ(lines->update(), -1);
    // Read before the rollback, while the failed update is still the last thing the transaction
    // did.
    EXPECT_EQ(db.transaction().databaseCode(), rt::Transaction::DuplicateKeyCode);
    db.transaction().rollback();
}

TEST_F(SalesTables, TheInvoiceCarriesEveryLineWithTheHeadersFigures)
{
    storeSales();
    auto invoice = store(u"r_sales_invoice"_s);
    ASSERT_EQ(invoice->retrieve({rt::Value(u"SAL0000009"_s)}), 3);
    // The header is repeated on every line's row, so the customer and the change must read the
    // same on all three.
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(invoice->getItemString(row, "s_customer_name").toString(), u"Ana Reyes"_s);
        EXPECT_EQ(invoice->getItemDecimal(row, "f_change").toString(), u"200"_s);
    }
    EXPECT_EQ(invoice->getItemString(3, "s_description").toString(), u"Delivery"_s);

    ASSERT_EQ(invoice->retrieve({rt::Value(u"SAL0000010"_s)}), 1) << "a walk-in code that is no customer still prints";
}

// A service line is sold at its amount, with no price: its price is left blank on the printed
// invoice, as the sales reports leave it, while the items' prices print.
TEST_F(SalesTables, TheInvoiceLeavesAZeroPriceBlank)
{
    storeSales();
    auto invoice = store(u"r_sales_invoice"_s);
    ASSERT_EQ(invoice->retrieve({rt::Value(u"SAL0000009"_s)}), 3);
    const rt::PageModel model = rt::ReportLayout::layout(*invoice);
    ASSERT_EQ(model.pages.size(), 1u);
    const QStringList lines = model.texts(0, rt::BandKind::Detail);
    // An item gives five texts: description, unit, quantity, price, amount. Delivery gives four:
    // its null unit is still an empty text, while its zero price yields no text at all.
    EXPECT_EQ(lines, (QStringList{u"Nails"_s, u"box"_s, u"2"_s, u"50.00"_s, u"100.00"_s, u"Bolts"_s, u"pc"_s, u"10"_s,
                                  u"10.00"_s, u"100.00"_s, u"Delivery"_s, u""_s, u"1"_s, u"100.00"_s}));
}

} // namespace

// The sales lines' item and service lists come from an index in the lists' own order, holding
// every column they show or hand over: opening a sheet does not sort the whole master file, nor
// read it row by row. A list given a column the index lacks would lose that (and fail here).
TEST_F(SalesTables, LookUpListsReadAnIndexInTheirOrder)
{
    rt::Transaction &t = db.transaction();
    for (const auto &[list, index] : {std::pair{"dddw_item_master", "item_master_list_by_name"},
                                      std::pair{"dddw_services", "services_list_by_description"}}) {
        // Taken from the definition itself, so a column added there is tested without touching
        // this case.
        const QString sql = store(QString::fromLatin1(list))->definition().sql;
        // EXPLAIN QUERY PLAN is SQLite's, so on a server only the index's presence by name in the
        // current schema is checked, not its use.
        if (t.isServer()) {
            QVariantList found;
            ASSERT_EQ(
                t.selectInto(u"SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?"_s,
                             {QString::fromLatin1(index)}, found),
                0)
                << qPrintable(t.SQLErrText());
            EXPECT_EQ(found.value(0).toInt(), 1) << index;
            continue;
        }
        auto plan = t.query(u"EXPLAIN QUERY PLAN "_s + sql);
        ASSERT_TRUE(plan) << qPrintable(t.SQLErrText());
        QStringList steps;
        // The fourth column of SQLite's plan holds the readable text of each step.
        while (plan->next())
            steps << plan->value(3).toString();
        const QString read = steps.join(u"; "_s);
        // COVERING means every column comes from the index, so the table's own rows are not
        // visited.
        EXPECT_TRUE(read.contains(u"USING COVERING INDEX "_s + QString::fromLatin1(index)))
            << list << ": " << qPrintable(read);
        // SQLite reports a temporary B-tree when it has to sort, which means the index order did
        // not match the list's.
        EXPECT_FALSE(read.contains(u"TEMP B-TREE"_s)) << list << ": " << qPrintable(read);
    }
}
