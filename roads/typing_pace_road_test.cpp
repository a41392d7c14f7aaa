// Documents typed at a typist's pace on a real desk: each path's keys go in one stream, with no
// wait for the screen between them, and every key lands in the field the keys before it made
// current. A field reached by Tab or Enter, or a number reached by a click, is typed over
// whole; what was typed is what is stored.
#include "roads/entry_road_fixture.h"
#include "testing/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

class TypingPaceRoad : public roads::EntryRoadFixture
{
protected:
    // Opens `sheet` by class name after the sign-in, in the basic display mode (the shipped one)
    // or with every header field shown.
    void open(const QString &sheet, bool basic)
    {
        ASSERT_NO_FATAL_FAILURE(displayMode(basic));
        ASSERT_TRUE(start(sheet));
        ASSERT_TRUE(signIn());
        ASSERT_TRUE(waitForSheet(sheet));
    }
};

// The key that leaves a field: Tab, or Enter, which the entry forms take as Tab.
class FieldKeyRoad : public TypingPaceRoad, public ::testing::WithParamInterface<const char16_t *>
{
protected:
    QString leave() const { return QString::fromUtf16(GetParam()); }
};

// The README's first receiving: the supplier's code, the key, and at once the line's item,
// quantity and cost, then F2; the supplier is taken and the keys after it reach the line.
TEST_P(FieldKeyRoad, AReceivingTypedInOneStreamFromItsSupplierToItsSave)
{
    ASSERT_NO_FATAL_FAILURE(open(u"w_receiving_entry"_s, true));
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"dt_date"_s));
    key(leave());
    type(u"S001"_s);
    key(leave());
    type(u"NAIL"_s);
    key(leave());
    type(u"5"_s);
    key(leave());
    type(u"1.5"_s);
    key(u"F2"_s);
    ASSERT_NO_FATAL_FAILURE(expectSavedAndPosted());

    ASSERT_TRUE(waitForRows(u"SELECT s_supplier_code, c_status, d_total_amount FROM receiving_hdr"_s,
                            {u"S001|CL|7.5"_s}));
    EXPECT_EQ(rows(u"SELECT s_item_code, d_qty, d_unit_cost, d_amount FROM receiving_dtl"_s),
              QStringList{u"NAIL|5|1.5|7.5"_s});
    EXPECT_EQ(rows(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'NAIL'"_s), QStringList{u"25"_s});
    EXPECT_EQ(books(), QStringList());
}

// An issuance line: the customer's code, the key, the item, the key (past the item's name,
// which takes no typing), the quantity and the issued cost.
TEST_P(FieldKeyRoad, AnIssuanceLineTypedInOneStreamFromItsCustomer)
{
    ASSERT_NO_FATAL_FAILURE(open(u"w_issuance_entry"_s, true));
    ASSERT_TRUE(click(u"dw_2"_s, u"s_customer_code"_s));
    type(u"C001"_s);
    key(leave());
    type(u"NAIL"_s);
    key(leave());
    type(u"3"_s);
    key(leave());
    type(u"2.75"_s);
    key(u"F2"_s);
    ASSERT_NO_FATAL_FAILURE(expectSavedAndPosted());

    ASSERT_TRUE(waitForRows(u"SELECT s_customer_code, c_status, d_total_amount FROM issuance_hdr"_s,
                            {u"C001|CL|8.25"_s}));
    EXPECT_EQ(rows(u"SELECT s_item_code, d_qty, d_issued_cost, d_amount FROM issuance_dtl"_s),
              QStringList{u"NAIL|3|2.75|8.25"_s});
    EXPECT_EQ(books(), QStringList());
}

// The whole receiving in one stream with Enter between the fields, the save's three answers
// typed right after F2 with no wait for its messages: each answer goes to its message (the
// number told, yes to the posting, no to the print), however late the message comes up.
TEST_F(TypingPaceRoad, AReceivingAndTheAnswersToItsSaveTypedInOneStream)
{
    ASSERT_NO_FATAL_FAILURE(open(u"w_receiving_entry"_s, true));
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"dt_date"_s));
    QString out;
    ASSERT_TRUE(xdesk().xdotool({u"key"_s, u"--delay"_s, u"30"_s,     u"Return"_s, u"S"_s,     u"0"_s,
                                 u"0"_s,   u"1"_s,       u"Return"_s, u"N"_s,      u"A"_s,     u"I"_s,
                                 u"L"_s,   u"Return"_s,  u"5"_s,      u"Return"_s, u"1"_s,     u"period"_s,
                                 u"5"_s,   u"F2"_s,      u"Return"_s, u"Return"_s, u"Escape"_s},
                                &out))
        << qPrintable(out);

    ASSERT_TRUE(waitForRows(u"SELECT s_supplier_code, c_status, d_total_amount FROM receiving_hdr"_s,
                            {u"S001|CL|7.5"_s}, 60000));
    ASSERT_TRUE(waitFor(
        [](const roads::Desk &d) { return d[u"modal"_s].isEmpty() && d[u"window"_s] == u"w_receiving_entry"_s; },
        u"the messages of the save answered and gone, the keys back on the receiving"_s));
    EXPECT_EQ(rows(u"SELECT s_item_code, d_qty, d_unit_cost, d_amount FROM receiving_dtl"_s),
              QStringList{u"NAIL|5|1.5|7.5"_s});
    EXPECT_EQ(books(), QStringList());
}

// A header field reached by Tab, or by the check that sends the caret on from a changed
// supplier, holds what was there selected: the terms typed replace the ones before.
TEST_F(TypingPaceRoad, TermsReachedByTabAreTypedOver)
{
    exec({u"INSERT INTO supplier (s_supplier_code, s_supplier_name, d_balance) VALUES ('S002', 'Birch Supply', 0)"_s});
    ASSERT_NO_FATAL_FAILURE(open(u"w_receiving_entry"_s, false));
    ASSERT_TRUE(click(u"dw_2"_s, u"s_supplier_code"_s));
    type(u"S001"_s);
    key(u"Tab"_s);
    type(u"30"_s);
    // Back past the reference number to the supplier.
    key(u"shift+Tab"_s);
    key(u"shift+Tab"_s);
    type(u"S002"_s);
    key(u"Tab"_s);
    type(u"45"_s);
    key(u"Tab"_s);
    key(u"shift+Tab"_s);
    type(u"60"_s);
    ASSERT_TRUE(click(u"dw_1"_s, u"s_item_code"_s, 1));
    type(u"NAIL"_s);
    key(u"Tab"_s);
    type(u"5"_s);
    key(u"Tab"_s);
    type(u"1.5"_s);
    key(u"F2"_s);
    ASSERT_NO_FATAL_FAILURE(expectSavedAndPosted());

    ASSERT_TRUE(waitForRows(u"SELECT s_supplier_code, s_terms, d_total_amount FROM receiving_hdr"_s,
                            {u"S002|60|7.5"_s}));
}

// A click on a number shows it plainly with all of it selected, wherever the click lands,
// whether the cell had the caret or not: the digits typed replace it.
TEST_F(TypingPaceRoad, NumbersClickedAreTypedOver)
{
    ASSERT_NO_FATAL_FAILURE(open(u"w_receiving_entry"_s, true));
    ASSERT_TRUE(click(u"dw_2"_s, u"s_supplier_code"_s));
    type(u"S001"_s);
    key(u"Tab"_s);
    type(u"NAIL"_s);
    key(u"Tab"_s);
    // The quantity holds the caret and its 0, selected; the click must not put the digits
    // typed beside the 0.
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"d_qty"_s, 1));
    ASSERT_TRUE(click(u"dw_1"_s, u"d_qty"_s, 1));
    type(u"25000"_s);
    ASSERT_TRUE(click(u"dw_1"_s, u"d_unit_cost"_s, 1));
    type(u"2"_s);
    // Clicked twice: still the whole value, before anything is typed.
    ASSERT_TRUE(click(u"dw_1"_s, u"d_qty"_s, 1));
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"d_qty"_s, 1));
    ASSERT_TRUE(click(u"dw_1"_s, u"d_qty"_s, 1));
    type(u"4"_s);
    key(u"F2"_s);
    ASSERT_NO_FATAL_FAILURE(expectSavedAndPosted());
    ASSERT_TRUE(waitForRows(u"SELECT s_item_code, d_qty, d_unit_cost, d_amount FROM receiving_dtl"_s,
                            {u"NAIL|4|2|8"_s}));
}

// A masked amount (the issued cost, "##,###,###.00") clicked into: the digits typed replace it,
// none is refused, and the cost stored is the one typed.
TEST_F(TypingPaceRoad, AMaskedAmountClickedIsTypedOver)
{
    ASSERT_NO_FATAL_FAILURE(open(u"w_issuance_entry"_s, true));
    ASSERT_TRUE(click(u"dw_2"_s, u"s_customer_code"_s));
    type(u"C001"_s);
    key(u"Tab"_s);
    type(u"NAIL"_s);
    key(u"Tab"_s);
    type(u"3"_s);
    ASSERT_TRUE(click(u"dw_1"_s, u"d_issued_cost"_s, 1));
    type(u"15.25"_s);
    key(u"F2"_s);
    ASSERT_NO_FATAL_FAILURE(expectSavedAndPosted());
    ASSERT_TRUE(waitForRows(u"SELECT s_item_code, d_qty, d_issued_cost, d_amount FROM issuance_dtl"_s,
                            {u"NAIL|3|15.25|45.75"_s}));
}

std::string keyName(const ::testing::TestParamInfo<const char16_t *> &key)
{
    return QString::fromUtf16(key.param).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keys, FieldKeyRoad, ::testing::Values(u"Tab", u"Return"), keyName);

} // namespace
