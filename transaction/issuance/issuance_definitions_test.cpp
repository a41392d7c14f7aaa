// The issuance definitions over stored documents: the list of issuances and the printed
// receipt find every document, also one whose customer, location or item rows are gone, and
// show the status as a word.
#include "transaction/issuance/testing/issuance_test_fixture.h"

#include "testing/definition_rows.h"

namespace issuancetest {
namespace {

class IssuanceDefinitions : public IssuanceFixture
{
protected:
    // Every row of the definition retrieved with `arguments`, as "a|b" of `columns`.
    QStringList retrieved(const QString &name, const std::vector<rt::Value> &arguments, const QStringList &columns)
    {
        return rt::testing::definitionRows(name, sqlca, arguments, columns);
    }
};

TEST_F(IssuanceDefinitions, TheListShowsEveryDocumentWithItsStatusAsAWord)
{
    storeDocument(u"ISS0000002"_s, u"OP"_s, u"C001"_s, {{u"NAIL"_s, u"2"_s, u"2.5"_s}});
    storeDocument(u"ISS0000003"_s, u"CL"_s, u"GONE"_s, {{u"GLUE"_s, u"1"_s, u"6"_s}});
    storeDocument(u"ISS0000004"_s, u"XX"_s, u"C002"_s, {{u"BOLT"_s, u"1"_s, u"3"_s}});
    QStringList list = retrieved(u"dw_browse_issuance"_s, {},
                                 {u"s_tran_no"_s, u"s_customer_code"_s, u"customer_s_customer_name"_s,
                                  u"d_total_amount"_s, u"compute_1"_s});
    list.sort();
    EXPECT_EQ(list, (QStringList{u"ISS0000002|C001|Cora Reyes|5|OPEN"_s, u"ISS0000003|GONE|null|6|CLOSED"_s,
                                 u"ISS0000004|C002|Dan Ortiz|3|"_s}));
}

TEST_F(IssuanceDefinitions, TheReceiptHasOneRowPerLineAndSumsThePrintedLines)
{
    storeDocument(u"ISS0000002"_s, u"OP"_s, u"C001"_s, {{u"NAIL"_s, u"2"_s, u"2.5"_s}, {u"LOST"_s, u"1"_s, u"3"_s}});
    // The stored total of the open document was not kept in step: the receipt shows both figures.
    exec({u"UPDATE issuance_hdr SET d_total_amount = 99 WHERE s_tran_no = 'ISS0000002'"_s,
          u"INSERT INTO issuance_hdr (s_tran_no, s_customer_code, c_status) VALUES ('ISS0000003', 'C001', 'OP')"_s});
    EXPECT_EQ(retrieved(u"r_issuance_entry"_s, {rt::Value(u"ISS0000002"_s)},
                        {u"issuance_dtl_s_item_code"_s, u"item_master_s_item_name"_s, u"issuance_dtl_d_amount"_s,
                         u"issuance_hdr_d_total_amount"_s, u"compute_1"_s, u"customer_s_customer_name"_s}),
              (QStringList{u"LOST|null|3|99|8|Cora Reyes"_s, u"NAIL|Nails 2in|5|99|8|Cora Reyes"_s}));
    EXPECT_EQ(retrieved(u"r_issuance_entry"_s, {rt::Value(u"ISS0000003"_s)}, {u"issuance_hdr_s_tran_no"_s}),
              QStringList())
        << "a document without lines prints nothing";
}

} // namespace
} // namespace issuancetest
