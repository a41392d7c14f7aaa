// A stored open document is on one clerk's screen while another program posts it, or changes its
// header, and commits. The clerk then changes a line and saves: the save is refused with the
// message of a row another user changed, nothing is written, and the form keeps what was typed.
// One table over every document form, each as a clerk has it open.
#include "core/ini_file.h"
#include "posting/testing/planted_postings.h"
#include "services/app_globals.h"
#include "testing/data_window_driver.h"
#include "window/header_detail/a_w_header_detail.h"
#include "window/header_detail/header_detail_controls.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include <ostream>
#include <tuple>

namespace documenttest {
namespace {

using namespace Qt::StringLiterals;
using namespace posting::testing;

// The masters every document below names.
const QStringList Masters = {
    u"INSERT INTO supplier (s_supplier_code, s_supplier_name, d_balance) VALUES ('S001', 'Acme Hardware', 100)"_s,
    u"INSERT INTO customer (s_customer_code, s_customer_name, d_balance) VALUES ('C001', 'Cora Reyes', 100)"_s,
    u"INSERT INTO item_master (s_item_code, s_item_name, s_unit, d_current_unit_cost, d_current_selling_price, "
    "d_stock_on_hand) VALUES ('NAIL', 'Nails 2in', 'BOX', 1.5, 2.5, 40)"_s,
    u"INSERT INTO location (s_location_code, s_location_name) VALUES ('MAIN', 'Main store')"_s,
    u"INSERT INTO misc_payables_master (s_misc_ap_code, s_description) VALUES ('P001', 'City Power')"_s,
    u"INSERT INTO accounts (s_account_code, s_account_title) VALUES ('5010', 'Rent')"_s,
};

// One row of the table. The strings are mostly pieces of SQL that the test splices into its
// statements, so they must fit the place where they are used: changed follows SET as it stands,
// and header and tables are bare table names.
struct DocumentForm
{
    // Serves both as the name openSheet creates the sheet by and as part of the test name, so it
    // has to stay a plain identifier.
    const char *form;
    QString number;
    QStringList stored;    // the open document as it stands before either program acts
    QString header;        // its header table
    QString changed;       // a header column and the value another program gives it
    QStringList postings;  // what another program's posting writes besides the status
    // The typed value must differ from the stored one, or the clerk would have changed nothing to
    // save. It is also compared as text with the decimal read back afterwards, so it is written
    // the way the decimal prints: 60, not 60.0.
    QString column, typed; // the line column the clerk types into, and what
    // The ledgers are added to these by the test and need not be named here. Each table needs at
    // least two columns, since the rows are read with ORDER BY 1, 2.
    QStringList tables;    // what is read back (ordered by their first columns)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DocumentForm. Without it a failure would print the struct as raw bytes.
void PrintTo(const DocumentForm &document, std::ostream *os)
{
    *os << document.form;
}

// The lines of a stored document as the planted ledger rows read them.
QString linesOf(const QString &header, const QString &lines, const QString &number, const QString &qty = u"d_qty"_s)
{
    // Builds the query text only; nothing is run here. It yields one row per line, numbered from 1
    // by item code, with the header's values repeated on each. Location, supplier and customer are
    // constants matching the masters, so one text serves supplier and customer documents alike.
    // The quantity column is a parameter but always comes out as d_qty, the name shared by all
    // these queries. The four values go into a single arg() call, which replaces all markers at
    // once and so never rescans an inserted value.
    return u"SELECT ROW_NUMBER() OVER (ORDER BY d.s_item_code) AS i_no, d.s_item_code, 'MAIN' AS s_location_code, "
           "h.dt_date, h.s_tran_no AS s_ref_tran_no, d.%4 AS d_qty, d.d_unit_cost, d.d_amount, "
           "h.s_tran_no AS s_ref_rcv_no, 'S001' AS s_supplier_code, NULL AS s_account_code, "
           "h.d_total_amount, 'C001' AS s_customer_code FROM %1 h JOIN %2 d ON d.s_tran_no = h.s_tran_no "
           "WHERE h.s_tran_no = '%3'"_s.arg(header, lines, number, qty);
}

// Read back for every form, whatever it posts to, so a save that is refused but still moved stock
// or a balance would show up. The masters are in the list because they carry the stock on hand and
// the supplier and customer balances.
const QStringList Ledgers = {u"inventory"_s,   u"accounts_payable"_s, u"accounts_receivables"_s,
                             u"item_master"_s, u"supplier"_s,         u"customer"_s};

// The planted postings are lists of statements at this point; they run only when elsewhere()
// executes them. A new form needs its stored rows, a harmless header change, its postings and a
// line column to type into.
std::vector<DocumentForm> documentForms()
{
    const QString rem = linesOf(u"receiving_hdr"_s, u"receiving_dtl"_s, u"REM0000001"_s);
    const QString iss = linesOf(u"issuance_hdr"_s, u"issuance_dtl"_s, u"ISS0000001"_s);
    const QString po = linesOf(u"supplier_po_entry_hdr"_s, u"supplier_po_entry_dtl"_s, u"PO00000001"_s);
    // A delivery line keeps the ordered quantity in d_qty and the delivered one in d_dr_qty. The
    // stored line has 10 and 6 at a cost of 3, and its amount of 18 is 6 x 3, so the postings must
    // be built on d_dr_qty.
    const QString sdr = linesOf(u"supplier_delivery_hdr"_s, u"supplier_delivery_dtl"_s, u"SDR0000001"_s, u"d_dr_qty"_s);
    // Sales lines name the item s_product_code, which linesOf does not read, so this query is
    // written out and renames the column to s_item_code.
    const QString sal = u"SELECT ROW_NUMBER() OVER (ORDER BY d.s_product_code) AS i_no, d.s_product_code AS "
                        "s_item_code, 'MAIN' AS s_location_code, h.dt_date, h.s_tran_no AS s_ref_tran_no, d.d_qty, "
                        "d.d_unit_cost, d.d_amount FROM sales_entry_hdr h JOIN sales_entry_dtl d "
                        "ON d.s_tran_no = h.s_tran_no WHERE h.s_tran_no = 'SAL0000001'"_s;
    // These lines carry an account and no item. The payee code is passed under the name
    // s_supplier_code, and i_no is a fixed 1, which is enough because the stored document has a
    // single line; a second one would need numbering.
    const QString mpe = u"SELECT 1 AS i_no, h.s_tran_no AS s_ref_tran_no, h.s_misc_ap_code AS s_supplier_code, "
                        "h.dt_date, d.d_amount, h.s_ref_form_no AS s_ref_rcv_no, d.s_account_code "
                        "FROM misc_payables_hdr h JOIN misc_payables_dtl d ON d.s_tran_no = h.s_tran_no "
                        "WHERE h.s_tran_no = 'MPE0000001'"_s;
    // Amounts have to agree within each document, as the postings are derived from them. The
    // issuance has 6 x 2.5 = 15, using the issued cost and not the unit cost of 1.5, and the same
    // 15 is charged to customer C001. Receiving and delivery raise the supplier's balance, while
    // the order and the miscellaneous payable keep it. The delivery also stores the purchase order
    // it refers to, PO00000009. The typed quantities for issuance and sale stay below the 40 nails
    // on hand.
    return {
        {"w_receiving_entry",
         u"REM0000001"_s,
         {u"INSERT INTO receiving_hdr (s_tran_no, dt_date, s_supplier_code, s_location_code, c_status, "
          "s_ref_form_no, d_total_amount, s_prepared_by) VALUES ('REM0000001', '2024-05-01 10:30:00', 'S001', "
          "'MAIN', 'OP', 'INV-77', 18, 'ann')"_s,
          u"INSERT INTO receiving_dtl (s_tran_no, s_item_code, d_qty, d_unit_cost, d_amount) "
          "VALUES ('REM0000001', 'NAIL', 6, 3, 18)"_s},
         u"receiving_hdr"_s,
         u"s_ref_form_no = 'INV-78'"_s,
         plantedLayers(u"REM0000001"_s, u"RCV"_s, rem)
             + plantedPayables(u"REM0000001"_s, u"RCV"_s, rem, SupplierBalance::Raised),
         u"d_qty"_s,
         u"60"_s,
         {u"receiving_hdr"_s, u"receiving_dtl"_s}},
        {"w_misc_payables_entry",
         u"MPE0000001"_s,
         {u"INSERT INTO misc_payables_hdr (s_tran_no, s_misc_ap_code, dt_date, s_ref_form_no, s_terms, d_total_amount, "
          "s_prepared_by, c_status) VALUES ('MPE0000001', 'P001', '2024-06-03 09:15:00', 'OR-55', '30', 10, 'ann', 'OP')"_s,
          u"INSERT INTO misc_payables_dtl (s_tran_no, s_account_code, d_amount) VALUES ('MPE0000001', '5010', 10)"_s},
         u"misc_payables_hdr"_s,
         u"s_ref_form_no = 'OR-56'"_s,
         plantedPayables(u"MPE0000001"_s, u"MPE"_s, mpe, SupplierBalance::Kept),
         u"d_amount"_s,
         u"1000"_s,
         {u"misc_payables_hdr"_s, u"misc_payables_dtl"_s, u"misc_payables_pay_dtl"_s}},
        {"w_supplier_po",
         u"PO00000001"_s,
         {u"INSERT INTO supplier_po_entry_hdr (s_tran_no, dt_date, s_supplier_code, s_ref_form_no, d_total_amount, "
          "s_prepared_by, c_status) VALUES ('PO00000001', '2024-05-01 10:30:00', 'S001', 'RF-77', 9, 'ann', 'OP')"_s,
          u"INSERT INTO supplier_po_entry_dtl (s_tran_no, s_item_code, d_unit_cost, d_qty, d_amount) "
          "VALUES ('PO00000001', 'NAIL', 3, 3, 9)"_s},
         u"supplier_po_entry_hdr"_s,
         u"s_ref_form_no = 'RF-78'"_s,
         plantedPayables(u"PO00000001"_s, u"PO"_s, po, SupplierBalance::Kept),
         u"d_qty"_s,
         u"30"_s,
         {u"supplier_po_entry_hdr"_s, u"supplier_po_entry_dtl"_s}},
        {"w_issuance_entry",
         u"ISS0000001"_s,
         {u"INSERT INTO issuance_hdr (s_tran_no, dt_date, s_customer_code, s_location_code, c_status, "
          "s_ref_form_no, d_total_amount, s_prepared_by) VALUES ('ISS0000001', '2024-05-01 10:30:00', 'C001', "
          "'MAIN', 'OP', 'RF-9', 15, 'ann')"_s,
          u"INSERT INTO issuance_dtl (s_tran_no, s_item_code, d_qty, d_unit_cost, d_issued_cost, d_amount) "
          "VALUES ('ISS0000001', 'NAIL', 6, 1.5, 2.5, 15)"_s},
         u"issuance_hdr"_s,
         u"s_ref_form_no = 'RF-10'"_s,
         plantedOutgoing(u"ISS0000001"_s, u"ISS"_s, iss)
             + plantedCharges(u"SELECT 'C001' AS s_customer_code, 15 AS d_total_amount"_s),
         u"d_qty"_s,
         u"5"_s,
         {u"issuance_hdr"_s, u"issuance_dtl"_s}},
        {"w_supplier_delivery",
         u"SDR0000001"_s,
         {u"INSERT INTO supplier_po_entry_hdr (s_tran_no, dt_date, s_supplier_code, s_ref_form_no, d_total_amount, "
          "s_prepared_by, c_status) VALUES ('PO00000009', '2024-04-01 09:00:00', 'S001', 'PO-REF', 30, 'ann', 'OP')"_s,
          u"INSERT INTO supplier_po_entry_dtl (s_tran_no, s_item_code, d_qty, d_unit_cost, d_amount) "
          "VALUES ('PO00000009', 'NAIL', 10, 3, 30)"_s,
          u"INSERT INTO supplier_delivery_hdr (s_tran_no, dt_date, s_ref_po_no, s_supplier_code, s_location_code, "
          "s_ref_form_no, d_total_amount, s_prepared_by, c_status) VALUES ('SDR0000001', '2024-05-01 10:30:00', "
          "'PO00000009', 'S001', 'MAIN', 'DR-77', 18, 'ann', 'OP')"_s,
          u"INSERT INTO supplier_delivery_dtl (s_tran_no, s_item_code, d_qty, d_dr_qty, d_unit_cost, d_amount) "
          "VALUES ('SDR0000001', 'NAIL', 10, 6, 3, 18)"_s},
         u"supplier_delivery_hdr"_s,
         u"s_ref_form_no = 'DR-78'"_s,
         plantedLayers(u"SDR0000001"_s, u"SDR"_s, sdr)
             + plantedPayables(u"SDR0000001"_s, u"SDR"_s, sdr, SupplierBalance::Raised),
         u"d_dr_qty"_s,
         u"5"_s,
         {u"supplier_delivery_hdr"_s, u"supplier_delivery_dtl"_s}},
        {"w_sales_entry",
         u"SAL0000001"_s,
         {u"INSERT INTO sales_entry_hdr (s_tran_no, dt_date, s_customer_code, s_location_code, d_cash_payment, "
          "d_total_amount, s_prepared_by, c_status) VALUES ('SAL0000001', '2024-05-01 10:30:00', 'C001', 'MAIN', "
          "20, 15, 'ann', 'OP')"_s,
          u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, s_description, s_unit, d_unit_cost, "
          "d_selling_price, d_amount, d_qty) VALUES ('SAL0000001', 'ITM', 'NAIL', 'Nails 2in', 'BOX', 1.5, 2.5, 15, "
          "6)"_s},
         u"sales_entry_hdr"_s,
         u"s_terms = 'cash'"_s,
         plantedOutgoing(u"SAL0000001"_s, u"SAL"_s, sal)
             + plantedPaidSale(u"SAL0000001"_s,
                               u"SELECT s_tran_no, s_customer_code, dt_date, d_total_amount FROM sales_entry_hdr "
                               "WHERE s_tran_no = 'SAL0000001'"_s),
         u"d_qty"_s,
         u"5"_s,
         {u"sales_entry_hdr"_s, u"sales_entry_dtl"_s}},
    };
}

// What the other program did between the clerk's read and the clerk's save.
enum class Elsewhere { Posted, Changed };

// Holds the two sides of the conflict: the sheet works on the application's connection, and
// elsewhere() plays the second program on another one. The parameter pairs a form with what that
// program does.
class DocumentChangedElsewhere : public window::testing::SheetFixture,
                                 public ::testing::WithParamInterface<std::tuple<DocumentForm, Elsewhere>>
{
protected:
    void SetUp() override
    {
        // The base sets up first, since the masters below are written through what it provides.
        SheetFixture::SetUp();
        gs_back_color = u"14408667"_s;
        // The default location and walk-in customer name rows from Masters, so a form that falls
        // back on them finds them stored. They are written before any sheet opens. A result of 1
        // means the entry was written; otherwise the ASSERT ends the setup and the test body does
        // not run.
        ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"system"_s, u"defaultloc"_s, u"MAIN"_s), 1);
        ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"system"_s, u"walkincust"_s, u"C001"_s), 1);
        exec(Masters);
    }
    void TearDown() override
    {
        SheetFixture::TearDown();
        // The colour is a global that outlives the fixture, so it is cleared to keep it out of
        // later tests.
        gs_back_color.clear();
    }

    // Run and committed on a connection of the other program's own.
    void elsewhere(const QStringList &statements)
    {
        rt::Transaction &other = db.transaction();
        // A failed statement returns from here before the commit, so a partial posting is not
        // committed by this function. The ASSERT macros also require the function to return void.
        for (const QString &sql : statements)
            ASSERT_NE(other.execute(sql), -1) << qPrintable(sql) << qPrintable(other.SQLErrText());
        // Until this commit the change belongs to the other connection alone, and the clerk's save
        // would have no finished change to collide with.
        ASSERT_EQ(other.commit(), 0) << qPrintable(other.SQLErrText());
    }

    // Every row of the tables, in their order, as the reader sees them.
    QStringList stored(const QStringList &tables)
    {
        QStringList out;
        // The table name goes in front of its rows, so equal-looking rows of two tables stay apart
        // and a failure shows where the difference lies. The fixed ordering makes two readings
        // comparable.
        for (const QString &table : tables)
            out << table + u':' << rows(u"SELECT * FROM %1 ORDER BY 1, 2"_s.arg(table));
        return out;
    }
};

// The clerk edits a line, but what the other program changed is the header. The refusal therefore
// has to cover the whole linked save and not just the row that was typed into.
TEST_P(DocumentChangedElsewhere, ASaveOverADocumentPostedOrChangedSinceItWasReadIsRefused)
{
    const auto &[document, what] = GetParam();
    exec(document.stored);
    // The sheet is handled through its base class, which lets one test body serve every form.
    // QPointer becomes null if the sheet is destroyed, so it never dangles.
    QPointer<a_w_header_detail> sheet = openSheet<a_w_header_detail>(QString::fromLatin1(document.form));
    ASSERT_TRUE(sheet);
    // Anything the sheet posted to itself while opening has to run before the retrieval; run
    // later, it could replace the document just read.
    rt::Yield();
    sheet->ue_retrieve(document.number);
    rt::Yield();
    // The document must have been read as open, because the whole case rests on the sheet holding
    // OP while the database moves on. The next check makes sure there is a row 1 to type into.
    ASSERT_EQ(sheet->dw_2->GetItemString(1, u"c_status"_s).toString(), u"OP"_s);
    ASSERT_GE(sheet->dw_1->RowCount(), 1);

    // Posting closes the document and writes its ledger rows. The other branch alters a single
    // header column and leaves the status at OP, so a save that merely looked at the status again
    // would pass the first case and fail the second.
    if (what == Elsewhere::Posted)
        elsewhere(QStringList{
                      u"UPDATE %1 SET c_status = 'CL' WHERE s_tran_no = '%2'"_s.arg(document.header, document.number)}
                  + document.postings);
    else
        elsewhere({u"UPDATE %1 SET %2 WHERE s_tran_no = '%3'"_s.arg(document.header, document.changed,
                                                                    document.number)});
    const QStringList tables = document.tables + Ledgers;
    // Taken after the other program has committed, so its changes are part of the picture.
    // Equality at the end then says two things: the clerk's save wrote nothing, and it did not
    // undo the other program's work.
    const QStringList before = stored(tables);

    // The clerk changes the first line and saves with F2.
    sheet->dw_1->SetFocus();
    // Rows count from 1. Row and column are set before typing because the keys go to the current
    // cell.
    sheet->dw_1->SetRow(1);
    sheet->dw_1->SetColumn(document.column);
    rt::testing::typeText(*sheet->dw_1, document.typed);
    // Tab leaves the cell, which moves the typed text into the row before F2 asks for the save.
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_Tab);
    rt::Yield();
    // Queued ahead of the key press, since the message is raised while the save is running.
    user.prompter().answer(1);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F2);
    rt::Yield();

    // Exactly one message is expected. This is an ASSERT because last() below must not be called
    // on an empty list.
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000010"_s});
    const QString told = user.prompter().asked().last().text;
    EXPECT_TRUE(told.contains(u"Another user changed or deleted this row after it was read"_s)) << qPrintable(told);
    EXPECT_TRUE(told.contains(u"Nothing was saved."_s)) << qPrintable(told);
    EXPECT_EQ(stored(tables), before);
    // A refused save must also have ended its transaction; one left open could keep holding locks
    // and partial writes on the clerk's connection.
    EXPECT_FALSE(sqlca.inTransaction());
    // Keeping the typed value means the refusal did not read the document again over the clerk's
    // work.
    EXPECT_EQ(sheet->dw_1->GetItemDecimal(1, document.column).toString(), document.typed) << "what was typed stays";
    EXPECT_EQ(user.problems(), QString());
}

// Combine pairs each of the six forms with both kinds of change, giving twelve tests. A form added
// to documentForms() gets both without further work here.
INSTANTIATE_TEST_SUITE_P(EveryDocumentForm, DocumentChangedElsewhere,
                         ::testing::Combine(::testing::ValuesIn(documentForms()),
                                            ::testing::Values(Elsewhere::Posted, Elsewhere::Changed)),
                         [](const auto &instance) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so the suffix joins form and change, as in
                             // w_sales_entry_posted.
                             return std::string(std::get<0>(instance.param).form)
                                    + (std::get<1>(instance.param) == Elsewhere::Posted ? "_posted" : "_changed");
                         });

} // namespace
} // namespace documenttest
