// The books check finds each kind of broken book it is meant to find.
#include "posting/testing/books_check.h"
#include "posting/testing/posting_test_fixture.h"

#include <algorithm>

namespace postingtest {
namespace {

// One way of damaging the sound books the fixture builds, paired with the problem it must bring
// up. The SQL runs inside a transaction, the check reads through that same transaction, and a
// rollback restores the sound books for the next case.
struct BrokenBook
{
    const char *label;
    // Several statements may be joined with a semicolon. The text is split at every one, so a
    // semicolon inside a literal would cut a statement in two.
    const char *sql;      // run on sound books
    // Matched as a prefix, so it can stop before details such as the differing figures.
    const char *expected; // the start of one of the problems reported
};

// Holds one set of sound books that each test starts from. D1 is closed with ledger rows, while D2
// is open without any, so closing D2 or reopening D1 breaks exactly the link between status and
// rows.
class BooksCheck : public PostingTest
{
protected:
    void SetUp() override
    {
        // Runs first because the inserts below use ledger and master tables that this fixture does
        // not create; only t_doc_hdr and t_doc_dtl are its own.
        PostingTest::SetUp();
        // A sound book: a layer of 10 with 4 taken by one sale, whose two receivable rows add
        // up to its total, the sum of its lines; the item's stock is what its layer holds, the
        // customer owes nothing (the sale was paid) and the supplier is owed what one receiving
        // left open.
        given(
            u"CREATE TABLE t_doc_hdr (s_tran_no TEXT PRIMARY KEY, c_status TEXT, d_total NUMERIC);"
            u"INSERT INTO t_doc_hdr VALUES ('D1', 'CL', 20), ('D2', 'OP', 5);"
            u"CREATE TABLE t_doc_dtl (s_tran_no TEXT, i_line INTEGER, d_amount NUMERIC);"
            u"INSERT INTO t_doc_dtl VALUES ('D1', 1, 0.1667), ('D1', 2, 0.0003), ('D1', 3, 19.833), ('D2', 1, 5);"
            u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, c_in_out, c_type, s_ref_tran_no, d_qty, "
            u"d_remaining_qty, s_ref_rcv_no) VALUES ('SYS0000001', 1, 'A', 'I', 'RCV', 'R1', 10, 6, 'R1'), "
            u"('SYS0000002', 1, 'A', 'O', 'SAL', 'D1', 4, 0, 'SYS0000001');"
            u"INSERT INTO accounts_receivables (s_system_tran_no, i_no, s_ref_tran_no, s_customer_code, c_in_out, "
            u"c_type, d_amount) VALUES ('SYS0000003', 1, 'D1', 'C1', 'I', 'AR1', 12.5), "
            u"('SYS0000004', 2, 'D1', 'C1', 'I', 'AR1', 7.5);"
            u"INSERT INTO accounts_payable (s_system_tran_no, i_no, s_ref_tran_no, s_supplier_code, c_in_out, c_type, "
            u"d_amount, d_remaining_balance) VALUES ('SYS0000005', 1, 'R1', 'S1', 'I', 'RCV', 3, 3);"
            u"INSERT INTO item_master (s_item_code, s_item_name, d_stock_on_hand) VALUES ('A', 'Apple', 6);"
            u"INSERT INTO customer (s_customer_code, s_customer_name, d_balance) VALUES ('C1', 'Cora', 0);"
            u"INSERT INTO supplier (s_supplier_code, s_supplier_name, d_balance) VALUES ('S1', 'Sam', 3)"_s);
    }
    // Ties t_doc_hdr to its incoming AR1 rows: d_total is held against the sum of d_amount, for D1
    // 12.5 + 7.5 = 20.
    const std::vector<posting::testing::PostedDocument> docs{
        {u"t_doc_hdr"_s, u"accounts_receivables"_s, u"AR1"_s, u"d_total"_s, u"d_amount"_s, u"I"_s}};
};

// The baseline for the broken cases: if the untouched books already reported something, a match
// there could come from the setup instead of the damage.
TEST_F(BooksCheck, SoundBooksPass)
{
    EXPECT_EQ(posting::testing::booksCheck(*reader, docs), QStringList());
}

TEST_F(BooksCheck, FiguresMoveWithTheirRowsFromWhereTheyOpened)
{
    // Stock and a balance entered beside the rows before anything is posted.
    given(u"UPDATE item_master SET d_stock_on_hand = 9; UPDATE supplier SET d_balance = 103"_s);
    // Taken after the direct updates and before the sale, so the gaps they made count as opening
    // figures: stock 9 against 6 in the layer is 3, and balance 103 against 3 owed is 100.
    const posting::testing::Openings openings = posting::testing::openingFigures(*reader, docs);
    EXPECT_EQ(posting::testing::booksCheck(*reader, docs, openings), QStringList());
    // One more unit sold: the stock and the layer move together.
    given(u"UPDATE inventory SET d_remaining_qty = 5 WHERE c_in_out = 'I';"
          u"UPDATE inventory SET d_qty = 5 WHERE c_in_out = 'O';"
          u"UPDATE item_master SET d_stock_on_hand = 8"_s);
    // Stock 8 against a layer of 5 still leaves the opening gap of 3, and the outgoing 5 equals
    // the 10 - 5 taken from the layer.
    EXPECT_EQ(posting::testing::booksCheck(*reader, docs, openings), QStringList());
    // Without openings the same gaps are reported. The whole list is compared, so an extra problem
    // or another order fails too.
    EXPECT_EQ(posting::testing::booksCheck(*reader, docs),
              (QStringList{u"stock on hand beside its layers|A moved apart by 3"_s,
                           u"supplier balance beside its payables|S1 moved apart by 100"_s}));
}

TEST_F(BooksCheck, ReportsEachBrokenRule)
{
    // Amounts are chosen to isolate a rule where possible. With the total at 19.9999 and rows of
    // 12.5 + 7.4999, total and rows agree, so only the lines, which sum to 20, expose the
    // shortfall.
    const BrokenBook cases[] = {
        {"a layer lowered without an outgoing row", "UPDATE inventory SET d_remaining_qty = 5 WHERE c_in_out = 'I'",
         "layer taken differs"},
        {"an outgoing row naming no layer",
         "UPDATE inventory SET s_ref_rcv_no = 'SYS0000099', d_qty = 0 WHERE c_in_out = 'O'",
         "outgoing row names no layer"},
        {"a layer holding more than it received", "UPDATE inventory SET d_remaining_qty = 12 WHERE c_in_out = 'I'",
         "layer remaining outside"},
        {"a closed document without rows", "UPDATE t_doc_hdr SET c_status = 'CL' WHERE s_tran_no = 'D2'",
         "t_doc_hdr/AR1: closed document without ledger rows"},
        {"rows of a document that is not closed", "UPDATE t_doc_hdr SET c_status = 'OP' WHERE s_tran_no = 'D1'",
         "t_doc_hdr/AR1: ledger row without a closed document"},
        {"rows that do not add up", "UPDATE accounts_receivables SET d_amount = 7.4999 WHERE i_no = 2",
         "t_doc_hdr/AR1: rows do not add up to the total"},
        {"a line stored 0.0001 off the total it was summed into",
         "UPDATE t_doc_dtl SET d_amount = 0.1668 WHERE i_line = 1",
         "t_doc_hdr/AR1: total is not the sum of its lines: D1|"},
        {"a total and its rows 0.0001 short of the lines",
         "UPDATE t_doc_hdr SET d_total = 19.9999 WHERE s_tran_no = 'D1';"
         "UPDATE accounts_receivables SET d_amount = 7.4999 WHERE i_no = 2",
         "t_doc_hdr/AR1: total is not the sum of its lines: D1|"},
        {"stock on hand its layers do not hold", "UPDATE item_master SET d_stock_on_hand = 7",
         "stock on hand beside its layers|A moved apart by 1"},
        {"a customer balance without its receivables", "UPDATE customer SET d_balance = 5",
         "customer balance beside its receivables and charges|C1 moved apart by 5"},
        {"a supplier balance without its payables", "UPDATE supplier SET d_balance = 5",
         "supplier balance beside its payables|S1 moved apart by 2"},
    };
    for (const BrokenBook &c : cases) {
        SCOPED_TRACE(c.label);
        for (const QString &statement : QString::fromLatin1(c.sql).split(u';'))
            ASSERT_NE(db.transaction().executeImmediate(statement), -1) << qPrintable(db.transaction().SQLErrText());
        const QStringList found = posting::testing::booksCheck(db.transaction(), docs); // sees the change
        // One match is enough, since a single change can break several rules: lowering the layer
        // to 5 also parts it from the stock of 6.
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const QString &f) {
            return f.startsWith(QString::fromLatin1(c.expected));
        })) << qPrintable(found.join(u'\n'));
        // Undoes this case's damage. A failed rollback ends the test, as later cases would
        // otherwise start from broken books.
        ASSERT_EQ(db.transaction().rollback(), 0);
    }
}

} // namespace
} // namespace postingtest
