// A miscellaneous payable typed on a real desk: a save refused by the header checks keeps the
// first account line to type into, the header is mended where the messages send the caret, and
// the lines typed after it are saved and posted.
#include "posting/testing/books_check.h"
#include "roads/road_fixture.h"

using namespace Qt::StringLiterals;

namespace {

class MiscPayablesRoad : public roads::RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        exec(
            {u"INSERT INTO misc_payables_master (s_misc_ap_code, s_description) VALUES ('P1', 'Power company')"_s,
             u"INSERT INTO accounts (s_account_code, s_account_title) VALUES ('5010', 'Utilities'), ('5020', 'Rent')"_s});
    }
};

TEST_F(MiscPayablesRoad, ARefusedSaveKeepsTheFirstLineAndTheMendedDocumentIsPosted)
{
    ASSERT_TRUE(start(u"w_misc_payables_entry"_s));
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitForSheet(u"w_misc_payables_entry"_s));
    ASSERT_TRUE(waitFor([](const roads::Desk &d) { return d[u"dw"_s] == u"dw_2"; }, u"the caret in the header"_s));

    // Saved at once: payee, reference form number and terms are each asked for.
    key(u"F2"_s);
    for (int message = 0; message < 3; ++message)
        ASSERT_TRUE(answerCode(u"SYS0000003"_s)) << message;
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_terms"_s));
    // Back past the payee's description, which takes no typing, to the payee.
    ASSERT_TRUE(typeThenMove(u"30 days"_s, u"shift+Tab"_s, u"dw_2"_s, u"s_misc_ap_code"_s));
    // The payee found, the caret goes on to the terms.
    ASSERT_TRUE(typeThenMove(u"P1"_s, u"Tab"_s, u"dw_2"_s, u"s_terms"_s));
    for (const QString &column : {u"dt_due_date"_s, u"s_remarks"_s, u"s_ref_form_no"_s})
        ASSERT_TRUE(typeThenMove({}, u"Tab"_s, u"dw_2"_s, column));
    type(u"INV-7"_s);

    // The untouched first account line is still there to be typed into; Enter past the last
    // line's amount adds the next.
    ASSERT_TRUE(click(u"cell:dw_1:1:s_account_code"_s));
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_account_code"_s, 1));
    ASSERT_TRUE(typeThenMove(u"5010"_s, u"Tab"_s, u"dw_1"_s, u"d_amount"_s, 1));
    ASSERT_TRUE(typeThenMove(u"60"_s, u"Return"_s, u"dw_1"_s, u"s_account_code"_s, 2));
    ASSERT_TRUE(typeThenMove(u"5020"_s, u"Tab"_s, u"dw_1"_s, u"d_amount"_s, 2));
    type(u"15"_s);

    // Saved with the amount still being typed, then posted.
    key(u"F2"_s);
    ASSERT_TRUE(answerCode(u"SYS0000013"_s));
    ASSERT_TRUE(answerCode(u"SYS0000016"_s)); // post now: yes
    ASSERT_TRUE(answerCode(u"SYS0000035"_s, u"Escape"_s));
    ASSERT_TRUE(waitForRows(u"SELECT s_tran_no, s_misc_ap_code, s_ref_form_no, s_terms, d_total_amount, c_status"
                            " FROM misc_payables_hdr"_s,
                            {u"MPE0000001|P1|INV-7|30 days|75|CL"_s}));
    EXPECT_EQ(rows(u"SELECT s_account_code, d_amount FROM misc_payables_dtl ORDER BY 1"_s),
              (QStringList{u"5010|60"_s, u"5020|15"_s}));
    EXPECT_EQ(rows(u"SELECT i_no, s_account_code, s_supplier_code, c_type, c_in_out, d_amount, s_ref_tran_no,"
                   " s_ref_rcv_no FROM accounts_payable ORDER BY i_no"_s),
              (QStringList{u"1|5010|P1|MPE|I|60|MPE0000001|INV-7"_s, u"2|5020|P1|MPE|I|15|MPE0000001|INV-7"_s}));
    EXPECT_EQ(posting::testing::booksCheck(db(), {{u"misc_payables_hdr"_s, u"accounts_payable"_s, u"MPE"_s,
                                                   u"d_total_amount"_s}}),
              QStringList());
}

} // namespace
