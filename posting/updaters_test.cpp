// Stock on hand and balances moved by the posting controls, and the receivable rows they hold
// until the save.
#include "core/events.h"
#include "gridex/control/unit_of_work.h"
#include "posting/ledger_controls.h"
#include "posting/master_updaters.h"
#include "posting/testing/posting_test_fixture.h"
#include "posting/uo_check_inv_qty.h"
#include "posting/uo_update_remaining_inv.h"
#include "testing/fault_injection.h"

#include <functional>

namespace postingtest {
namespace {

// Seeds two items, two customers and a supplier for each test. The controls post on sqlca while
// value and rows read through the separate reader connection, so an expectation sees a change once
// it is committed and not before.
class MasterUpdate : public PostingTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it connects sqlca and opens the reader that the tests rely on.
        PostingTest::SetUp();
        // These starting figures are the base of the sums in the tests below. C2's NULL balance is
        // there to show how a missing balance is treated.
        given(u"INSERT INTO item_master (s_item_code, s_item_name, d_stock_on_hand) VALUES ('A', 'Apple', 10), "
              u"('B', 'Banana', 2);"
              u"INSERT INTO customer (s_customer_code, s_customer_name, d_balance) VALUES ('C1', 'Cora', 100), "
              u"('C2', 'No balance yet', NULL);"
              u"INSERT INTO supplier (s_supplier_code, s_supplier_name, d_balance) VALUES ('S1', 'Sam', 50)"_s);
    }
    // The calls of one posting, committed together as the form's save commits them; false when
    // a call failed (everything is rolled back then).
    bool posted(const std::function<bool()> &calls)
    {
        // The unit lives for this one call. When calls() is false, && skips the commit and the
        // unit goes out of scope uncommitted.
        gridex::UnitOfWork unit(sqlca);
        return calls() && unit.commit();
    }
    posting::uo_item_master_update items;
    posting::uo_customer_update customers;
    posting::uo_supplier_update suppliers;
};

TEST_F(MasterUpdate, StockOnHandFollowsTheType)
{
    // From a stock of 10 and a quantity of 3, "+" gives 13. "-", an unknown type and a null type
    // give 7, so anything but "+" subtracts.
    const std::pair<QString, const char *> cases[] = {{u"+"_s, "13"}, {u"-"_s, "7"}, {u"?"_s, "7"}, {QString(), "7"}};
    for (const auto &[type, expected] : cases) {
        SCOPED_TRACE(type.isNull() ? "null" : qPrintable(type));
        ASSERT_TRUE(posted([&] { return items.ue_update_stock_on_hand(u"A"_s, rt::Value(3), type) == 1; }))
            << qPrintable(items.uf_error_text());
        EXPECT_EQ(value(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'A'"_s),
                  QString::fromLatin1(expected));
        // posted has committed the change, so the stock is put back to 10 before the next type is
        // tried.
        given(u"UPDATE item_master SET d_stock_on_hand = 10 WHERE s_item_code = 'A'"_s);
    }
}

TEST_F(MasterUpdate, EveryItemOfAPostingMovesAndOneItemTakesBothChanges)
{
    // A goes from 10 to 7 and then to 4.75, and B from 2 to 1. The third call names the item as
    // "a" and still reaches row A, so the key matches without regard to case, and the second
    // change builds on the first within the same open transaction.
    ASSERT_TRUE(posted([&] {
        return items.ue_update_stock_on_hand(u"A"_s, rt::Value(3), u"-"_s) == 1
               && items.ue_update_stock_on_hand(u"B"_s, rt::Value(1), u"-"_s) == 1
               && items.ue_update_stock_on_hand(u"a"_s, rt::Value(*rt::Decimal::parse(u"2.25"_s)), u"-"_s) == 1;
    })) << qPrintable(items.uf_error_text());
    EXPECT_EQ(rows(u"SELECT s_item_code, d_stock_on_hand FROM item_master ORDER BY 1"_s),
              (QStringList{u"A|4.75"_s, u"B|1"_s}));
}

TEST_F(MasterUpdate, BalancesOfCustomersAndSuppliers)
{
    // C1 goes from 100 to 125.5, C2 from NULL to 10 and S1 from 50 to 55. The supplier call takes
    // no type because it adds its amount.
    ASSERT_TRUE(posted([&] {
        return customers.ue_update_balance(u"C1"_s, rt::Value(*rt::Decimal::parse(u"25.5"_s)), u"+"_s) == 1
               && customers.ue_update_balance(u"C2"_s, rt::Value(10), u"+"_s) == 1
               && suppliers.uf_add_balance(u"S1"_s, rt::Value(5)) == 1;
    }));
    EXPECT_EQ(rows(u"SELECT s_customer_code, d_balance FROM customer ORDER BY 1"_s),
              (QStringList{u"C1|125.5"_s, u"C2|10"_s}))
        << "a missing balance counts as 0";
    EXPECT_EQ(value(u"SELECT d_balance FROM supplier"_s), u"55"_s);
}

TEST_F(MasterUpdate, AMissingMasterRowOrAmountFailsTheCallAndChangesNothing)
{
    struct Case
    {
        const char *label;
        std::function<long()> call;
        // The control the call runs on, since the error text is kept per control and has to be
        // read from the one that failed.
        posting::uo_posting_dw *control;
        const char *why;
    };
    // The first three cases use a code that no row has. The last uses the existing customer C1
    // with a null amount, so its failure can come from the amount alone.
    const Case cases[] = {
        {"item", [&] { return items.ue_update_stock_on_hand(u"ZZ"_s, rt::Value(1), u"-"_s); }, &items,
         "item_master has no row with s_item_code ZZ"},
        {"customer", [&] { return customers.ue_update_balance(u"ZZ"_s, rt::Value(1), u"+"_s); }, &customers,
         "customer has no row with s_customer_code ZZ"},
        {"supplier", [&] { return suppliers.uf_add_balance(u"ZZ"_s, rt::Value(1)); }, &suppliers,
         "supplier has no row with s_supplier_code ZZ"},
        {"null amount",
         [&] { return customers.ue_update_balance(u"C1"_s, rt::Value::null(rt::ValueType::Decimal), u"+"_s); },
         &customers, "customer: no quantity or amount to post to d_balance of s_customer_code C1"},
    };
    // Puts the stock and both kinds of balance in one list. UNION ALL keeps equal figures apart,
    // so a change to any seeded row alters the list.
    const QStringList before = rows(u"SELECT d_stock_on_hand FROM item_master UNION ALL SELECT d_balance FROM customer "
                                    u"UNION ALL SELECT d_balance FROM supplier"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(posted([&] { return c.call() == 1; }));
        EXPECT_EQ(c.control->uf_error_text(), QString::fromLatin1(c.why));
    }
    EXPECT_EQ(rows(u"SELECT d_stock_on_hand FROM item_master UNION ALL SELECT d_balance FROM customer "
                   u"UNION ALL SELECT d_balance FROM supplier"_s),
              before);
    EXPECT_EQ(user.prompter().asked().size(), 0) << "the posting form tells the user once it has rolled back";
    // items still holds the ZZ error from the first case, because the later cases ran on other
    // controls. This success shows that a failed call leaves the control usable and that its old
    // text goes away.
    EXPECT_TRUE(posted([&] { return items.ue_update_stock_on_hand(u"A"_s, rt::Value(1), u"-"_s) == 1; }));
    EXPECT_TRUE(items.uf_error_text().isEmpty()) << "a call that succeeds clears the error";
}

// A balance or stock a posting would take past the largest amount kept (or below its negative)
// fails the call, saying which figure and what it would be, on sqlca too, and the posting
// rolls back whole; exactly the largest amount is taken.
TEST_F(MasterUpdate, AFigurePastTheLargestAmountKeptFailsTheCall)
{
    // Places the figures at or just inside the limit: C1 exactly on it, S1 0.0001 below it, and B
    // 0.0009 above the negative one. Changes of 0.0002 and 0.0010 are then enough to cross.
    given(u"UPDATE customer SET d_balance = 99999999999.9999 WHERE s_customer_code = 'C1';"
          u"UPDATE supplier SET d_balance = 99999999999.9998;"
          u"UPDATE item_master SET d_stock_on_hand = -99999999999.9990 WHERE s_item_code = 'B'"_s);
    const QStringList before = rows(u"SELECT d_stock_on_hand FROM item_master UNION ALL SELECT d_balance FROM customer "
                                    u"UNION ALL SELECT d_balance FROM supplier"_s);
    struct Case
    {
        const char *label;
        std::function<long()> call;
        posting::uo_posting_dw *control;
        const char *why;
    };
    // C1: 99999999999.9999 + 0.0002 = 100000000000.0001. S1: 99999999999.9998 + 0.0002 =
    // 100000000000.0000. B: -99999999999.9990 - 0.0010 = -100000000000.0000. The messages quote
    // the refused result, not the stored figure, with thousands separators and four decimals.
    const Case cases[] = {
        {"a customer's balance",
         [&] { return customers.ue_update_balance(u"C1"_s, rt::Value(*rt::Decimal::parse(u"0.0002"_s)), u"+"_s); },
         &customers,
         "The balance of customer C1 would be 100,000,000,000.0001, larger than the largest amount kept, "
         "99,999,999,999.9999."},
        {"a supplier's balance",
         [&] { return suppliers.uf_add_balance(u"S1"_s, rt::Value(*rt::Decimal::parse(u"0.0002"_s))); }, &suppliers,
         "The balance of supplier S1 would be 100,000,000,000.0000, larger than the largest amount kept, "
         "99,999,999,999.9999."},
        {"a stock on hand below the negative",
         [&] { return items.ue_update_stock_on_hand(u"B"_s, rt::Value(*rt::Decimal::parse(u"0.0010"_s)), u"-"_s); },
         &items,
         "The stock on hand of item B would be -100,000,000,000.0000, smaller than the smallest amount kept, "
         "-99,999,999,999.9999."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // An earlier move of the same posting is rolled back with it.
        EXPECT_FALSE(posted([&] {
            // A's move from 10 to 9 succeeds first, so a real change is pending when c.call()
            // fails. Had it survived, the comparison after the loop would show 9.
            return items.ue_update_stock_on_hand(u"A"_s, rt::Value(1), u"-"_s) == 1 && c.call() == 1;
        }));
        EXPECT_EQ(c.control->uf_error_text(), QString::fromLatin1(c.why));
        // Read after posted has returned and its unit is gone, so the rollback must leave the
        // failed move's codes on sqlca.
        EXPECT_EQ(sqlca.SQLCode(), -1);
        EXPECT_EQ(sqlca.databaseCode(), rt::Transaction::FigureTooLargeCode);
    }
    EXPECT_EQ(rows(u"SELECT d_stock_on_hand FROM item_master UNION ALL SELECT d_balance FROM customer "
                   u"UNION ALL SELECT d_balance FROM supplier"_s),
              before);

    // The rollbacks left S1 at 99999999999.9998, so adding 0.0001 lands exactly on the limit and
    // is accepted: the bound is inclusive.
    ASSERT_TRUE(posted([&] {
        return suppliers.uf_add_balance(u"S1"_s, rt::Value(*rt::Decimal::parse(u"0.0001"_s))) == 1;
    }));
    EXPECT_EQ(value(u"SELECT d_balance FROM supplier"_s), u"99999999999.9999"_s);
}

TEST_F(MasterUpdate, AFigureMovesFromWhatIsStoredWhenItIsWritten)
{
    // Another program's change, committed before the posting writes, is kept.
    given(u"UPDATE customer SET d_balance = 300 WHERE s_customer_code = 'C1'"_s);
    // The result is 300 + 10 = 310. A control working from the balance seeded at the start would
    // have stored 110 and lost the other change.
    ASSERT_TRUE(posted([&] { return customers.ue_update_balance(u"C1"_s, rt::Value(10), u"+"_s) == 1; }));
    EXPECT_EQ(value(u"SELECT d_balance FROM customer WHERE s_customer_code = 'C1'"_s), u"310"_s);

    // Once moved, no other program changes the figure until the posting ends.
    gridex::UnitOfWork unit(sqlca);
    // Inside this unit the balance is now 320, uncommitted. The unit is used directly instead of
    // through posted because it has to stay open while the other connection tries to write.
    ASSERT_EQ(customers.ue_update_balance(u"C1"_s, rt::Value(10), u"+"_s), 1);
    auto other = db.connectAnother(50);
    EXPECT_EQ(other->execute(u"UPDATE customer SET d_balance = 0 WHERE s_customer_code = 'C1'"_s), -1);
    // Drops the 320. The 310 read next also proves that the other connection's attempt to store 0
    // had no effect.
    unit.rollback();
    EXPECT_EQ(value(u"SELECT d_balance FROM customer WHERE s_customer_code = 'C1'"_s), u"310"_s)
        << "a posting rolled back leaves the figure as it was";
}

// A row read into a posting control and its figure changed there is never written back: the
// figure moves by its relative update alone, so the save writes nothing of it. A new stock row
// writes its layer's remaining quantity once, with the row.
TEST_F(MasterUpdate, AFigureChangedInAControlIsNeverWrittenBack)
{
    // One layer of item A, 4 units received and 3 still open. It is the row that the three
    // inventory controls below read.
    layer(systemNo(1), 1, u"A"_s, u"2026-01-01"_s, u"4"_s, u"3"_s);
    posting::uo_check_inv_qty layers;
    posting::uo_update_remaining_inv taken;
    posting::uo_inventory stock;
    const QString remaining = u"SELECT d_remaining_qty FROM inventory WHERE s_system_tran_no = '%1'"_s;
    struct Case
    {
        // Held as the common base uo_dw, so that one loop can retrieve, change and save through
        // controls of different classes.
        uo_dw &control;
        std::vector<rt::Value> key;
        QString figure, stored;
    };
    // The key holds the retrieve arguments, which differ by control: layers takes the item, taken
    // the number, line and item of one layer, and stock none. The last three cases watch the same
    // stored figure, the layer's remaining 3.
    const Case cases[] = {{items,
                           {rt::Value(u"A"_s)},
                           u"d_stock_on_hand"_s,
                           u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'A'"_s},
                          {customers,
                           {rt::Value(u"C1"_s)},
                           u"d_balance"_s,
                           u"SELECT d_balance FROM customer WHERE s_customer_code = 'C1'"_s},
                          {suppliers,
                           {rt::Value(u"S1"_s)},
                           u"d_balance"_s,
                           u"SELECT d_balance FROM supplier WHERE s_supplier_code = 'S1'"_s},
                          {layers, {rt::Value(u"A"_s)}, u"d_remaining_qty"_s, remaining.arg(systemNo(1))},
                          {taken,
                           {rt::Value(systemNo(1)), rt::Value(1), rt::Value(u"A"_s)},
                           u"d_remaining_qty"_s,
                           remaining.arg(systemNo(1))},
                          {stock, {}, u"d_remaining_qty"_s, remaining.arg(systemNo(1))}};
    QStringList sent; // outlives the controls' scripts that fill it
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.control.objectName() + u' ' + c.figure));
        const QString before = value(c.stored);
        // The column is marked as not updatable in the definition. That mark is what keeps a
        // changed figure out of the statements a save generates.
        EXPECT_EQ(c.control.Describe(c.figure + u".update"_s), u"no"_s);
        ASSERT_EQ(c.control.Retrieve(c.key), 1);
        // 999 differs from the stored figures 10, 100, 50 and 3, so a write-back could not go
        // unnoticed.
        ASSERT_EQ(c.control.SetItem(1, c.figure, rt::Value(999)), 1);
        // The list is shared by the scripts of all the cases, so statements of the previous
        // control must not be checked against this one's column.
        sent.clear();
        rt::setScript(&c.control, "sqlpreview", [&](const rt::EventArgs &a) -> long {
            sent << a.value(0).toString();
            return 0;
        });
        ASSERT_TRUE(posted([&] { return c.control.Update() == 1; }));
        // If the save sends no statement, this loop checks nothing; the comparison of the stored
        // figure after it still covers that case.
        for (const QString &sql : sent)
            EXPECT_FALSE(sql.contains(c.figure)) << qPrintable(sql);
        EXPECT_EQ(value(c.stored), before);
    }

    // stock still holds the row retrieved in the loop, so the new row is addressed by the number
    // InsertRow returns instead of a fixed 1.
    const int row = stock.InsertRow(0);
    // Inside this test the array's name hides the fixture's layer(), so the helper cannot be
    // called by its plain name from here on.
    const std::pair<const char *, rt::Value> layer[] = {
        {"s_system_tran_no", rt::Value(systemNo(2))},
        {"i_no", rt::Value(1)},
        {"s_item_code", rt::Value(u"A"_s)},
        {"c_in_out", rt::Value(u"I"_s)},
        {"d_qty", rt::Value(5)},
        {"d_remaining_qty", rt::Value(5)},
        {"dt_date", rt::Value(QDateTime(QDate(2026, 1, 2), QTime(9, 0)))}};
    for (const auto &[column, v] : layer)
        ASSERT_EQ(stock.SetItem(row, QString::fromLatin1(column), v), 1) << column;
    // The same column that was left out for a changed row is stored as 5 for this inserted one, so
    // the update mark does not keep it out of the insert.
    ASSERT_TRUE(posted([&] { return stock.Update() == 1; }));
    EXPECT_EQ(value(remaining.arg(systemNo(2))), u"5"_s) << "a new layer starts with its quantity";
}

TEST_F(MasterUpdate, AFailedWriteIsTheCallsFailureAndShowsNothing)
{
    gridex::UnitOfWork unit(sqlca);
    {
        // The inner block ends the fault before the checks that follow and before the unit closes,
        // so it cannot disturb them.
        rt::testing::FaultInjection fault(sqlca, 1);
        EXPECT_EQ(customers.ue_update_balance(u"C1"_s, rt::Value(10), u"+"_s), -1);
        // Confirms that the -1 came from the injected failure and not from some other cause, such
        // as a missing row.
        EXPECT_TRUE(fault.fired());
    }
    EXPECT_FALSE(customers.uf_error_text().isEmpty());
    EXPECT_EQ(user.prompter().asked().size(), 0) << "the posting form tells the user once it has rolled back";
}

// Covers the control that builds receivable rows in memory. The add calls fill its store, held()
// turns those rows into text for comparison, and the database gets them when Update runs inside a
// unit that commits.
class Receivables : public PostingTest
{
protected:
    QStringList held()
    {
        QStringList out;
        const rt::DataStore &s = ar.store();
        // Data store rows are numbered from 1, so the loop includes rowCount itself.
        for (int r = 1; r <= s.rowCount(); ++r) {
            QStringList f;
            // This order fixes the position of the twelve fields in the expected strings below;
            // changing it means changing them too.
            for (const char *c :
                 {"s_system_tran_no", "i_no", "s_ref_tran_no", "s_customer_code", "dt_date", "c_in_out", "c_type",
                  "s_check_no", "d_amount", "d_remaining_balance", "s_account_code", "s_ref_sales_no"}) {
                const rt::Value v = s.getItemValue(r, QString::fromLatin1(c));
                // Nulls are spelled out, so a column never filled, such as the check number,
                // cannot pass for one holding an empty text.
                f << (v.isNull() ? u"null"_s : v.toString());
            }
            out << f.join(u'|');
        }
        return out;
    }
    // A fixed moment, so the expected rows can spell out "2026-12-01 09:30:00".
    const rt::Value date{QDateTime(QDate(2026, 12, 1), QTime(9, 30))};
    posting::dw_accounts_receivable ar;
};

TEST_F(Receivables, ACashSaleIsAChargeAndItsReceipt)
{
    ASSERT_EQ(ar.ue_add_sales_with_payment(u"SAL0000001"_s, date, u"C1"_s, rt::Value(250)), 1);
    EXPECT_EQ(held(),
              (QStringList{u"SYS0000001|1|SAL0000001|C1|2026-12-01 09:30:00|I|AR1|null|250|0|null|SAL0000001"_s,
                           u"SYS0000002|2|SAL0000001|C1|2026-12-01 09:30:00|O|CA1|null|250|0|null|SAL0000001"_s}));
    // The next sale's rows follow the rows already held, saved or not.
    ASSERT_EQ(ar.ue_add_sales_with_payment(u"SAL0000002"_s, date, u"C1"_s, rt::Value(40)), 1);
    EXPECT_EQ(ar.store().getItemNumber(3, "i_no").toLong(), 3);
    EXPECT_EQ(ar.store().getItemNumber(4, "i_no").toLong(), 4);
    gridex::UnitOfWork unit(sqlca);
    ASSERT_EQ(ar.Update(), 1);
    ASSERT_TRUE(unit.commit());
    // Counts the charges alone: 250 + 40 = 290 over 2 rows. Without the filter the two receipts
    // would be counted as well.
    EXPECT_EQ(value(u"SELECT COUNT(*), SUM(d_amount) FROM accounts_receivables WHERE c_in_out = 'I'"_s), u"2|290"_s);
    // Two sales of two rows each used four numbers, so the counter stands at 4.
    EXPECT_EQ(value(u"SELECT s_last_tran_no FROM transaction_parameter WHERE s_form_name = 'SYS'"_s), u"SYS0000004"_s);
}

TEST_F(Receivables, AChargeLeftOpenAndAPaymentAgainstASale)
{
    // The charge is left open, so its remaining balance equals its amount, 80. The payment of 30
    // that follows does not lower the 80 on the held charge row.
    ASSERT_EQ(ar.ue_add_sales(u"SAL0000007"_s, date, u"C1"_s, rt::Value(80)), 1);
    ASSERT_EQ(ar.ue_add_payment(u"CR00000001"_s, date, u"C1"_s, rt::Value(30), u"SAL0000007"_s), 1);
    const QStringList rowsHeld = held();
    // Stops the test unless there are two rows, because the checks below index both.
    ASSERT_EQ(rowsHeld.size(), 2);
    EXPECT_TRUE(rowsHeld[0].endsWith(u"|I|AR1|null|80|80|null|SAL0000007"_s)) << qPrintable(rowsHeld[0]);
    EXPECT_TRUE(rowsHeld[1].endsWith(u"|I|AR1|null|30|0|null|SAL0000007"_s)) << qPrintable(rowsHeld[1]);
    EXPECT_TRUE(rowsHeld[1].contains(u"|CR00000001|"_s));
}

TEST_F(Receivables, NoNumberNoRows)
{
    // A counter whose seven digits are used up gives no number.
    given(u"UPDATE transaction_parameter SET s_last_tran_no = 'SYS9999999' WHERE s_form_name = 'SYS'"_s);
    // No number can follow SYS9999999, so the call fails as a whole and leaves neither the charge
    // nor the receipt among the held rows.
    EXPECT_EQ(ar.ue_add_sales_with_payment(u"SAL0000001"_s, date, u"C1"_s, rt::Value(250)), -1);
    EXPECT_EQ(ar.RowCount(), 0);
    EXPECT_FALSE(ar.uf_error_text().isEmpty());
}

} // namespace
} // namespace postingtest
