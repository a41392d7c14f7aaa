// What every printout carries whatever its report: the company's name as stored, who printed
// it and when, read back from the PDF the preview saves; and what the invoice prints.
#include "report/testing/report_test_fixture.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Sets the three globals that identify the company and the user to known values for each test, and
// puts the old ones back afterwards, since they outlive the fixture.
class SignedPrintouts : public reporttest::ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // The doubled quote is SQL's escape; the stored name has a single one, which the printouts
        // must show unchanged.
        given({u"INSERT INTO company (s_company_code, s_company_name) VALUES ('C1', 'Kalye O''Hara Hardware')"_s});
        // TearDown restores by position, so the order here (code, name, user) must match the
        // indexes there.
        m_saved = {gs_company_code, gs_company_name, gs_user_name};
        gs_company_code = u"C1"_s;
        // Differs from the stored name on purpose: a printout that took its heading from this
        // global instead of the company row would fail the name checks.
        gs_company_name = u"name as the frame last showed it"_s;
        gs_user_name = u"MARIA"_s;
    }
    void TearDown() override
    {
        gs_company_code = m_saved[0];
        gs_company_name = m_saved[1];
        gs_user_name = m_saved[2];
        ReportTest::TearDown();
    }

    // "Printed On" as the preview writes it: the date and time of printing, to the minute.
    static QRegularExpression printedOn()
    {
        // Checks the form only, two-digit fields with a 12-hour clock and AM or PM; the day itself
        // is compared through today().
        return QRegularExpression(u"\\b\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d [AP]M\\b"_s);
    }
    static QString today() { return QDate::currentDate().toString(u"MM/dd/yyyy"_s); }

private:
    QStringList m_saved;
};

// A sale of two hammers at 20 and a repair at 100, paid with 200: the amounts carry no format
// of their own in the invoice's Part, and print as money like the price and change beside them.
TEST_F(SignedPrintouts, TheInvoicePrintsEveryAmountAsMoneyAndIsSigned)
{
    given(
        {u"INSERT INTO customer (s_customer_code, s_customer_name) VALUES ('CUS0000001', 'Walk-in')"_s,
         u"INSERT INTO sales_entry_hdr (s_tran_no, dt_date, s_customer_code, d_cash_payment, d_total_amount, c_status)"
         " VALUES ('SAL0000009', '2024-05-03 10:30:00', 'CUS0000001', 200, 140, 'CL')"_s,
         u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, s_description, s_unit, d_qty,"
         " d_selling_price, d_amount) VALUES ('SAL0000009', '1', 'HAM', 'Hammer', 'PC', 2, 20, 40),"
         " ('SAL0000009', '2', 'REP', 'Repair', '', 1, 100, 100)"_s});
    // A single document is asked for by its transaction number in the place of the selection, with
    // both dates left null.
    const QPointer<w_print_preview> w = preview({u"SAL0000009"_s, {}, {}, u"r_sales_invoice"_s});
    ASSERT_TRUE(rt::IsValid(w)) << qPrintable(user.problems());
    const std::optional<QString> text = pdfText(*w);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";

    // The quantity stays a plain 2 while price and amount get two decimals, though all three are
    // inserted as whole numbers.
    EXPECT_EQ(linesWith(*text, u"Hammer"_s), QStringList{u"Hammer PC 2 20.00 40.00"_s}) << qPrintable(*text);
    // The repair has an empty unit, so its quantity follows the description directly.
    EXPECT_EQ(linesWith(*text, u"Repair"_s), QStringList{u"Repair 1 100.00 100.00"_s}) << qPrintable(*text);
    EXPECT_EQ(linesWith(*text, u"Total Amount:"_s), QStringList{u"Total Amount: 140.00"_s});
    EXPECT_EQ(linesWith(*text, u"Cash Payment:"_s), QStringList{u"Cash Payment: 200.00"_s});
    // No change is inserted with the sale; it has to come out as payment less total, 200 - 140 =
    // 60.
    EXPECT_EQ(linesWith(*text, u"Change:"_s), QStringList{u"Change: 60.00"_s});
    EXPECT_EQ(linesWith(*text, u"Hardware"_s), QStringList{u"Kalye O'Hara Hardware"_s}) << "the name as stored";
    EXPECT_FALSE(text->contains(u"Ludmox"_s, Qt::CaseInsensitive));
    // Comparing with a one-element list also proves that the line prints exactly once.
    EXPECT_EQ(linesWith(*text, u"Printed By"_s), QStringList{u"Printed By MARIA"_s});
    const QStringList on = linesWith(*text, u"Printed On"_s);
    ASSERT_EQ(on.size(), 1) << qPrintable(*text);
    EXPECT_TRUE(on[0].contains(printedOn())) << qPrintable(on[0]);
    EXPECT_TRUE(on[0].contains(today())) << qPrintable(on[0]);
    EXPECT_EQ(w->Title(), u"Print Preview - Sales Invoice SAL0000009"_s);
}

// The period reports sign their page footer the same way, and their captions stand apart.
TEST_F(SignedPrintouts, ThePeriodReportsAreSignedAndTheirCaptionsStandApart)
{
    struct Case
    {
        QString report, selection, captions, title;
    };
    // This test inserts no sales or deliveries, so captions, company name and signature must print
    // without any detail rows from it. The captions are written with single blanks between them;
    // two that ran together in the PDF would break the comparison.
    const std::vector<Case> cases = {
        {u"r_sales_tran_report"_s, u"3"_s,
         u"Date Transaction No Prod. Code Product / Service Description Unit Qty Selling Price Amount"_s,
         u"Print Preview - Sales Transaction Report"_s},
        {u"r_receiving_summary"_s, u"1"_s,
         u"Date Transaction No Supplier Supplier Name Item code Item Name Unit Qty Unit Cost Amount"_s,
         u"Print Preview - Receiving Summary Report"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.report));
        const QPointer<w_print_preview> w = preview({c.selection, day(5, 1), day(5, 31), c.report});
        ASSERT_TRUE(rt::IsValid(w)) << qPrintable(user.problems());
        const std::optional<QString> text = pdfText(*w);
        if (!text)
            GTEST_SKIP() << "pdftotext is not installed";
        EXPECT_EQ(linesWith(*text, u"Transaction No"_s), QStringList{c.captions}) << qPrintable(*text);
        // Only the start of the first line is compared, as other text may share the line with the
        // name.
        EXPECT_TRUE(text->split(u'\n').first().simplified().startsWith(u"Kalye O'Hara Hardware"_s))
            << qPrintable(*text);
        // The two blank fields over their captions, filled.
        const QStringList signature = linesWith(*text, u"MARIA"_s);
        // One match means one signed footer; a second page with its own footer would make it two.
        ASSERT_EQ(signature.size(), 1) << qPrintable(*text);
        EXPECT_TRUE(signature[0].startsWith(u"MARIA "_s));
        EXPECT_TRUE(signature[0].contains(printedOn())) << qPrintable(signature[0]);
        // The invoice's title ends in its transaction number, passed in the same place as the
        // selection here, so the title has to treat the two kinds of report differently.
        EXPECT_EQ(w->Title(), c.title) << "the selection is a code the reader never sees";
    }
}

// The supplier receipts sign their foot with the preparer and the day of printing, each above
// its caption; the day prints once.
TEST_F(SignedPrintouts, TheSupplierReceiptsPrintTheDayAboveItsCaption)
{
    // The delivery refers to the order through s_ref_po_no, and both carry the same line of 5 at
    // 10 = 50. Their dates lie in the past, so they can't be mistaken for the day of printing when
    // that is counted below.
    given(
        {u"INSERT INTO supplier (s_supplier_code, s_supplier_name) VALUES ('SUP01', 'Acme Building Supply')"_s,
         u"INSERT INTO item_master (s_item_code, s_item_name, s_unit) VALUES ('PNT01', 'Latex Paint White 4L', 'CAN')"_s,
         u"INSERT INTO supplier_po_entry_hdr (s_tran_no, dt_date, s_supplier_code, d_total_amount, s_prepared_by,"
         " c_status) VALUES ('PO0000003', '2024-05-03 10:30:00', 'SUP01', 50, 'ROSA', 'OP')"_s,
         u"INSERT INTO supplier_po_entry_dtl (s_tran_no, s_item_code, d_unit_cost, d_qty, d_amount)"
         " VALUES ('PO0000003', 'PNT01', 10, 5, 50)"_s,
         u"INSERT INTO supplier_delivery_hdr (s_tran_no, dt_date, s_ref_po_no, s_supplier_code, d_total_amount,"
         " s_prepared_by, c_status) VALUES ('SDR0000004', '2024-05-04 10:30:00', 'PO0000003', 'SUP01', 50, 'ROSA', 'CL')"_s,
         u"INSERT INTO supplier_delivery_dtl (s_tran_no, s_item_code, d_qty, d_unit_cost, d_amount, d_dr_qty)"
         " VALUES ('SDR0000004', 'PNT01', 5, 10, 50, 5)"_s});
    // Each report is paired with the number of its own document; the order's number would not find
    // the delivery.
    for (const auto &[report, number] :
         {std::pair{u"r_supplier_po"_s, u"PO0000003"_s}, std::pair{u"r_supplier_delivery"_s, u"SDR0000004"_s}}) {
        SCOPED_TRACE(qPrintable(report));
        const QPointer<w_print_preview> w = preview({number, {}, {}, report});
        ASSERT_TRUE(rt::IsValid(w)) << qPrintable(user.problems());
        const std::optional<QString> text = pdfText(*w);
        if (!text)
            GTEST_SKIP() << "pdftotext is not installed";
        // The name comes from the document's s_prepared_by, not from the current user, who is
        // MARIA here. The equality also demands that the day follows on the same line with nothing
        // after it.
        EXPECT_EQ(linesWith(*text, u"ROSA"_s), QStringList{u"ROSA "_s + today()}) << qPrintable(*text);
        EXPECT_EQ(linesWith(*text, u"Printed on"_s).size(), 1) << qPrintable(*text);
        // Both captions share one line, the preparer's first, matching the order of name and day
        // above them. Case is ignored for "Prepared" only.
        EXPECT_TRUE(linesWith(*text, u"Printed on"_s).value(0).startsWith(u"Prepared "_s, Qt::CaseInsensitive))
            << qPrintable(*text);
        // Counts over the whole text, not by line, so a day printed twice on one line is caught as
        // well.
        EXPECT_EQ(text->count(today()), 2) << "the header's date and the foot's, nothing more: " << qPrintable(*text);
    }
}

} // namespace
