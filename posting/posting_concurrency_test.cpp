// Two programs post against the same item, layers and customer at the same moment, each on a
// connection of its own in a thread of its own. Postings take the write lock before they read,
// so they run one after the other: never oversold, no change lost, and the books hold.
#include "dw/data_store.h"
#include "dw/definition_registry.h"
#include "posting/cost_layers.h"
#include "posting/receivables.h"
#include "posting/running_figures.h"
#include "posting/testing/books_check.h"
#include "posting/testing/posting_test_fixture.h"

#include <atomic>
#include <thread>

namespace postingtest {
namespace {

// Tally of one seller's run. Each sale adds to exactly one of the three counts, so together they
// equal the number of sales asked for, also when the connection never opened.
struct Outcome
{
    int posted = 0;
    int shortOfStock = 0;
    int failed = 0;
    // Holds the latest failure text only. A sale that is short of stock leaves it as it was.
    QString lastFailure;
};

// One program selling `sales` single units of A to C1, each sale its own posting.
class Seller
{
public:
    // Only stores its arguments. The connection is opened inside run(), because Qt lets a database
    // connection be used only in the thread that created it.
    Seller(const QString &databasePath, const QString &prefix) : m_path(databasePath), m_prefix(prefix) {}

    // Makes `sales` attempts one after another and does not stop at a shortage or a failure. The
    // stores, the numbering and the transaction live for the whole run, so each sale must leave
    // them ready for the next.
    Outcome run(int sales, std::atomic<bool> &go)
    {
        Outcome out;
        rt::Transaction tx;
        rt::testing::pointAt(tx, m_path);
        // Lets a sale wait for the other seller's write lock instead of failing at once. Without
        // the wait a plain collision could count as a failure, and the test allows none.
        tx.busyTimeoutMs = 20000;
        // Without a connection all sales count as failed, so the test's check for zero failures
        // reports the connection error.
        if (tx.connect() != 0) {
            out.failed = sales;
            out.lastFailure = tx.SQLErrText();
            return out;
        }
        nv_misc numbering(tx, nv_misc::PasswordCost::Minimum);
        rt::DataStore check, inventory, ar;
        const std::pair<rt::DataStore *, const char *> stores[] = {
            {&check, "dw_check_inv"}, {&inventory, "dw_inventory"}, {&ar, "dw_accounts_receivable"}};
        for (const auto &[store, name] : stores) {
            // at() throws for a missing name, and an exception leaving a thread function ends the
            // whole process, so the map must be filled before run() starts.
            store->setDataObject(*m_definitions.at(QString::fromLatin1(name)));
            store->setTransaction(&tx);
        }
        // Connecting and setting up the stores is done by now, so what follows the signal is
        // posting only and the two sellers overlap as much as possible.
        while (!go.load())
            std::this_thread::yield();
        for (int i = 1; i <= sales; ++i) {
            // The number is the prefix and seven digits, such as ISA0000001. The sellers' prefixes
            // differ, so their documents never share a number.
            const int result = sell(tx, numbering, check, inventory, ar,
                                    m_prefix + QString::number(i).rightJustified(7, u'0'), &out.lastFailure);
            if (result == 1) {
                ++out.posted;
            } else {
                // A shortage is rolled back as well, because the open work may hold the write lock
                // the other seller is waiting for.
                tx.rollback();
                result == 0 ? ++out.shortOfStock : ++out.failed;
            }
            // Rows left from this sale would otherwise be saved again with the next one, or for
            // the first time if this sale failed. Emptying the store also makes the next
            // receivable's i_no start at 1.
            for (rt::DataStore *s : {&inventory, &ar})
                s->reset();
        }
        tx.disconnect();
        return out;
    }

    std::map<QString, const rt::Definition *> m_definitions;

private:
    // 1 posted and committed; 0 short of stock; -1 failed.
    static int sell(rt::Transaction &tx, nv_misc &numbering, rt::DataStore &check, rt::DataStore &inventory,
                    rt::DataStore &ar, const QString &tranNo, QString *failure)
    {
        const rt::Value date(QDateTime(QDate(2026, 12, 2), QTime(12, 0)));
        posting::AllocationRows taken;
        const posting::AllocationResult allocated = posting::allocateLayers(check, u"A"_s, rt::Value(5), rt::Value(1),
                                                                            taken);
        // Returns without setting *failure, since running out of stock is an expected result here.
        if (allocated.code == 1)
            return 0;
        if (allocated.code != 0) {
            *failure = allocated.arg;
            return -1;
        }
        // Writes one outgoing row per layer taken. The rows can all have i_no 1 because each draws
        // its own system number, which keeps the keys apart.
        for (const posting::AllocationRow &r : taken) {
            const int row = inventory.insertRow(0);
            inventory.setItem(row, u"s_system_tran_no"_s, rt::Value(numbering.get_next_tran_no(u"SYS"_s)));
            inventory.setItem(row, u"i_no"_s, rt::Value(1));
            inventory.setItem(row, u"s_item_code"_s, rt::Value(u"A"_s));
            inventory.setItem(row, u"c_type"_s, rt::Value(u"ISS"_s));
            inventory.setItem(row, u"c_in_out"_s, rt::Value(u"O"_s));
            inventory.setItem(row, u"s_ref_tran_no"_s, rt::Value(tranNo));
            inventory.setItem(row, u"d_qty"_s, rt::Value(r.d_qty));
            inventory.setItem(row, u"d_remaining_qty"_s, rt::Value(0));
            inventory.setItem(row, u"s_ref_rcv_no"_s, rt::Value(r.s_ref_rcv_no));
            // Lowers the layer in the database right away, while the outgoing row waits in the
            // store for update(). Both belong to the same transaction, so they are committed or
            // rolled back together.
            if (!posting::moveFigure(tx, posting::Figure::LayerRemaining,
                                     {rt::Value(r.s_system_tran_no), rt::Value(r.i_no), rt::Value(u"A"_s)},
                                     rt::Value(-r.d_qty), failure))
                return -1;
        }
        // The amount and the open balance are both 7, the same 7 added to the customer's balance
        // below. The books check compares these two.
        const std::vector<posting::ReceivableRow> receivables{{u"AR1"_s, u"I"_s, rt::Value(7), rt::Value(7), tranNo}};
        if (!posting::moveFigure(tx, posting::Figure::StockOnHand, {rt::Value(u"A"_s)}, rt::Value(-1), failure)
            || !posting::moveFigure(tx, posting::Figure::CustomerBalance, {rt::Value(u"C1"_s)}, rt::Value(7), failure)
            || posting::appendReceivables(ar, numbering, tranNo, date, u"C1"_s, receivables, failure) != 1)
            return -1;
        for (rt::DataStore *s : {&inventory, &ar}) {
            if (s->update() != 1) {
                *failure = s->lastError() + u" "_s + tx.SQLErrText();
                return -1;
            }
        }
        if (tx.commit() != 0) {
            *failure = tx.SQLErrText();
            return -1;
        }
        return 1;
    }

    QString m_path;
    QString m_prefix;
};

class TwoPrograms : public PostingTest
{
protected:
    void TearDown() override
    {
        // Every posting test ends with the books check.
        posting::testing::expectBooksHold(posting::testing::booksCheck(*reader));
        PostingTest::TearDown();
    }
};

TEST_F(TwoPrograms, SellingTheLastUnitsAtOnceNeverOversellsOrLosesAChange)
{
    // The 30 on hand equals the 4 + 11 + 15 in the layers, and the customer owes nothing. Both
    // differences start at 0, which is what booksCheck expects when no openings are given.
    given(u"INSERT INTO item_master (s_item_code, s_item_name, d_stock_on_hand) VALUES ('A', 'Apple', 30);"
          u"INSERT INTO customer (s_customer_code, s_customer_name, d_balance) VALUES ('C1', 'Cora', 0)"_s);
    layer(systemNo(900), 1, u"A"_s, u"2026-01-01"_s, u"4"_s, u"4"_s);
    layer(systemNo(901), 1, u"A"_s, u"2026-01-02"_s, u"11"_s, u"11"_s);
    layer(systemNo(902), 1, u"A"_s, u"2026-01-03"_s, u"15"_s, u"15"_s);

    Seller first(db.path(), u"ISA"_s), second(db.path(), u"ISB"_s);
    for (const char *name : {"dw_check_inv", "dw_inventory", "dw_accounts_receivable"}) {
        const rt::Definition *def = rt::DefinitionRegistry::find(QString::fromLatin1(name));
        ASSERT_NE(def, nullptr) << name;
        first.m_definitions[QString::fromLatin1(name)] = def;
        second.m_definitions[QString::fromLatin1(name)] = def;
    }
    // The outcomes are written by the threads and read only after both joins, so they need no
    // lock. The flag is shared while both run and therefore is atomic.
    std::atomic<bool> go{false};
    Outcome a, b;
    std::thread ta([&] { a = first.run(20, go); });
    std::thread tb([&] { b = second.run(20, go); });
    go = true;
    ta.join();
    tb.join();

    EXPECT_EQ(a.failed + b.failed, 0) << qPrintable(a.lastFailure + u" / "_s + b.lastFailure);
    EXPECT_EQ(a.posted + b.posted, 30) << "every unit is sold once";
    // 40 attempts for 30 units leave 10 without stock.
    EXPECT_EQ(a.shortOfStock + b.shortOfStock, 10);
    // This holds however the threads are scheduled: one seller can post at most 20 of the 30, so
    // the other posts at least 10.
    EXPECT_GT(a.posted, 0);
    EXPECT_GT(b.posted, 0);
    EXPECT_EQ(value(u"SELECT SUM(d_remaining_qty) FROM inventory WHERE c_in_out = 'I'"_s), u"0"_s);
    EXPECT_EQ(value(u"SELECT d_stock_on_hand FROM item_master"_s), u"0"_s);
    // If one seller overwrote the other's change, the balance would end at least 7 below 210.
    EXPECT_EQ(value(u"SELECT d_balance FROM customer"_s), u"210"_s) << "30 postings of 7, none lost";
    EXPECT_EQ(value(u"SELECT COUNT(*), SUM(d_qty) FROM inventory WHERE c_in_out = 'O'"_s), u"30|30"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM accounts_receivables"_s), u"30"_s);
}

} // namespace
} // namespace postingtest
