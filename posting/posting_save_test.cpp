// A posting-shaped save through the posting controls: the lines posted as outgoing stock
// (outgoing_stock.h), the receivable pair and the document closed, all in the header's one
// linked save. A failure of any statement leaves nothing; a retry then posts exactly once; a
// document is posted at most once.
#include "core/events.h"
#include "dw/definition_registry.h"
#include "gridex/control/unit_of_work.h"
#include "posting/ledger_controls.h"
#include "posting/master_updaters.h"
#include "posting/outgoing_stock.h"
#include "posting/testing/books_check.h"
#include "posting/testing/posting_test_fixture.h"
#include "posting/uo_check_inv_qty.h"
#include "posting/uo_update_remaining_inv.h"
#include "testing/fault_injection.h"

namespace postingtest {
namespace {

// With "keyAndModified" the update's where-clause carries the key and the old value of each
// changed column. Closing the sale therefore matches the row only while its stored c_status is
// still the one that was read.
const QByteArray SaleJson = R"json({
  "name": "d_posting_sale", "presentation": "freeForm",
  "sql": "SELECT s_tran_no, s_customer_code, dt_date, d_total_amount, c_status FROM t_sale_hdr WHERE s_tran_no = :a_s_tran_no",
  "arguments": [ { "name": "a_s_tran_no", "type": "string" } ],
  "update": { "table": "t_sale_hdr", "key": ["s_tran_no"], "where": "keyAndModified",
              "updatable": ["s_tran_no", "s_customer_code", "dt_date", "d_total_amount", "c_status"] },
  "columns": [
    { "name": "s_tran_no", "type": "char(10)" }, { "name": "s_customer_code", "type": "char(10)" },
    { "name": "dt_date", "type": "datetime" }, { "name": "d_total_amount", "type": "decimal" },
    { "name": "c_status", "type": "char(2)" }
  ]
})json";

// One line to post, worth qty * price. These lines drive the posting, while the rows of t_sale_dtl
// serve the books check, so the two must agree in amount.
struct Line
{
    QString item;
    int qty;
    int price;
};

// Holds one open sale with its posting controls. A test may change `lines`, then calls post(),
// which wraps run() and cleans up after a failure, and compares the tables through stored() or
// rows().
class PostingSave : public PostingTest
{
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        QString error;
        ASSERT_TRUE(rt::DefinitionRegistry::registerDefinition(SaleJson, &error)) << qPrintable(error);
        // The numbers must agree before anything is posted: line amounts 24 + 9 make the header's
        // 33, and stock of 14 A and 5 B equals what the layers below hold. The books check would
        // otherwise fail whatever the posting did.
        given(
            u"CREATE TABLE t_sale_hdr (s_tran_no TEXT COLLATE NOCASE PRIMARY KEY, s_customer_code TEXT, dt_date TEXT, "
            u"d_total_amount NUMERIC, c_status TEXT);"
            u"INSERT INTO t_sale_hdr VALUES ('SAL0000001', 'C1', '2026-12-01 10:00:00', 33, 'OP');"
            u"CREATE TABLE t_sale_dtl (s_tran_no TEXT COLLATE NOCASE, s_item_code TEXT, d_amount NUMERIC);"
            u"INSERT INTO t_sale_dtl VALUES ('SAL0000001', 'A', 24), ('SAL0000001', 'B', 9);"
            u"INSERT INTO item_master (s_item_code, s_item_name, d_stock_on_hand) VALUES ('A', 'Apple', 14), "
            u"('B', 'Banana', 5);"
            u"INSERT INTO customer (s_customer_code, s_customer_name, d_balance) VALUES ('C1', 'Cora', 0)"_s);
        // The newer layer of A is laid first, so taking layers in order of insertion would give a
        // wrong result. SYS0000900 holds both an A and a B row, so a system number alone does not
        // name a layer.
        layer(systemNo(901), 1, u"A"_s, u"2026-01-05"_s, u"10"_s, u"10"_s);
        layer(systemNo(900), 1, u"A"_s, u"2026-01-01"_s, u"4"_s, u"4"_s);
        layer(systemNo(900), 2, u"B"_s, u"2026-01-01"_s, u"5"_s, u"5"_s);
        // The sale: 12 A (from both layers of A) at 2 and 3 B at 3.
        lines = {{u"A"_s, 12, 2}, {u"B"_s, 3, 3}};

        ASSERT_TRUE(header.setDataObject(u"d_posting_sale"_s));
        rt::triggerEvent(&header, "constructor");
        // Linked controls are saved by the header's uf_update_all, which is why run() calls no
        // update on any of them.
        for (uo_dw *control : std::initializer_list<uo_dw *>{&inventory, &layers, &items, &customers, &ar})
            header.uf_link_to(*control);
        ASSERT_EQ(header.Retrieve({rt::Value(u"SAL0000001"_s)}), 1);
    }
    void TearDown() override
    {
        // Every posting test ends with the books check.
        posting::testing::expectBooksHold(posting::testing::booksCheck(*reader, sales));
        // SetUp registers this definition anew for each test, so it is taken out again here.
        rt::DefinitionRegistry::unregisterDefinition(u"d_posting_sale"_s);
        PostingTest::TearDown();
    }

    // Posts the open sale as a posting form does; false when any step refused or failed, after
    // which everything is rolled back, the posting controls are empty and the sale is open.
    bool post()
    {
        // Opened before run() so that all its reads and writes fall into one unit of work. post()
        // issues no commit of its own.
        gridex::UnitOfWork posting(sqlca, gridex::UnitOfWork::Encloses::Save);
        if (run())
            return true;
        posting.rollback();
        // Rows of the failed attempt are still in the controls although the database has dropped
        // them. A retry would save them next to its own and post the sale twice.
        for (uo_dw *control : std::initializer_list<uo_dw *>{&inventory, &layers, &items, &customers, &ar})
            control->Reset();
        // run() may already have set "CL" in the buffer, which a database rollback does not touch.
        // SetItem marks the column as modified, so the flag is cleared too and the row again looks
        // as it was read.
        header.SetItem(1, "c_status", rt::Value(u"OP"_s));
        header.store().setItemStatus(1, "c_status", rt::Buffer::Primary, rt::RowStatus::NotModified);
        return false;
    }

    // Posts the lines in order, then the receivables, then closes and saves the header. It returns
    // at the first step that fails and leaves earlier steps half done, so it must be called
    // through post().
    bool run()
    {
        const QString tranNo = header.GetItemString(1, "s_tran_no").toString();
        const rt::Value date = header.GetItemDateTime(1, "dt_date");
        rt::Decimal total;
        for (const Line &line : lines) {
            posting::AllocationRows taken;
            if (posting::postOutgoing({check, layers, items, inventory.store(), gnv_misc.get()},
                                      {.item = line.item,
                                       .qty = rt::Value(line.qty),
                                       .unitCost = rt::Value(line.price),
                                       .date = date,
                                       .reference = rt::Value(tranNo),
                                       .type = u"SAL"_s},
                                      taken)
                    .code
                != 0)
                return false;
            // Adds up to 12 * 2 + 3 * 3 = 33, which has to match the header's d_total_amount: the
            // books check compares that column with the AR1 rows made from this sum.
            total += rt::Decimal(line.qty) * rt::Decimal(line.price);
        }
        if (ar.ue_add_sales_with_payment(tranNo, date, header.GetItemString(1, "s_customer_code").toString(),
                                         rt::Value(total))
            != 1)
            return false;
        // Set last, so the sale is marked closed only when all lines and receivables are in place,
        // and the same save writes both.
        header.SetItem(1, "c_status", rt::Value(u"CL"_s));
        return header.uf_update_all() == 1;
    }

    // Everything a posting may change, as stored.
    QStringList stored()
    {
        // transaction_parameter is included so that numbers drawn by a failed posting must be
        // given back as well. The ORDER BY clauses make two snapshots comparable as plain lists.
        QStringList all;
        for (const char *sql :
             {"SELECT * FROM inventory ORDER BY s_system_tran_no, i_no, s_item_code",
              "SELECT * FROM accounts_receivables ORDER BY s_system_tran_no, i_no",
              "SELECT s_item_code, d_stock_on_hand FROM item_master ORDER BY 1",
              "SELECT s_customer_code, d_balance FROM customer ORDER BY 1", "SELECT * FROM t_sale_hdr",
              "SELECT s_form_name, s_last_tran_no FROM transaction_parameter ORDER BY 1"})
            all << rows(QString::fromLatin1(sql));
        return all;
    }

    // The first entry has the AR1 rows of direction "I" add up to the header's total. The second
    // names no total column, so it only checks that closed sales have SAL stock rows and that SAL
    // rows have a closed sale.
    const std::vector<posting::testing::PostedDocument> sales{
        {u"t_sale_hdr"_s, u"accounts_receivables"_s, u"AR1"_s, u"d_total_amount"_s, u"d_amount"_s, u"I"_s},
        {u"t_sale_hdr"_s, u"inventory"_s, u"SAL"_s, {}, {}, {}}};

    std::vector<Line> lines;
    uo_dw header{u"dw_2"_s};
    posting::uo_check_inv_qty check;
    posting::uo_update_remaining_inv layers;
    posting::uo_item_master_update items;
    posting::uo_customer_update customers;
    posting::uo_inventory inventory;
    posting::dw_accounts_receivable ar;
};

TEST_F(PostingSave, WritesOneOutgoingRowPerLayerAndAddsUp)
{
    ASSERT_TRUE(post());
    // The 12 A take all 4 of the older layer and 8 of the newer one, giving amounts 4 * 2 = 8 and
    // 8 * 2 = 16. The 3 B come from the B row of SYS0000900 for 3 * 3 = 9.
    EXPECT_EQ(
        rows(u"SELECT s_system_tran_no, s_item_code, c_type, c_in_out, d_qty, d_amount, s_ref_rcv_no, s_ref_tran_no "
             u"FROM inventory WHERE c_in_out = 'O' ORDER BY s_system_tran_no"_s),
        (QStringList{u"SYS0000001|A|SAL|O|4|8|SYS0000900|SAL0000001"_s,
                     u"SYS0000002|A|SAL|O|8|16|SYS0000901|SAL0000001"_s,
                     u"SYS0000003|B|SAL|O|3|9|SYS0000900|SAL0000001"_s}));
    // What is left is 4 - 4 = 0 and 10 - 8 = 2 of A, and 5 - 3 = 2 of B.
    EXPECT_EQ(rows(u"SELECT s_system_tran_no, i_no, s_item_code, d_remaining_qty FROM inventory WHERE c_in_out = 'I' "
                   u"ORDER BY 1, 2"_s),
              (QStringList{u"SYS0000900|1|A|0"_s, u"SYS0000900|2|B|2"_s, u"SYS0000901|1|A|2"_s}));
    EXPECT_EQ(rows(u"SELECT s_item_code, d_stock_on_hand FROM item_master ORDER BY 1"_s),
              (QStringList{u"A|2"_s, u"B|2"_s}));
    // The stock rows used system numbers 1 to 3, so the receivable pair continues with 4 and 5.
    // Its i_no is 1 and 2, the row's position in the store.
    EXPECT_EQ(rows(u"SELECT s_system_tran_no, i_no, c_type, c_in_out, d_amount FROM accounts_receivables ORDER BY 1"_s),
              (QStringList{u"SYS0000004|1|AR1|I|33"_s, u"SYS0000005|2|CA1|O|33"_s}));
    EXPECT_EQ(value(u"SELECT c_status FROM t_sale_hdr"_s), u"CL"_s);
    EXPECT_EQ(posting::testing::booksCheck(*reader, sales), QStringList());
    EXPECT_FALSE(sqlca.inTransaction());
}

TEST_F(PostingSave, AFailureAtAnyStatementLeavesNothingAndARetryPostsOnce)
{
    const QStringList before = stored();
    int k = 1;
    // Round k fails the k-th statement. Each failed round must restore the starting state, so the
    // next one repeats the same statements and gets one further. The round whose fault no longer
    // fires is the retry that posts.
    for (;; ++k) {
        SCOPED_TRACE(k);
        bool posted = false;
        bool fired = false;
        {
            // The fault exists only inside this block, so fired() is read here and the checks
            // below run without it.
            rt::testing::FaultInjection fault(sqlca, k);
            posted = post();
            fired = fault.fired();
        }
        if (!fired) {
            ASSERT_TRUE(posted) << "with no failure injected the posting goes through";
            break;
        }
        EXPECT_FALSE(posted);
        EXPECT_FALSE(sqlca.inTransaction()) << "nothing stays pending";
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(header.GetItemString(1, "c_status").toString(), u"OP"_s);
        for (uo_dw *control : std::initializer_list<uo_dw *>{&inventory, &layers, &items, &customers, &ar})
            EXPECT_EQ(control->RowCount(), 0) << qPrintable(control->objectName());
        // Ends the test if the fault fires in every round, which would otherwise loop forever.
        ASSERT_LT(k, 200) << "the posting never got through";
    }
    // k stops one past the last failed statement, so this asks for at least 10 failed rounds.
    EXPECT_GT(k, 10) << "every statement of the posting was failed once";
    // Three stock rows and two receivables are exactly one posting, so none of the earlier rounds
    // added rows.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory WHERE c_in_out = 'O'"_s), u"3"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM accounts_receivables"_s), u"2"_s);
    EXPECT_EQ(rows(u"SELECT s_item_code, d_stock_on_hand FROM item_master ORDER BY 1"_s),
              (QStringList{u"A|2"_s, u"B|2"_s}));
    EXPECT_EQ(posting::testing::booksCheck(*reader, sales), QStringList());
}

TEST_F(PostingSave, AShortLineLeavesNothingAndPostsNothing)
{
    // The first two lines have gone through when this one is refused, so the rollback has real
    // work to undo.
    lines.push_back({u"B"_s, 10, 1}); // B has only 5 open, 3 of which the second line takes
    const QStringList before = stored();
    EXPECT_FALSE(post());
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(sqlca.inTransaction()) << "no write lock is held while the form shows the shortage";
}

TEST_F(PostingSave, ADocumentIsPostedOnlyOnce)
{
    // Another user posts the same sale first, from the same stored state.
    uo_dw theirs{u"dw_2"_s};
    ASSERT_TRUE(theirs.setDataObject(u"d_posting_sale"_s));
    // Read before post(), so this copy still holds the open status when it is saved later. It has
    // no linked controls, so its save concerns the header row alone.
    ASSERT_EQ(theirs.Retrieve({rt::Value(u"SAL0000001"_s)}), 1);
    ASSERT_TRUE(post());
    const QStringList after = stored();

    theirs.SetItem(1, "c_status", rt::Value(u"CL"_s));
    // The update looks for the status as it was read, "OP", but the row now holds "CL". It matches
    // no row, and that counts as a failure.
    EXPECT_EQ(theirs.uf_update_all(), -1) << "the stored sale is no longer open";
    EXPECT_EQ(stored(), after);
    EXPECT_EQ(posting::testing::booksCheck(*reader, sales), QStringList());
}

} // namespace
} // namespace postingtest
